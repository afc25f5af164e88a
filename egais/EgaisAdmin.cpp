// The transport-module client: settings, the request cycle, posts, lists
// and the reduction of the module's reply to a post.
#include "egais/EgaisAdmin.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "common/WaitNoLoop.h"
#include "egais/EgaisGlob.h"
#include "net/Http.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrl>

EgaisAdmin *pegaisadm = nullptr;

namespace {
// Ends in a slash because table names are appended to it directly.
const QString egaisFolder = QStringLiteral("ЕГАИС/");
// Shared by the callers of request for two results: -1, no reply in time, and 111.
const QString noLink = QStringLiteral("нет связи с УТМ-модулем.");
} // namespace

EgaisAdmin::EgaisAdmin(QObject *parent) : QObject(parent) {}

// Reads the module's address, port and timeout and the history option from record 0 of two
// settings tables. It stops with false at the first table without a layout or file. A repeated
// call reads the settings again but keeps the Http object.
bool EgaisAdmin::init()
{
    SysLog::logText(egaisFolder + QStringLiteral(": таблицы."));
    SysLog::logText(egaisFolder + QStringLiteral("Обмен"));
    bool ok = false;
    QString fn;
    BinTabDsr *dsr = setDsrFnDflt(egaisFolder, QStringLiteral("Обмен"), &fn, &ok);
    if (!ok)
        return false;
    if (fileKesh->setFileDsr(fn, dsr) < 0) {
        lastMsg(1, QStringLiteral("Нет файла таблицы %1Обмен.").arg(egaisFolder));
        return false;
    }
    const QString fmt = QString::fromLatin1(fmtPlain);
    utmHost = fileKesh->getReprFromFile(fn, 0, QStringLiteral("адрес сервера"), fmt).trimmed();
    utmPort = fileKesh->getReprFromFile(fn, 0, QStringLiteral("порт сервера"), fmt).trimmed();
    utmTimeout = fileKesh->getReprFromFile(fn, 0, QStringLiteral("таймаут(сек.)"), fmt).trimmed().toInt();
    // toInt gives 0 for empty or non-numeric text, so "", "abc" and "0" all end as 10 seconds.
    if (utmTimeout < 1)
        utmTimeout = 10;

    SysLog::logText(egaisFolder + QStringLiteral("Опции приёма накладных"));
    dsr = setDsrFnDflt(egaisFolder, QStringLiteral("Опции приёма накладных"), &fn, &ok);
    if (!ok)
        return false;
    EgaisGlob::regFile(fn, dsr, true, false);
    // Only "+" turns the deletion on; otherwise delTtnHist returns at once.
    delHistF2 = fileKesh->getReprFromFile(fn, 0, QStringLiteral("удалять историю движения формы 2 из УТМ"), fmt)
                    .trimmed()
                == QLatin1String("+");
    // Created and connected once: a second connection would run slOtvet twice for one reply. The
    // parent deletes it.
    if (!pHttp) {
        pHttp = new Http(QStringLiteral("EgaisAdmin"), this);
        pHttp->setMaxAnswer(maxAnswer);
        connect(pHttp, &Http::readyRequest, this, &EgaisAdmin::slOtvet);
    }
    return getDir();
}

bool EgaisAdmin::getDir()
{
    // Without pegaisglob the folder names keep their former values, and the result is still true.
    if (pegaisglob) {
        prhDir = pegaisglob->prhDir;
        prhDirName = pegaisglob->prhDirName;
    }
    return true;
}

// ---- the request cycle -----------------------------------------------------

bool EgaisAdmin::waitReply(const bool *ready, int timeoutSec, int stepMs, const std::function<void(int)> &tick,
                           const bool *running)
{
    // A reply already there costs no wait step and gives no tick.
    if (*ready)
        return true;
    WaitNoLoop wait(stepMs);
    int steps = 0;
    int sec = 0;
    // Time is counted in steps, ten to a second, so a step of 100 ms makes timeoutSec real
    // seconds: a timeout of 10 ends after 100 steps. A running flag that turns false ends the wait
    // early.
    while (sec < timeoutSec && (!running || *running)) {
        wait.step(false);
        ++steps;
        if (steps > 9)
            ++sec;
        if (tick)
            tick(sec);
        // Events must run for the network reply to reach slOtvet and set the flag. Other slots run
        // here too, so a second request may be tried during the wait; request refuses it through
        // waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (*ready)
            return true;
        if (steps > 9)
            steps = 0;
    }
    return *ready;
}

