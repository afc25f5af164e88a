// A receipt of the simulated day settled by the prepayment key: the whole
// of it, or the rest after a first part in cash. The journal's settlement
// record, its payments and the tape are set against the ledger, and the
// shift against what paid it. Returned by its receipt, it gives back its
// cash part in cash and settles the rest back against the prepayment.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QRegularExpression>

namespace sim {

// The lines, a first part in cash when b is odd, the power cut with them in
// when (b / 2) is odd, then the prepayment key: the receipt registers at
// once, the whole as a prepayment of all of it ("ПРЕДОПЛАТА 100%") or the
// rest as a prepayment. The shift report counts the sale at its total; the
// journal's shift totals and the register count it by its cash part.
QString DayDesk::prepaidSale(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    const QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const Money total = linesTotal(lines);
    const bool cut = (s.b / 2) % 2;
    Money part = 0;
    if (s.b % 2) {
        const QString c = cashPartFirst(total, s.a, &part);
        if (!c.isEmpty())
            return c;
    }
    if (cut) {
        const QString c = cutWithReceipt(QStringLiteral("the receipt to settle by a prepayment"));
        if (!c.isEmpty())
            return c;
        desk->pjcc->tovReport();
        // A cash part is only typed, not yet taken: it may come back with
        // the receipt or not, and the prepayment then settles the whole.
        if (part && desk->pjcc->nal == 0) {
            keys.last() += QStringLiteral(" [the cash part gone with the cut]");
            part = 0;
        }
        same(&faults, QStringLiteral("the receipt back after the cut: its cash"), Money(desk->pjcc->nal), part);
        same(&faults, QStringLiteral("the receipt back after the cut: its total"), Money(desk->pjcc->itog), total);
        if (!faults.isEmpty())
            return QString();
    }
    const Money rest = total - part;
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("PSROPL2"));
    if (!err().isEmpty())
        return QStringLiteral("the prepayment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt settled by a prepayment is not registered");
    const QString what = QStringLiteral("the receipt settled by a prepayment");
    checkSettlement(what, part ? 2 : 1, rest);
    const ByKind paid{part, 0, 0, 0};
    same(&faults, what + QStringLiteral(": the journal's total"), lastOf(QStringLiteral("ITOG")).value(0, -1), total);
    same(&faults, what + QStringLiteral(": the journal's payments by kind"), byKinds(lastPayments()), byKinds(paid));
    // The tape's lines of the receipt: a caption, then its amount at the
    // right of the line; the template prints the prepayment where it is
    // not 0.00, as every payment.
    std::vector<std::pair<QString, Money>> want{{QStringLiteral("ИТОГ"), total}};
    if (rest)
        want.emplace_back(QStringLiteral("ПРЕДОПЛАТА"), rest);
    if (part) {
        want.emplace_back(QStringLiteral("НАЛИЧНЫМИ"), part);
        want.emplace_back(QStringLiteral("ПОЛУЧЕНО"), part);
    }
    const QString t = tape();
    for (const auto &w : want)
        if (!t.contains(QRegularExpression(QStringLiteral("\\|%1 +=%2\\|").arg(w.first, QRegularExpression::escape(Ledger::money(w.second))))))
            faults << what + QStringLiteral(": the tape has no \"%1 =%2\"").arg(w.first, Ledger::money(w.second));
    if (t.contains(QStringLiteral("ОКРУГЛЕНИЕ")))
        faults << what + QStringLiteral(": the tape rounds a receipt a prepayment settles");
    bookSale(what, lines, total, paid, 0);
    // Returned by its receipt it gives back in cash no more than its cash
    // part; what the prepayment settled goes back settled against it.
    bookSettled(lines, part ? 2 : 1, rest);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

} // namespace sim
