#include "MUSBSignal.h"

#include "common/SysLog.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {
MUSBSignal *watcher = nullptr;
}

MUSBSignal *MUSBSignal::instance()
{
    if (!watcher)
        watcher = new MUSBSignal();
    if (!watcher->initTried) {
        watcher->initTried = true;
        if (watcher->init() && watcher->working && !watcher->isRunning())
            watcher->start(QThread::InheritPriority);
    }
    return watcher;
}

void MUSBSignal::exitThread()
{
    if (!watcher)
        return;
    watcher->working = false;
    watcher->wait();
}

MUSBSignal::~MUSBSignal()
{
    working = false;
    wait();
    if (sock >= 0)
        ::close(sock);
}

bool MUSBSignal::init()
{
    sock = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (sock < 0) {
        SysLog::logErrT(QStringLiteral("MUSBSignal::init: нет сокета событий ядра: %1").arg(errno));
        return false;
    }
    sockaddr_nl addr;
    std::memset(&addr, 0, sizeof addr);
    addr.nl_family = AF_NETLINK;
    addr.nl_pid = 0;
    addr.nl_groups = 1;
    if (::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        SysLog::logErrT(QStringLiteral("MUSBSignal::init: события ядра недоступны: %1").arg(errno));
        ::close(sock);
        sock = -1;
        return false;
    }
    return true;
}

bool MUSBSignal::parseEvent(const QByteArray &msg, QString *action, QString *name)
{
    const int end = msg.indexOf('\0');
    const QByteArray head = end < 0 ? msg : msg.left(end);
    const int at = head.indexOf('@');
    if (at <= 0)
        return false;
    const QByteArray path = head.mid(at + 1);
    const int slash = path.lastIndexOf('/');
    if (slash < 0 || slash == path.size() - 1)
        return false;
    *action = QString::fromLatin1(head.left(at));
    *name = QString::fromLatin1(path.mid(slash + 1));
    return true;
}

void MUSBSignal::handleEvent(const QByteArray &msg)
{
    QString action, name;
    if (!parseEvent(msg, &action, &name))
        return;
    if (action == QLatin1String("add"))
        emit deviceAdd(name);
    else if (action == QLatin1String("change"))
        emit deviceChange(name);
    else if (action == QLatin1String("remove"))
        emit deviceRemove(name);
}

void MUSBSignal::run()
{
    char buf[8192];
    while (working && sock >= 0) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n > 0)
            handleEvent(QByteArray(buf, int(n)));
    }
}
