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
#include "common/ForeignListing.h"
#include "common/ForeignRoot.h"

#include <QCryptographicHash>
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
    // The number the copier goes by is its own, in the work folder; the copy
    // in the queue folder is only written, for whoever reads it there: a
    // number laid there never makes the numbers sent go back or repeat.
    fNumberFile = srabPath + QStringLiteral("/dat/httptrans.next.txt");
    fNumberCopy = QStringLiteral("httptrans.next.txt");
    bool ok = false;
    if (QFile::exists(fNumberFile)) {
        fNextTr = readAllFile(fNumberFile, 3).trimmed().toInt(&ok);
    } else {
        // The first start of a version that keeps the number in the work
        // folder: an earlier one kept it in the queue folder alone, and the
        // shift's numbering goes on from there, once.
        const std::optional<QByteArray> kept = queueRoot().readFile(fNumberCopy, 64);
        fNextTr = kept ? kept->trimmed().toInt(&ok) : 0;
    }
    if (!ok || fNextTr < 1 || !QFile::exists(fNumberFile)) {
        if (!ok || fNextTr < 1)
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
    const QByteArray text = QByteArray::number(fNextTr);
    if (!mkpath(srabPath + QStringLiteral("/dat")) || !saveFileWhole(fNumberFile, text))
        return false;
    // the copy is replaced whole through the queue folder: a link laid at its
    // name is replaced, never written through
    ForeignRoot root = queueRoot();
    if (!root.saveWhole(fNumberCopy, text))
        SysLog::logErrT(tr("Резервное копирование чеков по HTTP. Не записана копия номера транзакции <%1>.")
                            .arg(fQueueDir + fNumberCopy));
    return true;
}

QString JrnRezCpyHttp::recordFile() const
{
    return srabPath + QStringLiteral("/dat/jrnhttp.queued.txt");
}

ForeignRoot JrnRezCpyHttp::queueRoot() const
{
    QString rel;
    const ForeignRoot top = ForeignRoot::holding(QDir::cleanPath(fQueueDir), &rel);
    return top.openRoot(rel);
}

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray identityText(const ForeignRoot::Identity &id)
{
    return QByteArray::number(id.device) + '\t' + QByteArray::number(id.inode) + '\t' + QByteArray::number(id.size);
}

bool identityFrom(const QList<QByteArray> &f, int at, ForeignRoot::Identity *id, QByteArray *digest)
{
    if (f.size() < at + 4)
        return false;
    bool a = false, b = false, c = false;
    id->device = f.at(at).toLongLong(&a);
    id->inode = f.at(at + 1).toLongLong(&b);
    id->size = f.at(at + 2).toLongLong(&c);
    *digest = QByteArray::fromHex(f.at(at + 3));
    return a && b && c && (digest->size() == 32 || id->size < 0);
}

} // namespace

// The record holds a line per queue file: its name, device, inode, length
// and digest, then, for an addition on its way, the same of the file as it
// will be. A record of an earlier form holds the names alone.
void JrnRezCpyHttp::loadRecord()
{
    fQueued.clear();
    fToldForeign.clear();
    fToldMany = false;
    bool ok = false;
    const QByteArray bytes = baFromFile(recordFile(), &ok);
    QStringList named;
    if (ok) {
        for (const QByteArray &raw : bytes.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty())
                continue;
            if (!line.contains('\t')) {
                named << QString::fromUtf8(line);
                continue;
            }
            const QList<QByteArray> f = line.split('\t');
            Queued q;
            if (!identityFrom(f, 1, &q.id, &q.digest))
                continue;
            q.pending = identityFrom(f, 5, &q.pendingId, &q.pendingDigest);
            fQueued.insert(QString::fromUtf8(f.at(0)), q);
        }
    } else {
        // A queue left by a run that kept no record: its files of the
        // program's own user are taken as queued by it, nothing the exchange
        // account wrote.
        const ForeignRoot root = queueRoot();
        for (const QString &n : root.plainFiles(QString(), {QStringLiteral("*.*.rep.txt")})) {
            const std::optional<ForeignRoot::Entry> e = root.stat(n);
            if (e && e->mine && e->links == 1)
                named << n;
        }
    }
    // the names an earlier run wrote are its files as they are now
    for (const QString &n : named)
        adopt(n);
    if (!named.isEmpty() && !saveRecord())
        lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
}

