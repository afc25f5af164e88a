// SysLoad: the root files of the program folder, the working folder with its
// data tree, the exchange folder, the free-space test and the file-list
// requests of the exchange folder.
#include "app/SysLoad.h"

#include "common/TextStream.h"
#include "exchange/DusZelmar.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/MLogSystem.h"
#include "common/TextFiles.h"
#include "common/MRunner.h"
#include "common/SeedBatch.h"
#include "common/SeedScope.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QString stmpDir = QStringLiteral("/tmp");

static const QString RefList = QStringLiteral(":/cfg/cfgdflt");
static const QString DataTree = QStringLiteral(":/data/");

QString SysLoad::workPath(const QString &name)
{
    QString base = srabPath;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString rel = name;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return base + QLatin1Char('/') + rel;
}

// A start-up message that also goes to the log (logErrT adds it to the
// messages itself during the early stage).
static void addLoadMsg(const QString &text)
{
    if (!SysLoad::flLoadMsg)
        SysLoad::loadMsgList.append(text);
    SysLoad::logErrT(text);
}

static QString noListText()
{
    return SysLoad::tr("Нет списка обязательных файлов в ресурсах программы: <:/cfg/cfgdflt>.");
}

// Root files keep their owner's read and write and are never writable by
// others.
static bool setRootFileMode(const QString &name)
{
    if (!QFileInfo::exists(name))
        return false;
    QFile::Permissions perms = QFile::permissions(name);
    perms |= QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    perms &= ~QFileDevice::WriteOther;
    return QFile::setPermissions(name, perms);
}

bool SysLoad::testRootFiles()
{
    const QString ver = readPervStr(*sappPath + QStringLiteral("ver.txt"), 3).trimmed();
    if (ver != curver) {
        flRootRenew = true;
        return true;
    }
    const QStringList names = QDir(RefList).entryList(QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        loadMsgList.append(noListText());
        return false;
    }
    flRootRenew = false;
    for (const QString &n : names) {
        if (!QFileInfo::exists(*sappPath + n)) {
            flRootRenew = true;
            break;
        }
    }
    return true;
}

bool SysLoad::createRootFiles()
{
    const QString verName = *sappPath + QStringLiteral("ver.txt");
    if (!strToFile(verName, curver, 3)) {
        loadMsgList.append(tr("Ошибка записи версии: <%1>.").arg(verName));
        return false;
    }
    const QString source = QStringLiteral(":/cfg/cfg") + *term_type;
    const QStringList names = QDir(source).entryList(QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        loadMsgList.append(noListText());
        return false;
    }
    bool ok = true;
    for (const QString &n : names) {
        const QString target = *sappPath + n;
        const bool exists = QFileInfo::exists(target);
        if (!setRootFileMode(target))
            loadMsgList.append(
                tr("Ошибка изменения прав доступа обязательного файла из корневого каталога программы: <%1>.")
                    .arg(target));
        if (n == QLatin1String("config.xml") && exists)
            continue;
        if (!QFile::remove(target))
            loadMsgList.append(
                tr("Ошибка удаления обязательного файла из корневого каталога программы: <%1>.").arg(target));
        const QString from = source + QLatin1Char('/') + n;
        if (QFile::copy(from, target)) {
            setRootFileMode(target);
        } else {
            loadMsgList.append(
                tr("Ошибка копирования обязательного файла из ресурсов программы: <%1> -> <%2>.").arg(from, target));
            ok = false;
        }
    }
    return ok;
}

