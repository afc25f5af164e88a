// The open-receipt saver: a line added at the end goes into the file in
// place, any other change replaces the file whole, and the file always holds
// exactly the bytes of the last save that answered Saved, or of one that
// answered NotDurable.

#include <gtest/gtest.h>

#include "common/FileUtils.h"
#include "common/RecordFileSaver.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

constexpr int kLen = 8;

QByteArray recs(const char *letters)
{
    QByteArray b;
    for (const char *c = letters; *c; ++c)
        b += QByteArray(kLen, *c);
    return b;
}

quint64 inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

class RecordFileSaverTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("curchek.jrn"));
    RecordFileSaver saver{kLen};
};

// A record added at the end is written into the file as it stands (the same
// file, no new one beside it); a first save, a change inside the bytes, a
// removed record and two records at once replace the file whole.
TEST_F(RecordFileSaverTest, OneRecordAddedGoesInPlaceAnyOtherChangeReplacesTheFile)
{
    ASSERT_EQ(saver.save(path, recs("a")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("a"));
    struct Step {
        const char *bytes;
        bool inPlace;
    };
    const Step steps[] = {
        {"ab", true}, {"abc", true}, {"abc", true}, {"aXc", false}, {"aXcd", true},
        {"aXc", false}, {"aXcde", false}, {"", false}, {"f", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.bytes);
        const quint64 before = inodeOf(path);
        ASSERT_EQ(saver.save(path, recs(s.bytes)), SaveOutcome::Saved);
        EXPECT_EQ(z7test::readBytes(path), recs(s.bytes));
        EXPECT_EQ(inodeOf(path) == before, s.inPlace);
        EXPECT_FALSE(QFile::exists(saveTempName(path)));
    }
}

// What another program did to the file is not appended to: the saver sees
// the file changed and writes the bytes whole.
TEST_F(RecordFileSaverTest, AFileChangedBehindTheSaverIsWrittenWhole)
{
    ASSERT_EQ(saver.save(path, recs("ab")), SaveOutcome::Saved);
    // replaced by another file of the same bytes and more
    ASSERT_TRUE(z7test::writeBytes(path, recs("abz")));
    ASSERT_EQ(saver.save(path, recs("abc")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("abc"));
    // appended to in place by someone else
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(recs("z")), kLen);
    }
    ASSERT_EQ(saver.save(path, recs("abcd")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("abcd"));
    // removed
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(saver.save(path, recs("abcde")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("abcde"));
    // the same bytes saved again after a removal are written again
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(saver.save(path, recs("abcde")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("abcde"));
}

// The saver tells its file from one look at the name: the file renamed
// away, its folder put aside for another holding the same bytes, and the
// same bytes rewritten in place right after the save (within the clock
// tick, where the stamp cannot tell) are each seen, and the next record is
// not appended to the file held.
TEST_F(RecordFileSaverTest, ARenameOrAnInPlaceRewriteRightAfterTheSaveIsSeen)
{
    const QString aside = dir.filePath(QStringLiteral("aside"));
    const QString folder = dir.filePath(QStringLiteral("dat"));
    const QString file = folder + QStringLiteral("/curchek.jrn");
    enum Change { RenamedAway, FolderReplaced, RewrittenInPlace };
    for (const Change change : {RenamedAway, FolderReplaced, RewrittenInPlace}) {
        SCOPED_TRACE(int(change));
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir(aside).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        RecordFileSaver s(kLen);
        ASSERT_EQ(s.save(file, recs("ab")), SaveOutcome::Saved);
        QByteArray left;  // what the file put aside must still hold
        switch (change) {
        case RenamedAway:
            ASSERT_TRUE(QDir().mkpath(aside));
            ASSERT_TRUE(QFile::rename(file, aside + QStringLiteral("/curchek.jrn")));
            left = recs("ab");
            break;
        case FolderReplaced:
            ASSERT_TRUE(QDir().rename(folder, aside));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(z7test::writeBytes(file, recs("ab")));
            left = recs("ab");
            break;
        case RewrittenInPlace: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(recs("aX")), 2 * kLen);
            break;
        }
        }
        ASSERT_EQ(s.save(file, recs("abc")), SaveOutcome::Saved);
        EXPECT_EQ(z7test::readBytes(file), recs("abc"));
        if (!left.isEmpty()) {
            EXPECT_EQ(z7test::readBytes(aside + QStringLiteral("/curchek.jrn")), left);
        }
        // and the saves go on in place from there
        const quint64 before = inodeOf(file);
        ASSERT_EQ(s.save(file, recs("abcd")), SaveOutcome::Saved);
        EXPECT_EQ(z7test::readBytes(file), recs("abcd"));
        EXPECT_EQ(inodeOf(file), before);
    }
}

// A full disk: the append answers false and the file keeps the records it
// had, with no torn tail; the next save goes on from there.
TEST_F(RecordFileSaverTest, AFailedAppendLeavesTheOldRecords)
{
    ASSERT_EQ(saver.save(path, recs("abc")), SaveOutcome::Saved);
    {
        z7test::FileSizeLimit full(3 * kLen + kLen / 2);
        EXPECT_EQ(saver.save(path, recs("abcd")), SaveOutcome::NotSaved);
        EXPECT_EQ(z7test::readBytes(path), recs("abc"));
    }
    ASSERT_EQ(saver.save(path, recs("abcd")), SaveOutcome::Saved);
    EXPECT_EQ(z7test::readBytes(path), recs("abcd"));
}

// A whole save whose folder's sync fails after the new file took the name
// says so: the file holds the new bytes, not durably. The same bytes saved
// again sync the folder, and the saves go on in place once it is synced.
TEST_F(RecordFileSaverTest, ANameTheDiskMayLoseIsToldApart)
{
    ASSERT_EQ(saver.save(path, recs("ab")), SaveOutcome::Saved);
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "saved again" : "first");
        z7test::SyncOfFile folder(dir.path(), true);
        ASSERT_TRUE(folder.ready());
        EXPECT_EQ(saver.save(path, recs("aX")), SaveOutcome::NotDurable);
        EXPECT_EQ(z7test::readBytes(path), recs("aX"));
        EXPECT_EQ(folder.began(), 1);
    }
    {
        z7test::SyncOfFile folder(dir.path(), false);
        ASSERT_TRUE(folder.ready());
        EXPECT_EQ(saver.save(path, recs("aX")), SaveOutcome::Saved);
        EXPECT_EQ(folder.began(), 1);
    }
    const quint64 before = inodeOf(path);
    EXPECT_EQ(saver.save(path, recs("aXc")), SaveOutcome::Saved);
    EXPECT_EQ(inodeOf(path), before);
    EXPECT_EQ(z7test::readBytes(path), recs("aXc"));
}

