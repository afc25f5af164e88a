/*
 * Plays a fiscal register over loopback TCP: incoming bytes are gathered per socket, cut into
 * frames, parsed, run against one in-memory register state and answered. Data goes from
 * onConnection through onData and handle to execute, which alone changes the register, and then to
 * send, which writes the frame or holds it back. Scripted faults and results wait in queues by
 * command name, and handle takes from them as requests come in. Session, receipt, shift and drawer
 * belong to the object and not to a socket, so a client that reconnects meets the state it left.
 */
#include "support/Ffd12Peer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace z7test {

Ffd12Peer::Ffd12Peer(QObject *parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so peers in parallel tests do not collide; port()
    // tells which one it was.
    server->listen(QHostAddress::LocalHost, 0);
    connect(server, &QTcpServer::newConnection, this, &Ffd12Peer::onConnection);
}

Ffd12Peer::~Ffd12Peer() = default;

quint16 Ffd12Peer::port() const
{
    return server->serverPort();
}

QStringList Ffd12Peer::commands() const
{
    QStringList out;
    for (const Req &r : reqs)
        out << r.cmd;
    return out;
}

Ffd12Peer::Req Ffd12Peer::last(const QString &cmd) const
{
    // Searches from the newest request back. When none matches, the returned Req has valid false,
    // just like a request that failed to parse.
    for (int i = reqs.size() - 1; i >= 0; --i)
        if (reqs[i].cmd == cmd)
            return reqs[i];
    return Req();
}

void Ffd12Peer::fault(const QString &cmd, Fault f, int n)
{
    // Faults queue up behind those already set: Silent twice and then Close spoils three answers
    // in that order. A queued None lets one answer pass untouched before the next fault.
    for (int i = 0; i < n; ++i)
        faults[cmd] << f;
}

void Ffd12Peer::result(const QString &cmd, int code, const QString &descr, int n)
{
    for (int i = 0; i < n; ++i)
        results[cmd] << QVariantMap{{QStringLiteral("result"), code}, {QStringLiteral("description"), descr}};
}

// The held frame is given up whether or not the write succeeds, so a second call returns false
// until another Late answer has been held.
bool Ffd12Peer::sendLate()
{
    if (!lateSock || lateFrame.isEmpty())
        return false;
    const bool ok = lateSock->write(lateFrame) == lateFrame.size() && lateSock->flush();
    lateSock = nullptr;
    lateFrame.clear();
    return ok;
}

void Ffd12Peer::onConnection()
{
    // One newConnection signal may stand for several waiting sockets, hence the loop.
    while (QTcpSocket *s = server->nextPendingConnection()) {
        ++liveLinks;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            --liveLinks;
            bufs.remove(s);
            // A held answer must not outlive its socket; with lateSock cleared, sendLate() returns
            // false and does not touch a deleted object.
            if (lateSock == s)
                lateSock = nullptr;
            // The socket is still emitting its own signal here, so it is deleted later from the
            // event loop.
            s->deleteLater();
        });
    }
}

void Ffd12Peer::onData(QTcpSocket *s)
{
    // TCP keeps no frame borders: one read may bring part of a frame or several frames. What is
    // left over stays in the socket's buffer for the next readyRead.
    QByteArray &b = bufs[s];
    b += s->readAll();
    while (b.size() >= 4) {
        const auto *u = reinterpret_cast<const uchar *>(b.constData());
        // Big-endian length of the JSON alone, without the prefix: 00 00 01 2C gives 300, so the
        // frame takes 304 bytes.
        const int n = int(quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3]);
        if (b.size() < 4 + n)
            return;
        const QByteArray body = b.mid(4, n);
        // The frame leaves the buffer before it is handled, because handle() may remove the buffer
        // itself.
        b.remove(0, 4 + n);
        handle(s, body);
        // After a fault that closed the link, b refers to a removed entry and must not be read
        // again; frames that came in behind this one are dropped.
        if (!bufs.contains(s))
            return;
    }
}

