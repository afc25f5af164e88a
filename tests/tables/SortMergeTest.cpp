/*
 * Exercises SortMerge on fixed-length binary records, both in memory and in files: sorting, order
 * checks, merging, summing and dropping records, and what is left after a failure. The fixture
 * parses record layouts from small description files and installs a test goods directory in the
 * global spravtov, which calls given a null layout depend on. Tests build records from
 * ";"-separated texts, run an operation and turn the bytes back into texts to compare. Equal keys
 * come out of a sort in the reverse of their input order, and many expectations rest on that. The
 * last tests compare the sorts with std::stable_sort, and the one-pass sort and sum with its
 * separate steps.
 */
#include "tables/SortMerge.h"

#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsrTestUtil.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Layouts of the tests: "K" records with a numeric key, a quantity, a date
// and a tag; "Товары" goods records (code, barcode, price, quantities, name);
// "j_tovrpt" goods-report records. The goods directory is set up for the
// goods order (by code unless a test says otherwise).
class SortMergeTest : public ::testing::Test
{
protected:
    // The order matters: the first layouts give the goods directory its record length, and that
    // directory is made global before the report layout, whose first field holds a whole goods
    // record, is parsed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(parseDsrFile(reg, dir, "k.xml",
            "<docs>\n"
            "<td n=\"K/Конфигурация полей\" rows=\"0\">\n"
            "<fd n=\"ключ\" t=\"INTEGER\"/>\n"
            "<fd n=\"количество\" t=\"INTEGER\"/>\n"
            "<fd n=\"дата\" t=\"DATE\"/>\n"
            "<fd n=\"метка\" t=\"TEXT\" l=\"6\"/>\n"
            "</td>\n"
            "<td n=\"Товары/Конфигурация полей\" rows=\"0\">\n"
            "<fd n=\"код\" t=\"BCDR0\" l=\"4\"/>\n"
            "<fd n=\"штрихкод\" t=\"BCDLF\" l=\"4\"/>\n"
            "<fd n=\"цена\" t=\"SUMMA\"/>\n"
            "<fd n=\"количество\" t=\"KOLICH\"/>\n"
            "<fd n=\"план.остаток\" t=\"KOLICH\"/>\n"
            "<fd n=\"название\" t=\"TEXT\" l=\"8\"/>\n"
            "</td>\n"
            "</docs>\n"), 0) << reg.getErrText().toStdString();
        k = reg.getBinTabDsr("K");
        tov = reg.getBinTabDsr("Товары");
        ASSERT_TRUE(k && tov);

        // Kept before the global is replaced, so TearDown can put it back.
        savedSpravtov = spravtov;
        sprav.reset(new SpravTov);
        sprav->tovDsr = tov;
        sprav->recLen = tov->recLen;
        spravtov = sprav.get();

        ASSERT_EQ(parseDsrFile(reg, dir, "r.xml",
            "<docs>\n"
            "<td n=\"j_tovrpt/Конфигурация полей\" rows=\"0\">\n"
            "<fd n=\"товар\" t=\"TOVAR\"/>\n"
            "<fd n=\"сумма\" t=\"SUMMA\"/>\n"
            "<fd n=\"количество\" t=\"KOLICH\"/>\n"
            "</td>\n"
            "</docs>\n"), 0) << reg.getErrText().toStdString();
        rpt = reg.getBinTabDsr("j_tovrpt");
        ASSERT_TRUE(rpt);
        sprav->tovRptDsr = rpt;
    }

    // Runs before the fixture's members are destroyed, so the global no longer points at the test
    // directory when sprav frees it.
    void TearDown() override { spravtov = savedSpravtov; }

    BinFldDsr *fld(BinTabDsr *lay, const char *name) const
    {
        return TabDsr::getTabFld(lay, QString::fromUtf8(name));
    }

    // Records from lines of ";"-separated field texts, and back.
    QByteArray recs(BinTabDsr *lay, const QStringList &lines) const
    {
        QByteArray out;
        for (const QString &l : lines) {
            // The value -1 stands for no error and is also the starting value.
            int err = -1;
            // The returned record is a heap object that the caller has to delete; the smart
            // pointer does so on each pass.
            std::unique_ptr<QByteArray> r(
                TabDsr::strListToRec(lay, l.split(';'), &err, true, nullptr, false));
            EXPECT_EQ(err, -1) << l.toStdString();
            out += *r;
        }
        return out;
    }

    QStringList lines(BinTabDsr *lay, const QByteArray &bytes) const
    {
        QStringList out;
        // Stops at the last whole record, so a shorter tail would not show up in the result.
        for (int off = 0; off + lay->recLen <= bytes.size(); off += lay->recLen) {
            QByteArray r = bytes.mid(off, lay->recLen);
            int err = -1;
            // Width 0 adds no padding and the blank modifier keeps trailing zeros. That is why a
            // quantity put in as "5" is expected back as "5.000".
            std::unique_ptr<QStringList> t(TabDsr::recToStrList(lay, &r, &err, "0,r, "));
            out << t->join(';');
        }
        return out;
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The file is closed when f goes out of scope, so the bytes are on hand for the operation that
    // follows. A failed ASSERT here leaves just this helper, not the calling test.
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile f(path(name));
        // The marker tells a file that cannot be opened from an empty one, which some tests
        // expect.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList fileLines(BinTabDsr *lay, const QString &name) const
    {
        return lines(lay, readFile(name));
    }

    // Goods records: code;barcode;price;quantity;plan;name
    QString g(int code, const char *qty, const char *name = "n") const
    {
        // g(10, "5", "xa") gives "10;;1.00;5;0.000;xa": no barcode, a price of 1.00 and a zero
        // plan. The quantity is passed as text, so expected records can spell it with three
        // decimals.
        return QStringLiteral("%1;;1.00;%2;0.000;%3").arg(code).arg(qty).arg(name);
    }

    QTemporaryDir dir;
    TabDsr reg;
    BinTabDsr *k = nullptr;
    BinTabDsr *tov = nullptr;
    BinTabDsr *rpt = nullptr;
    // Owned here; the global spravtov merely borrows it.
    std::unique_ptr<SpravTov> sprav;
    SpravTov *savedSpravtov = nullptr;
};

} // namespace

