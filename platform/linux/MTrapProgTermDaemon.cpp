#include "MTrapProgTermDaemon.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char kName[] = "MTrapProgTermDaemon";
// The pairs stay open for the life of the process: a handler may write at any time.
int sigInterFd[2] = {-1, -1};
int sigTermFd[2] = {-1, -1};

// Reads the one byte of a signal; never waits.
void drainOne(int fd)
{
    char b;
    while (::recv(fd, &b, 1, MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

void writeOne(int fd)
{
    if (fd < 0)
        return;
    const int saved = errno;
    const char b = 1;
    ssize_t rc;
    do {
        rc = ::write(fd, &b, 1);
    } while (rc < 0 && errno == EINTR);
    errno = saved;
}
} // namespace

MTrapProgTermDaemon::MTrapProgTermDaemon(QObject *parent)
    : QObject(parent)
{
    // Each object makes its pairs: the handlers write to the newest one, and
    // the pairs of an older object stay open for the life of the process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sigInterFd) != 0) {
        sigInterFd[0] = sigInterFd[1] = -1;
        qWarning().noquote() << QStringLiteral("%1: Couldn't create INT socketpair!").arg(kName);
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sigTermFd) != 0) {
        sigTermFd[0] = sigTermFd[1] = -1;
        qWarning().noquote() << QStringLiteral("%1: Couldn't create TERM socketpair!").arg(kName);
    }
    if (sigInterFd[1] >= 0) {
        snInter = new QSocketNotifier(sigInterFd[1], QSocketNotifier::Read, this);
        connect(snInter, &QSocketNotifier::activated, this, &MTrapProgTermDaemon::handleSigInter);
    }
    if (sigTermFd[1] >= 0) {
        snTerm = new QSocketNotifier(sigTermFd[1], QSocketNotifier::Read, this);
        connect(snTerm, &QSocketNotifier::activated, this, &MTrapProgTermDaemon::handleSigTerm);
    }
    qDebug().noquote() << QStringLiteral("%1: Created.").arg(kName);
}

MTrapProgTermDaemon::~MTrapProgTermDaemon()
{
    if (snInter)
        snInter->deleteLater();
    if (snTerm)
        snTerm->deleteLater();
    qDebug().noquote() << QStringLiteral("%1: Destroed.").arg(kName);
}

int MTrapProgTermDaemon::setupUnixSignalHandlers()
{
    auto install = [](int sig, void (*handler)(int)) {
        struct sigaction act;
        act.sa_handler = handler;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESTART;
        return ::sigaction(sig, &act, nullptr) == 0;
    };
    if (!install(SIGINT, &MTrapProgTermDaemon::interSignalHandler))
        return 1;
    if (!install(SIGTERM, &MTrapProgTermDaemon::termSignalHandler))
        return 2;
    return 0;
}

void MTrapProgTermDaemon::interSignalHandler(int)
{
    writeOne(sigInterFd[0]);
}

void MTrapProgTermDaemon::termSignalHandler(int)
{
    writeOne(sigTermFd[0]);
}

void MTrapProgTermDaemon::handleSigInter()
{
    snInter->setEnabled(false);
    drainOne(int(snInter->socket()));
    QTimer::singleShot(0, this, &MTrapProgTermDaemon::onINT);
    snInter->setEnabled(true);
}

void MTrapProgTermDaemon::handleSigTerm()
{
    snTerm->setEnabled(false);
    drainOne(int(snTerm->socket()));
    QTimer::singleShot(0, this, &MTrapProgTermDaemon::onTERM);
    snTerm->setEnabled(true);
}

void MTrapProgTermDaemon::onINT()
{
    emit signalINT();
}

void MTrapProgTermDaemon::onTERM()
{
    emit signalTERM();
}
