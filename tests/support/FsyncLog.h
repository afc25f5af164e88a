#ifndef Z7_TESTS_SUPPORT_FSYNCLOG_H
#define Z7_TESTS_SUPPORT_FSYNCLOG_H

// The files and folders the thread that made it syncs (fsync) while the
// object lives, by their paths, in order: this test program stands in for
// the C library's fsync (FsyncLog.cpp) and notes each one here.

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
    QStringList synced() const;

private:
    std::vector<std::string> seen;
    std::vector<std::string> *old = nullptr;
};

} // namespace z7test

#endif