TEST_F(SortMergeTest, EqualKeysComeOutReversed)
{
    SortMerge sm(10000);
    // Five equal records, an odd number, leave one without a partner in the pairing step; it still
    // has to come out first.
    const QByteArray five = recs(k, { "1;0;01-01-24;a", "1;0;01-01-24;b", "1;0;01-01-24;c",
                                      "1;0;01-01-24;d", "1;0;01-01-24;e" });
    bool ok = false;
    // The cast is needed because stSort takes a non-const pointer. The result is the object's own
    // buffer: it is not deleted here, and it is read before sm sorts again.
    QByteArray *out = sm.stSort(const_cast<QByteArray *>(&five), &ok, k, fld(k, "ключ"));
    ASSERT_TRUE(ok);
    QStringList tags;
    // The fourth field is the tag, the one that tells the equal keys apart.
    for (const QString &l : lines(k, *out))
        tags << l.section(';', 3, 3);
    EXPECT_EQ(tags, QStringList({ "e", "d", "c", "b", "a" }));

    QByteArray two = recs(k, { "7;0;01-01-24;x", "7;0;01-01-24;y" });
    out = sm.stSort(&two, &ok, k, fld(k, "ключ"));
    EXPECT_EQ(lines(k, *out), QStringList({ "7;0;01-01-24;y", "7;0;01-01-24;x" }));
    EXPECT_EQ(lines(k, two), QStringList({ "7;0;01-01-24;x", "7;0;01-01-24;y" }));  // untouched
}

TEST_F(SortMergeTest, SortsFilesAndChecksOrder)
{
    QStringList in;
    // Negative keys show that the comparison is signed, and the double 7 feeds the strictness
    // check and the compression below.
    const int keys[] = { 5, -3, 12, 0, 7, 7, 100, -50, 2, 9, 1 };
    for (int key : keys)
        in << QStringLiteral("%1;0;01-01-24;t").arg(key);
    writeFile("k.bin", recs(k, in));
    SortMerge sm(10000);
    ASSERT_TRUE(sm.stSort(path("k.bin"), k, fld(k, "ключ")));
    QList<int> got;
    for (const QString &l : fileLines(k, "k.bin"))
        got << l.section(';', 0, 0).toInt();
    EXPECT_EQ(got, QList<int>({ -50, -3, 0, 1, 2, 5, 7, 7, 9, 12, 100 }));
    // Equal neighbours are not strictly sorted.
    EXPECT_FALSE(sm.stTestSort(path("k.bin"), k, fld(k, "ключ")));
    // Sorts and drops repeated keys in one call: one of the two 7s goes, so 11 records become 10
    // and the strict check passes.
    ASSERT_TRUE(sm.stSortCompress(path("k.bin"), k, fld(k, "ключ")));
    EXPECT_TRUE(sm.stTestSort(path("k.bin"), k, fld(k, "ключ")));
    EXPECT_EQ(fileLines(k, "k.bin").size(), 10);

    // An empty file counts as sorted, and sorting it succeeds and leaves it empty.
    writeFile("empty.bin", QByteArray());
    EXPECT_TRUE(sm.stTestSort(path("empty.bin"), k, fld(k, "ключ")));
    EXPECT_TRUE(sm.stSort(path("empty.bin"), k, fld(k, "ключ")));
    EXPECT_EQ(readFile("empty.bin"), QByteArray());
}

