// Every file the program keeps in memory and follows on disk (a settings
// table, the goods file with its index, the open receipt's saver) sees each
// change another program makes at its next read: a rewrite in place of the
// same size within one tick of the file system's clock, a new file renamed
// over it, the file removed and made again, its folder renamed and a new one
// put in its place (and a change made there afterwards). On the usual file
// system and on one that keeps whole seconds.

#include "FileKeshTestUtil.h"

#include "common/RecordFileSaver.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKeshIndex.h"
#include "support/WholeSecondsFs.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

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
        ASSERT_TRUE(saver.save(path, rec(1)));
        ASSERT_TRUE(saver.save(path, rec(1) + rec(2)));
        ASSERT_TRUE(c.make(path, rec(7) + rec(8)));
        ASSERT_TRUE(saver.save(path, rec(1) + rec(2) + rec(3)));
        EXPECT_EQ(readBytes(path).toHex(), (rec(1) + rec(2) + rec(3)).toHex());
        ASSERT_TRUE(rewriteInPlace(path, rec(4) + rec(5) + rec(6)));
        ASSERT_TRUE(saver.save(path, rec(1) + rec(2) + rec(3) + rec(9)));
        EXPECT_EQ(readBytes(path).toHex(), (rec(1) + rec(2) + rec(3) + rec(9)).toHex());
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FileKeshChangeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WholeSeconds" : "Usual";
                         });

} // namespace
