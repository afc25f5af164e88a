/*
 * Sets up the back-office link and holds the helpers its loads and unloads share. init must run
 * first: it finds the options and agents tables, derives the folders and connects the progress
 * slots. Until it has found the tables, the look-ups answer with an empty value or -1, and the
 * quantity control lets goods through. Messages gather in one text through lastMsg, while progress
 * and modem or FTP states go to a single window that may be absent. Cancelling clears a shared
 * flag rather than stopping the work by force.
 */
#include "exchange/DusZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "net/Obmen.h"
#include "journal/Jrn.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QFile>

DusZelmar *pduszelmar = nullptr;

namespace {

const QString agtFolder = QStringLiteral("Доп. учётная система/Ostrivan Tellor/");

// The static inside the function is built on first use, so the hook does not depend on the
// initialisation order of globals. The reference lets setFolderChoiceHook assign through it.
DusZelmar::FolderChoiceHook &folderChoiceHook()
{
    static DusZelmar::FolderChoiceHook hook;
    return hook;
}

} // namespace

DusZelmar::DusZelmar(QObject *parent)
    : QObject(parent)
{
    prefix = tr("Ostrivan Tellor");
    srcKeys << QStringLiteral("LOC") << QStringLiteral("USB") << QStringLiteral("FTP");
    srcNames << tr("Лок") << tr("USB") << tr("FTP");
    // Counted from zero, 2 is the FTP entry; keys and names must therefore keep the same order.
    srcDflt = 2;
    // The floors below ask the link in use (pduszelmar).
    static_cast<void>(JrnZelmarLink::install([]() -> JrnZelmarLink * { return pduszelmar; })); // the same source every time
    // Both lambdas read pduszelmar at each call instead of capturing this object, so they follow a
    // later change of the pointer and give null while there is no link.
    static_cast<void>(AgtZelmarLink::install([]() -> AgtZelmarLink * { return pduszelmar; })); // the same source every time
}

DusZelmar::~DusZelmar()
{
    delete rptWin;
    selFlow.close();
}

bool DusZelmar::init(const QString &workPath)
{
    prefix = tr("Ostrivan Tellor");
    rabPath = workPath;
    delRptExecWin();
    SysLog::logText(agtFolder + QStringLiteral(": таблицы."));
    bool ok = false;
    optDsr = setDsrFnDflt(agtFolder, QStringLiteral("Опции"), &optFn, &ok);
    // The layout and the file name are dropped together: resetTab and testDrobnKol take an empty
    // optFn to mean that there are no options.
    if (!ok || !optDsr || optFn.isEmpty()) {
        optDsr = nullptr;
        optFn.clear();
        return false;
    }
    static_cast<void>(initAgt()); // the agents table is optional: without it no agent signs
    // Needs optFn from the step above, since the load and unload folders are read from that file.
    if (resetTab(QStringLiteral("Опции")).first != 0)
        return false;
    // The data folder keeps its own rights: it holds the journals and the
    // users table; the back office writes through the exchange folder.
    datDir = workPath + QStringLiteral("/dat");
    obmDir = sobmPath;
#ifdef Q_OS_WIN
    // Here the staging and mount folders lie under the working folder and are created. On other
    // systems usbDir keeps the value it was declared with.
    tmpDir = workPath + QStringLiteral("/tmp");
    usbDir = workPath + QStringLiteral("/mnt/usb");
    mkpath(tmpDir);
    mkpath(usbDir);
#else
    // Staging files live in the program's own temporary folder, never under
    // fixed names in the shared one.
    tmpDir = getTmpDir();
#endif
    // The unique connection lets init run again without a slot being called twice for one signal.
    if (spravtov)
        connect(spravtov, &SpravTov::snRedukcTov, this, &DusZelmar::slRedukcTov, Qt::UniqueConnection);
    if (obmen) {
        connect(obmen, &Obmen::snFtpState, this, &DusZelmar::slFtpState, Qt::UniqueConnection);
        connect(obmen, &Obmen::snMdmState, this, &DusZelmar::slMdmState, Qt::UniqueConnection);
    }
    rebootPending = false;
    razd = razdTxt();
    // razdTxt gives an empty text when the table, its file or the value is missing; a comma then
    // serves as separator.
    if (razd.isEmpty())
        razd = QStringLiteral(",");
    setDbgParm(fileKesh ? fileKesh->getIntFromFile(optFn, 0, QStringLiteral("уровень сообщений")) : 0);
    // An empty name is acceptable here, as ownTable skips empty table names.
    pdrFn = sysAdm ? sysAdm->getBinFileName(QStringLiteral("Настройки скидок/Ostrivan Tellor/"),
                                            QStringLiteral("Подарки"))
                   : QString();
    return true;
}

