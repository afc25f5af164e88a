// The SBP code a receipt holds after a restart: the bank's component put
// its mark into the receipt's file before the buyer was shown the code and
// takes it out in the write of the bank's answer, so a receipt back with the
// mark lost that answer with the power (or the program) while the buyer may
// have paid. The SBP key asks the bank about that code before a new one is
// made; no other kind pays the receipt meanwhile, and it is not cancelled.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/RfbSbpParm.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {

QString moneyText(qint64 kop)
{
    return TabDsr::int64ToStr(kop, 4, QString()).trimmed();
}

} // namespace

int Tellor::sbpLeftAsked(int kind)
{
    QString id;
    qint64 sum = 0;
    if (RfbSbpParm::markAt(pjcc, &id, &sum) < 0)
        return -1;
    const QString title = QStringLiteral("Оплата по СБП.");
    const QString amount = moneyText(qMax(sum, qint64(0)));
    SysLoad::logErrT(QStringLiteral("Tellor::sbpLeftAsked: %1 %2").arg(id, amount));
    if (!prfbsbpparm || sum < 0) {
        outError(1, title,
                 QStringLiteral("Оплата по СБП на сумму %1 могла пройти до сбоя питания, а касса не может спросить "
                                "о ней банк: проверьте её в банке. Чек не оплачен.")
                     .arg(amount));
        return 1;
    }
    sbpErrText.clear();
    const int rc = prfbsbpparm->sbpSettle(pjcc, nullptr, jrn->creSum1Rec(oplOpr(kind), sum, 0));
    pjcc->tovReport();
    SysLoad::logErrT(QStringLiteral("Tellor::sbpLeftAsked: %1 %2").arg(id).arg(rc));
    if (RfbSbpParm::markAt(pjcc) >= 0) {
        // The bank's word on the code is not known: it may be paid.
        sbpErrText = prfbsbpparm->getErrText(rc);
        outError(rc != 0 ? rc : 1, title,
                 QStringLiteral("Оплата по СБП на сумму %1 могла пройти до сбоя питания, банк не ответил: %2\n"
                                "Чек не оплачен: нажмите СБП снова, когда связь с банком восстановится.")
                     .arg(amount, sbpErrText));
        return rc != 0 ? rc : 1;
    }
    if (rc != 0) {
        // Settled unpaid: the next SBP key makes a new code.
        sbpErrText = prfbsbpparm->getErrText(rc);
        outError(rc, title,
                 QStringLiteral("Оплата по СБП на сумму %1, начатая до сбоя питания, не прошла: %2\nЧек не оплачен.")
                     .arg(amount, sbpErrText));
        return rc;
    }
    // Paid before the restart: the receipt holds the payment and the bank's
    // slip, and is closed with them.
    saveChekOrTell(title);
    if (summaOplat() == pjcc->itog)
        return koItog(QStringLiteral("koSbp:"), false, true);
    outPoditog();
    outError(1, title,
             QStringLiteral("Оплата по СБП на сумму %1 прошла в банке до сбоя питания, а сумма чека %2. "
                            "Приведите чек к сумме оплаты и закройте его.")
                 .arg(amount, moneyText(pjcc->itog)));
    return 1;
}

bool Tellor::sbpSettledFor(int kind)
{
    if (kind >= 2 && kind <= 4 && isSbpKind(kind))
        return true;
    QString id;
    qint64 sum = 0;
    if (RfbSbpParm::markAt(pjcc, &id, &sum) < 0)
        return true;
    SysLoad::logErrT(QStringLiteral("Tellor::sbpSettledFor: %1 %2").arg(kind).arg(id));
    outError(1, QStringLiteral("Оплата"),
             QStringLiteral("Оплата по СБП на сумму %1 могла пройти до сбоя питания. Сначала нажмите клавишу СБП: "
                            "касса проверит оплату в банке. Оплата не принята.")
                 .arg(moneyText(qMax(sum, qint64(0)))));
    return false;
}

void Tellor::tellSbpLeftAsked()
{
    qint64 sum = 0;
    if (RfbSbpParm::markAt(pjcc, nullptr, &sum) < 0)
        return;
    outError(1, QStringLiteral("Вход в режим продаж"),
             QStringLiteral("Оплата по СБП на сумму %1 могла пройти до сбоя питания. Нажмите клавишу СБП: касса "
                            "проверит оплату в банке.")
                 .arg(moneyText(qMax(sum, qint64(0)))));
}

bool Tellor::sbpLetsCancel(const QString &title)
{
    QString id;
    qint64 sum = 0;
    if (RfbSbpParm::markAt(pjcc, &id, &sum) < 0)
        return true;
    SysLoad::logErrT(QStringLiteral("Tellor::sbpLetsCancel: %1 не урегулирован, чек не отменён").arg(id));
    // Without the bank's component the code stays unsettled until the
    // component is back: the cashier cannot settle it at the key now.
    const QString todo = prfbsbpparm && sum >= 0
                             ? QStringLiteral("Сначала нажмите клавишу СБП: касса проверит оплату в банке.")
                             : QStringLiteral("Касса не может спросить о ней банк: проверьте оплату в банке.");
    outError(1, title,
             QStringLiteral("Оплата по СБП на сумму %1 могла пройти до сбоя питания: чек не отменён.\n%2")
                 .arg(moneyText(qMax(sum, qint64(0))), todo));
    return false;
}
