// The failing file systems the write tests stand on fail as they say, also
// for root.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

#include "common/FileUtils.h"
#include "common/ForeignRoot.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

using z7test::FailingPath;
using z7test::FsFailure;

namespace {

// Writes the bytes through an open, a write and a close, as the product's
// plain writers do; false when any of them failed.
bool plainWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool wrote = f.write(bytes) == bytes.size();
    const bool flushed = f.flush();
    f.close();
    return wrote && flushed && f.error() == QFileDevice::NoError;
}

} // namespace

TEST(FailingFs, EachWayFailsAWriteAndThePathComesBack)
{
    for (FsFailure how : {FsFailure::FolderInPlace, FsFailure::DiskFull, FsFailure::FlushFails}) {
        SCOPED_TRACE(z7test::fsFailureName(how));
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("t.bin"));
        ASSERT_TRUE(z7test::writeBytes(path, "old"));
        {
            FailingPath fail(path, how);
            ASSERT_TRUE(fail.ready());
            EXPECT_FALSE(plainWrite(path, QByteArray(64, 'n')));
        }
        // A full disk takes what fits, as a real one does; the other ways
        // put the file back as it was.
        if (how != FsFailure::DiskFull) {
            EXPECT_EQ(z7test::readBytes(path), QByteArray("old"));
        }
    }
}

TEST(FailingFs, AFolderInPlaceCannotBeRemovedAsAFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("t.bin"));
    FailingPath fail(path, FsFailure::FolderInPlace);
    ASSERT_TRUE(fail.ready());
    EXPECT_FALSE(QFile::remove(path));
}

// The full disk holds for what the case writes on its own thread: another
// thread (the log writer) and the standard streams write on; the files take
// what fits and no more, and the limit goes with the object.
TEST(FailingFs, AFullDiskStopsOnlyTheCasesThread)
{
    QTemporaryDir tmp;
    const QString mine = tmp.filePath(QStringLiteral("mine.bin")), other = tmp.filePath(QStringLiteral("other.bin"));
    const QByteArray big(64, 'n');
    bool mineOk = true, otherOk = false, copied = true;
    {
        z7test::FileSizeLimit full(16);
        mineOk = plainWrite(mine, big);
        std::thread t([&] { otherOk = plainWrite(other, big); });
        t.join();
        copied = QFile::copy(other, tmp.filePath(QStringLiteral("copy.bin")));
    }
    EXPECT_FALSE(mineOk);
    EXPECT_EQ(z7test::readBytes(mine), QByteArray(16, 'n'));
    EXPECT_TRUE(otherOk);
    EXPECT_EQ(z7test::readBytes(other), big);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(plainWrite(mine, big));
    EXPECT_EQ(z7test::readBytes(mine), QByteArray(16, 'n') + big);
}

