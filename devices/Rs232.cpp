/*
 * Runs a serial line from opening to closing and keeps a process-wide record of which ports are
 * taken. openPort goes through openPort1 and open to openDevice, which counts the device in
 * g_held; the setters then configure the line, and closeDevice takes the count back. Received
 * bytes go from the port through fillBuffer into buf, and rcvBlock hands them out with takeHeld,
 * while read goes past that buffer straight to the port. Writes of every form end in the write
 * that takes a pointer and a count. The two port tables are shared by all objects and touched only
 * under g_portsLock.
 */
#include "devices/Rs232.h"

#include "common/Z7Time.h"
#include "devices/PortLists.h"
#include "devices/SerialPortList.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

#include <cstring>

#ifdef Q_OS_WIN
#include <QSerialPort>
#else
#include "LineSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// The ports held open by any Rs232 (resolved path -> count) and the ports
// the settings give to the devices (device -> port name).
QMutex g_portsLock;
// A count and not a flag, since two objects can hold the same device. An entry is removed when its
// count falls to zero, so its mere presence means the port is held.
QHash<QString, int> g_held;
QHash<QString, QString> g_given;

// A name without the prefix comes back unchanged, so callers may pass either form, or a name
// already stripped.
QString bareName(QString port)
{
    port.remove(QStringLiteral("/dev/"));
    return port;
}

// The device a path stands for, links resolved.
QString resolved(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist. The cleaned path then stands in,
    // so an unplugged port can still be compared by its name.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(path) : c;
}

QString hexOf(const char *p, int n)
{
    return QString::fromLatin1(QByteArray(p, qMax(n, 0)).toHex());
}

#ifndef Q_OS_WIN
speed_t speedConstant(int speed)
{
    switch (speed) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    // Zero marks a speed without a constant here; setSpeed then takes its other route. B0, which
    // is also zero, is no usable line speed, so the two cannot be confused.
    default: return 0;
    }
}