QString EgaisAdmin::hostOfUrl(const QString &url)
{
    return url.section(QLatin1Char('/'), 2, 2);
}

// Builds a form body with the document as its one part. The boundary must be the one given to
// request, which names it in the header; otherwise the receiver cannot find the part.
QByteArray EgaisAdmin::multipart(const QString &fileName, const QByteArray &xml, const QString &boundary)
{
    QByteArray body;
    body += "--" + boundary.toLatin1() + "\r\n";
    body += "Content-Disposition: form-data; ";
    body += "name=\"xml_file\"; ";
    body += QStringLiteral("filename=\"%1\"\r\n").arg(fileName).toUtf8();
    body += "Content-Type: application/xml\r\n";
    // The empty line ends the part's headers; what follows is the document.
    body += "\r\n";
    body += xml;
    // This line break belongs to the closing boundary, not to the document.
    body += "\r\n";
    body += "--" + boundary.toLatin1() + "--\r\n";
    return body;
}

// Limits a path segment to ASCII letters, digits, "_", "-" and ".", with no ".." inside: "a.b"
// passes, "a..b" and an empty segment do not. nameOfUrl builds file names from such segments, so
// they can hold no slash or step to a parent folder.
bool EgaisAdmin::isSafeSegment(const QString &seg)
{
    if (seg.isEmpty() || seg == QLatin1String("..") || seg == QLatin1String("."))
        return false;
    for (const QChar c : seg) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                        || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return !seg.contains(QLatin1String(".."));
}

// Accepts an address only with the scheme, host and port of the settings and a path the module
// serves. A port setting that is not a number refuses all addresses.
bool EgaisAdmin::isModuleUrl(const QString &url) const
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("http"))
        return false;
    bool portOk = false;
    const int port = utmPort.trimmed().toInt(&portOk);
    // port() gives -1 for an address without a port, so the port has to be written out even when
    // it is 80.
    if (u.host() != utmHost.trimmed() || !portOk || u.port() != port)
        return false;
    if (!u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment())
        return false;
    // Escapes stay encoded, and "%" is not among the characters isSafeSegment allows, so
    // "/opt/out/a%2Fb" is refused instead of being read as two segments.
    const QString path = u.path(QUrl::FullyEncoded);
    if (path == QLatin1String("/diagnosis") || path == QLatin1String("/opt/out") || path == QLatin1String("/opt/in"))
        return true;
    if (!path.startsWith(QLatin1String("/opt/out/")) && !path.startsWith(QLatin1String("/opt/in/")))
        return false;
    for (const QString &seg : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!isSafeSegment(seg))
            return false;
    return true;
}

// Joins the last two segments into a file name: ".../opt/out/Ticket/123" gives "Ticket123", which
// is why getDocInfoVer can test the beginning of the name. Empty when either segment is refused,
// for instance after a trailing slash.
QString EgaisAdmin::nameOfUrl(const QString &url)
{
    const QStringList parts = url.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return QString();
    const QString a = parts.at(parts.size() - 2);
    const QString b = parts.last();
    if (!isSafeSegment(a) || !isSafeSegment(b))
        return QString();
    return a + b;
}

// Runs from the event processing in waitReply. waiting tells whether a request still wants the
// reply.
void EgaisAdmin::slOtvet(int code)
{
    if (!waiting) {
        // a reply of a request given up already
        SysLog::logText(QStringLiteral("EgaisAdmin: поздний ответ отброшен (%1).").arg(code));
        pHttp->delReply();
        return;
    }
    // Taken before delReply drops the reply. The bytes are what gets saved and parsed; the text
    // serves the error messages.
    otvetBytes = pHttp->ansRequest();
    otvetText = QString::fromUtf8(otvetBytes);
    otvetId = code;
    otvetReady = true;
    pHttp->delReply();
}

