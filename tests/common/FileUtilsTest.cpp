#include "common/FileUtils.h"

#include "exchange/GoodsTestUtil.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/DkvSearch.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// A layout "Поиск/Записи" of 8-byte records: a text field "ключ" of 6 bytes
// and a 2-byte filler, built from a description text.
struct SearchLayout {
    BinTabDsr* dsr = nullptr;
    BinFldDsr* key = nullptr;
    SearchLayout()
    {
        QTemporaryDir dir;  // the description files are needed only while read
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
        f.close();
        QFile in(path);
        tabDsr->xmlFileParser(&in);
        dsr = tabDsr->getBinTabDsr(QStringLiteral("Поиск/Записи"));
        key = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("ключ")) : nullptr;
    }
};

SearchLayout& layout()
{
    static SearchLayout* l = new SearchLayout();
    return *l;
}

// Ten records; rows 3 and 7 hold "ABC" keys, the others "xyz<n>".
class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setRaznConst();
        ASSERT_NE(layout().key, nullptr);
        len = layout().dsr->recLen;
        ASSERT_EQ(len, 8);
        for (int i = 0; i < 10; ++i) {
            QByteArray r = layout().dsr->dfltRec;
            TabDsr::reprToRec(i == 3 ? QStringLiteral("ABC") : i == 7 ? QStringLiteral("ABCD")
                                                                    : QStringLiteral("xyz%1").arg(i),
                              &r, layout().key, false);
            data.append(r);
        }
        path = tmp.path() + QStringLiteral("/t.bin");
        outPath = tmp.path() + QStringLiteral("/out.bin");
        writeBytes(path, data);
    }
    QByteArray rec(int i) const { return data.mid(i * len, len); }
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
    QByteArray data;
    int len = 0;
};

TEST_F(FileSearchTest, FindBinFileModes)
{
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
        int count = -3;
        int row = -5;
        QList<int> rows = {99};
        EXPECT_EQ(findBinFile(&f, len, c.key, layout().key, nullptr, &count, &row, c.start, c.mode, c.cmp, &rows),
                  c.result)
            << c.key.constData() << c.start;
        EXPECT_EQ(count, c.count) << c.key.constData() << c.start;
        EXPECT_EQ(row, c.row) << c.key.constData() << c.start;
        EXPECT_EQ(rows, c.rows) << c.key.constData() << c.start;
        EXPECT_FALSE(f.isOpen());
    }
}

