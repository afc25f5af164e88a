/*
 * Sets up file failures in constructors and takes them down in destructors. FailingPath and
 * ReadOnlyFolder change what stands on the disk or the process's size limit; the other classes
 * describe a file, by device and inode or by resolved path, in a shared record. DiskStopsMidWrite
 * and FileStopsMidWrite fill the same midWriteStop, so one made while another lives replaces its
 * target, and the end of either clears it. The record for syncs has a mutex, since syncs of every
 * thread are matched against it.
 */
#include "FailingFs.h"

#include "FileSizeLimitHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace z7test {

const char *fsFailureName(FsFailure f)
{
    switch (f) {
    case FsFailure::FolderInPlace:
        return "folder in place";
    case FsFailure::DiskFull:
        return "disk full";
    case FsFailure::FlushFails:
        return "write fails at flush";
    }
    return "?";
}

FailingPath::FailingPath(const QString &p, FsFailure h) : path(p), how(h)
{
    const QFileInfo fi(path);
    if (fi.isFile() && !fi.isSymLink()) {
        hadFile = true;
        saved = readBytes(path);
    }
    switch (how) {
    case FsFailure::FolderInPlace:
        if (hadFile)
            QFile::remove(path);
        // The entry keeps the folder from being empty, so a plain rmdir cannot clear the path
        // either.
        ok = QDir().mkpath(path) && writeBytes(path + QStringLiteral("/entry"), "x");
        break;
    case FsFailure::DiskFull:
        limit = new FileSizeLimit(16);
        ok = true;
        break;
    case FsFailure::FlushFails:
        if (hadFile)
            QFile::remove(path);
        // A node of its own for the "full" device, where root may make one:
        // a writer that renames a new file over its target then replaces
        // this node, never the machine's /dev/full. Others get a link to
        // /dev/full, which they cannot replace.
        ok = ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
        if (!ok && ::geteuid() != 0 && QFileInfo::exists(QStringLiteral("/dev/full")))
            ok = QFile::link(QStringLiteral("/dev/full"), path);
        break;
    }
}

FailingPath::~FailingPath()
{
    // The limit goes first: the write below that puts the saved bytes back would come under it
    // too.
    delete limit;
    const QFileInfo fi(path);
    if (how == FsFailure::FolderInPlace && fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else if (how == FsFailure::FlushFails && (fi.isSymLink() || !fi.isFile()))
        QFile::remove(path);
    // Written back only where nothing stands now, so a file that the code under test left at the
    // path keeps its bytes.
    if (hadFile && !QFileInfo(path).exists())
        writeBytes(path, saved);
}

namespace {

// The real path of the file's folder and the file's name, into a buffer of
// 4096 bytes; false when the folder is not there or the path does not fit.
bool realName(const QString &file, char *out)
{
    const QFileInfo fi(file);
    char real[4096];
    // Only the folder is resolved, so the file itself need not exist, and a link in its place
    // keeps its own name.
    if (!::realpath(QFile::encodeName(fi.absolutePath()).constData(), real))
        return false;
    const QByteArray path = QByteArray(real) + '/' + QFile::encodeName(fi.fileName());
    // The closing zero needs a byte too: a path of 4095 bytes just fits, one of 4096 is refused.
    if (path.size() >= int(sizeof real))
        return false;
    std::memcpy(out, path.constData(), size_t(path.size()) + 1);
    return true;
}

} // namespace

DiskStopsMidWrite::DiskStopsMidWrite(const QString &file, quint64 bytes)
{
    MidWriteStop &s = midWriteStop;
    s = MidWriteStop();
    held = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // A folder can be opened for reading as well, hence the test for a regular file. When it fails
    // the descriptor stays in held, and the destructor closes it.
    ok = held >= 0 && ::fstat(held, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        return;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.after = bytes;
    // A path that cannot be resolved does not undo ready(): the stop still knows the file by
    // device and inode, and only the following of saves is off.
    s.followSaves = realName(file, s.path);
    s.on = true;
}

DiskStopsMidWrite::~DiskStopsMidWrite()
{
    midWriteStop = MidWriteStop();
    if (held >= 0)
        ::close(held);
}

bool DiskStopsMidWrite::stopped() const
{
    return midWriteStop.stopped;
}

FileStopsMidWrite::FileStopsMidWrite(const QString &file, quint64 bytes)
{
    MidWriteStop &s = midWriteStop;
    s = MidWriteStop();
    const QFileInfo fi(file);
    const QByteArray dir = QFile::encodeName(fi.absolutePath());
    char real[sizeof s.path];
    if (!::realpath(dir.constData(), real))
        return;
    const QByteArray path = QByteArray(real) + '/' + QFile::encodeName(fi.fileName());
    if (path.size() >= int(sizeof s.path))
        return;
    std::memcpy(s.path, path.constData(), size_t(path.size()) + 1);
    struct stat st;
    // A file not made yet leaves dev and ino as the reset above set them, and the path alone tells
    // which file is meant.
    if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.dev = st.st_dev;
        s.ino = st.st_ino;
    }
    s.after = bytes;
    s.fileOnly = true;
    s.on = true;
    ok = true;
}

FileStopsMidWrite::~FileStopsMidWrite()
{
    midWriteStop = MidWriteStop();
}

bool FileStopsMidWrite::stopped() const
{
    return midWriteStop.stopped;
}

FileReadFails::FileReadFails(const QString &file, quint64 bytes)
{
    struct stat st;
    // stat follows links, so for a link the file behind it is the one whose reads fail.
    ok = ::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode);
    ReadStop &s = readStop;
    s = ReadStop();
    if (!ok)
        return;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.left = bytes;
    s.on = true;
}

