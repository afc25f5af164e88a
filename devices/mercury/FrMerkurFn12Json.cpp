// The FFD 1.2 register's command channel: the TCP link, the framed JSON
// exchange with its attempts, the session and its hash, the templates and
// the JSON builders, the answer readers and the error texts.
#include "devices/mercury/FrMerkurFn12.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/QtJson.h"
#include "common/SysLog.h"
#include "fiscal/FrTexts.h"
#include "net/TcpWithEvent.h"
#include "platform/linux/KordAES256.h"
#include "common/MRunner.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

// Static and open to replacement: what is put here takes the place of the real pause for all
// drivers of this type.
std::function<void(int ms)> FrMerkurFn12::waitSeam = [](int ms) { QThread::msleep(ulong(ms)); };

namespace {

// One fixed length, so that the log does not show how long the secret is.
const char kMask[] = "********";

// The commands that only read: sent again when their answer is lost.
bool readOnlyCmd(const QString &request)
{
    // Names are compared whole and with their case. The session commands and the clearing of the
    // mark table stand here too, since running them twice registers nothing.
    static const QStringList kRead = {
        QStringLiteral("GetStatus"),      QStringLiteral("GetCommonInfo"),
        QStringLiteral("GetRegistrationInfo"), QStringLiteral("GetDateTime"),
        QStringLiteral("GetCheckStatus"), QStringLiteral("GetMarkingCodeCheckResult"),
        QStringLiteral("OpenSession"),    QStringLiteral("CloseSession"),
        QStringLiteral("ClearMarkingCodeValidationTable")};
    // The command is found in the request's text. A request with no such key counts as one that
    // changes the register, so it is not repeated once it has been sent.
    static const QRegularExpression re(QStringLiteral("\"command\"\\s*:\\s*\"([A-Za-z]+)\""));
    const QRegularExpressionMatch m = re.match(request);
    return m.hasMatch() && kRead.contains(m.captured(1));
}

} // namespace

void FrMerkurFn12::trace(const QString &head, const QString &text) const
{
    // Only the text is masked, the head goes out as given: anything that may hold a secret has to
    // be passed as the text.
    qDebug().noquote() << QStringLiteral("FrMerkurFn12::") + head << mask(text);
}

// Works in two ways because neither is enough alone: by key name for values the driver does not
// hold yet, and by value for secrets standing under another key or in plain text. Empty secrets
// are passed over, as replacing an empty text would put the mask between all the characters.
QString FrMerkurFn12::mask(const QString &text) const
{
    // The values of the secret keys, whatever they hold (also a session key
    // of an answer not yet taken over)...
    static const QRegularExpression keyRe(
        QStringLiteral("(\"(?:sessionKey|authHash|connectionPassword)\"\\s*:\\s*\")((?:[^\"\\\\]|\\\\.)*)\""));
    QString out = text;
    // The pattern steps over escaped characters, so a value with an escaped quote inside is masked
    // up to its real end. The key and the quotes stay, and the log line remains readable as JSON.
    out.replace(keyRe, QStringLiteral("\\1") + QLatin1String(kMask) + QStringLiteral("\""));
    // ...and the secrets themselves wherever they stand.
    for (const QString &s : {conPassword, password, sessionKey, hash})
        if (s.size() >= 1)
            out.replace(s, QLatin1String(kMask));
    // A JSON-escaped copy of a secret is masked too.
    for (const QString &s : {conPassword, password})
        if (!s.isEmpty() && sanitizeStringObr(s) != s)
            out.replace(sanitizeStringObr(s), QLatin1String(kMask));
    return out;
}

QString FrMerkurFn12::sessionHash(const QString &login, const QString &password, const QString &key)
{
    // The three parts are joined in this order with nothing between them, and the digest goes in
    // lower case; the register has to arrive at the same text. The key is new with each session,
    // so the hash is too.
    return QString::fromLatin1(KordAES256::sha256((login + password + key).toUtf8())).toLower();
}

// ---- link ----

