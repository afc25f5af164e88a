#include "MUSBSignal.h"

#include "MLinuxFunction.h"

#include <QDebug>

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::atomic<bool> MUSBSignal::fFlagWork{false};
bool MUSBSignal::fInited = false;
bool MUSBSignal::fOwnSocket = false;
int MUSBSignal::pfd = -1;
int MUSBSignal::pollMs = 200;
int MUSBSignal::exitWaitMs = 300;

namespace {
const char kName[] = "MUSBSignal";
bool stopped = false; // exitThread() ran: the watcher is not started again
}

MUSBSignal::MUSBSignal()
    : QThread(nullptr)
{
    qDebug().noquote() << QStringLiteral("%1: created.").arg(kName);
}

MUSBSignal::~MUSBSignal()
{
    fFlagWork = false;
    wait();
}

MUSBSignal *MUSBSignal::instance()
{
    static MUSBSignal watcher;
    // A socket that does not open is warned about by init; the watcher
    // then stays off and nobody hears hot-plug events.
    if (!fInited && !stopped)
        static_cast<void>(init()); // warns itself; fInited below tells
    if (fInited && fFlagWork && !stopped && !watcher.isRunning() && !watcher.isFinished())
        watcher.start(QThread::InheritPriority);
    return &watcher;
}

bool MUSBSignal::init()
{
    if (fInited)
        return true;
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0) {
        qWarning().noquote() << QStringLiteral("%1: Error creating socket.").arg(kName);
        return false;
    }
    // Bound to the kernel's event group only: the kernel's own events, not
    // the user-space device manager's copies of them.
    sockaddr_nl snl;
    std::memset(&snl, 0, sizeof snl);
    snl.nl_family = AF_NETLINK;
    snl.nl_pid = 0; // the kernel picks a free port id
    snl.nl_groups = 1;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&snl), sizeof snl) < 0) {
        qWarning().noquote() << QStringLiteral("%1: Error bind socket.").arg(kName);
        ::close(fd);
        return false;
    }
    pfd = fd;
    fOwnSocket = false;
    fFlagWork = true;
    fInited = true;
    qDebug().noquote() << QStringLiteral("%1: Socket %2 init complete.").arg(kName).arg(fd);
    return true;
}

bool MUSBSignal::useSocket(int fd)
{
    if (fInited || fd < 0)
        return false;
    pfd = fd;
    fOwnSocket = true;
    fFlagWork = true;
    fInited = true;
    return true;
}

void MUSBSignal::exitThread()
{
    qDebug().noquote() << QStringLiteral("%1: shutdown start.").arg(kName);
    stopped = true;
    fFlagWork = false;
    wait(unsigned(exitWaitMs));
}

bool MUSBSignal::parseEvent(const QByteArray &msg, QString *action, QString *name, QStringList *fields)
{
    QStringList list;
    for (const QByteArray &part : msg.split('\0'))
        list << QString::fromLocal8Bit(part).simplified();
    const QString &head = list.first();
    static const char *const actions[] = {"add", "remove", "change"};
    for (const char *a : actions) {
        const QString prefix = QLatin1String(a) + QLatin1Char('@');
        if (!head.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString devName = head.section(QLatin1Char('/'), -1);
        if (devName.isEmpty() || !head.contains(QLatin1Char('/')))
            return false;
        *action = QLatin1String(a);
        *name = devName;
        if (fields)
            *fields = list;
        return true;
    }
    return false;
}

void MUSBSignal::handleEvent(const QByteArray &msg)
{
    QString action, name;
    QStringList fields;
    if (!parseEvent(msg, &action, &name, &fields))
        return;
    if (action == QLatin1String("add")) {
        emit deviceAdd(name);
        emit sendMessage(QStringLiteral("%1: Add USB device (%2).").arg(kName, name));
    } else if (action == QLatin1String("remove")) {
        emit deviceRemove(name);
        emit sendMessage(QStringLiteral("%1: Remove USB device (%2).").arg(kName, name));
    } else {
        emit deviceChange(name);
        emit sendMessage(QStringLiteral("%1: Change USB device state (%2).").arg(kName, name));
    }
    emit sendDebugData(fields);
}

void MUSBSignal::run()
{
    qDebug().noquote() << QStringLiteral("%1: Running...").arg(kName);
    char buf[512];
    while (fFlagWork) {
        pollfd p{pfd, POLLIN, 0};
        const int rc = ::poll(&p, 1, pollMs);
        if (!fFlagWork)
            break;
        if (rc == 0)
            continue;
        if (rc < 0) {
            const int err = errno;
            if (err != EINTR)
                qWarning().noquote() << QStringLiteral("%1: Error poll socket (%2: %3).")
                                            .arg(kName)
                                            .arg(err)
                                            .arg(MLinuxFunction::errnoToString(err));
            QThread::msleep(200);
            continue;
        }
        std::memset(buf, 0, sizeof buf);
        sockaddr_nl from;
        std::memset(&from, 0, sizeof from);
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(pfd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &fromLen);
        if (!fFlagWork)
            break;
        if (n < 0) {
            const int err = errno;
            if (err != EAGAIN && err != EWOULDBLOCK)
                qWarning().noquote()
                    << QStringLiteral("%1: Error recv socket (%2).").arg(kName, MLinuxFunction::errnoToString(err));
            continue;
        }
        if (n == 0 && fOwnSocket) {
            // the peer of a handed socket closed its end
            QThread::msleep(unsigned(pollMs));
            continue;
        }
        if (!fOwnSocket && !fromKernel(from.nl_pid))
            continue;
        handleEvent(QByteArray(buf, int(n)));
    }
    ::close(pfd);
    pfd = -1;
    const QString done = QStringLiteral("%1: <run> finished.").arg(kName);
    emit sendMessage(done);
    qDebug().noquote() << done;
}
