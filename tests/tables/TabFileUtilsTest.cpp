/*
 * Runs the record searches and the text export over small binary files of fixed-length records,
 * written to a temporary directory. A layout parsed once from an XML description supplies the key
 * field and the default record from which the fixture builds its rows. The tests then hand a file
 * to a search and compare the returned bytes, match count, row number and row list with slices of
 * the same data held in memory. Output parameters often start with odd values, so that one left
 * untouched can be told from one written.
 */
#include "tables/TabFileUtils.h"

#include "common/Globals.h"
#include "support/TestFiles.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/Steps.h"

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// A layout "Поиск/Записи" of 8-byte records: a text field "ключ" of 6 bytes
// and a 2-byte filler, built from a description text.
struct SearchLayout {
    // Both pointers stay null if the table is not found. Checking key alone is enough, because it
    // is looked up only through a non-null dsr.
    BinTabDsr* dsr = nullptr;
    BinFldDsr* key = nullptr;
    SearchLayout()
    {
        QTemporaryDir dir;  // the description files are needed only while read
        // The registry is shared beyond this struct, so an existing one is reused and keeps the
        // descriptions it already holds.
        if (!tabDsr)
            tabDsr = new TabDsr();
        const QString path = dir.path() + QStringLiteral("/poisk.xml");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n"
                               "<td n=\"Поиск/Записи/Конфигурация полей\" rows=\"1\">\r\n"
                               "  <fd n=\"ключ\" t=\"TEXT\" l=\"6\"/>\r\n"
                               "  <fd n=\"хвост\" t=\"TEXT\" l=\"2\"/>\r\n"
                               "</td>\r\n</docs>\r\n")
                    .toUtf8());
        // Closing flushes the buffered text to disk. The second QFile below reads the same path
        // and could otherwise see an incomplete description.
        f.close();
        QFile in(path);
        Z7_STEP(tabDsr->xmlFileParser(&in) == 0);
        dsr = tabDsr->getBinTabDsr(QStringLiteral("Поиск/Записи"));
        key = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("ключ")) : nullptr;
    }
};

// Parses the description on the first call and returns the same object afterwards. It is not
// deleted, so the dsr and key pointers stay usable for all tests in the process.
SearchLayout& layout()
{
    static SearchLayout* l = new SearchLayout();
    return *l;
}

// Ten records; rows 3 and 7 hold "ABC" keys, the others "xyz<n>".
class FileSearchTest : public ::testing::Test {
protected:
    // Runs before each test with a new fixture object, so a test may overwrite or rename its files
    // without affecting the next one.
    void SetUp() override
    {
        setRaznConst();
        // Stops the test here if the layout failed to load, since the next line dereferences dsr.
        ASSERT_NE(layout().key, nullptr);
        len = layout().dsr->recLen;
        // 6 bytes of key plus 2 of filler. Every expected slice below is computed from this
        // length.
        ASSERT_EQ(len, 8);
        for (int i = 0; i < 10; ++i) {
            // Starting from the default record gives the filler defined bytes, as only the key is
            // written next. Row 0 gets "xyz0", row 3 "ABC" and row 7 "ABCD", so a search for "ABC"
            // at the beginning hits two rows and a whole-field search only one.
            QByteArray r = layout().dsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(i == 3 ? QStringLiteral("ABC") : i == 7 ? QStringLiteral("ABCD")
                                                                    : QStringLiteral("xyz%1").arg(i),
                              &r, layout().key, false));
            data.append(r);
        }
        path = tmp.path() + QStringLiteral("/t.bin");
        outPath = tmp.path() + QStringLiteral("/out.bin");
        writeBytes(path, data);
    }
    // Cuts row i out of the in-memory copy: with len 8, row 3 is bytes 24 to 31.
    QByteArray rec(int i) const { return data.mid(i * len, len); }
    // Gives the complement of two hits in row order. Without rows 3 and 7 that is eight records,
    // 64 bytes.
    QByteArray recsExcept(int a, int b) const
    {
        QByteArray r;
        for (int i = 0; i < 10; ++i)
            if (i != a && i != b)
                r.append(rec(i));
        return r;
    }

    QTemporaryDir tmp;
    QString path;
    QString outPath;
    // The ten records as SetUp wrote them. It remains the expected side of comparisons even after
    // a test changes the file on disk.
    QByteArray data;
    int len = 0;
};