// A table the cache holds is sorted through it: its copy is the sorted
// table at once. A record write of it cut short is put back before the sort
// reads it: the torn record is not sorted in, and its old bytes are not put
// back later over the sorted file.
TEST_F(SortMergeTest, ATableTheCacheHoldsIsSortedThroughIt)
{
    FileKesh fk;
    FileKesh *const kept = fileKesh;
    // The sort finds the cache through this global, so the local one takes its place for the test
    // and the former pointer returns at the end.
    fileKesh = &fk;
    const QString file = path("c.bin");
    const QStringList in{"3;0;01-01-24;c", "1;0;01-01-24;a", "2;0;01-01-24;b"};
    const QStringList sorted{"1;0;01-01-24;a", "2;0;01-01-24;b", "3;0;01-01-24;c"};
    writeFile("c.bin", recs(k, in));
    ASSERT_GE(fk.setFileAttr(file, k, false, true, true), 0);
    // Reading the table here makes the cache hold its copy before the write is cut short.
    ASSERT_EQ(lines(k, fk.getFile(file).value_or(QByteArray())), in);
    {
        // Lets half a record through and then stops the write, which leaves new bytes at the front
        // of record 0 and old ones behind. The block ends before the sort, so the sort itself can
        // write.
        z7test::FileStopsMidWrite stop(file, quint64(k->recLen / 2));
        ASSERT_TRUE(stop.ready());
        EXPECT_FALSE(fk.setRec(file, 0, recs(k, {"9;9;09-09-24;zz"})));
        ASSERT_TRUE(stop.stopped());
    }
    // The undo file is still there, so the old record has not been put back yet; that is left to
    // the sort.
    ASSERT_TRUE(QFileInfo::exists(FileKesh::undoName(file)));
    SortMerge sm(10000);
    ASSERT_TRUE(sm.stSort(file, k, fld(k, "ключ")));
    // Were the undo file still present, its old record 0 could later be written over the sorted
    // first record.
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(file)));
    EXPECT_EQ(fileLines(k, "c.bin"), sorted);
    // Read with no waiting: the cache has to know the new content as soon as the sort returns.
    EXPECT_EQ(lines(k, fk.getFile(file).value_or(QByteArray())), sorted);
    fileKesh = kept;
}

TEST_F(SortMergeTest, UnorderedKeyKeepsInputOrder)
{
    const QStringList in{ "3;0;05-05-24;a", "1;0;01-01-24;b", "2;0;03-03-24;c" };
    writeFile("d.bin", recs(k, in));
    SortMerge sm(10000);
    // A DATE field gives the sort no order: 05-05, 01-01 and 03-03 stay where they are, without
    // the reversal seen with equal integer keys. The order check below accepts the file for the
    // same reason.
    ASSERT_TRUE(sm.stSort(path("d.bin"), k, fld(k, "дата")));
    EXPECT_EQ(fileLines(k, "d.bin"), in);
    EXPECT_TRUE(sm.stTestSort(path("d.bin"), k, fld(k, "дата")));
}

TEST_F(SortMergeTest, KeyListSortAndCompress)
{
    SortMerge sm(10000);
    // The first field decides and the tag breaks ties, so the records with key 1 are ordered a, z,
    // z.
    QList<BinFldDsr *> keys{ fld(k, "ключ"), fld(k, "метка") };
    // Records 2 and 4 are equal in both keys, so they leave the sort as 4, 2.
    QByteArray in = recs(k, { "2;1;01-01-24;b", "1;2;01-01-24;z", "2;3;01-01-24;a",
                              "1;4;01-01-24;z", "1;5;01-01-24;a" });
    bool ok = false;
    QByteArray *sorted = sm.stSort(&in, &ok, k, &keys);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lines(k, *sorted), QStringList({ "1;5;01-01-24;a", "1;4;01-01-24;z", "1;2;01-01-24;z",
                                               "2;3;01-01-24;a", "2;1;01-01-24;b" }));
    // Compression keeps the last of each run of equal keys.
    QByteArray *packed = sm.stCompress(sorted, k, &keys, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lines(k, *packed), QStringList({ "1;5;01-01-24;a", "1;2;01-01-24;z",
                                               "2;3;01-01-24;a", "2;1;01-01-24;b" }));

    QList<BinFldDsr *> one{ fld(k, "ключ") };
    writeFile("c.bin", recs(k, { "1;1;01-01-24;a", "1;2;01-01-24;b", "2;3;01-01-24;c" }));
    // The file form works on the order it finds, without sorting first: of 1;1 and 1;2 the second
    // stays.
    ASSERT_TRUE(sm.stCompress(path("c.bin"), k, &one));
    EXPECT_EQ(fileLines(k, "c.bin"), QStringList({ "1;2;01-01-24;b", "2;3;01-01-24;c" }));

    // No keys: the records come back untouched.
    QList<BinFldDsr *> none;
    // The very same pointer comes back rather than a buffer of the object, so the caller must not
    // treat such a result as a separate copy.
    EXPECT_EQ(sm.stSort(&in, &ok, k, &none), &in);
    EXPECT_TRUE(ok);
    EXPECT_EQ(sm.stCompress(&in, k, &none, &ok), &in);
    EXPECT_TRUE(ok);
}

