/*
 * Stands between the till and the simulated bank terminal, keeping its own record of what the
 * terminal carried out, then compares that record with the journal. Each overridden operation
 * first asks the exchanges what becomes of the answer, runs the PpSimul one unless the request
 * never arrives, and appends to `ops` when `rrnCounter` moved. Payments are marked undone by
 * reversals rather than removed, so the record keeps its history. checkBankTerminal reads it
 * afterwards and matches operations to receipts by slip number, or by amount where the slip is
 * absent.
 */
#include "TerminalPeer.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <map>

namespace sim {

namespace {

// The reference numbers of the receipt's slips of a kind ("RRN").
QStringList numbersOf(JrnCurCh *ch, const QString &kind)
{
    QStringList r;
    if (!ch || !jrn)
        return r;
    // Slips are returned in record order with repeats kept; avarOtm walks the list from its end
    // and so relies on that order to try the latest slip first.
    const int kop = jrn->getKop(kind);
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray x = ch->getRec(i);
        if (jrn->getOper(&x) == kop)
            r << TabDsr::stringFromRec(&x, jrn->txtText, QString()).trimmed();
    }
    return r;
}

} // namespace

TerminalPeer::TerminalPeer(PartyExchanges *exchanges) : ex(exchanges) {}

// Without exchanges every request is answered. Once the power is gone and `came()` is false the
// exchanges are not consulted either: the operation still runs, but `deadAsking` marks its record
// as `afterPower`, and checkBankTerminal does not demand a receipt for it.
PartyExchanges::Take TerminalPeer::ask(const QString &what)
{
    deadAsking = ex && ex->powerGone() && !ex->came();
    if (!ex || deadAsking)
        return PartyExchanges::Take::Answer;
    return ex->asked(QStringLiteral("the bank terminal: ") + what);
}

// Sets only the message. The return value stays with the callers because it differs by operation:
// 2 from opl, 0 from avarOtm, 1 from vzvRrn.
void TerminalPeer::noAnswer()
{
    lastMsgText.clear();
    lastMsg(1, QStringLiteral("%1. Нет ответа от терминала.").arg(ppName));
}

QString TerminalPeer::slipNumber() const
{
    // What the slip's reference line gives the receipt's record, as the
    // layout of the slips has it.
    const QString n = getRrn().trimmed();
    // The counter stands in for a blank reference, so no recorded number is empty and a lookup by
    // an empty number finds nothing.
    return n.isEmpty() ? QString::number(rrnCounter) : n;
}

const TerminalPeer::Op *TerminalPeer::op(const QString &number) const
{
    for (const Op &o : ops)
        if (o.number == number)
            return &o;
    return nullptr;
}

// Finds only a payment still in force: refunds, reversals and undone payments give null. The
// pointer leads into `ops`, so callers finish with it before they append.
TerminalPeer::Op *TerminalPeer::held(const QString &number)
{
    for (Op &o : ops)
        if (o.number == number && o.kind == Op::Payment && !o.undone)
            return &o;
    return nullptr;
}

// Acts without the exchanges or the till. An unknown or already undone number changes nothing, so
// a second call adds no second reversal. The suffixed number matches no slip, so a registered
// receipt still holding the payment is reported as lacking its reversal.
void TerminalPeer::cancelAtTerminal(const QString &number)
{
    Op *x = held(number);
    if (!x)
        return;
    x->undone = true;
    Op o;
    o.kind = Op::Reversal;
    o.number = number + QStringLiteral("/cancelled");  // (its slip the terminal's own, none of the till's)
    o.of = number;
    o.sum = x->sum;
    ops.push_back(o);
}

int TerminalPeer::opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent)
{
    const bool payment = ch && ch->chekType == 2;
    const PartyExchanges::Take t
        = ask(QStringLiteral("%1 of %2").arg(payment ? QStringLiteral("payment") : QStringLiteral("refund"),
                                             Ledger::money(summa)));
    // Leaves before the simulator runs, so neither the counter nor `ops` changes: no money has
    // moved.
    if (t == PartyExchanges::Take::Never) {
        noAnswer();
        return 2;
    }
    const qint64 before = rrnCounter;
    const int rc = PpSimul::opl(summa, ch, mainFr, parent);
    // A moved counter, not the return code, is the sign that an operation took place. The sum
    // recorded is the simulator's `sumOper`, which need not equal the `summa` asked for.
    if (rrnCounter != before) {
        Op o;
        o.kind = payment ? Op::Payment : Op::Refund;
        o.number = slipNumber();
        o.sum = sumOper;
        o.afterPower = deadAsking;
        ops.push_back(o);
    }
    // Comes after the recording on purpose: the terminal has done the operation and holds the
    // money, while the till hears a failure. Checking this earlier would lose the very mismatch to
    // be tested.
    if (t == PartyExchanges::Take::Silent) {
        noAnswer();
        return 2;
    }
    if (ex)
        ex->answered();
    return rc;
}

