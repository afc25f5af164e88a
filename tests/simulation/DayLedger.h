#ifndef Z7_TESTS_SIMULATION_DAYLEDGER_H
#define Z7_TESTS_SIMULATION_DAYLEDGER_H

// The simulator's own count of the day, from the money rules alone: whole
// kopecks in 64 bits, nothing of the product's arithmetic. It keeps every
// sale with what paid it and what has come back of it, the open shift's
// sums by kind, the drawer and the grand total.

#include "DayStep.h"

#include <QString>

#include <algorithm>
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

// The cash rounding of totals the till is set to: its unit (10 kopecks, a
// rouble, 10 roubles; none when off) and its direction (half up, up from 6,
// down, up), by the money rules: only the digit just below the unit
// decides, its 0 leaving the amount cut down to the unit. Under the first
// variant of a rounding down to roubles the register rounds every receipt
// paid in cash alone; any other rounding is the buyer's, taken when the
// rounded amount is handed over (a rounding up is never registered: the
// change is given on the total).
struct CashRounding {
    int unit = 0;  // kopecks: 10, 100 or 1000; 0 off
    int dir = 0;   // 0 half up, 1 up from 6, 2 down, 3 up
    bool first = false;  // the option of the first variant
    bool on() const { return unit > 0; }
    bool firstVariant() const { return first && unit == 100 && dir == 2; }
    // Its place among the roundings there are (0 to 11), for sums kept by each.
    size_t index() const { return size_t((unit == 10 ? 0 : unit == 100 ? 1 : 2) * 4 + dir); }
    static CashRounding of(size_t index) { return {index / 4 == 0 ? 10 : index / 4 == 1 ? 100 : 1000, int(index % 4), false}; }
    // What the rounding leaves below the unit.
    Money rest(Money a) const { return on() ? a % unit : 0; }
    Money rounded(Money a) const
    {
        if (!on())
            return a;
        if (a < 0)
            return -rounded(-a);
        const Money base = a / unit * unit, d = a % unit / (unit / 10);
        if (d == 0)
            return base;
        switch (dir) {
        case 0: return d < 5 ? base : base + unit;
        case 1: return d < 6 ? base : base + unit;
        case 2: return base;
        default: return base + unit;
        }
    }
    // What closes a receipt of the total paid in cash: its rounded total,
    // the total itself where the rounding would leave nothing of it.
    Money due(Money t) const
    {
        const Money r = rounded(t);
        return r <= 0 && t > 0 ? t : r;
    }
    // The most a first part of cash may be and leave the receipt open: below
    // both the total and its rounded total.
    Money partCap(Money t) const { return std::min(t, due(t)); }
    QString text() const
    {
        static const char *const units[] = {"10 kopecks", "roubles", "10 roubles"};
        static const char *const dirs[] = {"half up", "up from 6", "down", "up"};
        return on() ? QStringLiteral("to %1 %2%3")
                          .arg(QLatin1String(units[index() / 4]), QLatin1String(dirs[dir]),
                               firstVariant() ? QStringLiteral(", the first variant") : QString())
                    : QStringLiteral("off");
    }
};

// Cash, then the payment kinds 2, 3 and 4.
using ByKind = std::array<Money, 4>;
// The VAT by the register's tax number, 0 to 12.
using ByRate = std::array<Money, 13>;

struct LedgerLine {
    int goods = 0;
    Money price = 0;
    long long qty = 0;  // pieces, or grams
    bool weighed = false;
    long long returned = 0;
    Money discount = 0;  // the line's discount, a surcharge below zero
    bool discountKeyed = false;  // a discount key given to the line, whatever it came to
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
        // Never more than is left of the line, nor below nothing.
        return std::max<Money>(0, std::min<Money>(amountOf(q) - (discount < 0 ? -part : part), amount() - back));
    }
    // The amount of a part of the line: pieces at the price, a weight at the
    // price of the kilo, rounded half up to the kopeck.
    Money amountOf(long long q) const { return weighed ? (price * q + 500) / 1000 : price * q; }
    // The most of the line the desk takes typed before a goods key: 9999
    // pieces, 9999.999 kilos. The same goods again add to a line past it.
    long long typedMost() const { return weighed ? 9999999 : 9999; }
    // The line as the cashier keys it again (a price typed where the goods
    // have none): a quantity past what the desk takes typed in parts of at
    // most that, which add up in one line again.
    void keyed(bool byCode, std::vector<Line> *out) const
    {
        for (long long left = qty; left > 0; left -= typedMost())
            out->push_back(Line{goods, int(std::min(left, typedMost())), byCode, openPrice(goods) ? price : 0});
    }
};

// What lines cost in all.
inline Money linesTotal(const std::vector<LedgerLine> &lines)
{
    Money t = 0;
    for (const LedgerLine &l : lines)
        t += l.amount();
    return t;
}

