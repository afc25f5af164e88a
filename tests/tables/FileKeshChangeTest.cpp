// Every file the program keeps in memory and follows on disk (a settings
// table, the goods file with its index, the open receipt's saver) sees each
// change another program makes at its next read: a rewrite in place of the
// same size within one tick of the file system's clock, a new file renamed
// over it, the file removed and made again, its folder renamed and a new one
// put in its place (and a change made there afterwards), a link put at its
// name or on its way; a change right after an answer from a notice period
// after it; and what leaves no notice (a write through a hard link in
// another folder, a mount over the folder or the file) within a stamp
// period. On the usual file system and on one that keeps whole seconds.

#include "FileKeshTestUtil.h"

#include "common/RecordFileSaver.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKeshIndex.h"
#include "support/BindMount.h"
#include "support/WholeSecondsFs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace z7test;

namespace {

BinTabDsr* changeLayout()
{
    static BinTabDsr* dsr = [] {
        ensureTabDsr();
        QFile f(fixturePath(QStringLiteral("kesh_index"), QStringLiteral("layout.xml")));
        static_cast<void>(tabDsr->xmlFileParser(&f)); // a parse that fails leaves no layout, which SetUp stops on
        return tabDsr->getBinTabDsr(QStringLiteral("Индекс/Товары"));
    }();
    return dsr;
}

// A change another program makes to the file at path, leaving bytes there.
struct Change {
    const char* what;
    std::function<bool(const QString& path, const QByteArray& bytes)> make;
};

const Change kChanges[] = {
    {"rewritten in place, same size", rewriteInPlace},
    {"a new file renamed over it", renameNewOver},
    {"removed and made again",
     [](const QString& path, const QByteArray& bytes) { return QFile::remove(path) && writeBytes(path, bytes); }},
    {"its folder renamed, a new folder in its place",
     [](const QString& path, const QByteArray& bytes) {
         const QString folder = QFileInfo(path).absolutePath();
         return QDir().rename(folder, folder + QStringLiteral(".old")) && QDir().mkpath(folder)
                && writeBytes(path, bytes);
     }},
};

class FileKeshChangeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        dsr = changeLayout();
        ASSERT_NE(dsr, nullptr) << tabDsr->getErrText().toStdString();
        fld = TabDsr::getTabFld(dsr, QStringLiteral("код"));
        ASSERT_NE(fld, nullptr);
        recLen = dsr->recLen;
        oldKesh = fileKesh;
        fileKesh = &fk;
        if (wholeSeconds()) {
            fs = std::make_unique<WholeSecondsFs>(guard.workDir());
            if (!fs->isMounted())
                GTEST_SKIP() << "no file system of whole seconds: " << fs->whyNot().toStdString();
            srabPath = fs->path();
        }
    }
    void TearDown() override
    {
        fileKesh = oldKesh;
        fk.init();  // no file of the mounted folder stays open
    }

    bool wholeSeconds() const { return GetParam(); }

    QByteArray rec(int code) const
    {
        QByteArray r = dsr->dfltRec;
        TabDsr::intToRec(code, &r, fld);
        TabDsr::stringToRec(QStringLiteral("x%1").arg(code), &r, TabDsr::getTabFld(dsr, QStringLiteral("имя")));
        return r;
    }
    QByteArray key(int code) const { return rec(code).mid(fld->offset, fld->len); }

    // A fresh folder for the file of a case.
    void freshFolder(const QString& folder)
    {
        ASSERT_TRUE(QDir(srabPath + folder + QStringLiteral(".old")).removeRecursively());
        ASSERT_TRUE(QDir(srabPath + folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(srabPath + folder));
    }

    // Before the first look: on the whole-seconds file system the case runs
    // within one second; on the usual one the file's time is put ahead of
    // the clock, and every change keeps it there, so that the file's stamp
    // stays equal wherever the file is the same size and inode (the rewrite
    // in place, and a file made again on a freed inode). With oldTime, on
    // either, the file keeps a time an hour old, as a copy that keeps its
    // source's times leaves it: its stamp is long past the clock's tick.
    void startCase(const QString& path)
    {
        if (oldTime) {
            pinned = time(nullptr) - 3600;
            pin(path);
            return;
        }
        if (wholeSeconds()) {
            waitForNewSecond();
            return;
        }
        pinned = time(nullptr) + 100;
        pin(path);
    }
    void pin(const QString& path)
    {
        if (wholeSeconds() && !oldTime)
            return;
        ASSERT_TRUE(setFileTime(path, pinned));
    }

    void settingsTableCase();
    void goodsFileCase();

    // A table the cache watches: a settings table, followed, or the goods
    // file, indexed by its code.
    struct Watched {
        const char* what;
        const char* name;
        bool indexed;
    };
    static constexpr Watched kWatched[] = {{"a settings table", "/prm/nastr.ost", false},
                                           {"the goods file", "/dat/pkm.dbt", true}};
    void startWatching(const Watched& w)
    {
        fk.init();
        ASSERT_GE(fk.setFileAttr(QLatin1String(w.name), dsr), 0);
        if (w.indexed)
            ASSERT_TRUE(fk.indexField(QLatin1String(w.name), fld));
        else
            fk.followFile(QLatin1String(w.name));
    }
    // The row the goods file's index finds the record of code at, -1 none.
    int foundAt(const QString& name, int code)
    {
        int count = 0, row = -1;
        const QByteArray r = fk.findBin(name, recLen, key(code), fld, &count, &row, 0, rez_firstrec, cmp_beg);
        return r == rec(code) ? row : -1;
    }
    // Whether the cache answers code for the file's one record, and no
    // longer the code before it.
    bool answers(const Watched& w, int code, int before)
    {
        const QString name = QLatin1String(w.name);
        if (!w.indexed)
            return fk.getIntFromFile(name, 0, fld) == code;
        return foundAt(name, code) == 0 && (before == code || foundAt(name, before) == -1);
    }

    // A change the notices do not tell of.
    struct Unnoticed {
        const char* what;
        // made before the first look
        std::function<bool(const QString& path)> prepare;
        // the change, leaving bytes at path; what it holds up (a mount)
        // stays while the holder does, none when it failed
        std::function<std::shared_ptr<void>(const QString& path, const QByteArray& bytes)> change;
        // a change after it, where the file is now, and whether a notice
        // tells of that one
        std::function<bool(const QString& path, const QByteArray& bytes)> again;
        bool againNoticed;
        // the holder gone, the file before the change is there again
        bool backAfter;
    };
    void unnoticedCase(const Unnoticed& c, const Watched& w);

    GlobalsGuard guard;
    std::unique_ptr<WholeSecondsFs> fs;
    FileKesh fk;
    FileKesh* oldKesh = nullptr;
    BinTabDsr* dsr = nullptr;
    BinFldDsr* fld = nullptr;
    int recLen = 0;
    time_t pinned = 0;
    bool oldTime = false;
};

