// A receipt of the simulated day paid first by card (kind 2, no terminal),
// kind 3 or 4 with its amount and then in cash for the rest: the part is
// paid, and the cash the drawer takes is the rest, the change on it, in the
// journal, on the tape and in the register alike.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"

#include <QFile>

namespace sim {

// The lines in the receipt, a first part by card, kind 3 or 4 (the kind's key
// after its amount; the part takes the total's rounding remainder too),
// then the rest in cash: the key for the rest (b / 2 even) or more handed
// over, the change back. With b odd the power goes between the two, and the
// receipt comes back with its part; with (b / 4) % 4 == 3 the cashier first
// offers the rest to another non-cash kind, which the receipt refuses.
QString DayDesk::kindPartPay(const Step &s, const std::vector<LedgerLine> &lines, Money total)
{
    const int kind = s.pay == Pay::Kind4Cash ? 4 : s.pay == Pay::CardCash ? 2 : 3;
    const QString key = QStringLiteral("OPL%1").arg(kind);
    // A part below what closes the receipt (sale() pays a smaller one whole
    // by the kind).
    const Money cap = okrSet.partCap(total);
    ByKind k{};
    const Money entered = 1 + s.a % (cap - 1);
    const Money part = qMin(total, entered + okrSet.rest(total));
    const Money rest = total - part;
    k[0] = rest;
    k[size_t(kind - 1)] = part;
    const bool cut = s.b % 2;
    const bool handed = (s.b / 2) % 2 && okrSet.due(total) <= Ledger::receiptMax;
    // What is handed over closes the receipt: under a rounding up the
    // parts come to its rounded total at least.
    const Money received
        = handed ? qMin(qMax(rest, okrSet.due(total) - part) + 1 + s.a % 5000, Ledger::receiptMax - part) : rest;
    typeKeys(Ledger::money(entered) + QLatin1Char(' ') + key);
    if (!err().isEmpty())
        return QStringLiteral("the first part by kind %1 is refused: ").arg(kind) + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the receipt is closed by its first part");
    const auto entry = [&](const QString &what) {
        desk->pjcc->tovReport();
        const JrnCurCh *c = desk->pjcc;
        ByKind want{};
        want[size_t(kind - 1)] = part;
        same(&faults, what + QStringLiteral(": the part paid"), byKinds({c->nal, c->opl2, c->opl3, c->opl4}),
             byKinds(want));
        same(&faults, what + QStringLiteral(": the rest to pay"), Ledger::money(c->itog - desk->summaOplat()),
             Ledger::money(rest));
    };
    entry(QStringLiteral("the first part by kind %1").arg(kind));
    if (!faults.isEmpty())
        return QString();
    if (!shownWindow().contains(QStringLiteral("ОСТАТОК ") + Ledger::money(rest)))
        faults << QStringLiteral("the payment window does not show the rest %1: %2")
                      .arg(Ledger::money(rest), shownWindow());
    const bool otherKind = (s.b / 4) % 4 == 3 && rest > 0;
    if (otherKind) {
        // The rest offered to another non-cash kind: a receipt takes one
        // non-cash kind, refused and told, nothing of the receipt changed.
        const int other = kind == 4 ? 2 : kind + 1;
        typeKeys(QStringLiteral("OPL%1").arg(other));
        same(&faults, QStringLiteral("the rest offered to kind %1 after a part by kind %2").arg(other).arg(kind), err(),
             QStringLiteral("Закрытие чека. / Безналичная оплата уже есть"));
        clearError();
        if (desk->pjcc->getRecCount() == 0)
            return QStringLiteral("the receipt is closed by a second non-cash kind");
        entry(QStringLiteral("the receipt after another non-cash kind refused"));
        if (!faults.isEmpty())
            return QString();
    }
    if (cut) {
        const QString e = cutWithReceipt(QStringLiteral("the receipt with its first part by kind %1").arg(kind));
        if (!e.isEmpty())
            return e;
        entry(QStringLiteral("the receipt back after the cut"));
        if (!faults.isEmpty())
            return QString();
    }
    QFile::remove(fr.tapePath());
    if (handed) {
        typeKeys(Ledger::money(received) + QStringLiteral(" ITOG"));
    } else {
        typeKeys(QStringLiteral("ITOG"));
        // Back after the cut, or after the other kind refused, the key shows
        // the payment window first.
        if ((cut || otherKind) && err().isEmpty() && desk->pjcc->getRecCount() != 0 && desk->isNdoOtkr())
            typeKeys(QStringLiteral("ITOG"));
    }
    if (!err().isEmpty())
        return QStringLiteral("the rest in cash is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt paid by kind %1 and cash is not registered").arg(kind);
    const QString what = QStringLiteral("the receipt paid by kind %1 and cash").arg(kind);
    // Paid whole by the kind (its part took the kopecks the rounding
    // leaves), the receipt takes no cash: an amount handed over with the
    // total only registers it.
    const Money taken = rest == 0 ? 0 : received;
    checkReceipt(what, total, k, taken, taken - rest, false);
    bookSale(what, lines, total, k, 0);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

} // namespace sim
