// The disk that counts a thread's changes and stops at the k-th: what each
// tear leaves of an append synced and one not, and of a file saved whole by
// a rename and its folder's sync; and the disk that fails the k-th and goes
// on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "support/CutDisk.h"
#include "support/TestFiles.h"

using z7test::CutDisk;
using z7test::Tear;

namespace {

// Appends to a file, synced or not; false when a change failed.
bool append(const QString &path, const QByteArray &bytes, bool sync)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    bool ok = f.write(bytes) == bytes.size() && f.flush();
    ok = ok && (!sync || ::fsync(f.handle()) == 0);
    return ok;
}

bool syncFolder(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The changes of the case: an append synced (1, 2), one that is not (3),
// then a file saved whole: made (4), written (5), synced (6), renamed over
// the old one (7), its folder synced (8).
void changes(const QString &dir)
{
    // Each change may be stopped by the disk; the cases read back what went.
    const QString a = dir + QStringLiteral("/a"), t = dir + QStringLiteral("/t"), b = dir + QStringLiteral("/b");
    static_cast<void>(append(a, "XY", true));  // read back by the cases
    static_cast<void>(append(a, "Z", false));  // read back by the cases
    static_cast<void>(append(t, "new", true));  // read back by the cases
    static_cast<void>(::rename(QFile::encodeName(t).constData(), QFile::encodeName(b).constData()));  // read back
    static_cast<void>(syncFolder(dir));  // counted, its result read by the cases
}

} // namespace

TEST(CutDisk, CountsTheChangesOfTheFolderAlone)
{
    QTemporaryDir tmp, other;
    ASSERT_TRUE(z7test::writeBytes(tmp.filePath(QStringLiteral("a")), "old"));
    ASSERT_TRUE(z7test::writeBytes(tmp.filePath(QStringLiteral("b")), "oldb"));
    CutDisk disk(tmp.path());
    ASSERT_TRUE(disk.ready());
    disk.count();
    ASSERT_TRUE(append(other.filePath(QStringLiteral("x")), "elsewhere", true));
    changes(tmp.path());
    EXPECT_EQ(disk.counted(), 8);
    const QStringList c = disk.changes();
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0], QStringLiteral("write a 2"));
    EXPECT_EQ(c[1], QStringLiteral("sync a"));
    EXPECT_EQ(c[3], QStringLiteral("make t"));
    EXPECT_EQ(c[6], QStringLiteral("rename t b"));
    EXPECT_TRUE(c[7].startsWith(QLatin1String("sync "))) << c[7].toStdString();
}

TEST(CutDisk, EachTearLeavesWhatAPowerCutLeaves)
{
    const struct {
        int k;
        Tear tear;
        const char *a, *b, *t;  // t: "-" when the name is not there
    } cases[] = {
        {1, Tear::Before, "old", "oldb", "-"},  {1, Tear::Inside, "oldX", "oldb", "-"},
        {1, Tear::After, "old", "oldb", "-"},   {2, Tear::Before, "oldXY", "oldb", "-"},
        {2, Tear::After, "oldXY", "oldb", "-"}, {3, Tear::Inside, "oldXY", "oldb", "-"},
        {3, Tear::After, "oldXY", "oldb", "-"}, {4, Tear::After, "oldXY", "oldb", "-"},
        {6, Tear::After, "oldXY", "oldb", "-"}, {7, Tear::Before, "oldXYZ", "oldb", "new"},
        {7, Tear::Inside, "oldXYZ", "oldb", "new"}, {7, Tear::After, "oldXY", "oldb", "-"},
        {8, Tear::Before, "oldXYZ", "new", "-"}, {8, Tear::After, "oldXY", "new", "-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " " << z7test::tearName(c.tear));
        QTemporaryDir tmp;
        ASSERT_TRUE(z7test::writeBytes(tmp.filePath(QStringLiteral("a")), "old"));
        ASSERT_TRUE(z7test::writeBytes(tmp.filePath(QStringLiteral("b")), "oldb"));
        CutDisk disk(tmp.path());
        ASSERT_TRUE(disk.ready());
        disk.count();
        disk.cutAt(c.k, c.tear);
        changes(tmp.path());
        EXPECT_TRUE(disk.stopped());
        disk.powerOff();
        EXPECT_EQ(z7test::readBytes(tmp.filePath(QStringLiteral("a"))), QByteArray(c.a));
        EXPECT_EQ(z7test::readBytes(tmp.filePath(QStringLiteral("b"))), QByteArray(c.b));
        const QString t = tmp.filePath(QStringLiteral("t"));
        EXPECT_EQ(QFile::exists(t) ? z7test::readBytes(t) : QByteArray("-"), QByteArray(c.t));
        // A new start: the disk takes changes again.
        EXPECT_TRUE(append(tmp.filePath(QStringLiteral("a")), "!", true));
    }
}

TEST(CutDisk, AFullDiskRefusesTheNextWriteAlone)
{
    QTemporaryDir tmp;
    CutDisk disk(tmp.path());
    ASSERT_TRUE(disk.ready());
    disk.fullAtNextWrite();
    EXPECT_FALSE(append(tmp.filePath(QStringLiteral("a")), "1", false));
    EXPECT_TRUE(append(tmp.filePath(QStringLiteral("a")), "2", false));
    EXPECT_EQ(z7test::readBytes(tmp.filePath(QStringLiteral("a"))), QByteArray("2"));
}

// A disk that fails a change and goes on: a write goes in part, off the
// journal's record boundary, and fails; the next change of that file (the
// cut back) fails too, the other files' go; then the file takes changes
// again, and the power cut after loses nothing.
TEST(CutDisk, ATearThatGoesOnFailsTheChangeAndTheFilesNextOne)
{
    const struct {
        size_t bytes;   // the write cut, or 0 for a sync of the file
        qint64 landed;  // what of it reaches the file
    } cases[] = {{172, 129}, {86, 43}, {258, 171}, {1, 0}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        QTemporaryDir tmp;
        const QString j = tmp.filePath(QStringLiteral("j"));
        ASSERT_TRUE(z7test::writeBytes(j, QByteArray(86, 'a')));
        CutDisk disk(tmp.path());
        ASSERT_TRUE(disk.ready());
        const int fd = ::open(QFile::encodeName(j).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        disk.count();
        disk.cutAt(1, Tear::TornOn);
        const QByteArray bytes(int(c.bytes), 'b');
        errno = 0;
        EXPECT_EQ(c.bytes ? ::write(fd, bytes.constData(), c.bytes) : ::fsync(fd), -1);
        EXPECT_EQ(errno, EIO);
        EXPECT_TRUE(disk.stopped());
        EXPECT_EQ(QFileInfo(j).size(), 86 + c.landed);
        EXPECT_TRUE(append(tmp.filePath(QStringLiteral("o")), "other", true));
        errno = 0;
        EXPECT_EQ(::ftruncate(fd, 86), -1);
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(QFileInfo(j).size(), 86 + c.landed);
        EXPECT_EQ(::ftruncate(fd, 86), 0);
        EXPECT_EQ(::write(fd, "c", 1), 1);
        ::close(fd);
        EXPECT_EQ(disk.counted(), 7);
        disk.powerOff();
        EXPECT_EQ(z7test::readBytes(j), QByteArray(86, 'a') + 'c');
        EXPECT_EQ(z7test::readBytes(tmp.filePath(QStringLiteral("o"))), QByteArray("other"));
    }
}
