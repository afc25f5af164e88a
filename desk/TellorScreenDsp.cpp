// The hot-key block as the function-key options place it (apart or for good,
// one key row or two), the amount windows of a payment mirrored on the
// customer display, and the payment window of a return whose card part left
// a cash rest.

#include "desk/Tellor.h"

#include "devices/display/DplPok.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

#include <QWidget>

void Tellor::gorKlavInit()
{
    gorKlavSep = gorKlavWid.widget && nastrterm && nastrterm->getFkRazm();
    if (!gorKlavWid.widget || !nastrterm || nastrterm->getFkRows() != 1)
        return;
    // One row: the block keeps its lower half, so that its first key row
    // stands where the second was and the second is cut off.
    QWidget *outer = gorKlavWid.frame ? gorKlavWid.frame : gorKlavWid.widget;
    const QRect g = outer->geometry();
    const int half = g.height() / 2;
    outer->setGeometry(g.x(), g.y() + half, g.width(), half);
    if (outer != gorKlavWid.widget) {
        QWidget *w = gorKlavWid.widget;
        w->resize(w->width(), qMax(0, w->height() - (g.height() - half)));
    }
}

void Tellor::ozcWid(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                    const QString &c4, int a4)
{
    switch (kind) {
    case 2:
        wid2Otkr(c1, a1, c2, a2, true);
        break;
    case 21:
        wid21Otkr(c1, a1, c2, a2, true);
        break;
    case 3:
        wid3Otkr(c1, a1, c2, a2, c3, a3, true);
        break;
    case 4:
        wid4Otkr(c1, a1, c2, a2, c3, a3, c4, a4, true);
        break;
    default:
        return;
    }
    dplWidOtkr(kind, c1, a1, c2, a2, c3, a3, c4, a4);
}

void Tellor::dplWidOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                        const QString &c4, int a4)
{
    if (dplPok)
        dplPok->widOtkr(kind, c1, a1, c2, a2, c3, a3, c4, a4);
}

// The card part of a return was paid: the return rows of the closing window
// show the total, the card part and the rest to pay out in cash.
void Tellor::vzvNdoOtkr()
{
    wid234Zakr();
    if (pjcc && (pjcc->chekType == 3 || pjcc->chekType == 4))
        ozcOtkr();
}

// The first row of the receipt table that shows journal record rec.
int Tellor::getCurTovRowOnRecNum(int rec)
{
    return pjcc ? pjcc->getCurTovRowOnRecNum(rec) : 0;
}

// The receipt's last operation on the customer display.
void Tellor::outDpChek()
{
    if (dplPok)
        dplPok->chekPosReg(dpRec, pjcc, -1);
}
