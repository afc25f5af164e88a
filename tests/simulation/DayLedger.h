#ifndef Z7_TESTS_SIMULATION_DAYLEDGER_H
#define Z7_TESTS_SIMULATION_DAYLEDGER_H

// The simulator's own count of the day, from the money rules alone: whole
// kopecks in 64 bits, nothing of the product's arithmetic. It keeps every
// sale with what paid it and what has come back of it, the open shift's
// sums by kind, the drawer and the grand total.

#include <QString>

#include <array>
#include <vector>

namespace sim {

using Money = long long;

// A percent (hundredths) of an amount, half up.
inline Money pct(Money s, long long p)
{
    return (s * p + 5000) / 10000;
}

// a × b / c, half up: a part of an amount in proportion.
inline Money share(Money a, Money b, Money c)
{
    return c > 0 ? (a * b + c / 2) / c : 0;
}

// Cash, then the payment kinds 2, 3 and 4.
using ByKind = std::array<Money, 4>;
// The VAT of the tax numbers 1 to 4.
using ByRate = std::array<Money, 4>;

struct LedgerLine {
    int goods = 0;
    Money price = 0;
    long long qty = 0;  // pieces, or grams
    bool weighed = false;
    long long returned = 0;
    Money discount = 0;  // the line's discount, a surcharge below zero
    Money back = 0;      // what returns by receipt gave back of the line
    // What the line costs: its sum less its discount, exactly.
    Money amount() const { return amountOf(qty) - discount; }
    // What a return of q of the line gives back: the part's sum less its
    // share of the discount (half up); the last part takes what is left of
    // the line.
    Money partAmount(long long q) const
    {
        if (returned + q >= qty)
            return amount() - back;
        const Money d = discount < 0 ? -discount : discount;
        const Money part = (2 * d * q + qty) / (2 * qty);
        return amountOf(q) - (discount < 0 ? -part : part);
    }
    // The amount of a part of the line: pieces at the price, a weight at the
    // price of the kilo, rounded half up to the kopeck.
    Money amountOf(long long q) const { return weighed ? (price * q + 500) / 1000 : price * q; }
};

// What lines cost in all.
inline Money linesTotal(const std::vector<LedgerLine> &lines)
{
    Money t = 0;
    for (const LedgerLine &l : lines)
        t += l.amount();
    return t;
}

struct LedgerSale {
    int nom = 0;  // the receipt's number in the journal
    std::vector<LedgerLine> lines;
    Money total = 0;
    // By kind, what paid the sale and a return gives back; of a sale a
    // prepayment settled, its total in cash.
    ByKind paid{};
    ByKind returned{};
    Money rounding = 0;  // taken off the lines' sum in cash
    Money returnedTotal() const { return returned[0] + returned[1] + returned[2] + returned[3]; }
    bool allBack() const
    {
        for (const LedgerLine &l : lines)
            if (l.returned < l.qty)
                return false;
        return true;
    }
};

// A receipt split over two registers: its parts, each registered on its own
// register under its own number.
struct LedgerSplit {
    int nom = 0, dopNom = 0;     // the main part's receipt number, the additional part's
    std::vector<LedgerLine> lines;
    Money total = 0, dopTotal = 0;  // the main part's, the additional part's
    ByKind paid{}, dopPaid{};
    Money okr = 0, dopOkr = 0;  // the cash rounding each register took off its part
    bool back = false;  // returned
};

struct LedgerGroup {
    int count = 0;
    Money total = 0;
    Money rounding = 0;
    ByKind kinds{};
    ByRate vat{};
    std::array<int, 4> kindCount{};  // the documents each kind paid a part of
    Money cashRoubles = 0;           // the cash parts each in whole roubles, the kopecks left out
    void add(Money t, const ByKind &k)
    {
        ++count;
        total += t;
        for (int i = 0; i < 4; ++i) {
            kinds[i] += k[i];
            if (k[i] > 0)
                ++kindCount[size_t(i)];
        }
        cashRoubles += k[0] / 100 * 100;
    }
};

// A register of the shift report: documents or lines counted, and summed.
struct LedgerCount {
    int count = 0;
    Money total = 0;
    void add(Money t)
    {
        ++count;
        total += t;
    }
};

// A closed shift as the register's fiscal memory keeps it.
struct LedgerZ {
    Money sales = 0, returns = 0;
    Money grand = 0;  // the grand total with the shift in it
    Money purchases = 0, purchaseReturns = 0;
};

struct Ledger {
    std::vector<LedgerSale> sales;  // every shift's
    std::vector<LedgerZ> zs;        // every closed shift, in order
    LedgerGroup prd, vprd;          // the open shift
    // The open shift's purchases (cash paid out to a seller) and purchase
    // returns (the goods given back, cash taken in); the purchases of every
    // shift, as a return by receipt takes them back.
    LedgerGroup pkp, vpkp;
    struct Purchase : LedgerSale {
        int shift = 0;  // the shifts closed before it
    };
    std::vector<Purchase> purchases;
    // The open shift's sales the register made without the desk (at its own
    // keys): the register counts them, the shift journal has none of them.
    LedgerGroup outside;
    // What a prepayment settled of the open shift's sales: the shift report
    // counts a sale at its total, the journal's shift totals and the
    // register by what paid it.
    Money prepaid = 0;
    // What the open shift's sales passed on credit came to: the shift
    // report counts such a sale at its total, the journal's shift totals
    // and the register at nothing, as nothing paid it.
    Money credit = 0;
    // The receipts passed on credit and not yet paid, of every shift: their
    // goods, as keyed, and their totals.
    struct Credit {
        std::vector<std::pair<int, long long>> goods;  // goods, quantity
        Money total = 0;
    };
    std::vector<Credit> credits;
    // The second register's open shift (its sales the additional parts of
    // split receipts, which the journal keeps apart as its register's), its
    // drawer, cash-ins and payouts, and its grand total; the split receipts
    // of every shift. The shift's VAT (prd.vat) is both registers'.
    LedgerGroup dop, dopVprd;
    Money dopDrawer = 0, dopGrand = 0, dopPayouts = 0;
    Money dopDrawerAtOpen = 0;  // the second drawer when the shift journal opened
    int dopPayoutCount = 0;
    std::vector<LedgerSplit> splits;
    Money cashIn = 0, payouts = 0;
    int cashInCount = 0, payoutCount = 0;
    // Every cash-in and payout the register counted is in the shift journal
    // once, its money and its document, a power cut or not.
    // Those the journal has no document of (a payout over two registers
    // prints none): the shift and cashier reports count the documents, so
    // they count these neither.
    LedgerCount cashInUnlisted, payoutsUnlisted;
    // Those journalled in the shift before any cashier signed in to it (the
    // administrator's, after the Z and before the cashier's opening): the
    // cashier report counts them in no cashier's block.
    LedgerCount cashInUnsigned, payoutsUnsigned;
    LedgerCount listedCashIn() const { return {cashInCount - cashInUnlisted.count, cashIn - cashInUnlisted.total}; }
    LedgerCount listedPayouts() const
    {
        return {payoutCount - payoutsUnlisted.count, payouts - payoutsUnlisted.total};
    }
    LedgerCount cancelled;  // the receipts cancelled, at their totals
    LedgerCount stornos;    // the lines, and parts of lines, taken back out of sales, at their sums
    // The sales with discounts, and with surcharges, on their lines: each
    // counted once, at the sum of its lines' discounts (surcharges).
    LedgerCount discounts, surcharges;
    LedgerCount bonus;  // the sales paid in part by bonuses, at their bonus payments
    Money drawer = 0;
    static constexpr Money receiptMax = 999999999;  // the most a receipt may come to
    Money drawerAtOpen = 0;  // the drawer when the shift opened: the journal counts from there
    Money grand = 0;  // the takings of every closed shift since the register was new
    int shifts = 0;   // closed
    // The bank terminal's day since its last close: every payment it
    // approved (its cancels and refunds by reference number are operations
    // its day close does not count).
    int termCount = 0;
    Money termSum = 0;
    // The users table: the cashier's name the last clean cashier table gave,
    // and whether a report of refused lines lies beside the table's file.
    QString cashierFio = QStringLiteral("Кассир");
    bool cashierReport = false;