int FrMerkurFn12::setTcpLink(const QString &h, int p, int timeoutMs)
{
    if (dbgGen)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::setTcpLink:") << QStringLiteral("\"%1\"").arg(h)
                           << p << timeoutMs << dbgExch;
    // Set before init, so that the connecting itself is logged as well.
    tcp->setDbg(dbgExch);
    // init counts in whole seconds: 5000 ms becomes 5, and a remainder is dropped.
    if (!tcp->init(h, p, timeoutMs / 1000, QStringLiteral("setTcpLink"), false, nullptr)) {
        SysLog::logErrT(tr("ошибка инициализации: %1.").arg(tcp->getLastError()));
        return ErrTcpOpen;
    }
    return 0;
}

int FrMerkurFn12::testTcpLink()
{
    const QString c = linkCheck.trimmed();
    // An empty command, or one put out of use with "//", means no check is wanted, and the link
    // counts as good.
    if (c.isEmpty() || c.startsWith(QStringLiteral("//")))
        return 0;
    // The host goes as its own argument, and only an address or a plain host
    // name: nothing in it can reach a shell.
    static const QRegularExpression hostRe(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    QHostAddress addr;
    const bool hostOk = addr.setAddress(host) || hostRe.match(host).hasMatch();
    // The configured command brings its own arguments and the host is added last: "ping -c 1" runs
    // ping with "-c", "1" and the host.
    QStringList args = QProcess::splitCommand(c);
    // Starts as a failure, so a host that does not pass or a command with no words in it never
    // reads as a good link.
    int rc = ErrLink;
    if (hostOk && !args.isEmpty()) {
        const QString prog = args.takeFirst();
        args << host;
        const int st = MRunner::current()->run(prog, args, srabPath + QStringLiteral("/dat/testnet.txt"), 30000);
        rc = st == 0 ? 0 : ErrLink;
    }
    if (dbgGen)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::testTcpLink:") << host << port << c << rc;
    return rc;
}

int FrMerkurFn12::testLink()
{
    // The check belongs to interface 0; with any other it is skipped and answers 0.
    if (frParam.interface != 0)
        return 0;
    return testTcpLink();
}

// ---- exchange ----

int FrMerkurFn12::ba4BeToInt(const QByteArray &ba)
{
    // Needs at least 4 bytes, which the caller makes sure of. Bytes 00 00 01 02 give 258. They are
    // read as unsigned, since a signed FF would spill ones into the higher bytes. A first byte of
    // 80 or more gives a negative number, which the caller treats as a length not yet known.
    const auto *u = reinterpret_cast<const uchar *>(ba.constData());
    return int(quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]));
}

