#include "devices/McVstr.h"

#include "common/Z7Time.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

McVstr *magcard = nullptr;

namespace {

// The device file itself.
class TerminalIo : public McVstr::Io
{
public:
    int open(const QString &path) override
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path)
        return -1; // the reader is part of the terminal only
#else
        return ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
#endif
    }
    int read(int fd, void *dst, int n, int waitMs) override
    {
#ifdef Q_OS_WIN
        Q_UNUSED(fd) Q_UNUSED(dst) Q_UNUSED(n) Q_UNUSED(waitMs)
        return -1;
#else
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r == 0)
            return 0;
        if (r < 0 || !(p.revents & POLLIN))
            return -1;
        const ssize_t got = ::read(fd, dst, size_t(n));
        if (got < 0 && errno == EAGAIN)
            return 0;
        return int(got);
#endif
    }
    int ioctl(int fd, unsigned long request, long arg) override
    {
#ifdef Q_OS_WIN
        Q_UNUSED(fd) Q_UNUSED(request) Q_UNUSED(arg)
        return -1;
#else
        return ::ioctl(fd, request, arg);
#endif
    }
    int close(int fd) override
    {
#ifdef Q_OS_WIN
        Q_UNUSED(fd)
        return -1;
#else
        return ::close(fd);
#endif
    }
};

TerminalIo g_terminalIo;
McVstr::Io *g_io = &g_terminalIo;

} // namespace

McVstr::Io *McVstr::io()
{
    return g_io;
}

void McVstr::setIo(Io *io)
{
    g_io = io ? io : &g_terminalIo;
}

McVstr::McVstr()
{
    std::memset(&last, 0, sizeof last);
}

McVstr::~McVstr()
{
    term();
}

int McVstr::init(const QString &device, int speed, const QString &codec)
{
    Q_UNUSED(speed)
    Q_UNUSED(codec)
    qDebug() << "McVstr::init:";
    fd = io()->open(device);
    if (fd < 0) {
        errCode = 10;
        return 10;
    }
    stopAsked = false;
    opened = true;
    errCode = 0;
    return 0;
}

bool McVstr::isValid(const MC_TRACK_DATA_ST &rec)
{
    for (const int32_t len : {rec.len1, rec.len2, rec.len3})
        if (len < 0 || len > 128)
            return false;
    return rec.len1 != 0 || rec.len2 != 0 || rec.len3 != 0;
}

void McVstr::run()
{
    while (!stopAsked) {
        MC_TRACK_DATA_ST rec;
        std::memset(&rec, 0, sizeof rec);
        Z7Time t;
        t.start();
        // A whole record per read: tracks 2 and 3 lie beyond its first 128
        // bytes. The wait is bounded, so a stop is seen within a pause.
        const int n = fd >= 0 ? io()->read(fd, &rec, int(sizeof rec), PauseMs) : -1;
        if (n <= 0) {
            const int left = PauseMs - t.elapsed();
            if (left > 0 && !stopAsked)
                msleep(ulong(left));
            continue;
        }
        if (!isValid(rec))
            continue;
        {
            QMutexLocker l(&lock);
            last = rec;
        }
        emit dataReady();
        if (!stopAsked)
            msleep(PauseMs);
    }
}

void McVstr::readData(MC_TRACK_DATA_ST *rec)
{
    QMutexLocker l(&lock);
    *rec = last;
}

void McVstr::term()
{
    qDebug() << "McVstr::term:";
    // The reader leaves its loop within a read's wait and a pause (also one
    // started on a device that did not open); the descriptor is closed only
    // then.
    stopAsked = true;
    if (isRunning() && currentThread() != this)
        wait(2000);
    if (!opened)
        return;
    if (fd >= 0) {
        // The reader goes either way: a refusal is only traced.
        if (io()->ioctl(fd, CloseRequest, 0) < 0 || io()->close(fd) != 0)
            qDebug() << "McVstr: reader not closed cleanly";
        fd = -1;
    }
    opened = false;
}