QPair<int, QString> DusZelmar::resetTab(const QString &table)
{
    SysLog::logText(QStringLiteral("DusZelmar::resetTab: ") + table);
    if (table != QStringLiteral("Опции") || !fileKesh || optFn.isEmpty())
        return qMakePair(0, QString());
    // Brings a folder option to one form: a leading slash and none at the end, so "load/" becomes
    // "/load". The size test keeps a lone "/" intact, and an empty option stays empty instead of
    // turning into the root.
    auto folder = [this](const QString &field) {
        QString dir = fnKKM(fileKesh->getReprFromFile(optFn, 0, field, QStringLiteral("0,r, ")).trimmed(), -1);
        if (dir.isEmpty())
            return dir;
        if (!dir.startsWith(QLatin1Char('/')))
            dir.prepend(QLatin1Char('/'));
        if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
            dir.chop(1);
        return dir;
    };
    zagrDir = folder(QStringLiteral("папка загрузки"));
    vigrDir = folder(QStringLiteral("папка выгрузки"));
    return qMakePair(0, QString());
}

void DusZelmar::setDbgParm(int level)
{
    qDebug() << "DusZelmar::setDbgParm:" << level;
    dbgLevel = level;
}

void DusZelmar::lastMsg(int code, const QString &text)
{
    if (text.isEmpty())
        return;
    SysLog::logToMsgs(&lastMsgText, prefix + QStringLiteral(". ") + text, code != 0);
}

// An answer line that cannot be written is logged: the answer is then
// missing or short, which its reader sees.
void DusZelmar::errToFile(QFile &file, const QString &text)
{
    const QByteArray line = (text + QStringLiteral("\r\n")).toUtf8();
    // The file must arrive closed, as opening an open QFile fails. ReadWrite creates a missing
    // file and keeps existing content, but starts at position 0, hence the seek to the end.
    bool ok = file.open(QIODevice::ReadWrite);
    if (ok) {
        // The chain stops at the first failure. The flush makes an error in the buffered write
        // show up here, where it can still be logged.
        ok = file.seek(file.size()) && file.write(line) == line.size() && file.flush();
        file.close();
    }
    if (!ok)
        SysLog::logErrT(QStringLiteral("DusZelmar: не записан ответ %1: %2").arg(file.fileName(), text));
}

void DusZelmar::errToFile(const QString &file, const QString &text)
{
    QFile f(file);
    errToFile(f, text);
}

QString DusZelmar::progressText(const QString &text, qint64 done, qint64 total)
{
    // Adding half the total rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. A zero
    // total means the size is unknown, and the bare count also avoids dividing by zero.
    const QString figure = total != 0 ? QString::number((done * 100 + total / 2) / total) + QLatin1Char('%')
                                      : QString::number(done);
    return text + QLatin1Char(' ') + figure;
}

void DusZelmar::progress(const QString &text, qint64 done, qint64 total)
{
    if (flWinOpen && rptWin)
        rptWin->setState(progressText(text, done, total));
}

void DusZelmar::slRedukcTov(int lines)
{
    progress(tr("Справочник товаров: преобразование"), lines, 0);
}

void DusZelmar::slMdmState(QString msg)
{
    if (flWinOpen && rptWin)
        rptWin->setState(tr("Модем: ") + msg);
}

void DusZelmar::slFtpState(QString msg)
{
    if (flWinOpen && rptWin)
        rptWin->setState(curFile + tr("FTP: ") + msg);
}

void DusZelmar::setRptExecWin(QWidget *parent)
{
    qDebug() << "DusZelmar::setRptExecWin:";
    delete rptWin;
    rptWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    // The flag follows the pointer, so every progress call is simply skipped when no window could
    // be opened.
    flWinOpen = rptWin != nullptr;
    if (flWinOpen)
        qDebug() << "DusZelmar::/setRptExecWin";
}

void DusZelmar::delRptExecWin()
{
    delete rptWin;
    rptWin = nullptr;
    flWinOpen = false;
}

// Running work notices the cleared flag at its own next check. An FTP transfer is aborted directly
// as well.
void DusZelmar::slOtmena()
{
    qDebug() << "DusZelmar::slOtmena:";
    flRabota = false;
    if (flFtp && obmen)
        obmen->ftpAbort();
}

// The previous hook is returned so that a caller can put it back afterwards.
DusZelmar::FolderChoiceHook DusZelmar::setFolderChoiceHook(FolderChoiceHook hook)
{
    FolderChoiceHook old = folderChoiceHook();
    folderChoiceHook() = std::move(hook);
    return old;
}

int DusZelmar::viborPapki()
{
    if (!flRptExec || !(rabDir.endsWith(QLatin1String("/*")) || rabDir.endsWith(QLatin1String("\\*"))))
        return 0;
    bool ok = false;
    const QString start = rabDir.left(rabDir.size() - 2);
    const QString chosen = folderChoiceHook() ? folderChoiceHook()(start, parentWidget, &ok) : QString();
    // The folder is overwritten even when nothing was chosen, so callers must check the result
    // before using rabDir. Without a hook ok stays false and the result is 1.
    rabDir = chosen;
    qDebug() << "DusZelmar::viborPapki: rabdir:" << ok << rabDir;
    if (ok)
        return 0;
    lastMsg(1, tr("папка не выбрана."));
    return 1;
}

