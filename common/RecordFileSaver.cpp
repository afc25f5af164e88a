#include "common/RecordFileSaver.h"

#include "common/FileUtils.h"

#include <QFile>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    stamp = FileStamp();
}

bool RecordFileSaver::stillOurs(const QString &path)
{
#ifdef Q_OS_UNIX
    if (fd < 0 || path != savedPath)
        return false;
    // The name still leads to the file held open, and that file is as the
    // last save left it. One look at the name tells both: the file held
    // keeps its inode while it is open, so a name that shows that inode
    // shows the file held.
    const FileStamp named = FileStamp::of(path);
    if (!named.exists || named.inode != stamp.inode || named.device != stamp.device)
        return false;
    if (named != stamp || named.size != onDisk.size())
        return false;
    if (!stamp.racy())
        return true;
    // Saved within the file system's clock tick: a rewrite of the same size
    // keeps the stamp, the bytes tell.
    if (!holdsSaved())
        return false;
    stamp.retake(named.takenAtNs);
    return true;
#else
    Q_UNUSED(path)
    return false;
#endif
}

bool RecordFileSaver::holdsSaved() const
{
#ifdef Q_OS_UNIX
    // One byte more than was saved is asked for: a file grown since shows
    // it in the same read.
    QByteArray now(onDisk.size() + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < onDisk.size()) {
        const ssize_t n = ::pread(fd, now.data() + got, size_t(now.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return got == onDisk.size() && std::memcmp(now.constData(), onDisk.constData(), size_t(got)) == 0;
#else
    return false;
#endif
}

bool RecordFileSaver::append(const QByteArray &rec, const std::function<void()> &meanwhile)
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
    // The record is on its way to the disk while the work beside it is
    // done: its write-out is started first, and the sync then waits only for
    // what is left of it.
    if (ok && meanwhile) {
#ifdef Q_OS_LINUX
        static_cast<void>(::sync_file_range(fd, old, off_t(rec.size()), SYNC_FILE_RANGE_WRITE)); // a head start only: the sync below tells
#endif
        meanwhile();
    }
    if (ok && ::fsync(fd) == 0)
        return true;
    // Nothing of a failed append stays: the file keeps its old records.
    static_cast<void>(::ftruncate(fd, old)); // a cut that fails leaves a torn tail, which the reader drops
    return false;
#else
    Q_UNUSED(rec)
    Q_UNUSED(meanwhile)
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
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            forget();
            return;
        }
    }
    // The file held stays a plain file: its stamp alone tells the size.
    const FileStamp now = FileStamp::ofFd(fd);
    if (fd < 0 || !now.exists || now.size != bytes.size()) {
        forget();
        return;
    }
    savedPath = path;
    onDisk = bytes;
    stamp = now;
#else
    Q_UNUSED(path)
    Q_UNUSED(bytes)
#endif
}

SaveOutcome RecordFileSaver::save(const QString &path, const QByteArray &bytes, const std::function<void()> &meanwhile)
{
    if (recLen > 0 && stillOurs(path)) {
        if (bytes == onDisk)
            return SaveOutcome::Saved;
        if (bytes.size() == onDisk.size() + recLen && bytes.startsWith(onDisk)) {
            if (!append(bytes.right(recLen), meanwhile)) {
                // The record's cut back is not synced and may have failed
                // as well: the record could come back after a power cut,
                // in a file the caller was told keeps what it held. The
                // file is written whole again as it was before the save,
                // and the next save writes it whole too.
                const QByteArray was = onDisk;
                forget();
                if (saveWholeOutcome(path, was) != SaveOutcome::NotSaved)
                    return SaveOutcome::NotSaved;
                // Neither cut back nor written over: what the name holds
                // tells (a torn record is none to its reader).
                const std::optional<QByteArray> now = baFromFileOpt(path);
                return now && *now == bytes ? SaveOutcome::NotDurable : SaveOutcome::NotSaved;
            }
            keep(path, bytes);
            return SaveOutcome::Saved;
        }
    }
    // Written whole: the file at the name is another one from now on.
    forget();
    const SaveOutcome done = saveWholeOutcome(path, bytes);
    // A name not on the disk is synced again by the next save, written whole.
    if (done == SaveOutcome::Saved)
        keep(path, bytes);
    return done;
}