TEST_F(SortMergeTest, CapacityIsCheckedFirst)
{
    const QByteArray bytes = recs(k, { "3;0;01-01-24;a", "2;0;01-01-24;b", "1;0;01-01-24;c" });
    writeFile("big.bin", bytes);
    // One byte short of the file's size, the closest capacity that must be refused.
    SortMerge sm(bytes.size() - 1);
    EXPECT_FALSE(sm.stSort(path("big.bin"), k, fld(k, "ключ")));
    EXPECT_EQ(sm.errorString(),
              QString::fromUtf8("Мало места для сортировки: %1 %2").arg(bytes.size()).arg(sm.capacity()));
    // The refusal comes before any writing, so the file keeps its bytes and its unsorted order.
    EXPECT_EQ(readFile("big.bin"), bytes);

    // A file that does not open gives its own message, not the one about capacity.
    EXPECT_FALSE(sm.stSort(path("missing.bin"), k, fld(k, "ключ")));
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Не открыт справочник %1").arg(path("missing.bin")));
}

TEST_F(SortMergeTest, ProgressTexts)
{
    QStringList in;
    // 7919 shares no factor with 1000, so the 700 keys are distinct and well mixed.
    for (int i = 0; i < 700; ++i)
        in << QStringLiteral("%1;0;01-01-24;t").arg((i * 7919) % 1000);
    QByteArray bytes = recs(k, in);
    // Room for three times the input.
    SortMerge sm(bytes.size() * 3);
    QStringList texts;
    // A lambda connected without a context object runs inside the emitting call, so the list is
    // complete once stSort returns.
    QObject::connect(&sm, &SortMerge::snProgress, [&](const QString &t) { texts << t; });
    bool ok = false;
    sm.stSort(&bytes, &ok, k, fld(k, "ключ"));
    ASSERT_TRUE(ok);
    // Percentages are rounded down: 102 of 350 is 29.1 and gives 29, 2 of 700 gives 0 and 512 of
    // 700 gives 73.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Иниц. сортировки 29%")));   // pair 102 of 350
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Сортировка 0%")));          // width 2 of 700
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Сортировка 73%")));         // width 512 of 700
    for (const QString &t : texts)
        EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("^(Иниц. сортировки|Сортировка) \\d+%$"))))
            << t.toStdString();
}

// The merge modes over goods records: A's x and z, B's x, y (before the end
// of A) and w (after it).
TEST_F(SortMergeTest, MergeModes)
{
    const QByteArray a = recs(tov, { g(10, "5", "xa"), g(30, "7", "za") });
    const QByteArray b = recs(tov, { g(10, "3", "xb"), g(20, "2", "yb"), g(40, "4", "wb") });
    // Code 10 is in both runs, with 5 in A and 3 in B. Mode 1 adds them to 8, mode 2 subtracts to
    // 2 and negates records found just in B, and mode 3 takes B's whole record, name included.
    // Modes 4 and 9 leave the records of A whose key is not in B, here code 30.
    struct Case { int mode; QStringList out; } cases[] = {
        { 1, { g(10, "8.000", "xa"), g(20, "2.000", "yb"), g(30, "7.000", "za"), g(40, "4.000", "wb") } },
        { 2, { g(10, "2.000", "xa"), g(20, "-2.000", "yb"), g(30, "7.000", "za"), g(40, "-4.000", "wb") } },
        { 3, { g(10, "3.000", "xb"), g(20, "2.000", "yb"), g(30, "7.000", "za"), g(40, "4.000", "wb") } },
        { 4, { g(30, "7.000", "za") } },
        { 9, { g(30, "7.000", "za") } },
    };
    for (const Case &c : cases) {
        writeFile("a.bin", a);
        writeFile("b.bin", b);
        SortMerge sm(2 * (a.size() + b.size()) + 100);
        // With a null layout the goods layout is used, as the expected records show.
        ASSERT_TRUE(sm.stMerge(path("a.bin"), path("b.bin"), path("out.bin"),
                               QString::fromUtf8("количество"), c.mode, nullptr)) << c.mode;
        EXPECT_EQ(fileLines(tov, "out.bin"), c.out) << "two files, mode " << c.mode;

        QByteArray bm = b;
        // The output is A's own file, so A has to be read in full before it is overwritten.
        ASSERT_TRUE(sm.stMerge(path("a.bin"), &bm, path("a.bin"), QString::fromUtf8("количество"),
                               c.mode, tov)) << c.mode;
        EXPECT_EQ(fileLines(tov, "a.bin"), c.out) << "in memory into A, mode " << c.mode;

        QList<BinFldDsr *> keys{ fld(tov, "код") };
        // The merge above replaced a.bin with its result, so A is written afresh for the third
        // form.
        writeFile("a.bin", a);
        // The key list holds the code alone, the same order as the goods key here, so the expected
        // records are the same.
        ASSERT_TRUE(sm.stMergeFlds(path("a.bin"), path("b.bin"), path("out2.bin"),
                                   QString::fromUtf8("количество"), c.mode, tov, &keys));
        EXPECT_EQ(fileLines(tov, "out2.bin"), c.out) << "key list, mode " << c.mode;
    }

    // Without the named field, equal records keep A's record.
    writeFile("a.bin", a);
    SortMerge sm(10000);
    // No field is called "нет", so nothing is added: code 10 keeps the 5 of A instead of becoming
    // 8.
    ASSERT_TRUE(sm.stMerge(path("a.bin"), path("b.bin"), path("out.bin"), "нет", 1, nullptr));
    EXPECT_EQ(fileLines(tov, "out.bin").first(), g(10, "5.000", "xa"));
}