int FrMerkurFn12::execTcpCmdOne(const QString &request, const QString &id, int timeoutMs)
{
    if (dbgCmd || dbgExch)
        trace(QStringLiteral("execTcpCmdOne id cmd:"), QStringLiteral("%1 %2 %3").arg(id, request).arg(timeoutMs));
    // The length is counted in bytes after the conversion to UTF-8, not in characters: a Cyrillic
    // letter takes two. A body of 300 bytes gets the prefix 00 00 01 2C.
    const QByteArray body = request.toUtf8();
    cmdBuf.clear();
    const quint32 n = quint32(body.size());
    cmdBuf.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    cmdBuf.append(body);
    if (dbgExch)
        trace(QStringLiteral("execTcpCmdOne cmdbuf:"), request);
    // The register's answers carry nothing that names their request: an
    // answer that came after its request timed out would be taken for this
    // one's (an old "result 0" for the success of a receipt's closing), so
    // whatever already waits is read and dropped before the request leaves.
    if (tcp) {
        const int dropped = tcp->dropWaiting();
        if (dropped > 0)
            qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne drop:" << id << dropped;
    }
    // The socket counts in seconds. 2500 ms becomes 2, and 500 ms becomes 1 instead of 0.
    const int sndTmt = qMax(1, frParam.searchTimeoutMs / 1000);
    if (!tcp || !tcp->snd(cmdBuf, sndTmt)) {
        qDebug().noquote() << "FrMerkurFn12::execTcpCmd snd:" << id << (tcp ? tcp->getLastError() : QString());
        return ErrTcpWrite;
    }
    const int tmt = qMax(1, timeoutMs / 1000);
    if (dbgExch)
        qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne rcv:" << frParam.commandTimeoutMs;
    bool ok = false;
    QByteArray ba = tcp->rcv(tmt, &ok, false, true, nullptr, false);
    if (!ok)
        qDebug().noquote() << "FrMerkurFn12::execTcpCmd rcv !ok:" << id << tcp->getLastError();
    if (dbgExch)
        qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne ba:" << ok << ba.size() << ba.size();
    // Nothing came at all. A failed link check explains it best and goes first; after that the
    // socket's state tells a silent register from a closed connection.
    if (ba.isEmpty()) {
        const int rc = testLink();
        if (rc != 0)
            return rc;
        return tcp->getState() == QAbstractSocket::ConnectedState ? ErrTcpRead : ErrClosed;
    }
    int len = -1;
    // An answer may come in pieces, and even its 4 prefix bytes may be split, so the length is
    // worked out once they are all there. A body of 10 bytes is complete at 14. Each further piece
    // may wait the full timeout again. An answer that never fits its prefix ends as ErrTcpRead
    // when nothing more arrives.
    for (;;) {
        if (len < 0 && ba.size() >= 4) {
            len = ba4BeToInt(ba);
            if (dbgExch)
                qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne len:" << len << ba.size();
        }
        // The prefix is counted against what came after it: a length near
        // the int's top plus the prefix's 4 bytes would pass the int.
        if (len >= 0 && ba.size() - 4 == len)
            break;
        const QByteArray more = tcp->rcv(tmt, &ok, false, true, nullptr, false);
        if (!ok)
            qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne rcv:" << QStringLiteral("\"%1\"").arg(id)
                               << QStringLiteral("\"%1\"").arg(tcp->getLastError());
        ba += more;
        if (dbgExch)
            qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne ba:" << ok << more.size() << ba.size();
        if (more.isEmpty()) {
            if (dbgExch) {
                qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne 1:" << len << ba.size();
                qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne timeout:";
            }
            return ErrTcpRead;
        }
    }
    if (dbgExch)
        qDebug().noquote() << "FrMerkurFn12::execTcpCmdOne 1:" << len << ba.size();
    // The prefix is taken off only now that the body is whole; converting piece by piece could
    // split a character of several bytes.
    rplText = QString::fromUtf8(ba.mid(4));
    QJsonParseError perr;
    // This strict parse decides whether the text is an answer; the map the field readers use is
    // built by the second parse below.
    const QJsonDocument doc = QJsonDocument::fromJson(rplText.toUtf8(), &perr);
    // The register answers one object: a list is no answer, never a success
    // with nothing in it.
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        trace(QStringLiteral("execTcpCmdOne errrpl:"), rplText);
        // Emptied so that a reader called after this error cannot find the fields of the previous
        // answer.
        rplObj.clear();
        return ErrAnswer;
    }
    bool isObj = false;
    rplObj = QtJson::parse(rplText, isObj);
    // A result that is there but no int is no answer: read as 0 it would be
    // the register's success.
    bool resultOk = false;
    rplRc = jsonGetIntRpl(rplObj, QStringLiteral("result"), &resultOk);
    if (!resultOk) {
        trace(QStringLiteral("execTcpCmdOne errrpl:"), rplText);
        return ErrAnswer;
    }
    // Kept for getErrTextM, which shows it for codes the driver has no text of its own for.
    rplDescr = getStrRpl(QStringLiteral("description"));
    if (dbgRplShort)
        trace(QStringLiteral("execTcpCmdOne res descr:"), QStringLiteral("%1 %2 %3").arg(id).arg(rplRc).arg(rplDescr));
    else if (dbgExch || dbgRpl)
        trace(QStringLiteral("execTcpCmdOne id rpl:"),
              QStringLiteral("%1 %2 %3 %4").arg(id).arg(rplRc).arg(rplDescr, rplText));
    // The register's own code goes back unchanged beside the driver's link errors, so the two must
    // not overlap for execTcpCmd to tell them apart.
    return rplRc;
}