bool SysLoad::createDataDirs()
{
    if (!QFileInfo(srabPath).isDir() && !mkpath(srabPath)) {
        loadMsgList.append(tr("Ошибка создания рабочей папки <%1>.").arg(srabPath));
        return false;
    }
    return createDataDirs(QDir(DataTree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

// The mark of a data tree being copied: while it is there the copy is
// unfinished, and the next start copies every folder again.
static QString seedingMark()
{
    return SysLoad::workPath(QStringLiteral(".z7seeding"));
}

// The built-in files of one folder into the batch; false when one could not
// be read or written.
static bool addFolder(SeedBatch *batch, const QString &source, const QString &target)
{
    if (ForeignGround::isForeign(target))
        return cpyPath(source, target);
    if (!mkEmptyPath(target))
        return false;
    bool ok = true;
    const QDir src(source);
    for (const QString &n : src.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden)) {
        QFile f(src.filePath(n));
        ok = f.open(QIODevice::ReadOnly) && batch->add(QDir(target).filePath(n), f.readAll()) && ok;
    }
    return ok;
}

bool SysLoad::createDataDirs(const QStringList &names)
{
    if (names.isEmpty())
        return false;
    // The files are written first and made durable together; the mark says
    // until then that the tree is unfinished.
    if (!saveFileWhole(seedingMark(), QByteArray())) {
        loadMsgList.append(tr("Ошибка записи в рабочую папку <%1>.").arg(srabPath));
        return false;
    }
    SeedBatch batch;
    bool ok = true;
    for (const QString &name : names) {
        const QString target = workPath(name);
        if (!mkEmptyPath(target)) {
            loadMsgList.append(tr("Ошибка удаления и создания папки <%1>.").arg(target));
            ok = false;
            continue;
        }
        const QString source = DataTree + name;
        const QStringList subs = QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (subs.isEmpty()) {
            if (!addFolder(&batch, source, target)) {
                loadMsgList.append(tr("Ошибка копирования папки <%1>.").arg(target));
                ok = false;
            }
            continue;
        }
        for (const QString &sub : subs) {
            const QString subTarget = target + QLatin1Char('/') + sub;
            if (!mkEmptyPath(subTarget)) {
                loadMsgList.append(tr("Ошибка удаления и создания папки <%1>.").arg(subTarget));
                ok = false;
                continue;
            }
            if (!addFolder(&batch, source + QLatin1Char('/') + sub, subTarget)) {
                loadMsgList.append(tr("Ошибка копирования папки <%1>.").arg(subTarget));
                ok = false;
            }
        }
    }
    if (!batch.commit()) {
        loadMsgList.append(tr("Ошибка записи файлов в рабочую папку <%1>.").arg(srabPath));
        return false;
    }
    // Unfinished stays marked: the next start copies the tree again.
    if (ok) {
        // The mark left would have the next start copy the tree again over
        // the work done meanwhile: the start stops and says why.
        QFile mark(seedingMark());
        const bool removed = mark.remove();
        if (!removed || !syncFolderOf(seedingMark())) {
            const QString why = removed ? tr("удаление не записано на диск") : mark.errorString();
            loadMsgList.append(tr("Ошибка удаления отметки незаконченного копирования <%1>: %2.").arg(mark.fileName(), why));
            return false;
        }
    }
    return ok;
}

bool SysLoad::createMisDataDirs()
{
    return createDataDirs(missingDataDirs);
}

bool SysLoad::createRabDirs()
{
    // The parameter tables the first start of a version makes are written
    // as one batch; a filling cut short is begun again from the tables the
    // folder held before it.
    const QString prm = workPath(QStringLiteral("prm"));
    const QString prmMark = workPath(QStringLiteral(".z7prmseeding"));
    bool seed = flRootRenew;
    if (SeedScope::unfinished(prmMark)) {
        logText(QStringLiteral("SysLoad: ") + tr("Заполнение папки <%1> не было закончено: она заполняется заново").arg(prm));
        if (!SeedScope::undo(prm, prmMark)) {
            // the start stops here: the line above alone would say it goes on
            addLoadMsg(tr("Папка <%1> не очищена от файлов незаконченного заполнения.").arg(prm));
            return false;
        }
        seed = true;
    }
    for (const char *name : {"prm", "dat", "rekl"}) {
        const QString path = workPath(QLatin1String(name));
        if (QFileInfo(path).isDir())
            continue;
        logText(QStringLiteral("SysLoad: ") + tr("Нет папки <%1>").arg(path));
        if (QDir().mkpath(path)) {
            logText(QStringLiteral("SysLoad: ") + tr("Папка <%1> создана").arg(path));
        } else {
            logText(QStringLiteral("SysLoad: ") + tr("Папка <%1> не создана").arg(path));
            return false;
        }
    }
    // Without the mark every new table is synced on its own.
    if (seed && !SeedScope::open(prm, prmMark))
        logText(QStringLiteral("SysLoad: ") + tr("Папка <%1> заполняется без общей записи на диск").arg(prm));
    return true;
}

QString SysLoad::getPapka(const QString &name)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    const QString value = rel ? TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel) : QString();
    logText(QStringLiteral("SysLoad::getPapka %1 %2 %3:")
                .arg(name, rel ? tr("есть") : tr("отсутствует"), value));
    return value;
}

bool SysLoad::testSvobPam()
{
    if (!termProc)
        return true;
    clearLogDays(termProc->udalProt);
    termProc->setSvobPam();
    if (!termProc->flMaloPam)
        return true;
    clearLogDays(3);
    termProc->setSvobPam();
    if (!termProc->flMaloPam)
        return true;
    clearLogFiles(3);
    termProc->setSvobPam();
    if (!termProc->flMaloPam)
        return true;
    clearLogFiles(2);
    termProc->setSvobPam();
    return !termProc->flMaloPam;
}

