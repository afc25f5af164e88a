// Once a second the link looks whether an automatic load or unload is due,
// from or to the exchange folder or the FTP server, and whether the bonus
// queue is to be sent.
#include "exchange/korvex/DusKorvex.h"
#include "common/BoundedFile.h"
#include "common/FileUtils.h"
#include "common/ForeignLimits.h"
#include "common/ForeignGround.h"
#include "common/ForeignListing.h"

#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "exchange/DusAdmRpt.h"
#include "fiscal/Skidka.h"
#include "net/Obmen.h"
#include "marking/DomNom1.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLoc = QStringLiteral("Лок");
const QString kFtp = QStringLiteral("FTP");
const QStringList kTags{QStringLiteral("Lds"), QStringLiteral("Udj"), QStringLiteral("Udx")};

} // namespace

std::function<QDateTime()> DusKorvex::watchClock;

QDateTime DusKorvex::watchNow() const
{
    return watchClock ? watchClock() : QDateTime::currentDateTime();
}

void DusKorvex::testChangeDir()
{
    if (!isSpravMod || perRptFtp)
        return;
    if (perRpt) {
        testDirChangeLoc();
        testDirChangeFtp();
    }
    slTestDirChangeDez();
}

void DusKorvex::slTestDirChangeDez()
{
    if (dezPeriodSec == 0)
        return;
    if (dezCount >= 1) {
        --dezCount;
        return;
    }
    dezCount = dezPeriodSec;
    // An empty queue is not sent; a failed sending waits the retry interval.
    if (getDezCount() != 0 && testChangeDirDez() != 0)
        dezCount = retrySec;
    QCoreApplication::processEvents();
}

void DusKorvex::testDirChangeLoc()
{
    if (busyLoc)
        return;
    busyLoc = true;
    for (const QString& tag : kTags)
        slTestDirChangeLoc(tag);
    busyLoc = false;
}

void DusKorvex::testDirChangeFtp()
{
    if (busyFtp)
        return;
    busyFtp = true;
    for (const QString& tag : kTags)
        slTestDirChangeFtp(tag, false);
    busyFtp = false;
}

void DusKorvex::slTestDirChangeLoc(const QString& tag)
{
    if (getTipAvt(tag) != kLoc)
        return;
    fromIdTCD(tag);
    if (curInterval == 0)
        return;
    if (curCount >= 1) {
        --curCount;
        toIdTCD(tag, true);
        return;
    }
    curCount = curInterval;
    toIdTCD(tag, true);
    testDirChangeLocId(tag);
    QCoreApplication::processEvents();
}

void DusKorvex::slTestDirChangeFtp(const QString& tag, bool forced)
{
    if (getTipAvt(tag) != kFtp)
        return;
    fromIdTCD(tag);
    if (!forced) {
        if (curInterval == 0)
            return;
        if (curCount >= 1) {
            --curCount;
            toIdTCD(tag, true);
            return;
        }
    }
    int sec = retrySec;
    if (ifNetZapret(&sec, tag)) {
        curCount = sec;
        toIdTCD(tag, true);
        return;
    }
    const QString owner = QStringLiteral("DusKorvex::slTestDirChangeFtp ") + tag;
    if (begDkvFtp(owner, QString()) != 0) {
        toIdTCD(tag, false);
        return;
    }
    curCount = curInterval;
    toIdTCD(tag, true);
    // The job's own FTP operations work inside the slot the watcher holds.
    ftpWatchOwner = owner;
    testDirChangeFtpId(tag);
    ftpWatchOwner.clear();
    static_cast<void>(ftpNetObmenEnd(owner)); // the slot is free either way; a mismatch is logged
}

bool DusKorvex::ftpSlotBeg(const QString& name)
{
    if (!ftpWatchOwner.isEmpty() && ftpNetObmenFl && ftpNetObmenName == ftpWatchOwner)
        return true;
    // An operation of a menu report that holds the slot works inside it;
    // the watcher's jobs wait for it.
    if (ftpHeldForNested(name))
        return true;
    return ftpNetObmenBeg(name);
}