// What a return by receipt gives back: by kind, and settled back as its
// sale was settled (on credit or against a prepayment), which is no money.
struct LedgerBack {
    ByKind k{};
    Money settled = 0;
    Money total() const { return k[0] + k[1] + k[2] + k[3] + settled; }
};

struct LedgerSale {
    int nom = 0;  // the receipt's number in the journal
    std::vector<LedgerLine> lines;
    Money total = 0;
    // By kind, what paid the sale and a return gives back.
    ByKind paid{};
    ByKind returned{};
    // What the sale settled by no money of its own: passed on credit
    // (method 6) or against a prepayment paid before it (method 1 the
    // whole, 2 the rest after a cash part); and what returns settled back.
    Money settled = 0, settledBack = 0;
    int method = 0;
    Money rounding = 0;  // taken off the lines' sum in cash
    int system = 1;      // the tax system it was registered under (its bit; the day's the general one)
    bool credit() const { return method == 6; }
    Money returnedTotal() const { return returned[0] + returned[1] + returned[2] + returned[3] + settledBack; }
    // What a return by receipt of lines worth t gives back, by kind and
    // settled, of what each has left of the sale: no more by any of them
    // than it paid. A return that takes all of it gives it back as it is; a
    // part is shared by the cash, the one non-cash kind that paid the sale
    // and the settled part as they share what is left, each share half up,
    // the kind taking what the others leave (without a kind the settled
    // part, else the cash); under a cash rounding what the cash share has
    // below the rounding's unit goes to the kind, as far as it has it left.
    // A credit gives back nothing by any kind: nothing paid it, its return
    // settles it back.
    LedgerBack backOf(Money t, const CashRounding &okr) const
    {
        ByKind left{};
        int kind = 0;
        for (size_t i = 0; i < 4; ++i) {
            left[i] = paid[i] - returned[i];
            if (i > 0 && !kind && paid[i] > 0)
                kind = int(i);
        }
        Money a = left[0], b = kind ? left[size_t(kind)] : 0, c = settled - settledBack;
        if (t <= 0) {
            a = b = c = 0;
        } else if (t < a + b + c) {
            const Money whole = a + b + c;
            Money *const parts[] = {&a, &c, &b};  // the last there is takes the rest
            int last = 0;
            for (int i = 0; i < 3; ++i)
                if (*parts[i] != 0)
                    last = i;
            Money given = 0;
            for (int i = 0; i < 3; ++i)
                if (i != last) {
                    *parts[i] = share(t, *parts[i], whole);
                    given += *parts[i];
                }
            *parts[last] = t - given;
        }
        if (okr.on() && a >= 1 && b >= 1) {
            const Money r = qMin(okr.rest(a), qMax(Money(0), left[size_t(kind)] - b));
            a -= r;
            b += r;
        }
        LedgerBack back;
        back.k[0] = a;
        if (kind)
            back.k[size_t(kind)] = b;
        back.settled = c;
        return back;
    }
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
    bool onMain = false, onDop = false;  // lines on each register: each such part is registered, 0.00 too
    ByKind paid{}, dopPaid{};
    Money okr = 0, dopOkr = 0;  // the cash rounding each register took off its part
    ByRate vat{}, dopVat{};     // each part's VAT
    bool mainBack = false;  // the main part returned (a power cut may leave the additional part to return)
    bool back = false;      // returned
};

