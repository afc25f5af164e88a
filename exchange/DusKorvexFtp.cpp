/*
 * Exchanges files with the Korvex back office over FTP at set intervals: goods come in, shift
 * journals and reports go out. Start-up builds the transport, the tick thread and the worker; from
 * then on each tick lowers one counter per job and runs the jobs whose counter has fallen below
 * zero, loads in one connection and unloads in another. Receipt and shift events only set flags or
 * counters, which a later tick acts on. Most jobs pass their data through the same local file,
 * fnLocFtp, so they have to run one after another. Reading and building the contents is left to
 * the Korvex link and the report builder.
 */
#include "exchange/DusKorvexFtp.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "common/TextFiles.h"
#include "exchange/DusAdmRpt.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexRep.h"
#include "net/ObmenFtp.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "marking/DomNom1.h"
#include "exchange/ThrDusKorvexFtp.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Null until creForLink has made the worker, and null again if a later call finds the separate
// exchange switched off.
DusKorvexFtp *pdkvftp = nullptr;

static const char *const OpenFolder = "..";

DusKorvexFtp::DusKorvexFtp()
    : QThread(nullptr), dkvRep(new DusKorvexRep())
{
    qDebug() << "DusKorvexFtp::DusKorvexFtp:";
}

DusKorvexFtp::~DusKorvexFtp()
{
    delete dkvRep;
}

// Takes ownership of rep and deletes the builder held so far. Passing the current one is ignored,
// as it would otherwise be deleted while still in use; null is ignored too, so dkvRep can be used
// without a test. initObmFtp initialises whichever builder is set at that time, so a replacement
// belongs before it.
void DusKorvexFtp::setRep(DusKorvexRep *rep)
{
    if (!rep || rep == dkvRep)
        return;
    delete dkvRep;
    dkvRep = rep;
}

// Start-up of the worker for the Korvex link (called by the start-up once
// the link has initialised): the transport, the tick thread and the worker,
// only when both "Периодические отчёты" and "Обмен по FTP при периодических
// отчётах как отдельный процесс" are "+". The FTP settings are those of the
// main exchange's table "Обмен/Параметры FTP".
bool DusKorvexFtp::creForLink()
{
    // The pointers are cleared before the settings are tested, so a false result means that all
    // three are null.
    pobmftp = nullptr;
    pthrdkvftp = nullptr;
    pdkvftp = nullptr;
    if (!pduskorvex || !pduskorvex->perRpt || !pduskorvex->perRptFtp)
        return false;
    // The transport and the tick thread are made before the worker is set up: initObmFtp works on
    // the first, and init connects to a signal of the second.
    pobmftp = new ObmenFtp();
    pthrdkvftp = new ThrDusKorvexFtp();
    pdkvftp = new DusKorvexFtp();

    const FtpSettings set = readFtpSettings();
    if (!pdkvftp->initObmFtp(set.netType, set.user, set.password, set.connType, set.server, set.connTimeout,
                             set.attempts, set.lossTimeout, set.abortMode, set.checkNet, set.checkStr)) {
        // the ticks still run: each exchange then fails at its connection and logs it
        const QString text = tr("Периодический обмен по FTP: транспорт не инициализирован. %1")
                                 .arg(pobmftp ? pobmftp->getLastMsg() : QString());
        SysLog::logErrT(text);
        SysLog::addMsg(1, text);
    }
    pdkvftp->setLoadParm(pduskorvex->dirLoad, pduskorvex->fnLoad, pduskorvex->fnLoadFlag, pduskorvex->fnLoadErr,
                         pduskorvex->loadAction, false);
    pdkvftp->setUnloadParm(pduskorvex->dirUnld, pduskorvex->fnUnld, pduskorvex->unldIfExists);
    pdkvftp->setTmpParm(srabPath + "/dat/duskvftp.txt", srabPath + "/dat/tmp.txt", sobmPath, "/tmp");
    // The worker is fully set and connected before the thread starts, so the first tick cannot
    // meet it without folders or periods.
    pdkvftp->init();
    pthrdkvftp->init();
    pthrdkvftp->start(QThread::InheritPriority);
    // QThread accepts a priority only while the thread runs, so this has to follow start.
    pthrdkvftp->setPriority(QThread::NormalPriority);
    return true;
}