// The work given beside an append is done once the record is written and
// before it is synced, and the save answers after the sync: a sync that
// fails leaves the file as it was, the work done. A save of the whole file
// leaves the work to its caller.
TEST_F(RecordFileSaverTest, TheWorkBesideAnAppendIsDoneBetweenTheWriteAndTheSync)
{
    ASSERT_EQ(saver.save(path, recs("a")), SaveOutcome::Saved);
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the sync fails" : "the sync goes");
        const QByteArray before = z7test::readBytes(path);
        const QByteArray after = before + recs("b");
        z7test::SyncOfFile sync(path, fail);
        ASSERT_TRUE(sync.ready());
        int done = 0;
        int syncsBefore = -1;
        QByteArray written;
        const SaveOutcome saved = saver.save(path, after, [&] {
            ++done;
            syncsBefore = sync.began();
            written = z7test::readBytes(path);
        });
        EXPECT_EQ(saved, fail ? SaveOutcome::NotSaved : SaveOutcome::Saved);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(syncsBefore, 0);
        EXPECT_EQ(written, after);
        EXPECT_EQ(sync.began(), 1);
        EXPECT_EQ(z7test::readBytes(path), fail ? before : after);
    }
    // After the failed save nothing is appended: the file is written whole.
    int done = 0;
    EXPECT_EQ(saver.save(path, recs("abc"), [&] { ++done; }), SaveOutcome::Saved);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(z7test::readBytes(path), recs("abc"));
}

} // namespace