void FileKeshChangeTest::settingsTableCase()
{
    const QString name = QStringLiteral("/prm/nastr.ost");
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        freshFolder(QStringLiteral("/prm"));
        fk.init();
        const QString path = srabPath + name;
        ASSERT_TRUE(writeBytes(path, rec(1)));
        startCase(path);
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        fk.followFile(name);
        ASSERT_EQ(fk.getIntFromFile(name, 0, fld), 1);
        ASSERT_TRUE(c.make(path, rec(2)));
        pin(path);
        afterNotices();
        EXPECT_EQ(fk.getIntFromFile(name, 0, fld), 2);
        // and a change after it, where the file is now
        ASSERT_TRUE(rewriteInPlace(path, rec(3)));
        pin(path);
        afterNotices();
        EXPECT_EQ(fk.getIntFromFile(name, 0, fld), 3);
    }
}

void FileKeshChangeTest::goodsFileCase()
{
    const QString name = QStringLiteral("/dat/pkm.dbt");
    auto found = [&](int code) {
        int count = 0, row = -1;
        const QByteArray r = fk.findBin(name, recLen, key(code), fld, &count, &row, 0, rez_firstrec, cmp_beg);
        return r == rec(code) ? row : -1;
    };
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        freshFolder(QStringLiteral("/dat"));
        fk.init();
        const QString path = srabPath + name;
        ASSERT_TRUE(writeBytes(path, rec(10) + rec(11)));
        startCase(path);
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        ASSERT_TRUE(fk.indexField(name, fld));
        ASSERT_EQ(found(11), 1);
        // a new price in place of the old: the same size
        ASSERT_TRUE(c.make(path, rec(10) + rec(12)));
        pin(path);
        afterNotices();
        EXPECT_EQ(found(11), -1);
        EXPECT_EQ(found(12), 1);
        ASSERT_TRUE(rewriteInPlace(path, rec(13) + rec(12)));
        pin(path);
        afterNotices();
        EXPECT_EQ(found(10), -1);
        EXPECT_EQ(found(13), 0);
    }
}

