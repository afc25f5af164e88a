#ifndef Z7_TESTS_SIMULATION_DAYSTEP_H
#define Z7_TESTS_SIMULATION_DAYSTEP_H

// One step of a simulated cashier's day: a receipt keyed in and paid, a
// return, a cash operation, a report, a fault. A step holds only small
// numbers chosen at random; the amounts it types are worked out from them
// and from the day so far when it runs, so that a day cut shorter still
// makes sense. A step reads and writes as one line of text (the regression
// cases keep days that way).

#include <QString>
#include <QStringList>

#include <rapidcheck.h>

#include <vector>

namespace sim {

// The goods of the simulated shop (DayDesk lays out their directory).
struct Goods {
    const char *barcode;
    const char *code;
    long long price;  // kopecks; 0: the cashier types it (of a kilo, for weighed goods)
    bool weighed;
    int vat;  // the tax number of the directory
    int dept = 1;  // the section; the goods of section 2 go to the second register
};
const std::vector<Goods> &shopGoods();
// Whether the goods have no price in the directory: the cashier types it.
bool openPrice(int goods);

struct Line {
    int goods = 0;
    int qty = 1;       // pieces, or grams of a weighed goods
    bool byCode = false;
    long long price = 0;  // the price the cashier types for goods without one
    bool operator==(const Line &o) const
    {
        return goods == o.goods && qty == o.qty && byCode == o.byCode && price == o.price;
    }
};

enum class Pay {
    Exact,      // "ITOG": the total in cash
    Tendered,   // more cash than due, the change back
    Parts,      // cash in two parts
    Card,       // kind 2
    Kind3,
    Kind4,
    CashCard,   // a part in cash, the rest by card
    CashKind3,  // a part in cash, the rest by kind 3
    Rounded,    // the rounded total typed and paid in cash (in two parts when b is odd)
    Kind3Cash,  // a part by kind 3 with its amount, the rest in cash (b % 2: a power cut between; (b / 2) % 2: more
                // cash handed over than the rest; (b / 4) % 4 == 3: the rest offered first to another non-cash kind,
                // refused: a receipt takes one non-cash kind)
    Kind4Cash,  // the same by kind 4
    CardCash,   // the same by card (kind 2, no terminal)
    Count
};

enum class Kind {
    Sale,        // lines, then paid
    Cancel,      // lines, then the receipt cancelled
    ReturnWhole, // a return by receipt of what is left of a sale
    ReturnLine,  // a return by receipt of part of a line
    CashIn,
    Payout,
    XReport,
    ZReport,
    PowerCut,    // the desk dropped between keys and made again (inside a receipt when `lines` is set)
    Rounding,    // the cash rounding set: a below 100000 off (a % 3 == 0), roubles down of the first variant (1)
                 // or the second (2); else the rounding a / 100000 - 1 (by 4: 10 kopecks, roubles, 10 roubles; each
                 // half up, up from 6, down, up), its variant's option the first when a is even
    PaperOut,    // lines paid in cash; the paper runs out: the cashier retries (b odd) or stops and pays again
    // fault steps
    CardTerm,    // lines paid by card at the bank terminal simulator: approved (b % 3 == 0), refused (1) or
                 // approved for another amount (2), the last two told and paid again
    FrRefuse,    // lines paid in cash (more than due when (b / 4) is odd); the register refuses the close, told; paid
                 // again it registers once, the cash handed over and its change kept
    DiskFull,    // lines paid in cash as the disk fills: refused and told, paid again once there is room
    CutInside,   // a power cut inside the register's close, the journal's write (lines set) or the Z
    // receipt steps
    Discount,    // lines with discounts, surcharges or a discount card (a and b choose them), then paid
    Storno,      // as Discount, and a line or a part of its quantity taken back before the payment
    Postpone,    // lines postponed under a number, taken back, then paid
    FreeReturn,  // goods returned without a receipt, refunded in cash
    TermClose,   // the bank terminal's day close from the report menu; the register refuses its slip when b is odd
    Outside,     // a cash sale made at the register's own keys, which the desk never saw; then the lines
    CashierTable, // the back office's cashier table reduced (broken when b is odd), then the lines sold
    ReturnViewed, // as ReturnWhole, from the receipt viewer's menu
    Sbp,         // lines paid by SBP at the bank's QR API: paid (b % 5 == 0), declined (1), paid a kopeck more (2)
                 // or unanswered (3), told and paid again; or paid and the close refused by the register (4), told
                 // and closed again (after a power cut when (a / 12) is odd); a % 3 polls answer "not paid yet" first
    Bonus,       // lines, a bonus card of the built-in discount system (b % 3 chooses its balance), part of the
                 // receipt paid by its bonuses (a chooses the amount asked, asked twice when (b / 3) is odd),
                 // then the rest paid by `pay` (after a power cut when (b / 6) is odd)
    DiscountCut, // lines with the cashier's own discounts as a discount step keys them (b % 4: the lines' by a, the
                 // receipt's percent, the receipt's sum), the power cut right after the last of them, then paid
    // power cuts at the moments money waits on the disk
    PayCut,      // lines, a first part paid (b % 2: in cash, or by card with its amount), the power cut, the
                 // receipt back, the rest paid in cash
    PostponeCut, // as Postpone, the power cut while the receipt waits postponed (a odd) or right after it is taken
                 // back, then paid by `pay`
    ReturnCut,   // as ReturnWhole (b odd: as ReturnLine), the power cut with the return's lines chosen, before its
                 // refund, the return back and refunded
    // the card at the bank terminal simulator
    CardRefund,  // lines paid by card at the terminal, then returned (a odd: the whole, else a line chosen by b) and
                 // refunded to the card there, after a power cut with the return's lines chosen when (a / 2) is odd
    CardCancel,  // lines, a first part paid by card at the terminal, then (b % 3) the receipt cancelled, the power cut
                 // and the receipt back and cancelled, or the power cut and the rest paid in cash
    CashCut,     // a cash-in (b odd) or a payout, the disk stopping at a byte of the journal or the register's memory
                 // (a % 2) as at a power cut; the till made again, the operation done again when it did not count
    // power cuts in a report and in a return without a receipt
    XCut,        // an X report, the disk stopping at a byte (b % 400) of the journal or the register's tape (a % 2) as
                 // at a power cut; the till made again, the X again agrees with the shift
    FreeReturnCut, // as FreeReturn, the power cut with its lines chosen, before its refund; the return back and
                   // refunded
    // settlement by a prepayment, deferred receipts
    Prepaid,     // lines settled by the prepayment key: the whole (b even), or a first part in cash (a) and the rest;
                 // after a power cut with the lines in (and the cash part paid) when (b / 2) is odd
    Deferred,    // lines and bottles (1 + a % 3) paid (b odd: by kind 2, else in cash) outside the hours of alcohol:
                 // kept as a deferred receipt, the power cut while it waits when (b / 2) is odd, asked for before the
                 // hours come when (b / 4) is odd (it stays), then brought back and registered
    DeferredCash, // lines paid in cash (the total, or more handed over when b is odd) by the key of a deferred cash
                  // receipt: printed as a document of its own, numbered in the shift, registered nowhere
    // refunds to a card by the reference number, a card part taken back by storno, a refund after the day close
    RrnRefund,   // lines paid by card at the terminal, then (b % 3) a part (by a) refunded to the card by the sale's
                 // reference number from the operations menu (kind 23), paid by the card key (or the cash key when
                 // (b / 3) is odd); or the goods returned without a receipt, the number typed in, refunded by it; or
                 // returned by receipt, the number typed in refused as the receipt has its own, refunded to the card
    StornoCard,  // lines, a first part paid by card at the terminal, the power cut when b is odd, the payment taken
                 // back by storno (a terminal of the Sberbank's slips, (b / 2) odd, makes no cancel: told, it stays),
                 // the rest paid in cash
    TermRefund,  // the terminal's day closed, then a sale with a card part made before it (chosen by a; the lines
                 // sold by card first when there is none) returned whole and refunded to the card
    // a receipt split over two registers, the goods of section 2 to the second (on from the first of these steps)
    SplitSale,     // lines of both sections paid (b % 5) in cash; a part in cash, the rest by card at the bank terminal
                   // or by kind 3, refused and told, the rest in cash; the whole by card at the terminal, or by kind 3;
                   // under the cash rounding in cash (b even; the amount due typed in when (b / 2) is odd), the first
                   // variant's registers rounding each its part, the second's rounding record on one part, or by kind 3
    SplitRefused,  // as SplitSale in cash (under the rounding the amount due typed in when (b / 8) is odd), the second
                   // register refusing its part ((b / 2) % 4 the code): told, then paid again, or (b odd) the power cut
                   // and the part back alone and paid
    SplitReturn,   // a split sale (a chooses it) returned whole, the main part by its number, the additional part
                   // from the receipt viewer, a card part refunded to the card at the terminal
    // a receipt passed on credit, and a credit paid later
    Credit,        // lines passed on credit by the settlement key, nothing paid (after a power cut with the lines in when
                   // (b / 3) is odd; a cash part typed first when (b / 6) is odd: refused, told, the rest paid in
                   // cash); or (b % 3 == 2, a credit of the day's unpaid) its goods keyed again, marked as the credit's
                   // payment, the power cut then when (b / 3) is odd, and paid in cash (by kind 2 when (b / 6) is odd)
    // a power cut inside a Z over two registers
    ZCutTwo,       // the second register on, then a Z with the disk stopping at a byte (b % 400) of the shift journal,
                   // the main register's memory or fiscal memory, or the second's (a % 5); the till made again, each
                   // register's shift and the journal agree, and the Z again closes what the cut left open
    // purchases from a seller, and their returns
    Purchase,      // lines bought by the purchase key and paid out (b % 3): the total in cash; in cash after a payout
                   // leaves the drawer short of it (refused and told, then a cash-in and paid again); or by card at
                   // the bank terminal; the cash amount typed before the key when (b / 3) is odd
    PurchaseReturn, // the goods given back to the seller and the cash taken in: by the purchase's receipt (b odd, a
                    // purchase not yet back chosen by a / 2), else the lines keyed after the key of a purchase
                    // return; the power cut with the lines in, before the payment, when a is odd
    // the register's own cancel, correction receipts, purchases by kinds 3 and 4, a line returned in parts
    PaperCancel,   // lines paid in cash (after a part by kind 2 + (b / 4) % 3 when (b / 2) is odd, else with more
                   // cash than due when a is odd and no rounding takes its cash); the paper runs out,
                   // the cashier stops and cancels the receipt the register holds open
    Correction,    // a correction receipt of income (b even) or of expense for the amount a (in kopecks)
    PurchaseKinds, // lines bought by the purchase key and paid (b % 4) by kind 3, by kind 4, or a part (by a) by
                   // kind 3 or 4 and the rest in cash
    ReturnParts,   // a line of a sale (a chooses it) of several pieces, or weighed, returned by receipt in 2 + b % 3
                   // parts, each a return of its own, the last completing the line
    // the parties outside the till
    Alcohol,       // lines and bottles of strong alcohol (1 + a % 3), each with its excise mark, within the hours of
                   // alcohol, paid in cash (b even) or by kind 2: the EGAIS cheque goes to the transport module once
    // settlement by an advance
    Advance,       // lines, the advance key (settlement method 3), then paid by `pay`
    // a tax system other than the day's one
    TaxSystem,     // the register registered for several systems (a chooses them and another than the general one),
                   // the receipt's system (b % 4) by its sections: lines of section 1, a line of section 2 under
                   // another system ((b / 4) odd: the general one; refused, the receipt cancelled) or under the same;
                   // or by the default value, the general system (refused when the register is not registered for
                   // it, (b / 4) odd); paid in cash; the day's one system after
    // the administrator's "Инкассация"
    Collect,       // the administrator's payout dialog over the main register and, on a day of two, the second (b % 4:
                   // the main, both, the second, or first more than the main drawer holds, refused and told, then the
                   // main); the amounts by a (of each drawer), the window left by its exit key
    Count
};

// The kinds whose receipt is paid as a sale is, by `pay`.
inline bool paidAsSale(Kind k)
{
    return k == Kind::Sale || k == Kind::Discount || k == Kind::Storno || k == Kind::Postpone || k == Kind::Bonus
           || k == Kind::DiscountCut || k == Kind::PostponeCut || k == Kind::Advance;
}

struct Step {
    Kind kind = Kind::XReport;
    std::vector<Line> lines;
    Pay pay = Pay::Exact;
    int a = 0, b = 0;  // the step's numbers (an amount, a sale, a line)
    bool operator==(const Step &o) const
    {
        return kind == o.kind && lines == o.lines && pay == o.pay && a == o.a && b == o.b;
    }
    QString text() const;
    // The step of a text line; false when the line is not a step.
    [[nodiscard]] static bool parse(const QString &line, Step *out);
};

using Day = std::vector<Step>;

// A day of random steps: its length at most `size`.
rc::Gen<Day> genDay();
// A day of sales and their returns by receipt, across the power's cuts.
rc::Gen<Day> genReturnsDay();
QString dayText(const Day &d);

} // namespace sim

#endif