FileReadFails::~FileReadFails()
{
    readStop = ReadStop();
}

RemovalFails::RemovalFails(const QString &file)
{
    RemoveStop &s = removeStop;
    s = RemoveStop();
    s.on = ok = realName(file, s.path);
}

RemovalFails::~RemovalFails()
{
    removeStop = RemoveStop();
}

RenameOntoFails::RenameOntoFails(const QString &file)
{
    RenameStop &s = renameStop;
    const int room = int(sizeof s.path / sizeof s.path[0]);
    // The names form a stack: with one object living, the next takes slot 1 and count becomes 2. A
    // destructor drops the last slot, whichever object it belongs to, which is why they must go in
    // reverse order.
    ok = s.count < room && realName(file, s.path[s.count]);
    if (ok)
        ++s.count;
}

RenameOntoFails::~RenameOntoFails()
{
    if (ok && renameStop.count > 0)
        --renameStop.count;
}

ReadOnlyFolder::ReadOnlyFolder(const QString &d) : dir(d)
{
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    works = ::access(QFile::encodeName(dir).constData(), W_OK) != 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    ::chmod(QFile::encodeName(dir).constData(), 0755);
}

namespace {

// The file of the SyncOfFile living, seen by every thread.
struct SyncStop
{
    // Atomic because syncOfFileHook reads it first without the lock, so syncs pass straight
    // through while no file is watched.
    std::atomic<bool> on{false};
    std::mutex lock;
    dev_t dev = 0;
    ino_t ino = 0;
    bool fail = false;
    int began = 0;
};

// Never destroyed: a thread of the program may sync while it ends.
SyncStop &syncStop()
{
    static auto *s = new SyncStop;
    return *s;
}

} // namespace

SyncOfFile::SyncOfFile(const QString &file, bool fail)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return;
    SyncStop &s = syncStop();
    std::lock_guard<std::mutex> g(s.lock);
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.fail = fail;
    s.began = 0;
    s.on = ok = true;
}

SyncOfFile::~SyncOfFile()
{
    // An object that never got ready must not switch off the watch of another.
    if (ok)
        syncStop().on = false;
}

int SyncOfFile::began() const
{
    SyncStop &s = syncStop();
    std::lock_guard<std::mutex> g(s.lock);
    return s.began;
}

int syncOfFileHook(int fd)
{
    SyncStop &s = syncStop();
    if (!s.on)
        return 0;
    // fstat may change errno, which the caller of a sync that goes on should find untouched.
    const int saved = errno;
    struct stat st;
    const bool same = ::fstat(fd, &st) == 0;
    errno = saved;
    std::lock_guard<std::mutex> g(s.lock);
    // Asked again under the lock, as the object may have gone since the first look.
    if (!same || !s.on || st.st_dev != s.dev || st.st_ino != s.ino)
        return 0;
    // Counted before the failure is decided, so began() includes the syncs that fail.
    ++s.began;
    if (s.fail) {
        errno = EIO;
        return -1;
    }
    return 0;
}

} // namespace z7test
