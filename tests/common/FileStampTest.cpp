// The racy rule of file stamps: a stamp whose file time is not older than
// the moment it was taken by the file system's resolution cannot tell a
// rewrite of the same size, and says so.

#include "common/FileStamp.h"

#include "support/TestFiles.h"
#include "support/WholeSecondsFs.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace z7test;

namespace {

bool setTime(const QString &path, time_t sec)
{
    timespec t[2] = {{sec, 0}, {sec, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0) == 0;
}

// wholeSeconds: a file written just now must be racy (on the usual file
// system that holds only within a few milliseconds, which a busy machine may
// miss), and so must one whose time is one to two seconds back, as FAT,
// keeping even seconds only, shows a file rewritten now.
void expectRacyRule(const QString &dir, qint64 atLeastNs, bool wholeSeconds)
{
    const QString path = dir + QStringLiteral("/f");
    ASSERT_TRUE(writeBytes(path, "abc"));
    const FileStamp fresh = FileStamp::of(path);
    ASSERT_TRUE(fresh.exists);
    if (wholeSeconds) {
        EXPECT_TRUE(fresh.racy()) << "written just now";
        if (QDateTime::currentMSecsSinceEpoch() % 1000 < 100)
            QThread::msleep(150);
        ASSERT_TRUE(setTime(path, time(nullptr) - 1));
        EXPECT_TRUE(FileStamp::of(path).racy()) << "one to two seconds back";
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

// A stamp is settled (not racy) only when no later write can keep its
// time, so the moment a stamp is taken must not be ahead of the time the
// kernel gives a file written just after. Its clock lags the precise one by
// a tick and, on a busy machine, by several.
TEST(FileStampTest, AFileWrittenAfterAStampIsNotOlderThanTheStamp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = dir.path() + QStringLiteral("/probe");
    ASSERT_TRUE(writeBytes(probe, "x"));
    if (FileStamp::of(probe).mtimeNs % (1000LL * 1000 * 1000) == 0)
        GTEST_SKIP() << "the temporary folder keeps whole seconds";
    int older = 0;
    qint64 worstNs = 0;
    for (int i = 0; i < 50; ++i) {
        const QString path = dir.path() + QStringLiteral("/f%1").arg(i);
        const FileStamp before = FileStamp::of(probe);
        // written as a plain program does: a file looked at before its write
        // may get the precise time instead
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const bool whole = ::write(fd, "abc", 3) == 3;
        ASSERT_EQ(::close(fd), 0);
        ASSERT_TRUE(whole);
        const FileStamp written = FileStamp::of(path);
        ASSERT_TRUE(written.exists);
        if (written.mtimeNs < before.takenAtNs) {
            ++older;
            worstNs = std::max(worstNs, before.takenAtNs - written.mtimeNs);
        }
    }
    EXPECT_EQ(older, 0) << "by up to " << worstNs / 1000 << " us";
}

TEST(FileStampTest, OnAFileSystemOfWholeSecondsTheWindowIsTwoSeconds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WholeSecondsFs fs(dir.path());
    if (!fs.isMounted())
        GTEST_SKIP() << "no file system of whole seconds: " << fs.whyNot().toStdString();
    expectRacyRule(fs.path(), 2000LL * 1000 * 1000, true);
}

} // namespace
