// A receipt of the simulated day passed on credit by the settlement key:
// registered at once with nothing paid, the journal's settlement record
// naming the credit and its total; and a credit paid later, its goods keyed
// again under the mark of a credit's payment and paid as a sale. The
// register, the journal's shift totals and the reports are set against the
// ledger after each.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QFile>

namespace sim {

void DayDesk::bookSettled(const std::vector<LedgerLine> &lines, int method, Money settled)
{
    L.sales.back().settled = settled;
    L.sales.back().method = method;
    if (method != 6) {
        L.prepaid += settled;
        return;
    }
    L.credit += settled;
    Ledger::Credit c;
    for (const LedgerLine &l : lines)
        l.keyed(true, &c.goods);
    c.total = settled;
    c.sale = L.sales.size() - 1;
    L.credits.push_back(c);
}

// The journal's settlement record of the last receipt: its method and sum.
void DayDesk::checkSettlement(const QString &what, int method, Money sum)
{
    int gotMethod = -1;
    Money gotSum = -1;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH")) {
            gotMethod = -1;
            gotSum = -1;
        } else if (k == QLatin1String("PSROPL")) {
            gotMethod = TabDsr::intFromRec(&x, j().psrSposob);
            gotSum = TabDsr::int64FromRec(&x, j().psrSumma);
        }
    }
    same(&faults, what + QStringLiteral(": the journal's method"), gotMethod, method);
    same(&faults, what + QStringLiteral(": the journal's settled sum"), Ledger::money(gotSum), Ledger::money(sum));
}