// Collects the connection's settings from two tables. Missing tables or unreadable fields raise no
// error here: texts stay empty and numbers fall back to 60 seconds for connecting, 30 seconds for
// a lost connection and one attempt.
DusKorvexFtp::FtpSettings DusKorvexFtp::readFtpSettings()
{
    auto tableFile = [](const QString &table) {
        return sysAdm ? sysAdm->getBinFileName(QStringLiteral("Обмен/"), table) : QString();
    };
    const QString ftp = tableFile(QStringLiteral("Параметры FTP"));
    const QString opt = tableFile(QStringLiteral("Опции"));
    auto text = [](const QString &file, const QString &field) {
        return fileKesh && !file.isEmpty() ? fileKesh->getReprFromFile(file, 0, field, QString::fromLatin1(fmtPlain))
                                           : QString();
    };
    // the time-outs are times of day ("00:01:00") used as seconds
    auto secs = [&ftp](const QString &field) {
        bool ok = false;
        const int s = ftp.isEmpty() ? 0 : getSecsFromFile(ftp, 0, field, &ok);
        return ok ? s : 0;
    };
    FtpSettings set;
    set.netType = text(ftp, QStringLiteral("тип сети"));
    set.user = text(ftp, QStringLiteral("пользователь"));
    set.password = text(ftp, QStringLiteral("пароль"));
    set.connType = text(ftp, QStringLiteral("тип соединения"));
    set.server = text(ftp, QStringLiteral("адрес сервера"));
    // "00:01:00" gives 60. A zero or failed reading is below 1 and takes the default, so no
    // time-out of zero reaches the transport.
    const int conn = secs(QStringLiteral("таймаут установки связи"));
    set.connTimeout = conn < 1 ? 60 : conn;
    const int loss = secs(QStringLiteral("таймаут потери связи"));
    set.lossTimeout = loss < 1 ? 30 : loss;
    bool ok = false;
    const int attempts = text(ftp, QStringLiteral("попыток установки связи")).trimmed().toInt(&ok);
    set.attempts = ok && attempts >= 1 ? attempts : 1;
    // The mode is on unless the table holds exactly this text, so an empty or missing table also
    // means on.
    set.abortMode = text(ftp, QStringLiteral("аварийное завершение обмена")) != QStringLiteral("прерывание обмена");
    set.checkNet = text(opt, QStringLiteral("проверка сети перед обменом")) == QLatin1String("+");
    set.checkStr = text(opt, QStringLiteral("строка для проверки сети"));
    return set;
}

// Converts an interval into ticks. With 300 seconds and a tick of 60 the result is 300 / 60 + 1 =
// 6; the counter starts at 6 and the job runs when it drops below zero, on the seventh tick, so
// never before its interval is over. An interval below one second gives 0, which switches the job
// off.
int DusKorvexFtp::periodFrom(int intervalSec, int tick)
{
    return intervalSec >= 1 && tick > 0 ? intervalSec / tick + 1 : 0;
}

int DusKorvexFtp::period(Op op) const
{
    switch (op) {
    case Dez: return perDez;
    case Lds: return perLds;
    case Jrn: return perJrn;
    case Xrpt: return perXrpt;
    case Srpt: return perSrpt;
    }
    return 0;
}

int DusKorvexFtp::countdown(Op op) const
{
    switch (op) {
    case Dez: return cntDez;
    case Lds: return cntLds;
    case Jrn: return cntJrn;
    case Xrpt: return cntXrpt;
    case Srpt: return cntSrpt;
    }
    return 0;
}

// The FTP settings come from the main transport's table "Параметры FTP".
bool DusKorvexFtp::initObmFtp(const QString &netType, const QString &user, const QString &password,
                              const QString &connType, const QString &server, int connTimeout, int attempts,
                              int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr)
{
    // The bits of the debug word are spread over three places: 0x40 goes to the transport, 0x1 to
    // this worker's own messages and 0x10 to the report builder.
    const int word = pduskorvex ? pduskorvex->dbgWord : 0;
    bool ok = false;
    // Without a transport the result is false, yet the report builder is still initialised below.
    // The builder's failure is only logged and does not alter the result, which speaks for the
    // transport alone.
    if (pobmftp) {
        pobmftp->setFtpDbgParm((word & 0x40) ? 1 : 0);
        ok = pobmftp->init(netType, user, password, connType, server, connTimeout, attempts, lossTimeout,
                           abortMode, checkNet, checkStr, pduskorvex ? pduskorvex->checkByList : true);
    }
    flDbgFtp = word & 0x1;
    qDebug() << "DusKorvexFtp::initObmFtp ok:" << ok << ((word & 0x40) ? 1 : 0) << flDbgFtp << bool(word & 0x40);
    if (!dkvRep->init((word & 0x10) ? 1 : 0))
        SysLog::logErrT(QString("%1: Ошибки инициализации выгрузки журнала смены").arg("DusKorvexFtp"));
    return ok;
}

