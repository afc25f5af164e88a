/*
 * Plays the bonus service over HTTP for the simulation and then judges what it was sent. servePeer
 * hands each request to take, which answers client look-ups from `clients` and books sales and
 * returns in `ledger` under a receipt key. The first transaction of a receipt is kept, and later
 * ones are only counted and compared with it. After the run checkBonusService compares the ledger
 * with the journal in both directions and adds a text to `faults` for each mismatch.
 */
#include "BonusServicePeer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <set>

namespace sim {

namespace {

QByteArray okAnswer(const QByteArray &body)
{
    // The status is 200 even for an unknown method, whose error stands only in the JSON body.
    // Content-Length is taken from the body's bytes, so it holds for UTF-8 text too.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QString receiptKey(const QJsonObject &b)
{
    // Branch "01" and number 12 give "01/12". checkBonusService builds its keys in the same form,
    // and the two must change together.
    return QStringLiteral("%1/%2").arg(b.value(QStringLiteral("id_branch")).toString()).arg(
        b.value(QStringLiteral("invoice_num")).toInt());
}

// A number member that the client sends as a number, or as an empty text
// when there is none.
long long member(const QJsonObject &b, const char *name)
{
    // An empty text gives 0, the same as a member that is absent.
    const QJsonValue v = b.value(QLatin1String(name));
    return v.isDouble() ? static_cast<long long>(v.toDouble()) : v.toString().toLongLong();
}

} // namespace

BonusServicePeer::BonusServicePeer(PartyExchanges *exchanges) : ex(exchanges)
{
    // Port 0 lets the system pick a free one, so the client must be set up from port() after
    // construction. A failed listen shows only through listening().
    server.listen(QHostAddress::LocalHost, 0);
    servePeer(&server, ex, QStringLiteral("the bonus service"), &requests,
              [this](const QByteArray &req) { return take(req); });
}

QByteArray BonusServicePeer::take(const QByteArray &req)
{
    // Takes the second word of the request line and then its last path segment: "POST /x/bonus
    // HTTP/1.1" gives "bonus".
    const QString path = QString::fromLatin1(req.left(req.indexOf("\r\n"))).section(QLatin1Char(' '), 1, 1);
    const QString method = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QJsonObject body = QJsonDocument::fromJson(req.mid(req.indexOf("\r\n\r\n") + 4)).object();
    if (method == QLatin1String("get-users")) {
        const QByteArray card = body.value(QStringLiteral("card_num")).toString().toUtf8();
        const QByteArray phone = body.value(QStringLiteral("phone")).toString().toUtf8();
        // An empty card or phone is never compared, or a request without a phone would match a
        // client that has none.
        for (const Client &c : clients)
            if ((!card.isEmpty() && card == c.card) || (!phone.isEmpty() && phone == c.phone))
                return okAnswer("{\"meta\":{\"limit\":1,\"offset\":0,\"total\":1},\"users\":[{\"id_client\":"
                                + QByteArray::number(c.id) + ",\"id_ext\":\"e" + QByteArray::number(c.id)
                                + "\",\"card_num\":\"" + c.card + "\",\"phone\":\"" + c.phone
                                + "\",\"name\":\"Покупатель\",\"gender\":\"m\",\"group\":\"g\",\"bonus_k\":1,"
                                  "\"maxPayBonusK\":50,\"is_blocked\":false,\"balance\":100000,\"balance_delayed\":0}]}");
        return okAnswer("{\"meta\":{\"limit\":1,\"offset\":0,\"total\":0},\"users\":[]}");
    }
    if (method != QLatin1String("bonus") && method != QLatin1String("client-migration"))
        return okAnswer("{\"status\":\"error\",\"code\":404}");
    QJsonObject kept = body;
    // The key is dropped before the comparison, so it is neither kept in the ledger nor counted as
    // a difference.
    kept.remove(QStringLiteral("api_key"));
    // operator[] creates the entry when the receipt is new, and times == 0 is what marks it as
    // such.
    Transaction &t = ledger[receiptKey(kept)];
    if (t.times == 0) {
        t.method = method;
        t.body = kept;
    } else if (t.method != method || t.body != kept) {
        // The first transaction stays in place. A difference in the method alone is counted too,
        // although the list of members is then empty.
        ++t.others;
        QStringList d;
        for (const QString &k : kept.keys() + t.body.keys())
            if (kept.value(k) != t.body.value(k) && !d.contains(k))
                d << QStringLiteral("%1 %2 (first %3)")
                         .arg(k, QString::fromUtf8(QJsonDocument(QJsonObject{{k, kept.value(k)}}).toJson(QJsonDocument::Compact)),
                              QString::fromUtf8(QJsonDocument(QJsonObject{{k, t.body.value(k)}}).toJson(QJsonDocument::Compact)));
        t.differs << d.join(QStringLiteral(", "));
    }
    // Counts each sending, the differing ones included. The answer below is a success for those as
    // well, so a conflict surfaces only in checkBonusService.
    ++t.times;
    return method == QLatin1String("bonus") ? okAnswer("{\"result\":\"ok\",\"bonus_value\":0,\"bonus_id\":1}")
                                            : okAnswer("{\"status\":\"ok\",\"code\":0}");
}

void checkBonusService(const BonusServicePeer &service, const std::vector<BonusReceipt> &journal,
                       QStringList *faults)
{
    std::set<QString> seen;
    for (const BonusReceipt &r : journal) {
        const QString key = QStringLiteral("%1/%2").arg(r.branch).arg(r.number);
        // A receipt listed twice in the journal is checked once, by its first entry.
        if (!seen.insert(key).second)
            continue;
        const auto t = service.ledger.find(key);
        if (t == service.ledger.end()) {
            *faults << QStringLiteral("the bonus service holds no transaction of the receipt %1").arg(key);
            continue;
        }
        const BonusServicePeer::Transaction &x = t->second;
        if (x.others > 0)
            *faults << QStringLiteral("the bonus service was sent %1 other transaction(s) of the receipt %2: %3")
                           .arg(x.others)
                           .arg(key, x.differs.join(QStringLiteral("; ")));
        if (x.method != (r.sale ? QLatin1String("bonus") : QLatin1String("client-migration")))
            *faults << QStringLiteral("the bonus service holds the receipt %1 as \"%2\"").arg(key, x.method);
        if (r.sale) {
            const long long paid = member(x.body, "paid_bonus"), accrued = member(x.body, "bonus_value");
            // The journal is in kopecks and the service in whole roubles, with the remainder cut
            // off: 1050 accrued must be held as 10.
            if (paid != r.paid / 100 || accrued != r.accrued / 100)
                *faults << QStringLiteral("the bonus service holds the receipt %1 with %2 written off and %3 "
                                          "accrued, the receipt %4 and %5")
                               .arg(key)
                               .arg(paid)
                               .arg(accrued)
                               .arg(r.paid / 100)
                               .arg(r.accrued / 100);
        }
    }
    // The reverse direction: `seen` now holds every receipt of the journal, so a ledger key
    // outside it belongs to none of them.
    for (const auto &t : service.ledger)
        if (!seen.count(t.first))
            *faults << QStringLiteral("the bonus service holds a transaction of the receipt %1, which the journal "
                                      "does not hold")
                           .arg(t.first);
}

} // namespace sim