TEST_F(SortMergeTest, MergeEdges)
{
    SortMerge sm(10000);
    writeFile("a.bin", QByteArray());
    writeFile("b.bin", QByteArray());
    // Two empty inputs succeed without creating the output, so a caller cannot count on the file
    // being there after a true result.
    EXPECT_TRUE(sm.stMerge(path("a.bin"), path("b.bin"), path("out.bin"), "количество", 1, nullptr));
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    // A missing file counts as empty when the second run is in memory.
    QByteArray b = recs(tov, { g(1, "1") });
    ASSERT_TRUE(sm.stMerge(path("none.bin"), &b, path("out.bin"), "количество", 1, nullptr));
    EXPECT_EQ(fileLines(tov, "out.bin"), QStringList({ g(1, "1.000") }));

    const QString bad = path("no/dir/out.bin");
    // The folder does not exist, so opening the output fails, and the message names the output
    // path rather than an input.
    EXPECT_FALSE(sm.stMerge(path("out.bin"), &b, bad, "количество", 1, nullptr));
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Не открыт справочник %1").arg(bad));

    // When both runs are files, a missing first one is an error, unlike the in-memory form above,
    // which takes it as empty.
    EXPECT_FALSE(sm.stMerge(path("none.bin"), path("b.bin"), path("x.bin"), "количество", 1, nullptr));
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Не открыт справочник %1").arg(path("none.bin")));

    // Sort in memory, then merge the object's own result.
    QByteArray unsorted = recs(tov, { g(3, "1"), g(1, "1"), g(2, "1") });
    bool ok = false;
    QByteArray *sorted = sm.stSort(&unsorted, &ok, nullptr);
    ASSERT_TRUE(ok);
    writeFile("a.bin", recs(tov, { g(2, "5") }));
    // The second run lies in a buffer of sm itself, so the merge has to work without spoiling it
    // before it is read. Code 2 occurs in both and gives 5 + 1 = 6.
    ASSERT_TRUE(sm.stMerge(path("a.bin"), sorted, path("a.bin"), "количество", 1, nullptr));
    EXPECT_EQ(fileLines(tov, "a.bin"),
              QStringList({ g(1, "1.000"), g(2, "6.000"), g(3, "1.000") }));
}

TEST_F(SortMergeTest, GoodsKeyByBarcodeThenCode)
{
    // Mode 2 compares the barcode first and the code second. Barcode 1234 puts r3 in front
    // although its code 9 is the highest; r1 and r2 share 4600, so code 3 precedes code 5. By code
    // alone the order would be r2, r1, r3.
    sprav->uchetAttrMode = 2;
    const QString r1 = "5;4600;1.00;1.000;0.000;a";
    const QString r2 = "3;4600;1.00;1.000;0.000;b";
    const QString r3 = "9;1234;1.00;1.000;0.000;c";
    writeFile("t.bin", recs(tov, { r1, r2, r3 }));
    SortMerge sm(10000);
    ASSERT_TRUE(sm.stSort(path("t.bin"), nullptr));
    EXPECT_EQ(fileLines(tov, "t.bin"), QStringList({ r3, r2, r1 }));
    EXPECT_TRUE(sm.stTestSort(path("t.bin"), nullptr));
}

