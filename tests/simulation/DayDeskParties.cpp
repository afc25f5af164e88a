// The ledgers of the parties outside the till set against the journal after
// every step, every cut's recovery and the day's end: what each party holds
// of the till's asks, counted once in a registered receipt.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace sim {

namespace {

const QString sbpHead = QStringLiteral("Райфайзен банк СБП");
const QString sbpTransaction = QStringLiteral("Идентификатор платежа:");
const QString sbpSum = QStringLiteral("Сумма (Руб):");

// A money text of a slip ("62.50") in kopecks, -1 when it is none.
Money slipMoney(const QString &t)
{
    // QStringList::value() gives an empty string for a missing piece, so a text without a dot
    // leaves b false instead of reading past the list. "62.50" gives 62 * 100 + 50 = 6250, while
    // "62.5" gives -1, since the kopecks must have two digits.
    const QStringList p = t.trimmed().split(QLatin1Char('.'));
    bool a = false, b = false;
    const Money r = p.value(0).toLongLong(&a) * 100 + p.value(1).toLongLong(&b);
    return p.size() == 2 && p[1].size() == 2 && a && b ? r : -1;
}

} // namespace

void DayDesk::checkParties()
{
    // These two run before the test of bank, so a day without one still has them checked.
    checkEgais();
    checkTerminalLedger();
    if (!bank)
        return;
    const Jrn &jr = j();
    // The record is taken by value because stringFromRec needs a pointer it may write through.
    // simplified() folds runs of spaces into one, so the slip heads compared with this text must
    // hold single spaces.
    const auto text = [&jr](QByteArray x) { return TabDsr::stringFromRec(&x, jr.txtText, QString()).simplified(); };
    // The registered receipts of the journal that hold the bank's slip.
    std::vector<SbpReceipt> receipts;
    SbpReceipt r;
    bool registered = false, sbp = false;
    for (const QByteArray &x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH") || k == QLatin1String("OTMNACH")) {
            // A new start drops whatever was gathered before it. After OTMNACH registered stays
            // false, so a slip in a cancelled receipt is never counted as a registered payment.
            r = SbpReceipt();
            registered = k == QLatin1String("CHEKNACH");
            sbp = false;
        } else if (k == QLatin1String("BANKCHEK")) {
            // The slip is spread over several BANKCHEK records, each giving one of the fields, in
            // whatever order they come.
            const QString t = text(x);
            if (t.startsWith(sbpHead))
                sbp = true;
            else if (t.startsWith(sbpTransaction))
                r.transaction = t.mid(sbpTransaction.size()).trimmed().toInt();
            else if (t.startsWith(sbpSum))
                r.slipSum = slipMoney(t.mid(sbpSum.size()));
        } else if (k == QLatin1String("OPL4")) {
            QByteArray y = x;
            r.paid = TabDsr::int64FromRec(&y, jr.s1Summa);
        } else if (k == QLatin1String("CHEKKON")) {
            // A receipt is handed on only at its CHEKKON, when its payment record has been read
            // too; one that the journal breaks off is left out.
            if (registered && sbp)
                receipts.push_back(r);
            registered = sbp = false;
        }
    }
    // The open receipt's slip: paid, not yet registered.
    std::set<int> open;
    for (int i = 0; desk && desk->pjcc && i < desk->pjcc->getRecCount(); ++i) {
        const QByteArray x = desk->pjcc->getRec(i);
        const QString t = kind(x) == QLatin1String("BANKCHEK") ? text(x) : QString();
        if (t.startsWith(sbpTransaction))
            open.insert(t.mid(sbpTransaction.size()).trimmed().toInt());
    }
    checkSbpBank(bank->peer, receipts, open, &sbpSeen, &faults);
}

// The terminal's ledger against the journal's receipts that name its
// operations, and the open receipt's.
void DayDesk::checkTerminalLedger()
{
    if (!term)
        return;
    const Jrn &jr = j();
    const auto text = [&jr](QByteArray x) { return TabDsr::stringFromRec(&x, jr.txtText, QString()).trimmed(); };
    std::vector<TerminalReceipt> receipts;
    TerminalReceipt r;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH") || k == QLatin1String("OTMNACH")) {
            r = TerminalReceipt();
            r.registered = k == QLatin1String("CHEKNACH");
            const int type = TabDsr::intFromRec(&x, jr.kiChekType);
            r.refund = type == 3 || type == 23;
            // The slashes keep the three numbers apart: 1, 25, 1 gives "1/25/1" and 12, 5, 1 gives
            // "12/5/1".
            r.key = QStringLiteral("%1/%2/%3")
                        .arg(TabDsr::intFromRec(&x, jr.kiZNom))
                        .arg(TabDsr::intFromRec(&x, jr.kiChekNom))
                        .arg(TabDsr::intFromRec(&x, jr.kiFr));
        } else if (k == QLatin1String("RRN")) {
            r.numbers << text(x);
        } else if (k == QLatin1String("RRNAVR")) {
            r.reversals << text(x);
        } else if (k == QLatin1String("OPL2")) {
            r.card = TabDsr::int64FromRec(&x, jr.s1Summa);
        } else if (k == QLatin1String("CHEKKON") || k == QLatin1String("OTMKON")) {
            // Unlike the SBP pass above, cancelled receipts are kept here with registered false,
            // as they too can name terminal operations. A receipt with no number, reversal or card
            // sum is dropped.
            if (!r.numbers.isEmpty() || !r.reversals.isEmpty() || r.card != 0)
                receipts.push_back(r);
            r = TerminalReceipt();
        }
    }
    checkBankTerminal(*term, receipts, openSlipNumbers(), termMadeSlipless, &termSeen, &termSlipless, &faults);
}

// Gathers the RRN texts of both receipts the desk holds, pjcc and psjcc, trimmed as in
// checkTerminalLedger so that equal numbers compare equal. A null desk or receipt adds nothing.
std::set<QString> DayDesk::openSlipNumbers()
{
    std::set<QString> open;
    const Jrn &jr = j();
    const int kRrn = jr.getKop(QStringLiteral("RRN"));
    for (JrnCurCh *c : {desk ? desk->pjcc : nullptr, desk ? desk->psjcc : nullptr})
        for (int i = 0; c && i < c->getRecCount(); ++i) {
            QByteArray x = c->getRec(i);
            if (jr.getOper(&x) == kRrn)
                open.insert(TabDsr::stringFromRec(&x, jr.txtText, QString()).trimmed());
        }
    return open;
}

} // namespace sim
