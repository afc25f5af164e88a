// A receipt of the simulated day sold as an advance: marked by the advance
// key (settlement method 3, its sum the receipt's total), then paid as a
// sale is. The mark counts no money: the register, the journal's shift
// totals and the reports count the receipt at what paid it, and the
// journal's settlement record names the advance at the total it was marked
// with; a return of it gives back what paid it.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"

namespace sim {

QString DayDesk::markAdvance(const std::vector<LedgerLine> &lines)
{
    advanceMarked = -1;
    typeKeys(QStringLiteral("PSROPL3"));
    if (!err().isEmpty())
        return QStringLiteral("the advance key is refused: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the receipt is closed by the advance key");
    desk->pjcc->tovReport();
    const QString what = QStringLiteral("the receipt marked as an advance");
    same(&faults, what + QStringLiteral(": its method"), desk->pjcc->psrKind, 3);
    same(&faults, what + QStringLiteral(": its sum"), Ledger::money(desk->pjcc->psrSum), Ledger::money(linesTotal(lines)));
    advanceMarked = linesTotal(lines);
    return QString();
}

void DayDesk::bookAdvance(const QString &what)
{
    if (advanceMarked < 0)
        return;
    checkSettlement(what, 3, advanceMarked);
    L.sales.back().method = 3;
    advanceMarked = -1;
}

} // namespace sim