TEST_F(FileSearchTest, FindBinFileModes)
{
    // In the row column -5 means that the search left the parameter alone, as it does for no match
    // and for the modes that look past the first hit. -1 means that there was no row to search:
    // starting at row 9 reads one record and leaves -5, starting at row 10 is past the end and
    // gives -1.
    const struct {
        int start;
        int mode;
        int cmp;
        QByteArray key;
        QByteArray result;
        int count;
        int row;
        QList<int> rows;
    } cases[] = {
        {0, rez_firstrec, cmp_beg, "ABC", rec(3), 1, 3, {}},
        {4, rez_firstrec, cmp_beg, "ABC", rec(7), 1, 7, {}},
        {0, rez_lastrec, cmp_beg, "ABC", rec(7), 2, -5, {}},
        {0, rez_allrecs, cmp_beg, "ABC", rec(3) + rec(7), 2, -5, {3, 7}},
        {0, rez_firstrec, cmp_mid, "BCD", rec(7), 1, 7, {}},
        {0, rez_firstrec, cmp_beg, "BCD", QByteArray(), 0, -5, {}},
        {0, rez_firstrec, cmp_beg, "ABCD  and more", rec(7), 1, 7, {}},  // cut to the field
        {9, rez_firstrec, cmp_beg, "ABC", QByteArray(), 0, -5, {}},
        {10, rez_firstrec, cmp_beg, "ABC", QByteArray(), 0, -1, {}},
    };
    for (const auto& c : cases) {
        QFile f(path);
        // No case expects -3, so count has to be written even when nothing is found, while row may
        // keep its -5.
        int count = -3;
        int row = -5;
        // The 99 must disappear in every case: the list is cleared by the search and then filled
        // only for rez_allrecs.
        QList<int> rows = {99};
        EXPECT_EQ(findBinFile(&f, len, c.key, layout().key, nullptr, &count, &row, c.start, c.mode, c.cmp, &rows),
                  c.result)
            << c.key.constData() << c.start;
        EXPECT_EQ(count, c.count) << c.key.constData() << c.start;
        EXPECT_EQ(row, c.row) << c.key.constData() << c.start;
        EXPECT_EQ(rows, c.rows) << c.key.constData() << c.start;
        // The test never opened the file. The search opens it by name and has to close it again.
        EXPECT_FALSE(f.isOpen());
    }
}

TEST_F(FileSearchTest, FoundRecordsGoToTheOutputFile)
{
    QFile f(path);
    QFile out(outPath);
    writeBytes(outPath, QByteArray("old content"));
    int count = 0;
    // With an output file, rez_allrecs returns only the last hit and the full set goes to the
    // file. Without one, as in the mode table above, the same mode returns both hits joined.
    EXPECT_EQ(findBinFile(&f, len, "ABC", layout().key, &out, &count, nullptr, 0, rez_allrecs, cmp_beg, nullptr),
              rec(7));
    EXPECT_EQ(readBytes(outPath), rec(3) + rec(7));
    EXPECT_EQ(count, 2);

    // Nothing searchable: the output file is left empty.
    int row = 0;
    // Row 10 is one past the last record. The output held 16 bytes from the previous call, so a
    // size of 0 proves that it was truncated.
    findBinFile(&f, len, "ABC", layout().key, &out, &count, &row, 10, rez_allrecs, cmp_beg, nullptr);
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(QFileInfo::exists(outPath));
    EXPECT_EQ(QFileInfo(outPath).size(), 0);

    QFile missing(tmp.path() + QStringLiteral("/none.bin"));
    EXPECT_EQ(findBinFile(&missing, len, "ABC", layout().key, nullptr, &count, &row, 0, rez_firstrec, cmp_beg,
                          nullptr),
              QByteArray());
    EXPECT_EQ(row, -1);

    // rez_allneq in the text search writes every other record.
    EXPECT_EQ(findTextFile(&f, len, QStringLiteral("abc"), layout().key, &out, &count, nullptr, 0, rez_allneq,
                           cmp_beg, case_insens, nullptr),
              rec(7));
    EXPECT_EQ(readBytes(outPath), recsExcept(3, 7));
    EXPECT_EQ(count, 8);

    // ... and with nothing searchable leaves no records of an earlier search.
    row = 0;
    findTextFile(&f, len, QStringLiteral("abc"), layout().key, &out, &count, &row, 10, rez_allneq, cmp_beg,
                 case_insens, nullptr);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(QFileInfo(outPath).size(), 0);
}

