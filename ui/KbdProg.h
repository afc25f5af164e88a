#ifndef Z7_UI_KBDPROG_H
#define Z7_UI_KBDPROG_H

// A copy of one of the cashier's on-screen keyboards in which every key shows
// its programming, for the system administrator to touch and edit. The keys
// are on keyboard 100 ("ФC_R", program key "FKC_R"), the exit key on 200.

#include <QList>
#include <QObject>
#include <QString>

#include "ui/KbdWid.h"
#include "ui/Keys.h"
#include "ui/ParaXY.h"
#include "ui/WidStyle.h"
#include "ui/Widget.h"

class LetDigKbd;
class QWidget;

class KbdProg : public QObject
{
    Q_OBJECT
public:
    explicit KbdProg(QObject *parent = nullptr);

    [[nodiscard]] bool paintKbd(const QString &caption, const ParaXY &colsRows, const ParaXY &pos, const ParaXY &butSize,
                  const ParaXY &spacing, QWidget *parent);
    [[nodiscard]] bool setBut(const ParaXY &pos, const ParaXY &span, const ParaXY &spacing, const QString &caption,
                const WidStyle &style, int fontSize, const QString &icon, bool scaleIcon);
    [[nodiscard]] bool setBut(const ParaXY &pos, const ParaXY &span, const ParaXY &spacing, const QString &caption,
                const QString &style, int fontSize, const QString &icon, bool scaleIcon);
    void setButVis(const ParaXY &pos, int flag);
    bool isButVis(const ParaXY &pos) const;
    void dbgPrintVis() const;
    void close();

    // The style of a style text: a style of the store, else "color: ..;
    // background: .." of exactly two parts.
    static WidStyle styleOfText(const QString &text);

    int kbCols = 0;
    int kbRows = 0;
    int butW = 0;
    int butH = 0;
    QWidget *kbParent = nullptr;
    QList<QList<int>> butVis;
    QString xmlZag;
    QString xmlKb;
    QString xmlExit;
    KbdWid kbWid;
    QList<PbKeyDescr> kbKeys;
    Widget zagWid;
    Widget prgWid;
    Widget exitWid;
    LetDigKbd *prgKbd = nullptr;
    LetDigKbd *exitKbd = nullptr;
};

#endif