TEST_P(FileKeshChangeTest, ASettingsTableReadsEveryChange)
{
    settingsTableCase();
}

TEST_P(FileKeshChangeTest, TheGoodsFileAnswersEveryChangeFromItsIndex)
{
    goodsFileCase();
}

// A change that leaves the file its old time again (a copy keeping its
// source's times, an archive of fixed times) keeps size, time and inode of
// a rewrite in place: its notice has the content compared all the same.
TEST_P(FileKeshChangeTest, ASettingsTableReadsEveryChangeThatKeepsAnOldTime)
{
    oldTime = true;
    settingsTableCase();
}

TEST_P(FileKeshChangeTest, TheGoodsFileAnswersEveryChangeThatKeepsAnOldTime)
{
    oldTime = true;
    goodsFileCase();
}

// The saver appends the next record only onto the bytes it saved itself:
// after any change behind it, the file holds exactly what is saved next.
TEST_P(FileKeshChangeTest, TheOpenReceiptIsSavedWholeAfterEveryChange)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        freshFolder(QStringLiteral("/dat"));
        const QString path = srabPath + QStringLiteral("/dat/curchek.jrn");
        if (wholeSeconds())
            waitForNewSecond();
        RecordFileSaver saver(recLen);
        ASSERT_EQ(saver.save(path, rec(1)), SaveOutcome::Saved);
        ASSERT_EQ(saver.save(path, rec(1) + rec(2)), SaveOutcome::Saved);
        ASSERT_TRUE(c.make(path, rec(7) + rec(8)));
        ASSERT_EQ(saver.save(path, rec(1) + rec(2) + rec(3)), SaveOutcome::Saved);
        EXPECT_EQ(readBytes(path).toHex(), (rec(1) + rec(2) + rec(3)).toHex());
        ASSERT_TRUE(rewriteInPlace(path, rec(4) + rec(5) + rec(6)));
        ASSERT_EQ(saver.save(path, rec(1) + rec(2) + rec(3) + rec(9)), SaveOutcome::Saved);
        EXPECT_EQ(readBytes(path).toHex(), (rec(1) + rec(2) + rec(3) + rec(9)).toHex());
    }
}