// A disk that stops mid-write lets nothing more of the thread reach it: the
// write is cut at the byte, and then no write, cut back, vector write,
// rename or removal gets through (EIO), another thread writes on; once the
// object goes the disk works again.
TEST(FailingFs, AStoppedDiskTakesNothingMore)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("j.bin")), other = tmp.filePath(QStringLiteral("o.bin"));
    ASSERT_TRUE(z7test::writeBytes(file, QByteArray(4, 'o')));
    ASSERT_TRUE(z7test::writeBytes(other, QByteArray(4, 'o')));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_TRUE(f.seek(4));
    bool cutBack = true, renamed = true, removed = true, vector = true, elsewhere = true, otherThread = false;
    int cutErr = 0;
    {
        z7test::DiskStopsMidWrite stop(file, 3);
        ASSERT_TRUE(stop.ready());
        EXPECT_EQ(f.write("abcdef", 6), 3);
        EXPECT_TRUE(stop.stopped());
        EXPECT_EQ(f.write("x", 1), -1);
        cutBack = ::ftruncate(f.handle(), 4) == 0;
        cutErr = errno;
        const char v[] = "vv";
        struct iovec iov = {const_cast<char *>(v), 2};
        vector = ::writev(f.handle(), &iov, 1) >= 0;
        renamed = ::rename(QFile::encodeName(other).constData(), QFile::encodeName(file + ".r").constData()) == 0;
        removed = QFile::remove(other);
        elsewhere = plainWrite(other, "more");
        std::thread t([&] { otherThread = plainWrite(tmp.filePath(QStringLiteral("t.bin")), "t"); });
        t.join();
    }
    EXPECT_FALSE(cutBack);
    EXPECT_EQ(cutErr, EIO);
    EXPECT_FALSE(vector);
    EXPECT_FALSE(renamed);
    EXPECT_FALSE(removed);
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(z7test::readBytes(file), QByteArray("ooooabc"));
    EXPECT_EQ(z7test::readBytes(other), QByteArray(4, 'o'));
    EXPECT_EQ(::ftruncate(f.handle(), 4), 0);
    EXPECT_EQ(z7test::readBytes(file), QByteArray(4, 'o'));
    EXPECT_TRUE(QFile::rename(other, file + QStringLiteral(".r")));
}

// A disk that stops at a file the program replaces whole (a new file renamed
// over it) stops at none of the files made after: no file made later takes
// the number of the one watched and gets cut in its place.
TEST(FailingFs, AStoppedDiskWatchesTheFileNotItsNumber)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("m.bin")), fresh = tmp.filePath(QStringLiteral("m.bin.new"));
    ASSERT_TRUE(z7test::writeBytes(file, QByteArray(4, 'o')));
    int cut = 0;
    bool stopped = true;
    {
        z7test::DiskStopsMidWrite stop(file, 3);
        ASSERT_TRUE(stop.ready());
        ASSERT_TRUE(plainWrite(fresh, "new"));
        ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
        for (int i = 0; i < 1000 && !stop.stopped(); ++i)
            cut += plainWrite(tmp.filePath(QStringLiteral("n%1.bin").arg(i)), "abcdef") ? 0 : 1;
        stopped = stop.stopped();
    }
    EXPECT_FALSE(stopped);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(z7test::readBytes(file), QByteArray("new"));
}

// A file the program saves whole (a new version in its temporary file,
// renamed over it): the disk stops inside the save at the file's byte, and
// the file keeps its version before the save.
TEST(FailingFs, AStoppedDiskFollowsTheFilesWholeSaves)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("m.bin"));
    ASSERT_TRUE(z7test::writeBytes(file, QByteArray("old")));
    bool first = false, second = true, stopped = false;
    {
        z7test::DiskStopsMidWrite stop(file, 5);
        ASSERT_TRUE(stop.ready());
        first = saveFileWhole(file, QByteArray("abc"));
        second = saveFileWhole(file, QByteArray("defg"));
        stopped = stop.stopped();
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(z7test::readBytes(file), QByteArray("abc"));
}

// A file whose disk stops mid-write alone: the file made anew at the path is
// the one watched; once stopped, it takes no write, cut, truncating open,
// rename or removal (EIO), while another file is written, renamed and
// removed as usual.
TEST(FailingFs, AStoppedFileTakesNothingMoreOthersGoOn)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("j.bin")), other = tmp.filePath(QStringLiteral("o.bin"));
    bool truncated = true, renamed = true, removed = true, otherRenamed = false, otherRemoved = false;
    {
        z7test::FileStopsMidWrite stop(file, 3);
        ASSERT_TRUE(stop.ready());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        EXPECT_EQ(f.write("abcdef", 6), 3);
        EXPECT_TRUE(stop.stopped());
        EXPECT_EQ(f.write("x", 1), -1);
        EXPECT_NE(::ftruncate(f.handle(), 0), 0);
        f.close();
        QFile again(file);
        truncated = again.open(QIODevice::WriteOnly | QIODevice::Truncate);
        renamed = QFile::rename(file, file + QStringLiteral(".r"));
        removed = QFile::remove(file);
        EXPECT_TRUE(plainWrite(other, "more"));
        otherRenamed = QFile::rename(other, other + QStringLiteral(".r"));
        otherRemoved = QFile::remove(other + QStringLiteral(".r"));
    }
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(renamed);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(otherRenamed);
    EXPECT_TRUE(otherRemoved);
    EXPECT_EQ(z7test::readBytes(file), QByteArray("abc"));
    EXPECT_TRUE(QFile::remove(file));
}