// One change of the line settings, applied at once; false when it failed.
template <typename Change> bool changeTermios(int fd, Change change)
{
    termios t{};
    if (fd < 0 || ::tcgetattr(fd, &t) != 0)
        return false;
    // The change is applied to the settings just read from the line, so each configuration step
    // keeps what the earlier steps set.
    change(t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// Waits up to ms for bytes; a dead line (hung up, closed) only sleeps.
void waitReadable(int fd, int ms)
{
    if (ms <= 0)
        return;
    // The short sleep keeps a caller that polls in a loop from spinning when there is no
    // descriptor to wait on.
    if (fd < 0) {
        QThread::msleep(ulong(qMin(ms, 10)));
        return;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    // poll also reports hang-up and error, which were not asked for, and does so at once. Without
    // the sleep a receive loop on a dead line would use a full processor core until its time-out.
    if (r > 0 && !(p.revents & POLLIN))
        QThread::msleep(ulong(qMin(ms, 10)));
}
#endif

} // namespace

Rs232::Rs232() = default;

Rs232::~Rs232()
{
    // Must come before the port object is deleted: closing uses it on Windows, and on both
    // platforms it gives back this object's count in g_held.
    closeDevice();
#ifdef Q_OS_WIN
    delete port;
#endif
}

QString Rs232::devicePath(const QString &port)
{
    const QString name = bareName(port);
#ifdef Q_OS_WIN
    return name;
#else
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("/dev/") + name;
    return SerialPortList::devDir() + QLatin1Char('/') + name;
#endif
}

bool Rs232::isOpen() const
{
#ifdef Q_OS_WIN
    return port && port->isOpen();
#else
    return fd >= 0;
#endif
}

bool Rs232::openDevice(const QString &path)
{
#ifdef Q_OS_WIN
    if (!port)
        port = new QSerialPort();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
#else
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and later makes read and write
    // return at once. O_NOCTTY keeps the line from becoming the controlling terminal, and
    // O_CLOEXEC keeps child programs from inheriting it.
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only a terminal line is a serial port; raw mode, no waiting in read.
    const bool line = ::isatty(fd) && changeTermios(fd, [](termios &t) {
                          ::cfmakeraw(&t);
                          // CLOCAL ignores the modem status lines, so a device wired without them
                          // still works; CREAD turns the receiver on.
                          t.c_cflag |= CLOCAL | CREAD;
                          t.c_cc[VMIN] = 0;
                          t.c_cc[VTIME] = 0;
                      });
    if (!line) {
        ::close(fd);
        fd = -1;
        return false;
    }
#endif
    // The resolved path is kept for closeDevice. Resolving again at closing could give another
    // name once an adapter is unplugged and its link gone, and the count would then stay behind.
    heldPath = resolved(path);
    QMutexLocker l(&g_portsLock);
    ++g_held[heldPath];
    return true;
}

void Rs232::closeDevice()
{
    // Makes repeated closing harmless: the count in g_held drops once for each successful
    // openDevice.
    if (!isOpen())
        return;
#ifdef Q_OS_WIN
    port->close();
#else
    ::close(fd);
    fd = -1;
#endif
    QMutexLocker l(&g_portsLock);
    if (--g_held[heldPath] <= 0)
        g_held.remove(heldPath);
    heldPath.clear();
}

bool Rs232::setSpeed(int speed)
{
#ifdef Q_OS_WIN
    return port->setBaudRate(speed);
#else
    const speed_t c = speedConstant(speed);
    if (c != 0)
        return changeTermios(fd, [c](termios &t) {
            ::cfsetispeed(&t, c);
            ::cfsetospeed(&t, c);
        });
    // Speeds outside the table, such as 250000, are set through linespeed; zero and negative
    // values are refused.
    return speed > 0 && linespeed::set(fd, unsigned(speed));
#endif
}

bool Rs232::setDataBitsCode(int bits)
{
#ifdef Q_OS_WIN
    return port->setDataBits(bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
#else
    return changeTermios(fd, [bits](termios &t) {
        // The data size is a field of several bits, so the old value has to be cleared before the
        // new one is put in.
        t.c_cflag &= ~CSIZE;
        t.c_cflag |= bits == 7 ? CS7 : CS8;
    });
#endif
}

bool Rs232::setParityCode(int code)
{
#ifdef Q_OS_WIN
    return port->setParity(code == 1 ? QSerialPort::OddParity
                                     : code == 2 ? QSerialPort::EvenParity : QSerialPort::NoParity);
#else
    return changeTermios(fd, [code](termios &t) {
        // Both bits are cleared first. Going from odd to even would otherwise leave PARODD set,
        // and the line would stay odd.
        t.c_cflag &= ~(PARENB | PARODD);
        if (code == 1)
            t.c_cflag |= PARENB | PARODD;
        else if (code == 2)
            t.c_cflag |= PARENB;
    });
#endif
}

bool Rs232::setOneStopBit()
{
#ifdef Q_OS_WIN
    return port->setStopBits(QSerialPort::OneStop);
#else
    return changeTermios(fd, [](termios &t) { t.c_cflag &= ~CSTOPB; });
#endif
}

bool Rs232::setFlowCode(int code)
{
#ifdef Q_OS_WIN
    return port->setFlowControl(code == 1 ? QSerialPort::HardwareControl
                                          : code == 2 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
#else
    return changeTermios(fd, [code](termios &t) {
        t.c_cflag &= ~CRTSCTS;
        // IXANY goes as well, so that with XON/XOFF only the XON character restarts stopped
        // output.
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (code == 1)
            t.c_cflag |= CRTSCTS;
        else if (code == 2)
            t.c_iflag |= IXON | IXOFF;
    });
#endif
}

bool Rs232::open(const QString &port, int speed, int parity, int flow, bool debug, int dataBits)
{
    // The arguments are kept before anything can fail, because reset opens again from these
    // fields, even after an open that did not succeed.
    portName = port;
    baudRate = speed;
    this->debug = debug;
    this->flow = flow;
    this->parity = parity;
    this->dataBits = dataBits;
    if (debug)
        qDebug() << "Rs232::open:" << port << speed << parity << flow << dataBits << true;
    const QString name = bareName(port);
    const QString path = devicePath(port);
    if (debug)
        qDebug() << "Rs232::open isopen:" << isOpen();
    // Two attempts, each starting from a closed port, so that an object already open gives up its
    // old device and its count first.
    for (int i = 0; i < 2; ++i) {
        closeDevice();
        if (openDevice(path))
            break;
        qDebug() << "Rs232::open error:" << name << speed << parity << flow << debug;
    }
    if (!isOpen())
        return false;
    if (debug)
        qDebug() << "Rs232::open ok:";
    const bool s = setSpeed(speed);
    const bool d = setDataBitsCode(dataBits);
    const bool p = setParityCode(parity);
    const bool st = setOneStopBit();
    const bool f = setFlowCode(flow);
    qDebug() << "Rs232::/open:" << id << s << d << p << st << f;
    // Bytes left over from the previous connection must not be taken for an answer of the newly
    // opened device.
    clear();
    // Each successful open, and so reset too, puts the time-out back to one second; a caller
    // wanting another must call setTmtRcv afterwards.
    rcvTimeout = 1000;
    return true;
}

int Rs232::openPort1(const QString &port, int speed, int parity, int flow, bool debug, int dataBits)
{
    const QString name = bareName(port);
    if (debug)
        qDebug() << "Rs232::openPort1:" << name << speed;
    close();
    opened = false;
    if (open(port, speed, parity, flow, debug, dataBits)) {
        opened = true;
        return 0;
    }
    close();
    if (debug)
        qDebug() << "Rs232::openPort1 err devname:" << name;
    return 1;
}

int Rs232::openPort(const QString &port, int speed, int parity, int flow, bool debug, int dataBits)
{
    int r = openPort1(port, speed, parity, flow, debug, dataBits);
    // The search is only for USB names, whose numbers can change; a fixed port that fails is
    // reported as it is.
    if (r == 0 || !isPortACMorUSB(port))
        return r;
    const QString name = bareName(port);
    QStringList others = getPortsOnName(name);
    // Nothing to try when the family is empty or holds just the name that has already failed.
    if (others.isEmpty() || (others.size() == 1 && others.first() == name))
        return r;
    others.removeAll(name);
    for (const QString &other : others) {
        // Never another device's line: a register whose adapter came back
        // under another number must not print on its neighbour.
        if (isPortInUse(other, name)) {
            qDebug() << "Rs232::openPort busy:" << other;
            continue;
        }
        // On success portName holds the replacement, so a later reset opens that port and not the
        // one asked for. If every candidate is busy, r is still the failure of the first attempt.
        r = openPort1(other, speed, parity, flow, debug, dataBits);
        if (r == 0)
            break;
    }
    return r;
}

bool Rs232::reset()
{
    close();
    return open(portName, baudRate, parity, flow, debug, dataBits);
}

void Rs232::close()
{
    closeDevice();
}

void Rs232::setTmtRcv(int ms, const QString &tag)
{
    rcvTimeout = ms;
    if (debug)
        qDebug() << "Rs232::setTmtRcv:" << tag << rcvTimeout << ms;
    if (ms == 0)
        qDebug() << "Rs232::setTmtRcv !!!:" << tag << rcvTimeout << ms;
}

void Rs232::clear()
{
    // Only the positions are reset; bytes still waiting in the port are not discarded and come in
    // with the next fillBuffer.
    rpos = 0;
    wpos = 0;
}

bool Rs232::setRts()
{
    if (!isOpen())
        return false;
#ifdef Q_OS_WIN
    return port->setRequestToSend(true);
#else
    // TIOCMBIS raises just the bits given and leaves the other control lines, such as DTR, as they
    // are.
    int bits = TIOCM_RTS;
    return ::ioctl(fd, TIOCMBIS, &bits) == 0;
#endif
}

void Rs232::waitBytes(int ms)
{
#ifdef Q_OS_WIN
    if (isOpen())
        port->waitForReadyRead(ms);
#else
    waitReadable(isOpen() ? fd : -1, ms);
#endif
}

qint64 Rs232::bytesAvailable()
{
    if (!isOpen())
        return 0;
#ifdef Q_OS_WIN
    // A wait of zero lets QSerialPort collect what has arrived, so the count is right without a
    // running event loop.
    port->waitForReadyRead(0);
    return port->bytesAvailable();
#else
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? qint64(n) : 0;
#endif
}

int Rs232::read(char *dst, int count)
{
    if (!isOpen() || count <= 0)
        return 0;
#ifdef Q_OS_WIN
    port->waitForReadyRead(0);
    return int(qMax<qint64>(port->read(dst, count), 0));
#else
    ssize_t r;
    do
        r = ::read(fd, dst, size_t(count));
    while (r < 0 && errno == EINTR);
    // Nothing waiting and a failed read both give 0, so a caller cannot recognise a lost line by
    // this result.
    return r > 0 ? int(r) : 0;
#endif
}

int Rs232::write(const char *src, int count)
{
    if (!isOpen())
        return -1;
#ifdef Q_OS_WIN
    const qint64 w = port->write(src, count);
    port->waitForBytesWritten(5000);
    return int(w);
#else
    // The line may hold back what it cannot send yet; a device that never
    // takes its bytes ends the write after five seconds.
    Z7Time t;
    t.start();
    int done = 0;
    while (done < count) {
        const ssize_t w = ::write(fd, src + done, size_t(count - done));
        if (w > 0) {
            done += int(w);
            continue;
        }
        // A full output queue or an interrupting signal leads to the wait below. Any other error
        // ends the write: the count already sent if there is one, else -1.
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return done > 0 ? done : -1;
        // The five seconds cover the whole write and do not start again with each piece accepted.
        // When they run out the result is the count taken so far, possibly 0, so callers should
        // compare it with the length they sent.
        const int left = 5000 - t.elapsed();
        if (left <= 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, qMin(left, 100));
    }
    return done;
#endif
}

int Rs232::write(const QByteArray &bytes)
{
    if (debug)
        qDebug() << "Rs232::write:" << bytes.toHex();
    return write(bytes.constData(), bytes.size());
}

int Rs232::sndBuf(const QByteArray &bytes)
{
    if (debug)
        qDebug() << "Rs232::sndBuf:" << bytes.toHex();
    return write(bytes);
}

int Rs232::sndByte(char b)
{
    if (debug)
        qDebug() << "Rs232::sndByte:" << QByteArray(1, b).toHex();
    return write(QByteArray(1, b));
}

void Rs232::fillBuffer()
{
    const qint64 avail = bytesAvailable();
    if (avail <= 0)
        return;
    // Room is made only when the write position has reached the end. With rpos 1000 and wpos 1024,
    // the 24 unread bytes move to the front and 1000 places become free. Without this, a block
    // that starts near the end could never be completed.
    if (wpos == BufSize && rpos > 0) {
        std::memmove(buf, buf + rpos, size_t(wpos - rpos));
        wpos -= rpos;
        rpos = 0;
    }
    // With a buffer full of unread bytes nothing is read; the rest waits in the port.
    const int room = BufSize - wpos;
    if (room > 0)
        wpos += read(buf + wpos, int(qMin<qint64>(avail, room)));
}

int Rs232::takeHeld(char *dst, int n)
{
    // The caller must ask for no more than wpos - rpos bytes; there is no check here.
    std::memcpy(dst, buf + rpos, size_t(n));
    rpos += n;
    if (rpos == wpos)
        clear();
    return n;
}

int Rs232::rcvBlock(char *dst, int n, int timeoutMs, int *got, const QString &tag)
{
    int none = 0;
    if (!got)
        got = &none;
    if (debug)
        qDebug() << "Rs232::rcvBlock:" << tag << n << timeoutMs;
    *got = 0;
    if (n > BufSize || n < 0) {
        // More than the buffer holds can never come whole.
        if (dst && n > 0)
            dst[0] = 0;
        qDebug() << "Rs232::rcvBlock zero:" << id << n << timeoutMs;
        return 2;
    }
    Z7Time t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        // Called before the first wait, so a block that is already held or waiting in the port is
        // returned without delay.
        fillBuffer();
        if (wpos - rpos >= n) {
            *got = takeHeld(dst, n);
            return 0;
        }
        if (rpos == wpos)
            clear();
        // Picks the length of the next wait. With a time-out of 3000, at 200 ms the wait is up to
        // 801 ms, just past the first second; at 1500 ms it is 5 ms. The time remaining limits
        // both.
        const int el = t.elapsed();
        // Slots can run inside this call once a wait is longer than a second, so callers must be
        // ready for their own state to change meanwhile.
        if (el > 1000)
            QCoreApplication::processEvents();
#ifdef Q_OS_WIN
        port->waitForReadyRead(qMax(1, qMin(timeoutMs - el, el > 1000 ? 5 : 1001 - el)));
#else
        // Bytes end the wait at once; after the first second the events
        // run at least every 5 ms.
        waitReadable(fd, qMin(timeoutMs - el, el > 1000 ? 5 : 1001 - el));
#endif
    }
    // Time is up. If 4 of 10 bytes came, those 4 are handed out with result 1 and leave the
    // buffer, so the next call does not see them again.
    const int held = wpos - rpos;
    *got = qMin(held, n);
    if (debug)
        qDebug() << "Rs232::rcvBlock len:" << *got << timeoutMs << t.elapsed();
    if (*got == 0) {
        if (dst)
            dst[0] = 0;
        qDebug() << "Rs232::rcvBlock zero:" << id << n << timeoutMs;
        return 2;
    }
    *got = takeHeld(dst, *got);
    if (debug)
        qDebug() << "Rs232::rcvBlock less:" << n << timeoutMs << *got << hexOf(dst, *got);
    return 1;
}

int Rs232::rcvByte()
{
    char b = 0;
    int got = 0;
    lastRcvResult = rcvBlock(&b, 1, rcvTimeout, &got, QStringLiteral("Rs232::rcvByte():"));
    // The cast through uchar keeps byte 0xFF as 255, distinct from the -1 that means no byte;
    // lastRcvResult tells the caller which rcvBlock code it was.
    return lastRcvResult == 0 ? int(uchar(b)) : -1;
}

int Rs232::rcvByte(char *b, int timeoutMs)
{
    int got = 0;
    return rcvBlock(b, 1, timeoutMs, &got, QStringLiteral("Rs232::rcvByte(*b,t):"));
}

bool Rs232::isPortACMorUSB(const QString &port)
{
    return port.contains(QLatin1String("ttyACM")) || port.contains(QLatin1String("ttyUSB"));
}

QStringList Rs232::getPortsOnName(const QString &port)
{
    if (!isPortACMorUSB(port))
        return QStringList();
    QStringList ports = getComArray(QStringList());
    ports.removeAll(QString::fromUtf8(kNeIspolzuetsya));
    qDebug() << "Rs232::getPortsOnName slcom:" << ports;
    if (ports.isEmpty())
        return ports;
    QString stem = port;
    // Removes only the digits at the end: "ttyUSB12" gives "ttyUSB". The stem is compared from the
    // first character, which is why openPort passes the name without its folder.
    stem.remove(QRegularExpression(QStringLiteral("\\d+$")));
    qDebug() << "Rs232::getPortsOnName obrpn:" << stem << stem.size();
    QStringList kept;
    for (const QString &p : ports)
        if (p.left(stem.size()) == stem)
            kept << p;
    qDebug() << "Rs232::getPortsOnName obrpn:" << kept;
    return kept;
}

void Rs232::setPortGiven(const QString &device, const QString &port)
{
    QMutexLocker l(&g_portsLock);
    // An empty name or the "not used" entry takes the device out of the table, so it no longer
    // reserves a port.
    if (port.isEmpty() || port == QString::fromUtf8(kNeIspolzuetsya))
        g_given.remove(device);
    else
        g_given.insert(device, port);
}

void Rs232::clearPortsGiven()
{
    QMutexLocker l(&g_portsLock);
    g_given.clear();
}

bool Rs232::isPortInUse(const QString &port, const QString &own)
{
    // Paths are compared after links are resolved, so two names of one device count as the same
    // port.
    const QString path = resolved(devicePath(port));
    const QString ownPath = resolved(devicePath(own));
    QMutexLocker l(&g_portsLock);
    // Comes before the comparison with own: a port that is open counts as in use even if it is the
    // caller's. openPort1 closes its own port before openPort asks.
    if (g_held.contains(path))
        return true;
    if (path == ownPath)
        return false;
    // A port given to another device is refused even while nobody has it open, so its owner can
    // still open it later.
    for (auto it = g_given.cbegin(); it != g_given.cend(); ++it)
        if (resolved(devicePath(it.value())) == path)
            return true;
    return false;
}