void Ffd12Peer::handle(QTcpSocket *s, const QByteArray &body)
{
    Req r;
    r.text = QString::fromUtf8(body);
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(body, &e);
    r.valid = e.error == QJsonParseError::NoError && d.isObject();
    r.obj = d.object().toVariantMap();
    r.cmd = r.obj.value(QStringLiteral("command")).toString();
    // Recorded before faults are looked at, so requests() also shows commands that were dropped or
    // could not be parsed.
    reqs << r;
    // One fault is used up per request. Looking with value() first avoids making an empty queue
    // for commands without faults.
    Fault f = faults.value(r.cmd).isEmpty() ? None : faults[r.cmd].takeFirst();
    if (f == Empty) {
        bufs.remove(s);
        s->disconnectFromHost();
        return;
    }
    QVariantMap ans;
    // A scripted result stands in for execute(), so the register state stays as it was, and a
    // closeSession flag in the request has no effect either.
    if (!results.value(r.cmd).isEmpty())
        ans = results[r.cmd].takeFirst();
    else
        ans = execute(r);
    // Extra keys replace those of the same name and are merged into scripted results too.
    for (auto it = extras.value(r.cmd).cbegin(); it != extras.value(r.cmd).cend(); ++it)
        ans[it.key()] = it.value();
    // Unlike Empty, this comes after execution: the client loses the answer although, for
    // instance, its receipt has been closed.
    if (f == Close) {
        bufs.remove(s);
        s->disconnectFromHost();
        return;
    }
    if (f == Silent)
        return;
    if (f == NoResult)
        ans.remove(QStringLiteral("result"));
    QByteArray json = f == Garble      ? QByteArray("<html>busy</html>")
                      : f == NotObject ? QByteArray("[0]")
                                       : QJsonDocument(QJsonObject::fromVariantMap(ans)).toJson(QJsonDocument::Compact);
    QByteArray frame;
    // The false lengths change only the prefix; the JSON still follows. Read as a signed 32-bit
    // number, FFFFFFF0h is -16.
    const quint32 n = f == NegLen ? 0xFFFFFFF0u : f == TopLen ? 0x7FFFFFFFu : quint32(json.size());
    frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    frame += json;
    // The prefix does not count these two bytes, so a client that reads by length finds them where
    // the next frame should start.
    if (f == Longer)
        frame += "xx";
    send(s, frame, f);
}

void Ffd12Peer::send(QTcpSocket *s, const QByteArray &frame, Fault f)
{
    // Only one answer can be held; a second Late replaces the first.
    if (f == Late) {
        lateSock = s;
        lateFrame = frame;
        return;
    }
    if (f != Split) {
        s->write(frame);
        s->flush();
        return;
    }
    // The first cut falls inside the 4-byte prefix. The next piece brings its other two bytes and
    // three of JSON, and the rest follows about 120 ms after the start. The timers have the socket
    // as context, so they lapse if it is deleted.
    s->write(frame.left(2));
    s->flush();
    QTimer::singleShot(60, s, [s, frame] {
        s->write(frame.mid(2, 5));
        s->flush();
        QTimer::singleShot(60, s, [s, frame] {
            s->write(frame.mid(7));
            s->flush();
        });
    });
}