void DusKorvex::ftpSlotEnd(const QString& name)
{
    if (!ftpWatchOwner.isEmpty() && ftpNetObmenFl && ftpNetObmenName == ftpWatchOwner)
        return;
    if (ftpHeldForNested(name))
        return;
    static_cast<void>(ftpNetObmenEnd(name)); // the slot is free either way; a mismatch is logged
}

bool DusKorvex::ftpHeldForNested(const QString& name) const
{
    return !ftpHoldOwner.isEmpty() && ftpNetObmenFl && ftpNetObmenName == ftpHoldOwner && name != ftpHoldOwner
           && !name.startsWith(QLatin1String("DusKorvex::slTestDirChangeFtp"));
}

void DusKorvex::ftpHoldEnd(const QString& name)
{
    ftpHoldOwner.clear();
    ftpSlotEnd(name);
}

void DusKorvex::testDirChangeLocId(const QString& tag)
{
    if (tag == QStringLiteral("Lds"))
        testDirChangeLocLds();
    else if (tag == QStringLiteral("Udj"))
        testDirChangeLocUdj();
    else if (tag == QStringLiteral("Udx"))
        testDirChangeLocUdx();
    else if (tag == QStringLiteral("Uds"))
        testDirChangeLocUds();
}

void DusKorvex::testDirChangeFtpId(const QString& tag)
{
    if (tag == QStringLiteral("Lds")) {
        if (isSpravMod)
            testDirChangeFtpLds();
    } else if (tag == QStringLiteral("Udj")) {
        testDirChangeFtpUdj();
    } else if (tag == QStringLiteral("Udx")) {
        testDirChangeFtpUdx(false);
    } else if (tag == QStringLiteral("UdxDel")) {
        testDirChangeFtpUdx(true);
    }
}

// ---- The folder jobs ----

bool DusKorvex::locJobBeg()
{
    if (flRabota)
        return false;
    flRabota = true;
    return true;
}

void DusKorvex::locJobEnd(QDateTime* last)
{
    flRabota = false;
    if (last)
        *last = watchNow();
}

// The digest of a load file larger than this is taken on a thread of its
// own, so that the window's tick never waits for it.
static const qint64 kSigAtOnce = 1024 * 1024;

// A digest of a load file made off the window's thread: the file as opened
// (its stamp), and the digest once done (empty when the read failed).
struct DusKorvex::LoadSigJob {
    QByteArray stamp;
    std::atomic<bool> done{false};
    QString digest;
};

namespace {

QString digestOf(BoundedFile* f)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    char buf[65536];
    qint64 n;
    while ((n = f->read(buf, sizeof buf)) > 0)
        h.addData(buf, int(n));
    return n < 0 || f->overLimit() ? QString() : QString::fromLatin1(h.result().toHex());
}

} // namespace

