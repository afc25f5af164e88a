#ifndef DPSECOND1_H
#define DPSECOND1_H

#include <QPointer>
#include <QWidget>

#include "devices/display/DpMirror.h"
#include "devices/display/DplPok.h"
#include "devices/display/win/DpSlides.h"
#include "ui/Widget.h"

class QLabel;
class QLineEdit;
class QTableWidget;

// The customer display "Второй экран1": a full-screen window on the second
// monitor with the receipt as a table and its subtotal, pop-up windows with
// the amounts of a payment, the closed-desk panel, and advert slides over
// the whole monitor while the desk is idle. The windows come from the
// screen description of the display kind "scr2_1". With a single screen the
// driver stays installed and shows nothing.
class DpSecond1 : public DplPok
{
    Q_OBJECT
public:
    explicit DpSecond1(QObject *parent = nullptr);
    ~DpSecond1() override;

    [[nodiscard]] bool init(const TypeDopOborudDpParam &parm) override;
    void term() override;
    void notWork() override;
    void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum) override;
    void reklama(int index) override;
    void setDpType() override;
    void widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                 const QString &c4, int a4) override;
    void widZakr() override;
    void slTimeout() override;

    // The receipt's total as the subtotal; returns and purchases negative.
    void outPoditog(JrnCurCh *chek);
    // One slide over the whole monitor.
    void putReklama();
    void wid2Otkr(const QString &c1, int a1, const QString &c2, int a2);
    void wid21Otkr(const QString &c1, int a1, const QString &c2, int a2);
    void wid3Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3);
    void wid4Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3, const QString &c4,
                  int a4);
    void wid2Zakr();
    void wid21Zakr();
    void wid3Zakr();
    void wid4Zakr();

    // A pop-up window with its captions (lb_W1 ...) and amount fields (W1
    // ...); the last amount field is a line edit.
    struct PopWin
    {
        Widget wid;
        QLabel *icon = nullptr;
        QList<QLabel *> captions;
        QList<QLabel *> amounts;
        QLineEdit *last = nullptr;
    };

    // The advert slides; the picture label covers the second monitor.
    DpSlides rek;
    Widget mainWin;
    QTableWidget *tekChek = nullptr;
    QString chekView;
    // The display's copy of the desk's receipt, bound to the table.
    DpMirror mirror;
    QLabel *poditog = nullptr;
    QPointer<QWidget> container;
    PopWin win2, win21, win3, win4;
    Widget winNotWork;
    QLabel *lbNotWork = nullptr;

private:
    // False while the second monitor shows nothing (one screen, no init).
    bool active() const { return mainWin.widget != nullptr; }
    void buildPop(PopWin *pop, const QString &name, const QString &objName, int kbdNum, int rows);
    void openPop(PopWin *pop, const QList<QPair<QString, int>> &pairs);
};

#endif