void DusKorvexFtp::setLoadParm(const QString &dir, const QString &fn, const QString &flag, const QString &err,
                               int action, bool alwaysErrFile)
{
    Q_UNUSED(alwaysErrFile);
    dirLoad = dir;
    fnLoad = fn;
    fnLoadFlag = flag;
    fnLoadErr = err;
    loadAction = action;
}

void DusKorvexFtp::setUnloadParm(const QString &dir, const QString &fn, int ifExists)
{
    dirUnld = dir;
    fnUnld = fn;
    unldIfExists = ifExists;
}

// The temporary files go to the program's private temporary folder, not
// under fixed names in the shared "/tmp".
void DusKorvexFtp::setTmpParm(const QString &locFtp, const QString &tmpTxt, const QString &obmDir,
                              const QString &tmpDir)
{
    Q_UNUSED(tmpTxt);
    Q_UNUSED(obmDir);
    Q_UNUSED(tmpDir);
    fnLocFtp = locFtp;
    dirTmp = getTmpDir();
}

void DusKorvexFtp::init()
{
    flPutToJrn = false;
    flDbgFtp = pduskorvex && (pduskorvex->dbgWord & 0x1);
    // The tick length comes first because all periods below are counted in ticks. Without a link a
    // 60 second tick is assumed and all periods become 0.
    tickSec = ThrDusKorvexFtp::tickFrom(pduskorvex ? pduskorvex->ftpCheckSec : 60);
    perDez = periodFrom(pduskorvex ? pduskorvex->dezPeriodSec : 0, tickSec);
    perLds = periodFrom(pduskorvex ? pduskorvex->loadIntervalSec : 0, tickSec);
    perJrn = periodFrom(pduskorvex ? pduskorvex->jrnIntervalSec : 0, tickSec);
    perXrpt = periodFrom(pduskorvex ? pduskorvex->xrptIntervalSec : 0, tickSec);
    perSrpt = periodFrom(pduskorvex ? pduskorvex->srptIntervalSec : 0, tickSec);
    // Each counter starts at its full period, so these jobs wait one interval after start-up. A
    // job that is switched off starts at 0 and is never lowered, so it cannot fall below zero.
    cntDez = perDez;
    cntLds = perLds;
    cntJrn = perJrn;
    cntXrpt = perXrpt;
    qDebug() << "DusKorvexFtp::init:" << flDbgFtp << tickSec << perDez << perLds << perJrn << perXrpt << perSrpt;
    flPutToJrn = false;
    flEndSmen = false;
    // These connections are made by name and looked up at run time: a signal the journal does not
    // have costs a warning, not the start-up. UniqueConnection keeps a second init from making
    // each event arrive twice.
    if (jrnsmen) {
        // the shift journal's signals, once it has them
        connect(jrnsmen, SIGNAL(sgPutToJrn()), this, SLOT(slPutToJrn()), Qt::UniqueConnection);
        connect(jrnsmen, SIGNAL(sgEndSmen()), this, SLOT(slEndSmen()), Qt::UniqueConnection);
    }
    // The connection type is automatic, so the slot runs in the thread the worker object lives in,
    // not in the tick thread that sends the signal. A long transfer therefore occupies the
    // worker's thread.
    if (pthrdkvftp)
        connect(pthrdkvftp, &ThrDusKorvexFtp::sgTestChangeDirNew, this, &DusKorvexFtp::slTestChangeDirNew,
                Qt::UniqueConnection);
    // The sales report is due at the very first tick. cntChekSrpt starts one above its limit, so
    // it is not zero and timeOutSrpt does not take the empty count as a reason to put the report
    // off.
    cntSrpt = -1;
    flTovSrpt = false;
    srptDue = false;
    nChekSrpt = pduskorvex ? pduskorvex->srptChekCount : 0;
    cntChekSrpt = nChekSrpt + 1;
}

// A period of 0 means the job is off: its counter stays where it is. Counters are lowered below
// zero without a limit, and a due job stays due until its counter is set back.
void DusKorvexFtp::countDown(int per, int *cnt)
{
    if (per > 0)
        --*cnt;
}