// The built-in pictures a work folder kept from an older version lacks (the
// QR display's paid and error pictures ...) go into its "icon"; a picture the
// shop put there stays. The start goes on without a picture that could not
// be added, saying which; the next start tries it again.
static void addMissingIcons()
{
    const QString source = DataTree + QStringLiteral("icon");
    const QString target = SysLoad::workPath(QStringLiteral("icon"));
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        SysLog::logErrT(QStringLiteral("SysLoad: ") + SysLoad::tr("Папка <%1> не создана").arg(target));
        return;
    }
    for (const QString &n : QDir(source).entryList(QDir::Files, QDir::Name)) {
        const QString to = target + QLatin1Char('/') + n;
        if (QFileInfo::exists(to))
            continue;
        const QString from = source + QLatin1Char('/') + n;
        if (QFile::copy(from, to))
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        else
            SysLog::logErrT(QStringLiteral("SysLoad: ")
                            + SysLoad::tr("Ошибка копирования файла <%1> -> <%2>.").arg(from, to));
    }
}

bool SysLoad::tstcreRootAll()
{
    if (flRootForce)
        flRootRenew = true;
    else if (!testRootFiles())
        return false;
    if (flRootRenew && !createRootFiles())
        return false;
    setStateRabConfig();
    if (!flRootRenew) {
        flDataMissing = false;
        missingDataDirs.clear();
        if (!testDataDirs())
            return false;
        if (flDataMissing && !createMisDataDirs())
            return false;
    } else if (!createDataDirs()) {
        return false;
    }
    if (!createRabDirs())
        return false;
    addMissingIcons();
    if (!setObmenConfig())
        return false;
    static_cast<void>(makeWorkPrivate()); // logs a folder it could not close; the start goes on
    return true;
}

// Parses a description file into tabDsr; the parser's code (0 no error).
static int parseFile(const QString &name)
{
    if (!tabDsr)
        return -1;
    QFile f(name);
    return tabDsr->xmlFileParser(&f);
}

// The value of a folder entry of "config.xml", or the default with the
// error lines when the entry is missing or empty.
static QString folderEntry(const QString &entry, const QString &emptyText, const QString &defaultText,
                           const QString &dflt)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(entry) : nullptr;
    const QString value = rel ? TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel).trimmed() : QString();
    if (!value.isEmpty())
        return value;
    if (!rel)
        SysLoad::logNoTab(entry);
    else
        SysLoad::logErrT(emptyText);
    SysLoad::logErrT(defaultText.arg(dflt));
    return dflt;
}

void SysLoad::setStateRabConfig()
{
    const QString config = *sappPath + QStringLiteral("config.xml");
    logText(QStringLiteral("SysLoad: ") + config);
    logText(tr("SysLoad: Чтение файла конфигурации config.xml"));
    if (QFileInfo::exists(config)) {
        logText(tr("SysLoad: Новая версия. Файл config.xml оставлен текущий. Размещение папок задано в папке "
                   "запуска."));
    } else {
        logText(tr("SysLoad: Нет файла config.xml. Размещение папок задано в папке запуска."));
        setDfltConfig();
    }
    int rc = parseFile(config);
    logText(QStringLiteral("SysLoad: testXml:%1").arg(rc));
    if (rc != 0) {
        logErrT(tabDsr ? tabDsr->getErrText() : QString());
        // The unreadable file is kept beside the default for the technician.
        const QString bad = config + QStringLiteral(".bad");
        QFile::remove(bad);
        if (QFile::rename(config, bad))
            logErrT(tr("Файл config.xml с ошибкой сохранён как <%1>.").arg(bad));
        else
            logErrT(tr("Файл config.xml с ошибкой не удалось сохранить как <%1>.").arg(bad));
        setDfltConfig();
        logErrT(tr("Размещение папок задано в папке запуска."));
        rc = parseFile(config);
    }
    if (rc == 0)
        logText(tr("SysLoad: Файл config.xml прочитан без ошибок"));

    const QString state = *sappPath + QStringLiteral("stateline.xml");
    logText(QStringLiteral("SysLoad: ") + state);
    logText(tr("SysLoad: Чтение файла размещения строки состояния stateline.xml"));
    if (!QFileInfo::exists(state)) {
        logText(tr("SysLoad: Нет файла stateline.xml. Размещение строки состояния задано по умолчанию."));
        setDfltStateWin();
    }
    if (parseFile(state) == 0)
        logText(tr("SysLoad: Файл stateline.xml прочитан без ошибок"));

    const QString work = folderEntry(tr("конфигурация/рабочая папка"), tr("Нет имени файла для рабочей папки"),
                                     tr("В качестве рабочей папки задана папка <%1>."),
                                     *sappPath + QStringLiteral("data"));
    srabPath = QFileInfo(work).absoluteFilePath();
    if (!srabPath.endsWith(QLatin1Char('/')))
        srabPath += QLatin1Char('/');
    MLogSystem::instance().logWrite(tr("SysLoad: Рабочая папка <%1>").arg(srabPath), MLogSystem::llInformation);
    stmpDir = QStringLiteral("/tmp");
    logText(tr("SysLoad: Временная папка <%1>").arg(stmpDir));
}

