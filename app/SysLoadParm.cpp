// SysLoad: loading the description files into the registry (user files and
// files of the screen kind first), the reset of all settings and the build
// record in the version table.
#include "app/SysLoad.h"
#include "ui/PopupWins.h"

#include "app/ProgramGlobals.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextCodec>

namespace {

// A folder of the working folder, with a trailing separator.
QString joinWork(const QString &folder)
{
    QString path = SysLoad::workPath(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The part of a description file name before its first ".xml".
QString baseName(const QString &name)
{
    const int pos = name.indexOf(QLatin1String(".xml"));
    return pos < 0 ? name : name.left(pos);
}

QStringList listFiles(const QString &path, const QString &pattern)
{
    return QDir(path).entryList(QStringList{pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// The files of a folder that a loop over the names reads: those whose key
// (skip prefix + name) is not yet taken.
QStringList toRead(const QString &path, const QStringList &names, const QStringList &skip,
                   const QString &skipPrefix)
{
    QStringList paths;
    for (const QString &name : names)
        if (!skip.contains(skipPrefix + name))
            paths << path + name;
    return paths;
}

// Has the files of one folder read ahead while the loop over them takes
// them in order; what was not taken (after an error) is dropped.
class Preload
{
public:
    Preload(const QString &path, const QStringList &names, const QStringList &skip,
            const QString &skipPrefix)
        : paths(toRead(path, names, skip, skipPrefix))
    {
        if (tabDsr)
            tabDsr->preloadFiles(paths);
    }
    ~Preload()
    {
        if (tabDsr)
            tabDsr->dropPreload(paths);
    }
    Preload(const Preload &) = delete;
    Preload &operator=(const Preload &) = delete;

private:
    const QStringList paths;
};

// The description files of a screen kind in a folder, as setDopParm takes
// them: the kind's own variants, those of its display kind, the plain files,
// and the variants drawn for 1280x800 ("dk10").
QStringList dopCandidates(const QString &path, const QString &kind)
{
    QStringList candidates = listFiles(path, QStringLiteral("*.xml.%1").arg(kind));
    if (!kind.startsWith(QLatin1String("dk"))) {
        // A kind of another family falls back to the display kind of the
        // same number, then to the plain file.
        const QString dk = QStringLiteral("dk") + kind.mid(2);
        for (const QString &name : listFiles(path, QStringLiteral("*.xml.%1").arg(dk))) {
            const QString own = name.left(name.size() - dk.size()) + kind;
            if (!candidates.contains(own))
                candidates << name;
        }
        for (const QString &name : listFiles(path, QStringLiteral("*.xml"))) {
            if (!candidates.contains(name + QLatin1Char('.') + dk)
                && !candidates.contains(name + QLatin1Char('.') + kind))
                candidates << name;
        }
    }
    if (kind != QLatin1String("dk10")) {
        // The built-in screens are drawn for 1280x800 ("dk10") and scale to
        // any screen: a description with no variant of this kind (nor of its
        // display kind) takes that one.
        const QString dk = QStringLiteral("dk") + kind.mid(2);
        for (const QString &name : listFiles(path, QStringLiteral("*.xml.dk10"))) {
            const QString base = name.left(name.size() - 4);
            if (!candidates.contains(base + kind) && !candidates.contains(base + dk)
                && !candidates.contains(base.left(base.size() - 1)))
                candidates << name;
        }
    }
    return candidates;
}

} // namespace

// Reads one description file; 0, or -1 after the error lines.
static int readDescr(const QString &path, const QString &title, int level, const QString &lastErrHead)
{
    QFile f(path);
    const int rc = tabDsr ? tabDsr->xmlFileParser(&f) : -1;
    QCoreApplication::processEvents();
    if (rc == 0) {
        if (level > 0)
            SysLoad::logText(QStringLiteral("SysLoad: ") + title + SysLoad::tr(" Прочитан без ошибок"));
        return 0;
    }
    const QString err = tabDsr ? tabDsr->getErrText() : QString();
    SysLoad::logText(QStringLiteral("SysLoad: ") + title);
    SysLoad::logErrT(err);
    if (!lastErrHead.isEmpty()) {
        SysLoad::lastErrMsg(0, lastErrHead);
        SysLoad::lastErrSubMsg(0, err);
    }
    return -1;
}

int SysLoad::setParm(QString folder, QString caption, QString skipPrefix)
{
    const QString path = joinWork(folder);
    if (skipPrefix.isEmpty())
        skipPrefix = folder;
    logText(QStringLiteral("SysLoad::setParm: ") + caption + QStringLiteral(" path=") + path
            + QStringLiteral(" skpsubdir=") + skipPrefix);
    if (!QFileInfo(path).isDir())
        return 0;
    const QStringList names = listFiles(path, QStringLiteral("*.xml"));
    const Preload ahead(path, names, skpList, skipPrefix);
    for (const QString &name : names) {
        const QString key = skipPrefix + name;
        if (skpList.contains(key))
            continue;
        const QString title = tr("Файл ") + path + name;
        if (readDescr(path + name, title, protLoadLevel, caption + QLatin1Char(' ') + title) != 0)
            return -1;
        skpList << key;
    }
    return 0;
}

int SysLoad::setDopParm(QString folder, QString caption, QString kind, QString skipPrefix)
{
    const QString path = joinWork(folder);
    if (skipPrefix.isEmpty())
        skipPrefix = folder;
    logText(QStringLiteral("SysLoad::setDopParm: ") + caption + QStringLiteral(" path=") + path
            + QStringLiteral(" dop=") + kind + QStringLiteral(" skpsubdir=") + skipPrefix);
    if (!QFileInfo(path).isDir())
        return 0;
    const QStringList candidates = dopCandidates(path, kind);
    const Preload ahead(path, candidates, skpList, skipPrefix);
    for (const QString &name : qAsConst(candidates)) {
        if (skpList.contains(skipPrefix + name))
            continue;
        if (readDescr(path + name, caption + tr(" Файл ") + path + name, protLoadLevel, QString()) != 0)
            return -1;
    }
    for (const QString &name : qAsConst(candidates)) {
        if (name.contains(QLatin1String(".xml")))
            skpList << QStringLiteral("%1%2.xml").arg(skipPrefix, baseName(name));
    }
    return 0;
}

void SysLoad::preloadScreens()
{
    if (!tabDsr)
        return;
    // What the system folder's screen loop and the plain loops over the
    // system and user folders will read, as far as it is known now: a user
    // file read before them may still take a name, and then its system file
    // is read ahead for nothing.
    const QString sys = joinWork(QStringLiteral("/sys/"));
    const QString usr = joinWork(QStringLiteral("/usr/"));
    const QStringList screens = dopCandidates(sys, dk_type);
    QStringList skip = skpList;
    for (const QString &name : screens)
        if (name.contains(QLatin1String(".xml")))
            skip << QStringLiteral("/sys/%1.xml").arg(baseName(name));
    tabDsr->preloadFiles(toRead(sys, screens, skpList, QStringLiteral("/sys/"))
                         + toRead(sys, listFiles(sys, QStringLiteral("*.xml")), skip, QStringLiteral("/sys/"))
                         + toRead(usr, listFiles(usr, QStringLiteral("*.xml")), skpList, QStringLiteral("/usr/")),
                         false);
}

int SysLoad::setSfpDopParm(QString folder, QString caption, QString kind, QString variant, QString skipPrefix)
{
    const QString path = joinWork(folder);
    if (skipPrefix.isEmpty())
        skipPrefix = folder;
    logText(QStringLiteral("SysLoad::setSfpDopParm: ") + caption + QStringLiteral(" path=") + path
            + QStringLiteral(" dop=") + kind + QStringLiteral(" sfp=") + variant + QStringLiteral(" skpsubdir=")
            + skipPrefix);
    QStringList candidates = listFiles(path, QStringLiteral("*.xml.%1.%2").arg(kind, variant));
    // As the desk's own descriptions: a screen kind with no variant of its
    // own takes the built-in one drawn for 1280x800, scaled.
    if (candidates.isEmpty() && kind != QLatin1String("dk10"))
        candidates = listFiles(path, QStringLiteral("*.xml.dk10.%1").arg(variant));
    const Preload ahead(path, candidates, QStringList(), QString());
    for (const QString &name : candidates) {
        if (readDescr(path + name, caption + tr(" Файл ") + name, protLoadLevel, QString()) != 0)
            return -1;
    }
    for (const QString &name : candidates)
        skpList << QStringLiteral("%1%2.xml.%3").arg(skipPrefix, baseName(name), kind);
    return 0;
}

int SysLoad::setBarDopParm(QString folder, QString caption, QString kind, QString skipPrefix)
{
    return setSfpDopParm(folder, caption, kind, QStringLiteral("bar"), skipPrefix);
}

int SysLoad::setSlfDopParm(QString folder, QString caption, QString kind, QString skipPrefix)
{
    return setSfpDopParm(folder, caption, kind, QStringLiteral("slf"), skipPrefix);
}

int SysLoad::setFilParm(QString folder, QString caption, QStringList &names, QString skipPrefix, bool report)
{
    const QString path = joinWork(folder);
    if (skipPrefix.isEmpty())
        skipPrefix = folder;
    logText(QStringLiteral("SysLoad::setFilParm: ") + caption + QStringLiteral(" path=") + path
            + QStringLiteral(" skpsubdir=") + skipPrefix);
    const Preload ahead(path, names, skpList, skipPrefix);
    for (const QString &name : names) {
        const QString key = skipPrefix + name;
        if (skpList.contains(key))
            continue;
        if (!report) {
            // A user file that does not exist or does not read is no error.
            QFile f(path + name);
            if (!f.exists() || !tabDsr || tabDsr->xmlFileParser(&f) != 0)
                continue;
            QCoreApplication::processEvents();
            if (protLoadLevel > 0)
                logText(QStringLiteral("SysLoad: ") + caption + tr(" Файл ") + name + tr(" Прочитан без ошибок"));
            skpList << key;
            continue;
        }
        if (readDescr(path + name, caption + tr(" Файл ") + name, protLoadLevel, QString()) != 0)
            return -1;
        skpList << key;
    }
    return 0;
}

int SysLoad::slDflt()
{
    const int answer = errCase(tr("Настройки терминала"),
                               tr("Предупреждение.\nВсе настройки и данные программы будут удалены.")
                                   + tr("\nВы действительно хотите выполнить сброс настроек?"),
                               tr("Да"), tr("Нет"), false);
    if (answer != 1)
        return 1;
    setDfltParm();
    return 0;
}

void SysLoad::setDfltParm()
{
    for (const char *name : {"prm", "prmxml", "dat"}) {
        const QString path = joinWork(QLatin1String(name));
        QDir dir(path);
        if (!dir.exists())
            continue;
        for (const QString &entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            QFile::remove(dir.filePath(entry));
        QDir(joinWork(QString())).rmdir(QLatin1String(name));
    }
    slTerm(QStringLiteral("REEXEC"));
}

int SysLoad::setVarkokas()
{
    const QString name = QStringLiteral("Ostrivan Tellor");
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(name) : nullptr;
    if (!dsr) {
        logNoKfg(name);
        return 0;
    }
    const QString file = sysAdm ? sysAdm->getBinFileName(QString(), name) : QString();
    if (file.isEmpty() || !fileKesh) {
        logTabNoFile(name);
        return 0;
    }
    const QString blanks(10, QLatin1Char(' '));
    const QString text = (kas_versionplus + blanks).left(12) + (kas_date + blanks).left(10)
                         + (kas_time + blanks).left(10);
    QTextCodec *codec = QTextCodec::codecForLocale();
    return fileKesh->setFileIfNotEq(file, codec ? codec->fromUnicode(text) : text.toLatin1());
}
