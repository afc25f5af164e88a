/*
 * Plays the outside parties of the simulated day over loopback HTTP and decides when the power
 * goes during an exchange with them. The peer's socket handler passes a whole request to the
 * exchange counter first, and its verdict settles whether the peer's ledger moves and whether an
 * answer is written. The counter and the simulated disk work as one: a cut at an exchange stops
 * the disk, and a stopped disk silences the peers. A step is first counted and later cut by the
 * same numbering, so both runs must make their requests in the same order. At the end the bank's
 * ledger is compared with the journal's receipts.
 */
#include "DayParties.h"

#include "support/CutDisk.h"
#include "support/HttpRequest.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <limits>
#include <map>
#include <memory>

namespace sim {

namespace {

// Indexed by the values of Ask, so the order here must follow the enum's.
const char *const askNames[] = {"none", "ask-before", "ask-taken", "ask-answered"};

QByteArray httpAnswer(int code, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason
           + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

const char *askName(Ask a)
{
    return int(a) >= 0 && int(a) < int(Ask::Count) ? askNames[int(a)] : "?";
}

// The search starts past None, so "none" is refused like an unknown name, and `out` is left
// untouched on false.
bool askOf(const QString &name, Ask *out)
{
    for (int a = int(Ask::Before); a < int(Ask::Count); ++a)
        if (name == QLatin1String(askNames[a])) {
            *out = Ask(a);
            return true;
        }
    return false;
}

// ---- The exchanges ----

bool PartyExchanges::powerGone() const
{
    return disk && disk->down();
}

PartyExchanges::Take PartyExchanges::asked(const QString &what)
{
    // Tested before the numbering, so what the till tries after the cut neither counts as an
    // exchange nor reaches a ledger.
    if (powerGone())
        return Take::Never;
    if (!counting && cutK == 0)
        return Take::Answer;
    ++n;
    // The disk's change count is kept with each exchange so that a cut after the answer can be
    // left out where no change follows it.
    if (counting)
        counted.emplace_back(disk ? disk->counted() : 0, what);
    if (n != cutK)
        return Take::Answer;
    cutCame = true;
    // Reached once per armed cut, as n only grows. The first two cases use the disk directly, so
    // it has to be set before such a cut is armed.
    switch (cutAsk) {
    case Ask::Before:
        disk->stopNow();
        return Take::Never;
    case Ask::Taken:
        disk->stopNow();
        return Take::Silent;
    case Ask::Answered:
        // The answer is not written yet at this point, so the stop waits for answered().
        stopAfterAnswer = true;
        return Take::Answer;
    case Ask::None:
    case Ask::Count:
        break;
    }
    return Take::Answer;
}

void PartyExchanges::answered()
{
    if (!stopAfterAnswer)
        return;
    stopAfterAnswer = false;
    if (disk)
        disk->stopAtNextChange();
}

void PartyExchanges::count()
{
    // Resets n, so the step's first exchange is number 1.
    stop();
    counting = true;
    counted.clear();
}

void PartyExchanges::cutAt(int k, Ask ask)
{
    stop();
    cutK = k;
    cutAsk = ask;
}

void PartyExchanges::stop()
{
    counting = false;
    n = 0;
    cutK = 0;
    cutAsk = Ask::None;
    // came() is false from here on, so it has to be read before the step is stopped.
    cutCame = false;
    stopAfterAnswer = false;
}

// ---- The SBP bank ----

void servePeer(QTcpServer *server, PartyExchanges *ex, const QString &party, QList<QByteArray> *requests,
               const std::function<QByteArray(const QByteArray &)> &take)
{
    // The lambdas copy the pointers and `take`, so the exchanges and the request list must outlive
    // the server's connections.
    QObject::connect(server, &QTcpServer::newConnection, [=]() {
        while (QTcpSocket *s = server->nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // One buffer per connection, shared by its readyRead calls, since TCP may deliver a
            // request in pieces.
            auto buf = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, [=]() {
                *buf += s->readAll();
                if (z7test::wholeHttpRequest(*buf) < 0)
                    return;
                const QByteArray req = *buf;
                buf->clear();
                const QByteArray line = req.left(req.indexOf("\r\n"));
                const PartyExchanges::Take t = ex ? ex->asked(party + QStringLiteral(": ") + QString::fromLatin1(line.left(60)))
                                                  : PartyExchanges::Take::Answer;
                if (t == PartyExchanges::Take::Never) {
                    s->abort();
                    return;
                }
                *requests << req;
                // Runs before the Silent test: the party's ledger must hold the request even
                // though the till never learns of it.
                const QByteArray a = take(req);
                // The power gone, the connection goes with it; a party that
                // does not answer keeps it open, the till waiting its time.
                if (t == PartyExchanges::Take::Silent) {
                    s->abort();
                    return;
                }
                if (a.isEmpty())
                    return;
                s->write(a);
                // Unlike abort(), this closes only after the pending bytes are written.
                s->disconnectFromHost();
                if (ex)
                    ex->answered();
            });
        }
    });
}

SbpBankPeer::SbpBankPeer(PartyExchanges *exchanges, const char *merchantId) : ex(exchanges), merchant(merchantId)
{
    // Port 0 lets the system pick a free port, which port() then tells.
    server.listen(QHostAddress::LocalHost, 0);
    servePeer(&server, ex, QStringLiteral("the SBP bank"), &requests, [this](const QByteArray &req) { return take(req); });
}

QByteArray SbpBankPeer::take(const QByteArray &req)
{
    if (req.startsWith("POST ")) {
        Code c;
        c.transaction = int(codes.size()) + 1;
        c.id = "QR" + QByteArray::number(c.transaction);
        static const QRegularExpression amount(QStringLiteral("\"amount\":\"([0-9]+)\\.([0-9]{2})\""));
        static const QRegularExpression order(QStringLiteral("\"order\":\"([^\"]*)\""));
        const QString body = QString::fromUtf8(req.mid(req.indexOf("\r\n\r\n") + 4));
        const QRegularExpressionMatch m = amount.match(body);
        // Kopecks: "12.50" gives 12 * 100 + 50 = 1250. A body without a readable amount gives -1.
        c.sum = m.hasMatch() ? m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong() : -1;
        c.order = order.match(body).captured(1).toLatin1();
        if (!plans.empty()) {
            c.plan = plans.front();
            plans.pop_front();
        }
        // Stored before the silent plan returns, so the bank knows a code whose registration the
        // till got no answer to.
        codes.push_back(c);
        if (c.plan.word == 3)
            return QByteArray();
        return httpAnswer(200, "OK",
                          R"({"qrId":")" + c.id + R"(","qrStatus":"NEW","payload":"https://qr.nspk.ru/)" + c.id
                              + R"(","qrUrl":"https://qr.example/)" + c.id + R"("})");
    }
    static const QRegularExpression path(QStringLiteral("^GET /api/sbp/v1/qr/([^/ ]*)/payment-info "));
    // A request of another form yields an empty id, which matches no code and ends in the 404.
    const QByteArray id = path.match(QString::fromLatin1(req.left(req.indexOf("\r\n")))).captured(1).toLatin1();
    Code *c = nullptr;
    for (Code &x : codes)
        if (x.id == id)
            c = &x;
    if (!c)
        return httpAnswer(404, "Not Found", "<h1>HTTP ERROR 404</h1>");
    ++c->queries;
    QByteArray status = "IN_PROGRESS";
    Money sum = c->sum;
    // A settled code is looked at before its plan, so later queries repeat the outcome. With
    // pending = 2 the first two queries say IN_PROGRESS and the third settles it.
    if (c->paid) {
        status = "SUCCESS";
    } else if (c->declined) {
        status = "DECLINED";
    } else if (c->queries > c->plan.pending) {
        switch (c->plan.word) {
        case 0:
            c->paid = true;
            status = "SUCCESS";
            break;
        case 1:
            c->declined = true;
            status = "DECLINED";
            break;
        case 2:
            // The bank's word is wrong: a payment of another sum, none of
            // this code's.
            status = "SUCCESS";
            // A code of 1250 is reported as 1251. `paid` stays false, so a receipt made from this
            // answer counts as a fault.
            sum = c->sum + 1;
            break;
        default:
            return QByteArray();
        }
    }
    return httpAnswer(200, "OK",
                      R"({"amount":)" + Ledger::money(sum).toLatin1() + R"(,"order":")" + c->order
                          + R"(","paymentStatus":")" + status + R"(","qrId":")" + c->id + R"(","sbpMerchantId":")"
                          + merchant + R"(","transactionDate":"2026-12-17T12:00:30+03:00","transactionId":)"
                          + QByteArray::number(c->transaction) + "}");
}