// Runs on each tick. All counters are lowered before any test, so time goes on counting while the
// transport is busy or the net is down. A return before a job has run leaves its counter below
// zero, and the next tick tries again.
void DusKorvexFtp::slTestChangeDirNew()
{
    countDown(perDez, &cntDez);
    countDown(perLds, &cntLds);
    countDown(perJrn, &cntJrn);
    countDown(perXrpt, &cntXrpt);
    countDown(perSrpt, &cntSrpt);
    // This job needs no transport from here, so it runs ahead of the busy and net tests and is not
    // held up by them.
    if (cntDez < 0) {
        qDebug() << "DusKorvexFtp::testChangeDirNew gmb:";
        if (pduskorvex)
            static_cast<void>(pduskorvex->testChangeDirDez()); // an unsent queue stays for the next period
        cntDez = perDez;
    } else if (cntLds >= 0 && cntJrn >= 0 && cntXrpt >= 0 && cntSrpt >= 0) {
        return;
    }
    if (!pobmftp)
        return;
    if (pobmftp->isBusy()) {
        qDebug() << "DusKorvexFtp::testChangeDirNew ftp:";
        return;
    }
    // The same test as above is needed once more: after the job above has run alone, nothing may
    // be due for FTP, and no connection should be opened.
    if (cntLds >= 0 && cntJrn >= 0 && cntXrpt >= 0 && cntSrpt >= 0)
        return;
    const bool net = pobmftp->testNet(QString());
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::testChangeDirNew net:" << net;
    if (!net)
        return;
    if (cntLds < 0) {
        qDebug() << "DusKorvexFtp::testChangeDirNew lds:";
        if (pobmftp->begFtp(dirLoad) == 0) {
            // The listing is used only when the name holds exactly one "*"; with none or several,
            // the name is taken as it stands.
            if (pduskorvex && pduskorvex->starLoad && pduskorvex->fnLoad.count('*') == 1) {
                loadSpravStar(OpenFolder);
                qDebug() << "DusKorvexFtp::testChangeDirNew /loadsprav:";
            } else {
                loadSpravOne(OpenFolder);
            }
            qDebug() << "DusKorvexFtp::testChangeDirNew loaddom:";
            loadDomMrkSprav(OpenFolder);
            qDebug() << "DusKorvexFtp::testChangeDirNew /loaddom:";
            if (pobmftp->endFtp() != 0)
                SysLog::logErrT(pobmftp->getLastMsg());
            qDebug() << "DusKorvexFtp::testChangeDirNew endftp:";
        } else {
            SysLog::logErrT(pobmftp->getLastMsg());
        }
        // Set back even when the connection failed, so a load waits a whole period for its next
        // try. The unloads below differ: if their connection cannot be opened, their counters stay
        // below zero and the next tick tries again.
        cntLds = perLds;
        qDebug() << "DusKorvexFtp::testChangeDirNew /lds:" << cntLds;
    }
    if (cntJrn < 0 || cntXrpt < 0 || cntSrpt < 0) {
        if (pobmftp->begFtp(dirUnld) != 0) {
            SysLog::logErrT(pobmftp->getLastMsg());
            return;
        }
        if (cntJrn < 0) {
            qDebug() << "DusKorvexFtp::testChangeDirNew jrn:";
            unloadJrns(OpenFolder);
            unloadDom(OpenFolder);
            unloadAnketa(OpenFolder);
            // The counter goes back whatever the three unloads achieved. Journals that did not get
            // through carry no mark and are picked up in the next period.
            cntJrn = perJrn;
        }
        if (cntXrpt < 0) {
            // A due X report waits for something new: until a receipt is written or the shift
            // ends, the counter stays below zero, and the report goes with the first tick after
            // such an event. If both happened, the report is sent first and then removed, so a
            // closed shift leaves none on the server.
            if (flPutToJrn) {
                unloadXrpt(OpenFolder);
                flPutToJrn = false;
                cntXrpt = perXrpt;
            }
            if (flEndSmen) {
                removeXrpt(OpenFolder);
                flEndSmen = false;
                cntXrpt = perXrpt;
            }
        }
        if (cntSrpt < 0)
            timeOutSrpt();
        // the uploads before were each confirmed by the server; a close that
        // fails after them is told all the same
        if (pobmftp->endFtp() != 0)
            SysLog::logErrT(tr("Выгрузка по FTP: ошибка завершения сеанса. %1").arg(pobmftp->getLastMsg()));
    }
}