DusKorvex::SigState DusKorvex::loadSignature(const QString& path, QString* sig)
{
    // the load file lies where the back office writes: a plain file within
    // the bound of a load only, never a pipe that would hold the tick
    BoundedFile f(ForeignLimit::kLoad);
    if (!openForRead(&f, path)) {
        sigJob.reset();
        return SigState::Refused;
    }
    struct stat st;
    if (::fstat(f.handle(), &st) != 0)
        return SigState::Refused;
    const QByteArray stamp = QByteArray::number(qint64(st.st_size)) + ';' + QByteArray::number(qint64(st.st_ino)) + ';'
                             + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                             + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ';'
                             + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
                             + QByteArray::number(qint64(st.st_ctim.tv_nsec));
    const QString head = QStringLiteral("%1;%2;").arg(qint64(st.st_size)).arg(
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    if (!sigJob || sigJob->stamp != stamp) {
        auto job = std::make_shared<LoadSigJob>();
        job->stamp = stamp;
        sigJob = job;
        if (st.st_size <= kSigAtOnce) {
            job->digest = digestOf(&f);
            job->done = true;
        } else {
            // the digest of a large file is made on a thread of the pool; this
            // pass goes on, and a later one finds it done
            const int fd = ::fcntl(f.handle(), F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                sigJob.reset();
                return SigState::Refused;
            }
            QThreadPool::globalInstance()->start([job, fd] {
                BoundedFile g(ForeignLimit::kLoad);
                if (g.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                    job->digest = digestOf(&g);
                else
                    ::close(fd);
                job->done = true;
            });
        }
    }
    if (!sigJob->done)
        return SigState::Pending;
    if (sigJob->digest.isEmpty())
        return SigState::Refused;
    *sig = head + sigJob->digest;
    return SigState::Ready;
}

void DusKorvex::testDirChangeLocLds()
{
    if (!locJobBeg())
        return;
    const QString dir = sobmPath + QLatin1Char('/') + dirLoad;
    const QString wanted = fnLoadFlag.isEmpty() ? fnLoad : fnLoadFlag;
    bool due = false;
    std::optional<QStringList> listed;
    if (starLoad) {
        // The folder is listed off the window's thread: however many names
        // others lay there, the tick waits for it only a moment, and a
        // listing not done by then answers at a later pass. The load takes
        // the same listing: its sets of load file, flag and error file.
        if (!ldsListing)
            ldsListing = std::make_shared<ForeignListing>();
        listed = ldsListing->plainFiles(dir, {fnLoad, fnLoadFlag, fnLoadErr});
        due = listed && hasStarFlag(*listed);
    } else {
        due = entryExists(dir + QLatin1Char('/') + wanted);
    }
    // A file the link keeps in place and that nothing marks as taken is
    // loaded again only once it changed: a restart command in it would
    // otherwise restart the till at every interval. The signature is kept
    // in the work folder, which the restart leaves as it is.
    const QString sigFile = ldsSigFn;
    const bool bySignature = due && loadAction == 0 && fnLoadFlag.isEmpty() && !starLoad && !sigFile.isEmpty();
    QString sig;
    if (bySignature) {
        const SigState state = loadSignature(dir + QLatin1Char('/') + fnLoad, &sig);
        QFile kept(sigFile);
        if (state == SigState::Pending) {
            // the digest is on its way: the load waits for a later pass
            due = false;
        } else if (state == SigState::Ready && kept.open(QIODevice::ReadOnly) && QString::fromLatin1(kept.readAll()) == sig) {
            due = false;
            if (dbgWord & 0x0020)
                qDebug() << "DusKorvex::testDirChangeLocLds: файл не изменился" << fnLoad;
        }
    }
    if (due) {
        rebootDropped = false;
        const int rc = luGetSprav(kLoc, listed);
        // a listing made before the load knows nothing of what it took away
        ldsListing.reset();
        if (bySignature) {
            // without its signature the file is loaded again at the next pass
            if (rc != 0 || sig.isEmpty() || !putWhole(sigFile, sig.toLatin1())) {
                if (rc == 0 && !sig.isEmpty())
                    SysLog::logErrT(tr("Tellor Korvex: не записан файл <%1>.").arg(sigFile));
                QFile::remove(sigFile);
            }
        }
        tellDroppedReboot(rc);
        testReboot();
    }
    locJobEnd(&lastLds);
}

void DusKorvex::tellDroppedReboot(int rc)
{
    if (rc == 0) {
        rebootDropTold.clear();
        return;
    }
    if (!rebootDropped)
        return;
    rebootDropped = false;
    const QString text = getLastMsg();
    SysLog::logErrT(tr("Tellor Korvex: загрузка справочников, код %1. %2").arg(rc).arg(text));
    if (text == rebootDropTold)
        return;
    rebootDropTold = text;
    operatorMessage(tr("Загрузка справочников"), text);
}

void DusKorvex::testDirChangeLocUdj()
{
    if (!locJobBeg())
        return;
    if (setVigrRabDir(kLoc) && QFileInfo::exists(unldFlagFile))
        watchRc(QStringLiteral("выгрузка журналов по флагу"), luPutFlagSmenJrn(kLoc));
    if (luPutUnldSmenJrnSmen(kLoc) == 0 && !creUnldFlag())
        watchRc(QStringLiteral("флаг выгрузки"), 1);
    locJobEnd(&lastUdj);
}

void DusKorvex::testDirChangeLocUdx()
{
    if (!locJobBeg())
        return;
    watchRc(QStringLiteral("выгрузка X-отчёта"), luPutXrpt());
    locJobEnd(&lastUdx);
}

void DusKorvex::testDirChangeLocUds()
{
    if (!locJobBeg())
        return;
    if (DusAdmRpt *const adm = DusAdmRpt::current())
        watchRc(QStringLiteral("отчёт о продажах"), adm->rptSal(ParaZI()));
    locJobEnd(&lastUds);
}

// ---- The FTP jobs ----

// A watcher's job has no operator at the screen: what failed goes to the
// log with the job's message (and stays the link's last message). With the
// protocol on, each failed step is in the log already. (A failed load whose
// file asked for a restart is told the operator: tellDroppedReboot.)
void DusKorvex::watchRc(const QString& job, int rc)
{
    if (rc != 0 && !isDkvProtokol())
        SysLog::logErrT(tr("Tellor Korvex: %1, код %2. %3").arg(job).arg(rc).arg(getLastMsg()));
}

bool DusKorvex::ftpJobBeg()
{
    if (flRabota)
        return false;
    flRabota = true;
    if (obmen)
        obmen->setFlOtmena(false);
    return true;
}

void DusKorvex::ftpJobEnd(QDateTime* last)
{
    flRabota = false;
    if (obmen)
        obmen->setFlOtmena(true);
    if (last)
        *last = watchNow();
}

void DusKorvex::testDirChangeFtpLds()
{
    if (!ftpJobBeg())
        return;
    // a pass mostly finds nothing to load: the steps' messages are in the
    // link's protocol, and the last message
    rebootDropped = false;
    tellDroppedReboot(ftpGetSprav());
    if (pdomnom1)
        static_cast<void>(ftpGetDomMrkSprav()); // see above
    testReboot();
    ftpJobEnd(&lastLds);
}

void DusKorvex::testDirChangeFtpUdj()
{
    if (!ftpJobBeg())
        return;
    watchRc(QStringLiteral("выгрузка журналов"), ftpPutSmenJrn(true));
    watchRc(QStringLiteral("выгрузка марок"), vigrDom());
    watchRc(QStringLiteral("выгрузка анкет"), vigrAnketa());
    if (jrnByFlagAuto) {
        byFlag = true;
        watchRc(QStringLiteral("выгрузка журналов по флагу"), ftpPutFlagSmenJrn());
        byFlag = false;
    }
    ftpJobEnd(&lastUdj);
}

void DusKorvex::testDirChangeFtpUdx(bool del)
{
    if (!ftpJobBeg())
        return;
    if (del)
        watchRc(QStringLiteral("удаление X-отчёта"), delXrpt());
    else
        watchRc(QStringLiteral("выгрузка X-отчёта"), vigrXrpt());
    ftpJobEnd(&lastUdx);
}

// ---- Catch-up runs ----

void DusKorvex::slLastDirChangeLoc(const QString& tag)
{
    if (getTipAvt(tag) != kLoc)
        return;
    fromIdTCD(tag);
    const QDateTime last = tag == QStringLiteral("Lds") ? lastLds : tag == QStringLiteral("Udj") ? lastUdj : lastUdx;
    if (curInterval == 0 || (last.isValid() && last.secsTo(watchNow()) < curInterval))
        return;
    testDirChangeLocId(tag);
}

void DusKorvex::testLastDirChangeLoc(const QString& tag)
{
    if (busyFtp)
        return;
    busyFtp = true;
    slLastDirChangeLoc(tag);
    busyFtp = false;
}

void DusKorvex::testLastLocLds()
{
    testLastDirChangeLoc(QStringLiteral("Lds"));
}

void DusKorvex::testLastLocUdj()
{
    testLastDirChangeLoc(QStringLiteral("Udj"));
}

void DusKorvex::testLastLocUdx()
{
    testLastDirChangeLoc(QStringLiteral("Udx"));
}

void DusKorvex::testLastChangeDir(const QString& tag)
{
    if (!isSpravMod || perRptFtp)
        return;
    if (tag == QStringLiteral("Dez")) {
        slTestDirChangeDez();
        return;
    }
    if (perRpt)
        testLastDirChangeLoc(tag);
}
