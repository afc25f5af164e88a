#include "support/BindMount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace z7test {

namespace {

// Set on the thread inOwnMounts runs: the only one that may mount.
thread_local bool ownMounts = false;

QString errnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString inOwnMounts(const std::function<void()> &body)
{
    if (::geteuid() != 0)
        return QStringLiteral("a bind mount needs root");
    QString reason;
    std::thread t([&] {
        // A namespace of this thread's own, a copy of the machine's; made
        // private, so that no mount made here reaches the machine's.
        if (::unshare(CLONE_NEWNS) != 0) {
            reason = errnoText("no mount namespace of its own");
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason = errnoText("the mounts not made private");
            return;
        }
        ownMounts = true;
        body();
    });
    t.join();
    return reason;
}

BindMount::BindMount(const QString &from, const QString &onto)
    : onto(onto)
{
    if (!ownMounts) {
        reason = QStringLiteral("a bind mount only inside inOwnMounts");
        return;
    }
    if (::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
                nullptr)
        != 0)
        reason = errnoText("bind mount");
}

BindMount::~BindMount()
{
    // a file held open keeps it busy: detached now, gone once it closes (and
    // with the thread's namespace in any case)
    if (ready())
        static_cast<void>(::umount2(QFile::encodeName(onto).constData(), MNT_DETACH)); // see above
}

} // namespace z7test
