// Delivery receipts of the Korvex discount system: sold at the back
// office's delivery prices without discounts or cards, and the delivery
// mark taken back.

#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "discount/SkdDesk.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {
const QString Fmt = QStringLiteral("0,r, ");
}

int SkKorvex::vichDostSkdOnly()
{
    if (curChek->getRecCount() > 0) {
        const int str = curChek->findRecKop(jrn->kopSTRDOST);
        if (str >= 0)
            remOne(str);
        udalAltSkdOnly();
        udalBonItg();
        udalBonOpl();
        udalSkdPi();
        udalDk();
    }
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r))
            continue;
        // A line's own discount (the cashier's, a gift's) goes too: it was
        // taken from the line's former sum and would lie above a lower
        // delivery price.
        if (ownSkd(r))
            clearSkd(i, r);
        if (isTbk(r))
            continue;
        const QString bar = TabDsr::reprFromRec(&r, jrn->jtBarcode, Fmt).trimmed();
        int price = 0;
        if (bar.isEmpty() || !pduskorvex || pduskorvex->findDostTov(bar, &price) != 0)
            continue;
        const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
        TabDsr::int64ToRec(cenaUMNkolvo(price, kolvo), &r, jrn->tovSumma);
        TabDsr::int64ToRec(price, &r, jrn->jtCena);
        curChek->replRecM(i, r);
    }
    curChek->tovReport();
    curChek->outCurChek(-1);
    return 0;
}

void SkKorvex::stornoDost(JrnCurCh *receipt)
{
    if (!receipt || !jrn)
        return;
    curChek = receipt;
    curChek->tovReport();
    if (curChek->dostNom < 0)
        return;
    const int at = curChek->findRecKop(jrn->kopDOSTNOM);
    if (at < 0)
        return;
    QByteArray mark = curChek->getRec(at);
    jrn->putOper(jrn->kopSTRDOST, &mark);
    curChek->replRecM(at, mark);
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || isTbk(r))
            continue;
        // Found by barcode through the desk, or by code as the delivery
        // look-up also matches (goods without a barcode included).
        QByteArray goods;
        int count = 0;
        const QString bar = TabDsr::reprFromRec(&r, jrn->jtBarcode, Fmt).trimmed();
        if (!bar.isEmpty() && desk)
            goods = desk->skdFindBarCode(bar.toLatin1(), &count);
        if (count <= 0 && spravtov) {
            const QString kod = TabDsr::reprFromRec(&r, jrn->jtKod, Fmt).trimmed();
            int place = 0;
            count = 0;
            goods = kod.isEmpty() ? QByteArray() : spravtov->findTovCode(kod.toLatin1(), &place, &count, 0);
        }
        if (count <= 0 || goods.isEmpty() || !spravtov)
            continue;
        const int price = spravtov->cenaFromRecord(goods);
        const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
        TabDsr::int64ToRec(cenaUMNkolvo(price, kolvo), &r, jrn->tovSumma);
        TabDsr::int64ToRec(price, &r, jrn->jtCena);
        curChek->replRecM(i, r);
    }
    curChek->tovReport();
    curChek->outCurChek(-1);
}

int SkKorvex::dostavka(JrnCurCh *receipt)
{
    if (receipt)
        curChek = receipt;
    return 0;
}