int TerminalPeer::avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip)
{
    const PartyExchanges::Take t = ask(QStringLiteral("emergency cancel"));
    if (t == PartyExchanges::Take::Never) {
        noAnswer();
        return 0;
    }
    // What the terminal cancels: the operation under way, else the last
    // payment of the receipt's slips it still holds.
    Op *target = nullptr;
    // The target is chosen before the base call, from `sumOper` as it stands on entry. If the last
    // operation is a refund or already undone, held gives null and the slips are tried next.
    if (sumOper != 0 && !ops.empty())
        target = held(ops.back().number);
    const QStringList theirs = numbersOf(ch, QStringLiteral("RRN"));
    for (int i = theirs.size() - 1; i >= 0 && !target; --i)
        target = held(theirs[i]);
    // (a receipt that took its payment without the slip: the last payment
    // of the amount cancelled)
    const Money amount = sumOper != 0 ? sumOper : ch ? Money(ch->opl2) : 0;
    // Newest first: with payments of 500, 300 and 500 in force and an amount of 500, the third is
    // taken.
    for (auto o = ops.rbegin(); o != ops.rend() && !target; ++o)
        if (o->kind == Op::Payment && !o->undone && o->sum == amount)
            target = &*o;
    const QString of = target ? target->number : QString();
    const qint64 before = rrnCounter;
    const int done = PpSimul::avarOtm(ch, mainFr, parent, printSlip);
    if (rrnCounter != before) {
        Op o;
        o.kind = Op::Reversal;
        o.number = slipNumber();
        o.of = of;
        o.sum = target ? target->sum : 0;
        // The target's sum is read and the payment marked before the push_back, as growing `ops`
        // may invalidate pointers into it. With no target `of` is empty and nothing is marked.
        if (Op *x = held(of))
            x->undone = true;
        o.afterPower = deadAsking;
        ops.push_back(o);
    }
    if (t == PartyExchanges::Take::Silent) {
        noAnswer();
        return 0;
    }
    if (ex)
        ex->answered();
    return done;
}

int TerminalPeer::vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip, QWidget *parent)
{
    // In a sale's own receipt a refund by the number takes back that
    // receipt's payment: it undoes it.
    const bool undoes = ch && ch->chekType == 2;
    const PartyExchanges::Take t
        = ask(QStringLiteral("refund of %1 by the number %2").arg(Ledger::money(summa), rrnText.trimmed()));
    if (t == PartyExchanges::Take::Never) {
        noAnswer();
        return 1;
    }
    const qint64 before = rrnCounter;
    const int rc = PpSimul::vzvRrn(ch, mainFr, summa, rrnText, printSlip, parent);
    if (rrnCounter != before) {
        Op o;
        o.kind = undoes ? Op::Reversal : Op::Refund;
        o.number = slipNumber();
        o.of = rrnText.trimmed();
        o.sum = summa;
        // Only a refund of the full sum undoes the payment: 400 taken back from 1000 leaves it in
        // force, and held still finds it.
        if (Op *x = undoes ? held(o.of) : nullptr)
            x->undone = x->sum == summa;
        o.afterPower = deadAsking;
        ops.push_back(o);
    }
    if (t == PartyExchanges::Take::Silent) {
        noAnswer();
        return 1;
    }
    if (ex)
        ex->answered();
    return rc;
}

