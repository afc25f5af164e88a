// A document the desk did not make: a cash sale keyed at the register
// itself (its own keys, or another program driving it). The register counts
// it, the shift journal does not, and the desk's sign-in finds their totals
// apart: it says so, takes no receipt until a Z has closed the shift, and
// sells again in the next shift. A power cut after the register counted the
// sale and before the Z closed its shift leaves them apart as they were: the
// sign-in after the start says so again, and the Z closes the shift.

#include "DayDesk.h"

#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"

#include <QFile>

namespace sim {

QString DayDesk::outsideSale(const Step &s)
{
    // Whole roubles: the register's own cash rounding leaves them as they are.
    const Money amount = 100 * (1 + Money(s.a) % 1000);
    keys.last() = QStringLiteral("[a sale of %1 in cash at the register's own keys]").arg(Ledger::money(amount));
    JrnCurCh chek;
    if (!chek.init(jrn->recLen, 100, new JCCRepr(&chek), QStringLiteral("outside"), 0))
        return QStringLiteral("the register's own receipt cannot be made");
    chek.chekType = 2;
    chek.itog = int(amount);
    chek.nal = int(amount);
    chek.poluch = int(amount);
    chek.printChek = 1;
    const int count = fr.r.kolprd;
    const FrTypeItogRez rez = fr.itog(&chek);
    if (rez.rc != 0)
        return QStringLiteral("the register refuses its own sale: ") + fr.getErrText(rez.rc);
    same(&faults, QStringLiteral("the register's count of sales after its own sale"), fr.r.kolprd, count + 1);
    L.outside.add(amount, {amount, 0, 0, 0});
    L.drawer += amount;
    const QString e = outsideApart();
    if (!e.isEmpty() || !faults.isEmpty())
        return e;

    // The next receipt, in the new shift, is taken.
    Step next = s;
    next.kind = Kind::Sale;
    return sale(next);
}

// The sign-in over the register's own sale the journal lacks: the totals
// apart told, no receipt before the Z, the Z closing the shift with the
// register's sale in it, and the sign-in after it agreeing. What failed, or
// empty.
QString DayDesk::outsideApart()
{
    signIn();
    keys.last() += QStringLiteral(" [sign-in]");
    same(&faults, QStringLiteral("the sign-in's reconciliation after the register's own sale"),
         desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    same(&faults, QStringLiteral("the sign-in's message"), err(),
         QStringLiteral("Регистрация кассира. / Регистрация кассира. Несовпадение итогов.\nСделайте Закрытие смены."));
    if (!desk->totalsMismatch)
        faults << QStringLiteral("the totals apart do not stop the sales");
    desk->koCancel(QStringLiteral("test"));
    clearError();
    if (!faults.isEmpty())
        return QString();

    // No receipt until the Z.
    typeKeys(QStringLiteral("S") + QString::fromLatin1(shopGoods()[0].barcode));
    same(&faults, QStringLiteral("a sale before the Z"), err(),
         QStringLiteral("продажа / Несовпадение итогов или ошибка журнала.\nСделайте Закрытие смены"));
    if (desk->pjcc->getRecCount() != 0)
        faults << QStringLiteral("a receipt opens before the Z");
    desk->koCancel(QStringLiteral("test"));
    clearError();
    if (!faults.isEmpty())
        return QString();

    // The Z closes the shift that disagreed, the register's sale in it.
    QString e = report(true);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    keys.last() += QStringLiteral(" [sign-in]");
    same(&faults, QStringLiteral("the sign-in's reconciliation after the Z"),
         desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1);
    if (desk->totalsMismatch)
        faults << QStringLiteral("the sales stay stopped after the Z");
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

} // namespace sim
