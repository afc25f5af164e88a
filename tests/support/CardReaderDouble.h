#ifndef Z7_TESTS_SUPPORT_CARDREADERDOUBLE_H
#define Z7_TESTS_SUPPORT_CARDREADERDOUBLE_H

// A recording double of the built-in card reader's device file, put in
// place of the terminal's own for its lifetime: it answers each read with
// the next scripted record (or error), waits as a quiet device does when
// there is none, and records the path opened, every control request and
// every close. Header only: it needs z7devices, which the support library
// does not link.

#include "devices/McVstr.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QWaitCondition>

#include <cstring>

namespace z7test {

class CardReaderDouble : public McVstr::Io
{
public:
    CardReaderDouble()
    {
        clock.start();
        McVstr::setIo(this);
    }
    ~CardReaderDouble() override { McVstr::setIo(nullptr); }

    // A record of the device's layout: the three lengths, then the tracks
    // at offsets 12, 140 and 268.
    static QByteArray record(int len1, int len2, int len3, const QByteArray &t1 = QByteArray(),
                             const QByteArray &t2 = QByteArray(), const QByteArray &t3 = QByteArray())
    {
        MC_TRACK_DATA_ST r;
        std::memset(&r, 0, sizeof r);
        r.len1 = len1;
        r.len2 = len2;
        r.len3 = len3;
        std::memcpy(r.data1, t1.constData(), size_t(qMin(t1.size(), 128)));
        std::memcpy(r.data2, t2.constData(), size_t(qMin(t2.size(), 128)));
        std::memcpy(r.data3, t3.constData(), size_t(qMin(t3.size(), 128)));
        return QByteArray(reinterpret_cast<const char *>(&r), int(sizeof r));
    }

    // The next read gives these bytes (an empty array: a read error).
    void push(const QByteArray &bytes)
    {
        QMutexLocker l(&lock);
        queue << bytes;
        more.wakeAll();
    }

    bool openFails = false;

    QStringList opened() const { return locked(openedPaths); }
    QList<QPair<unsigned long, long>> requests() const { return locked(ioctls); }
    int closes() const { return locked(closed); }
    // When each read was asked (ms since the double was made) and for how
    // many bytes.
    QList<qint64> readTimes() const { return locked(times); }
    QList<int> readSizes() const { return locked(sizes); }

    int open(const QString &path) override
    {
        QMutexLocker l(&lock);
        openedPaths << path;
        return openFails ? -1 : 7;
    }
    int read(int fd, void *dst, int n, int waitMs) override
    {
        QMutexLocker l(&lock);
        if (fd != 7 || closed > 0)
            return -1;
        times << clock.elapsed();
        sizes << n;
        if (queue.isEmpty())
            more.wait(&lock, ulong(waitMs));
        if (queue.isEmpty())
            return 0;
        const QByteArray b = queue.takeFirst();
        if (b.isEmpty())
            return -1;
        const int got = qMin(n, b.size());
        std::memcpy(dst, b.constData(), size_t(got));
        return got;
    }
    int ioctl(int fd, unsigned long request, long arg) override
    {
        QMutexLocker l(&lock);
        ioctls << qMakePair(request, arg);
        return fd == 7 ? 0 : -1;
    }
    int close(int fd) override
    {
        QMutexLocker l(&lock);
        ++closed;
        return fd == 7 ? 0 : -1;
    }

private:
    template <typename T> T locked(const T &v) const
    {
        QMutexLocker l(&lock);
        return v;
    }

    mutable QMutex lock;
    QWaitCondition more;
    QElapsedTimer clock;
    QList<QByteArray> queue;
    QStringList openedPaths;
    QList<QPair<unsigned long, long>> ioctls;
    QList<qint64> times;
    QList<int> sizes;
    int closed = 0;
};

} // namespace z7test

#endif