void DusKorvexFtp::slPutToJrn()
{
    // Only notes the event. The transfer is left to the tick, which knows whether the transport is
    // free.
    qDebug() << "DusKorvexFtp::slPutToJrn:";
    flPutToJrn = true;
}

void DusKorvexFtp::slEndSmen()
{
    qDebug() << "DusKorvexFtp::slEndSmen:";
    flEndSmen = true;
}

// --- loads -------------------------------------------------------------------

void DusKorvexFtp::loadSpravOne(const QString &folder)
{
    if (!pduskorvex || !pobmftp)
        return;
    // The link's error file names serve its other loads too, so they are borrowed here and put
    // back at the end. A new return in between would have to restore them as well.
    const QString keptErr = pduskorvex->loadErrFile;
    const QString keptErrName = pduskorvex->fnLoadErr;
    pduskorvex->fnLoadErr = fnLoadErr;
    static_cast<void>(pduskorvex->setRabFilesForFtp(0)); // sets the work names only
    const int rc = pobmftp->zagrFn(folder, fnLoad, fnLocFtp, fnLoadFlag, loadAction != 0);
    qDebug() << "DusKorvexFtp::loadSprav zagr rc:" << rc;
    if (rc == 0) {
        pduskorvex->setFlRabota(true);
        const bool ok = pduskorvex->getSpravLoc();
        const QString errFile = dirTmp + "/tmp_err.txt";
        // QFileInfo reports size 0 for a missing file, so this covers both an absent and an empty
        // error list; a report goes back only when there is something in it.
        if (QFileInfo(errFile).size() > 0) {
            if (pobmftp->vigrFn(folder, fnLoadErr, errFile, QString(), true) != 0)
                SysLog::logErrT(pobmftp->getLastMsg());
            static_cast<void>(remFile(fnLocFtp)); // the local copy: the next load writes it anew
        }
        qDebug() << "DusKorvexFtp::loadSprav sprav ok:" << ok;
        // The run or restart the load asked for; a failed load asks for none.
        if (ok)
            pduskorvex->testReboot();
        else if (pduskorvex->dropReboot())
            SysLog::logErrT(pduskorvex->getLastMsg());
    } else {
        SysLog::logErrT(pobmftp->getLastMsg());
    }
    pduskorvex->loadErrFile = keptErr;
    pduskorvex->fnLoadErr = keptErrName;
}

// Loads each file that matches the pattern by placing its names in the members loadSpravOne reads,
// one file after another. The pattern itself sits in the same members, so it is saved before the
// loop and put back after it; otherwise the next period would look for the last file's name only.
void DusKorvexFtp::loadSpravStar(const QString &folder)
{
    if (!pduskorvex || !pobmftp)
        return;
    const int rc = pobmftp->listFn(folder, fnLoad, false);
    qDebug() << "DusKorvexFtp::loadSpravStar list rc:" << rc << dirLoad << fnLoad;
    if (rc != 0)
        return;
    const QString keptLoad = fnLoad;
    const QString keptFlag = fnLoadFlag;
    const QString keptErr = fnLoadErr;
    const int n = pduskorvex->getStarList(pobmftp->getListName());
    if (n == 0) {
        qDebug() << "DusKorvexFtp::loadSpravStar:" << tr("Загрузка: нет файлов");
        return;
    }
    // Local copies keep the loop independent of the link's own lists, since each load works on the
    // link. The three lists run in parallel: entry i holds one file, its flag and its error file.
    const QStringList loads = pduskorvex->starLoadList;
    const QStringList flags = pduskorvex->starFlagList;
    const QStringList errs = pduskorvex->starErrList;
    for (int i = 0; i < n; ++i) {
        fnLoad = loads.at(i);
        fnLoadFlag = flags.at(i);
        fnLoadErr = errs.at(i);
        qDebug() << "DusKorvexFtp::loadSpravStar i:" << i << fnLoad << fnLoadFlag << fnLoadErr;
        loadSpravOne(folder);
    }
    fnLoad = keptLoad;
    fnLoadFlag = keptFlag;
    fnLoadErr = keptErr;
}

