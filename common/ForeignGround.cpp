#include "common/ForeignGround.h"

#include "common/FileUtils.h"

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

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isSelfOrBelow(const QString& path, const QString& root)
{
    if (root.isEmpty())
        return false;
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

#ifdef Q_OS_UNIX
QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(nativeName(path).constData(), st) == 0;
}

// Empties the folder open at dfd (on device dev) and closes dfd.
bool emptyFolderAt(int dfd, dev_t dev, int depth)
{
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (!strcmp(n, ".") || !strcmp(n, ".."))
            continue;
        struct stat st;
        if (::fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // Another file system mounted below is not ours to empty.
            if (st.st_dev != dev || depth > 64) {
                ok = false;
                continue;
            }
            const int sub = ::openat(dfd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !emptyFolderAt(sub, dev, depth + 1)) {
                ok = false;
                continue;
            }
            if (::unlinkat(dfd, n, AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(dfd, n, 0) != 0) {
            ok = false;
        }
    }
    ::closedir(d);
    return ok;
}
#endif

} // namespace

void setExchangeFolder(const QString& folder)
{
    QMutexLocker lock(&rootsMutex());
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

// True when path itself (no link followed) is a folder, or a plain file.
static bool isKind(const QString& path, bool folder)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return lstatOf(path, &st) && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
#else
    const QFileInfo fi(path);
    return !fi.isSymLink() && (folder ? fi.isDir() : fi.isFile());
#endif
}

bool isRealFolder(const QString& path)
{
    return isKind(path, true);
}

bool isRealFolderBelow(const QString& base, const QString& path)
{
    const QString b = cleanAbsolute(base);
    const QString p = cleanAbsolute(path);
    if (!isSelfOrBelow(p, b))
        return false;
#ifdef Q_OS_UNIX
    struct stat top;
    if (::stat(nativeName(b).constData(), &top) != 0 || !S_ISDIR(top.st_mode))
        return false;
    QString at = b;
    const QStringList parts = p.mid(b.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        at += QLatin1Char('/') + part;
        struct stat st;
        if (!lstatOf(at, &st) || !S_ISDIR(st.st_mode) || st.st_dev != top.st_dev)
            return false;
    }
    return true;
#else
    return QFileInfo(p).isDir();
#endif
}

bool isPlainFile(const QString& path)
{
    return isKind(path, false);
}

bool hasEntry(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return lstatOf(path, &st);
#else
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
#endif
}

QStringList plainFiles(const QString& folder, const QStringList& filters)
{
    if (!isRealFolder(folder))
        return QStringList();
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(filters, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList out;
    for (const QString& n : names)
        if (isPlainFile(dir.filePath(n)))
            out << n;
    return out;
}

bool openRead(QFile* file, const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Blocking reads from here on: a plain file never waits anyway.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        static_cast<void>(::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK)); // a plain file reads the same either way
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    if (!isPlainFile(path))
        return false;
    file->setFileName(path);
    return file->open(QIODevice::ReadOnly);
#endif
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile f;
    if (!openRead(&f, path))
        return std::nullopt;
    const qint64 size = f.size();
    QByteArray bytes = f.readAll();
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

bool createNew(const QString& path, const QByteArray& bytes, int mode)
{
#ifdef Q_OS_UNIX
    const QByteArray name = nativeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd < 0)
        return false;
    const bool ok = writeWholeFd(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.constData());
        return false;
    }
    return true;
#else
    QFile f(path);
    if (f.exists() || !f.open(QIODevice::NewOnly))
        return false;
    return f.write(bytes) == bytes.size();
#endif
}

bool saveWhole(const QString& path, const QByteArray& bytes, int mode)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (lstatOf(path, &st) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return false;
    const QString dir = QFileInfo(path).absolutePath();
    const QString base = QFileInfo(path).fileName();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = QStringLiteral("%1/.%2.%3.z7new")
                                 .arg(dir, base)
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QByteArray tname = nativeName(temp);
        const int fd = ::open(tname.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The mode asked for, whatever the umask took from it.
        const bool ok = ::fchmod(fd, mode_t(mode)) == 0 && writeWholeFd(fd, bytes) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok || ::rename(tname.constData(), nativeName(path).constData()) != 0) {
            ::unlink(tname.constData());
            return false;
        }
        const int dfd = ::open(nativeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            static_cast<void>(::fsync(dfd)); // the name's durability is the disk's part; the file is whole
            ::close(dfd);
        }
        return true;
    }
    return false;
#else
    Q_UNUSED(mode)
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
#endif
}

bool setMode(const QString& path, int mode)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
                    && ::fchmod(fd, mode_t(mode)) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path)
    Q_UNUSED(mode)
    return true;
#endif
}

bool removeTree(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = nativeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0;
    const int dfd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0)
        return false;
    struct stat opened;
    if (::fstat(dfd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        ::close(dfd);  // replaced between the look and the open
        return false;
    }
    if (!emptyFolderAt(dfd, st.st_dev, 0))
        return false;
    return ::rmdir(name.constData()) == 0;
#else
    QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isSymLink() || !fi.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
#endif
}

QString copyToNewFolder(const QString& from, const QString& root, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')))
        return QString();
    const QString top = QDir::cleanPath(root);
#ifdef Q_OS_UNIX
    QByteArray tmpl = nativeName(top + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(tmpl.data()))
        return QString();
    const QString tmp = QFile::decodeName(tmpl);
    bool ok = ::chmod(tmpl.constData(), 0755) == 0;
    for (const QString& n : plainFiles(from, QStringList())) {
        if (!ok)
            break;
        const std::optional<QByteArray> bytes = readFile(QDir(from).filePath(n));
        ok = bytes && createNew(tmp + QLatin1Char('/') + n, *bytes, 0644);
    }
    for (int i = 1; ok && i < 1000; ++i) {
        const QString dir = top + QLatin1Char('/') + name + (i == 1 ? QString() : QStringLiteral("_%1").arg(i));
        if (::renameat2(AT_FDCWD, tmpl.constData(), AT_FDCWD, nativeName(dir).constData(), RENAME_NOREPLACE) == 0) {
            const int dfd = ::open(nativeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                static_cast<void>(::fsync(dfd)); // the copy is whole; the name's durability is the disk's part
                ::close(dfd);
            }
            return dir;
        }
        if (errno != EEXIST && errno != ENOTEMPTY)
            break;
    }
    static_cast<void>(removeTree(tmp)); // the copy failed already: what it made goes with it
    return QString();
#else
    QString dir = top + QLatin1Char('/') + name;
    for (int i = 2; QFileInfo::exists(dir); ++i)
        dir = top + QLatin1Char('/') + name + QStringLiteral("_%1").arg(i);
    if (!QDir().mkpath(dir))
        return QString();
    for (const QString& n : plainFiles(from, QStringList()))
        if (!QFile::copy(QDir(from).filePath(n), dir + QLatin1Char('/') + n)) {
            QDir(dir).removeRecursively();
            return QString();
        }
    return dir;
#endif
}

bool isOwnAndPrivate(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (!lstatOf(path, &st) || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
        return false;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    return QFileInfo::exists(path);
#endif
}

} // namespace ForeignGround
