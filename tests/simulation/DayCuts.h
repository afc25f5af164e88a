#ifndef Z7_TESTS_SIMULATION_DAYCUTS_H
#define Z7_TESTS_SIMULATION_DAYCUTS_H

// A step of a day cut at each of its writes: the day played up to the step,
// the step's changes to the work folder and the register's files counted
// (z7test::CutDisk), then for each k the same day played again with the
// disk stopping at the k-th change (before it, torn inside it, or after it
// with what was not synced lost), or failing it and going on (the step's
// keys going on, a document the failed write left open pressed again by its
// last key, then the power cut), the till started again, something of the
// shop's day between the start and the cashier's opening of the desk, the
// receipt left open finished, and the day going on to its end, checked after
// the recovery, after every later step and at the day's end.

#include "DayKeyed.h"
#include "DayLedger.h"
#include "DayParties.h"
#include "DayStep.h"

#include "support/CutDisk.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace sim {

// What happens after the program's start, before the cashier opens the desk.
enum class Between {
    Nothing,
    Admin,         // the administrator signs in and out
    AdminCash,     // the administrator makes a cash-in or a payout on the register
    RegisterX,     // the register prints an X
    OtherCashier,  // another cashier signs in
    PaperOut,      // the register reports paper out at the next document, the cashier puts paper in and goes on
    DiskFull,      // the disk is full at the first write
    Count
};
const char *betweenName(Between b);

// A cut: the step (from 0), the change (from 1), the tear and what comes
// between. As text: "cut-at <step from 1> <k> <tear> <between>". A cut at
// an exchange with a party outside the till has k the exchange (from 1) and
// its ask in the tear's place ("cut-at 6 2 ask-taken nothing").
struct CutPoint {
    int step = -1;
    int k = 0;
    z7test::Tear tear = z7test::Tear::Before;
    Between between = Between::Nothing;
    Ask ask = Ask::None;
    QString text() const;
    [[nodiscard]] static bool parse(const QString &line, CutPoint *out);
};

// What the uncut run of the step did: its changes, the register's states
// (each with the change it was reached before, and the ledger that holds
// what the register counted there), the open receipt's states (each with
// the changes made when it was seen), and the step's last key.
struct StepCount {
    bool done = false;
    int changes = 0;
    QStringList texts;
    struct Register {
        QString key;
        int at = 0;
        Ledger ledger;
        // Held only in the register's memory: the step's own power cut took
        // it back before its memory file was saved, so no start finds it,
        // and its ledger never booked what it counted.
        bool unsaved = false;
    };
    std::vector<Register> registers;
    // The step's exchanges with the parties outside the till, each with
    // the changes made before it.
    std::vector<std::pair<int, QString>> asks;
    struct Receipt {
        int at = 0;
        bool word = false;  // seen as a key began, or as the step began or ended
        QString key;        // the key then typed
        QString text;
        bool stopped = false;  // the register stopped at the key (its paper out): not typed again after a cut
        int termCount = 0;     // the bank terminal's day in the ledger then
        Money termSum = 0;
        bool bonusRow = false;  // the bonus payment's row in place at the key: so again after a cut
        bool prompted = false;  // typed into a prompt the desk waited on (a price it asked)
        LedgerCount cancelled{};  // the receipts cancelled in the ledger then, of its shift
        int shifts = 0;           // the shifts the ledger had closed then
        bool menu = false;        // seen as an entry of the report menu was chosen
        bool atTerminal = false;  // the terminal the desk's pinpad then
        // At a key: the receipt with its lines' discounts, and the ledger's
        // record of it then where the step keys it.
        QString match{};
        std::optional<ReceiptInLedger> ledger{};
    };
    std::vector<Receipt> receipts;
    // The whole receipt of a split receipt's main part as its file holds it
    // while the main part is paid (the terminal's mark in it), with the
    // change it was seen at: what a cut brings back before the register
    // counts the main part.
    std::vector<std::pair<int, QString>> wholeOnDisk;
    QString lastKey;  // the last payment key typed
    QString lastAmount;  // the amount typed just before it (a cash part), or empty
    size_t lastKeyAt = 0;  // its receipt sample
    Money cancelTotal = 0;  // what the ledger booked of the cancel of the step's last cancel key
    qint64 slips = 0;       // the bank terminal's slip number as the step ended (one an operation)
    // A receipt over two registers paid by card: the amount of each part the
    // terminal charged, in order.
    std::vector<Money> splitCharges;
    Ledger start;          // the ledger as the step began
    // A return the register refused for want of cash in the drawer, which
    // the cashier cancelled: the sale (its place among the ledger's), the
    // parts of its lines given back, and the receipts cancelled before it.
    struct RefusedRefund {
        size_t sale = 0;
        std::vector<std::pair<int, long long>> parts;
        LedgerCount cancelled{};
    };
    std::optional<RefusedRefund> refusedRefund;
    // The same for goods brought back without their receipt: its lines, the
    // cash it gives back (rounded), what the rounding kept, and the receipts
    // cancelled before it.
    struct RefusedFreeReturn {
        std::vector<LedgerLine> lines;
        Money total = 0;
        Money okr = 0;
        LedgerCount cancelled{};
    };
    std::optional<RefusedFreeReturn> refusedFreeReturn;
};

// The day's cut as the till plays it.
struct DayCut {
    CutPoint at;
    bool counting = false;  // the uncut run of the step, counted
    StepCount *count = nullptr;
    size_t keysTyped = 0;  // after a disk that went on, the step's keys typed before the power went
    size_t menusChosen = 0;  // and the entries of the menu chosen
    bool lastKeyAtTerminal = false;  // the terminal the desk's pinpad as the step's last key was typed
    bool typedAgain = false;  // that key typed again before the power went, the disk working on
    size_t termFrom = 0;  // the step's receipt state whose terminal's day the ledger took after the cut
    // After a disk that went on: the registers' states a step's own power
    // cut took it to off the uncut run's way (its Z refused at the failed
    // write, the Z again after the start closing both registers' shifts at
    // once), each with the ledger the step kept and checked it by; counted
    // with the step's states.
    std::vector<StepCount::Register> wentOnStates{};
};

} // namespace sim

#endif