struct LedgerGroup {
    int count = 0;
    Money total = 0;
    Money rounding = 0;
    ByKind kinds{};
    ByRate vat{};
    std::array<int, 4> kindCount{};  // the documents each kind paid a part of
    // The cash parts each rounded by each of the roundings there are: the
    // reports round every receipt's cash by the rounding in force when they
    // are made.
    std::array<Money, 12> cashRounded{};
    void add(Money t, const ByKind &k)
    {
        ++count;
        total += t;
        for (int i = 0; i < 4; ++i) {
            kinds[i] += k[i];
            if (k[i] > 0)
                ++kindCount[size_t(i)];
        }
        for (size_t i = 0; i < cashRounded.size(); ++i)
            cashRounded[i] += CashRounding::of(i).rounded(k[0]);
    }
    // The cash as the rounding r leaves each part (the cash itself while it is off).
    Money cashBy(const CashRounding &r) const { return r.on() ? cashRounded[r.index()] : kinds[0]; }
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
        ByRate vat{};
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
    // What the open shift's returns settled back (of sales passed on
    // credit or settled against a prepayment): as their sales, counted by
    // the register and the journal's shift totals at nothing, by the shift
    // report at their totals.
    Money settledBack = 0;
    Money registeredReturns() const { return vprd.total - settledBack; }
    // The receipts passed on credit and neither paid nor returned, of every
    // shift: their goods, as keyed again to pay them, their totals and
    // their sales.
    struct Credit {
        std::vector<Line> goods;
        Money total = 0;
        size_t sale = 0;  // in `sales`
    };
    std::vector<Credit> credits;
    // The second register's open shift (its sales the additional parts of
    // split receipts, which the journal keeps apart as its register's), its
    // drawer, cash-ins and payouts, and its grand total; the split receipts
    // of every shift. The shift's VAT (prd.vat, vprd.vat) is both registers'.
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
    // Those journalled after the table's cashier's sign-in with no sign-in
    // of the day's cashier since (the administrator's, after a cut of the
    // step that followed the table's sale): the cashier report counts them
    // in the table's cashier's block.
    LedgerCount cashInTable, payoutsTable;
    LedgerCount listedCashIn() const { return {cashInCount - cashInUnlisted.count, cashIn - cashInUnlisted.total}; }
    LedgerCount listedPayouts() const
    {
        return {payoutCount - payoutsUnlisted.count, payouts - payoutsUnlisted.total};
    }
    // A cash-in (or a payout) the register counted: into the drawer.
    void bookCash(bool in, Money amount)
    {
        if (in) {
            cashIn += amount;
            ++cashInCount;
            drawer += amount;
        } else {
            payouts += amount;
            ++payoutCount;
            drawer -= amount;
        }
    }
    // The open shift's correction receipts the main register counted, of
    // income and of expense, in cash: in its drawer, the shift's takings
    // and so the grand total, in none of its receipt kinds' totals.
    LedgerCount korrPrih, korrRash;
    LedgerCount cancelled;  // the receipts cancelled, at their totals
    LedgerCount frCancelled;  // those of them the register held open, which it counts
    LedgerCount stornos;    // the lines, and parts of lines, taken back out of sales, at their sums
    // The sales with discounts, and with surcharges, on their lines: each
    // counted once, at the sum of its lines' discounts (surcharges).
    LedgerCount discounts, surcharges;
    LedgerCount bonus;  // the sales paid in part by bonuses, at their bonus payments
    Money drawer = 0;
    QString closing;  // the closing window of the last sale booked, as the ledger has it (empty: not worked out)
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
    // The sales of the open shift the table's cashier made, signed in by
    // the code (the cashier report's block of that cashier).
    LedgerGroup tableSales;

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
    // b added to a (sign 1), or taken from it (sign -1).
    static LedgerGroup joined(LedgerGroup a, const LedgerGroup &b, int sign = 1)
    {
        a.count += sign * b.count;
        a.total += sign * b.total;
        a.rounding += sign * b.rounding;
        for (size_t i = 0; i < a.cashRounded.size(); ++i)
            a.cashRounded[i] += sign * b.cashRounded[i];
        for (size_t i = 0; i < 4; ++i) {
            a.kinds[i] += sign * b.kinds[i];
            a.kindCount[i] += sign * b.kindCount[i];
        }
        for (size_t i = 0; i < a.vat.size(); ++i)
            a.vat[i] += sign * b.vat[i];
        return a;
    }
    // Whether the open shift has anything in it: a Z has a shift to close.
    bool active() const
    {
        return prd.count || vprd.count || pkp.count || vpkp.count || outside.count || cashInCount || payoutCount || dop.count || dopVprd.count
               || dopPayoutCount || korrPrih.count || korrRash.count;
    }
    // What the open shift adds to the grand total at its close.
    Money takings() const
    {
        return registered().total - registeredReturns() - pkp.total + vpkp.total + korrPrih.total - korrRash.total;
    }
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
        zs.push_back(LedgerZ{registered().total, registeredReturns(), grand, pkp.total, vpkp.total});  // as the register counts them
        prd = LedgerGroup();
        vprd = LedgerGroup();
        pkp = LedgerGroup();
        vpkp = LedgerGroup();
        outside = LedgerGroup();
        prepaid = 0;
        credit = 0;
        settledBack = 0;
        cashIn = payouts = 0;
        cashInCount = payoutCount = 0;
        cashInUnlisted = LedgerCount();
        payoutsUnlisted = LedgerCount();
        cashInUnsigned = LedgerCount();
        payoutsUnsigned = LedgerCount();
        cashInTable = LedgerCount();
        payoutsTable = LedgerCount();
        korrPrih = LedgerCount();
        korrRash = LedgerCount();
        cancelled = LedgerCount();
        frCancelled = LedgerCount();
        stornos = LedgerCount();
        discounts = LedgerCount();
        surcharges = LedgerCount();
        bonus = LedgerCount();
        tableSales = LedgerGroup();
        ++shifts;
        drawerAtOpen = drawer;
        dopDrawerAtOpen = dopDrawer;
    }
};

} // namespace sim

#endif