void DusZelmar::setMounter(MountFn mount, UmountFn umount)
{
    mountFn = std::move(mount);
    umountFn = std::move(umount);
}

// Looks the options file up by itself instead of using optFn, so it does not depend on init having
// succeeded.
QString DusZelmar::razdTxt() const
{
    const QString table = QStringLiteral("Опции");
    if (!tabDsr || !tabDsr->getBinTabDsr(agtFolder + table) || !fileKesh)
        return QString();
    const QString fn = sysAdm ? sysAdm->getBinFileName(agtFolder, table) : QString();
    if (fn.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(fn, 0, QStringLiteral("разделитель в текстовых файлах"), QStringLiteral("0,r, "));
}

bool DusZelmar::initAgt()
{
    bool ok = false;
    agtDsr = setDsrFnDflt(agtFolder, QStringLiteral("Агенты"), &agtFn, &ok);
    if (!ok || !agtDsr) {
        agtDsr = nullptr;
        agtFn.clear();
        // getAgtInt also answers -1 for a missing field. The agtDsr test in ifPriznKomiss and
        // ifPriznAgent keeps that -1 from matching these signs.
        priznKomiss = priznAgent = -1;
        return false;
    }
    priznKomiss = 0;
    priznAgent = 1;
    // Every scan asks for the goods' agent: the table is held by the cache
    // with an index on its code, which follow the disk, instead of being
    // searched on disk at each line. Not held, it is searched on disk as
    // before.
    BinFldDsr *code = TabDsr::getBinFldDsr(QStringLiteral("код"), agtDsr->flds);
    // The index is tried only once the table is held. A failure of either is just logged, and
    // initAgt still succeeds.
    if (fileKesh && (!fileKesh->keepCached(agtFn) || (code && !fileKesh->indexField(agtFn, code))))
        qDebug() << "DusZelmar::initAgt: the agents table is searched on disk:" << agtFn;
    return true;
}

QByteArray DusZelmar::findAgt(const QString &code, bool *found)
{
    if (debugQuotesAsIs(code))
        qDebug("DusZelmar::findAgt: \"%s\"", code.toLatin1().constData());
    else
        qDebug() << "DusZelmar::findAgt:" << code;
    if (found)
        *found = false;
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(QStringLiteral("код"), agtDsr->flds) : nullptr;
    if (!fld || !fileKesh)
        return QByteArray();
    // The code is turned into the field's stored form, since the search compares bytes. A code
    // that yields no key finds nothing.
    const QByteArray key = TabDsr::reprToByteArray(code.trimmed(), fld);
    if (key.isEmpty())
        return QByteArray();
    int count = 0;
    const QByteArray rec = fileKesh->findBin(agtFn, agtDsr->recLen, key, fld, &count, nullptr, 0, rez_firstrec,
                                             cmp_beg);
    // A hit counts only with a full-length record, so a short read is reported as not found.
    const bool ok = count > 0 && rec.size() == agtDsr->recLen;
    if (found)
        *found = ok;
    qDebug("DusZelmar::findAgt rez: %s", ok ? "true" : "false");
    return ok ? rec : QByteArray();
}

int DusZelmar::getAgtInt(QByteArray *rec, const QString &field) const
{
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(field, agtDsr->flds) : nullptr;
    // The record must reach the end of the field: one at offset 20 with length 4 needs at least 24
    // bytes.
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return -1;
    return TabDsr::intFromRec(rec, fld);
}

QString DusZelmar::getAgtStr(QByteArray *rec, const QString &field) const
{
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(field, agtDsr->flds) : nullptr;
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return QString();
    return TabDsr::reprFromRec(rec, fld, QString());
}

bool DusZelmar::testDrobnKol(int kolvo, const QByteArray &tovRec) const
{
    // True means the quantity is allowed, so the control never blocks a sale when the directory,
    // its field or the options are missing.
    if (!spravtov || !spravtov->drobnFld || !fileKesh || optFn.isEmpty())
        return true;
    const QString control = fileKesh->getReprFromFile(optFn, 0, QStringLiteral("контроль продажи дробного количества"),
                                                      QStringLiteral("0,r, "));
    if (control.trimmed() != QLatin1String("+"))
        return true;
    const int unit = kolvoScale();
    // kolvoScale is the number of stored units in one whole. With a scale of 1000, 2000 passes at
    // once, while 1500 leaves 500 and the goods record decides.
    if (unit <= 0 || kolvo % unit == 0)
        return true;
    return spravtov->drobnFromRecord(tovRec);
}

int DusZelmar::smenRpt(ParaZI shift)
{
    SysLog::logText(QStringLiteral("DusZelmar::smenRpt: %1 %2").arg(shift.z).arg(shift.i));
    return 0;
}
