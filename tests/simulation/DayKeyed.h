#ifndef Z7_TESTS_SIMULATION_DAYKEYED_H
#define Z7_TESTS_SIMULATION_DAYKEYED_H

// The receipt a step is keying, as the ledger has it: the step's own lines
// (their prices, quantities and discounts as the step worked them out) and
// what the parts the step typed before its close pay, by the ledger's rules.
// A step cut at a write keeps the lines at every key of its uncut run, so
// that the receipt the cashier finds after the cut is booked, cancelled and
// handed back by the ledger's figures, never by what the product holds of
// it; the product's receipt is set against them.

#include "DayLedger.h"

#include <QString>

#include <vector>

namespace sim {

struct ReceiptInLedger {
    std::vector<LedgerLine> lines;
    ByKind paid{};            // the parts paid before the close, by kind
    bool cashWhole = false;   // the cash key typed for the whole and the receipt left open (the paper out)
    bool terminal = false;    // its card part paid at the bank terminal, which reverses it at a cancel
    int method = 0;           // the settlement key's (1, 2 a prepayment, 6 a credit), 0 with none
    Money settled = 0;        // and what it settles
    Money total() const { return linesTotal(lines); }
};

// A key the step typed in the receipt: whether the terminal was the desk's
// pinpad then, whether the bonus payment's row was in place (its key pays
// by bonuses), whether it went into a prompt the desk waited on.
struct KeyTyped {
    QString key;
    bool atTerminal = false;
    bool bonusRow = false;
    bool prompted = false;
};

// The receipt being keyed: the step's vector of its lines while the step
// keys it (the receipt opened after `serial` others of the counted step).
struct KeyedReceipt {
    const std::vector<LedgerLine> *lines = nullptr;
    int serial = -1;
    std::vector<KeyTyped> typed;  // the keys typed since
};

} // namespace sim

#endif