    static QString money(Money v)
    {
        const QString s = QStringLiteral("%1.%2").arg(qAbs(v) / 100).arg(qAbs(v) % 100, 2, 10, QLatin1Char('0'));
        return v < 0 ? QStringLiteral("-") + s : s;
    }
    // A sale registered: its receipt among the sales, the shift's sums and
    // the drawer's cash.
    void book(int nom, const std::vector<LedgerLine> &lines, Money total, const ByKind &paid, Money okr)
    {
        LedgerSale sl;
        sl.nom = nom;
        sl.lines = lines;
        sl.total = total;
        sl.paid = paid;
        sl.rounding = okr;
        sales.push_back(sl);
        prd.add(total, paid);
        prd.rounding += okr;
        Money off = 0, on = 0;
        for (const LedgerLine &l : lines)
            (l.discount > 0 ? off : on) += l.discount > 0 ? l.discount : -l.discount;
        if (off)
            discounts.add(off);
        if (on)
            surcharges.add(on);
        drawer += paid[0];
    }
    // The open shift's sales as the register counts them.
    LedgerGroup registered() const
    {
        LedgerGroup g = prd;
        g.count += outside.count;
        g.total += outside.total - prepaid - credit;
        for (int i = 0; i < 4; ++i)
            g.kinds[i] += outside.kinds[i];
        return g;
    }
    // The open shift's sales (returns) of both registers, as the
    // administrator's reports count them.
    LedgerGroup bothSales() const { return joined(prd, dop); }
    LedgerGroup bothReturns() const { return joined(vprd, dopVprd); }
    static LedgerGroup joined(LedgerGroup a, const LedgerGroup &b)
    {
        a.count += b.count;
        a.total += b.total;
        a.rounding += b.rounding;
        a.cashRoubles += b.cashRoubles;
        for (size_t i = 0; i < 4; ++i) {
            a.kinds[i] += b.kinds[i];
            a.vat[i] += b.vat[i];
            a.kindCount[i] += b.kindCount[i];
        }
        return a;
    }
    // Whether the open shift has anything in it: a Z has a shift to close.
    bool active() const
    {
        return prd.count || vprd.count || pkp.count || vpkp.count || outside.count || cashInCount || payoutCount || dop.count || dopVprd.count
               || dopPayoutCount;
    }
    // What the open shift adds to the grand total at its close.
    Money takings() const { return registered().total - vprd.total - pkp.total + vpkp.total; }
    void closeShift()
    {
        closeDopShift();
        closeMainShift();
    }
    // The second register's shift closed.
    void closeDopShift()
    {
        dopGrand += dop.total - dopVprd.total;
        dop = LedgerGroup();
        dopPayouts = 0;
        dopPayoutCount = 0;
        dopVprd = LedgerGroup();
    }
    // The main register's shift closed, and the shift journal's with it.
    void closeMainShift()
    {
        zs.push_back(LedgerZ{registered().total, vprd.total, grand, pkp.total, vpkp.total});  // as the register counts them
        prd = LedgerGroup();
        vprd = LedgerGroup();
        pkp = LedgerGroup();
        vpkp = LedgerGroup();
        outside = LedgerGroup();
        prepaid = 0;
        credit = 0;
        cashIn = payouts = 0;
        cashInCount = payoutCount = 0;
        cashInUnlisted = LedgerCount();
        payoutsUnlisted = LedgerCount();
        cashInUnsigned = LedgerCount();
        payoutsUnsigned = LedgerCount();
        cancelled = LedgerCount();
        stornos = LedgerCount();
        discounts = LedgerCount();
        surcharges = LedgerCount();
        bonus = LedgerCount();
        ++shifts;
        drawerAtOpen = drawer;
        dopDrawerAtOpen = dopDrawer;
    }
};

} // namespace sim

#endif