TEST_F(FileSearchTest, FindTextFileCaseAndPlace)
{
    // Unlike findBinFile, which counts 2 for rez_lastrec, the text search leaves the count at 0 in
    // that mode. The empty result in the rez_allneq row is not compared, since the loop checks
    // that mode separately.
    const struct {
        const char* text;
        int mode;
        int cmp;
        int cs;
        QByteArray result;
        int count;
        int row;
    } cases[] = {
        {"abc", rez_firstrec, cmp_beg, case_insens, rec(3), 1, 3},
        {"abc", rez_firstrec, cmp_beg, case_sens, QByteArray(), 0, -5},
        {"b", rez_firstrec, cmp_mid, case_insens, rec(3), 1, 3},
        {"b", rez_firstrec, cmp_beg, case_insens, QByteArray(), 0, -5},
        {"ABC", rez_lastrec, cmp_beg, case_sens, rec(7), 0, -5},
        {"ABC", rez_allrecs, cmp_beg, case_sens, rec(3) + rec(7), 2, -5},
        {"ABC", rez_allneq, cmp_beg, case_sens, QByteArray(), 8, -5},
    };
    for (const auto& c : cases) {
        QFile f(path);
        int count = -3;
        int row = -5;
        QList<int> rows;
        QByteArray res = findTextFile(&f, len, QString::fromLatin1(c.text), layout().key, nullptr, &count, &row,
                                      0, c.mode, c.cmp, c.cs, &rows);
        // Without an output file this mode returns the non-matching records themselves, and the
        // row list holds their numbers.
        if (c.mode == rez_allneq) {
            EXPECT_EQ(res, recsExcept(3, 7));
            EXPECT_EQ(rows, QList<int>({0, 1, 2, 4, 5, 6, 8, 9}));
        } else {
            EXPECT_EQ(res, c.result) << c.text << c.mode;
        }
        EXPECT_EQ(count, c.count) << c.text << c.mode;
        EXPECT_EQ(row, c.row) << c.text << c.mode;
    }
}

// A file handed over already open (as a table on foreign ground is, through
// its folder's root) is read from its descriptor, from the start row, never
// opened again by its name, and closed when the search ends, found or not.
TEST_F(FileSearchTest, AFileGivenOpenIsReadFromItsDescriptorAndClosed)
{
    // Wraps the three searches in one signature so that the same checks run on each. The third
    // asks for "ABCD" because it compares the whole field: from row 4 on, "ABC" would match
    // nothing there.
    const std::function<QByteArray(QFile*, int)> searches[] = {
        [&](QFile* f, int start) {
            return findBinFile(f, len, "ABC", layout().key, nullptr, nullptr, nullptr, start, rez_firstrec, cmp_beg,
                               nullptr);
        },
        [&](QFile* f, int start) {
            return findTextFile(f, len, QStringLiteral("abc"), layout().key, nullptr, nullptr, nullptr, start,
                                rez_firstrec, cmp_beg, case_insens, nullptr);
        },
        [&](QFile* f, int start) {
            return findExTextFile(f, len, QStringLiteral("ABCD"), layout().key, nullptr, nullptr, nullptr, start,
                                  rez_firstrec, case_sens, nullptr);
        },
    };
    const QString moved = tmp.path() + QStringLiteral("/moved.bin");
    int n = 0;
    for (const auto& search : searches) {
        SCOPED_TRACE(n++);
        // Start 4 ends with a hit at row 7 and start 10 lies past the last record, so both ways
        // out of a search are covered.
        for (const int start : {4, 10}) {
            // Written anew on each pass, because the previous pass left the decoy bytes under this
            // name.
            ASSERT_TRUE(writeBytes(path, data));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // the name now holds other records: only the descriptor has the table
            ASSERT_TRUE(QFile::rename(path, moved));
            // The decoy has the same size but contains only 'A', so a search that reopened the
            // file by name would find no "ABC" and return nothing.
            ASSERT_TRUE(writeBytes(path, QByteArray(data.size(), 'A')));
            EXPECT_EQ(search(&f, start), start == 4 ? rec(7) : QByteArray()) << start;
            EXPECT_FALSE(f.isOpen()) << start;
            // QFile::rename does not overwrite an existing file, so the old target must be gone
            // before the next pass.
            ASSERT_TRUE(QFile::remove(moved));
        }
    }
    // a search that cannot match closes the file too
    QFile f(path);
    // The key below has 7 characters and the field 6 bytes, so the result is known without
    // reading. The file must be closed on that path as well.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(findExTextFile(&f, len, QStringLiteral("ABCDEFG"), layout().key, nullptr, nullptr, nullptr, 0,
                             rez_firstrec, case_sens, nullptr),
              QByteArray());
    EXPECT_FALSE(f.isOpen());
}

