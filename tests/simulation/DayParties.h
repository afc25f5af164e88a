#ifndef Z7_TESTS_SIMULATION_DAYPARTIES_H
#define Z7_TESTS_SIMULATION_DAYPARTIES_H

// The parties outside the till in the simulated day, each a peer that keeps
// its own ledger of what the till asked of it and what it answered, and the
// exchanges of a step with them: counted in the step's uncut run, and cut at
// in the cut runs (before the party takes a request, after it took it
// before its answer reaches the till, after the answer before the till's
// next write). The power gone, no party hears the till.

#include "DayLedger.h"

#include "devices/RfbSbpParm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <deque>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class DqrPok;
class SbpAvt;

namespace z7test {
class CutDisk;
}

namespace sim {

// Where a cut at an exchange with a party falls.
enum class Ask {
    None,      // a cut at a write
    Before,    // the power goes as the till sends the request: the party never has it
    Taken,     // the party took the request and acted on it; its answer never reaches the till
    Answered,  // the answer reached the till; the power goes before its next write
    Count
};
const char *askName(Ask a);
// The ask of a name ("ask-taken"); false when there is none of that name.
[[nodiscard]] bool askOf(const QString &name, Ask *out);

// The exchanges of the day's till with the parties.
class PartyExchanges
{
public:
    // What a party does with a request that came.
    enum class Take {
        Answer,  // takes it and answers
        Never,   // never had it (the power gone before it was sent, or going now)
        Silent,  // takes it, and the power goes before its answer reaches the till
    };
    // A party's peer, as a request `what` comes: what it is to do.
    [[nodiscard]] Take asked(const QString &what);
    // The peer, once its answer went out.
    void answered();
    // Whether the till's power is gone: a party hears nothing of it then.
    bool powerGone() const;

    // The disk of a day with a cut (none on a plain day).
    z7test::CutDisk *disk = nullptr;
    // The step's exchanges from now: counted (each with the step's changes
    // made before it), or cut at the k-th (from 1) as `ask` says.
    void count();
    void cutAt(int k, Ask ask);
    // The step over: nothing counted or cut after.
    void stop();
    bool came() const { return cutCame; }
    std::vector<std::pair<int, QString>> counted;

private:
    bool counting = false;
    int n = 0;
    int cutK = 0;
    Ask cutAsk = Ask::None;
    bool cutCame = false;
    bool stopAfterAnswer = false;
};

// A loopback peer's server serving the party: each whole request is the
// party's exchange (named by its first line), kept in `requests` and handed
// to `take`, whose answer goes back (none: the connection left open, the
// till waiting its time). The power gone, the request never comes; gone as
// the party has it, its answer never goes.
void servePeer(QTcpServer *server, PartyExchanges *ex, const QString &party, QList<QByteArray> *requests,
               const std::function<QByteArray(const QByteArray &)> &take);

// The SBP bank of the bank's QR API on a loopback port. It registers a code
// for each registration, the buyer doing with it what the next of `plans`
// says (a code beyond them the buyer pays at its first query), and answers
// each query of a code by what the buyer has done with it so far: a code
// paid stays paid, a declined one declined. Its ledger: the codes, each
// with its sum, its transaction and whether the bank holds its payment.
class SbpBankPeer
{
public:
    struct Plan {
        int pending = 0;  // queries answered "not paid yet" first
        int word = 0;     // then: 0 paid, 1 declined, 2 reported paid for a kopeck more, 3 nothing answered at all
    };
    struct Code {
        QByteArray id;
        QByteArray order;
        Money sum = 0;
        int transaction = 0;
        Plan plan;
        int queries = 0;
        bool paid = false;      // the buyer's payment: the bank holds it
        bool declined = false;
    };
    SbpBankPeer(PartyExchanges *exchanges, const char *merchant);
    bool listening() const { return server.isListening(); }
    quint16 port() const { return server.serverPort(); }
    // The requests the bank took, as they came.
    QList<QByteArray> requests;
    std::deque<Plan> plans;
    std::vector<Code> codes;

private:
    // The request taken: the ledger moved; the answer (empty: none).
    QByteArray take(const QByteArray &req);
    PartyExchanges *ex;
    QByteArray merchant;
    QTcpServer server;
};

// The bank and the till's component that asks it, made at the first SBP
// step of the day.
struct SbpBank {
    SbpBank(PartyExchanges *ex, const char *merchant) : peer(ex, merchant) {}
    SbpBankPeer peer;
    RfbSbpParm parm;
    // The till's SBP globals kept while a cut's recovery has the bank's.
    SbpAvt *keptAvt = nullptr;
    RfbSbpParm *keptParm = nullptr;
    DqrPok *keptDqr = nullptr;
    bool on = false;
};

// An SBP receipt of the journal: its slip's transaction and sum, and what
// the receipt paid by the SBP kind.
struct SbpReceipt {
    int transaction = -1;
    Money slipSum = -1;
    Money paid = 0;
};

// The bank's ledger against the receipts: every code the bank holds paid in
// exactly one registered receipt of its sum (`seen`: the transactions the
// journals showed so far, this day; `open`: the transactions of the open
// receipt, which has not been registered yet), and no receipt of a payment
// the bank does not hold. What disagrees, into faults.
void checkSbpBank(const SbpBankPeer &bank, const std::vector<SbpReceipt> &journal, const std::set<int> &open,
                  std::set<int> *seen, QStringList *faults);

} // namespace sim

#endif