void DusKorvexFtp::loadDomMrkSprav(const QString &folder)
{
    if (flDbgFtp)
        qDebug() << "DusKorvex::loadDomMrkSprav:" << static_cast<void *>(pdomnom1);
    if (!pdomnom1 || !pobmftp)
        return;
    // The marking part chooses both names, and the server and the temporary folder use the same
    // ones. The report travels back under its own name, in the session that brought the file.
    const QString name = pdomnom1->getMrkServName();
    const QString local = dirTmp + "/" + name;
    const QString errName = pdomnom1->getMrkServErrName();
    const QString localErr = dirTmp + "/" + errName;
    if (flDbgFtp)
        qDebug() << "DusKorvex::loadDomMrkSprav fns:" << name << local << errName << localErr;
    const int rc = pobmftp->zagrFn(folder, name, local, QString(), true);
    if (flDbgFtp)
        qDebug() << "DusKorvex::loadDomMrkSprav rc:" << rc;
    if (rc == 0) {
        const int t = pdomnom1->getMrkSpravLoc(local, localErr);
        // Only a report this load saved goes back: a file left at its name
        // (an earlier load's, or one the folder did not let be removed) is
        // not this load's.
        const int v = pdomnom1->spravReportSaved() ? pobmftp->vigrFn(folder, errName, localErr, QString(), true) : 0;
        if (flDbgFtp)
            qDebug() << "DusKorvex::loadDomMrkSprav rcs rcv:" << t << v;
        if (v != 0)
            SysLog::logErrT(pobmftp->getLastMsg());
    }
}

// --- unloads -----------------------------------------------------------------

bool DusKorvexFtp::prepUnload()
{
    // Common preparation of the unloads that go through the link: it points the link's work folder
    // and file names to the FTP exchange. On false the cause is logged where there is one, and the
    // caller must send nothing.
    if (!pduskorvex || !pobmftp)
        return false;
    if (!pduskorvex->setVigrRabDirFtp(fnLocFtp)) {
        SysLog::logErrT(pduskorvex->getLastMsg());
        return false;
    }
    static_cast<void>(pduskorvex->setVigrRabFilesFtp()); // sets the work names only
    pduskorvex->setFlRabota(true);
    return true;
}

// Sends the shift journals not yet unloaded as one file. The order protects against loss and
// repetition: a file still waiting on the server is dealt with first, then the report is built and
// uploaded, and only after a successful upload are the journals marked.
void DusKorvexFtp::unloadJrns(const QString &folder)
{
    qDebug() << "DusKorvexFtp::unloadJrns:" << folder;
    if (!prepUnload())
        return;
    const int rc = unldTestFile(folder, fnUnld, unldIfExists);
    qDebug() << "DusKorvexFtp::unloadJrns list ok:" << true << rc << folder << fnUnld << pobmftp->getListName();
    if (rc != 0)
        return;
    QList<ParaZI> send;
    QList<ParaZI> done;
    // ".jro" is the same ending setJrnUnld gives its marks, so the two must be changed together.
    creJrnUnld(".jro", &send, &done);
    const int star = pduskorvex->getStarNom(send);
    dbgPrintZIList("DusKorvexFtp::unloadJrns jrn:", &send);
    dbgPrintZIList("DusKorvexFtp::unloadJrns jro:", &done);
    qDebug() << "DusKorvexFtp::unloadJrns star:" << star << send.size();
    if (send.isEmpty())
        return;
    int err = 0;
    // The builder may advance the number. It goes back to the link before the upload, so a failed
    // transfer does not turn the count back.
    int reportNo = pduskorvex->reportNo;
    const QString text = dkvRep->creStrJrnRpt(send, &done, &reportNo, &err);
    pduskorvex->reportNo = reportNo;
    bool any = false;
    // An entry of done counts as read only with a shift number above zero. The marking loop below
    // uses the same test, so a journal that was not read stays unmarked.
    for (const ParaZI &j : qAsConst(done))
        any = any || j.z > 0;
    if (!any) {
        // not one journal could be read: nothing worth sending
        SysLog::logErrT(dkvRep->getLastMsg());
        return;
    }
    const bool written = strToFile(fnLocFtp, text, 1);
    const int vrc = written ? pobmftp->vigrFn(folder, fnUnld, fnLocFtp, QString(), true) : 1;
    qDebug() << "DusKorvexFtp::unloadJrns tofile vigr:" << written << vrc;
    if (!written || vrc != 0) {
        SysLog::logErrT(pobmftp->getLastMsg());
        return;
    }
    for (const ParaZI &j : qAsConst(done)) {
        // a journal without its mark goes again with the next unload
        if (j.z > 0 && !setJrnUnld(j))
            SysLog::logErrT(tr("Выгрузка по FTP: журнал смены %1 выгружен, но не отмечен выгруженным").arg(j.z));
    }
}