void checkSbpBank(const SbpBankPeer &bank, const std::vector<SbpReceipt> &journal, const std::set<int> &open,
                  std::set<int> *seen, QStringList *faults)
{
    std::map<int, const SbpBankPeer::Code *> paid;
    for (const SbpBankPeer::Code &c : bank.codes)
        if (c.paid)
            paid[c.transaction] = &c;
    std::map<int, int> times;
    for (const SbpReceipt &r : journal) {
        // Equality with 2 reports a repeated transaction once, even when three receipts hold it.
        if (++times[r.transaction] == 2)
            *faults << QStringLiteral("the SBP bank's payment %1 is in two receipts of the journal").arg(r.transaction);
        const auto p = paid.find(r.transaction);
        if (p == paid.end()) {
            *faults << QStringLiteral("an SBP receipt of the journal (transaction %1, %2) holds a payment the bank "
                                      "does not hold")
                           .arg(r.transaction)
                           .arg(Ledger::money(r.paid));
            continue;
        }
        if (r.slipSum != p->second->sum || r.paid != p->second->sum)
            *faults << QStringLiteral("the SBP receipt of the bank's payment %1 of %2: its slip %3, its payment %4")
                           .arg(r.transaction)
                           .arg(Ledger::money(p->second->sum), Ledger::money(r.slipSum), Ledger::money(r.paid));
        // Marked even when the sums disagree, so one payment is not reported again below as
        // missing.
        seen->insert(r.transaction);
    }
    // `seen` carries over between calls, so a payment found in an earlier journal is not missed in
    // this one.
    for (const auto &p : paid)
        if (!seen->count(p.first) && !open.count(p.first))
            *faults << QStringLiteral("the SBP bank holds the payment %1 of %2 (code %3), which no receipt of the "
                                      "journal holds")
                           .arg(p.first)
                           .arg(Ledger::money(p.second->sum), QString::fromLatin1(p.second->id));
}

} // namespace sim
