/*
 * Takes over the C library's open, openat, fsync and fdatasync, so calls bound to those names in
 * this process land here. An open goes to the kernel first and is then counted by its result. A
 * sync first passes a hook that can fail it, is counted, and reaches the kernel only if the
 * cut-disk support lets it through. The counts sit in one table behind one mutex; a test copies it
 * with syscallCounts and subtracts an earlier copy with since.
 */
#include "SyscallCounter.h"

#include "support/CutDisk.h"
#include "support/FailingFs.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Never destroyed: the program opens files until its very end.
std::mutex &lock()
{
    // Built on the first call, so a file opened by a static initializer before main finds the
    // mutex ready.
    static auto *m = new std::mutex;
    return *m;
}

z7test::SyscallCounts &counts()
{
    static auto *c = new z7test::SyscallCounts;
    return *c;
}

std::string lastPart(const char *path)
{
    std::string p = path ? path : "";
    // Trailing slashes go first, so "/w/dat/" counts as "dat". A null path and the root folder
    // both end up under the empty name.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

void noteOpen(const char *path, long fd)
{
    // The lock and the map can change errno, and the caller must still see the value its open
    // left.
    const int saved = errno;
    {
        std::lock_guard<std::mutex> g(lock());
        ++(fd < 0 ? counts().refused : counts().opened)[lastPart(path)];
    }
    errno = saved;
}

void noteSync(int fd)
{
    const int saved = errno;
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so a byte is kept for it. If the link can't be read, n is
    // -1 and the sync is counted under the empty name.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    {
        std::lock_guard<std::mutex> g(lock());
        ++counts().syncs;
        ++counts().synced[lastPart(target)];
    }
    errno = saved;
}

bool needsMode(int flags)
{
    // O_TMPFILE includes the bit of O_DIRECTORY, so the whole mask is compared; a plain test would
    // take a folder open for one that passes a mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

int openAt(int dirfd, const char *path, int flags, mode_t mode)
{
    // The kernel is called directly, because the library's open would lead back here and never
    // end.
    const long fd = ::syscall(SYS_openat, dirfd, path, flags, mode);
    noteOpen(path, fd);
    return int(fd);
}

int syncFd(long nr, int fd)
{
    if (z7test::syncOfFileHook(fd) != 0)
        return -1;
    noteSync(fd);
    // The sync is already counted here, so one that is answered without the kernel counts too.
    // Zero or less is the caller's result; a positive value passes the call on.
    const int kept = z7test::cutDiskSync(fd);
    if (kept <= 0)
        return kept;
    return int(::syscall(nr, fd));
}

} // namespace

// The C library's entries, taken over for this program.
extern "C" {

// The mode an open passes after the flags when it creates a file.
#define Z7_MODE_AFTER(flags)                     \
    mode_t mode = 0;                             \
    if (needsMode(flags)) {                      \
        va_list ap;                              \
        va_start(ap, flags);                     \
        mode = mode_t(va_arg(ap, int));          \
        va_end(ap);                              \
    }

int open(const char *path, int flags, ...)
{
    Z7_MODE_AFTER(flags)
    return openAt(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    Z7_MODE_AFTER(flags)
    return openAt(dirfd, path, flags, mode);
}

// The same entries under their large-file names.
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char *path, int flags, ...) __attribute__((alias("openat")));

// The fortified forms, called where the mode is left out.
int __open_2(const char *path, int flags) { return openAt(AT_FDCWD, path, flags, 0); }
int __open64_2(const char *path, int flags) { return openAt(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char *path, int flags) { return openAt(dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char *path, int flags) { return openAt(dirfd, path, flags, 0); }

int fsync(int fd) { return syncFd(SYS_fsync, fd); }
int fdatasync(int fd) { return syncFd(SYS_fdatasync, fd); }

} // extern "C"

namespace z7test {

int SyscallCounts::opens(const std::string &name) const
{
    const auto it = opened.find(name);
    return it == opened.end() ? 0 : it->second;
}

int SyscallCounts::tries(const std::string &name) const
{
    const auto it = refused.find(name);
    return opens(name) + (it == refused.end() ? 0 : it->second);
}

int SyscallCounts::syncsOf(const std::string &name) const
{
    const auto it = synced.find(name);
    return it == synced.end() ? 0 : it->second;
}

int SyscallCounts::opensEnding(const std::string &end) const
{
    int n = 0;
    // The length is tested first, since the start position would wrap round for a name shorter
    // than the ending.
    for (const auto &o : opened)
        if (o.first.size() >= end.size() && o.first.compare(o.first.size() - end.size(), end.size(), end) == 0)
            n += o.second;
    return n;
}

void SyscallCounts::add(const SyscallCounts &d)
{
    syncs += d.syncs;
    for (const auto &o : d.opened)
        opened[o.first] += o.second;
    for (const auto &o : d.refused)
        refused[o.first] += o.second;
    for (const auto &s : d.synced)
        synced[s.first] += s.second;
}

// Expects a copy taken earlier from the same counts: 7 opens now and 5 before give 2. The other
// way round, the numbers come out negative.
SyscallCounts SyscallCounts::since(const SyscallCounts &before) const
{
    SyscallCounts d = *this;
    d.syncs -= before.syncs;
    for (const auto &o : before.opened)
        d.opened[o.first] -= o.second;
    for (const auto &o : before.refused)
        d.refused[o.first] -= o.second;
    for (const auto &s : before.synced)
        d.synced[s.first] -= s.second;
    // Names with no change are dropped, so text shows just what happened in between.
    for (auto *m : {&d.opened, &d.refused, &d.synced})
        for (auto it = m->begin(); it != m->end();)
            it = it->second == 0 ? m->erase(it) : std::next(it);
    return d;
}

std::string SyscallCounts::text() const
{
    std::string t = "syncs:";
    for (const auto &s : synced)
        t += " " + s.first + " " + std::to_string(s.second);
    t += "; opens:";
    for (const auto &o : opened)
        t += " " + o.first + " " + std::to_string(o.second);
    if (!refused.empty()) {
        t += "; refused opens:";
        for (const auto &o : refused)
            t += " " + o.first + " " + std::to_string(o.second);
    }
    return t;
}

SyscallCounts syscallCounts()
{
    // The copy is made under the lock, and later opens don't alter it.
    std::lock_guard<std::mutex> g(lock());
    return counts();
}

} // namespace z7test
