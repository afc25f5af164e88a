/*
 * Keeps the registered foreign folders in function-local statics behind one mutex and answers
 * whether a path lies in one of them. A file call typically asks ForeignRoot::holding for the root
 * of its path, which also fills rel, and runs the method of the same name on that root. The root
 * is a temporary, opened for the one call and closed as it ends. Registration has to come before
 * the file calls, since a path in no registered folder gets its own folder as root.
 */
#include "common/ForeignGround.h"

#include "common/BoundedFile.h"
#include "common/ForeignRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace ForeignGround {

namespace {

// Guards exchangeRoot() and stickRoots(). A QMutex is not recursive, so a function that holds it
// reads those two directly; calling exchangeFolder() or isForeign() there would block the thread
// on itself.
QMutex& rootsMutex()
{
    static QMutex m;
    return m;
}

QString& exchangeRoot()
{
    static QString s;
    return s;
}

QStringList& stickRoots()
{
    static QStringList s;
    return s;
}

// Gives the one spelling used for comparing: roots are stored and paths are looked up in it, so
// "/a/./b/" and "/a/b" are one folder. Links are not resolved.
QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isSelfOrBelow(const QString& path, const QString& root)
{
    // Without this an unset root would become the prefix "/" and take in every absolute path.
    if (root.isEmpty())
        return false;
    // The added slash keeps a neighbour out: for root "/a/b" the path "/a/b/c" is below it,
    // "/a/bc" is not.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

#ifdef Q_OS_UNIX
bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}
#endif

} // namespace

void setExchangeFolder(const QString& folder)
{
    QMutexLocker lock(&rootsMutex());
    // An empty folder unsets the root, which isForeign and foreignFolders then pass over.
    exchangeRoot() = folder.isEmpty() ? QString() : cleanAbsolute(folder);
}

QString exchangeFolder()
{
    QMutexLocker lock(&rootsMutex());
    return exchangeRoot();
}

void addStickFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = cleanAbsolute(folder);
    QMutexLocker lock(&rootsMutex());
    if (!stickRoots().contains(clean))
        stickRoots().append(clean);
}

void setStickFolders(const QStringList& folders)
{
    // Built before the lock and put in place whole, so another thread sees the old list or the new
    // one.
    QStringList clean;
    for (const QString& f : folders)
        if (!f.isEmpty() && !clean.contains(cleanAbsolute(f)))
            clean.append(cleanAbsolute(f));
    QMutexLocker lock(&rootsMutex());
    stickRoots() = clean;
}

bool isForeign(const QString& path)
{
    const QString p = cleanAbsolute(path);
    QMutexLocker lock(&rootsMutex());
    if (isSelfOrBelow(p, exchangeRoot()))
        return true;
    for (const QString& r : stickRoots())
        if (isSelfOrBelow(p, r))
            return true;
    return false;
}

QStringList foreignFolders()
{
    QMutexLocker lock(&rootsMutex());
    // A copy leaves the lock, so the caller can walk it while folders are being registered.
    QStringList out = stickRoots();
    if (!exchangeRoot().isEmpty())
        out.prepend(exchangeRoot());
    return out;
}

// Every call below opens the root that holds its path and reaches the rest
// of the path from the root's descriptor.

bool isRealFolder(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).isRealFolder(rel);
}

bool isRealFolderBelow(const QString& base, const QString& path)
{
    const QString b = cleanAbsolute(base);
    const QString p = cleanAbsolute(path);
    if (!isSelfOrBelow(p, b))
        return false;
    // base itself is opened as the root, whatever is registered, so the parts below base are the
    // ones checked. For path equal to base, mid() past the end gives an empty name, which is the
    // root.
    const ForeignRoot root(b);
    return root.isOpen() && root.isRealFolder(p.mid(b.size() + 1));
}

bool isPlainFile(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).isPlainFile(rel);
}

bool hasEntry(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).hasEntry(rel);
}

QStringList plainFiles(const QString& folder, const QStringList& filters, QStringList* notText)
{
    QString rel;
    const ForeignRoot root = ForeignRoot::holding(folder, &rel);
    if (!root.isRealFolder(rel))
        return QStringList();
    return root.plainFiles(rel, filters, notText);
}

bool openRead(BoundedFile* file, const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).openRead(file, rel);
}

std::optional<QByteArray> readFile(const QString& path, qint64 limit)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).readFile(rel, limit);
}

bool openToSend(BoundedFile* file, const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).openToSend(file, rel);
}

bool createNew(const QString& path, const QByteArray& bytes)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).createNew(rel, bytes);
}

bool openNew(QFile* file, const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).openNew(file, rel);
}

bool saveWhole(const QString& path, const QByteArray& bytes)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).saveWhole(rel, bytes);
}

bool append(const QString& path, const QByteArray& bytes)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).append(rel, bytes);
}

bool setMode(const QString& path, int mode)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).setMode(rel, mode);
}

bool remove(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).remove(rel);
}

bool removeTree(const QString& path)
{
    QString rel;
    return ForeignRoot::holding(path, &rel).removeTree(rel);
}

bool makePath(const QString& path)
{
    QString rel;
    ForeignRoot root = ForeignRoot::holding(path, &rel);
    // Off foreign ground mkpath may pass through links, but the end must be a real folder. On
    // foreign ground an empty rel is the registered folder itself, which is not made here: it has
    // to open.
    if (!isForeign(path))
        return QDir().mkpath(path) && isRealFolder(path);
    return rel.isEmpty() ? root.isOpen() : root.makePath(rel);
}

QString copyToNewFolder(const QString& from, const QString& root, const QString& name)
{
    QString fromRel;
    // Source and target get a root each, as they may lie in different registered folders. made
    // comes back relative to the target's root, hence pathOf.
    const ForeignRoot src = ForeignRoot::holding(from, &fromRel);
    QString rel;
    ForeignRoot target = ForeignRoot::holding(root, &rel);
    const QString made = target.copyToNewFolder(src, fromRel, rel, name);
    return made.isEmpty() ? QString() : target.pathOf(made);
}

bool isOwnAndPrivate(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (!lstatOf(path, &st) || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
        return false;
    // Mode 0644 passes, 0664 fails on the group's write bit.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    return QFileInfo::exists(path);
#endif
}

} // namespace ForeignGround