void JrnRezCpyHttp::adopt(const QString &name)
{
    const ForeignRoot root = queueRoot();
    const std::optional<ForeignRoot::Identity> id = root.identity(name);
    const std::optional<QByteArray> bytes = id ? root.readKnown(name, *id, fBound) : std::nullopt;
    if (!bytes)
        return;
    Queued q;
    q.id = *id;
    q.digest = sha256(*bytes);
    fQueued.insert(name, q);
}

bool JrnRezCpyHttp::saveRecord()
{
    QByteArray out;
    for (auto it = fQueued.cbegin(); it != fQueued.cend(); ++it) {
        out += it.key().toUtf8() + '\t' + identityText(it->id) + '\t' + it->digest.toHex();
        if (it->pending)
            out += '\t' + identityText(it->pendingId) + '\t' + it->pendingDigest.toHex();
        out += '\n';
    }
    const QString dat = srabPath + QStringLiteral("/dat");
    return mkpath(dat) && saveFileWhole(recordFile(), out);
}

void JrnRezCpyHttp::forget(const QString &sent)
{
    fQueued.remove(sent.mid(fQueueDir.size()));
    if (!saveRecord())
        SysLog::logErrT(tr("Резервное копирование чеков по HTTP. Не записан список файлов очереди <%1>.").arg(recordFile()));
}

std::optional<QByteArray> JrnRezCpyHttp::vouched(const QString &name, bool *changed)
{
    *changed = false;
    auto it = fQueued.find(name);
    if (it == fQueued.end())
        return std::nullopt;
    Queued &q = *it;
    const ForeignRoot root = queueRoot();
    // whether a read that worked, or the refusal of one, says the file is
    // no longer what the copier wrote
    const auto other = [](const std::optional<QByteArray> &bytes, const QByteArray &digest) {
        return bytes ? sha256(*bytes) != digest
                     : ForeignRoot::refusedAsChanged();
    };
    // as the copier wrote it last
    if (q.id.size >= 0) {
        const std::optional<QByteArray> bytes = root.readKnown(name, q.id, fBound);
        if (bytes && sha256(*bytes) == q.digest) {
            if (q.pending) {
                // the addition never reached the file
                q.pending = false;
                static_cast<void>(saveRecord()); // the record vouches for the file either way
            }
            return bytes;
        }
        *changed = other(bytes, q.digest);
        if (!q.pending || !*changed)
            return std::nullopt;
    }
    if (!q.pending)
        return std::nullopt;
    // as the addition on its way left it (a power cut before the record
    // heard the addition was made)
    ForeignRoot::Identity want = q.pendingId;
    if (want.device < 0) {
        const std::optional<ForeignRoot::Identity> now = root.identity(name);
        *changed = now && now->size != want.size;
        if (!now || now->size != want.size)
            return std::nullopt;
        want = *now;
    }
    const std::optional<QByteArray> bytes = root.readKnown(name, want, fBound);
    *changed = other(bytes, q.pendingDigest);
    if (!bytes || *changed)
        return std::nullopt;
    q.id = want;
    q.digest = q.pendingDigest;
    q.pending = false;
    q.hash.reset();
    static_cast<void>(saveRecord()); // the record vouches for the file either way
    return bytes;
}

QStringList JrnRezCpyHttp::ownQueued(const QString &prefix)
{
    QStringList out;
    QStringList gone;
    const ForeignRoot root = queueRoot();
    for (auto it = fQueued.cbegin(); it != fQueued.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        if (root.hasEntry(it.key()))
            out << it.key();
        else
            gone << it.key();
    }
    if (!gone.isEmpty()) {
        for (const QString &n : gone) {
            // a file the power took before it was made held nothing yet
            if (fQueued.value(n).id.size >= 0)
                lastMsg(1, tr("Файл очереди <%1> удалён не программой: его записи не отправлены.").arg(fQueueDir + n));
            fQueued.remove(n);
        }
        if (!saveRecord())
            lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
    }
    return out;
}

// How many foreign names of the queue folder are remembered as told.
static const int ToldForeignRemembered = 1000;

