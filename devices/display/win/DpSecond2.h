#ifndef DPSECOND2_H
#define DPSECOND2_H

#include <QPointer>
#include <QLabel>

#include "devices/display/DpMirror.h"
#include "devices/display/DplPok.h"
#include "devices/display/win/DpSlides.h"

class FmtChk;

// The customer display "Второй экран2": the second monitor divided into a
// receipt column on the left (the receipt sum, the order caption and the
// last lines of the receipt, formed by the display templates of the kind
// "scr2_2") and an advert pane on the right that shows the slides all the
// time. The panes come from the component parameters of "Второй экран2".
// A single screen is not supported: init fails and the start-up installs
// the absent display instead.
class DpSecond2 : public DplPok
{
    Q_OBJECT
public:
    explicit DpSecond2(QObject *parent = nullptr);
    ~DpSecond2() override;

    [[nodiscard]] bool init(const TypeDopOborudDpParam &parm) override;
    void term() override;
    void notWork() override;
    void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum) override;
    void reklama(int index) override;
    [[nodiscard]] bool initDp(const QString &port, int speed) override;
    [[nodiscard]] bool initDpFmt() override;
    void setDpType() override;
    void slTimeout() override;

    // The sum, the order caption and, when the total is not 0, the receipt.
    void outCurChek(const QByteArray &rec, JrnCurCh *chek, int recNum);
    // The receipt's goods lines up to the record at the position (the last
    // lines for a negative position), then the total lines.
    void outChek(const QByteArray &rec, JrnCurCh *chek, int recNum);
    void outSumma(int amount);
    void outZakaz(const QString &text);
    // Starts the pause before the slides.
    void setPauza();
    // One slide into the advert pane.
    void putReklama();

    QList<TypeFrDpStr> *listDp = nullptr;
    FmtChk *fmtChk = nullptr;
    int chekPercent = 20;
    int chekLines = 12;
    int reklWidth = 0;
    int reklHeight = 0;
    int chekWidth = 0;
    int monHeight = 0;
    int sumPercent = 0;
    int zakazPercent = 0;
    QString zakazText;
    // The receipt font's size as the parameters give it; the pane may use a
    // smaller one to fit its lines.
    int chekFontSize = 0;
    DpSlides rek;
    QPointer<QLabel> lbChek;
    QPointer<QLabel> lbSumma;
    QPointer<QLabel> lbZakaz;
    // The display's copy of the desk's receipt.
    DpMirror mirror;

private:
    // The display lines of a record; the caller owns the list.
    QList<TypeFrDpStr> *form(const QByteArray &rec, JrnCurCh *c);
    bool active() const { return !lbChek.isNull(); }
    // A smaller receipt font when a full line would not fit the pane (the
    // font the parameters name may be missing and its substitute wider).
    void fitChekFont();
};

#endif
