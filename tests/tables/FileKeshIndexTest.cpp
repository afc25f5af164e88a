// Look-ups answered from the index of a cached file agree with a scan of the
// file after every kind of write: through the cache, and behind it.

#include "FileKeshTestUtil.h"
#include "support/Steps.h"

#include "tables/BinFldDsr.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cstdint>
#include <functional>

using namespace z7test;

namespace {

BinTabDsr* indexLayout()
{
    static BinTabDsr* dsr = [] {
        ensureTabDsr();
        QFile f(fixturePath(QStringLiteral("kesh_index"), QStringLiteral("layout.xml")));
        Z7_STEP_OR(tabDsr->xmlFileParser(&f) == 0, static_cast<BinTabDsr *>(nullptr));
        return tabDsr->getBinTabDsr(QStringLiteral("Индекс/Товары"));
    }();
    return dsr;
}

constexpr quintptr kHugePage = quintptr(2) << 20;

// The bytes of the whole huge pages inside the memory of b.
qint64 wholeHugePages(const QByteArray& b)
{
    const auto at = reinterpret_cast<quintptr>(b.constData());
    const quintptr start = (at + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (at + quintptr(b.size())) & ~(kHugePage - 1);
    return end > start ? qint64(end - start) : 0;
}

// The bytes in huge pages of the mapping that holds the address (smaps).
qint64 hugeBytesAt(const void* p)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto at = reinterpret_cast<quintptr>(p);
    bool inside = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        bool okFrom = false, okTo = false;
        const quintptr from = dash > 0 && space > dash ? line.left(dash).toULongLong(&okFrom, 16) : 0;
        const quintptr to = okFrom ? line.mid(dash + 1, space - dash - 1).toULongLong(&okTo, 16) : 0;
        if (okFrom && okTo) {
            inside = from <= at && at < to;
        } else if (inside && line.startsWith("AnonHugePages:")) {
            return line.mid(14).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// Whether the system lays memory advised for it in huge pages at all.
bool hugePagesGiven()
{
    QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return f.open(QIODevice::ReadOnly) && !f.readAll().contains("[never]");
}

class FileKeshIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dsr = indexLayout();
        ASSERT_NE(dsr, nullptr) << tabDsr->getErrText().toStdString();
        fld = TabDsr::getTabFld(dsr, QStringLiteral("код"));
        ASSERT_NE(fld, nullptr);
        recLen = dsr->recLen;
        oldKesh = fileKesh;
        fileKesh = &fk;
    }
    void TearDown() override { fileKesh = oldKesh; }

    QByteArray rec(int code, const char* name)
    {
        QByteArray r = dsr->dfltRec;
        TabDsr::intToRec(code, &r, fld);
        TabDsr::stringToRec(QString::fromUtf8(name), &r, TabDsr::getTabFld(dsr, QStringLiteral("имя")));
        return r;
    }
    QByteArray key(int code)
    {
        QByteArray r = dsr->dfltRec;
        TabDsr::intToRec(code, &r, fld);
        return r.mid(fld->offset, fld->len);
    }
    QString path() const { return srabPath + fn; }

    // Every look-up the index answers equals the scan of content.
    void expectScanAnswers(const QByteArray& content, const QList<int>& codes, const char* what)
    {
        for (int code : codes) {
            for (int mode : {rez_firstrec, rez_lastrec, rez_allrecs}) {
                for (int start : {0, 2}) {
                    int c1 = -5, c2 = -5, r1 = -7, r2 = -7;
                    const QByteArray got = fk.findBin(fn, recLen, key(code), fld, &c1, &r1, start, mode, cmp_beg);
                    const QByteArray want =
                        FileKesh::findBinBa(&content, recLen, key(code), fld, &c2, &r2, start, mode, cmp_beg);
                    SCOPED_TRACE(testing::Message() << what << ": code " << code << " mode " << mode
                                                    << " start " << start);
                    EXPECT_EQ(got.toHex(), want.toHex());
                    EXPECT_EQ(c1, c2);
                    EXPECT_EQ(r1, r2);
                }
            }
        }
    }

    // Another program writes the file: in place (same inode) or by rename.
    void writeBehind(const QByteArray& bytes, bool rename)
    {
        const QString tmp = srabPath + QStringLiteral("/dat/other.tmp");
        writeBytes(tmp, bytes);
        const QString prog = rename ? QStringLiteral("mv") : QStringLiteral("cp");
        ASSERT_EQ(QProcess::execute(prog, {tmp, path()}), 0);
        QFile::remove(tmp);
    }

    GlobalsGuard guard;
    FileKesh fk;
    FileKesh* oldKesh = nullptr;
    BinTabDsr* dsr = nullptr;
    BinFldDsr* fld = nullptr;
    int recLen = 0;
    const QString fn = QStringLiteral("/dat/tov.bin");
};

TEST_F(FileKeshIndexTest, EveryKindOfWriteKeepsTheIndexEqualToTheScan)
{
    // Present, absent and duplicate keys: 5 three times, 7 twice, 9 once,
    // 11 and 42 nowhere at first, 0 the default record's code.
    const QList<int> codes{5, 7, 9, 11, 42, 0};
    QByteArray base;
    for (int code : {5, 7, 5, 9, 7, 5})
        base += rec(code, "base");
    struct Case {
        const char* what;
        std::function<void()> write;
        bool fails;  // the write fails on a full disk: copy, disk and index keep the old content
    };
    const Case cases[] = {
        {"append", [&] { EXPECT_TRUE(fk.dobRec(fn, rec(5, "new"))); }, false},
        {"append several", [&] { EXPECT_TRUE(fk.dobRecs(fn, rec(42, "a") + rec(7, "b") + rec(42, "c"))); }, false},
        {"change of the key", [&] { EXPECT_TRUE(fk.setRec(fn, 1, rec(42, "chg"))); }, false},
        {"change of another field", [&] { EXPECT_TRUE(fk.setRec(fn, 0, rec(5, "other"))); }, false},
        {"change of a key back and forth",
         [&] {
             EXPECT_TRUE(fk.setRec(fn, 3, rec(7, "x")));
             EXPECT_TRUE(fk.setRec(fn, 3, rec(11, "y")));
             EXPECT_TRUE(fk.setRec(fn, 0, rec(11, "z")));
         },
         false},
        {"delete the first", [&] { EXPECT_TRUE(fk.udalRec(fn, 0)); }, false},
        {"delete the last", [&] { EXPECT_TRUE(fk.udalRec(fn, 5)); }, false},
        {"change, delete, append",
         [&] {
             EXPECT_TRUE(fk.setRec(fn, 2, rec(9, "m")));
             EXPECT_TRUE(fk.udalRec(fn, 1));
             EXPECT_TRUE(fk.dobRec(fn, rec(7, "n")));
             EXPECT_TRUE(fk.udalRec(fn, 3));
         },
         false},
        {"cut to three", [&] { EXPECT_TRUE(fk.truncFile(fn, 3)); }, false},
        {"whole-file replace", [&] { EXPECT_TRUE(fk.setFile(fn, rec(9, "r") + rec(42, "s") + rec(9, "t"))); }, false},
        {"emptied", [&] { EXPECT_GE(fk.resetFile(fn), 0); }, false},
        {"default records appended", [&] { EXPECT_EQ(fk.dobavRecDflt(fn, 2), 0); }, false},
        {"restore from .bak",
         [&] {
             EXPECT_TRUE(fk.fileSave(fn));
             EXPECT_TRUE(fk.setRec(fn, 1, rec(42, "chg")));
             EXPECT_TRUE(fk.dobRec(fn, rec(9, "more")));
             EXPECT_TRUE(fk.udalRec(fn, 0));
             EXPECT_TRUE(fk.fileRestore(fn));
         },
         false},
        {"replaced on disk by another program",
         [&] { writeBehind(rec(42, "p") + rec(9, "q"), true); }, false},
        {"rewritten in place by another program, same size, just after a look-up",
         [&] {
             QByteArray other;
             for (int code : {9, 9, 42, 11, 5, 7})
                 other += rec(code, "w");
             writeBehind(other, false);
         },
         false},
        {"files of like names written beside it, then it rewritten in place by another program",
         [&] {
             for (const char* n : {"/dat/tov.bin.bak", "/dat/tov.bi", "/dat/curchek.jrn"})
                 writeBytes(srabPath + QString::fromLatin1(n), rec(1, "side"));
             expectScanAnswers(readBytes(path()), codes, "beside");
             QByteArray other;
             for (int code : {42, 42, 7, 11, 9, 5})
                 other += rec(code, "v");
             writeBehind(other, false);
         },
         false},
        {"append that fails on a full disk",
         [&] {
             FileSizeLimit full(quint64(6 * recLen));
             EXPECT_FALSE(fk.dobRec(fn, rec(42, "full")));
         },
         true},
        {"delete that fails on a full disk",
         [&] {
             FileSizeLimit full{quint64(recLen)};
             EXPECT_FALSE(fk.udalRec(fn, 1));
         },
         true},
        {"whole-file replace that fails on a full disk",
         [&] {
             FileSizeLimit full{quint64(recLen)};
             EXPECT_FALSE(fk.setFile(fn, rec(42, "r") + rec(42, "s")));
         },
         true},
    };
    for (const Case& c : cases) {
        fk.init();
        writeBytes(path(), base);
        ASSERT_GE(fk.setFileAttr(fn, dsr), 0);
        ASSERT_TRUE(fk.indexField(fn, fld));
        expectScanAnswers(base, codes, "before");
        c.write();
        const QByteArray disk = readBytes(path());
        const QByteArray copy = fk.getFile(fn).value_or(QByteArray());
        EXPECT_EQ(copy.toHex(), disk.toHex()) << c.what;
        if (c.fails) {
            EXPECT_EQ(disk.toHex(), base.toHex()) << c.what;
        }
        expectScanAnswers(disk, codes, c.what);
    }
}

TEST_F(FileKeshIndexTest, KeysThatDoNotFillTheFieldAndUncachedFilesAreScanned)
{
    writeBytes(path(), rec(5, "a") + rec(6, "b"));
    ASSERT_GE(fk.setFileAttr(fn, dsr, false, false), 0);  // not cached: no index
    EXPECT_FALSE(fk.indexField(fn, fld));
    fk.init();
    ASSERT_GE(fk.setFileAttr(fn, dsr), 0);
    ASSERT_TRUE(fk.indexField(fn, fld));
    int count = 0;
    // The first bytes of the field only: every record starting with them.
    const QByteArray prefix = key(5).left(2);
    const QByteArray content = readBytes(path());
    int c2 = 0;
    EXPECT_EQ(fk.findBin(fn, recLen, prefix, fld, &count, nullptr, 0, rez_allrecs, cmp_beg),
              FileKesh::findBinBa(&content, recLen, prefix, fld, &c2, nullptr, 0, rez_allrecs, cmp_beg));
    EXPECT_EQ(count, c2);
    EXPECT_GE(count, 1);
}

// The index grows as records are appended one by one and in batches
// (several times past a full table), keeps duplicates and follows removals
// and key changes at every size, where a row's slot and the rows after it
// move.
TEST_F(FileKeshIndexTest, AGrowingTableWithDuplicatesAndRemovalsAnswersAsTheScan)
{
    writeBytes(path(), rec(3, "seed"));
    ASSERT_GE(fk.setFileAttr(fn, dsr), 0);
    ASSERT_TRUE(fk.indexField(fn, fld));
    QList<int> codes;
    for (int c = 0; c < 40; ++c)
        codes << c;
    codes << 1000 << 4096;
    int n = 1;
    for (int i = 0; i < 30; ++i, ++n)  // through two full tables
        ASSERT_TRUE(fk.dobRec(fn, rec(n % 37, "one")));
    expectScanAnswers(readBytes(path()), codes, "appended one by one");
    for (int batch = 0; batch < 3; ++batch) {
        QByteArray more;
        for (int i = 0; i < 90; ++i, ++n)
            more += rec(n % 37, "batch");
        ASSERT_TRUE(fk.dobRecs(fn, more));
    }
    expectScanAnswers(readBytes(path()), codes, "appended in batches");
    for (int row : {0, 100, 150, 150, n - 10})
        ASSERT_TRUE(fk.udalRec(fn, row));
    for (int row : {1, 2, 50, 200})
        ASSERT_TRUE(fk.setRec(fn, row, rec(row % 2 ? 1000 : 5, "chg")));
    expectScanAnswers(readBytes(path()), codes, "after removals and changes");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(fk.dobRec(fn, rec(4096, "dup")));  // a key growing to many duplicates
    ASSERT_TRUE(fk.udalRec(fn, 3));
    expectScanAnswers(readBytes(path()), codes, "many duplicates of one key");
}

// A table of several huge pages (half a million records) is read into huge
// pages, where the system gives them at all, and answers as the scan through
// a key changed, a record removed, records appended past the copy's room and
// the whole table replaced, through the cache and behind it.
TEST_F(FileKeshIndexTest, ALargeTableLiesInHugePagesAndAnswersAsTheScanThroughItsChanges)
{
    const int n = 500000;
    QByteArray big;
    big.reserve(n * recLen);
    QByteArray r = rec(0, "big");
    for (int i = 0; i < n; ++i) {
        TabDsr::intToRec(i / 2, &r, fld);  // two records of each code
        big += r;
    }
    writeBytes(path(), big);
    ASSERT_GE(fk.setFileAttr(fn, dsr), 0);
    ASSERT_TRUE(fk.indexField(fn, fld));
    const QList<int> codes{0, 1, 4321, n / 2 - 1, n / 2, 7000000};
    auto copyInHugePages = [&](const char* what) {
        const std::optional<QByteArray> copy = fk.getFile(fn);
        ASSERT_TRUE(copy.has_value()) << what;
        EXPECT_TRUE(*copy == readBytes(path())) << what;
        ASSERT_GT(wholeHugePages(*copy), 0) << what;
        if (hugePagesGiven()) {
            EXPECT_GE(hugeBytesAt(copy->constData() + copy->size() / 2), wholeHugePages(*copy)) << what;
        }
    };
    copyInHugePages("read at the registration");
    expectScanAnswers(big, codes, "read");

    ASSERT_TRUE(fk.setRec(fn, 3, rec(7000000, "chg")));
    ASSERT_TRUE(fk.udalRec(fn, 0));
    expectScanAnswers(readBytes(path()), codes, "a key changed, a record removed");
    QByteArray more;
    for (int i = 0; i < 5000; ++i)
        more += rec(4321, "more");
    ASSERT_TRUE(fk.dobRecs(fn, more));
    expectScanAnswers(readBytes(path()), codes, "appended");
    ASSERT_TRUE(fk.setFile(fn, big.left(n / 2 * recLen)));
    expectScanAnswers(big.left(n / 2 * recLen), codes, "replaced through the cache");
    writeBehind(big, true);
    afterNotices();
    expectScanAnswers(big, codes, "replaced behind the cache");
    copyInHugePages("read again after the change behind it");
}

} // namespace
