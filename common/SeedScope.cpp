#include "common/SeedScope.h"

#include "common/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

QMutex guard;
QString openFolder; // cleaned, absolute; empty when no scope is open
QString openMark;
QSet<QString> made; // the files the filling made, cleaned and absolute

QString cleaned(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool SeedScope::open(const QString &folder, const QString &mark)
{
    // the names the folder held before: the files a new filling keeps
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QByteArray list;
    for (const QString &n : names)
        list += QFile::encodeName(n) + '\n';
    if (!saveFileWhole(mark, list))
        return false;
    QMutexLocker lock(&guard);
    openFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    openMark = mark;
    return true;
}

bool SeedScope::takes(const QString &path)
{
    QMutexLocker lock(&guard);
    return !openFolder.isEmpty() && QDir::cleanPath(QFileInfo(path).absolutePath()) == openFolder;
}

void SeedScope::noteMade(const QString &path)
{
    QMutexLocker lock(&guard);
    if (!openFolder.isEmpty())
        made.insert(cleaned(path));
}

bool SeedScope::isMade(const QString &path)
{
    QMutexLocker lock(&guard);
    return !made.isEmpty() && made.contains(cleaned(path));
}

bool SeedScope::close()
{
    QString folder;
    QString mark;
    {
        QMutexLocker lock(&guard);
        folder.swap(openFolder);
        mark.swap(openMark);
        made.clear();
    }
    if (folder.isEmpty())
        return true;
#ifdef Q_OS_UNIX
    // The folder's files (those the scope wrote among them; one already on
    // the disk costs nothing), then its names.
    const QDir dir(folder);
    QStringList names;
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        names << dir.filePath(n);
    if (!syncFilesTogether(names))
        return false;
    if (!syncFolderOf(dir.filePath(QStringLiteral("."))))
        return false;
#endif
    return QFile::remove(mark) && syncFolderOf(mark);
}

bool SeedScope::unfinished(const QString &mark)
{
    return QFileInfo::exists(mark);
}

bool SeedScope::undo(const QString &folder, const QString &mark)
{
    const std::optional<QByteArray> list = baFromFileOpt(mark);
    if (!list)
        return false;
    QStringList kept;
    for (const QByteArray &n : list->split('\n'))
        if (!n.isEmpty())
            kept << QFile::decodeName(n);
    const QDir dir(folder);
    bool ok = true;
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!kept.contains(n) && !QFile::remove(dir.filePath(n)))
            ok = false;
    if (ok)
        static_cast<void>(syncFolderOf(dir.filePath(QStringLiteral(".")))); // the mark stays until the filling ends and syncs the folder: a name back after a power cut is undone again
    return ok;
}