// A first part in cash (chosen by a) below what closes a receipt of the
// total: the total, and under the rounding its rounded total; none
// when that leaves no room. What failed, or empty with the receipt open.
QString DayDesk::cashPartFirst(Money total, int a, Money *part)
{
    const Money cap = okrSet.partCap(total);
    *part = cap > 1 ? 1 + a % (cap - 1) : 0;
    if (!*part)
        return QString();
    typeKeys(Ledger::money(*part) + QStringLiteral(" ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the cash part is refused: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the receipt is closed by its cash part");
    return QString();
}

QString DayDesk::creditStep(const Step &s)
{
    return s.b % 3 == 2 && !L.credits.empty() ? payCredit(s) : passOnCredit(s);
}

// The lines, the power cut with them in when (b / 3) is odd, then the
// credit key: the receipt registers with nothing paid. A cash part typed
// first (when (b / 6) is odd) keeps the credit key off, told, and the rest
// is paid in cash.
QString DayDesk::passOnCredit(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    const QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const Money total = linesTotal(lines);
    if ((s.b / 3) % 2) {
        const QString c = cutWithReceipt(QStringLiteral("the receipt to pass on credit"));
        if (!c.isEmpty())
            return c;
        desk->pjcc->tovReport();
        same(&faults, QStringLiteral("the receipt back after the cut: its total"), Money(desk->pjcc->itog), total);
        if (!faults.isEmpty())
            return QString();
    }
    const FrSimRegs before = fr.r;
    Money part = 0;
    if ((s.b / 6) % 2) {
        const QString c = cashPartFirst(total, s.a, &part);
        if (!c.isEmpty())
            return c;
    }
    if (part) {
        typeKeys(QStringLiteral("PSROPL6"));
        same(&faults, QStringLiteral("the credit key after a cash part"), err(),
             QStringLiteral("Закрытие чека. / Данный предмет расчёта только без оплат."));
        if (desk->pjcc->getRecCount() == 0)
            faults << QStringLiteral("a receipt with a cash part is closed by the credit key");
        if (fr.r.kolprd != before.kolprd)
            faults << QStringLiteral("a receipt with a cash part is registered by the credit key");
        if (!faults.isEmpty())
            return QString();
        clearError();
        QFile::remove(fr.tapePath());
        // The refusal closed the window of the rest: the cash key opens it
        // again, and then pays the rest.
        typeKeys(QStringLiteral("ITOG"));
        if (!err().isEmpty())
            return QStringLiteral("the window of the rest is refused: ") + err();
        if (desk->pjcc->getRecCount() == 0)
            return QStringLiteral("the receipt is registered as the window of the rest opens");
        const QString k = keyCash(QStringLiteral("the rest after the credit key refused"));
        if (!k.isEmpty())
            return k;
        // The cash parts as the journal has them: the part, and the rest
        // under the rounding of the first variant.
        const Money okr = rounding == 1 && total >= 100 ? total % 100 : 0;
        const ByKind paid{total - okr, 0, 0, 0};
        checkReceipt(QStringLiteral("the rest after the credit key refused"), total - okr, paid, total - okr, 0,
                     false, okr);
        bookSale(QStringLiteral("the rest after the credit key refused"), lines, total - okr, paid, okr);
        desk->koCancel(QStringLiteral("test"));
        return QString();
    }
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("PSROPL6"));
    if (!err().isEmpty())
        return QStringLiteral("the credit is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt passed on credit is not registered");
    const QString what = QStringLiteral("the receipt passed on credit");
    checkSettlement(what, 6, total);
    same(&faults, what + QStringLiteral(": the journal's total"), lastOf(QStringLiteral("ITOG")).value(0, -1), total);
    same(&faults, what + QStringLiteral(": the journal's payments by kind"), byKinds(lastPayments()),
         byKinds(ByKind{}));
    same(&faults, what + QStringLiteral(": the journal's rounding"), lastOf(QStringLiteral("NALOKRRM")).value(0, 0),
         Money(0));
    const QString t = tape();
    if (!t.contains(tapeLine(QStringLiteral("ИТОГ"), Ledger::money(total), 16)))
        faults << what + QStringLiteral(": the tape has no \"ИТОГ =%1\"").arg(Ledger::money(total));
    for (const char *none : {"НАЛИЧНЫМИ", "БЕЗНАЛИЧНЫМИ", "ОКРУГЛЕНИЕ", "СДАЧА"})
        if (t.contains(QString::fromUtf8(none)))
            faults << what + QStringLiteral(": the tape prints \"%1\"").arg(QString::fromUtf8(none));
    same(&faults, what + QStringLiteral(": the register's drawer"), qint64(fr.r.sumkasnal), L.drawer);
    bookSale(what, lines, total, ByKind{}, 0);
    // Returned by its receipt it gives back nothing by any kind: nothing
    // paid it; the return settles the credit back.
    bookSettled(lines, 6, total);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// A credit of the day still unpaid (chosen by a): its goods keyed again,
// the key of a credit's payment, the power cut then when (b / 3) is odd (the
// receipt back with its mark), and paid in cash, or by kind 2 when (b / 6)
// is odd: a sale of the goods, the journal's settlement record the credit's
// payment at its total.
QString DayDesk::payCredit(const Step &s)
{
    const size_t at = size_t(s.a) % L.credits.size();
    const Ledger::Credit credit = L.credits[at];
    keys.last() += QStringLiteral("[the credit of %1] ").arg(Ledger::money(credit.total));
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    const QString e = enterLines(credit.goods, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const Money total = linesTotal(lines);
    same(&faults, QStringLiteral("the credit's goods keyed again"), Ledger::money(total), Ledger::money(credit.total));
    typeKeys(QStringLiteral("PSROPL7"));
    if (!err().isEmpty())
        return QStringLiteral("the credit's payment is refused: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the credit's payment is registered with nothing paid");
    if ((s.b / 3) % 2) {
        const QString c = cutWithReceipt(QStringLiteral("the credit's payment"));
        if (!c.isEmpty())
            return c;
        desk->pjcc->tovReport();
        same(&faults, QStringLiteral("the credit's payment back after the cut: its total"), Money(desk->pjcc->itog),
             total);
        if (!faults.isEmpty())
            return QString();
        // The mark is kept in the open receipt alone, not yet in its file:
        // it may come back with the receipt or not, and the cashier then
        // keys it again.
        if (desk->pjcc->psrKind != 7) {
            keys.last() += QStringLiteral(" [the mark gone with the cut]");
            typeKeys(QStringLiteral("PSROPL7"));
            if (!err().isEmpty())
                return QStringLiteral("the credit's payment keyed again is refused: ") + err();
        }
        same(&faults, QStringLiteral("the credit's payment back after the cut: its method"), desk->pjcc->psrKind, 7);
        if (!faults.isEmpty())
            return QString();
    }
    const QString what = QStringLiteral("the credit's payment");
    if ((s.b / 6) % 2) {
        QFile::remove(fr.tapePath());
        typeKeys(QStringLiteral("OPL2"));
        if (!err().isEmpty())
            return what + QStringLiteral(" by kind 2 is refused: ") + err();
        if (desk->pjcc->getRecCount() != 0)
            return what + QStringLiteral(" by kind 2 is not registered");
        const ByKind paid{0, total, 0, 0};
        checkReceipt(what, total, paid, 0, 0, false);
        checkSettlement(what, 7, total);
        bookSale(what, lines, total, paid, 0);
        desk->koCancel(QStringLiteral("test"));
    } else {
        const QString p = payInCash(lines, what);
        if (!p.isEmpty())
            return p;
        checkSettlement(what, 7, total);
    }
    L.credits.erase(L.credits.begin() + std::ptrdiff_t(at));
    return QString();
}

} // namespace sim
