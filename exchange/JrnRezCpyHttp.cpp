#include "exchange/JrnRezCpyHttp.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "common/NetObmen.h"
#include "common/TextFiles.h"
#include "common/CodePages.h"
#include "exchange/korvex/DusKorvex.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"

#include <QDir>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

const char *const JrnRezCpyHttp::TableDir = "Журналы смен/";
const char *const JrnRezCpyHttp::TableName = "Резервное копирование";

static const char *const ClaimName = "JrnRezCpyHttp::putAllHttpKasKorvexSgn";
// a queue file's name holds the last 8 digits of its first number
static const int NameNumbers = 100000000;

JrnRezCpyHttp::JrnRezCpyHttp(const QString &name, QObject *parent)
    : QObject(parent), fName(name)
{
}

QString JrnRezCpyHttp::getRezCpy(const QString &field, const QString &dflt) const
{
    if (!fTabDsr || fTabFile.isEmpty() || !fileKesh)
        return dflt;
    const QString s = fileKesh->getReprFromFile(fTabFile, 0, field, QStringLiteral("0,r, "));
    return s.isEmpty() ? dflt : s;
}

void JrnRezCpyHttp::lastMsg(int code, const QString &text)
{
    const QString line = tr("Резервное копирование чеков по HTTP. ") + text;
    if (code != 0)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!fLastMsg.isEmpty())
        fLastMsg += "\r\n";
    fLastMsg += text;
}

bool JrnRezCpyHttp::init()
{
    qDebug() << "JrnRezCpyHttp::init:";
    const QString dir = QString::fromUtf8(TableDir);
    const QString table = QString::fromUtf8(TableName);
    fTabDsr = tabDsr ? tabDsr->getBinTabDsr(dir + table) : nullptr;
    fTabFile = sysAdm ? sysAdm->getBinFileName(dir, table) : QString();
    fUrl = getRezCpy(tr("HTTP-сервер:URL"), QString());
    if (!fUrl.startsWith("http:") && !fUrl.startsWith("https:")) {
        lastMsg(1, tr("Протокол не http/https: <%1>.").arg(fUrl));
        return false;
    }
    fReportFormat = getRezCpy(tr("HTTP-сервер:формат данных"), QString()) == tr("текстовый отчёт Tellor Korvex");
    fDbg = getRezCpy(tr("HTTP-сервер:протокол"), QString()) == "+";
    fTimeout = getRezCpy(tr("HTTP-сервер:таймаут(сек.)"), QString()).toInt();
    if (fTimeout <= 0)
        fTimeout = 60;
    fPeriod = getRezCpy(tr("HTTP-сервер:периодичность отправки(сек.)"), QString()).toInt();
    fAtChekEnd = getRezCpy(tr("HTTP-сервер:способ отправки"), QString()) == tr("по концу чека");
    fQueryForm = getRezCpy(tr("HTTP-сервер:формат параметров"), QString())
                 == tr("k,z,dat отдельно, как параметры запроса");
    fCountdown = fPeriod;
    fSending = false;
    fPauseRefused = 60;
    fAfterChek = 3;
    qDebug() << "JrnRezCpyHttp::initBak httpparm:" << fPeriod << fPeriod << fCountdown << fAtChekEnd;

    fRequests = 0;
    fLastMsg.clear();
    fFolderWord = "jrnhttp";
    fQueueDir = sobmPath + QLatin1Char('/') + fFolderWord + QLatin1Char('/');
    // without an exchange folder no queue is made anywhere else
    const bool made = !sobmPath.isEmpty() && mkpath(fQueueDir);
    qDebug() << "JrnRezCpyHttp::initBak pathHttp:" << made << fLastMsg << fFolderWord;
    if (!made || sobmPath.isEmpty()) {
        lastMsg(1, tr("Нет папки <%1> для резервного копирования журналов.").arg(fQueueDir));
        return false;
    }
    loadRecord();
    fNumberFile = fQueueDir + "httptrans.next.txt";
    bool ok = false;
    fNextTr = readAllFile(fNumberFile, 3).trimmed().toInt(&ok);
    if (!ok) {
        fNextTr = 1;
        if (!writeNumber()) {
            // without a kept number the transactions would repeat after a restart
            lastMsg(1, tr("Не записан номер транзакции в файл <%1>.").arg(fNumberFile));
            return false;
        }
    }
    delete fHttp;
    fHttp = new Http("JrnRezCpyHttp_" + fName, this);
    connect(fHttp, &Http::readyRequest, this, &JrnRezCpyHttp::slOtvetHttpSgn);
    qDebug() << "JrnRezCpyHttp::initBak http:" << static_cast<void *>(fHttp) << fName;
    fHttp->setDbgProt(fDbg);
    return true;
}