// Sends one request and blocks until its reply or the timeout. Gives -1 for no reply in time, -2
// when another request is under way, -3 for a reply over the limit, else the code from Http, 0
// being success. For -2 and -3 the message is already recorded, so callers add none.
int EgaisAdmin::request(int method, const QString &url, const QByteArray &body, const QString &boundary)
{
    if (waiting) {
        lastMsg(1, QStringLiteral("Предыдущий запрос к УТМ не завершён."));
        return -2;
    }
    if (!pHttp) {
        pHttp = new Http(QStringLiteral("EgaisAdmin"), this);
        pHttp->setMaxAnswer(maxAnswer);
        connect(pHttp, &Http::readyRequest, this, &EgaisAdmin::slOtvet);
    }
    // Cleared before sending: a flag left from the last request would make waitReply return at
    // once with no new answer.
    otvetReady = false;
    otvetBytes.clear();
    otvetText.clear();
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", hostOfUrl(url).toLocal8Bit());
    if (method == Http::Post) {
        req.setRawHeader("Content-type", "multipart/form-data, boundary=" + boundary.toLatin1());
        req.setRawHeader("Content-Length", QByteArray::number(body.size()));
    }
    // Set before sending, because slOtvet throws away a reply that comes while it is false.
    waiting = true;
    pHttp->processRequest(method, req, body, QString());
    const bool got = waitReply(&otvetReady, utmTimeout, waitStepMs, [this](int sec) { emit snWait(sec); });
    waiting = false;
    if (!got) {
        // waiting is already false here, so a signal raised by the abort is dropped as a late
        // reply and cannot fill the answer.
        pHttp->abort();
        pHttp->delReply();
        return -1;
    }
    if (otvetId == Http::TooLong) {
        lastMsg(1, QStringLiteral("Ответ УТМ длиннее %1 байт.").arg(pHttp->maxAnswer()));
        return -3;
    }
    return otvetId;
}

void EgaisAdmin::lastMsg(int level, const QString &text) { addMsg(&lastMsgText, level, text); }

// Adds to the text instead of replacing it, with a line break between messages, so an operation
// can report several. It has to be emptied by whoever starts a new one. A nonzero level goes to
// the error log, 0 to the plain one.
void EgaisAdmin::addMsg(QString *acc, int level, const QString &text)
{
    const QString msg = QStringLiteral("ЕГАИС. %1").arg(text);
    if (level != 0)
        SysLog::logErrT(msg);
    else
        SysLog::logText(msg);
    if (!acc->isEmpty())
        *acc += QStringLiteral("\r\n");
    *acc += msg;
}

// ---- requests --------------------------------------------------------------

bool EgaisAdmin::getUrl(const QString &fn, const QString &url, const QString &title, bool fullPath)
{
    // The text then tells of this request alone; getDocsForTTN has to collect it after each call
    // for that reason.
    lastMsgText.clear();
    // Checked before anything is sent, since document addresses are read from lists and not built
    // here.
    if (!isModuleUrl(url)) {
        lastMsg(1, QStringLiteral("%1: адрес <%2> не из УТМ, пропущен.").arg(title, url));
        return false;
    }
    const int rc = request(Http::Get, url, QByteArray(), QString());
    if (rc == -1 || rc == 111) {
        lastMsg(rc == -1 ? 1 : 111, QStringLiteral("%1 %2: %3").arg(title, url, noLink));
        return false;
    }
    // request has already recorded the reason for -2 and -3.
    if (rc < -1)
        return false;
    if (rc != 0) {
        lastMsg(rc, QStringLiteral("%1 %2. Ошибка %3").arg(title, url, otvetText));
        return false;
    }
    // The body is kept as received: the module's documents are UTF-8.
    // The folder may lie in the exchange folder: a link planted at the name
    // is replaced, and none on the way is followed.
    const QString path = inPrh(fn, fullPath);
    // An older document never stands for this one; what cannot be removed
    // is replaced below or the failure told.
    static_cast<void>(ForeignGround::remove(path)); // saveWhole below replaces what is left or tells its failure
    if (!ForeignGround::saveWhole(path, otvetBytes)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1.").arg(path));
        return false;
    }
    return true;
}

// Unlike getUrl it does not clear lastMsgText, so messages of several deletions add up.
bool EgaisAdmin::delUrl(const QString &url)
{
    if (!isModuleUrl(url)) {
        lastMsg(1, QStringLiteral("Удаление документа: адрес <%1> не из УТМ, пропущен.").arg(url));
        return false;
    }
    const int rc = request(Http::Delete, url, QByteArray(), QString());
    if (rc == -1 || rc == 111) {
        lastMsg(rc == -1 ? 1 : 111, QStringLiteral("Удаление документа %1: %2").arg(url, noLink));
        return false;
    }
    if (rc < -1)
        return false;
    if (rc != 0) {
        lastMsg(rc, QStringLiteral("Удаление документа %1. Ошибка %2").arg(url, otvetText));
        return false;
    }
    return true;
}

