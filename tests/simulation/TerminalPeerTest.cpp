// The bank terminal's ledger set against the journal's card receipts: what
// it finds of a payment without its receipt, a receipt whose operation the
// terminal does not hold, an operation twice, a reversed payment kept, and
// what a receipt that took an operation without its slip accounts for.

#include "TerminalPeer.h"

#include <gtest/gtest.h>

namespace {

using sim::TerminalPeer;
using sim::TerminalReceipt;
using Op = TerminalPeer::Op;

// Builds one ledger entry by hand. Sums are in hundredths, so 6250 is the 62.50 the fault texts
// show. There is no parameter for afterPower, which stays false unless a case sets it on the
// result.
Op op(Op::Kind k, const char *number, sim::Money sum, const char *of = "", bool undone = false)
{
    Op o;
    o.kind = k;
    o.number = QString::fromLatin1(number);
    o.sum = sum;
    o.of = QString::fromLatin1(of);
    o.undone = undone;
    return o;
}

// The key reads shift/number/register, so "1/1/1" and "1/2/1" are two receipts of one shift.
// Registered comes last and defaults to true: a cancelled receipt has to spell out the refund flag
// and the reversals before its false.
TerminalReceipt receipt(const char *key, QStringList numbers, sim::Money card, bool refund = false,
                        QStringList reversals = {}, bool registered = true)
{
    TerminalReceipt r;
    r.key = QString::fromLatin1(key);
    r.numbers = numbers;
    r.reversals = reversals;
    r.card = card;
    r.refund = refund;
    r.registered = registered;
    return r;
}

// One call of checkBankTerminal: the ledger, the journal, the open receipt's numbers and the count
// the cashier gave. The table fills it by position, so a field added or moved here shifts every
// row.
struct Case {
    const char *name;
    std::vector<Op> ops;
    std::vector<TerminalReceipt> journal;
    std::set<QString> open;
    // This alone can decide a case: payment 245019 beside a card receipt of 6250 without numbers
    // passes with 1 and is a fault with 0.
    int made;
    const char *fault;  // a part of the one fault found, empty: none
};

// Each row runs against a ledger of its own. In the reversal rows the receipt names both payments,
// 6252 and 6250, yet its card sum is 6250: the reversed one no longer counts, and only the missing
// reversal number makes the second row fail.
TEST(TerminalLedger, SetAgainstTheJournalsCardReceipts)
{
    const Op pay = op(Op::Payment, "245019", 6250);
    // Has its own slip number and names the payment it gives back. Some rows use it without that
    // payment in the ledger, so that the refund alone can cause the fault.
    const Op refund = op(Op::Refund, "245020", 6250, "245019");
    const std::vector<Case> cases = {
        {"a payment in its receipt", {pay}, {receipt("1/1/1", {"245019"}, 6250)}, {}, 0, ""},
        {"a payment and its refund, each in its receipt",
         {pay, refund},
         {receipt("1/1/1", {"245019"}, 6250), receipt("1/2/1", {"245020"}, 6250, true)},
         {},
         0,
         ""},
        {"a payment of the open receipt", {pay}, {}, {QStringLiteral("245019")}, 0, ""},
        {"a payment no receipt holds", {pay}, {}, {}, 0, "which no receipt of the journal holds"},
        {"a payment the terminal could not cancel, in its cancelled receipt",
         {pay},
         {receipt("1/1/1", {"245019"}, 6250, false, {}, false)},
         {},
         0,
         ""},
        {"a refund in a cancelled receipt alone",
         {refund},
         {receipt("1/1/1", {"245020"}, 6250, true, {}, false)},
         {},
         0,
         "which no receipt of the journal holds"},
        {"a receipt of an operation never made",
         {},
         {receipt("1/1/1", {"245019"}, 6250)},
         {},
         0,
         "never carried out"},
        {"a payment in two receipts",
         {pay},
         {receipt("1/1/1", {"245019"}, 6250), receipt("1/2/1", {"245019"}, 6250)},
         {},
         0,
         "in two receipts"},
        {"a receipt paid another sum than the terminal holds",
         {pay},
         {receipt("1/1/1", {"245019"}, 6252)},
         {},
         0,
         "the terminal holding 62.50"},
        {"a payment reversed, with its reversal in the receipt",
         {op(Op::Payment, "245019", 6252, "", true), op(Op::Reversal, "245020", 6252, "245019"),
          op(Op::Payment, "245021", 6250)},
         {receipt("1/1/1", {"245019", "245021"}, 6250, false, {"245020"})},
         {},
         0,
         ""},
        {"a payment reversed, its receipt without the reversal",
         {op(Op::Payment, "245019", 6252, "", true), op(Op::Reversal, "245020", 6252, "245019"),
          op(Op::Payment, "245021", 6250)},
         {receipt("1/1/1", {"245019", "245021"}, 6250)},
         {},
         0,
         "without its reversal"},
        {"a refund in a sale",
         {refund},
         {receipt("1/1/1", {"245020"}, 6250)},
         {},
         0,
         "is in a sale"},
        {"a payment taken without its slip, as the cashier said",
         {pay},
         {receipt("1/1/1", {}, 6250)},
         {},
         1,
         ""},
        {"a payment taken without its slip, its receipt cancelled",
         {pay},
         {receipt("1/1/1", {}, 6250, false, {}, false)},
         {},
         1,
         ""},
        {"a payment asked by a till whose power went",
         {[&] {
             // Changes a copy, as pay is shared by the other rows and must keep afterPower false
             // there.
             Op o = pay;
             o.afterPower = true;
             return o;
         }()},
         {},
         {},
         0,
         ""},
        {"a payment the cashier never said was made, a card receipt without slips beside it",
         {pay},
         {receipt("1/1/1", {}, 6250)},
         {},
         0,
         "which no receipt of the journal holds"},
        {"two payments, one receipt without the slip",
         {pay, op(Op::Payment, "245020", 6250)},
         {receipt("1/1/1", {}, 6250)},
         {},
         2,
         "payment 245020 of 62.50, which no receipt"},
        {"a payment taken without its slip by a receipt of another sum",
         {pay},
         {receipt("1/1/1", {}, 6000)},
         {},
         1,
         "which no receipt of the journal holds"},
    };
    for (const Case &c : cases) {
        // No exchanges are needed: the test asks the terminal for no operation, it fills the
        // ledger directly and the check only reads it.
        TerminalPeer t(nullptr);
        t.ops = c.ops;
        // New for each case, since nearly all rows reuse number 245019: a number seen in one row
        // would otherwise count in the next.
        std::set<QString> seen;
        std::map<QString, QString> slipless;
        QStringList faults;
        sim::checkBankTerminal(t, c.journal, c.open, c.made, &seen, &slipless, &faults);
        if (*c.fault == 0) {
            EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
            continue;
        }
        // Exactly one, so a disagreement reported twice fails too. It must be fatal, because
        // faults[0] is read next; a failure here also ends the test before the remaining rows.
        ASSERT_EQ(faults.size(), 1) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(faults[0].contains(QString::fromLatin1(c.fault))) << c.name << ": " << faults[0].toStdString();
    }
}

// A payment a receipt took without its slip stays accounted for after the
// journal that showed it is gone (a new shift's): each such receipt holds
// one payment, once.
TEST(TerminalLedger, PaymentTakenWithoutItsSlipStaysAccountedFor)
{
    TerminalPeer t(nullptr);
    t.ops = {op(Op::Payment, "245019", 6250)};
    std::set<QString> seen;
    std::map<QString, QString> slipless;
    QStringList faults;
    // Takes 245019 as held by receipt 1/1/1 and leaves that in slipless, which the next calls are
    // given again.
    sim::checkBankTerminal(t, {receipt("1/1/1", {}, 6250)}, {}, 1, &seen, &slipless, &faults);
    ASSERT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    // With an empty journal only what the first call left in seen and slipless can account for the
    // payment.
    sim::checkBankTerminal(t, {}, {}, 1, &seen, &slipless, &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    t.ops.push_back(op(Op::Payment, "245020", 6250));
    // The same receipt comes back beside a second payment of the same sum. It already holds
    // 245019, so 245020 is left without one.
    sim::checkBankTerminal(t, {receipt("1/1/1", {}, 6250)}, {}, 1, &seen, &slipless, &faults);
    // The list was never cleared, so this counts the faults of all three calls.
    EXPECT_EQ(faults.size(), 1) << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace
