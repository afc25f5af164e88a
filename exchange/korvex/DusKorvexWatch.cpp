// Once a second the link looks whether an automatic load or unload is due,
// from or to the exchange folder or the FTP server, and whether the bonus
// queue is to be sent.
#include "exchange/korvex/DusKorvex.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"

#include "common/Globals.h"
#include "common/NetObmen.h"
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

QString DusKorvex::loadSignature(const QString& path)
{
    // the load file lies where the back office writes: a plain file only,
    // never a pipe that would hold the tick
    QFile f;
    if (!openForRead(&f, path))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QString();
    const QFileInfo fi(path);
    return QStringLiteral("%1;%2;%3")
        .arg(fi.size())
        .arg(fi.lastModified().toMSecsSinceEpoch())
        .arg(QString::fromLatin1(h.result().toHex()));
}

void DusKorvex::testDirChangeLocLds()
{
    if (!locJobBeg())
        return;
    const QString dir = sobmPath + QLatin1Char('/') + dirLoad;
    bool due = false;
    if (!fnLoadFlag.isEmpty())
        due = starLoad ? !ForeignGround::plainFiles(dir, {fnLoadFlag}).isEmpty()
                       : entryExists(dir + QLatin1Char('/') + fnLoadFlag);
    else
        due = starLoad ? !ForeignGround::plainFiles(dir, {fnLoad}).isEmpty()
                       : entryExists(dir + QLatin1Char('/') + fnLoad);
    // A file the link keeps in place and that nothing marks as taken is
    // loaded again only once it changed: a restart command in it would
    // otherwise restart the till at every interval.
    const bool bySignature = due && loadAction == 0 && fnLoadFlag.isEmpty() && !starLoad;
    const QString sigFile = workDir + QStringLiteral("/ldsloc.sig");
    QString sig;
    if (bySignature) {
        sig = loadSignature(dir + QLatin1Char('/') + fnLoad);
        QFile kept(sigFile);
        if (!sig.isEmpty() && kept.open(QIODevice::ReadOnly) && QString::fromLatin1(kept.readAll()) == sig) {
            due = false;
            if (dbgWord & 0x0020)
                qDebug() << "DusKorvex::testDirChangeLocLds: файл не изменился" << fnLoad;
        }
    }
    if (due) {
        const int rc = luGetSprav(kLoc);
        if (bySignature) {
            // without its signature the file is loaded again at the next pass
            if (rc != 0 || sig.isEmpty() || !putWhole(sigFile, sig.toLatin1())) {
                if (rc == 0 && !sig.isEmpty())
                    SysLog::logErrT(tr("Tellor Korvex: не записан файл <%1>.").arg(sigFile));
                QFile::remove(sigFile);
            }
        }
        testReboot();
    }
    locJobEnd(&lastLds);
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
// protocol on, each failed step is in the log already.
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
    static_cast<void>(ftpGetSprav()); // see above
    if (pdomnom1)
        static_cast<void>(ftpGetDomMrkSprav()); // likewise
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