// For deletions whose failure must not stop the caller: the leftover document is logged and
// nothing is returned.
void EgaisAdmin::dropUrl(const QString &url)
{
    if (!delUrl(url))
        SysLog::logErrT(QStringLiteral("ЕГАИС. Документ %1 остался в УТМ.").arg(url));
}

bool EgaisAdmin::postDok(const QString &fn, const QString &type, const QString &title, const QByteArray &xml,
                         const QString &replyFn, bool fullPath)
{
    // The error text is left with one open place: for the title "X" it becomes "Выгрузка X: %2.",
    // and post puts the module's reply there.
    return post(QStringLiteral("http://%1:%2/opt/in/%3").arg(utmHost, utmPort, type), fn, xml, replyFn, fullPath,
                QStringLiteral("Выгрузка %1: %2").arg(title, noLink), QStringLiteral("Выгрузка %1: %2.").arg(title),
                QStringLiteral("%1 - ошибка выгрузки.").arg(title));
}

// The protocol version is appended to the document type in the address; without pegaisglob the
// address ends in plain "WayBillAct".
bool EgaisAdmin::postAkt(const QByteArray &xml, const QString &replyFn, bool fullPath)
{
    const QString ver = pegaisglob ? pegaisglob->getProtVerTtn() : QString();
    return post(QStringLiteral("http://%1:%2/opt/in/WayBillAct%3").arg(utmHost, utmPort, ver),
                QStringLiteral("TTNAct1.xml"), xml, replyFn, fullPath,
                QStringLiteral("Выгрузка акта: %1").arg(noLink), QStringLiteral("Выгрузка акта: %1."),
                QStringLiteral("Ошибка выгрузки акта."));
}

// True means the module took the document and gave a ticket. Whether the reply was also saved is
// told separately by replyKept.
bool EgaisAdmin::post(const QString &url, const QString &formFn, const QByteArray &xml, const QString &replyFn,
                      bool fullPath, const QString &noLinkText, const QString &errorText, const QString &failedText)
{
    lastMsgText.clear();
    // Emptied before any early return, so a failed post never shows the ticket of an earlier one.
    kvitUrl.clear();
    kvitSign.clear();
    kvitVer.clear();
    kvitErr.clear();
    replyKept = false;
    if (pegaisglob && !pegaisglob->postBlock().isEmpty()) {
        // the module serves another organisation: nothing goes out
        lastMsg(1, pegaisglob->postBlock());
        return false;
    }
    // Before the first request there may be no Http object yet; a temporary one then makes the
    // boundary, and request creates the lasting one.
    const QString boundary = pHttp ? pHttp->genRandStr(30) : Http(QString()).genRandStr(30);
    const int rc = request(Http::Post, url, multipart(formFn, xml, boundary), boundary);
    if (rc == -1 || rc == 111) {
        lastMsg(rc == -1 ? 1 : 111, noLinkText);
        return false;
    }
    if (rc < -1)
        return false;
    if (rc != 0) {
        lastMsg(rc, errorText.arg(otvetText));
        return false;
    }
    if (!rdcKvit(otvetBytes)) {
        lastMsg(1, failedText);
        return false;
    }
    // Written as in getUrl: an older reply goes, no link is followed.
    const QString path = inPrh(replyFn, fullPath);
    static_cast<void>(ForeignGround::remove(path)); // saveWhole below replaces what is left or tells its failure
    // A reply that cannot be saved does not turn the result to false: the document is already
    // accepted, and false would read as not sent.
    replyKept = ForeignGround::saveWhole(path, otvetBytes);
    if (!replyKept)
        lastMsg(1, QStringLiteral("Не открыт файл %1.").arg(path));
    return true;
}