bool JrnRezCpyHttp::writeNumber()
{
    return strToFile(fNumberFile, QString::number(fNextTr), 3);
}

QString JrnRezCpyHttp::recordFile() const
{
    return srabPath + QStringLiteral("/dat/jrnhttp.queued.txt");
}

void JrnRezCpyHttp::loadRecord()
{
    fQueued.clear();
    fToldForeign.clear();
    bool ok = false;
    const QByteArray bytes = baFromFile(recordFile(), &ok);
    if (ok) {
        for (const QByteArray &line : bytes.split('\n'))
            if (!line.trimmed().isEmpty())
                fQueued << QString::fromUtf8(line.trimmed());
        return;
    }
    // A queue left by a run that kept no record: its files of the program's
    // own user are taken as queued by it, nothing the exchange account wrote.
    QString rel;
    const ForeignRoot root = ForeignRoot::holding(fQueueDir + QStringLiteral("x"), &rel);
    const QString folder = rel.section(QLatin1Char('/'), 0, -2);
    for (const ForeignRoot::Entry &e : root.entries(folder).value_or(QList<ForeignRoot::Entry>()))
        if (e.kind == ForeignRoot::Kind::File && e.mine && e.links == 1
            && QRegularExpression(QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.*.rep.txt")))
                   .match(e.name)
                   .hasMatch())
            fQueued << e.name;
    if (!fQueued.isEmpty() && !saveRecord())
        lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
}

bool JrnRezCpyHttp::saveRecord()
{
    const QString dat = srabPath + QStringLiteral("/dat");
    return mkpath(dat) && saveFileWhole(recordFile(), fQueued.join(QLatin1Char('\n')).toUtf8());
}

void JrnRezCpyHttp::forget(const QString &sent)
{
    fQueued.removeAll(sent.mid(fQueueDir.size()));
    if (!saveRecord())
        SysLog::logErrT(tr("Резервное копирование чеков по HTTP. Не записан список файлов очереди <%1>.").arg(recordFile()));
}

QStringList JrnRezCpyHttp::ownQueued(const QString &pattern)
{
    QStringList out;
    for (const QString &n : ForeignGround::plainFiles(fQueueDir, {pattern})) {
        if (fQueued.contains(n)) {
            out << n;
        } else if (!fToldForeign.contains(n)) {
            fToldForeign << n;
            lastMsg(1, tr("Файл <%1> не поставлен в очередь программой: он не отправляется.").arg(fQueueDir + n));
        }
    }
    return out;
}

void JrnRezCpyHttp::putHttp(QByteArray rec, QString scurjrn)
{
    qDebug() << "JrnRezCpyHttp::putHttp recs:" << rec.size();
    fRec = rec;
    fJrnName = scurjrn;
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttp chek:" << fRec.size();
    if (fReportFormat == 1 && pduskorvex) {
        // 2: the lines are queued and only the number file failed, which
        // the last message already says
        if (putHttpKasKorvexChekToFile() == 1)
            lastMsg(1, tr("Записи журнала %1 не поставлены в очередь отправки.").arg(scurjrn));
        if (fAtChekEnd)
            fCountdown = fAfterChek;
    }
}

int JrnRezCpyHttp::putHttpKasKorvexChekToFile()
{
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile:" << fRec.size();
    if (fRec.isEmpty() || !pduskorvex)
        return 0;
    const int n = fNextTr;
    const QString text = pduskorvex->putChekForHttp(fRec, &fDat, &fNextTr);
    fRec.clear();
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile trans:" << text.size() << n << fNextTr;
    if (text.isEmpty())
        return 0;
    fK = fJrnName.left(2);
    fZ = fJrnName.mid(2);
    // the queue lies in the exchange folder: its plain files only, each
    // reached below the folder's root
    const QStringList list = ownQueued(fK + fZ + ".*.rep.txt");
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile dir:" << list;
    QString target = getFileName(n);
    bool ok;
    if (list.isEmpty()) {
        ok = strToFile(target, text, 3);
    } else if (list.size() == 1 && fSending) {
        // A new file, so that the one on its way is not changed. When the
        // numbers began again (a shift close, a lost number file) it goes
        // after the journal's queued file instead of over it: the next lines
        // are added to the last file, which must not be the one on its way.
        // The name holds the number's last 8 digits, so the comparison is in
        // that form: a number past 99999999 would make a name that sorts
        // before the file on its way, and the next lines would be added to
        // that file.
        bool numbered = false;
        const int last = list.last().section(QLatin1Char('.'), 1, 1).toInt(&numbered);
        int number = numbered && n % NameNumbers <= last ? last + 1 : n;
        while (list.contains(getFileName(number).mid(fQueueDir.size())))
            ++number;
        target = getFileName(number);
        if (numbered && target.mid(fQueueDir.size()) <= list.last()) {
            // no 8-digit name is left after the file on its way
            lastMsg(1, tr("Нет имени для нового файла очереди после <%1>.").arg(fQueueDir + list.last()));
            fNextTr = n;
            return 1;
        }
        ok = strToFile(target, text, 3);
        if (fDbg)
            qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile httpinprogok:" << ok << target;
        return queued(ok, n, target);
    } else {
        target = fQueueDir + list.last();
        ok = addStrToFile(target, text);
        if (list.size() > 1 && fDbg)
            qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile:"
                     << tr("Рез.копир.журналов: больше одного файла для HTTP") << list;
    }
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile ok:" << ok << target;
    return queued(ok, n, target);
}

// After the queue file's write: the numbers used stay used only when the
// lines were queued; the next number is kept on disk.
int JrnRezCpyHttp::queued(bool ok, int first, const QString &target)
{
    const QString name = target.mid(fQueueDir.size());
    if (ok && !fQueued.contains(name)) {
        fQueued << name;
        // a file not in the record would never be sent: the lines are not queued
        if (!saveRecord()) {
            fQueued.removeAll(name);
            lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
            static_cast<void>(remFile(target)); // the lines are reported as not queued; a file left would only wait unsent
            ok = false;
        }
    }
    if (!ok) {
        lastMsg(1, tr("Ошибка записи файла очереди <%1>.").arg(target));
        fNextTr = first;
        return 1;
    }
    if (!writeNumber()) {
        lastMsg(1, tr("Не записан номер транзакции в файл <%1>.").arg(fNumberFile));
        return 2;
    }
    return 0;
}

QString JrnRezCpyHttp::getFileName(int number) const
{
    const QString num = QString("%1").arg(number, 8, 10, QChar('0')).right(8);
    return fQueueDir + fK + fZ + "." + num + ".rep.txt";
}

QStringList JrnRezCpyHttp::dirHttpKasKorvex()
{
    return ownQueued(QStringLiteral("*.*.rep.txt"));
}

// A POST that runs longer than the time-out is given up at a tick: the
// claim is released and the file stays queued for the next step.
int JrnRezCpyHttp::testChangeDir()
{
    if (fPeriod == 0)
        return 0;
    if (fSending) {
        if (++fPostTicks < fTimeout)
            return 0;
        fAnswered = false;
        if (fHttp->abortIfTmt(&fAnswered) && fSending) {
            lastMsg(111, fTag + tr(" Нет ответа сервера за %1 сек.").arg(fTimeout));
            endSend();
        }
        return 0;
    }
    if (fCountdown > 0) {
        --fCountdown;
        return 0;
    }
    fCountdown = fPeriod;
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::testChangeDir:" << fName;
    const int rc = putAllHttpKasKorvexSgn();
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::testChangeDir rc:" << fSending << rc;
    fCountdown = rc == 1 ? fPauseRefused : fPeriod;
    return rc;
}

// Posts only with the HTTP exchange claim granted; the claim is held until
// the answer (or the time-out) ends the POST.
int JrnRezCpyHttp::putAllHttpKasKorvexSgn()
{
    if (!isSpravMod)
        return 1;
    fLastMsg.clear();
    const QStringList list = dirHttpKasKorvex();
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putAllHttpKasKorvexSgn:" << list;
    if (list.isEmpty())
        return 0;
    // A file that cannot be read stays queued, told, and the files after it
    // still go: only one that is truly empty leaves without a request. What
    // is posted is the program's own: a file of its user, of one link,
    // within the bound of a queue file.
    std::optional<QByteArray> bytes;
    int at = 0;
    for (; at < list.size() && !bytes; ++at) {
        fSentFile = fQueueDir + list.at(at);
        QString rel;
        bytes = ForeignRoot::holding(fSentFile, &rel).readToSend(rel, ForeignLimit::kQueueEntry);
        if (!bytes)
            lastMsg(1, tr("Не прочитан файл очереди <%1>, он остаётся в очереди: %2.")
                           .arg(fSentFile, ForeignRoot::refusal()));
    }
    if (!bytes)
        return 1;
    // The lines go under the journal the file was queued for (its name up
    // to the first dot), not under the journal of the block put last: a
    // file left from an earlier shift or run keeps its own shift.
    const QString queuedFor = list.at(at - 1).section(QLatin1Char('.'), 0, 0);
    if (!queuedFor.isEmpty()) {
        fJrnName = queuedFor;
        fK = queuedFor.left(2);
        fZ = queuedFor.mid(2);
    }
    const QString content = toUnicode(CpUtf8, *bytes);
    if (content.isEmpty()) {
        if (!remFile(fSentFile)) {
            // it would stand first in the queue for ever
            lastMsg(1, tr("Не удалён пустой файл очереди <%1>.").arg(fSentFile));
            return 1;
        }
        forget(fSentFile);
        return 0;
    }
    if (!httpNetObmenBeg(QString::fromLatin1(ClaimName)))
        return 1;
    fClaimHeld = true;
    fSending = true;
    fPostTicks = 0;
    postSgn(content);
    return 0;
}

QString JrnRezCpyHttp::getHttpUrl() const
{
    if (!fQueryForm) {
        QString url = fUrl;
        if (!url.endsWith('/'))
            url += '/';
        return url + QString::fromLatin1(QUrl::toPercentEncoding(fJrnName));
    }
    QString url = fUrl;
    if (url.endsWith('/'))
        url.chop(1);
    return url + QString("?k=%1&z=%2&dat=%3")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(fK)),
                          QString::fromLatin1(QUrl::toPercentEncoding(fZ)),
                          QString::fromLatin1(QUrl::toPercentEncoding(fDat)));
}

