#include "FsyncLog.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local std::vector<std::string> *fsyncSeen = nullptr;

} // namespace

extern "C" int fsync(int fd)
{
    if (fsyncSeen) {
        char link[64];
        char target[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0)
            fsyncSeen->emplace_back(target, size_t(n));
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace z7test {

FsyncLog::FsyncLog() : old(fsyncSeen)
{
    fsyncSeen = &seen;
}

FsyncLog::~FsyncLog()
{
    fsyncSeen = old;
}

QStringList FsyncLog::synced() const
{
    QStringList out;
    for (const std::string &s : seen)
        out << QString::fromLocal8Bit(s.c_str());
    return out;
}

} // namespace z7test