// The notices are read at most once a notice period: a change made right
// after an answer that read them is seen by the first answer a notice period
// after it (one within the period may still give the copy before it).
TEST_P(FileKeshChangeTest, AChangeRightAfterAnAnswerIsSeenANoticePeriodAfterIt)
{
    for (const Watched& w : kWatched) {
        SCOPED_TRACE(w.what);
        const QString name = QLatin1String(w.name);
        freshFolder(name.section(QLatin1Char('/'), 0, 1));
        const QString path = srabPath + name;
        ASSERT_TRUE(writeBytes(path, rec(1)));
        startWatching(w);
        for (int i = 2; i < 12; ++i) {
            SCOPED_TRACE(i);
            // an answer a period after the last change reads the notices
            afterNotices();
            ASSERT_TRUE(answers(w, i - 1, i - 1));
            // another size each time: the new length alone tells
            QByteArray bytes;
            for (int k = 0; k < i; ++k)
                bytes += rec(i);
            ASSERT_TRUE(rewriteInPlace(path, bytes));
            QElapsedTimer since;
            since.start();
            while (since.nsecsElapsed() < FileKeshIndex::kNoticeMs * 1000000LL) {
            }
            EXPECT_TRUE(answers(w, i, i - 1));
            EXPECT_EQ(fk.getRowsOfFile(name), i);
        }
    }
}

void FileKeshChangeTest::unnoticedCase(const Unnoticed& c, const Watched& w)
{
    SCOPED_TRACE(w.what);
    SCOPED_TRACE(c.what);
    const QString name = QLatin1String(w.name);
    freshFolder(name.section(QLatin1Char('/'), 0, 1));
    freshFolder(QStringLiteral("/elsewhere"));
    const QString path = srabPath + name;
    ASSERT_TRUE(writeBytes(path, rec(1)));
    ASSERT_TRUE(c.prepare(path));
    if (wholeSeconds())
        waitForNewSecond();
    startWatching(w);
    ASSERT_TRUE(answers(w, 1, 1));
    {
        const std::shared_ptr<void> held = c.change(path, rec(2));
        ASSERT_TRUE(held);
        afterStampLook();
        EXPECT_TRUE(answers(w, 2, 1));
        ASSERT_TRUE(c.again(path, rec(3)));
        if (c.againNoticed)
            afterNotices();
        else
            afterStampLook();
        EXPECT_TRUE(answers(w, 3, 2));
    }
    if (c.backAfter) {
        afterStampLook();
        EXPECT_TRUE(answers(w, 1, 3)) << "the file under the mount again";
    }
    fk.init();
}

namespace {

// The hard link of the file in the other folder.
QString hardLink() { return srabPath + QStringLiteral("/elsewhere/hard"); }

} // namespace

// A write through a hard link in another folder leaves no notice in the
// file's folder: it is seen within a stamp period, and so is the next.
TEST_P(FileKeshChangeTest, AWriteThroughAHardLinkElsewhereIsSeenWithinAStampPeriod)
{
    const Unnoticed c = {
        "a rewrite in place through a hard link in another folder",
        [](const QString& path) {
            return ::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink()).constData()) == 0;
        },
        [](const QString&, const QByteArray& bytes) {
            return rewriteInPlace(hardLink(), bytes) ? std::make_shared<int>(0) : nullptr;
        },
        [](const QString&, const QByteArray& bytes) { return rewriteInPlace(hardLink(), bytes); },
        false,
        false,
    };
    for (const Watched& w : kWatched)
        unnoticedCase(c, w);
}

