// The racy rule of file stamps: a stamp whose file time is not older than
// the moment it was taken by the file system's resolution cannot tell a
// rewrite of the same size, and says so.

#include "common/FileStamp.h"

#include "support/TestFiles.h"
#include "support/WholeSecondsFs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace z7test;

namespace {

bool setTime(const QString &path, time_t sec)
{
    timespec t[2] = {{sec, 0}, {sec, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0) == 0;
}

// justNow: a file written just now must be racy (on the usual file system
// that holds only within a few milliseconds, which a busy machine may miss).
void expectRacyRule(const QString &dir, qint64 atLeastNs, bool justNow)
{
    const QString path = dir + QStringLiteral("/f");
    ASSERT_TRUE(writeBytes(path, "abc"));
    const FileStamp fresh = FileStamp::of(path);
    ASSERT_TRUE(fresh.exists);
    if (justNow) {
        EXPECT_TRUE(fresh.racy()) << "written just now";
    }
    EXPECT_GE(FileStamp::windowNs(fresh.device), atLeastNs);
    ASSERT_TRUE(setTime(path, time(nullptr) - 3));
    const FileStamp old = FileStamp::of(path);
    EXPECT_FALSE(old.racy()) << "three seconds old";
    EXPECT_NE(old, fresh);
    ASSERT_TRUE(setTime(path, time(nullptr) + 60));
    EXPECT_TRUE(FileStamp::of(path).racy()) << "ahead of the clock";
    // the same stamp taken again later, for the same content
    FileStamp again = FileStamp::of(path);
    again.retake(again.mtimeNs + 2 * FileStamp::windowNs(again.device));
    EXPECT_FALSE(again.racy());
    EXPECT_FALSE(FileStamp::of(dir + QStringLiteral("/none")).exists);
    EXPECT_FALSE(FileStamp::of(dir + QStringLiteral("/none")).racy());
}

TEST(FileStampTest, AStampOfAFileWrittenWithinTheResolutionIsRacy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // one tick of the kernel's clock at least
    expectRacyRule(dir.path(), 1000 * 1000, false);
}

TEST(FileStampTest, OnAFileSystemOfWholeSecondsTheWindowIsASecond)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WholeSecondsFs fs(dir.path());
    if (!fs.isMounted())
        GTEST_SKIP() << "no file system of whole seconds: " << fs.whyNot().toStdString();
    expectRacyRule(fs.path(), 1000LL * 1000 * 1000, true);
}

} // namespace