// Reads the ticket fields from the reply to a post. An error element refuses the document even
// when a url stands beside it: "<A><error>x</error></A>" gives kvitErr "x" and false. When an
// element is repeated, the last one counts.
bool EgaisAdmin::rdcKvit(const QByteArray &reply)
{
    QXmlStreamReader r(reply);
    kvitUrl.clear();
    kvitSign.clear();
    kvitVer.clear();
    kvitErr.clear();
    bool hasA = false;
    while (!r.atEnd() && !r.hasError()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef n = r.name();
        if (n == QLatin1String("A"))
            hasA = true;
        else if (n == QLatin1String("error"))
            kvitErr = r.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (n == QLatin1String("url"))
            kvitUrl = r.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (n == QLatin1String("sign"))
            kvitSign = r.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (n == QLatin1String("ver"))
            kvitVer = r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // The module took the document only when it answered whole and gave its
    // ticket: a reply cut short or without a url is no acceptance.
    if (!hasA)
        kvitErr = QStringLiteral("Нет тега <A> в ответе на посылку.");
    else if (kvitErr.isEmpty() && r.hasError())
        kvitErr = QStringLiteral("Ответ УТМ на посылку не разобран: %1").arg(r.errorString());
    else if (kvitErr.isEmpty() && kvitUrl.trimmed().isEmpty())
        kvitErr = QStringLiteral("Нет квитанции <url> в ответе на посылку.");
    if (!kvitErr.isEmpty()) {
        lastMsg(1, kvitErr);
        return false;
    }
    return true;
}

bool EgaisAdmin::testUtmObm()
{
    // The identifier is only logged; the result of the check depends on whether the diagnosis page
    // can be fetched and saved.
    if (pegaisglob) {
        QString id;
        const bool ok = pegaisglob->getFsrar_id(&id);
        SysLog::logText(QStringLiteral("EgaisAdmin::testUtmObm fsrar_id: %1 %2").arg(ok).arg(id));
    }
    return getUrl(docsUrlFn, QStringLiteral("http://%1:%2/diagnosis").arg(utmHost, utmPort),
                  QStringLiteral("Проверка связи с УТМ"));
}

// Saves the list that filtrDocsUrl, getUrlFromDocs and getAllUrlsFromDocs read from disk, so it
// has to run before them to give current answers.
bool EgaisAdmin::getDocsUrl()
{
    return getUrl(docsTotalFn, QStringLiteral("http://%1:%2/opt/out").arg(utmHost, utmPort),
                  QStringLiteral("Чтение документов"));
}

// Saves the list of requests that getUrlFromZapr searches.
bool EgaisAdmin::getZaprUrl()
{
    return getUrl(zaprTotalFn, QStringLiteral("http://%1:%2/opt/in").arg(utmHost, utmPort),
                  QStringLiteral("Чтение запросов УТМ к ЕГАИС"));
}

// A failed document does not stop the others; false tells that at least one is missing, and
// lastMsgText then holds the messages of all. An empty list gives true.
bool EgaisAdmin::getDocsForTTN(QStringList *urls)
{
    lastMsgText.clear();
    QString msgs;
    bool all = true;
    for (const QString &url : *urls) {
        const QString name = nameOfUrl(url);
        if (name.isEmpty()) {
            lastMsg(1, QStringLiteral("Недопустимый адрес документа %1").arg(url));
            all = false;
        } else if (!getUrl(name + QStringLiteral(".xml"), url, QStringLiteral("Чтение документа"))) {
            all = false;
        }
        // getUrl clears the messages of the request before it
        if (!lastMsgText.isEmpty())
            msgs += (msgs.isEmpty() ? QString() : QStringLiteral("\r\n")) + lastMsgText;
        lastMsgText.clear();
    }
    lastMsgText = msgs;
    return all;
}

QString EgaisAdmin::getDocInfoVer(const QString &url, bool *found)
{
    *found = false;
    // The name serves both files kept for the document, name.xml as received and name.txt with the
    // data taken from it.
    const QString name = nameOfUrl(url);
    if (name.isEmpty()) {
        lastMsg(1, QStringLiteral("Недопустимый адрес документа %1").arg(url));
        return QString();
    }
    if (!name.startsWith(QLatin1String("Ticket"), Qt::CaseInsensitive)) {
        lastMsg(1, QStringLiteral("Неправильное имя файла: %1").arg(name));
        return QString();
    }
    const QString txt = name + QStringLiteral(".txt");
    const QString xmlFn = name + QStringLiteral(".xml");
    // Work done earlier is reused: an existing .txt needs neither request nor parsing, and an
    // existing .xml is parsed without being fetched again.
    if (!QFileInfo::exists(prhDir + txt)) {
        if (!QFileInfo::exists(prhDir + xmlFn)
            && !getUrl(xmlFn, url, QStringLiteral("Чтение документа")))
            return QString();
        if (!rdcInfoVer(name))
            return QString();
    }
    // Both files go when the data gives no answer, so the next call fetches the document afresh
    // instead of finding the same .txt.
    if (!pegaisglob || pegaisglob->testInfoVer(txt).isEmpty()) {
        QFile::remove(prhDir + xmlFn);
        QFile::remove(prhDir + txt);
        return QString();
    }
    *found = true;
    return txt;
}

// Stops at the first address that gives an answer and returns its .txt name; the documents after
// it are not fetched.
QString EgaisAdmin::getDocsInfoVer(QStringList *urls, bool *found)
{
    *found = false;
    lastMsgText.clear();
    int n = 0;
    for (const QString &url : *urls) {
        ++n;
        const QString rez = getDocInfoVer(url, found);
        if (*found && !rez.isEmpty())
            return rez;
        // Sent for addresses that gave no answer, with their number counted from 1.
        emit snNextItem(url, n);
    }
    *found = false;
    return QString();
}

// ---- lists -------------------------------------------------------------------

bool EgaisAdmin::filtrDocsUrl(QStringList *words, QStringList *out)
{
    lastMsgText.clear();
    QFile f(prhDir + docsTotalFn);
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(docsTotalFn));
        return false;
    }
    QXmlStreamReader r(&f);
    // Depth of the open element: the root is 1, so only url elements directly under it, at depth
    // 2, are taken.
    int d = 0;
    while (!r.atEnd() && !r.hasError()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++d;
            if (d == 2 && r.name() == QLatin1String("url")) {
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText also consumes the closing tag, so the EndElement branch never
                // sees it. Without this step the next url would count as depth 3 and be passed
                // over.
                --d;
                if (!text.isEmpty() && isStrContSl(text, *words))
                    out->append(text);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --d;
        }
    }
    // A cut or malformed list is no list: the reader ends on any error.
    if (r.hasError()) {
        // Addresses found before the error are already in out, so the caller must not use the list
        // after false.
        lastMsg(1, QStringLiteral("Фильтрация URL: %1").arg(r.errorString()));
        return false;
    }
    return true;
}