TEST_F(FileSearchTest, FindExTextFileWholeField)
{
    QFile f(path);
    int count = 0;
    int row = -5;
    // "AB" begins the keys of rows 3 and 7, but this search compares the whole field, so a prefix
    // is no match.
    EXPECT_EQ(findExTextFile(&f, len, QStringLiteral("AB"), layout().key, nullptr, &count, &row, 0,
                             rez_firstrec, case_sens, nullptr),
              QByteArray());
    // Ignoring case, "abcd" equals the key of row 7, while "ABC" in row 3 is too short.
    EXPECT_EQ(findExTextFile(&f, len, QStringLiteral("abcd"), layout().key, nullptr, &count, &row, 0,
                             rez_firstrec, case_insens, nullptr),
              rec(7));
    EXPECT_EQ(row, 7);
    // Longer than the field: nothing can match.
    EXPECT_EQ(findExTextFile(&f, len, QStringLiteral("ABCDEFG"), layout().key, nullptr, &count, &row, 0,
                             rez_firstrec, case_sens, nullptr),
              QByteArray());
    EXPECT_EQ(count, 0);
}

TEST_F(FileSearchTest, FindRelByKeyOffset)
{
    QFile f(path);
    int count = 0;
    // findRel takes a byte offset instead of a field description, and the key starts at 0.
    // rez_lastrec has to scan on and counts both hits, whereas rez_firstrec below stops with a
    // count of 1.
    EXPECT_EQ(findRel(&f, len, "ABC", 0, &count, rez_lastrec, nullptr), rec(7));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(findRel(&f, len, "ABC", 0, &count, rez_firstrec, nullptr), rec(3));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(findRelAll(&f, len, "ABC", 0, &count), rec(3) + rec(7));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(findRelNdx(&f, len, "ABC", 0), 3);
    EXPECT_EQ(findRelNdx(&f, len, "xyz9", 0), 9);
    // No match is -1, not the last row.
    EXPECT_EQ(findRelNdx(&f, len, "none", 0), -1);
    // An empty file has no row to report and gives the same -1 as a key that is not found.
    QFile empty(tmp.path() + QStringLiteral("/empty.bin"));
    writeBytes(empty.fileName(), QByteArray());
    EXPECT_EQ(findRelNdx(&empty, len, "ABC", 0), -1);
    EXPECT_EQ(getRecFromFile(&f, 7, len), rec(7));

    QFile out(outPath);
    // The output file receives both hits even though rez_lastrec returns only one.
    findRel(&f, len, "ABC", 0, &count, rez_lastrec, &out);
    EXPECT_EQ(readBytes(outPath), rec(3) + rec(7));
}