// The mark is an empty file named after the shift; its existence is all that matters. Success
// means the file could be created.
bool DusKorvexFtp::setJrnUnld(const ParaZI &jrn)
{
    QFile f(jrnDir() + kkiizzzz(QString(), jrn.z, jrn.i) + ".jro");
    const bool made = f.open(QIODevice::WriteOnly);
    f.close();
    return made;
}

// Decides whether a new unload file may be written: 0 for yes, 14 when an earlier one still lies
// there. With mode 0 the earlier file is left alone and blocks. With other modes it is fetched,
// checked by the link and deleted, and a failure at any of these steps blocks as well, so data not
// yet processed is not overwritten. A listing that fails counts as no file.
int DusKorvexFtp::unldTestFile(const QString &folder, const QString &name, int mode)
{
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unldTestFile:" << folder << name << mode;
    if (pobmftp->listFn(folder, name, true) != 0)
        return 0;
    if (!pobmftp->getListName().contains(name))
        return 0;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unldTestFile file:" << tr("файл выгрузки есть");
    if (mode == 0)
        return 14;
    // The earlier file is fetched into the shared local file, so this has to be finished before
    // the new report is written there.
    if (!pobmftp->ftpGet(name, fnLocFtp)) {
        if (flDbgFtp)
            qDebug() << "DusKorvexFtp::unldTestFile get:" << tr("Выгрузка: файл выгрузки не прочитан");
        return 14;
    }
    if (!pduskorvex->testUnldFile(fnLocFtp)) {
        if (flDbgFtp)
            qDebug() << "DusKorvexFtp::unldTestFile testunld:" << tr("Выгрузка: файл выгрузки не обработан");
        return 14;
    }
    if (pobmftp->ftpRemove(name))
        return 0;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unldTestFile remove:" << tr("Выгрузка: файл выгрузки не удалён");
    return 14;
}