TEST_F(FileSearchTest, FoundRecordsGoToTheOutputFile)
{
    QFile f(path);
    QFile out(outPath);
    writeBytes(outPath, QByteArray("old content"));
    int count = 0;
    EXPECT_EQ(findBinFile(&f, len, "ABC", layout().key, &out, &count, nullptr, 0, rez_allrecs, cmp_beg, nullptr),
              rec(7));
    EXPECT_EQ(readBytes(outPath), rec(3) + rec(7));
    EXPECT_EQ(count, 2);

    // Nothing searchable: the output file is left empty.
    int row = 0;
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

TEST_F(FileSearchTest, FindExTextFileWholeField)
{
    QFile f(path);
    int count = 0;
    int row = -5;
    EXPECT_EQ(findExTextFile(&f, len, QStringLiteral("AB"), layout().key, nullptr, &count, &row, 0,
                             rez_firstrec, case_sens, nullptr),
              QByteArray());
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
    QFile empty(tmp.path() + QStringLiteral("/empty.bin"));
    writeBytes(empty.fileName(), QByteArray());
    EXPECT_EQ(findRelNdx(&empty, len, "ABC", 0), -1);
    EXPECT_EQ(getRecFromFile(&f, 7, len), rec(7));

    QFile out(outPath);
    findRel(&f, len, "ABC", 0, &count, rez_lastrec, &out);
    EXPECT_EQ(readBytes(outPath), rec(3) + rec(7));
}

TEST_F(FileSearchTest, TextExport)
{
    writeBytes(path, data.left(2 * len + len / 2));  // 2.5 records
    const QString txt = tmp.path() + QStringLiteral("/t.txt");
    EXPECT_EQ(binFileToTextFile(path, layout().dsr, txt, ';', QStringLiteral("head"), QString()), 0);
    EXPECT_EQ(readBytes(txt), QByteArray("head\r\nxyz0;\r\nxyz1;\r\n"));

    const QStringList names = {QStringLiteral("ключ"), QStringLiteral("нет")};
    EXPECT_EQ(binFileToTextFile(path, layout().dsr, &names, txt, ',', QString(), QStringLiteral("end")), 0);
    EXPECT_EQ(readBytes(txt), QByteArray("xyz0,undef\r\nxyz1,undef\r\nend\r\n"));

    BinTabDsr zero(QStringLiteral("z"));
    EXPECT_EQ(binFileToTextFile(path, &zero, txt, ';', QString(), QString()), 3);
    EXPECT_EQ(binFileToTextFile(tmp.path() + QStringLiteral("/none"), layout().dsr, txt, ';', QString(), QString()), 1);

    // The separator inside a field text is replaced.
    QByteArray r = layout().dsr->dfltRec;
    TabDsr::reprToRec(QStringLiteral("a;b"), &r, layout().key, false);
    EXPECT_EQ(recToReadable(r, layout().dsr, ';'), QStringLiteral("a_b;"));
}

// Goods by barcode and code from the directory and the Korvex link, with the
// stock of the first record when the settings keep stock.
class GoodsLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g.tov, nullptr);
        len = g.tov->recLen;
        oldKesh = fileKesh;
        oldNastr = nastrterm;
        fileKesh = &fk;
        nastrterm = &nastr;
        ASSERT_TRUE(z7test::parseDescr(descr.path(), QStringLiteral("ost.xml"), QStringLiteral(
            "<td n=\"ТестОстатки/Остатки/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"учёт остатков\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\r\n"
            "</td>")));
        nastr.fnOst = QStringLiteral("/prm/nastr.ost");
        QDir().mkpath(srabPath + QStringLiteral("/prm"));
        fk.setFileAttr(nastr.fnOst, tabDsr->getBinTabDsr(QStringLiteral("ТестОстатки/Остатки")));
        ASSERT_EQ(fk.creFileDflt(nastr.fnOst), 0);
    }
    void TearDown() override
    {
        fileKesh = oldKesh;
        nastrterm = oldNastr;
    }
    void keepStock(bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nastr.fnOst, 0, QStringLiteral("учёт остатков"),
                                     on ? QStringLiteral("+") : QStringLiteral("-")));
    }

    z7test::GoodsFixture g;
    QTemporaryDir descr;
    FileKesh fk;
    NastrTerm nastr;
    FileKesh* oldKesh = nullptr;
    NastrTerm* oldNastr = nullptr;
    int len = 0;
};

TEST_F(GoodsLookupTest, DirectoryOnly)
{
    keepStock(true);
    int ost = -1;
    int count = -1;
    EXPECT_EQ(findAllBarCodeDkv("4600000000017", &ost, &count), g.goodsA);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ost, 3000);
    EXPECT_EQ(findAllTovCodeDkv("300", &ost, &count), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ost, 0);
    keepStock(false);
    findAllTovCodeDkv("100", &ost, &count);
    EXPECT_EQ(ost, 0);
}

TEST_F(GoodsLookupTest, KorvexRecordsFollowTheDirectorysOnes)
{
    pduskorvex = &g.korvex;
    keepStock(true);
    int ost = -1;
    int count = -1;
    const QByteArray byCode = findAllTovCodeDkv("100", &ost, &count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(byCode.size(), 3 * len);
    EXPECT_EQ(byCode.left(len), g.goodsA);
    EXPECT_EQ(z7test::fieldText(g.tov, byCode.mid(len, len), "название"), QStringLiteral("Upakovka"));
    EXPECT_EQ(z7test::fieldText(g.tov, byCode.mid(len, len), "код"), QStringLiteral("100"));
    EXPECT_EQ(ost, 3000);

    // A barcode only the link knows: its units alone, stock of the first.
    const QByteArray byBar = findAllBarCodeDkv("2000000000015", &ost, &count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(byBar.size(), 2 * len);
    EXPECT_EQ(z7test::fieldText(g.tov, byBar.left(len), "цена"), QStringLiteral("55.00"));
    EXPECT_EQ(ost, 3000);
}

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
    EXPECT_NE(t, QStringLiteral("/tmp"));
    EXPECT_EQ(getTmpDir(), t);
    QFileInfo fi(t);
    EXPECT_TRUE(fi.isDir());
    EXPECT_EQ(fi.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                  | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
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
    EXPECT_EQ(setAllPravDostToFile(p("/target.txt")), 0);
    EXPECT_NE(setAllPravDostToFile(p("/none.txt")), 0);
}

} // namespace