// No file takes the name by a rename (nor by QFile's copy after it), a link
// or a creating open; the file there goes away and other names take files.
TEST(FailingFs, ANameThatTakesNoFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString name = tmp.filePath(QStringLiteral("d.bin")), other = tmp.filePath(QStringLiteral("n.bin"));
    ASSERT_TRUE(plainWrite(name, "old"));
    ASSERT_TRUE(plainWrite(other, "new"));
    bool movedAway = false, renamed = true, linked = true, made = true, otherMade = false;
    {
        z7test::RenameOntoFails refused(name);
        ASSERT_TRUE(refused.ready());
        movedAway = QFile::rename(name, name + QStringLiteral(".bak"));
        renamed = QFile::rename(other, name);
        linked = ::link(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()) == 0;
        made = plainWrite(name, "x");
        otherMade = plainWrite(tmp.filePath(QStringLiteral("o.bin")), "o");
    }
    EXPECT_TRUE(movedAway);
    EXPECT_FALSE(renamed);
    EXPECT_FALSE(linked);
    EXPECT_FALSE(made);
    EXPECT_TRUE(otherMade);
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(z7test::readBytes(other), QByteArray("new"));
    EXPECT_TRUE(QFile::rename(other, name));
}

// The same names hold for what is reached from a folder's descriptor, as the
// roots of foreign ground reach their files: the file stays, the name takes
// no file by a rename or a creating open, and other names go on.
TEST(FailingFs, TheNamesHoldBelowAFolderDescriptor)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ForeignRoot root(tmp.path());
    ASSERT_TRUE(root.isOpen());
    ASSERT_TRUE(root.createNew(QStringLiteral("kept.bin"), "k"));
    ASSERT_TRUE(root.createNew(QStringLiteral("n.bin"), "new"));
    bool removed = true, renamed = true, made = true, appended = true, otherMade = false, otherRemoved = false;
    {
        z7test::RemovalFails stays(tmp.filePath(QStringLiteral("kept.bin")));
        z7test::RenameOntoFails refused(tmp.filePath(QStringLiteral("d.bin")));
        ASSERT_TRUE(stays.ready());
        ASSERT_TRUE(refused.ready());
        removed = root.remove(QStringLiteral("kept.bin"));
        renamed = root.rename(QStringLiteral("n.bin"), QStringLiteral("d.bin"));
        made = root.createNew(QStringLiteral("d.bin"), "x");
        appended = root.append(QStringLiteral("d.bin"), "x");
        otherMade = root.createNew(QStringLiteral("o.bin"), "o");
        otherRemoved = root.remove(QStringLiteral("o.bin"));
    }
    EXPECT_FALSE(removed);
    EXPECT_FALSE(renamed);
    EXPECT_FALSE(made);
    EXPECT_FALSE(appended);
    EXPECT_TRUE(otherMade);
    EXPECT_TRUE(otherRemoved);
    EXPECT_EQ(z7test::readBytes(tmp.filePath(QStringLiteral("kept.bin"))), QByteArray("k"));
    EXPECT_FALSE(root.hasEntry(QStringLiteral("d.bin")));
    EXPECT_TRUE(root.rename(QStringLiteral("n.bin"), QStringLiteral("d.bin")));
    EXPECT_TRUE(root.remove(QStringLiteral("kept.bin")));
}