TEST_F(FileSearchTest, TextExport)
{
    // 2 * 8 + 4 = 20 bytes. The incomplete third record must not appear in the export, so two
    // lines are expected.
    writeBytes(path, data.left(2 * len + len / 2));  // 2.5 records
    const QString txt = tmp.path() + QStringLiteral("/t.txt");
    // Each line holds the key, the separator and the empty filler, hence "xyz0;". The heading
    // takes a line of its own, and the empty closing text adds none.
    EXPECT_EQ(binFileToTextFile(path, layout().dsr, txt, ';', QStringLiteral("head"), QString()), 0);
    EXPECT_EQ(readBytes(txt), QByteArray("head\r\nxyz0;\r\nxyz1;\r\n"));

    // Passing names selects the columns. A name that the layout lacks still gets its column,
    // filled with "undef".
    const QStringList names = {QStringLiteral("ключ"), QStringLiteral("нет")};
    EXPECT_EQ(binFileToTextFile(path, layout().dsr, &names, txt, ',', QString(), QStringLiteral("end")), 0);
    EXPECT_EQ(readBytes(txt), QByteArray("xyz0,undef\r\nxyz1,undef\r\nend\r\n"));

    // A layout created from just a name gives 3, and a data file that does not exist gives 1.
    BinTabDsr zero(QStringLiteral("z"));
    EXPECT_EQ(binFileToTextFile(path, &zero, txt, ';', QString(), QString()), 3);
    EXPECT_EQ(binFileToTextFile(tmp.path() + QStringLiteral("/none"), layout().dsr, txt, ';', QString(), QString()), 1);

    // The separator inside a field text is replaced.
    QByteArray r = layout().dsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("a;b"), &r, layout().key, false));
    // The ';' inside the key becomes '_'. The one left in the result separates the key from the
    // empty filler.
    EXPECT_EQ(recToReadable(r, layout().dsr, ';'), QStringLiteral("a_b;"));
}

} // namespace

// A file of many blocks, records of a length that does not divide a block,
// and a shorter record at its end: every record is seen once, in its row.
TEST_F(FileSearchTest, FindBinFileAcrossBlocks)
{
    // Differs from the fixture's 8 on purpose of the test data below; the 6-byte key field at
    // offset 0 still fits into it.
    const int rl = 7;
    // Row 9362 starts at byte 65534 and crosses 64 KiB (65536). Row 18724 starts at 131068 and
    // crosses 128 KiB (131072). The others are their neighbours, the first row, the last full row
    // and the short tail.
    const QList<int> hits{0, 9361, 9362, 18724, 18725, 19999, 20000};
    QByteArray big;
    // Both forms are exactly 7 bytes long. The digit is the last one of the row number, so row
    // 18725 holds "ABC5...".
    for (int i = 0; i < 20000; ++i)
        big += hits.contains(i) ? QByteArray("ABC") + QByteArray::number(i % 10) + "..." : QByteArray("xyz-...");
    big += "ABC!!";  // row 20000, cut short
    ASSERT_EQ(big.size(), 20000 * rl + 5);
    writeBytes(path, big);
    QByteArray want;
    // For row 20000 mid() returns just the 5 bytes that remain, so the expected data ends with the
    // short record.
    for (int h : hits)
        want += big.mid(qint64(h) * rl, rl);
    QFile f(path);
    int count = -1, row = -1;
    QList<int> rows;
    EXPECT_EQ(findBinFile(&f, rl, "ABC", layout().key, nullptr, &count, &row, 0, rez_allrecs, cmp_beg, &rows), want);
    EXPECT_EQ(count, hits.size());
    EXPECT_EQ(rows, hits);
    EXPECT_EQ(findBinFile(&f, rl, "ABC", layout().key, nullptr, &count, &row, 9362, rez_firstrec, cmp_beg, nullptr),
              big.mid(9362 * rl, rl));
    EXPECT_EQ(row, 9362);
    // Only the tail contains "C!". It comes back with its own 5 bytes, not padded to the record
    // length.
    EXPECT_EQ(findBinFile(&f, rl, "C!", layout().key, nullptr, &count, &row, 0, rez_lastrec, cmp_mid, nullptr),
              QByteArray("ABC!!"));
    EXPECT_EQ(count, 1);
    // A key of four bytes or more is compared a word first.
    EXPECT_EQ(findBinFile(&f, rl, "ABC5", layout().key, nullptr, &count, &row, 0, rez_allrecs, cmp_beg, &rows),
              big.mid(18725 * rl, rl));
    EXPECT_EQ(rows, QList<int>{18725});
    EXPECT_EQ(findBinFile(&f, rl, "ABC!", layout().key, nullptr, &count, &row, 0, rez_lastrec, cmp_beg, nullptr),
              QByteArray("ABC!!"));
    EXPECT_EQ(count, 1);
    // "ABC0" occurs only in row 0, which a start at row 1 skips.
    EXPECT_EQ(findBinFile(&f, rl, "ABC0", layout().key, nullptr, &count, &row, 1, rez_firstrec, cmp_beg, nullptr),
              QByteArray());
    EXPECT_EQ(count, 0);
}
