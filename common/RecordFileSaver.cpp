#include "common/RecordFileSaver.h"

#include "common/FileUtils.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

void stampFrom(const struct stat &st, qint64 *size, qint64 *mtimeNs, quint64 *inode, quint64 *device)
{
    *size = st.st_size;
    *mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    *inode = quint64(st.st_ino);
    *device = quint64(st.st_dev);
}

} // namespace
#endif

RecordFileSaver::RecordFileSaver(int recLen_) : recLen(recLen_)
{
}

RecordFileSaver::~RecordFileSaver()
{
    forget();
}

void RecordFileSaver::setRecLen(int recLen_)
{
    if (recLen_ != recLen)
        forget();
    recLen = recLen_;
}

void RecordFileSaver::forget()
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
    fd = -1;
    savedPath.clear();
    onDisk.clear();
    stamp = Stamp();
}

bool RecordFileSaver::stillOurs(const QString &path) const
{
#ifdef Q_OS_UNIX
    if (fd < 0 || path != savedPath)
        return false;
    // The name still leads to the file held open, and that file is as the
    // last save left it.
    struct stat named, held;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0 || ::fstat(fd, &held) != 0
        || !S_ISREG(held.st_mode) || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return false;
    Stamp now;
    stampFrom(held, &now.size, &now.mtimeNs, &now.inode, &now.device);
    return now == stamp && now.size == onDisk.size();
#else
    Q_UNUSED(path)
    return false;
#endif
}

bool RecordFileSaver::append(const QByteArray &rec)
{
#ifdef Q_OS_UNIX
    const off_t old = off_t(onDisk.size());
    const char *p = rec.constData();
    qint64 left = rec.size();
    off_t at = old;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= n;
            at += n;
        }
    }
    if (ok && ::fsync(fd) == 0)
        return true;
    // Nothing of a failed append stays: the file keeps its old records.
    static_cast<void>(::ftruncate(fd, old)); // a cut that fails leaves a torn tail, which the reader drops
    return false;
#else
    Q_UNUSED(rec)
    return false;
#endif
}

void RecordFileSaver::keep(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    if (fd < 0 || path != savedPath) {
        forget();
        // Never through a link the saves did not follow: the name is opened
        // as it is now, and held only while it leads to this file.
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size()) {
        forget();
        return;
    }
    savedPath = path;
    onDisk = bytes;
    stampFrom(st, &stamp.size, &stamp.mtimeNs, &stamp.inode, &stamp.device);
#else
    Q_UNUSED(path)
    Q_UNUSED(bytes)
#endif
}

bool RecordFileSaver::save(const QString &path, const QByteArray &bytes)
{
    if (recLen > 0 && stillOurs(path)) {
        if (bytes == onDisk)
            return true;
        if (bytes.size() == onDisk.size() + recLen && bytes.startsWith(onDisk)) {
            if (!append(bytes.right(recLen))) {
                forget();
                return false;
            }
            keep(path, bytes);
            return true;
        }
    }
    // Written whole: the file at the name is another one from now on.
    forget();
    if (!saveFileWhole(path, bytes)) {
        forget();
        return false;
    }
    keep(path, bytes);
    return true;
}