int FrMerkurFn12::execTcpCmd(const QString &request, const QString &id, int timeoutMs)
{
    // The caller's timeout goes first, then the configured one, then 10000 ms; a 0 from the caller
    // means "not given".
    const int tmt = timeoutMs != 0 ? timeoutMs : (frParam.commandTimeoutMs > 0 ? frParam.commandTimeoutMs : 10000);
    // A command that changes the register is sent again only when it did not
    // leave (the send failed); once sent, a lost or broken answer is final
    // and the status decides.
    const bool again = readOnlyCmd(request);
    int rc = 0;
    for (int i = 0; i < 3; ++i) {
        rc = execTcpCmdOne(request, id + QStringLiteral("_%1").arg(i), tmt);
        if (rc == 0)
            return 0;
        qDebug().noquote() << "FrMerkurFn12::execTcpCmd i rc:" << i << rc;
        // Relies on the link errors standing together in the enumeration, from ErrAnswer up to
        // ErrTcpOpen. Any other code is the register's own refusal, which sending again would not
        // change.
        const bool link = rc >= ErrAnswer && rc <= ErrTcpOpen;
        // A lost answer to "GetStatus" is tried again, and so is an "AddGoods" that could not be
        // sent; an "AddGoods" whose answer was lost returns at once, because the line may already
        // be registered.
        if (!link || (!again && rc != ErrTcpWrite)) {
            trace(QStringLiteral("execTcpCmd err:"), QStringLiteral("%1 %2 %3 %4").arg(i).arg(rc).arg(request, rplText));
            return rc;
        }
        // About a second between attempts, and none after the third.
        if (i < 2) {
            waitSeam(500);
            waitSeam(500);
        }
    }
    // Three link failures in a row give this one code; what each of them was stands only in the
    // log.
    return ErrExchange;
}

// ---- session ----

int FrMerkurFn12::openSession(const QString &id)
{
    if (dbgGen)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::openSession:") << id;
    // Built from pairs and not from a template: at this point there is no hash for the new session
    // yet.
    QString req;
    appJsonPos(&req, QStringLiteral("command"), QStringLiteral("OpenSession"));
    appJsonPos(&req, QStringLiteral("login"), login);
    appJsonPos(&req, QStringLiteral("connectionPassword"), conPassword);
    const int rc = execTcpCmd(QStringLiteral("{") + req + QStringLiteral("}"), id);
    if (rc != 0)
        return rc;
    // The session's fields change only on success. After a failure the old key and hash remain,
    // and they are of no use for a new request, so callers stop at an error.
    sessionOpen = true;
    sessionKey = getStrRpl(QStringLiteral("sessionKey"));
    protocolVer = getStrRpl(QStringLiteral("protocolVer"));
    // From here on fillObr puts this hash into the templates. It is made with password, while the
    // request above carried conPassword: they are two separate settings.
    hash = sessionHash(login, password, sessionKey);
    if (dbgExch)
        trace(QStringLiteral("/openSession:"), QStringLiteral("%1 %2 %3").arg(sessionKey, protocolVer, hash));
    return 0;
}

int FrMerkurFn12::closeSession(const QString &id)
{
    if (dbgGen)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::closeSession:") << id;
    // No values are passed, because fillObr adds the hash by itself.
    const QString req = fillObr(QStringLiteral("closeSession"), {});
    if (dbgGen)
        trace(QStringLiteral("closeSession:"), req);
    const int rc = execTcpCmd(req, id);
    // The flag drops even when the register did not answer: the driver does not go on with a
    // session it has tried to close.
    sessionOpen = false;
    return rc;
}

