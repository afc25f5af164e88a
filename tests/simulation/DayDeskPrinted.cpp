// The X and the Z as the register prints them, whole: the shift's number,
// each block of documents with its count, its sum and the part of each
// payment kind under it, the counts and sums of the cash-ins and payouts,
// the corrections, the cancellations, the drawer, the revenue and the grand total that no
// Z sets back, line by line in their order, against the ledger.

#include "DayDesk.h"

namespace sim {

namespace {

// The lines of the tape, each as the register printed it ("|...|").
QStringList printedLines(const QString &tape)
{
    QStringList out;
    for (const QString &l : tape.split(QLatin1Char('\n'))) {
        const int at = l.indexOf(QLatin1Char('|'));
        if (at >= 0)
            out << l.mid(at).trimmed();
    }
    return out;
}

} // namespace

void DayDesk::checkPrinted(const QString &tape)
{
    const QStringList printed = printedLines(tape);
    const auto line = [](const QString &caption, const QString &v) { return tapeLine(caption, v, 32, false); };
    static const char *const kinds[] = {"  НАЛИЧНЫЕ", "  БЕЗНАЛИЧНЫМИ", "  ОПЛАТА3", "  ОПЛАТА4"};
    // A block: its count and sum, and the part of each kind that has one.
    const auto block = [&](const char *count, const char *sum, int n, Money total, const ByKind &k) {
        QStringList b{line(QString::fromUtf8(count), QString::number(n)), line(QString::fromUtf8(sum), Ledger::money(total))};
        for (size_t i = 0; i < 4; ++i)
            if (k[i])
                b << line(QString::fromUtf8(kinds[i]), Ledger::money(k[i]));
        return b;
    };
    const QString dashes = QLatin1Char('|') + QString(32, QLatin1Char('-')) + QLatin1Char('|');
    const LedgerGroup sales = L.registered();
    QStringList want = block("ПРОДАЖ", "ПРИХОД", sales.count, sales.total, sales.kinds);
    if (L.vprd.count)
        want << block("ВОЗВРАТОВ ПРИХОДА", "ВОЗВРАТ ПРИХОДА", L.vprd.count, L.registeredReturns(), L.vprd.kinds);
    if (L.pkp.count)
        want << block("РАСХОДОВ", "РАСХОД", L.pkp.count, L.pkp.total, L.pkp.kinds);
    if (L.vpkp.count)
        want << block("ВОЗВРАТОВ РАСХОДА", "ВОЗВРАТ РАСХОДА", L.vpkp.count, L.vpkp.total, L.vpkp.kinds);
    // The corrections, each kind when there is one.
    if (L.korrPrih.count)
        want << line(QStringLiteral("КОРРЕКЦИЙ ПРИХОДА"), QString::number(L.korrPrih.count))
             << line(QStringLiteral("КОРРЕКЦИЯ ПРИХОДА"), Ledger::money(L.korrPrih.total));
    if (L.korrRash.count)
        want << line(QStringLiteral("КОРРЕКЦИЙ РАСХОДА"), QString::number(L.korrRash.count))
             << line(QStringLiteral("КОРРЕКЦИЯ РАСХОДА"), Ledger::money(L.korrRash.total));
    want << dashes << line(QStringLiteral("ВНЕСЕНИЙ"), QString::number(L.cashInCount))
         << line(QStringLiteral("ВНЕСЕНО"), Ledger::money(L.cashIn))
         << line(QStringLiteral("ВЫПЛАТ"), QString::number(L.payoutCount))
         << line(QStringLiteral("ВЫПЛАЧЕНО"), Ledger::money(L.payouts));
    if (L.frCancelled.count)
        want << line(QStringLiteral("ОТМЕН"), QString::number(L.frCancelled.count))
             << line(QStringLiteral("ОТМЕНЕНО"), Ledger::money(L.frCancelled.total));
    want << dashes << line(QStringLiteral("НАЛИЧНЫХ В КАССЕ"), Ledger::money(L.drawer))
         << tapeLine(QStringLiteral("ВЫРУЧКА"), Ledger::money(L.takings()), 16, false)
         << line(QStringLiteral("НЕОБНУЛЯЕМЫЙ ИТОГ"), Ledger::money(L.grand + L.takings()));
    // The shift: the one open, or the one the Z closes.
    if (!printed.contains(line(QStringLiteral("Смена"), QString::number(L.shifts + 1))))
        faults << QStringLiteral("the report prints no \"Смена %1\"").arg(L.shifts + 1);
    const int from = printed.indexOf(want.first());
    const QStringList got = from < 0 ? QStringList() : printed.mid(from, want.size());
    for (int i = 0; i < want.size(); ++i)
        if (got.value(i) != want[i]) {
            faults << QStringLiteral("the report's line %1 from its sales is \"%2\", the ledger \"%3\"")
                          .arg(i + 1)
                          .arg(got.value(i, QStringLiteral("(none)")), want[i]);
            return;
        }
}

} // namespace sim