void JrnRezCpyHttp::tellForeign()
{
    if (!fListing)
        fListing = std::make_shared<ForeignListing>();
    const std::optional<QStringList> names = fListing->plainFiles(fQueueDir, {QStringLiteral("*.*.rep.txt")});
    for (const QString &n : names.value_or(QStringList())) {
        if (fQueued.contains(n) || fToldForeign.contains(n))
            continue;
        if (fToldForeign.size() >= ToldForeignRemembered) {
            if (!fToldMany)
                lastMsg(1, tr("В папке <%1> больше %2 файлов, не поставленных в очередь программой: они не "
                              "отправляются, следующие не называются.")
                               .arg(fQueueDir)
                               .arg(ToldForeignRemembered));
            fToldMany = true;
            break;
        }
        fToldForeign.insert(n);
        lastMsg(1, tr("Файл <%1> не поставлен в очередь программой: он не отправляется.").arg(fQueueDir + n));
    }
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

int JrnRezCpyHttp::freeNumber(int number) const
{
    // a name others took is left to them: the file goes under the next one
    const ForeignRoot root = queueRoot();
    for (int i = 0; i < 1000; ++i, ++number) {
        const QString name = getFileName(number).mid(fQueueDir.size());
        if (!fQueued.contains(name) && !root.hasEntry(name))
            return number;
    }
    return -1;
}

bool JrnRezCpyHttp::createQueued(QString *target, int number, const QByteArray &bytes)
{
    if (bytes.size() > fBound) {
        // a file past the bound is never sent
        lastMsg(1, tr("Записи чека больше %1 байт: в файл очереди не помещаются.").arg(fBound));
        return false;
    }
    const int free = freeNumber(number);
    if (free < 0)
        return false;
    *target = getFileName(free);
    const QString name = target->mid(fQueueDir.size());
    Queued q;
    q.pending = true;
    q.pendingId.size = bytes.size();
    q.pendingDigest = sha256(bytes);
    fQueued.insert(name, q);
    ForeignRoot root = queueRoot();
    ForeignRoot::Identity made;
    if (!saveRecord() || !root.createNew(name, bytes, &made)) {
        fQueued.remove(name);
        if (!saveRecord())
            lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
        return false;
    }
    Queued &in = fQueued[name];
    in.id = made;
    in.digest = in.pendingDigest;
    in.pending = false;
    in.hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    in.hash->addData(bytes);
    // the file is whole: a record not rewritten now still vouches for it
    static_cast<void>(saveRecord()); // the record holds the file as on its way, which vouches for it too
    return true;
}

bool JrnRezCpyHttp::appendQueued(const QString &name, const QByteArray &bytes, bool *lost)
{
    *lost = false;
    auto it = fQueued.find(name);
    if (it == fQueued.end())
        return false;
    if (!it->hash) {
        // the first addition of this run: the file's bytes as the record has them
        bool changed = false;
        const std::optional<QByteArray> now = vouched(name, &changed);
        it = fQueued.find(name);
        if (!now || it == fQueued.end()) {
            // a file that is no longer the copier's takes no more lines
            if (changed) {
                *lost = true;
                fQueued.remove(name);
                fToldForeign.insert(name);
            }
            return false;
        }
        it->hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
        it->hash->addData(*now);
    }
    Queued &q = *it;
    const std::shared_ptr<QCryptographicHash> hash = q.hash;
    const ForeignRoot::Identity was = q.id;
    hash->addData(bytes);
    q.pending = true;
    q.pendingId = q.id;
    q.pendingId.size = q.id.size + bytes.size();
    q.pendingDigest = hash->result();
    ForeignRoot root = queueRoot();
    ForeignRoot::Identity after;
    const bool saved = saveRecord();
    if (!saved || !root.appendKnown(name, was, bytes, &after)) {
        const bool changed = saved && ForeignRoot::refusedAsChanged();
        Queued &back = fQueued[name];
        back.pending = false;
        back.hash.reset();
        if (changed) {
            // replaced or changed since: no longer the copier's
            *lost = true;
            fQueued.remove(name);
            fToldForeign.insert(name);
        }
        static_cast<void>(saveRecord()); // the record as it was vouches for the file as it is
        return false;
    }
    Queued &in = fQueued[name];
    in.id = after;
    in.digest = in.pendingDigest;
    in.pending = false;
    static_cast<void>(saveRecord()); // the record holds the file as on its way, which vouches for it too
    return true;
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
    const QByteArray bytes = fromUnicode(CpUtf8, text);
    // the journal's queue files are those of the copier's record
    const QStringList list = ownQueued(fK + fZ + ".");
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile dir:" << list;
    QString target = getFileName(n);
    bool ok;
    if (list.isEmpty()) {
        ok = createQueued(&target, n, bytes);
    } else if (fSending && (list.size() == 1 || fQueueDir + list.last() == fSentFile)) {
        // A new file, so that the one on its way is not changed (its lines
        // would go with it unsent).
        if (!createAfter(list.last(), n, bytes, &target, &ok))
            return 1;
        if (fDbg)
            qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile httpinprogok:" << ok << target;
        return queued(ok, n, target);
    } else if (queuedSize(list.last()) + bytes.size() > fBound) {
        // The journal's file would pass the bound of what is sent and stay
        // unsent for ever: the lines begin the next file.
        if (!createAfter(list.last(), n, bytes, &target, &ok))
            return 1;
    } else {
        target = fQueueDir + list.last();
        bool lost = false;
        ok = appendQueued(list.last(), bytes, &lost);
        if (lost) {
            // the file is no longer the copier's: the lines go to a new one
            lastMsg(1, tr("Файл очереди <%1> изменён не программой: он не отправляется.").arg(target));
            ok = createQueued(&target, n, bytes);
        }
        if (list.size() > 1 && fDbg)
            qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile:"
                     << tr("Рез.копир.журналов: больше одного файла для HTTP") << list;
    }
    if (fDbg)
        qDebug() << "JrnRezCpyHttp::putHttpKasKorvexChekToFile ok:" << ok << target;
    return queued(ok, n, target);
}

// When the numbers began again (a shift close, a lost number file) the new
// file goes after the journal's last file instead of over it: the next lines
// are added to the last file, which must be the newest. The name holds the
// number's last 8 digits, so the comparison is in that form: a number past
// 99999999 would make a name that sorts before the last file, and the next
// lines would be added to that file.
bool JrnRezCpyHttp::createAfter(const QString &last, int first, const QByteArray &bytes, QString *target, bool *ok)
{
    bool numbered = false;
    const int lastNumber = last.section(QLatin1Char('.'), 1, 1).toInt(&numbered);
    int number = numbered && first % NameNumbers <= lastNumber ? lastNumber + 1 : first;
    number = freeNumber(number);
    if (number < 0 || (numbered && getFileName(number).mid(fQueueDir.size()) <= last)) {
        // no 8-digit name is left after the last file
        lastMsg(1, tr("Нет имени для нового файла очереди после <%1>.").arg(fQueueDir + last));
        fNextTr = first;
        return false;
    }
    *ok = createQueued(target, number, bytes);
    return true;
}

qint64 JrnRezCpyHttp::queuedSize(const QString &name) const
{
    const Queued q = fQueued.value(name);
    return qMax(qMax(q.id.size, q.pending ? q.pendingId.size : 0), qint64(0));
}

// After the queue file's write: the numbers used stay used only when the
// lines were queued; the next number is kept on disk.
int JrnRezCpyHttp::queued(bool ok, int first, const QString &target)
{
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
    tellForeign();
    return ownQueued(QString());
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
    // is posted is the program's own: a file of one link within the bound of
    // a queue file whose identity and bytes are those the record holds.
    std::optional<QByteArray> bytes;
    int at = 0;
    for (; at < list.size() && !bytes; ++at) {
        fSentFile = fQueueDir + list.at(at);
        bool changed = false;
        bytes = vouched(list.at(at), &changed);
        if (bytes)
            break;
        if (changed) {
            // no longer what the copier wrote: told, left, never sent
            fQueued.remove(list.at(at));
            fToldForeign.insert(list.at(at));
            if (!saveRecord())
                lastMsg(1, tr("Не записан список файлов очереди <%1>.").arg(recordFile()));
            lastMsg(1, tr("Файл очереди <%1> изменён не программой: он не отправляется.").arg(fSentFile));
        } else {
            lastMsg(1, tr("Не прочитан файл очереди <%1>, он остаётся в очереди: %2.")
                           .arg(fSentFile, ForeignRoot::refusal()));
        }
    }
    if (bytes)
        ++at;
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