// Checks run in order: parsing, then OpenSession, which needs no hash, then the session, then the
// command. An error return leaves before the session is closed at the end, so a failed command
// with closeSession keeps its session.
QVariantMap Ffd12Peer::execute(const Req &r)
{
    QVariantMap a{{QStringLiteral("result"), 0}, {QStringLiteral("description"), QStringLiteral("Ошибок нет")}};
    const QVariantMap &o = r.obj;
    auto err = [&](int code, const QString &text) {
        return QVariantMap{{QStringLiteral("result"), code}, {QStringLiteral("description"), text}};
    };
    if (!r.valid)
        return err(1, QStringLiteral("Ошибка разбора JSON"));
    if (r.cmd == QStringLiteral("OpenSession")) {
        if (o.value(QStringLiteral("login")).toString() != login
            || o.value(QStringLiteral("connectionPassword")).toString() != conPassword)
            return err(403, QStringLiteral("Неверный логин или пароль"));
        // A new key replaces the old one, so hashes made from an earlier session stop matching.
        lastKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sessionOpen = true;
        a[QStringLiteral("sessionKey")] = lastKey;
        a[QStringLiteral("protocolVer")] = QStringLiteral("1.0");
        return a;
    }
    // Lowercase hex of the SHA-256 over login, password and session key joined without separators;
    // the comparison is case-sensitive.
    const QString want = QString::fromLatin1(
        QCryptographicHash::hash((login + password + lastKey).toUtf8(), QCryptographicHash::Sha256).toHex());
    if (!sessionOpen || o.value(QStringLiteral("authHash")).toString() != want)
        return err(646, QStringLiteral("Нет открытой сессии"));
    const bool close = o.value(QStringLiteral("closeSession")).toBool() || r.cmd == QStringLiteral("CloseSession");
    const QString &c = r.cmd;
    if (c == QStringLiteral("GetStatus")) {
        a[QStringLiteral("dateTime")] = QStringLiteral("2026-12-18T10:20:30");
        a[QStringLiteral("paperPresence")] = paper;
        a[QStringLiteral("lidIsClosed")] = lid;
        a[QStringLiteral("shiftInfo")] = QVariantMap{
            {QStringLiteral("isOpen"), shiftOpen}, {QStringLiteral("is24Expired"), expired},
            {QStringLiteral("num"), shiftNum},     {QStringLiteral("cash"), cash},
            {QStringLiteral("bring"), bring},      {QStringLiteral("withdraw"), withdraw}};
        // toMap() gives a copy, so the map with check0 to check3 added has to be stored back.
        QVariantMap sh = a.value(QStringLiteral("shiftInfo")).toMap();
        for (int g = 0; g < 4; ++g)
            sh[QStringLiteral("check%1").arg(g)] = QVariantMap{{QStringLiteral("cash"), counters[g].cash},
                                                               {QStringLiteral("ecash"), counters[g].ecash},
                                                               {QStringLiteral("qty"), counters[g].qty}};
        a[QStringLiteral("shiftInfo")] = sh;
        // A nonzero chekStatus wins over the status derived from chekOpen.
        a[QStringLiteral("checkInfo")] = QVariantMap{{QStringLiteral("num"), chekNum},
                                                     {QStringLiteral("status"), chekStatus != 0 ? chekStatus : (chekOpen ? 1 : 0)},
                                                     {QStringLiteral("checkType"), chekType}};
        a[QStringLiteral("fnInfo")] = QVariantMap{
            {QStringLiteral("status"), fnStatus},
            {QStringLiteral("flags"), 0},
            {QStringLiteral("lastDoc"), QVariantMap{{QStringLiteral("num"), fdNum},
                                                    {QStringLiteral("dateTime"), QStringLiteral("2026-12-18T10:00:00")}}},
            {QStringLiteral("unsignedDocs"), QVariantMap{{QStringLiteral("qty"), 0}}}};
    } else if (c == QStringLiteral("GetCommonInfo")) {
        a[QStringLiteral("model")] = QStringLiteral("Меркурий-119Ф");
        a[QStringLiteral("programVer")] = QStringLiteral("1.2.3");
        a[QStringLiteral("protocolVer")] = QStringLiteral("1.0");
        a[QStringLiteral("ffdTotalVer")] = ffdTotalVer;
        a[QStringLiteral("fnNum")] = QStringLiteral("9999078900001234");
        a[QStringLiteral("kktNum")] = QStringLiteral("00112233");
        a[QStringLiteral("cpl")] = QVariantList{48, 24};
    } else if (c == QStringLiteral("GetRegistrationInfo")) {
        QVariantList ts;
        for (int t : taxSystem)
            ts << t;
        a[QStringLiteral("taxSystem")] = ts;
        a[QStringLiteral("owner")] = QVariantMap{{QStringLiteral("inn"), QStringLiteral("7700000000")},
                                                 {QStringLiteral("name"), QStringLiteral("ООО Ромашка")}};
        a[QStringLiteral("kkt")] = QVariantMap{
            {QStringLiteral("location"), QStringLiteral("Магазин")},
            {QStringLiteral("address"), QStringLiteral("Москва")},
            {QStringLiteral("regNum"), QStringLiteral("0000000001012345")},
            {QStringLiteral("mode"), QVariantMap{{QStringLiteral("forMarkedGoods"), markedGoods}}}};
    } else if (c == QStringLiteral("OpenCheck")) {
        chekOpen = true;
        chekSum = 0;
        chekType = o.value(QStringLiteral("checkType")).toInt();
        a[QStringLiteral("shiftNum")] = shiftNum;
        // Announces the coming number without taking it: with chekNum 10 the answer says 11, and a
        // receipt that is reset leaves 11 for the next.
        a[QStringLiteral("chekNum")] = chekNum + 1;
    } else if (c == QStringLiteral("AddGoods")) {
        if (!chekOpen)
            return err(600, QStringLiteral("Чек не открыт"));
        // The line's amount when it is given, else the price times the
        // quantity.
        const qint64 byPrice = o.value(QStringLiteral("price")).toLongLong() * o.value(QStringLiteral("qty")).toLongLong()
                               / 10000;
        // A qty of 10000 is one whole unit: price 333 with qty 5000 gives 166, the fraction cut
        // off. sumAdjust is added per line, which lets a test make the register's total differ
        // from the client's.
        chekSum += int(o.contains(QStringLiteral("sum")) ? o.value(QStringLiteral("sum")).toLongLong() : byPrice)
                   + sumAdjust;
        a[QStringLiteral("checkSum")] = chekSum;
    } else if (c == QStringLiteral("CloseCheck")) {
        if (!chekOpen)
            return err(600, QStringLiteral("Чек не открыт"));
        const QVariantMap p = o.value(QStringLiteral("payment")).toMap();
        const int paid = p.value(QStringLiteral("cash")).toInt() + p.value(QStringLiteral("ecash")).toInt();
        // Too small a payment leaves the receipt open, so the client can pay again or reset it.
        if (paid < chekSum)
            return err(601, QStringLiteral("Недостаточно оплаты"));
        chekOpen = false;
        // Change comes out of the cash part: for a sum of 700 paid with 300 cash and 500 ecash,
        // the change is 100 and the drawer gains 200.
        cash += p.value(QStringLiteral("cash")).toInt() - (paid - chekSum);
        // The kind comes from the request as sent, so it is checked before it indexes the four
        // counters.
        if (chekType >= 0 && chekType < 4) {
            Counter &k = counters[chekType];
            k.cash += p.value(QStringLiteral("cash")).toInt() - (paid - chekSum);
            k.ecash += p.value(QStringLiteral("ecash")).toInt();
            ++k.qty;
        }
        ++chekNum;
        ++fdNum;
        a[QStringLiteral("checkNum")] = chekNum;
        a[QStringLiteral("changeSum")] = paid - chekSum;
        a[QStringLiteral("fiscalSign")] = QStringLiteral("3000000000");
    } else if (c == QStringLiteral("ResetCheck")) {
        chekOpen = false;
        chekSum = 0;
    } else if (c == QStringLiteral("RepeatPrint")) {
        // The unfinished receipt is printed and closed.
        if (chekStatus == 2 && chekOpen) {
            // Only the receipt and document numbers move here; the drawer and the counters stay as
            // they were.
            chekOpen = false;
            ++chekNum;
            ++fdNum;
        }
        chekStatus = 0;
    } else if (c == QStringLiteral("OpenShift")) {
        shiftOpen = true;
        // The counters start afresh with the shift, while cash, bring and withdraw carry over.
        for (Counter &k : counters)
            k = Counter();
        ++shiftNum;
    } else if (c == QStringLiteral("CloseShift")) {
        shiftOpen = false;
    } else if (c == QStringLiteral("BringMoney")) {
        cash += o.value(QStringLiteral("cash")).toInt();
        bring += o.value(QStringLiteral("cash")).toInt();
    } else if (c == QStringLiteral("WithdrawMoney")) {
        cash -= o.value(QStringLiteral("cash")).toInt();
        withdraw += o.value(QStringLiteral("cash")).toInt();
    } else if (c == QStringLiteral("CheckMarkingCode")) {
        a[QStringLiteral("isOffline")] = false;
        a[QStringLiteral("fnCheck")] = QVariantMap{{QStringLiteral("checkResult"), 0}, {QStringLiteral("isValid"), true}};
        a[QStringLiteral("mcInfo")] = QVariantMap{{QStringLiteral("mcType"), 2}};
    } else if (c == QStringLiteral("GetMarkingCodeCheckResult")) {
        if (!polls.isEmpty()) {
            // A scripted poll is laid over the success answer, so it may replace "result" and must
            // bring its own "isCompleted".
            const QVariantMap p = polls.takeFirst();
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                a[it.key()] = it.value();
        } else {
            a[QStringLiteral("isCompleted")] = !pollsNeverEnd;
            if (!pollsNeverEnd)
                a[QStringLiteral("onlineCheck")] =
                    QVariantMap{{QStringLiteral("result"), 0}, {QStringLiteral("mcCheckResultRaw"), 15}};
        }
    } else if (c == QStringLiteral("AcceptMarkingCode")) {
        a[QStringLiteral("mcCheckResultRaw")] = acceptRaw;
    } else if (c == QStringLiteral("GetDateTime")) {
        a[QStringLiteral("dateTime")] = QStringLiteral("2026-12-18T10:20:30");
    }
    // Done last, so the command that carries closeSession still runs within its session. Commands
    // not named above also arrive here and are answered with success.
    if (close)
        sessionOpen = false;
    return a;
}

} // namespace z7test
