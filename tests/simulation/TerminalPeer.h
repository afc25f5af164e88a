#ifndef Z7_TESTS_SIMULATION_TERMINALPEER_H
#define Z7_TESTS_SIMULATION_TERMINALPEER_H

// The bank terminal of the simulated day: the terminal simulator, which
// keeps its own ledger of the operations it carried out, by the reference
// number of each operation's slip (payments, refunds, and the reversals that
// undo a payment), from its own answers. Each of its operations is an
// exchange of the step: counted in the uncut run, cut at in the cut runs.

#include "DayLedger.h"
#include "DayParties.h"

#include "devices/simulators/PpSimul.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace sim {

class TerminalPeer : public PpSimul
{
public:
    struct Op {
        enum Kind { Payment, Refund, Reversal };
        Kind kind = Payment;
        QString number;  // the reference number of its slip
        Money sum = 0;
        QString of;      // a refund's or a reversal's operation (its number), when it names one
        bool undone = false;  // a payment reversed (or refunded by its number in its own receipt)
        // Asked by the till after the power went at a cut at a write: the
        // till simulated in the test's process runs the key on with its
        // disk stopped, which a till without power never would. The
        // terminal's day counts it as the cut runs' model of it has it;
        // no receipt can hold it.
        bool afterPower = false;
    };
    explicit TerminalPeer(PartyExchanges *exchanges);

    [[nodiscard]] int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) override;
    [[nodiscard]] int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) override;
    [[nodiscard]] int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip,
                             QWidget *parent) override;

    // The cashier cancels the payment at the terminal's own keys, the till
    // asking nothing.
    void cancelAtTerminal(const QString &number);

    // The ledger: every operation the terminal carried out, as it did it.
    std::vector<Op> ops;
    const Op *op(const QString &number) const;

private:
    // What the terminal does with the request: a cut at a write leaves it
    // hearing the rest of the key the cut fell in (the device keeps its own
    // power); from a cut at an exchange on, it hears nothing.
    PartyExchanges::Take ask(const QString &what);
    bool deadAsking = false;  // the request came from a till whose power went
    // The request never had, or its answer never reached the till: what
    // the till sees of a terminal that does not answer.
    void noAnswer();
    Op *held(const QString &number);
    QString slipNumber() const;
    PartyExchanges *ex;
};

// A receipt of the journal that names operations of the terminal: the
// reference numbers of its slips (of payments and refunds, and of
// reversals), what it paid by card, and whether it was registered.
struct TerminalReceipt {
    QString key;  // its shift, number and register
    QStringList numbers;
    QStringList reversals;
    Money card = 0;
    bool registered = false;
    bool refund = false;  // a return
};

// The terminal's ledger against the receipts: every operation the terminal
// holds (a payment or a refund not undone) in exactly one registered receipt
// (`seen`: the numbers the journals showed so far this day; `open`: the
// numbers of the open receipt, not registered yet), whose card payment is
// what the terminal holds of it; no receipt naming an operation the terminal
// never carried out, nor a payment it reversed without its reversal; a
// payment the terminal could not cancel stays in the cancelled receipt, the
// cashier told to refund it by its number. What
// disagrees, into faults. An operation the cashier told the desk was made
// after a start (`made` of them this day) is in a receipt that took it
// without the slip, which went with the power: a card receipt naming no
// operation, of its sum (registered, or cancelled with the payment to give
// back), each such receipt holding one
// (`slipless`: the operations found so, with their receipts).
void checkBankTerminal(const TerminalPeer &terminal, const std::vector<TerminalReceipt> &journal,
                       const std::set<QString> &open, int made, std::set<QString> *seen,
                       std::map<QString, QString> *slipless, QStringList *faults);

} // namespace sim

#endif