// An unopened file and a search without a match both give an empty list; lastMsgText holds the
// reason in the first case.
QStringList EgaisAdmin::urlsByReply(const QString &fn, const QString &id, bool all)
{
    lastMsgText.clear();
    QFile f(prhDir + fn);
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(fn));
        return QStringList();
    }
    // The reader is a member shared between searches, so what is left of the previous one is
    // cleared first.
    xml.clear();
    xml.setDevice(&f);
    static_cast<void>(rdcAttr(QStringLiteral("url"), QStringLiteral("replyId"), id, all)); // the urls found are the answer
    // Detached before the local file is destroyed at return, or the shared reader would keep a
    // pointer to it.
    xml.setDevice(nullptr);
    return foundList;
}

// Takes the first match; an empty string means none was found or the list could not be opened.
QString EgaisAdmin::getUrlFromDocs(const QString &id)
{
    const QStringList l = urlsByReply(docsTotalFn, id, false);
    return l.isEmpty() ? QString() : l.first();
}

QStringList EgaisAdmin::getAllUrlsFromDocs(const QString &id) { return urlsByReply(docsTotalFn, id, true); }

QString EgaisAdmin::getUrlFromZapr(const QString &id)
{
    const QStringList l = urlsByReply(zaprTotalFn, id, false);
    return l.isEmpty() ? QString() : l.first();
}

// Works on the list saved by getDocsUrl. True also when the option is off; false only when the
// list cannot be read whole.
bool EgaisAdmin::delTtnHist()
{
    if (!delHistF2)
        return true;
    QStringList words{pegaisglob ? pegaisglob->histPrefix : QStringLiteral("TTNHISTORYF2REG")};
    QStringList urls;
    // Returning here keeps a partly read list from leading to deletions.
    if (!filtrDocsUrl(&words, &urls))
        return false;
    // A document that stays in the module is logged by dropUrl, and the rest are still tried.
    for (const QString &url : urls)
        dropUrl(url);
    return true;
}