// A folder mounted over the file's folder, or a file over the file, leaves no
// notice: the file under the mount is seen within a stamp period, changes
// after it in the mounted folder at once (its watches placed anew there) and
// in the mounted file within a stamp period; once unmounted, the file under
// it again. Mounted in a mount namespace of the test's own, as root.
TEST_P(FileKeshChangeTest, AMountOverTheFolderOrTheFileIsSeenWithinAStampPeriod)
{
    const auto mounted = [](const QString& from, const QString& onto) -> std::shared_ptr<void> {
        auto m = std::make_shared<BindMount>(from, onto);
        EXPECT_TRUE(m->ready()) << m->whyNot().toStdString();
        return m->ready() ? m : nullptr;
    };
    const auto none = [](const QString&) { return true; };
    const auto elsewhere = [](const QString& path) {
        return srabPath + QStringLiteral("/elsewhere/") + QFileInfo(path).fileName();
    };
    const Unnoticed cases[] = {
        {"a folder mounted over its folder", none,
         [&](const QString& path, const QByteArray& bytes) {
             return writeBytes(elsewhere(path), bytes)
                        ? mounted(srabPath + QStringLiteral("/elsewhere"), QFileInfo(path).absolutePath())
                        : nullptr;
         },
         rewriteInPlace, true, true},
        {"a file mounted over it", none,
         [&](const QString& path, const QByteArray& bytes) {
             return writeBytes(elsewhere(path), bytes) ? mounted(elsewhere(path), path) : nullptr;
         },
         [&](const QString& path, const QByteArray& bytes) { return rewriteInPlace(elsewhere(path), bytes); },
         false, true},
    };
    const QString why = inOwnMounts([&] {
        for (const Unnoticed& c : cases)
            for (const Watched& w : kWatched)
                unnoticedCase(c, w);
    });
    if (!why.isEmpty())
        GTEST_SKIP() << "no bind mount: " << why.toStdString();
}

// A file replaced by a link (renamed over it) whose target in another folder
// is then rewritten, and a folder reached through a link whose target's
// parent is swapped for another: each change is seen a notice period after
// it, and a change after it where the file is now.
TEST_P(FileKeshChangeTest, ALinkAtTheNameOrOnTheWayIsFollowedToWhereItLeads)
{
    for (const Watched& w : kWatched) {
        SCOPED_TRACE(w.what);
        const QString name = QLatin1String(w.name);
        const QString folder = name.section(QLatin1Char('/'), 0, 1);
        const QString path = srabPath + name;
        {
            SCOPED_TRACE("the file replaced by a link");
            freshFolder(folder);
            freshFolder(QStringLiteral("/elsewhere"));
            const QString target = srabPath + QStringLiteral("/elsewhere/target");
            ASSERT_TRUE(writeBytes(path, rec(1)));
            if (wholeSeconds())
                waitForNewSecond();
            startWatching(w);
            ASSERT_TRUE(answers(w, 1, 1));
            ASSERT_TRUE(writeBytes(target, rec(2)));
            ASSERT_TRUE(QFile::link(target, path + QStringLiteral(".lnk")));
            ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".lnk")).constData(),
                               QFile::encodeName(path).constData()),
                      0);
            afterNotices();
            EXPECT_TRUE(answers(w, 2, 1));
            ASSERT_TRUE(rewriteInPlace(target, rec(3)));
            afterNotices();
            EXPECT_TRUE(answers(w, 3, 2));
        }
        {
            SCOPED_TRACE("the parent of the folder a link leads to swapped");
            const QString far = srabPath + QStringLiteral("/far");
            ASSERT_TRUE(QDir(far).removeRecursively());
            ASSERT_TRUE(QDir(far + QStringLiteral(".old")).removeRecursively());
            ASSERT_TRUE(QDir(srabPath + folder).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(far + QStringLiteral("/x") + folder));
            ASSERT_TRUE(QFile::link(far + QStringLiteral("/x") + folder, srabPath + folder));
            ASSERT_TRUE(writeBytes(path, rec(1)));
            if (wholeSeconds())
                waitForNewSecond();
            startWatching(w);
            ASSERT_TRUE(answers(w, 1, 1));
            ASSERT_TRUE(QDir().rename(far + QStringLiteral("/x"), far + QStringLiteral("/x.old")));
            ASSERT_TRUE(QDir().mkpath(far + QStringLiteral("/x") + folder));
            ASSERT_TRUE(writeBytes(path, rec(2)));
            afterNotices();
            EXPECT_TRUE(answers(w, 2, 1));
            ASSERT_TRUE(rewriteInPlace(path, rec(3)));
            afterNotices();
            EXPECT_TRUE(answers(w, 3, 2));
            fk.init();
            ASSERT_TRUE(QFile::remove(srabPath + folder));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FileKeshChangeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WholeSeconds" : "Usual";
                         });

} // namespace