TEST_F(SortMergeTest, SumDuplicatesAndDropZeros)
{
    SortMerge sm(10000);
    // The three records with code 1 become one with 1 + 2 + 3 = 6, and the other fields come from
    // the first of them, name "a".
    writeFile("s.bin", recs(tov, { g(1, "1", "a"), g(1, "2", "b"), g(1, "3", "c"), g(2, "4", "d") }));
    ASSERT_TRUE(sm.stSumDubl(path("s.bin"), QString::fromUtf8("количество"), nullptr));
    EXPECT_EQ(fileLines(tov, "s.bin"), QStringList({ g(1, "6.000", "a"), g(2, "4.000", "d") }));

    writeFile("s.bin", recs(tov, { g(1, "1", "a"), g(1, "2", "b") }));
    // An unknown field is no error here: duplicates are still reduced to the first record, but its
    // quantity stays 1.
    ASSERT_TRUE(sm.stSumDubl(path("s.bin"), QString::fromUtf8("нет"), nullptr));
    EXPECT_EQ(fileLines(tov, "s.bin"), QStringList({ g(1, "1.000", "a") }));
    // An empty field list is accepted too.
    ASSERT_TRUE(sm.stSumDubl(path("s.bin"), QStringList(), nullptr));

    // A file with a single record keeps it even when its quantity is zero, whereas three zero
    // records are removed and leave an empty file.
    writeFile("z.bin", recs(tov, { g(1, "0") }));
    ASSERT_TRUE(sm.stUdalZero(path("z.bin"), QString::fromUtf8("количество"), nullptr));
    EXPECT_EQ(fileLines(tov, "z.bin").size(), 1);
    writeFile("z.bin", recs(tov, { g(1, "0"), g(2, "0"), g(3, "0") }));
    ASSERT_TRUE(sm.stUdalZero(path("z.bin"), QString::fromUtf8("количество"), nullptr));
    EXPECT_EQ(readFile("z.bin"), QByteArray());
    writeFile("z.bin", recs(tov, { g(1, "0"), g(2, "1"), g(3, "0") }));
    ASSERT_TRUE(sm.stUdalZero(path("z.bin"), QString::fromUtf8("количество"), nullptr));
    EXPECT_EQ(fileLines(tov, "z.bin"), QStringList({ g(2, "1.000") }));
    // Unlike summing, dropping zeros refuses an unknown field and says so.
    EXPECT_FALSE(sm.stUdalZero(path("z.bin"), QString::fromUtf8("нет"), nullptr));
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Нет поля нет"));
}

TEST_F(SortMergeTest, MergeInPlace)
{
    SortMerge sm(10000);
    writeFile("p.bin", recs(tov, { g(1, "5"), g(3, "5"), g(5, "5") }));
    // Codes 3 and 5 are in the file and code 2 is not. Mode 2 subtracts in place, 5 - 2 = 3 and 5
    // - 1 = 4, and code 2 is not inserted, so the file keeps its three records.
    QByteArray in = recs(tov, { g(2, "1"), g(3, "2"), g(5, "1") });
    bool changed = false;
    ASSERT_TRUE(sm.stMergePoMestu(path("p.bin"), &in, QString::fromUtf8("количество"), 2, &changed,
                                  nullptr));
    // The flag is true after this run, where code 2 had no counterpart, and false after the next,
    // where the one incoming record was found. That next run does alter the file, so false must
    // not be read as an unaltered file.
    EXPECT_TRUE(changed);
    EXPECT_EQ(fileLines(tov, "p.bin"), QStringList({ g(1, "5.000"), g(3, "3.000"), g(5, "4.000") }));

    in = recs(tov, { g(3, "9", "new") });
    ASSERT_TRUE(sm.stMergePoMestu(path("p.bin"), &in, QString::fromUtf8("количество"), 3, &changed,
                                  nullptr));
    EXPECT_FALSE(changed);
    EXPECT_EQ(fileLines(tov, "p.bin").at(1), g(3, "9.000", "new"));

    // Mode 4, which the ordinary merge accepts, is refused by the in-place one.
    EXPECT_FALSE(sm.stMergePoMestu(path("p.bin"), &in, QString::fromUtf8("количество"), 4, &changed,
                                   nullptr));
}