bool SysLoad::testDataDirs()
{
    if (!QFileInfo(srabPath).isDir() && !QDir().mkpath(srabPath)) {
        loadMsgList.append(tr("Ошибка создания рабочей папки <%1>.").arg(srabPath));
        return false;
    }
    const QStringList names = QDir(DataTree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (names.isEmpty()) {
        loadMsgList.append(tr("Нет списка обязательных папок в ресурсах программы: <:/data/>."));
        return false;
    }
    for (const QString &n : names) {
        const QString path = workPath(n);
        if (QFileInfo(path).isDir())
            continue;
        addLoadMsg(tr("Нет папки: <%1>.").arg(path));
        missingDataDirs.append(n);
        flDataMissing = true;
    }
    // A copy of the tree cut short is made again whole.
    if (QFileInfo::exists(seedingMark())) {
        missingDataDirs = names;
        flDataMissing = true;
    }
    return true;
}

// True when path is the folder itself or one of its parents.
static bool isSelfOrParent(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return f == p || f.startsWith(p + QLatin1Char('/'));
}

// True when path lies below the folder.
static bool isBelow(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && isSelfOrParent(folder, path) && !isSelfOrParent(path, folder);
}

// The exchange folder is handed to the FTP user, links changed and not
// followed; never a folder that holds the program or its data, nor one of
// the work folder's own (its journals and tables would go with it).
static void handToFtp(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || clean == QLatin1String("/") || isSelfOrParent(clean, *sappPath)
        || isSelfOrParent(clean, srabPath) || isBelow(clean, srabPath)) {
        SysLoad::logErrT(SysLoad::tr("Папка обмена <%1> не передана пользователю ftp.").arg(clean));
        return;
    }
    const int st = MRunner::current()->run(QStringLiteral("chown"),
                                           QStringList{QStringLiteral("-R"), QStringLiteral("-P"), QStringLiteral("-h"),
                                                       QStringLiteral("ftp:ftp"), clean});
    qDebug() << "SysLoad::setObmenConfig chown:" << clean << st;
}

bool SysLoad::setObmenConfig()
{
    const QString obm = folderEntry(tr("конфигурация/папка обмена"), tr("Нет имени папки обмена."),
                                    tr("В качестве папки обмена задана папка <%1>."),
                                    *sappPath + QStringLiteral("obmen"));
    sobmPath = QDir::cleanPath(QFileInfo(obm).absoluteFilePath());
    logText(tr("SysLoad: Папка обмена <%1>").arg(sobmPath));
    if (!mkpath(sobmPath)) {
        logErrT(tr("Нет папки обмена"));
        return false;
    }
    // Named as foreign ground before it is handed out: what lies there from
    // now on is the FTP account's choice.
    ForeignGround::setExchangeFolder(sobmPath);
    handToFtp(sobmPath);
    sobmPath += QLatin1Char('/');
    setProtocolParam();
    static_cast<void>(setScreenParam()); // answers whether the size was reset; the settings hold it
    setRegimRabParam();
    return true;
}

bool SysLoad::makeWorkPrivate()
{
    QString work = QDir::cleanPath(srabPath);
    const QString obm = QDir::cleanPath(sobmPath);
    if (srabPath.isEmpty() || work == QLatin1String("/"))
        return false;
    const bool ok = makeOwnerOnly(work, QStringList{obm});
    if (!ok)
        logErrT(tr("Не удалось закрыть рабочую папку <%1> от других пользователей.").arg(work));
    // an exchange folder inside the work folder stays reachable: the folders
    // on its way keep only the right to pass through
    if (!sobmPath.isEmpty() && obm.startsWith(work + QLatin1Char('/'))) {
        for (QString dir = QFileInfo(obm).path(); dir.size() >= work.size(); dir = QFileInfo(dir).path()) {
            QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
            if (dir == work)
                break;
        }
    }
    return ok;
}

void SysLoad::obrDirCmd(QString request, QChar separator, QString answer)
{
    DusZelmar::obrDirCmd(request, separator, answer, workPath(QStringLiteral("dat")));
}

void SysLoad::getLoadList()
{
    loadList.clear();
    const QString folder = workPath(QStringLiteral("prmxml"));
    QFile f(folder + QStringLiteral("/loadlist.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    while (!textAtEnd(ts)) {
        const QString line = ts.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        loadList << line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    }
    if (loadList == QStringList{QStringLiteral("all")})
        loadList = QDir(folder).entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}
