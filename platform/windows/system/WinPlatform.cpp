/*
 * Answers disk and memory questions through WinSysApi and packs log folders with 7-Zip.
 * archiveAllLogs builds the archive's name and hands over to archiveLogs, which finds the program
 * with archiver, runs it through MRunner and turns the exit status into either the archive's name
 * or an empty string.
 */
#include "WinPlatform.h"

#include "WinSysApi.h"
#include "common/MRunner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace WinPlatform {

namespace {

bool space(const QString &path, std::uint64_t *total, std::uint64_t *totalFree)
{
    const std::u16string p = QDir::toNativeSeparators(path).toStdU16String();
    // Receives what the calling user may use, which a quota can make smaller; it is not passed on,
    // so freeSpace reports the free bytes of the whole volume.
    std::uint64_t caller = 0;
    return WinSysApi::current()->GetDiskFreeSpaceExW(p.c_str(), &caller, total, totalFree);
}

bool memory(WinSysApi::MemStatus *m)
{
    // GlobalMemoryStatusEx fails unless the length is filled in beforehand.
    m->length = 64;
    return WinSysApi::current()->GlobalMemoryStatusEx(m);
}

} // namespace

qint64 freeSpace(const QString &path)
{
    std::uint64_t total = 0, free = 0;
    return space(path, &total, &free) ? qint64(free) : 0;
}

qint64 totalSpace(const QString &path)
{
    std::uint64_t total = 0, free = 0;
    return space(path, &total, &free) ? qint64(total) : 0;
}

int freeMemoryKb()
{
    WinSysApi::MemStatus m;
    return memory(&m) ? int(m.availPhys >> 10) : 0;
}

int totalMemoryKb()
{
    WinSysApi::MemStatus m;
    return memory(&m) ? int(m.totalPhys >> 10) : 0;
}

QString archiver()
{
    const QString pf = qEnvironmentVariable("ProgramFiles");
    QStringList places;
    if (!pf.isEmpty())
        places << QDir(pf).filePath(QStringLiteral("7-Zip/7z.exe"));
    // applicationDirPath needs an application object.
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("7z.exe"));
    for (const QString &p : places)
        if (QFileInfo(p).isFile())
            return QDir::toNativeSeparators(p);
    return QString();
}

QString archiveLogs(const QString &name, const QDir &folder, int endWaitMs)
{
    const QString program = archiver();
    if (program.isEmpty()) {
        qDebug() << "err start";
        return QString();
    }
    const QString archive = name + QStringLiteral(".7z");
    // -ssw lets files still open for writing be packed, such as a log in use; -r takes in
    // subfolders.
    const QStringList args{QStringLiteral("a"), QStringLiteral("-ssw"), QStringLiteral("-r"), QStringLiteral("-mx=9"),
                           archive, QDir::toNativeSeparators(folder.absoluteFilePath(QStringLiteral("*.*")))};
    // The runner kills a program that outlasts its wait and answers -1.
    const int rc = MRunner::current()->run(program, args, QString(), endWaitMs, QString(), QStringList(), true);
    if (rc == -1) {
        qDebug() << "err finish";
        return QString();
    }
    // The archiver's exit code 1 is a warning (a file it could not read),
    // the archive is written; a higher one is a fatal error: no archive.
    if (rc != 0 && rc != 256) {
        // The status carries the exit code times 256: 512 means code 2.
        qDebug() << "err archive" << rc / 256;
        return QString();
    }
    return archive;
}

QString archiveAllLogs(const QString &logFile, const QDateTime &now, int endWaitMs)
{
    if (logFile.isEmpty())
        return QString();
    QString title = QStringLiteral("Z7 Tellor.");
    title.remove(QLatin1Char(' '));
    title.remove(QLatin1Char('.'));
    // The time is written with dashes because Windows file names cannot hold colons.
    const QString name = QStringLiteral("%1_%2_logs").arg(title, now.toString(QStringLiteral("dd-MM-yyyy_hh-mm-ss")));
    return archiveLogs(QDir(QDir::tempPath()).filePath(name), QFileInfo(logFile).absoluteDir(), endWaitMs);
}

} // namespace WinPlatform