TEST_F(SortMergeTest, GoodsReportToGoods)
{
    // Report records: goods record, sum, quantity.
    QByteArray report;
    for (int code : { 4, 8 }) {
        // Starts zeroed, so the sum, which is not filled in, stays zero.
        QByteArray r(rpt->recLen, '\0');
        const QByteArray goods = recs(tov, { g(code, "1") });
        // The goods record takes the first bytes of the report record, where the field "товар"
        // lies.
        r.replace(0, goods.size(), goods);
        ASSERT_TRUE(TabDsr::reprToRec("12.5", &r, fld(rpt, "количество"), false));
        report += r;
    }
    SortMerge sm(10000);
    bool ok = false;
    QByteArray *out = sm.stTovRptToTov(&report, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(out);
    // The goods part comes out with its own quantity of 1.000, and the report's 12.5 lands in the
    // plan field, which was 0.000.
    EXPECT_EQ(lines(tov, *out), QStringList({ "4;;1.00;1.000;12.500;n", "8;;1.00;1.000;12.500;n" }));

    QByteArray empty;
    // A null result with ok set means there was nothing to convert. The same happens below without
    // a report layout, so callers must test the pointer as well as the flag.
    EXPECT_EQ(sm.stTovRptToTov(&empty, &ok), nullptr);
    EXPECT_TRUE(ok);
    sprav->tovRptDsr = nullptr;
    EXPECT_EQ(sm.stTovRptToTov(&report, &ok), nullptr);
    EXPECT_TRUE(ok);
}

TEST_F(SortMergeTest, FailedWriteKeepsTheOldFile)
{
    QStringList in;
    // Keys run from 2000 down to 1, so a sort that went through would alter the bytes; finding
    // them unchanged means something.
    for (int i = 0; i < 2000; ++i)
        in << QStringLiteral("%1;0;01-01-24;t").arg(2000 - i);
    const QByteArray bytes = recs(k, in);
    writeFile("k.bin", bytes);
    SortMerge sm(bytes.size() * 3);

    // Declared outside the block and set to true, so the sort's false can be checked once the
    // limit is gone.
    bool ok = true;
    {
        // Half the file's size: the write begins and then fails part of the way. The limit ends
        // with the block, before the file is read back.
        z7test::FileSizeLimit full(quint64(bytes.size() / 2));
        ok = sm.stSort(path("k.bin"), k, fld(k, "ключ"));
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Ошибка записи справочника %1").arg(path("k.bin")));
    // The failure must not cost data: the old content is still there in full, not a half-written
    // sorted file.
    EXPECT_EQ(readFile("k.bin"), bytes);
}

namespace {

// The sorts over a key field and over the goods key give the order of the
// pairing-and-merging sort for any input: key order, equal keys in the
// reverse of their input order (a stable sort of the reversed input).
// Signed integer keys, byte-ordered keys and the goods key by barcode, code
// and price, over inputs of many lengths with many equal keys.
TEST_F(SortMergeTest, SortsAreStableSortsOfTheReversedInput)
{
    struct Case {
        BinTabDsr *lay;
        QList<BinFldDsr *> keys;  // empty: the goods key (mode 2 with prices)
    };
    const Case cases[] = {
        {k, {fld(k, "ключ")}},
        {k, {fld(k, "метка")}},
        {tov, {}},
        {tov, {fld(tov, "название")}},
    };
    // These settings make the goods key compare barcode, then code, then price; the three field
    // pointers name where each lies in the record.
    sprav->uchetAttrMode = 2;
    sprav->raznCeny = true;
    sprav->barcodeFld = fld(tov, "штрихкод");
    sprav->kodFld = fld(tov, "код");
    sprav->cenaFld = fld(tov, "цена");
    // A fixed seed gives the same records on each run, so a failure can be repeated.
    quint32 seed = 12345;
    auto next = [&seed](int m) {
        // The unsigned arithmetic wraps at 32 bits by definition. The low 8 bits are dropped
        // because in a generator of this kind they repeat after a short cycle.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(m));
    };
    // Names of bytes above 127 and of every length up to the field's.
    const QStringList names{QStringLiteral("n"), QStringLiteral("Яблоко"), QStringLiteral("яблоко"),
                            QStringLiteral("Ёж"), QStringLiteral("zz"), QStringLiteral("абвгдежз"),
                            QStringLiteral("абвгдежи"), QString()};
    for (const Case &c : cases) {
        // Covers the empty and single-record inputs, both sides of 16 and 32, and lengths that are
        // no power of two.
        for (int n : {0, 1, 2, 3, 15, 16, 17, 33, 100, 517}) {
            QStringList lines;
            for (int i = 0; i < n; ++i) {
                if (c.lay == k)
                    lines << QStringLiteral("%1;%2;01-01-24;t%3").arg(next(21) - 10).arg(i).arg(next(5));
                else
                    lines << QStringLiteral("%1;%2;%3.00;%4;0;%5")
                                 .arg(next(4))
                                 .arg(next(3))
                                 .arg(next(2))
                                 .arg(i)
                                 .arg(names[next(names.size())]);
            }
            QByteArray in = recs(c.lay, lines);
            const int rl = c.lay->recLen;
            // The expected order, by the general comparisons of the table
            // model and the goods directory.
            std::vector<QByteArray> v;
            // Filled from the last record to the first; the stable sort then keeps that reversed
            // order among equal keys.
            for (int i = n - 1; i >= 0; --i)
                v.push_back(in.mid(i * rl, rl));
            std::stable_sort(v.begin(), v.end(), [&](const QByteArray &a, const QByteArray &b) {
                if (c.keys.isEmpty())
                    return sprav->cmpUchetAttr(a.constData(), b.constData()) < 0;
                // TabDsr::lt gets pointers to non-const arrays, so the comparator hands it copies
                // of its const arguments.
                QByteArray x = a, y = b;
                return TabDsr::lt(&x, &y, c.keys.first());
            });
            QByteArray want;
            for (const QByteArray &r : v)
                want += r;
            // The added 64 keep the capacity above zero when there are no records.
            SortMerge sm(in.size() * 3 + 64);
            bool ok = false;
            QByteArray *got = c.keys.isEmpty() ? sm.stSort(&in, &ok, c.lay) : sm.stSort(&in, &ok, c.lay, c.keys.first());
            ASSERT_TRUE(ok);
            ASSERT_TRUE(got);
            // Hex text makes a difference in the raw record bytes readable in the test's output.
            EXPECT_EQ(got->toHex(), want.toHex()) << c.lay->name.toStdString() << " " << n;
        }
    }
}

} // namespace

// The start's one-pass order of the goods file gives what the check, the
// sort and the summing of duplicates give one after another; a file already
// in order without duplicates is only read (not written, its time kept).
TEST_F(SortMergeTest, SortSumDublMatchesTheStepsAndLeavesOrderedFileAlone)
{
    const QStringList plan{QStringLiteral("план.остаток")};
    struct Case {
        const char *what;
        QStringList lines;
        QStringList fields;
        bool untouched;
    };
    // The untouched flag is true just where the codes already rise strictly. Duplicates count as
    // out of order even without summing, so those files are written again.
    const Case cases[] = {
        {"in order", {g(1, "1", "a"), g(2, "2", "b"), g(3, "3", "c")}, plan, true},
        {"in order, no summing", {g(1, "1", "a"), g(2, "2", "b")}, QStringList(), true},
        {"out of order", {g(3, "1", "a"), g(1, "2", "b"), g(2, "3", "c")}, plan, false},
        {"duplicates", {g(1, "1", "a"), g(1, "2", "b"), g(2, "3", "c"), g(2, "4", "d")}, plan, false},
        {"duplicates, no summing", {g(2, "1", "a"), g(1, "2", "b"), g(1, "3", "c")}, QStringList(), false},
        {"one record", {g(5, "1", "a")}, plan, true},
    };
    // A time far in the past, so a write, which would stamp the present, cannot go unnoticed.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    for (const Case &c : cases) {
        const QByteArray in = recs(tov, c.lines);
        writeFile("steps.bin", in);
        SortMerge ref(10000);
        // The check also fails on equal neighbours, so files with duplicates are sorted as well.
        // That turns 1a, 1b into 1b, 1a, and the summing then keeps the record named "b"; the
        // one-pass form has to pick the same one.
        if (!ref.stTestSort(path("steps.bin"), nullptr)) {
            ASSERT_TRUE(ref.stSort(path("steps.bin"), nullptr)) << c.what;
        }
        // With no fields the summing step is left out, so duplicates stay in the file, merely
        // sorted.
        if (!c.fields.isEmpty()) {
            ASSERT_TRUE(ref.stSumDubl(path("steps.bin"), c.fields, nullptr)) << c.what;
        }

        writeFile("one.bin", in);
        {
            // Set after the content is written, since writing would move the time again. The block
            // closes the file before the sort opens it.
            QFile f(path("one.bin"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        SortMerge sm(10000);
        ASSERT_TRUE(sm.stSortSumDubl(path("one.bin"), c.fields, nullptr)) << c.what;
        EXPECT_EQ(readFile("one.bin"), readFile("steps.bin")) << c.what;
        // The comparison goes both ways: an ordered file must keep the old time, and the others
        // must have lost it.
        EXPECT_EQ(QFileInfo(path("one.bin")).lastModified() == old, c.untouched) << c.what;
    }
    // A file that cannot be read is an error, as for the steps.
    SortMerge sm(10000);
    EXPECT_FALSE(sm.stSortSumDubl(path("missing.bin"), plan, nullptr));
    EXPECT_EQ(sm.errorString(), QString::fromUtf8("Не открыт справочник %1").arg(path("missing.bin")));
}
