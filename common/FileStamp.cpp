#include "common/FileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <numeric>
#include <unordered_map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

namespace {

constexpr qint64 kSecondNs = 1000000000LL;

// The finest step each file system has shown in its times, by device.
struct Steps {
    std::mutex lock;
    std::unordered_map<quint64, qint64> byDevice;
};

Steps &steps()
{
    static Steps s;
    return s;
}

// One tick of the clock the kernel stamps files with, and a millisecond:
// a margin above the file system's resolution.
qint64 coarseTickNs()
{
#ifdef Q_OS_LINUX
    static const qint64 tick = [] {
        timespec r;
        if (clock_getres(CLOCK_REALTIME_COARSE, &r) != 0)
            return qint64(10 * 1000 * 1000);
        return qint64(r.tv_sec) * kSecondNs + r.tv_nsec;
    }();
    return tick + 1000 * 1000;
#else
    return 20LL * 1000 * 1000;
#endif
}

#ifdef Q_OS_UNIX
FileStamp fromStat(const struct stat &st)
{
    FileStamp s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * kSecondNs + st.st_mtim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}
#endif

} // namespace

qint64 FileStamp::nowNs()
{
#ifdef Q_OS_UNIX
    timespec ts;
#ifdef Q_OS_LINUX
    // The clock the kernel stamps files with, not the precise one: it moves
    // by ticks and lags behind the precise clock by one tick, on a busy
    // machine by several, so a file written just after a precise reading
    // can still show an older time (on a file system of whole seconds, the
    // second before).
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
#else
    clock_gettime(CLOCK_REALTIME, &ts);
#endif
    return qint64(ts.tv_sec) * kSecondNs + ts.tv_nsec;
#else
    return QDateTime::currentMSecsSinceEpoch() * 1000000LL;
#endif
}

void FileStamp::learn(quint64 device, qint64 mtimeNs)
{
    const qint64 frac = mtimeNs % kSecondNs;
    if (frac == 0)
        return;  // says nothing: a whole second comes on any file system
    Steps &s = steps();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.byDevice.find(device);
    const qint64 known = it == s.byDevice.end() ? kSecondNs : it->second;
    const qint64 step = std::gcd(known, frac < 0 ? -frac : frac);
    if (it == s.byDevice.end())
        s.byDevice.emplace(device, step);
    else
        it->second = step;
}

qint64 FileStamp::windowNs(quint64 device)
{
    // Until a fraction is seen, whole seconds: two of them, since FAT (USB
    // sticks) keeps even seconds only and a rewrite up to two seconds after
    // a stamp may keep its time. On another file system of whole seconds it
    // only costs a content compare more.
    qint64 step = 2 * kSecondNs;
    {
        Steps &s = steps();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.byDevice.find(device);
        if (it != s.byDevice.end())
            step = it->second;
    }
    return step + coarseTickNs();
}

bool FileStamp::racy() const
{
    // A time ahead of the clock (another machine's, a clock set back) is
    // racy too.
    return exists && takenAtNs - mtimeNs < windowNs(device);
}

FileStamp FileStamp::of(const QString &path)
{
    return of(QFile::encodeName(path).constData());
}

FileStamp FileStamp::of(const char *path)
{
    const qint64 at = nowNs();
    FileStamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(path, &st) == 0) {
        s = fromStat(st);
        learn(s.device, s.mtimeNs);
    }
#else
    QFileInfo fi(QFile::decodeName(path));
    if (fi.exists()) {
        s.exists = true;
        s.size = fi.size();
        s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000LL;
    }
#endif
    s.takenAtNs = at;
    return s;
}

FileStamp FileStamp::ofEntry(const char *path, bool *isLink)
{
    *isLink = false;
#ifdef Q_OS_UNIX
    const qint64 at = nowNs();
    struct stat st;
    if (::lstat(path, &st) != 0) {
        FileStamp missing;  // nothing at the name
        missing.takenAtNs = at;
        return missing;
    }
    if (S_ISLNK(st.st_mode)) {
        *isLink = true;
        return of(path);
    }
    FileStamp s = fromStat(st);
    learn(s.device, s.mtimeNs);
    s.takenAtNs = at;
    return s;
#else
    return of(path);
#endif
}

FileStamp FileStamp::ofFd(int fd)
{
    const qint64 at = nowNs();
    FileStamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        s = fromStat(st);
        learn(s.device, s.mtimeNs);
    }
#else
    Q_UNUSED(fd)
#endif
    s.takenAtNs = at;
    return s;
}