void FrMerkurFn12::endSession(const QString &id)
{
    // The operation's answer stands: the text of its refusal too.
    const QString descr = rplDescr;
    // The closing is an exchange too and overwrites the description, which is why it is put back
    // below. Its own failure goes to the log and not to the caller.
    const int rc = closeSession(id);
    if (rc != 0)
        SysLog::logErrTP(frNameText, tr("Сеанс не закрыт (%1): %2").arg(id, getErrText(rc)));
    rplDescr = descr;
}

// ---- templates and JSON ----

QString FrMerkurFn12::getObr(const QString &name) const
{
    // Before init there is no template folder: nothing is read.
    if (obrDir.isEmpty())
        return QString();
    // Read from the disk at each use, so a changed template works from the next request on. A
    // missing one gives an empty text, and so does the filling built on it.
    QFile f(obrDir + name + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString FrMerkurFn12::fillObr(const QString &name, const QList<QPair<QString, QString>> &subst, bool part) const
{
    const QString obr = getObr(name);
    if (obr.isEmpty())
        return QString();
    QList<QPair<QString, QString>> all;
    // The hash is in the list for all templates, so callers never pass it; a template without its
    // place just leaves it unused.
    all << qMakePair(QStringLiteral("authHash"), hash) << subst;
    for (const auto &p : all)
        if (!obr.contains(QLatin1Char('%') + p.first) && dbgGen)
            trace(QStringLiteral("zamPoSpisku net:"), p.first);
    // One pass over the template: at each "%", the longest name of the list
    // that stands there is replaced; what a value brings in is not read.
    QString out;
    out.reserve(obr.size() * 2);
    int i = 0;
    while (i < obr.size()) {
        // Of the names "sum" and "summa", "%summa" takes the longer whatever their order in the
        // list; otherwise "sum" would be filled in and "ma" left behind. A "%" with no known name
        // after it stays as it is.
        if (obr.at(i) == QLatin1Char('%')) {
            int best = -1;
            for (int k = 0; k < all.size(); ++k)
                if (obr.midRef(i + 1, all[k].first.size()) == all[k].first
                    && (best < 0 || all[k].first.size() > all[best].first.size()))
                    best = k;
            if (best >= 0) {
                QString v = all[best].second;
                // Done once, when the whole request is filled; pieces meant for another template
                // keep their "&" until then.
                if (!part)
                    v.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
                out += v;
                // Moves past the name in the template, not into the value: goods named "%price"
                // keep that name and do not get the price.
                i += 1 + all[best].first.size();
                continue;
            }
        }
        out += obr.at(i);
        ++i;
    }
    return out;
}

QString FrMerkurFn12::sanitizeStringObr(const QString &text)
{
    QString s = text;
    // The backslash has to be first: done later, it would double the ones the other replacements
    // bring in.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    s.replace(QChar(0x08), QStringLiteral("\\b"));
    s.replace(QChar(0x0C), QStringLiteral("\\f"));
    s.replace(QChar(0x0A), QStringLiteral("\\n"));
    s.replace(QChar(0x0D), QStringLiteral("\\r"));
    s.replace(QChar(0x09), QStringLiteral("\\t"));
    // Any other control character is not allowed raw in a JSON string: the
    // register would refuse the whole request as not JSON.
    for (int i = 0; i < s.size(); ++i) {
        const ushort c = s.at(i).unicode();
        if (c < 0x20) {
            const QString esc = QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
            s.replace(i, 1, esc);
            i += esc.size() - 1;
        }
    }
    return s;
}

// Adds one pair to a list without outer braces, with a comma from the second pair on. The value is
// escaped here, so it must be given raw, or it would be escaped twice. The key is written as it
// is.
void FrMerkurFn12::appJsonPos(QString *list, const QString &key, const QString &value)
{
    if (!list->isEmpty())
        *list += QStringLiteral(", ");
    *list += QStringLiteral("\"%1\": \"%2\"").arg(key, sanitizeStringObr(value));
}

// The number goes without quotes, as JSON wants it.
void FrMerkurFn12::appJsonIntPos(QString *list, const QString &key, int value)
{
    if (!list->isEmpty())
        *list += QStringLiteral(", ");
    *list += QStringLiteral("\"%1\": %2").arg(key).arg(value);
}

// Written as the bare words true and false; in quotes they would be texts.
void FrMerkurFn12::appJsonBoolPos(QString *list, const QString &key, bool value)
{
    if (!list->isEmpty())
        *list += QStringLiteral(", ");
    *list += QStringLiteral("\"%1\": %2").arg(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Adds an object that is JSON already, so nothing in it is escaped. One brace is taken off each
// end and new ones are put on. An object passed without its outer braces must therefore not end in
// an inner "}", which would be taken for the outer one.
void FrMerkurFn12::appJsonObjPos(QString *list, const QString &key, const QString &object)
{
    if (!list->isEmpty())
        *list += QStringLiteral(", ");
    QString o = object.trimmed();
    if (o.startsWith(QLatin1Char('{')))
        o.remove(0, 1);
    if (o.endsWith(QLatin1Char('}')))
        o.chop(1);
    *list += QStringLiteral("\"%1\": { %2 }").arg(key, o);
}

int FrMerkurFn12::cmdNoParm(const QString &command)
{
    // Needs an open session and leaves it open. The other template, used by cmdNoParmClo, is for
    // commands that end the session in the same request.
    const QString req = fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), command}});
    if (dbgGen)
        trace(QStringLiteral("cmdNoParm:"), command + QLatin1Char(' ') + req);
    return execTcpCmd(req, command);
}

