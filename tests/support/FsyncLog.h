#ifndef Z7_TESTS_SUPPORT_FSYNCLOG_H
#define Z7_TESTS_SUPPORT_FSYNCLOG_H

// The files and folders the thread that made it syncs (fsync, fdatasync)
// while the object lives, by their paths, in order, and the files it renames
// by their new paths among them: this test program stands in for the C
// library's fsync and fdatasync (FsyncLog.cpp) and its renames
// (FileSizeLimitHooks.cpp) and notes each one here.

#include <QStringList>

#include <string>
#include <vector>

namespace z7test {

class FsyncLog
{
public:
    FsyncLog();
    ~FsyncLog();
    FsyncLog(const FsyncLog &) = delete;
    FsyncLog &operator=(const FsyncLog &) = delete;
    // The syncs alone.
    QStringList synced() const;
    // The syncs as "sync <path>" and the renames as "rename <new path>".
    QStringList steps() const;
    // Whether the steps put a new file in the place of file durably: a file
    // whose name begins with file's synced before the rename onto file, and
    // file's folder synced after it.
    static bool replacedDurably(const QStringList &steps, const QString &file);

private:
    std::vector<std::string> seen;
    std::vector<std::string> *old = nullptr;
    void (*oldRename)(const char *) = nullptr;
};

} // namespace z7test

#endif