void JrnRezCpyHttp::postSgn(const QString &content)
{
    ++fRequests;
    fTag = QString::number(fRequests);
    const QString url = getHttpUrl();
    const QString host = fUrl.section('/', 2, 2);
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::post:" << url << host;
    const QByteArray body = content.toUtf8();
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", host.toUtf8());
    req.setRawHeader("Content-type", "text/plain; charset=UTF-8");
    req.setRawHeader("Content-Length", QByteArray::number(body.size()));
    fHttp->processRequest(Http::Post, req, body, fTag);
}

void JrnRezCpyHttp::slOtvetHttpSgn(int status)
{
    fAnswered = true;
    fAnswer = QString::fromUtf8(fHttp->ansRequest());
    fLastStatus = status;
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::slOtvetHttpSgn:" << fName << fTag << fAnswer << status;
    fHttp->delReply();
    static_cast<void>(otvetHttpSgn(status)); // its failures are in the last message; the file stays queued
    endSend();
}

// A file leaves the queue only on a success answer without an error whose
// text holds no "HTTP ERROR"; an error page or a redirection keeps it,
// whatever status the network library gave it.
int JrnRezCpyHttp::otvetHttpSgn(int status)
{
    if (status == 111) {
        lastMsg(111, fTag + tr(" Нет связи с сервером."));
        if (fDbg)
            qDebug() << "JrnRezCpyHttp::post err:" << fTag << status << fAnswer;
        return 1;
    }
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::post otvet:" << fTag << status << fAnswer;
    const int at = fAnswer.indexOf("HTTP ERROR");
    // Only a success answer (2xx) means the server took the lines: a
    // redirection or any other answer comes without an error from the
    // network library, and the file has not reached its place.
    const int http = fHttp ? fHttp->httpStatus() : 0;
    if (at < 0 && status == 0 && http != 0 && (http < 200 || http > 299)) {
        fLastStatus = http;
        lastMsg(http, fTag + tr(" Ошибка запроса к серверу %1").arg(http));
        return 1;
    }
    if (at < 0) {
        if (status == 0) {
            if (!remFile(fSentFile)) {
                lastMsg(1, tr("Отправленный файл <%1> не удалён из очереди и будет отправлен снова.").arg(fSentFile));
                return 1;
            }
            forget(fSentFile);
            return 0;
        }
        lastMsg(status, fTag + tr(" Ошибка запроса к серверу %1").arg(status));
        return 1;
    }
    const QString codeText = fAnswer.mid(at + 11, 3);
    const int code = codeText.toInt();
    fLastStatus = code;
    qDebug() << "JrnRezCpyHttp::post otvet err:" << fTag << codeText << code << fAnswer;
    if (code == 400)
        lastMsg(400, fTag + tr(" Ошибка формата запроса"));
    else if (code == 409)
        lastMsg(409, fTag + tr(" Задание с таким uuid уже есть на сервере"));
    else
        lastMsg(code ? code : 1, fTag + tr(" Ошибка запроса к серверу %1").arg(codeText));
    return 1;
}

void JrnRezCpyHttp::endSend()
{
    fSending = false;
    if (fClaimHeld) {
        static_cast<void>(httpNetObmenEnd(QString::fromLatin1(ClaimName))); // released in any case
        fClaimHeld = false;
    }
}

void JrnRezCpyHttp::term()
{
    fStopped = true;
}