int FrMerkurFn12::cmdNoParmClo(const QString &command, bool openFirst)
{
    // Pass false when the session is already open, as otmChekKorr does. When the opening fails,
    // its code is returned and the command is not sent.
    if (openFirst) {
        const int rc = openSession(command);
        if (rc != 0)
            return rc;
    }
    const QString req = fillObr(QStringLiteral("cmdnoparmclo"), {{QStringLiteral("command"), command}});
    const int rc = execTcpCmd(req, command);
    // The command has asked for the session's end, so it counts as closed whatever the answer; the
    // next operation opens a new one.
    sessionOpen = false;
    if (dbgGen)
        trace(QStringLiteral("/cmdNoParmclo closeSession:"), command);
    return rc;
}

int FrMerkurFn12::cmdWithParm(const QString &command, const QString &pairs)
{
    // The pairs go in as ready JSON, built by the appJson helpers that have already escaped the
    // values. The session stays open, so further receipt commands can follow.
    const QString req = fillObr(QStringLiteral("cmdwithparm"),
                                {{QStringLiteral("command"), command}, {QStringLiteral("parm"), pairs}});
    if (dbgGen)
        trace(QStringLiteral("cmdWithParm:"), req);
    return execTcpCmd(req, command);
}

int FrMerkurFn12::cmdWithParmClo(const QString &command, const QString &pairs)
{
    const QString req = fillObr(QStringLiteral("cmdwithparmclo"),
                                {{QStringLiteral("command"), command}, {QStringLiteral("parm"), pairs}});
    if (dbgGen)
        trace(QStringLiteral("cmdWithParmClo:"), req);
    // The request ends the session as well, so no separate closing follows it.
    const int rc = execTcpCmd(req, command);
    sessionOpen = false;
    return rc;
}

// ---- answer fields ----

int FrMerkurFn12::getIntRpl(const QString &key) const
{
    // Gives no sign whether the field was really read; where a false 0 would do harm, intRplRead
    // is the one to use.
    return jsonGetIntRpl(rplObj, key);
}

bool FrMerkurFn12::intRplRead(const QString &key, const QString &text, int *value) const
{
    bool ok = false;
    const int v = jsonGetIntRpl(rplObj, key, &ok);
    // A number that parsed is not enough, the key must be there too. On failure the caller's value
    // is left alone, which is how closeChek keeps the former receipt number.
    if (ok && rplObj.contains(key)) {
        *value = v;
        return true;
    }
    // The field's raw text is logged, cut to 24 characters.
    SysLog::logErrTP(frNameText, QStringLiteral("%1: '%2'").arg(text, rplObj.value(key).toString().left(24)));
    return false;
}

