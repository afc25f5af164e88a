/*
 * Keeps a chain of read counters for each thread, with the newest as the current one. Each counter
 * remembers the one before it and puts it back when destroyed, so counters must go in reverse
 * order of creation. note() adds only to its own counter, not to the outer one.
 */
#include "support/ReadCounter.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace z7test {

namespace {
thread_local ReadCounter *current = nullptr;
}

ReadCounter *readCounter()
{
    return current;
}

ReadCounter::ReadCounter(const QString &folder)
    : root(QDir(folder).canonicalPath().toStdString() + "/"), outer(current)
{
    current = this;
}

ReadCounter::~ReadCounter()
{
    current = outer;
}

void ReadCounter::restart()
{
    files.clear();
}

unsigned long long ReadCounter::total() const
{
    unsigned long long n = 0;
    for (const auto &f : files)
        n += f.second;
    return n;
}

std::string ReadCounter::text() const
{
    std::string t;
    for (const auto &f : files)
        t += (t.empty() ? "" : ", ") + f.first + " " + std::to_string(f.second);
    return t.empty() ? "nothing" : t;
}

void ReadCounter::note(int fd, long long bytes)
{
    if (bytes <= 0 || fd <= 2)
        return;
    // fstat() and readlink() may change errno, which belongs to the read being counted.
    const int saved = errno;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char link[64];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        std::string name(target, n > 0 ? size_t(n) : 0);
        // The slash ending root keeps "/tmp/ab/x" from counting as inside "/tmp/a".
        if (name.compare(0, root.size(), root) == 0)
            name.erase(0, root.size());
        files[name] += static_cast<unsigned long long>(bytes);
    }
    errno = saved;
}

} // namespace z7test