// `seen` and `slipless` belong to the caller and are added to, so operations accounted for by one
// call stay so in the next. `open` lists numbers not yet expected in the journal, and `made` caps
// how many operations may be matched without a slip.
void checkBankTerminal(const TerminalPeer &terminal, const std::vector<TerminalReceipt> &journal,
                       const std::set<QString> &open, int made, std::set<QString> *seen,
                       std::map<QString, QString> *slipless, QStringList *faults)
{
    std::map<QString, int> times;
    for (const TerminalReceipt &r : journal) {
        // A payment the terminal could not cancel stays in its cancelled
        // receipt, the cashier told to refund it by its number.
        if (!r.registered) {
            for (const QString &n : r.numbers)
                if (const TerminalPeer::Op *o = terminal.op(n))
                    if (o->kind == TerminalPeer::Op::Payment)
                        seen->insert(n);
            continue;
        }
        Money held = 0;
        bool any = false;
        for (const QString &n : r.numbers) {
            // Testing for exactly 2 reports a number once, even if it turns up a third time.
            if (++times[n] == 2)
                *faults << QStringLiteral("the terminal's operation %1 is in two receipts of the journal").arg(n);
            const TerminalPeer::Op *o = terminal.op(n);
            // (a refund by the number that undid the receipt's payment: its slip)
            if (o && o->kind == TerminalPeer::Op::Reversal)
                continue;
            if (!o) {
                *faults << QStringLiteral("a card receipt of the journal names the terminal's operation %1, which "
                                          "the terminal never carried out")
                               .arg(n);
                continue;
            }
            seen->insert(n);
            // An undone payment counts as seen but adds nothing to `held`: with payments of 300
            // and 200, the 200 reversed, the receipt must show 300 by card.
            if (o->undone) {
                // Reversed: its receipt holds the reversal's slip too.
                bool reversal = false;
                for (const TerminalPeer::Op &x : terminal.ops)
                    if (x.kind == TerminalPeer::Op::Reversal && x.of == n
                        && (r.reversals.contains(x.number) || r.numbers.contains(x.number)))
                        reversal = true;
                if (!reversal)
                    *faults << QStringLiteral("a card receipt of the journal holds the terminal's payment %1 of %2, "
                                              "which the terminal reversed, without its reversal")
                                   .arg(n, Ledger::money(o->sum));
                continue;
            }
            if ((o->kind == TerminalPeer::Op::Refund) != r.refund)
                *faults << QStringLiteral("the terminal's %1 %2 is in a %3 of the journal")
                               .arg(o->kind == TerminalPeer::Op::Refund ? QStringLiteral("refund")
                                                                        : QStringLiteral("payment"),
                                    n, r.refund ? QStringLiteral("return") : QStringLiteral("sale"));
            held += o->sum;
            any = true;
        }
        for (const QString &n : r.reversals) {
            const TerminalPeer::Op *o = terminal.op(n);
            if (!o || o->kind != TerminalPeer::Op::Reversal)
                *faults << QStringLiteral("a card receipt of the journal names the terminal's reversal %1, which "
                                          "the terminal never carried out")
                               .arg(n);
        }
        // `any` spares receipts with no operation in force, such as those without slips; the
        // latter are left to the matching by amount below.
        if (any && held != r.card)
            *faults << QStringLiteral("a card receipt of the journal (the terminal's %1) is paid %2 by card, the "
                                      "terminal holding %3 of it")
                           .arg(r.numbers.join(QStringLiteral(", ")), Ledger::money(r.card), Ledger::money(held));
    }
    // The receipts that took an operation without its slip.
    std::set<QString> taken;
    // Receipts matched earlier are taken from the start, so one receipt cannot account for two
    // operations of equal sum.
    for (const auto &s : *slipless)
        taken.insert(s.second);
    for (const TerminalPeer::Op &o : terminal.ops) {
        if (o.kind == TerminalPeer::Op::Reversal || o.undone || o.afterPower || seen->count(o.number)
            || open.count(o.number) || slipless->count(o.number))
            continue;
        // With `made` at 1 and one pair already stored, the next operation without a slip is not
        // matched and becomes a fault.
        if (int(slipless->size()) < made)
            for (const TerminalReceipt &r : journal)
                // (registered, or cancelled with the payment to give back)
                if (r.numbers.isEmpty() && r.card == o.sum
                    && r.refund == (o.kind == TerminalPeer::Op::Refund) && !taken.count(r.key)) {
                    (*slipless)[o.number] = r.key;
                    taken.insert(r.key);
                    break;
                }
        if (!slipless->count(o.number))
            *faults << QStringLiteral("the terminal holds the %1 %2 of %3, which no receipt of the journal holds")
                           .arg(o.kind == TerminalPeer::Op::Refund ? QStringLiteral("refund") : QStringLiteral("payment"),
                                o.number, Ledger::money(o.sum));
    }
}

} // namespace sim