bool FrMerkurFn12::getBoolRpl(const QString &key) const
{
    return jsonGetBoolRpl(rplObj, key);
}

QString FrMerkurFn12::getStrRpl(const QString &key) const
{
    return jsonGetStrRpl(rplObj, key);
}

QDateTime FrMerkurFn12::getDateTimeRpl(const QString &key) const
{
    // The text must fit the pattern exactly; one that does not, or a missing field, gives an
    // invalid date and time that callers can test with isValid.
    return QDateTime::fromString(getStrRpl(key), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// ---- errors ----

QString FrMerkurFn12::getErrTextM(int rc) const
{
    switch (rc) {
    case ErrTcpOpen: return tr("Нет связи|Ошибка открытия TCP.");
    case ErrTcpWrite: return tr("Нет связи|Ошибка записи по TCP.");
    case ErrTcpRead: return tr("Нет связи|Таймаут чтения по TCP.");
    case ErrLink: return tr("Нет связи");
    case ErrClosed: return tr("Соединение закрыто");
    case ErrAnswer: return tr("Ошибка ответа от ФР.");
    case ErrExchange: return tr("Ошибка обмена с ФР");
    case ErrItogom: return tr("Только регистрация чека итогом");
    case ErrInterface: return tr("Недопустимый интерфейс");
    case ErrNoPaper: return tr("Нет бумаги");
    case ErrCover: return tr("Поднята крышка принтера");
    case ErrSnoMany: return tr("В чеке несколько систем налогообложения");
    case ErrSnoNotReg: return tr("Система налогообложения чека не входит в набор, установленный при регистрации");
    case ErrDebug: return tr("Отладка. Операция не выполнена");
    case Err24: return tr("Смена превысила 24 часа");
    case ErrFmt: return tr("Ошибки формата чека");
    case ErrMrkType: return tr("Проверка марки:недопустимый тип чека");
    case ErrFfd: return tr("Версия ФН не ФФД 1.2");
    case ErrNoMoney:
        // kasNal is the cash of the last status read, shown in roubles: 123456 kopecks read as
        // 1234.56.
        return tr("Недостаточно денег для выплаты.") + QStringLiteral("\r\n")
               + tr(" В кассе %1 руб.").arg(QString::number(kasNal / 100.0, 'f', 2));
    case ErrItog: return tr("Итог чека по ФР и по журналу несовпадают");
    case ErrNotSupported: return tr("Операция не поддерживается ФР");
    case ErrOkr: return tr("ФР не регистрирует округление чека: отмените чек и примите оплату без округления");
    case ErrDearer:
        return tr("Итог чека по ФР больше итога по журналу, а безналичная оплата больше одобренной не проводится: "
                  "отмените чек");
    case ErrRepeat: return tr("Необходимо допечатать документ");
    case ErrRegData: return tr("Регистрационные данные не найдены (повторите чек).");
    case ErrNoSession: return tr("Нет открытой сессии");
    // For a code not listed the register's own description is shown. It belongs to the last
    // answer, so the text has to be asked for before another command is sent; endSession restores
    // it for this reason.
    default: return rplDescr;
    }
}

QString FrMerkurFn12::getErrText(int rc)
{
    if (rc == 0)
        return QStringLiteral("error 0");
    // Codes from -1500 down come from the table of errors: -1523 is looked up as 523.
    if (rc <= -1500) {
        bool found = false;
        const QString t = tr("Ошибка ") + getErrTabText(-rc - 1000, &found, lastTabErr);
        if (dbgGen)
            qDebug().noquote() << "FrMerkurFn12::getErrText <= -1500:" << rc << t;
        return t;
    }
    // The full text goes to the log, and the caller gets the form getErrTextForKas makes of it.
    const QString full = getErrTextM(rc);
    const QString t = getErrTextForKas(full);
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::getErrText :" << rc << t << full;
    return t;
}

int FrMerkurFn12::errToLog(int rc)
{
    SysLog::logErrTP(frNameText, getErrText(rc));
    // The code is handed back unchanged, so a caller can log and return in one statement.
    return rc;
}
