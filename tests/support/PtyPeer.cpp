/*
 * Plays the device end of a serial line over a pseudo-terminal pair. The constructor opens both
 * ends; the direct calls then work the master on the caller's thread, while answer() hands the
 * reading to a thread that feeds a rule and sends its replies through write(). Both ways read the
 * same master, so a byte taken by one is never seen by the other. stop() joins the thread, and
 * answer(), hangUp() and the destructor go through it before changing what the thread uses.
 */
#include "support/PtyPeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>

#include "LineSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Waits up to ms for the master to be readable; false on time-out or hang-up.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    // A hang-up can make poll() return a positive count with POLLHUP alone, so the POLLIN bit is
    // tested too.
    return r > 0 && (p.revents & POLLIN);
}

} // namespace

namespace z7test {

PtyPeer::PtyPeer()
{
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        master = -1;
        return;
    }
    slavePath = QString::fromLocal8Bit(::ptsname(master));
    slaveHold = ::open(slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slaveHold >= 0) {
        termios t{};
        ::tcgetattr(slaveHold, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slaveHold, TCSANOW, &t);
    }
}

PtyPeer::~PtyPeer()
{
    stop();
    hangUp();
    if (slaveHold >= 0)
        ::close(slaveHold);
}

bool PtyPeer::write(const QByteArray &bytes)
{
    if (master < 0)
        return false;
    qsizetype done = 0;
    // One call may take only part of the data: if 4 of 10 bytes go, the next pass sends 6 from
    // offset 4. An interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t w = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

QByteArray PtyPeer::read(int n, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (master >= 0 && out.size() < n) {
        // The limit covers the whole read, not each chunk: with 500 ms allowed and 200 gone, the
        // next wait is at most 300.
        const int left = int(timeoutMs - t.elapsed());
        if (left <= 0 || !readable(master, left))
            break;
        char buf[256];
        const ssize_t r = ::read(master, buf, size_t(qMin<int>(n - out.size(), int(sizeof buf))));
        if (r <= 0)
            break;
        out.append(buf, int(r));
    }
    return out;
}

QByteArray PtyPeer::readQuiet(int quietMs)
{
    QByteArray out;
    while (master >= 0 && readable(master, quietMs)) {
        char buf[256];
        const ssize_t r = ::read(master, buf, sizeof buf);
        if (r <= 0)
            break;
        out.append(buf, int(r));
    }
    return out;
}

bool PtyPeer::expect(const QByteArray &bytes, int timeoutMs)
{
    return read(bytes.size(), timeoutMs) == bytes;
}

void PtyPeer::answer(Rule rule)
{
    // The old thread must be joined first, since assigning to a std::thread that is still joinable
    // ends the process.
    stop();
    if (!rule)
        rule = [](QByteArray &p) {
            p.clear();
            return QByteArray();
        };
    {
        QMutexLocker l(&lock);
        got.clear();
    }
    running = true;
    thread = std::thread([this, rule]() {
        QByteArray pending;
        while (running && master >= 0) {
            // The short wait lets an idle thread notice soon that stop() has cleared running.
            if (!readable(master, 20))
                continue;
            char buf[256];
            const ssize_t r = ::read(master, buf, sizeof buf);
            if (r <= 0)
                continue;
            pending.append(buf, int(r));
            {
                QMutexLocker l(&lock);
                got.append(buf, int(r));
            }
            // The rule runs again as long as it shortens pending, so two requests arriving in one
            // chunk get two answers. An unchanged length means an incomplete request, kept until
            // more bytes come.
            for (;;) {
                const int before = pending.size();
                const QByteArray reply = rule(pending);
                if (!reply.isEmpty())
                    write(reply);
                if (pending.isEmpty() || pending.size() == before)
                    break;
            }
        }
    });
}

void PtyPeer::stop()
{
    running = false;
    if (thread.joinable())
        thread.join();
}

QByteArray PtyPeer::received() const
{
    QMutexLocker l(&lock);
    return got;
}

PtyPeer::Rule PtyPeer::echo()
{
    return [](QByteArray &p) {
        const QByteArray r = p;
        p.clear();
        return r;
    };
}

PtyPeer::Rule PtyPeer::reply(const QByteArray &request, const QByteArray &answer)
{
    return [request, answer](QByteArray &p) {
        const int at = p.indexOf(request);
        if (at < 0)
            return QByteArray();
        // Bytes ahead of the request go too: a 2-byte request found at index 3 removes 5 bytes.
        p.remove(0, at + request.size());
        return answer;
    };
}

termios PtyPeer::settings() const
{
    termios t{};
    if (slaveHold >= 0)
        ::tcgetattr(slaveHold, &t);
    return t;
}

int PtyPeer::speed() const
{
    unsigned int s = 0;
    return slaveHold >= 0 && linespeed::get(slaveHold, &s) ? int(s) : 0;
}

void PtyPeer::hangUp()
{
    // The thread reads master without a lock, so it has to end before the descriptor is closed and
    // reset.
    stop();
    if (master >= 0)
        ::close(master);
    master = -1;
}

TempDevDir::TempDevDir() = default;

bool TempDevDir::link(const QString &name, const QString &target)
{
    return QFile::link(target, dir.filePath(name));
}

bool TempDevDir::touch(const QString &name)
{
    QFile f(dir.filePath(name));
    return f.open(QIODevice::WriteOnly);
}

} // namespace z7test
