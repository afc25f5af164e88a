/*
 * Defines fsync and fdatasync for the test program. A call first meets a hook that can fail it,
 * then its path is noted in the current thread's log, then the cut disk may answer in place of the
 * kernel. Renames are noted through renameNoted, which an FsyncLog sets along with fsyncSeen for
 * its lifetime.
 */
#include "FsyncLog.h"

#include "support/CutDisk.h"
#include "support/FailingFs.h"
#include "support/FileSizeLimitHooks.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local std::vector<std::string> *fsyncSeen = nullptr;

const char kSync[] = "sync ";
const char kRename[] = "rename ";

void noteSync(int fd)
{
    if (!fsyncSeen)
        return;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0)
        fsyncSeen->emplace_back(kSync + std::string(target, size_t(n)));
}

void noteRename(const char *path)
{
    if (fsyncSeen)
        fsyncSeen->emplace_back(kRename + std::string(path));
}

} // namespace

extern "C" int fsync(int fd)
{
    if (z7test::syncOfFileHook(fd) != 0)
        return -1;
    noteSync(fd);
    // A result of 0 or less is the final answer and the kernel is not asked; by then the sync is
    // noted, even if it fails here.
    const int kept = z7test::cutDiskSync(fd);
    if (kept <= 0)
        return kept;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (z7test::syncOfFileHook(fd) != 0)
        return -1;
    noteSync(fd);
    const int kept = z7test::cutDiskSync(fd);
    if (kept <= 0)
        return kept;
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace z7test {

// The previous pointers are kept so that logs can nest: the innermost alone gets the notes, and
// logs must end in reverse order of their making.
FsyncLog::FsyncLog() : old(fsyncSeen), oldRename(renameNoted)
{
    fsyncSeen = &seen;
    renameNoted = noteRename;
}

FsyncLog::~FsyncLog()
{
    fsyncSeen = old;
    renameNoted = oldRename;
}

QStringList FsyncLog::synced() const
{
    QStringList out;
    const std::string sync(kSync);
    for (const std::string &s : seen)
        if (s.compare(0, sync.size(), sync) == 0)
            out << QString::fromLocal8Bit(s.c_str() + sync.size());
    return out;
}

QStringList FsyncLog::steps() const
{
    QStringList out;
    for (const std::string &s : seen)
        out << QString::fromLocal8Bit(s.c_str());
    return out;
}

bool FsyncLog::replacedDurably(const QStringList &steps, const QString &file)
{
    const int named = steps.indexOf(QString::fromLatin1(kRename) + file);
    if (named < 0)
        return false;
    // A prefix is enough, since the new version is written under a longer name: for /a/x, a sync
    // of /a/x.z7save before the rename counts.
    bool dataSynced = false;
    for (int i = 0; i < named; ++i)
        dataSynced = dataSynced || steps.at(i).startsWith(QString::fromLatin1(kSync) + file);
    const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
    return dataSynced && steps.mid(named + 1).contains(QString::fromLatin1(kSync) + folder);
}

} // namespace z7test
