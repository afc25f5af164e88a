// Payment of the whole receipt by SBP QR code, in one step, through the
// stand-alone SBP component or the bank's SBP component (the stand-alone one
// when both are configured).

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/DqrPok.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

int Tellor::koSbp(int kind, qint64 summa)
{
    pjcc->tovReport();
    // A code shown to the buyer before a restart, its answer lost: the bank
    // tells first whether the buyer paid it.
    const int left = sbpLeftAsked(kind);
    if (left >= 0)
        return left;
    if (cntOplat() != 0) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("СБП. Оплаты уже есть."));
        return 1;
    }
    if (summa != pjcc->itog) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("СБП. Сумма не равна сумме чека."));
        return 1;
    }
    const int mode = beznalStart(nastrterm ? nastrterm->getSbpOpl() : kind);
    if (mode < 0)
        return 1;
    if (mode == 3) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Оплата по СБП по двум ФР нереализована."));
        return 1;
    }
    // The payment record goes into the receipt with the bank's slip, in the
    // one write that takes the bank's answer once the buyer has paid (a
    // power cut between two writes left the slip without the payment, and
    // the receipt was then paid again); the code's mark before it is the
    // receipt's alone, so that no write while the buyer pays holds a payment
    // the bank has not made.
    pjcc->tovReport();
    const int pay = pjcc->getRecCount();
    const QByteArray paid = jrn->creSum1Rec(oplOpr(kind), pjcc->itog, 0);
    const int rc = oplSbp(summa, paid);
    if (rc != 0) {
        pjcc->tovReport();
        outError(rc, QStringLiteral("Оплата по СБП."), sbpErrText);
        if (dqrPok)
            dqrPok->putERROR();
        // The bank's answer the component left in the receipt goes to the
        // disk with it: a power cut before the next key lost it, and the
        // receipt came back without the refused payment's record.
        if (pjcc->getRecCount() > pay)
            saveChekOrTell(QStringLiteral("Оплата по СБП."));
        return rc;
    }
    pjcc->tovReport();
    // The buyer has paid: a payment the disk did not take stays in the
    // receipt, whose registration then waits for the disk.
    saveChekOrTell(QStringLiteral("Оплата по СБП."));
    return koItog(QStringLiteral("koSbp:"), false, true);
}

int Tellor::oplSbp(qint64 summa, const QByteArray &paid)
{
    sbpErrText.clear();
    const int type = pjcc && jrn ? jrn->getChekType(pjcc->getRec(0)) : 0;
    if (type == 3 || type == 4) {
        sbpErrText = QStringLiteral("Чек возврата. Оплата по СБП невозможна.");
        return 1;
    }
    if (psbpavt) {
        // The cashier confirms what the buyer's phone shows: no code of the
        // till's, nothing to settle after a restart.
        const int rc = psbpavt->sbpOpl(summa, pjcc, nullptr);
        if (rc != 0)
            sbpErrText = psbpavt->getErrText(rc);
        else
            chekPut(pjcc, paid);
        return rc;
    }
    if (prfbsbpparm) {
        const int rc = prfbsbpparm->sbpOpl(summa, pjcc, nullptr, paid);
        if (rc != 0)
            sbpErrText = prfbsbpparm->getErrText(rc);
        return rc;
    }
    sbpErrText = QStringLiteral("Оплата по СБП нереализована.");
    return 1;
}