void DusKorvexFtp::unloadXrpt(const QString &folder)
{
    const bool prep = prepUnload();
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadXrpt:" << prep;
    if (!prep)
        return;
    int err = 0;
    const QString text = dkvRep->creStrXrpt(pduskorvex->reportNo, &err);
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadXrpt sreprc:" << err;
    // a report that could not be built whole would replace the last whole
    // one on the server: nothing goes
    if (err != 0) {
        SysLog::logErrT(tr("Выгрузка X-отчёта не выполнена: %1").arg(dkvRep->getLastMsg()));
        return;
    }
    // a report cut short locally would replace the last whole one
    const bool written = strToFile(fnLocFtp, text, 1);
    // The X report has its own name beside the journals' file: "rep.txt" becomes "xrep.txt".
    // removeXrpt builds the name the same way, so both must agree.
    const int rc = written ? pobmftp->vigrFn(folder, "x" + fnUnld, fnLocFtp, QString(), true) : 1;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadXrpt ok rc:" << written << rc << folder << "x" + fnUnld << fnLocFtp;
    if (!written)
        SysLog::logErrT(tr("Выгрузка X-отчёта: не записан файл %1").arg(fnLocFtp));
    else if (rc != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

void DusKorvexFtp::removeXrpt(const QString &folder)
{
    if (!prepUnload())
        return;
    const int rc = pobmftp->delFn(folder, "x" + fnUnld);
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::removeXrpt rc:" << rc;
    if (rc != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

void DusKorvexFtp::unloadDom(const QString &folder)
{
    if (!pdomnom1 || !pobmftp)
        return;
    const QString dir = srabPath + "/dat";
    const QStringList patterns = pdomnom1->getVigrFiltrs();
    const QStringList exts = pdomnom1->getVigrExt();
    QStringList list;
    // The transfer needs a pair of extensions. If there are not exactly two, the list stays empty,
    // and the test below ends before it reaches at(0) and at(1).
    if (exts.size() == 2)
        list = getVigrListFn(dir, patterns, exts);
    qDebug() << "DusKorvexFtp::unloadDom:" << patterns << list;
    if (!list.isEmpty() && pobmftp->vigrListFn(folder, dir + "/", list, exts.at(0), exts.at(1)) != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

void DusKorvexFtp::unloadAnketa(const QString &folder)
{
    if (!pduskorvex || !pobmftp)
        return;
    const QString dir = pduskorvex->localUnldDir;
    if (dir.isEmpty())
        return;
    // The same two extensions go to the search and to the transfer, so they must stay in step with
    // the literals below.
    const QStringList exts{".txt", ".txo"};
    const QStringList list = getVigrListFn(dir, {"anketa*.txt"}, exts);
    qDebug() << "DusKorvexFtp::unloadAnketa:" << folder << "anketa*.txt" << list << exts;
    if (!list.isEmpty() && pobmftp->vigrListFn(folder, dir + "/", list, ".txt", ".txo") != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

void DusKorvexFtp::unloadBonus(const QString &folder)
{
    if (!pduskorvex || !pobmftp || !pduskorvex->isBon() || pduskorvex->localUnldDir.isEmpty())
        return;
    const QString dir = pduskorvex->localUnldDir;
    const QStringList list = QDir(dir).entryList({"*.bon", "*.bnn"}, QDir::Files, QDir::Name);
    if (!list.isEmpty() && pobmftp->vigrListFn(folder, dir + "/", list, QString(), QString()) != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

// --- sales report ------------------------------------------------------------

void DusKorvexFtp::unloadSrpt(const QString &folder)
{
    Q_UNUSED(folder);
    const QString jrn = jrnsmen ? srabPath + jrnsmen->jrnFileName() : QString();
    if (!prepUnload())
        return;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadSrpt rpt:" << jrn;
    // The report is built by the administrative reports, which leave it in the work folder's "dat"
    // as sales<number>.rep; it goes out under the same name. Without that part rc is 1, as for a
    // failed report, and nothing is sent.
    DusAdmRpt *const adm = DusAdmRpt::current();
    const int rc = adm ? adm->rptSal(ParaZI(0, 0)) : 1;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadSrpt rptrc:" << rc << jrn;
    if (rc != 0)
        return;
    const QString n = kkKKMnom();
    const int rc2 = pobmftp->vigrFn(OpenFolder, QString("sales%1.rep").arg(n),
                                    srabPath + QString("/dat/sales%1.rep").arg(n), QString(), false);
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::unloadSrpt ftprc:" << rc2 << QFile::exists(jrn);
    if (rc2 != 0)
        SysLog::logErrT(pobmftp->getLastMsg());
}

// Sends the sales report or puts it off by a whole period. It is put off while a receipt is being
// filled or when no receipt was closed since the last report, unless the receipt count has already
// made it due.
void DusKorvexFtp::timeOutSrpt()
{
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::timeOutSrpt:" << flTovSrpt << cntChekSrpt;
    if (!srptDue && (flTovSrpt || cntChekSrpt == 0)) {
        cntSrpt = perSrpt;
        return;
    }
    unloadSrpt(OpenFolder);
    // Counting starts again from zero, so a period without receipts sends nothing.
    cntChekSrpt = 0;
    flTovSrpt = false;
    srptDue = false;
    cntSrpt = perSrpt;
}

void DusKorvexFtp::slBegTovSrpt()
{
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::slBegTovSrpt:";
    begTovSrpt();
}

void DusKorvexFtp::begTovSrpt()
{
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::begTovSrpt:";
    // Marks a receipt as begun; endChekSrpt clears the mark. In between, a report due only by time
    // is put off.
    flTovSrpt = true;
}

void DusKorvexFtp::slEndChekSrpt()
{
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::slEndChekSrpt:";
    endChekSrpt();
}

// The receipt count starts no transfer of its own: it marks the report due,
// and the next tick's unload connection sends it.
void DusKorvexFtp::endChekSrpt()
{
    ++cntChekSrpt;
    if (flDbgFtp)
        qDebug() << "DusKorvexFtp::endChekSrpt:" << cntChekSrpt << flTovSrpt;
    // The limit has to be exceeded: with nChekSrpt at 3, the first three receipts after a report
    // bring the count to 3 and the fourth makes the report due. A limit of 0 makes it due after
    // each receipt.
    if (cntChekSrpt > nChekSrpt)
        srptDue = true;
    flTovSrpt = false;
    // A due report gets -1, so the next tick takes it up. Otherwise the full period starts anew,
    // which means the interval is measured from the last receipt and not from the last report.
    cntSrpt = srptDue ? -1 : perSrpt;
}
