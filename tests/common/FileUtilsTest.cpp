#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SaveFileCommit.h"

#include "support/CutDisk.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/SelfChild.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

class FileHelpersTest : public ::testing::Test {
protected:
    QString p(const QString& rel) const { return tmp.path() + rel; }
    QTemporaryDir tmp;
};

TEST_F(FileHelpersTest, PathTexts)
{
    EXPECT_EQ(fullNameToDirFn(QStringLiteral("/a/b/c.txt")), QStringLiteral("/b/c.txt"));
    EXPECT_EQ(fullNameToDirFn(QStringLiteral("c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(fullNameToDirFn(QStringLiteral("C:\\a\\b\\c.txt")), QStringLiteral("/b/c.txt"));
    EXPECT_EQ(getFileName(QStringLiteral("/a/b/c.txt")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(getFileName(QStringLiteral("/a/b/c")), QStringLiteral("/a/b/c"));
}

TEST_F(FileHelpersTest, TmpDirIsPrivate)
{
    const QString t = getTmpDir();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_NE(QDir(t).absolutePath(), QDir(QDir::tempPath()).absolutePath()) << "not the shared folder";
    EXPECT_EQ(getTmpDir(), t);
    QFileInfo fi(t);
    EXPECT_TRUE(fi.isDir());
    EXPECT_EQ(fi.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                  | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

// A program that asked for its private folder before it first looked at the
// foreign folders ends normally, and its folder goes with it.
TEST(FileHelpersExit, TmpDirAskedFirstGoesAtExit)
{
    if (z7test::inChild()) {
        const QString t = getTmpDir();
        ASSERT_FALSE(t.isEmpty());
        ASSERT_TRUE(writeBytes(t + "/x.txt", "x"));
        std::printf("private folder: %s\n", QFileInfo(t + "/x.txt").canonicalPath().toLocal8Bit().constData());
        EXPECT_FALSE(ForeignGround::isForeign(t));
        return;
    }
    QByteArray out;
    EXPECT_TRUE(z7test::runInChild(&out)) << out.constData();
    const int at = out.indexOf("private folder: ");
    ASSERT_GE(at, 0) << out.constData();
    const QByteArray folder = out.mid(at + 16, out.indexOf('\n', at) - at - 16);
    ASSERT_TRUE(folder.contains("z7tellor-")) << folder.constData();
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(folder))) << folder.constData();
}

// The shared /tmp is others' too: a cleaner removes the program's folder and
// another account makes one of its name, open to all, with links to files of
// root's. The names the program kept and the one it asks for anew reach its
// own folder (made afresh, 0700, its user's), never the other one.
TEST_F(FileHelpersTest, TmpDirCannotBeTakenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another account is made by root only";
    const QString kept = getTmpDir();
    ASSERT_TRUE(writeBytes(kept + "/tmp_rpf.txt", "first"));
    const QString real = QFileInfo(kept + "/tmp_rpf.txt").canonicalPath();
    ASSERT_TRUE(QFileInfo(real).fileName().startsWith("z7tellor-")) << real.toStdString();
    ASSERT_TRUE(writeBytes(p("/roots.txt"), "root's"));
    // the cleaner, then the other account
    ASSERT_TRUE(QDir(real).removeRecursively());
    ASSERT_EQ(::mkdir(QFile::encodeName(real).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 54321, 54321), 0);
    for (const char* n : {"/tmp_rpf.txt", "/slip.txt"})
        ASSERT_EQ(::symlink(QFile::encodeName(p("/roots.txt")).constData(), QFile::encodeName(real + n).constData()), 0);
    // a kept name written before the folder is asked for again
    QFile early(kept + "/slip.txt");
    if (early.open(QIODevice::WriteOnly | QIODevice::Truncate))
        early.write("report");
    early.close();
    EXPECT_EQ(readBytes(p("/roots.txt")), "root's");
    // asked for again: the same name, now the program's fresh folder
    const QString again = getTmpDir();
    EXPECT_EQ(again, kept) << "the names kept stay good";
    ASSERT_TRUE(writeBytes(kept + "/tmp_rpf.txt", "table bytes"));
    ASSERT_TRUE(writeBytes(again + "/slip.txt", "report"));
    EXPECT_EQ(readBytes(p("/roots.txt")), "root's");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(again).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(QFileInfo(again + "/slip.txt").canonicalPath(), real);
    EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2)
        << "nothing of the program's went into the other folder";
    EXPECT_TRUE(QDir(real).removeRecursively());
}

TEST_F(FileHelpersTest, FoldersCreateEmptyAndCopy)
{
    EXPECT_TRUE(mkpath(QString()));
    EXPECT_TRUE(mkpath(p("/a/b/c")));
    writeBytes(p("/a/b/c/x.txt"), "x");
    writeBytes(p("/a/b/c/y.dat"), "y");
    EXPECT_TRUE(cpyPath(p("/a/b/c"), p("/copy")));
    EXPECT_EQ(readBytes(p("/copy/y.dat")), QByteArray("y"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(p("/copy/x.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    EXPECT_TRUE(mkEmptyPath(p("/a/b/c")));
    EXPECT_TRUE(QDir(p("/a/b/c")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(mkEmptyPath(p("/new/folder")));
    EXPECT_TRUE(QFileInfo(p("/new/folder")).isDir());
    EXPECT_EQ(getSubDirs(p("/a")), QStringList({".", "..", "b"}));
}

TEST_F(FileHelpersTest, RemoveByPatternPrefixAndAge)
{
    for (const char* n : {"/k1.jrn", "/k2.jrn", "/keep.jrn", "/x.txt"})
        writeBytes(p(QString::fromLatin1(n)), "1");
    delFile(tmp.path(), QStringLiteral("*.jrn"), QStringList({QStringLiteral("keep")}));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"keep.jrn", "x.txt"}));
    EXPECT_TRUE(remFiles(tmp.path(), QStringList({QStringLiteral("*.txt")})));
    EXPECT_FALSE(QFileInfo::exists(p("/x.txt")));
    EXPECT_TRUE(remFile(p("/never.txt")));

    writeBytes(p("/old.log"), "o");
    writeBytes(p("/new.log"), "n");
    QFile old(p("/old.log"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    old.close();
    avtUdalFile(0, tmp.path(), QStringList({QStringLiteral("*.log")}));
    EXPECT_TRUE(QFileInfo::exists(p("/old.log")));
    avtUdalFile(5, tmp.path(), QStringList({QStringLiteral("*.log")}));
    EXPECT_FALSE(QFileInfo::exists(p("/old.log")));
    EXPECT_TRUE(QFileInfo::exists(p("/new.log")));
}

TEST_F(FileHelpersTest, UnansweredFiles)
{
    writeBytes(p("/x.dat"), "x");
    writeBytes(p("/y.dat"), "y");
    writeBytes(p("/y.ok"), "");
    const QStringList f = {QStringLiteral("*.dat")};
    EXPECT_EQ(getVigrListFn(tmp.path(), f, QStringList({".dat", ".ok"})), QStringList({"x.dat"}));
    EXPECT_TRUE(getVigrListFn(tmp.path(), f, QStringList({".dat"})).isEmpty());
    EXPECT_TRUE(getVigrListFn(tmp.path(), f, QStringList({"", ".ok"})).isEmpty());
}

TEST_F(FileHelpersTest, FailedAppendsAreTakenBack)
{
    const QByteArray old(4000, 'o');
    writeBytes(p("/t.bin"), old);
    writeBytes(p("/src.bin"), QByteArray(500, 's'));
    writeBytes(p("/whole.bin"), old);
    bool added = true;
    int appended = 0;
    bool whole = true;
    {
        z7test::FileSizeLimit limit(4096);
        added = addFile(p("/t.bin"), p("/src.bin"));
        appended = appendFile(p("/t.bin"), p("/src.bin"));
        whole = baToFile(p("/whole.bin"), QByteArray(5000, 'n'));
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(appended, 1);
    EXPECT_FALSE(whole);
    EXPECT_EQ(readBytes(p("/t.bin")), old);
    EXPECT_EQ(readBytes(p("/whole.bin")), old);
}

// A file opened buffered, as for a line of the receipt protocol, keeps no
// part of a failed append either, nor writes it when closed; the next
// append follows the old bytes.
TEST_F(FileHelpersTest, AFailedAppendToABufferedFileIsTakenBack)
{
    const QByteArray old(4000, 'o');
    const QIODevice::OpenMode modes[] = {QIODevice::ReadWrite, QIODevice::ReadWrite | QIODevice::Append,
                                         QIODevice::WriteOnly | QIODevice::Append};
    for (const QIODevice::OpenMode mode : modes) {
        SCOPED_TRACE(int(mode));
        ASSERT_TRUE(writeBytes(p("/t.txt"), old));
        QFile f(p("/t.txt"));
        ASSERT_TRUE(f.open(mode));
        const auto add = [&f](const QByteArray &bytes) {
            return appendOrCutBack(&f, [&bytes](QFile *t) { return t->write(bytes) == bytes.size() && t->flush(); });
        };
        {
            z7test::FileSizeLimit limit(4096);
            EXPECT_FALSE(add(QByteArray(500, 'n')));
        }
        EXPECT_EQ(readBytes(p("/t.txt")).mid(old.size() - 1).toStdString(), "o");
        EXPECT_TRUE(add("line\n"));
        f.close();
        EXPECT_EQ(readBytes(p("/t.txt")).mid(old.size() - 1).toStdString(), "oline\n");
        EXPECT_TRUE(readBytes(p("/t.txt")).startsWith(old));
    }
}

// An append the disk stopped in, whose cut back fails as the disk stays
// stopped, leaves a torn tail: while the cut keeps failing the next append
// fails and writes nothing behind it; once the disk works again the next
// append, on the file opened anew, starts where the last whole one ended.
// A file written anew by others since keeps what they wrote. Given a record
// length, an append starts behind the last whole record.
TEST_F(FileHelpersTest, NoAppendLandsBehindATornTail)
{
    const QByteArray old(40, 'o');
    const auto add = [this](const QByteArray &bytes, int recLen) {
        QFile f(p("/t.bin"));
        return f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)
               && appendOrCutBack(&f, [&bytes](QFile *t) { return t->write(bytes) == bytes.size() && t->flush(); },
                                  recLen);
    };
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "written anew since" : "as it was left");
        ASSERT_TRUE(writeBytes(p("/t.bin"), old));
        {
            z7test::FileStopsMidWrite stop(p("/t.bin"), 7);
            ASSERT_TRUE(stop.ready());
            EXPECT_FALSE(add(QByteArray(20, 'a'), 1));
            ASSERT_TRUE(stop.stopped());
            ASSERT_EQ(readBytes(p("/t.bin")), old + QByteArray(7, 'a')) << "the cut back failed";
            EXPECT_FALSE(add("b", 1));
            EXPECT_EQ(readBytes(p("/t.bin")), old + QByteArray(7, 'a'));
        }
        if (rewritten) {
            ASSERT_TRUE(writeBytes(p("/t.bin"), "new"));
        }
        EXPECT_TRUE(add(QByteArray(20, 'c'), 1));
        EXPECT_EQ(readBytes(p("/t.bin")), (rewritten ? QByteArray("new") : old) + QByteArray(20, 'c'));
    }
    ASSERT_TRUE(writeBytes(p("/t.bin"), old + "xyz"));
    EXPECT_TRUE(add(QByteArray(10, 'r'), 10));
    EXPECT_EQ(readBytes(p("/t.bin")), old + QByteArray(10, 'r'));
}

TEST_F(FileHelpersTest, WholeFilesAndAppends)
{
    bool ok = false;
    EXPECT_TRUE(baToFile(p("/b.bin"), QByteArray("abc")));
    EXPECT_EQ(baFromFile(p("/b.bin"), &ok), QByteArray("abc"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(baFromFile(p("/none.bin"), &ok), QByteArray());
    EXPECT_FALSE(ok);
    EXPECT_EQ(fileSize(p("/b.bin")), 3);
    EXPECT_EQ(fileSize(p("/none.bin")), 0);
    EXPECT_EQ(getRowsOfFile(p("/b.bin"), 2), 1);

    EXPECT_TRUE(listToFile(p("/l.txt"), QStringList({"строка", "2"})));
    EXPECT_EQ(readBytes(p("/l.txt")), QStringLiteral("строка2").toUtf8());
    EXPECT_TRUE(addFile(p("/l.txt"), QStringList({"a", "b"})));
    EXPECT_TRUE(addStrToFile(p("/l.txt"), QStringLiteral("!")));
    EXPECT_EQ(readBytes(p("/l.txt")), QStringLiteral("строка2a\nb\n!").toUtf8());
    QStringList lines;
    EXPECT_TRUE(getFile(p("/l.txt"), &lines));
    EXPECT_EQ(lines, QStringList({"строка2a", "b", "!"}));
    EXPECT_TRUE(addFile(p("/w.txt"), QStringList({"я"}), 1));
    EXPECT_EQ(readBytes(p("/w.txt")), QByteArray("\xff\n"));

    EXPECT_TRUE(addFile(p("/b.bin"), p("/l.txt")));
    EXPECT_EQ(readBytes(p("/b.bin")), QByteArray("abc") + readBytes(p("/l.txt")));
    EXPECT_EQ(appendFile(p("/b.bin"), p("/none.bin")), 1);
    EXPECT_EQ(appendFile(p("/b.bin"), p("/w.txt")), 0);
    EXPECT_TRUE(readBytes(p("/b.bin")).endsWith("\xff\n"));
    EXPECT_TRUE(clrFile(p("/b.bin")));
    EXPECT_EQ(fileSize(p("/b.bin")), 0);

    EXPECT_TRUE(moveFile(p("/w.txt"), p("/m.txt")));
    EXPECT_FALSE(QFileInfo::exists(p("/w.txt")));
    writeBytes(p("/new.txt"), "new");
    writeBytes(p("/target.txt"), "old");
    EXPECT_TRUE(replaceFile(p("/target.txt"), p("/new.txt"), p("/target.bak")));
    EXPECT_EQ(readBytes(p("/target.txt")), QByteArray("new"));
    EXPECT_EQ(readBytes(p("/target.bak")), QByteArray("old"));
    QFile::setPermissions(p("/target.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setAllPravDostToFile(p("/target.txt"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(p("/target.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    // through a link nothing changes: its target keeps its rights
    QFile::setPermissions(p("/target.bak"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::link(p("/target.bak"), p("/prav-link.txt")));
    setAllPravDostToFile(p("/prav-link.txt"));
    ASSERT_EQ(::stat(QFile::encodeName(p("/target.bak")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}


// The whole-file save replaces the file in one rename, keeps its permissions,
// writes through a link, and leaves nothing beside the file, also when it
// fails on a full disk.
TEST_F(FileHelpersTest, SaveFileWholeReplacesInOneStep)
{
    const QString f = p("/t.bin");
    writeBytes(f, "old");
    ::chmod(QFile::encodeName(f).constData(), 0640);
    writeBytes(saveTempName(f), "left by a power cut");
    ASSERT_TRUE(saveFileWhole(f, "new"));
    EXPECT_EQ(readBytes(f), QByteArray("new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(isSaveTempName(QFileInfo(saveTempName(f)).fileName()));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"t.bin"}));

    // The same bytes again: the file is not replaced (same inode), a
    // leftover is still cleared; other bytes of the same size replace it.
    writeBytes(saveTempName(f), "left again");
    ASSERT_TRUE(saveFileWhole(f, "new"));
    struct stat same;
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &same), 0);
    EXPECT_EQ(same.st_ino, st.st_ino);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"t.bin"}));
    ASSERT_TRUE(saveFileWhole(f, "NEW"));
    EXPECT_EQ(readBytes(f), QByteArray("NEW"));

    ASSERT_TRUE(QFile::link(f, p("/link.bin")));
    ASSERT_TRUE(saveFileWhole(p("/link.bin"), "via link"));
    EXPECT_TRUE(QFileInfo(p("/link.bin")).isSymLink());
    EXPECT_EQ(readBytes(f), QByteArray("via link"));

    bool ok = true;
    {
        z7test::FileSizeLimit limit(4096);
        ok = saveFileWhole(f, QByteArray(8192, 'x'));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(f), QByteArray("via link"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"link.bin", "t.bin"}));
}

} // namespace

namespace {

using z7test::FailingPath;
using z7test::FsFailure;

// Each writing helper, on each way a file system refuses a write that stops
// it (a folder in the file's place, a disk that fills, a write that fails
// when flushed): the helper answers false and the old file stays whole. A
// rename or a removal needs no room, and a link to /dev/full can be renamed
// over or removed: those ways are not in their rows.
TEST_F(FileHelpersTest, EveryWriteReportsAFailingFileSystemAndKeepsTheOldFile)
{
    const QByteArray old("the old content, longer than the full disk takes\n");
    using Ways = std::vector<FsFailure>;
    const Ways all{FsFailure::FolderInPlace, FsFailure::DiskFull, FsFailure::FlushFails};
    const Ways refused{FsFailure::FolderInPlace};
    const Ways noRoom{FsFailure::FolderInPlace, FsFailure::DiskFull};
    const QByteArray fresh("the new content, longer than the full disk takes\n");
    const QByteArray src("the source, longer than the full disk takes\n");
    const QString target = p(QStringLiteral("/t.txt"));
    const QString source = p(QStringLiteral("/s.txt"));
    const QStringList lines{QStringLiteral("one line"), QStringLiteral("and another")};
    struct Case {
        const char* what;
        Ways ways;
        std::function<bool()> write;
    };
    const std::vector<Case> cases = {
        {"saveFileWhole", all, [&] { return saveFileWhole(target, fresh); }},
        {"baToFile", all, [&] { return baToFile(target, fresh); }},
        {"listToFile", all, [&] { return listToFile(target, lines); }},
        {"listAppendFile", all, [&] { return listAppendFile(target, lines); }},
        {"addFile lines", all, [&] { return addFile(target, lines); }},
        {"addStrToFile", all, [&] { return addStrToFile(target, QStringLiteral("more")); }},
        {"addFile source", all, [&] { return addFile(target, source); }},
        {"appendFile", all, [&] { return appendFile(target, source) == 0; }},
        {"moveFile", noRoom, [&] { return moveFile(source, target); }},
        {"renameDurably", refused, [&] { return renameDurably(source, target); }},
        {"remFile", refused, [&] { return remFile(target); }},
        {"clrFile", refused, [&] { return clrFile(target); }},
    };
    for (const Case& c : cases) {
        for (FsFailure how : c.ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + z7test::fsFailureName(how));
            ASSERT_TRUE(writeBytes(target, old));
            ASSERT_TRUE(writeBytes(source, src));
            bool ok = true;
            QByteArray inPlace;
            QStringList files;
            {
                FailingPath fail(target, how);
                ASSERT_TRUE(fail.ready());
                ok = c.write();
                if (how == FsFailure::DiskFull)
                    inPlace = readBytes(target);
                files = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            }
            EXPECT_FALSE(ok);
            if (how == FsFailure::DiskFull) {
                EXPECT_EQ(inPlace, old);
                EXPECT_EQ(files, QStringList({"s.txt", "t.txt"}));
            }
            EXPECT_EQ(readBytes(target), old);
            EXPECT_EQ(readBytes(source), src);  // a move or rename keeps its source
        }
    }
}

// A device behind a name has no whole content: it is not read without end.
TEST_F(FileHelpersTest, ADeviceIsNoWholeFile)
{
    EXPECT_FALSE(baFromFileOpt(QStringLiteral("/dev/zero")).has_value());
    FailingPath link(p(QStringLiteral("/l.bin")), FsFailure::FlushFails);
    ASSERT_TRUE(link.ready());
    EXPECT_FALSE(baFromFileOpt(p(QStringLiteral("/l.bin"))).has_value());
}

} // namespace

// The helpers on foreign ground: the exchange folder is registered, and what
// others planted there (links into the work folder, a pipe, a hard link to
// a private file) is never followed, read or written through.
class ForeignFileHelpersTest : public FileHelpersTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(p("/obmen/egais")));
        ASSERT_TRUE(QDir().mkpath(p("/work/dat")));
        ASSERT_TRUE(writeBytes(p("/work/dat/prpolz.kod"), "codes"));
        ASSERT_TRUE(writeBytes(p("/work/dat/pkm.jrn"), "journal"));
        ASSERT_EQ(::chmod(QFile::encodeName(p("/work/dat/prpolz.kod")).constData(), 0600), 0);
        ForeignGround::setExchangeFolder(p("/obmen"));
    }
    void TearDown() override { ForeignGround::setExchangeFolder(QString()); }
    void link(const QString& target, const QString& name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(p(target)).constData(), QFile::encodeName(p(name)).constData()), 0);
    }
    bool workIntact() const
    {
        return QDir(p("/work/dat")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   == QStringList({"pkm.jrn", "prpolz.kod"})
               && readBytes(p("/work/dat/prpolz.kod")) == "codes" && readBytes(p("/work/dat/pkm.jrn")) == "journal"
               && (QFileInfo(p("/work/dat/prpolz.kod")).permissions() & 0x0077) == 0;
    }
};

TEST_F(ForeignFileHelpersTest, SavesReplaceALinkAndNeverWriteThroughIt)
{
    link("/work/dat/prpolz.kod", "/obmen/egais/akti.bin");
    ASSERT_TRUE(saveFileWhole(p("/obmen/egais/akti.bin"), "table"));
    EXPECT_EQ(readBytes(p("/obmen/egais/akti.bin")), "table");
    EXPECT_FALSE(QFileInfo(p("/obmen/egais/akti.bin")).isSymLink());
    link("/work/dat", "/obmen/korvex");
    EXPECT_FALSE(saveFileWhole(p("/obmen/korvex/pkm.jrn"), "table"));
    EXPECT_FALSE(listToFile(p("/obmen/korvex/pkm.jrn"), {"x"}));
    EXPECT_FALSE(addFile(p("/obmen/korvex/pkm.jrn"), QStringList{"x"}));
    EXPECT_FALSE(clrFile(p("/obmen/korvex/pkm.jrn")));
    EXPECT_FALSE(baFromFileOpt(p("/obmen/korvex/pkm.jrn")).has_value());
    QStringList lines;
    EXPECT_FALSE(getFile(p("/obmen/korvex/prpolz.kod"), &lines));
    EXPECT_TRUE(workIntact());
}

TEST_F(ForeignFileHelpersTest, FoldersAreEmptiedAndFilledBelowTheRootOnly)
{
    // "получить обновления" empties obmen/datanew: a link there to the work
    // folder's dat must not empty dat.
    link("/work/dat", "/obmen/datanew");
    EXPECT_FALSE(mkEmptyPath(p("/obmen/datanew")));
    EXPECT_FALSE(mkEmptyPath(p("/obmen/datanew/tab")));
    EXPECT_FALSE(remFiles(p("/obmen/datanew"), {"*.*"}));
    delFiles(p("/obmen/datanew/"), {"*"});
    delFile(p("/obmen/datanew"), "*", {});
    avtUdalFile(-1, p("/obmen/datanew"), {"*"});
    EXPECT_FALSE(remFile(p("/obmen/datanew/pkm.jrn")));
    EXPECT_FALSE(cpyPath(p("/work/dat"), p("/obmen/datanew")));
    EXPECT_FALSE(moveFile(p("/obmen/datanew/pkm.jrn"), p("/obmen/pkm.jrn")));
    EXPECT_TRUE(workIntact());

    // A pipe and a hard link in a real folder: removed by themselves, never read.
    ASSERT_TRUE(QDir().mkpath(p("/obmen/data/tab")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(p("/obmen/data/tab/t.xml")).constData(), 0666), 0);
    ASSERT_EQ(::link(QFile::encodeName(p("/work/dat/prpolz.kod")).constData(),
                     QFile::encodeName(p("/obmen/data/tab/k.xml")).constData()),
              0);
    EXPECT_FALSE(baFromFileOpt(p("/obmen/data/tab/t.xml")).has_value());
    EXPECT_FALSE(baFromFileOpt(p("/obmen/data/tab/k.xml")).has_value());
    EXPECT_EQ(fileSize(p("/obmen/data/tab/t.xml")), 0);
    ASSERT_TRUE(mkEmptyPath(p("/obmen/data/tab")));
    EXPECT_TRUE(QDir(p("/obmen/data/tab")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_TRUE(cpyPath(p("/work/dat"), p("/obmen/data/tab")));
    EXPECT_EQ(readBytes(p("/obmen/data/tab/pkm.jrn")), "journal");
    ASSERT_TRUE(moveFile(p("/obmen/data/tab/pkm.jrn"), p("/obmen/data/pkm.jrn")));
    EXPECT_TRUE(renameDurably(p("/obmen/data/pkm.jrn"), p("/obmen/data/tab/pkm2.jrn")));
    EXPECT_EQ(getSubDirs(p("/obmen/data")), QStringList{"tab"});
    EXPECT_TRUE(workIntact());
}

// A move is durable: once it answers, both folders are synced, the target's
// after the copy is in place, the source's after its name went; on foreign
// ground the folders are synced through the root.
TEST_F(ForeignFileHelpersTest, AMoveSyncsBothFolders)
{
    ASSERT_TRUE(QDir().mkpath(p("/work/a")));
    ASSERT_TRUE(QDir().mkpath(p("/work/b")));
    ASSERT_TRUE(QDir().mkpath(p("/obmen/a")));
    ASSERT_TRUE(QDir().mkpath(p("/obmen/b")));
    const struct {
        const char *from, *to;
    } cases[] = {{"/work/a/x.txt", "/work/b/x.txt"}, {"/obmen/a/x.txt", "/obmen/b/x.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(writeBytes(p(c.from), "moved"));
        QStringList synced;
        {
            z7test::FsyncLog log;
            ASSERT_TRUE(moveFile(p(c.from), p(c.to)));
            synced = log.synced();
        }
        EXPECT_EQ(readBytes(p(c.to)), "moved");
        EXPECT_FALSE(QFileInfo::exists(p(c.from)));
        const QString from = QFileInfo(QFileInfo(p(c.from)).path()).canonicalFilePath();
        const QString to = QFileInfo(QFileInfo(p(c.to)).path()).canonicalFilePath();
        ASSERT_TRUE(synced.contains(to)) << synced.join(' ').toStdString();
        ASSERT_TRUE(synced.contains(from)) << synced.join(' ').toStdString();
        EXPECT_GT(synced.lastIndexOf(from), synced.indexOf(to)) << synced.join(' ').toStdString();
    }
}

// A folder whose sync the disk fails (EIO): the name it was to keep may be
// lost at a power cut, so the save or move that needed it says it failed,
// and a move or rename keeps its source; with the disk working each goes.
TEST_F(ForeignFileHelpersTest, AFolderWhoseSyncFailsFailsTheSave)
{
    ASSERT_TRUE(QDir().mkpath(p("/work/b")));
    const QString src = p("/work/dat/s.txt");
    const QString target = p("/work/dat/t.bin");
    const QString moved = p("/work/b/s.txt");
    const auto commit = [&] {
        QSaveFile f(target);
        f.setDirectWriteFallback(false);
        return f.open(QIODevice::WriteOnly) && f.write("committed") == 9 && commitWhole(f);
    };
    struct Case {
        const char* what;
        const char* folder;  // whose sync fails, below the test's folder
        std::function<bool()> act;
        bool keepsSource;
    };
    const std::vector<Case> cases = {
        {"syncFolderOf", "work/dat", [&] { return syncFolderOf(target); }, false},
        {"syncFolderOf on foreign ground", "obmen/egais", [&] { return syncFolderOf(p("/obmen/egais/x.xml")); }, false},
        {"commitWhole", "work/dat", commit, false},
        {"saveFileWhole", "work/dat", [&] { return saveFileWhole(target, "whole"); }, false},
        {"replaceFile", "work/dat", [&] { return replaceFile(target, src, p("/work/dat/t.bak")); }, false},
        {"moveFile", "work/b", [&] { return moveFile(src, moved); }, true},
        {"renameDurably", "work/b", [&] { return renameDurably(src, moved); }, true},
    };
    for (const Case& c : cases) {
        for (const bool fails : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fails ? ", the sync fails" : ", the disk works"));
            ASSERT_TRUE(writeBytes(src, "source"));
            ASSERT_TRUE(writeBytes(target, "old"));
            ASSERT_TRUE(!QFileInfo::exists(moved) || QFile::remove(moved));
            bool ok = false;
            {
                z7test::CutDisk disk(tmp.path());
                ASSERT_TRUE(disk.ready());
                const QString failing = QStringLiteral("sync ") + QLatin1String(c.folder);
                disk.onChange = [&disk, &failing, fails](int k) {
                    if (fails && disk.changes().constLast() == failing)
                        disk.cutAt(k, z7test::Tear::TornOn);
                };
                disk.count();
                ok = c.act();
                EXPECT_TRUE(disk.changes().contains(failing)) << disk.changes().join(", ").toStdString();
                EXPECT_EQ(disk.stopped(), fails);
            }
            EXPECT_EQ(ok, !fails);
            if (fails && c.keepsSource) {
                EXPECT_EQ(readBytes(src), "source");
            }
            if (!fails && c.keepsSource) {
                EXPECT_FALSE(QFileInfo::exists(src));
                EXPECT_EQ(readBytes(moved), "source");
            }
        }
    }
}

// Files synced together: true for every file there, false when one of them
// is missing or is a link (never followed).
TEST_F(FileHelpersTest, FilesSyncedTogether)
{
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << p(QStringLiteral("/f%1").arg(i));
        ASSERT_TRUE(writeBytes(files.last(), QByteArray(i * 100, 'x')));
    }
    EXPECT_TRUE(syncFilesTogether(files));
    EXPECT_TRUE(syncFilesTogether(QStringList()));
    EXPECT_FALSE(syncFilesTogether(files + QStringList{p(QStringLiteral("/missing"))}));
    ASSERT_TRUE(QFile::link(files.first(), p(QStringLiteral("/link"))));
    EXPECT_FALSE(syncFilesTogether(QStringList{p(QStringLiteral("/link"))} + files));
    EXPECT_EQ(readBytes(files.at(7)), QByteArray(700, 'x'));
}
