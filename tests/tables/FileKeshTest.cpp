#include "FileKeshTestUtil.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"
#include "tables/BinFldDsr.h"
#include "support/FailingFs.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <limits>
#include <memory>
#include <vector>
#include <QFileInfo>

#include <unistd.h>
#include "support/Steps.h"


using namespace z7test;
using z7test::FailingPath;
using z7test::FsFailure;

namespace {

// Layouts shared by the cache tests: "Кеш/Записи" (three default records)
// and "Кеш/Пусто" (no default records).
struct Layouts {
    BinTabDsr* recs = nullptr;
    BinTabDsr* empty = nullptr;
    BinTabDsr* oneRec = nullptr;
    BinTabDsr* secret = nullptr;
    Layouts()
    {
        QTemporaryDir dir;  // the description files are needed only while read
        parseDescr(dir.path(), QStringLiteral("kesh.xml"), QStringLiteral(
            "<td n=\"Кеш/Записи/Конфигурация полей\" rows=\"3\">\r\n"
            "  <fd n=\"имя\" t=\"TEXT\" l=\"6\" dflt=\"нет\"/>\r\n"
            "  <fd n=\"номер\" t=\"INTEGER\" dflt=\"7\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Кеш/Пусто/Конфигурация полей\" rows=\"0\">\r\n"
            "  <fd n=\"имя\" t=\"TEXT\" l=\"4\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Кеш/Параметры/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"имя\" t=\"TEXT\" l=\"6\"/>\r\n"
            "  <fd n=\"номер\" t=\"INTEGER\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Кеш/Пароли/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"логин\" t=\"TEXT\" l=\"6\"/>\r\n"
            "  <fd n=\"пароль\" t=\"TEXT\" l=\"6\" secret=\"1\"/>\r\n"
            "</td>"));
        recs = tabDsr->getBinTabDsr(QStringLiteral("Кеш/Записи"));
        empty = tabDsr->getBinTabDsr(QStringLiteral("Кеш/Пусто"));
        oneRec = tabDsr->getBinTabDsr(QStringLiteral("Кеш/Параметры"));
        secret = tabDsr->getBinTabDsr(QStringLiteral("Кеш/Пароли"));
    }
};

Layouts& layouts()
{
    static Layouts* l = new Layouts();
    return *l;
}

class FileKeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTabDsr();
        dsr = layouts().recs;
        ASSERT_NE(dsr, nullptr) << tabDsr->getErrText().toStdString();
        recLen = dsr->recLen;
        ASSERT_GT(recLen, 0);
        oldKesh = fileKesh;
        fileKesh = &fk;
    }
    void TearDown() override { fileKesh = oldKesh; }

    // A record of the layout with the given name and number.
    QByteArray rec(const QString& name, int num)
    {
        QByteArray r = dsr->dfltRec;
        Z7_STEP(TabDsr::reprToRec(name, &r, dsr, QStringLiteral("имя")));
        Z7_STEP(TabDsr::reprToRec(QString::number(num), &r, dsr, QStringLiteral("номер")));
        return r;
    }
    QByteArray recs(int n)
    {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(rec(QStringLiteral("r%1").arg(i), i));
        return b;
    }

    WorkDir wd;
    FileKesh fk;
    FileKesh* oldKesh = nullptr;
    BinTabDsr* dsr = nullptr;
    int recLen = 0;
};

TEST_F(FileKeshTest, RegistrationStandardisesNamesAndKeepsFirstFlagsAndLayout)
{
    bool existed = true;
    const int ndx = fk.setFileAttr(QStringLiteral("/prm//a.bin"), dsr, false, true, false, &existed);
    EXPECT_EQ(ndx, 0);
    EXPECT_FALSE(existed);
    EXPECT_EQ(fk.getFnNdx(QStringLiteral("//prm/a.bin")), 0);
    EXPECT_EQ(fk.getFnNdx(QStringLiteral("/prm/a.bin")), 0);
    EXPECT_EQ(fk.getFnNdx(QStringLiteral("/PRM/a.bin")), -1);
    EXPECT_EQ(fk.getFullName(QStringLiteral("/prm/a.bin")), wd.path(QStringLiteral("/prm/a.bin")));
    // each run of slashes is one, wherever it is
    const struct { const char* name; const char* std; } names[] = {
        {"", ""}, {"/", "/"}, {"//", "/"}, {"a", "a"}, {"/prm/a.bin", "/prm/a.bin"},
        {"/prm//a.bin", "/prm/a.bin"}, {"///prm////a.bin//", "/prm/a.bin/"}, {"a//b/c//d", "a/b/c/d"},
        {"a/b//", "a/b/"}, {"/о//п/", "/о/п/"},
    };
    for (const auto& c : names)
        EXPECT_EQ(FileKesh::fnToStdFn(QString::fromUtf8(c.name)), QString::fromUtf8(c.std)) << c.name;

    bool found = true;
    EXPECT_EQ(fk.getFullName(QStringLiteral("/prm/x.bin"), &found), QStringLiteral("/prm/x.bin"));
    EXPECT_FALSE(found);

    // Again with other flags and another layout: the entry stays as it was.
    EXPECT_EQ(fk.setFileAttr(QStringLiteral("/prm/a.bin"), layouts().empty, true, false, true, &existed), 0);
    EXPECT_TRUE(existed);
    FileKesh::TypeFileAttr fa = fk.getFileAttr(0);
    EXPECT_TRUE(fa.kesh);
    EXPECT_FALSE(fa.temp);
    EXPECT_FALSE(fa.flFfn);
    EXPECT_EQ(fa.dsr, dsr);
    EXPECT_EQ(fk.filesCount(), 1);

    // Only setFileDsr replaces a layout.
    EXPECT_EQ(fk.setFileDsr(QStringLiteral("/prm/a.bin"), layouts().empty), 0);
    EXPECT_EQ(fk.getFileDsr(QStringLiteral("/prm/a.bin")), layouts().empty);
    EXPECT_EQ(fk.setFileDsr(QStringLiteral("/prm/none.bin"), dsr), -1);

    ASSERT_GE(fk.setFileAttr(QStringLiteral("/prm/b.bin"), dsr), 0);
    ASSERT_GE(fk.setFileAttr(QStringLiteral("/dat/c.bin"), dsr), 0);
    EXPECT_EQ(fk.getDirEntry(QStringLiteral("/prm/")), QStringList({"a.bin", "b.bin"}));
}

TEST_F(FileKeshTest, RepeatedRegistrationRereadsTheDiskFile)
{
    const QString name = QStringLiteral("/prm/a.bin");
    writeBytes(wd.path(name), recs(1));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.getFile(name).value(), recs(1));
    writeBytes(wd.path(name), recs(2));
    EXPECT_EQ(fk.getFile(name).value(), recs(1));  // served from the copy
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.getFile(name).value(), recs(2));
}

TEST_F(FileKeshTest, MissingCachedFileGrowsByDobRec)
{
    const QString name = QStringLiteral("/prm/new.bin");
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.getRowsOfFile(name), 0);
    EXPECT_TRUE(fk.getRec(name, 0).isEmpty());
    EXPECT_FALSE(fk.getFile(name).has_value());
    EXPECT_FALSE(fk.isFileExists(name));

    EXPECT_FALSE(fk.setRec(name, 0, rec(QStringLiteral("a"), 1)));
    EXPECT_TRUE(fk.dobRec(name, rec(QStringLiteral("a"), 1)));
    EXPECT_EQ(readBytes(wd.path(name)), rec(QStringLiteral("a"), 1));
    EXPECT_EQ(fk.getFile(name).value(), rec(QStringLiteral("a"), 1));
    EXPECT_EQ(fk.getRowsOfFile(name), 1);

    // A row just past the end cannot be set; dobRec adds it.
    EXPECT_FALSE(fk.setRec(name, 1, rec(QStringLiteral("b"), 2)));
    EXPECT_EQ(fk.getRowsOfFile(name), 1);
    EXPECT_FALSE(fk.dobRec(name, QByteArray(recLen + 1, 'x')));
    EXPECT_FALSE(fk.dobRecs(name, QByteArray(recLen + 1, 'x')));
    EXPECT_TRUE(fk.dobRecs(name, recs(2)));
    EXPECT_TRUE(fk.setRec(name, 0, rec(QStringLiteral("z"), 9)));
    EXPECT_EQ(readBytes(wd.path(name)), rec(QStringLiteral("z"), 9) + recs(2));
    EXPECT_EQ(fk.getRec(name, 2), rec(QStringLiteral("r1"), 1));
    EXPECT_TRUE(fk.getRecs(name, 2, 2).value().isEmpty());  // too short
    EXPECT_FALSE(fk.getRecs(QStringLiteral("/prm/none"), 0, 1).has_value());
    EXPECT_EQ(fk.getData(name, 1, 3), (rec(QStringLiteral("z"), 9) + recs(2)).mid(1, 3));
}

TEST_F(FileKeshTest, ResetFileLeavesAnEmptyFileNotNone)
{
    const QString name = QStringLiteral("/prm/a.bin");
    writeBytes(wd.path(name), recs(3));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.resetFile(name), 0);
    EXPECT_EQ(QFileInfo(wd.path(name)).size(), 0);
    std::optional<QByteArray> content = fk.getFile(name);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->isEmpty());
    EXPECT_EQ(fk.resetFile(QStringLiteral("/prm/none")), -1);
}

TEST_F(FileKeshTest, DefaultRecords)
{
    const QString name = QStringLiteral("/prm/a.bin");
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    // Nothing to add to a missing file: it is created empty.
    EXPECT_EQ(fk.dobavRecDflt(name, 0), 0);
    EXPECT_TRUE(QFileInfo::exists(wd.path(name)));
    EXPECT_EQ(fk.getFile(name).value(), QByteArray());
    EXPECT_EQ(fk.dobavRecDflt(name, 2), 0);
    EXPECT_EQ(readBytes(wd.path(name)), dsr->dfltRec + dsr->dfltRec);
    EXPECT_EQ(fk.dobavRecDflt(name, 0), 0);
    EXPECT_EQ(fk.getRowsOfFile(name), 2);

    // creFileDflt leaves exactly the layout's records, whatever was there.
    ASSERT_TRUE(fk.dobRecs(name, recs(4)));
    EXPECT_EQ(fk.creFileDflt(name), 0);
    EXPECT_EQ(readBytes(wd.path(name)), dsr->dfltRec + dsr->dfltRec + dsr->dfltRec);
    EXPECT_EQ(fk.getFile(name).value(), readBytes(wd.path(name)));
    EXPECT_EQ(fk.getReprFromFile(name, 2, QStringLiteral("имя"), QStringLiteral("0,r, ")), QStringLiteral("нет"));

    const QString empty = QStringLiteral("/prm/e.bin");
    ASSERT_GE(fk.setFileAttr(empty, layouts().empty), 0);
    EXPECT_EQ(fk.creFileDflt(empty), 0);
    EXPECT_TRUE(QFileInfo::exists(wd.path(empty)));
    EXPECT_EQ(QFileInfo(wd.path(empty)).size(), 0);

    EXPECT_EQ(fk.dobavRecDflt(QStringLiteral("/prm/none"), 1), 1);
    EXPECT_EQ(fk.creFileDflt(QStringLiteral("/prm/none")), 1);
    ASSERT_GE(fk.setFileAttr(QStringLiteral("/prm/nodsr"), nullptr), 0);
    EXPECT_EQ(fk.dobavRecDflt(QStringLiteral("/prm/nodsr"), 1), 3);
    EXPECT_EQ(fk.creFileDflt(QStringLiteral("/prm/nodsr")), 1);

    // A table with a secret field is created for its owner alone.
    const QString pw = QStringLiteral("/prm/pw.bin");
    ASSERT_NE(layouts().secret, nullptr);
    static_cast<void>(fk.setFileAttr(pw, layouts().secret)); // checked through the creation below
    ASSERT_EQ(fk.creFileDflt(pw), 0);
    EXPECT_EQ(QFileInfo(wd.path(pw)).permissions() & 0x0077, 0);
}

TEST_F(FileKeshTest, AddNewFldsAdaptsAOneRecordFile)
{
    const QString name = QStringLiteral("/prm/a.bin");
    writeBytes(wd.path(name), recs(2));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.addNewFlds(name).value(), recs(1));
    EXPECT_EQ(readBytes(wd.path(name)), recs(1));
    // Already one record: returned, nothing written.
    EXPECT_EQ(fk.addNewFlds(name).value(), recs(1));

    ASSERT_TRUE(fk.setFile(name, QByteArray()));
    EXPECT_EQ(fk.addNewFlds(name).value(), dsr->dfltRec);

    // A shorter record (the layout gained fields) is completed from the default record.
    const QByteArray part = rec(QStringLiteral("ab"), 5).left(recLen - 2);
    ASSERT_TRUE(fk.setFile(name, part));
    EXPECT_EQ(fk.addNewFlds(name).value(), part + dsr->dfltRec.mid(recLen - 2));
    EXPECT_FALSE(fk.addNewFlds(QStringLiteral("/prm/none")).has_value());
}

TEST_F(FileKeshTest, BackupCycleOfACachedFile)
{
    const QString name = QStringLiteral("/prm/a.bin");
    writeBytes(wd.path(name), recs(2));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_EQ(fk.isFileChanged(name), 2);
    ASSERT_TRUE(fk.fileSave(name));
    EXPECT_EQ(fk.isFileChanged(name), 1);
    ASSERT_TRUE(fk.setRec(name, 1, rec(QStringLiteral("x"), 1)));
    EXPECT_EQ(fk.isFileChanged(name), 0);
    ASSERT_TRUE(fk.fileRestore(name));
    EXPECT_EQ(fk.getFile(name).value(), recs(2));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2));
    EXPECT_EQ(fk.getFnNdx(name + QStringLiteral(".bak")), -1);
    EXPECT_EQ(fk.isFileChanged(name), 2);
    EXPECT_FALSE(fk.fileRestore(name));

    // resetBakFile empties the backup: the change can no longer be judged.
    ASSERT_TRUE(fk.fileSave(name));
    EXPECT_TRUE(fk.resetBakFile(name));
    EXPECT_EQ(fk.isFileChanged(name), 2);
    EXPECT_FALSE(fk.resetBakFile(QStringLiteral("/prm/none")));
}

TEST_F(FileKeshTest, BackupOfAnUncachedFileCannotBeRestored)
{
    const QString name = QStringLiteral("/dat/u.bin");
    writeBytes(wd.path(name), recs(2));
    ASSERT_GE(fk.setFileAttr(name, dsr, false, false), 0);
    ASSERT_TRUE(fk.fileSave(name));
    EXPECT_EQ(readBytes(wd.path(name) + QStringLiteral(".bak")), recs(2));
    EXPECT_EQ(fk.isFileChanged(name), 1);
    ASSERT_TRUE(fk.setRec(name, 0, rec(QStringLiteral("x"), 1)));
    EXPECT_EQ(fk.isFileChanged(name), 0);
    EXPECT_FALSE(fk.fileRestore(name));
}

TEST_F(FileKeshTest, MemoryOnlyFileNeverTouchesTheDisk)
{
    const QString name = QStringLiteral("/prm/m.bin");
    writeBytes(wd.path(name), QByteArray("disk"));
    ASSERT_GE(fk.setFileAttr(name, dsr, true, true), 0);
    EXPECT_FALSE(fk.getFile(name).has_value());
    EXPECT_TRUE(fk.dobRec(name, rec(QStringLiteral("a"), 1)));
    EXPECT_TRUE(fk.dobRec(name, rec(QStringLiteral("b"), 2)));
    EXPECT_TRUE(fk.setRec(name, 0, rec(QStringLiteral("c"), 3)));
    EXPECT_TRUE(fk.udalRec(name, 1));
    EXPECT_EQ(fk.getFile(name).value(), rec(QStringLiteral("c"), 3));
    EXPECT_EQ(fk.findText(name, recLen, QStringLiteral("c"), TabDsr::getTabFld(dsr, QStringLiteral("имя")),
                          nullptr, nullptr, 0, rez_firstrec, cmp_beg, case_sens),
              QByteArray());
    EXPECT_TRUE(fk.removeFile(name));
    EXPECT_EQ(readBytes(wd.path(name)), QByteArray("disk"));
    EXPECT_EQ(fk.getFnNdx(name), -1);
}

TEST_F(FileKeshTest, ReloadAndChangeFile)
{
    EXPECT_TRUE(fk.reload(QStringLiteral("/prm/none")));
    EXPECT_FALSE(fk.changeFile(QStringLiteral("/prm/none")));

    const QString name = QStringLiteral("/prm/a.bin");
    writeBytes(wd.path(name), recs(1));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    writeBytes(wd.path(name), recs(2));
    EXPECT_TRUE(fk.reload(name));
    EXPECT_EQ(fk.getFile(name).value(), recs(2));

    writeBytes(wd.path(name), recs(3));
    EXPECT_TRUE(fk.changeFile(name));
    EXPECT_EQ(fk.getFile(name).value(), recs(3));

    // A missing file is re-created with its default records.
    QFile::remove(wd.path(name));
    EXPECT_TRUE(fk.changeFile(name));
    EXPECT_EQ(readBytes(wd.path(name)), dsr->dfltRec + dsr->dfltRec + dsr->dfltRec);
    EXPECT_EQ(fk.getFile(name).value(), readBytes(wd.path(name)));

    // FIXED: on a full disk the re-creation fails and says so; the file
    // stays missing, not an empty table that the next start takes as one.
    ASSERT_GT(readBytes(wd.path(name)).size(), 16);
    ASSERT_TRUE(QFile::remove(wd.path(name)));
    bool ok = true;
    {
        FailingPath full(wd.path(name), FsFailure::DiskFull);
        ASSERT_TRUE(full.ready());
        ok = fk.changeFile(name);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(wd.path(name)));
    EXPECT_EQ(fk.getFile(name).value_or(QByteArray()), dsr->dfltRec + dsr->dfltRec + dsr->dfltRec);
    EXPECT_TRUE(fk.changeFile(name));
    EXPECT_EQ(readBytes(wd.path(name)), dsr->dfltRec + dsr->dfltRec + dsr->dfltRec);
}

TEST_F(FileKeshTest, UncachedFileIsReadAndWrittenOnDisk)
{
    const QString name = QStringLiteral("/dat/u.bin");
    writeBytes(wd.path(name), recs(3) + QByteArray("xy"));  // a torn tail, cut at registration
    ASSERT_GE(fk.setFileAttr(name, dsr, false, false), 0);
    EXPECT_TRUE(fk.isFileExists(name));
    EXPECT_EQ(fk.getRowsOfFile(name), 3);
    EXPECT_EQ(fk.fileSize(name), 3 * recLen);
    EXPECT_EQ(fk.getRec(name, 1), rec(QStringLiteral("r1"), 1));
    EXPECT_TRUE(fk.getRec(name, 3).isEmpty());

    // Changed behind the cache's back: an uncached read sees it.
    writeBytes(wd.path(name), recs(3));
    EXPECT_TRUE(fk.setRec(name, 2, rec(QStringLiteral("x"), 5)));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2) + rec(QStringLiteral("x"), 5));
    EXPECT_TRUE(fk.udalRec(name, 0));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2).mid(recLen) + rec(QStringLiteral("x"), 5));
    EXPECT_FALSE(fk.udalRec(name, 2));
    EXPECT_FALSE(fk.truncFile(name, 3));
    EXPECT_TRUE(fk.truncFile(name, 1));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2).mid(recLen));
    EXPECT_TRUE(fk.dobRec(name, rec(QStringLiteral("y"), 6)));
    EXPECT_EQ(fk.getRowsOfFile(name), 2);

    // Rows of a file by complete path, outside the registry.
    EXPECT_EQ(FileKesh::getRowsOfFile(wd.path(name), dsr), 2);
    EXPECT_EQ(FileKesh::getRec(wd.path(name), 1, dsr), rec(QStringLiteral("y"), 6));
    EXPECT_TRUE(FileKesh::getRec(wd.path(name), 2, dsr).isEmpty());
}

// A table written behind the cache with a part record at its end (another
// program's, in the work folder or in the exchange folder): the records
// added go behind its whole records, the part record cut off, not behind
// the part where the layout has no record.
TEST_F(FileKeshTest, RecordsAddedAfterAPartRecordWrittenBehindTheCacheLieWhole)
{
    const QString obm = wd.path(QStringLiteral("/obmen"));
    ASSERT_TRUE(QDir().mkpath(obm + QStringLiteral("/egais")));
    ForeignGround::setExchangeFolder(obm);
    for (const char* n : {"/dat/u.bin", "/obmen/egais/u.bin"}) {
        SCOPED_TRACE(n);
        const QString name = QString::fromLatin1(n);
        ASSERT_TRUE(writeBytes(wd.path(name), recs(2)));
        ASSERT_GE(fk.setFileAttr(name, dsr, false, false), 0);
        ASSERT_TRUE(writeBytes(wd.path(name), recs(2) + QByteArray("xy")));
        EXPECT_TRUE(fk.dobRec(name, rec(QStringLiteral("y"), 6)));
        EXPECT_EQ(readBytes(wd.path(name)).toHex(), (recs(2) + rec(QStringLiteral("y"), 6)).toHex());
        ASSERT_TRUE(writeBytes(wd.path(name), recs(2) + QByteArray("xy")));
        EXPECT_EQ(fk.dobavRecDflt(name, 1), 0);
        EXPECT_EQ(readBytes(wd.path(name)).toHex(), (recs(2) + dsr->dfltRec).toHex());
    }
    ForeignGround::setExchangeFolder(QString());
}

TEST_F(FileKeshTest, CopyAndCompareFiles)
{
    const QString a = QStringLiteral("/prm/a.bin");
    const QString b = QStringLiteral("/prm/b.bin");
    writeBytes(wd.path(a), recs(2));
    ASSERT_GE(fk.setFileAttr(a, dsr), 0);
    ASSERT_GE(fk.setFileAttr(b, dsr), 0);
    EXPECT_FALSE(fk.fileComp(a, b));
    EXPECT_TRUE(fk.fileCopy(a, b));
    EXPECT_TRUE(fk.fileComp(a, b));
    EXPECT_EQ(readBytes(wd.path(b)), recs(2));
    EXPECT_FALSE(fk.fileCopy(a, QStringLiteral("/prm/none")));
    EXPECT_FALSE(fk.fileCopy(QStringLiteral("/prm/none"), b));
    EXPECT_TRUE(fk.setFileIfNotEq(b, recs(2)));
    EXPECT_TRUE(fk.setFileIfNotEq(b, recs(1)));
    EXPECT_EQ(readBytes(wd.path(b)), recs(1));
}

TEST_F(FileKeshTest, WholeFileRewritesReplaceTheFileAtomically)
{
    const QString name = QStringLiteral("/dat/pkm.dbt");
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    ASSERT_TRUE(fk.setFile(name, recs(5)));
    EXPECT_EQ(readBytes(wd.path(name)), recs(5));
    ASSERT_TRUE(fk.udalRec(name, 0));
    ASSERT_TRUE(fk.truncFile(name, 2));
    EXPECT_EQ(readBytes(wd.path(name)), recs(5).mid(recLen, 2 * recLen));
    // A row count beyond every file keeps the table as it is.
    EXPECT_FALSE(fk.truncFile(name, INT_MAX / recLen + 1));
    EXPECT_EQ(fk.getRowsOfFile(name), 2);
    EXPECT_EQ(readBytes(wd.path(name)), recs(5).mid(recLen, 2 * recLen));
    // No leftovers of the new files in the folder.
    EXPECT_EQ(QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files), QStringList({"pkm.dbt"}));
}

TEST_F(FileKeshTest, FailedRewriteLeavesTheOldTableWhole)
{
    const QString name = QStringLiteral("/dat/pkm.dbt");
    const QString unc = QStringLiteral("/dat/u.bin");
    const int n = 4096 / recLen + 10;  // more than the limit below
    writeBytes(wd.path(name), recs(n));
    writeBytes(wd.path(unc), recs(n));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    ASSERT_GE(fk.setFileAttr(unc, dsr, false, false), 0);
    const QByteArray before = readBytes(wd.path(name));
    ASSERT_GT(before.size(), 4096);

    bool setOk = true;
    bool udalOk = true;
    bool uncOk = true;
    bool writeOk = true;
    {
        FileSizeLimit limit(4096);
        setOk = fk.setFile(name, recs(n + 1));
        udalOk = fk.udalRec(name, 0);
        uncOk = fk.udalRec(unc, 0);
        writeOk = FileKesh::writeAll(recs(n + 2), unc, false);
    }
    EXPECT_FALSE(setOk);
    EXPECT_FALSE(udalOk);
    EXPECT_FALSE(uncOk);
    EXPECT_FALSE(writeOk);
    EXPECT_EQ(readBytes(wd.path(name)), before);
    EXPECT_EQ(readBytes(wd.path(unc)), before);
    EXPECT_EQ(QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files),
              QStringList({"pkm.dbt", "u.bin"}));

    // Once there is room again, the next write goes through.
    EXPECT_TRUE(fk.setFile(name, recs(2)));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2));
}

TEST_F(FileKeshTest, FailedAppendLeavesNoPartialRecord)
{
    const QString name = QStringLiteral("/dat/u.bin");
    const int n = 4096 / recLen;  // just below the limit
    writeBytes(wd.path(name), recs(n));
    ASSERT_GE(fk.setFileAttr(name, dsr, false, false), 0);
    bool ok = true;
    {
        FileSizeLimit limit(4096);
        ok = fk.dobRecs(name, recs(3));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(wd.path(name)), recs(n));
}


// A write that fails on a full disk answers false and leaves the cached copy
// and the file both on the old content, for every way of writing.
TEST_F(FileKeshTest, FailedWriteLeavesMemoryAndDiskOnTheOldContent)
{
    struct Case {
        const char* what;
        std::function<bool(FileKesh&, const QString&)> write;
    };
    const int n = 4096 / recLen + 4;  // the table passes the limit below
    const std::vector<Case> cases = {
        {"setFile", [&](FileKesh& k, const QString& f) { return k.setFile(f, recs(n + 1)); }},
        {"setRec beyond the limit", [&](FileKesh& k, const QString& f) { return k.setRec(f, n - 1, rec(QStringLiteral("x"), 9)); }},
        {"dobRec", [&](FileKesh& k, const QString& f) { return k.dobRec(f, rec(QStringLiteral("x"), 9)); }},
        {"dobRecs", [&](FileKesh& k, const QString& f) { return k.dobRecs(f, recs(2)); }},
        {"dobavRecDflt", [&](FileKesh& k, const QString& f) { return k.dobavRecDflt(f, 2) == 0; }},
        {"udalRec", [&](FileKesh& k, const QString& f) { return k.udalRec(f, 0); }},
        {"truncFile", [&](FileKesh& k, const QString& f) { return k.truncFile(f, n - 1); }},
        {"fileRestore", [&](FileKesh& k, const QString& f) { return k.fileRestore(f); }},
    };
    const QString name = QStringLiteral("/dat/full.dbt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fk.init();
        const QByteArray old = recs(n);
        writeBytes(wd.path(name), old);
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        // A backup holding more than the limit, for the restore.
        ASSERT_TRUE(fk.fileSave(name));
        ASSERT_TRUE(fk.setFile(name, old));
        ASSERT_TRUE(fk.setFile(name + QStringLiteral(".bak"), recs(n + 2)));
        bool ok = true;
        {
            FileSizeLimit limit(4096);
            ok = c.write(fk, name);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")), old);
        EXPECT_EQ(readBytes(wd.path(name)), old);
        EXPECT_EQ(QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files), QStringList({"full.dbt"}));
    }
}

// A file that cannot be removed (a folder with an entry in its place) is
// not reported gone: the entry and its copy stay, as the file does. Once it
// can go, it goes.
TEST_F(FileKeshTest, RemoveFileAnswersWhetherTheFileIsGone)
{
    const QString name = QStringLiteral("/dat/r.dbt");
    writeBytes(wd.path(name), recs(2));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    {
        FailingPath fail(wd.path(name), FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        EXPECT_FALSE(fk.removeFile(name));
        EXPECT_GE(fk.getFnNdx(name), 0);
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")), recs(2));
    }
    EXPECT_TRUE(fk.removeFile(name));
    EXPECT_FALSE(QFileInfo::exists(wd.path(name)));
    EXPECT_EQ(fk.getFnNdx(name), -1);
    // A registered file that is not on disk is gone already.
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_TRUE(fk.removeFile(name));
    // FIXED: a name never registered is not there: nothing to remove. One
    // whose file lies on disk all the same is not taken for gone.
    EXPECT_TRUE(fk.removeFile(QStringLiteral("/dat/none.dbt")));
    ASSERT_TRUE(writeBytes(wd.path(QStringLiteral("/dat/stray.dbt")), recs(1)));
    EXPECT_FALSE(fk.removeFile(QStringLiteral("/dat/stray.dbt")));
    EXPECT_FALSE(fk.removeFile(wd.path(QStringLiteral("/dat/stray.dbt"))));
    EXPECT_TRUE(QFileInfo::exists(wd.path(QStringLiteral("/dat/stray.dbt"))));
}

// Tables registered after one that is removed move up in the cache's list:
// each is still found by its name with its own records, the removed one is
// not, and registered again it is found once more.
TEST_F(FileKeshTest, TablesAfterOneRemovedAreFoundByTheirNames)
{
    const QStringList names{QStringLiteral("/dat/a.dbt"), QStringLiteral("/dat/b.dbt"), QStringLiteral("/dat/c.dbt"),
                            QStringLiteral("/dat/d.dbt")};
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(writeBytes(wd.path(names[i]), recs(i + 1)));
        ASSERT_GE(fk.setFileAttr(names[i], dsr), 0);
    }
    for (const QString &n : names)
        ASSERT_GE(fk.getFnNdx(n), 0) << n.toStdString();
    ASSERT_TRUE(fk.removeFile(names[1]));
    EXPECT_EQ(fk.getFnNdx(names[1]), -1);
    for (int i : {0, 2, 3})
        EXPECT_EQ(fk.getFile(names[i]).value_or(QByteArray("none")), recs(i + 1)) << i;
    ASSERT_TRUE(writeBytes(wd.path(names[1]), recs(5)));
    ASSERT_GE(fk.setFileAttr(names[1], dsr), 0);
    EXPECT_EQ(fk.getFile(names[1]).value_or(QByteArray("none")), recs(5));
    EXPECT_EQ(fk.getFile(names[3]).value_or(QByteArray("none")), recs(4));
}

// Every writing operation of the cache, on each way a file system refuses a
// write (a folder in the file's place, a disk that fills, a write that fails
// when flushed): the operation answers the failure, and the cached copy and
// the file on disk keep the old content. A way that does not stop an
// operation (emptying a file needs no room; the link to /dev/full can be
// removed) is not in its row.
TEST_F(FileKeshTest, EveryWriteReportsAFailingFileSystemAndKeepsTheOldFile)
{
    const QString name = QStringLiteral("/dat/t.dbt");
    const QString other = QStringLiteral("/dat/o.dbt");
    const QByteArray old = recs(3);  // more than the full disk takes
    ASSERT_GT(old.size(), 16);
    using Ways = std::vector<FsFailure>;
    const Ways all{FsFailure::FolderInPlace, FsFailure::DiskFull, FsFailure::FlushFails};
    const Ways refused{FsFailure::FolderInPlace};
    struct Case {
        const char* what;
        Ways ways;
        std::function<bool(FileKesh&)> write;  // true when it answered success
    };
    const QString bak = name + QStringLiteral(".bak");
    const std::vector<Case> cases = {
        {"setFile", all, [&](FileKesh& k) { return k.setFile(name, recs(4)); }},
        // Row 1 crosses the full disk's limit: a write cut short.
        {"setRec", all, [&](FileKesh& k) { return k.setRec(name, 1, rec(QStringLiteral("x"), 9)); }},
        {"dobRec", all, [&](FileKesh& k) { return k.dobRec(name, rec(QStringLiteral("x"), 9)); }},
        {"dobRecs", all, [&](FileKesh& k) { return k.dobRecs(name, recs(2)); }},
        {"udalRec", all, [&](FileKesh& k) { return k.udalRec(name, 1); }},
        {"setReprToFile", all, [&](FileKesh& k) { return k.setReprToFile(name, 1, QStringLiteral("имя"), QStringLiteral("zz")); }},
        {"setIntToFile", all, [&](FileKesh& k) { return k.setIntToFile(name, 2, QStringLiteral("номер"), 77); }},
        {"resetFile", refused, [&](FileKesh& k) { return k.resetFile(name) >= 0; }},
        {"creFileDflt", all, [&](FileKesh& k) { return k.creFileDflt(name) == 0; }},
        {"dobavRecDflt", all, [&](FileKesh& k) { return k.dobavRecDflt(name, 2) == 0; }},
        {"truncFile", all, [&](FileKesh& k) { return k.truncFile(name, 2); }},
        {"fileCopy", all, [&](FileKesh& k) { return k.fileCopy(other, name); }},
        {"fileRestore", all, [&](FileKesh& k) { return k.fileRestore(name); }},
        {"removeFile", refused, [&](FileKesh& k) { return k.removeFile(name); }},
    };
    for (const Case& c : cases) {
        for (FsFailure how : c.ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + fsFailureName(how));
            fk.init();
            QDir(wd.path(QStringLiteral("/dat"))).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/dat"))));
            ASSERT_TRUE(writeBytes(wd.path(name), old));
            ASSERT_TRUE(writeBytes(wd.path(other), recs(5)));
            ASSERT_GE(fk.setFileAttr(name, dsr), 0);
            ASSERT_GE(fk.setFileAttr(other, dsr), 0);
            ASSERT_TRUE(fk.fileSave(name));
            ASSERT_TRUE(fk.setFile(bak, recs(6)));  // a backup unlike the file
            bool ok = true;
            QByteArray onDisk;
            QStringList files;
            {
                FailingPath fail(wd.path(name), how);
                ASSERT_TRUE(fail.ready());
                ok = c.write(fk);
                // (/dev/full, behind the link, reads zeros without end.)
                if (how == FsFailure::DiskFull)
                    onDisk = readBytes(wd.path(name));
                files = QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")), old);
            if (how == FsFailure::DiskFull) {
                // The file stood in place all along: it is whole, and no
                // new content is left beside it.
                EXPECT_EQ(onDisk, old);
                EXPECT_EQ(files, QStringList({"o.dbt", "t.dbt"}));
            }
            EXPECT_EQ(readBytes(wd.path(name)), old);
            // The cache goes on from the old content once the disk takes
            // writes again.
            EXPECT_TRUE(fk.setRec(name, 0, rec(QStringLiteral("y"), 1)));
            EXPECT_EQ(readBytes(wd.path(name)), rec(QStringLiteral("y"), 1) + old.mid(recLen));
        }
    }
}

// Something in a table's place that cannot be read is registered all the
// same, and the registration says so; every write to it fails, nothing
// stands for it in the cache.
TEST_F(FileKeshTest, ATableThatCannotBeReadIsRegisteredAsSuch)
{
    const QString name = QStringLiteral("/dat/u.dbt");
    writeBytes(wd.path(name), recs(2));
    FailingPath fail(wd.path(name), FsFailure::FolderInPlace);
    ASSERT_TRUE(fail.ready());
    EXPECT_EQ(fk.setFileAttr(name, dsr), -1);
    EXPECT_GE(fk.getFnNdx(name), 0);
    EXPECT_FALSE(fk.getFile(name).has_value());
    EXPECT_FALSE(fk.isFileExists(name));  // a folder is no table file
    EXPECT_NE(fk.dobavRecDflt(name, 0), 0);
    EXPECT_NE(fk.creFileDflt(name), 0);
    EXPECT_FALSE(fk.dobRec(name, rec(QStringLiteral("a"), 1)));
    EXPECT_FALSE(fk.fileSave(name));
    EXPECT_FALSE(fk.changeFile(name));
}

// A table is read whole, byte for byte, at any size (empty, below, at and
// past a huge page, the large ones into memory laid in huge pages), by its
// name in the work folder or by its full path; a file not there reads as
// none.
TEST_F(FileKeshTest, AWholeReadGivesEveryByteAtAnySize)
{
    const QString name = QStringLiteral("/dat/w.dbt");
    for (int size : {0, 1, (2 << 20) - 1, 2 << 20, (2 << 20) + 1, (4 << 20) + 3}) {
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            b[i] = char(i * 7 + i / 4093);
        writeBytes(wd.path(name), b);
        for (bool full : {false, true}) {
            const std::optional<QByteArray> got = FileKesh::readAll(full ? wd.path(name) : name, full);
            ASSERT_TRUE(got.has_value()) << size;
            EXPECT_EQ(got->size(), size);
            EXPECT_TRUE(*got == b) << size;
        }
    }
    EXPECT_FALSE(FileKesh::readAll(QStringLiteral("/dat/none.dbt"), false).has_value());
}

// A plain table file this account cannot read is not taken for missing:
// nothing writes a default content over it. (Root reads every file: there
// the case cannot be made.)
TEST_F(FileKeshTest, AnUnreadableTableIsNotTakenForMissing)
{
    const QString name = QStringLiteral("/dat/u.dbt");
    writeBytes(wd.path(name), recs(2));
    ASSERT_TRUE(QFile::setPermissions(wd.path(name), QFileDevice::WriteOwner));
    if (::access(QFile::encodeName(wd.path(name)).constData(), R_OK) == 0)
        GTEST_SKIP() << "this account reads every file";
    EXPECT_EQ(fk.setFileAttr(name, dsr), -1);
    EXPECT_TRUE(fk.isFileExists(name));
    EXPECT_NE(fk.dobavRecDflt(name, 0), 0);
    EXPECT_FALSE(fk.dobRec(name, rec(QStringLiteral("a"), 1)));
    EXPECT_FALSE(fk.fileSave(name));
    ASSERT_TRUE(QFile::setPermissions(wd.path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readBytes(wd.path(name)), recs(2));
}

// After a power cut: the torn tail of an append is cut back at registration,
// and a save's leftover beside the table is removed.
TEST_F(FileKeshTest, RegistrationMendsWhatAPowerCutLeft)
{
    const QString cached = QStringLiteral("/dat/c.dbt");
    const QString uncached = QStringLiteral("/dat/u.dbt");
    const QString oneRec = QStringLiteral("/prm/one.kfg");
    const QString torn = QStringLiteral("/dat/t.dbt");
    writeBytes(wd.path(cached), recs(3) + QByteArray("xyz"));
    writeBytes(wd.path(cached) + QLatin1String(kSaveTempSuffix), recs(1));
    writeBytes(wd.path(uncached), recs(2) + QByteArray("x"));
    // Shorter than one record: a parameter file of an older layout, kept;
    // the torn first record of a table, cut.
    writeBytes(wd.path(oneRec), rec(QStringLiteral("a"), 1).left(recLen - 2));
    writeBytes(wd.path(torn), rec(QStringLiteral("a"), 1).left(recLen - 2));
    ASSERT_GE(fk.setFileAttr(cached, dsr), 0);
    ASSERT_GE(fk.setFileAttr(uncached, dsr, false, false), 0);
    ASSERT_NE(layouts().oneRec, nullptr);
    ASSERT_EQ(layouts().oneRec->recLen, recLen);
    ASSERT_GE(fk.setFileAttr(oneRec, layouts().oneRec), 0);
    ASSERT_GE(fk.setFileAttr(torn, dsr), 0);
    EXPECT_EQ(fk.getFile(cached).value_or(QByteArray()), recs(3));
    EXPECT_EQ(readBytes(wd.path(cached)), recs(3));
    EXPECT_EQ(readBytes(wd.path(uncached)), recs(2));
    EXPECT_EQ(fk.fileSize(oneRec), recLen - 2);
    EXPECT_EQ(fk.fileSize(torn), 0);
    EXPECT_EQ(QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files), QStringList({"c.dbt", "t.dbt", "u.dbt"}));
    // Appends go on at a record boundary.
    ASSERT_TRUE(fk.dobRec(cached, rec(QStringLiteral("y"), 4)));
    EXPECT_EQ(readBytes(wd.path(cached)), recs(3) + rec(QStringLiteral("y"), 4));
}

} // namespace

namespace {

// A followed table (the settings): read once, and again before the next
// answer when another program made, rewrote, replaced or removed its file
// (seen once the change notices are read, a notice period after it).
TEST_F(FileKeshTest, AFollowedFileIsReadAgainWhenItsFileChanges)
{
    const QString name = QStringLiteral("/prm/nastr.ost");
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    fk.followFile(name);
    // not there: none, and none until it is made
    EXPECT_EQ(fk.getRec(name, 0), QByteArray());
    EXPECT_FALSE(fk.isFileExists(name));
    EXPECT_EQ(fk.getRec(name, 0), QByteArray());
    ASSERT_TRUE(writeBytes(wd.path(name), rec(QStringLiteral("a"), 1)));
    afterNotices();
    EXPECT_EQ(fk.getReprFromFile(name, 0, QStringLiteral("имя"), QString()).trimmed(), QStringLiteral("a"));
    EXPECT_TRUE(fk.isFileExists(name));
    // rewritten in place with the same size, at once
    {
        QFile f(wd.path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(rec(QStringLiteral("b"), 2)), recLen);
    }
    afterNotices();
    EXPECT_EQ(fk.getIntFromFile(name, 0, QStringLiteral("номер")), 2);
    // replaced by a new file
    ASSERT_TRUE(writeBytes(wd.path(name) + QStringLiteral(".new"), rec(QStringLiteral("c"), 3)));
    ASSERT_TRUE(QFile::remove(wd.path(name)));
    ASSERT_TRUE(QFile::rename(wd.path(name) + QStringLiteral(".new"), wd.path(name)));
    afterNotices();
    EXPECT_EQ(fk.getIntFromFile(name, 0, QStringLiteral("номер")), 3);
    // written through the cache: the copy and the file agree
    EXPECT_TRUE(fk.setIntToFile(name, 0, QStringLiteral("номер"), 4));
    EXPECT_EQ(fk.getIntFromFile(name, 0, QStringLiteral("номер")), 4);
    EXPECT_EQ(readBytes(wd.path(name)), rec(QStringLiteral("c"), 4));
    // removed
    ASSERT_TRUE(QFile::remove(wd.path(name)));
    afterNotices();
    EXPECT_EQ(fk.getRec(name, 0), QByteArray());
    EXPECT_FALSE(fk.isFileExists(name));
}

// A change behind more notices of other files than one read of the queue
// holds is seen all the same.
TEST_F(FileKeshTest, AChangeBehindManyNoticesOfOtherFilesIsSeen)
{
    const QString name = QStringLiteral("/prm/nastr.ost");
    ASSERT_TRUE(writeBytes(wd.path(name), rec(QStringLiteral("a"), 1)));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    fk.followFile(name);
    ASSERT_EQ(fk.getIntFromFile(name, 0, QStringLiteral("номер")), 1);
    // each write leaves three notices of a long name: far more than 4 KB
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(writeBytes(wd.path(QStringLiteral("/prm/other-file-with-a-long-name-%1.bin").arg(i)), "x"));
    {
        QFile f(wd.path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(rec(QStringLiteral("b"), 2)), recLen);
    }
    afterNotices();
    EXPECT_EQ(fk.getIntFromFile(name, 0, QStringLiteral("номер")), 2);
}

// A copy's number stays while the table holds the same records and moves at
// every change, through the cache or on the disk behind a followed table;
// no number is given twice, and none where there is no copy.
TEST_F(FileKeshTest, ACopysNumberMovesWithEveryChangeOfTheTable)
{
    const QString name = QStringLiteral("/prm/nastr.opt");
    const QString other = QStringLiteral("/prm/other.opt");
    EXPECT_EQ(fk.copyVersion(name), 0u);  // not registered
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    fk.followFile(name);
    EXPECT_EQ(fk.copyVersion(name), 0u);  // no file yet
    ASSERT_TRUE(writeBytes(wd.path(name), recs(2)));
    afterNotices();
    std::vector<quint64> seen;
    const auto moved = [&](const char* what) {
        const quint64 v = fk.copyVersion(name);
        EXPECT_NE(v, 0u) << what;
        for (quint64 s : seen)
            EXPECT_NE(v, s) << what;
        seen.push_back(v);
        EXPECT_EQ(fk.copyVersion(name), v) << what << ": the same again";
        static_cast<void>(fk.getFile(name));  // a read alone moves nothing
        EXPECT_EQ(fk.copyVersion(name), v) << what << ": after a read";
    };
    moved("made on the disk");
    ASSERT_TRUE(fk.setIntToFile(name, 0, QStringLiteral("номер"), 5));
    moved("a field written");
    ASSERT_TRUE(fk.setIntToFileIfNotEq(name, 0, QStringLiteral("номер"), 5));
    EXPECT_EQ(fk.copyVersion(name), seen.back()) << "the same field again";
    ASSERT_TRUE(fk.dobRec(name, rec(QStringLiteral("x"), 9)));
    moved("a record added");
    ASSERT_TRUE(fk.udalRec(name, 2));
    moved("a record removed");
    ASSERT_TRUE(fk.setFile(name, recs(3)));
    moved("replaced whole");
    ASSERT_TRUE(fk.fileSave(name));
    ASSERT_TRUE(fk.setIntToFile(name, 0, QStringLiteral("номер"), 6));
    moved("changed after a backup");
    ASSERT_TRUE(fk.fileRestore(name));
    moved("the backup put back");
    {
        QFile f(wd.path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(rec(QStringLiteral("b"), 2)), recLen);
    }
    afterNotices();
    moved("rewritten in place behind the cache");
    ASSERT_GE(fk.setFileAttr(other, dsr), 0);
    ASSERT_TRUE(fk.setFile(other, recs(3)));
    const quint64 o = fk.copyVersion(other);
    for (quint64 s : seen)
        EXPECT_NE(o, s) << "another table";
    ASSERT_GE(fk.setFileDsr(name, layouts().oneRec), 0);
    moved("read with another layout");
    ASSERT_TRUE(QFile::remove(wd.path(name)));
    afterNotices();
    EXPECT_EQ(fk.copyVersion(name), 0u) << "removed";
}

// Following a table read before keeps its records; a memory-only table is
// not followed.
TEST_F(FileKeshTest, FollowingKeepsWhatTheTableHolds)
{
    const QString name = QStringLiteral("/prm/nastr.opt");
    ASSERT_TRUE(writeBytes(wd.path(name), recs(2)));
    ASSERT_GE(fk.setFileAttr(name, dsr), 0);
    fk.followFile(name);
    EXPECT_TRUE(fk.isFileExists(name));
    EXPECT_EQ(fk.getFile(name).value(), recs(2));
    const QString temp = QStringLiteral("/prm/temp.bin");
    ASSERT_GE(fk.setFileAttr(temp, dsr, true), 0);
    ASSERT_TRUE(fk.setFile(temp, recs(1)));
    fk.followFile(temp);
    EXPECT_EQ(fk.getFile(temp).value(), recs(1));
    EXPECT_FALSE(QFile::exists(wd.path(temp)));
}

} // namespace

// A disk that stops in the middle of a record (a power cut, a disk that
// dies): the record on disk is the old one or the new one, never half of
// each, once the cache registers the file again; for a cached and an
// uncached table.
TEST_F(FileKeshTest, ARecordWriteCutMidRecordLeavesTheOldOrTheNewRecord)
{
    const QString name = QStringLiteral("/dat/c.dbt");
    const QByteArray old = recs(3);
    const QByteArray nw = rec(QStringLiteral("new"), 99);
    ASSERT_GT(recLen, 4);
    for (bool kesh : {true, false}) {
        SCOPED_TRACE(kesh ? "cached" : "uncached");
        fk.init();
        ASSERT_TRUE(writeBytes(wd.path(name), old));
        ASSERT_GE(fk.setFileAttr(name, dsr, false, kesh), 0);
        bool ok = true;
        {
            DiskStopsMidWrite stop(wd.path(name), quint64(recLen / 2));
            ASSERT_TRUE(stop.ready());
            ok = fk.setRec(name, 1, nw);
            EXPECT_TRUE(stop.stopped());
        }
        EXPECT_FALSE(ok);
        // The program starts again over what the disk holds.
        fk.init();
        ASSERT_GE(fk.setFileAttr(name, dsr, false, kesh), 0);
        const QByteArray r = fk.getRec(name, 1);
        EXPECT_TRUE(r == old.mid(recLen, recLen) || r == nw) << r.toHex().constData();
        EXPECT_EQ(readBytes(wd.path(name)).size(), old.size());
        EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(wd.path(name))));
        // Writes go on as before.
        EXPECT_TRUE(fk.setRec(name, 1, nw));
        EXPECT_EQ(readBytes(wd.path(name)), old.left(recLen) + nw + old.mid(2 * recLen));
    }
}

// A record write the disk stopped midway, its part not put back, leaves the
// old record's undo beside the table. Every whole write of the table after
// it, and every read of it from the disk, puts the old record back first:
// the undo is never laid over a newer table, no record is lost or doubled,
// and the copy, the disk and a start after it agree.
TEST_F(FileKeshTest, AnUndoLeftByACutRecordWriteIsSettledBeforeTheTableIsWrittenOrReadWhole)
{
    const QString name = QStringLiteral("/prm/nastr.opt");
    const QString path = wd.path(name);
    const QByteArray t0 = recs(3);
    const QByteArray a = rec(QStringLiteral("a"), 1);
    const QByteArray x = rec(QStringLiteral("x"), 5);
    // the table when the write of row 1 is cut: row 1 written once before
    const QByteArray before = t0.left(recLen) + a + t0.mid(2 * recLen);
    struct Case {
        const char* what;
        std::function<bool()> write;
        QByteArray after;
    };
    const Case cases[] = {
        {"replaced whole", [&] { return fk.setFile(name, recs(2)); }, recs(2)},
        {"a record removed", [&] { return fk.udalRec(name, 0); }, before.mid(recLen)},
        {"cut to one record", [&] { return fk.truncFile(name, 1); }, before.left(recLen)},
        {"made anew with its defaults", [&] { return fk.creFileDflt(name) == 0; },
         dsr->dfltRec + dsr->dfltRec + dsr->dfltRec},
        {"its backup put back", [&] { return fk.fileRestore(name); }, t0},
        {"emptied", [&] { return fk.resetFile(name) >= 0; }, QByteArray()},
        {"read again from the disk", [&] { return fk.reload(name); }, before},
        {"read again as changed outside", [&] { return fk.changeFile(name); }, before},
        {"read again at the next answer, followed",
         [&] {
             afterNotices();
             return fk.getFile(name) == before;
         },
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fk.init();
        ASSERT_TRUE(writeBytes(path, t0));
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        fk.followFile(name);
        ASSERT_TRUE(fk.fileSave(name));
        ASSERT_TRUE(fk.setRec(name, 1, a));
        {
            FileStopsMidWrite stop(path, quint64(recLen / 2));
            ASSERT_TRUE(stop.ready());
            EXPECT_FALSE(fk.setRec(name, 1, rec(QStringLiteral("new"), 99)));
            ASSERT_TRUE(stop.stopped());
        }
        ASSERT_TRUE(QFileInfo::exists(FileKesh::undoName(path)));
        EXPECT_TRUE(c.write());
        EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(path)));
        QByteArray want = c.after;
        EXPECT_EQ(readBytes(path).toHex(), want.toHex());
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")).toHex(), want.toHex());
        // the next record write changes its record alone
        if (!want.isEmpty()) {
            EXPECT_TRUE(fk.setRec(name, 0, x));
            want.replace(0, recLen, x);
        }
        EXPECT_EQ(readBytes(path).toHex(), want.toHex());
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")).toHex(), want.toHex());
        fk.init();
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")).toHex(), want.toHex()) << "after a start";
    }
}

// A whole write that finds the undo of a cut record write and cannot put
// the old record back for good (its bytes not synced, the undo not removed)
// changes nothing: false, the undo kept beside the table, the copy as it
// was; once the disk takes it, the write goes through.
TEST_F(FileKeshTest, AWholeWriteWhoseUndoCannotBeSettledChangesNothing)
{
    const QString name = QStringLiteral("/prm/nastr.opt");
    const QString path = wd.path(name);
    const QString undo = FileKesh::undoName(path);
    for (bool removal : {false, true}) {
        SCOPED_TRACE(removal ? "the undo not removed" : "the old bytes not synced");
        fk.init();
        ASSERT_TRUE(writeBytes(path, recs(3)));
        ASSERT_GE(fk.setFileAttr(name, dsr), 0);
        {
            FileStopsMidWrite stop(path, quint64(recLen / 2));
            ASSERT_TRUE(stop.ready());
            EXPECT_FALSE(fk.setRec(name, 1, rec(QStringLiteral("new"), 99)));
        }
        ASSERT_TRUE(QFileInfo::exists(undo));
        {
            std::unique_ptr<RemovalFails> noRemoval;
            std::unique_ptr<SyncOfFile> noSync;
            if (removal)
                noRemoval = std::make_unique<RemovalFails>(undo);
            else
                noSync = std::make_unique<SyncOfFile>(path, true);
            ASSERT_TRUE(removal ? noRemoval->ready() : noSync->ready());
            EXPECT_FALSE(fk.setFile(name, recs(2)));
        }
        EXPECT_TRUE(QFileInfo::exists(undo));
        EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")).toHex(), recs(3).toHex());
        EXPECT_TRUE(fk.setFile(name, recs(2)));
        EXPECT_FALSE(QFileInfo::exists(undo));
        EXPECT_EQ(readBytes(path).toHex(), recs(2).toHex());
    }
}

// The undo file setRec keeps beside a table while it replaces the record at
// offset, whose old bytes are old: whole, its check sum right.
static QByteArray undoFile(qint64 offset, const QByteArray& old)
{
    QByteArray u("Z7UNDO1\n", 8);
    const qint32 len = old.size();
    const quint16 sum = qChecksum(old.constData(), uint(old.size()));
    u.append(reinterpret_cast<const char*>(&offset), sizeof offset);
    u.append(reinterpret_cast<const char*>(&len), sizeof len);
    u.append(old);
    u.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return u;
}

// An undo file whose record does not lie inside its table (damaged in its
// offset, which the check sum does not cover: near 2^63, where offset and
// length would wrap, or past the table's end: the table cut or replaced
// since) belongs to no record of it: logged and removed, the table as it
// was, and the record writes of the table go on (it never blocks them). The
// record that ends the table is put back.
TEST_F(FileKeshTest, AnUndoFileReachingOutsideItsTableIsDropped)
{
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 offsets[] = {top - 1, top - recLen + 1, 2 * qint64(recLen) + 1, 3 * qint64(recLen)};
    const QByteArray table0 = recs(3);
    const QByteArray old = rec(QStringLiteral("old"), 42);
    const QByteArray nw = rec(QStringLiteral("new"), 7);
    const QString name = QStringLiteral("/dat/u.dbt");
    const QString table = wd.path(name);
    const QString undo = FileKesh::undoName(table);
    for (qint64 offset : offsets) {
        SCOPED_TRACE(offset);
        for (bool atStart : {true, false}) {
            SCOPED_TRACE(atStart ? "found at the registration" : "found by a record write");
            ASSERT_TRUE(writeBytes(table, table0));
            fk.init();
            if (!atStart) {
                ASSERT_GE(fk.setFileAttr(name, dsr), 0);
            }
            ASSERT_TRUE(writeBytes(undo, undoFile(offset, old)));
            SysLog::flLoadMsg = true;
            SysLog::loadMsgList.clear();
            if (atStart) {
                EXPECT_GE(fk.setFileAttr(name, dsr), 0);
                EXPECT_FALSE(QFileInfo::exists(undo));
                EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")), table0);
                EXPECT_EQ(readBytes(table), table0);
            }
            EXPECT_TRUE(fk.setRec(name, 1, nw));
            EXPECT_FALSE(QFileInfo::exists(undo));
            EXPECT_EQ(readBytes(table), table0.left(recLen) + nw + table0.mid(2 * recLen));
            EXPECT_EQ(fk.getFile(name).value_or(QByteArray("none")), readBytes(table));
            EXPECT_EQ(SysLog::loadMsgList.filter(QStringLiteral("не относится")).size(), 1)
                << SysLog::loadMsgList.join('|').toStdString();
        }
    }
    ASSERT_TRUE(writeBytes(table, table0));
    ASSERT_TRUE(writeBytes(undo, undoFile(2 * qint64(recLen), old)));
    EXPECT_TRUE(FileKesh::undoRecWrite(table));
    EXPECT_EQ(readBytes(table), table0.left(2 * recLen) + old);
    EXPECT_FALSE(QFileInfo::exists(undo));
}

// An undo file left beside a table removed since puts nothing back and makes
// no table: it goes, the table reads as missing (so that its default records
// are made, not an empty table taken), and the table made anew keeps them.
TEST_F(FileKeshTest, AnUndoFileOfARemovedTableMakesNoTable)
{
    const QString name = QStringLiteral("/prm/gone.opt");
    const QString table = wd.path(name);
    const QString undo = FileKesh::undoName(table);
    ASSERT_TRUE(writeBytes(undo, undoFile(0, rec(QStringLiteral("old"), 42))));
    ASSERT_FALSE(QFileInfo::exists(table));
    EXPECT_GE(fk.setFileAttr(name, dsr), 0);
    EXPECT_FALSE(QFileInfo::exists(table));
    EXPECT_FALSE(QFileInfo::exists(undo));
    EXPECT_FALSE(fk.getFile(name).has_value());
    ASSERT_EQ(fk.creFileDflt(name), 0);
    const QByteArray made = readBytes(table);
    ASSERT_EQ(made.size(), 3 * recLen);
    EXPECT_TRUE(fk.setRec(name, 1, rec(QStringLiteral("x"), 1)));
    EXPECT_EQ(readBytes(table), made.left(recLen) + rec(QStringLiteral("x"), 1) + made.mid(2 * recLen));
}

// A table kept in the exchange folder (as the EGAIS archive list is), made
// hostile: a record changed, records and default records added never write
// through a link, a pipe or a hard link planted there, and the plain case
// works, cached and not.
TEST_F(FileKeshTest, ATableInTheExchangeFolderIsWrittenThroughItsRoot)
{
    const QString name = QStringLiteral("/obmen/egais/prh/akti.bin");
    const QString obm = wd.path(QStringLiteral("/obmen"));
    const QString table = wd.path(name);
    ASSERT_TRUE(QDir().mkpath(obm));
    ForeignGround::setExchangeFolder(obm);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    z7test::HostileFolder h({obm}, outside.path());
    const QByteArray after = recs(1) + rec(QStringLiteral("x"), 5) + rec(QStringLiteral("y"), 6) + dsr->dfltRec;
    for (bool kesh : {true, false}) {
        h.check({kesh ? QStringLiteral("таблица в папке обмена, в памяти") : QStringLiteral("таблица в папке обмена"),
                 [&] {
                     QDir().mkpath(obm + QStringLiteral("/egais/prh"));
                     writeBytes(table, recs(2));
                 },
                 [&] {
                     fk.init();
                     return fk.setFileAttr(name, dsr, false, kesh) >= 0 && fk.setRec(name, 1, rec(QStringLiteral("x"), 5))
                            && fk.dobRec(name, rec(QStringLiteral("y"), 6)) && fk.dobavRecDflt(name, 1) == 0
                            && readBytes(table) == after && fk.getRec(name, 3) == dsr->dfltRec;
                 }});
    }
    // An undo file found there is nobody's to trust: it goes, the table stays.
    ASSERT_TRUE(writeBytes(table, recs(2)));
    ASSERT_TRUE(writeBytes(FileKesh::undoName(table), QByteArray(64, 'u')));
    fk.init();
    EXPECT_GE(fk.setFileAttr(name, dsr, false, false), 0);
    EXPECT_TRUE(fk.setRec(name, 0, rec(QStringLiteral("z"), 9)));
    EXPECT_EQ(readBytes(table), rec(QStringLiteral("z"), 9) + recs(2).mid(recLen));
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(table)));
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:egais/prh/akti.bin"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// A table kept in the exchange folder is removed through the folder's root:
// a folder on its way planted as a link never leads the removal to a file
// of that name outside (the table bears the canary file's name, so a link
// to the canary tree would reach it), and the plain table goes.
TEST_F(FileKeshTest, ATableInTheExchangeFolderIsRemovedThroughItsRoot)
{
    const QString name = QStringLiteral("/obmen/korvex/prh/secret.txt");
    const QString obm = wd.path(QStringLiteral("/obmen"));
    const QString table = wd.path(name);
    ASSERT_TRUE(QDir().mkpath(obm));
    ForeignGround::setExchangeFolder(obm);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    z7test::HostileFolder h({obm}, outside.path());
    ASSERT_EQ(QFileInfo(h.canaryFile()).fileName(), QFileInfo(table).fileName());
    for (bool kesh : {true, false}) {
        h.check({kesh ? QStringLiteral("удаление таблицы папки обмена, в памяти")
                      : QStringLiteral("удаление таблицы папки обмена"),
                 [&] {
                     ASSERT_TRUE(QDir().mkpath(obm + QStringLiteral("/korvex/prh")));
                     ASSERT_TRUE(writeBytes(table, recs(2)));
                 },
                 [&] {
                     fk.init();
                     // removed whatever the registration found there
                     const bool registered = fk.setFileAttr(name, dsr, false, kesh) >= 0;
                     const bool removed = fk.removeFile(name);
                     return registered && removed && !QFileInfo(table).exists() && !QFileInfo(table).isSymLink();
                 }});
    }
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:korvex/prh/secret.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_GT(h.runs, 0);
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// The searches of a table kept in the exchange folder and not held in memory
// read its file once, opened through the folder's root: a link, a dangling
// link, a pipe or a hard link to a private file planted at the table's name
// or its folders yields none of the canary's records and never blocks, and
// the plain table still answers.
TEST_F(FileKeshTest, TheSearchesOfATableInTheExchangeFolderReadThroughItsRoot)
{
    const QString name = QStringLiteral("/obmen/korvex/spisok.bin");
    const QString obm = wd.path(QStringLiteral("/obmen"));
    ASSERT_TRUE(QDir().mkpath(obm));
    ForeignGround::setExchangeFolder(obm);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    z7test::HostileFolder h({obm}, outside.path());
    BinFldDsr* fld = TabDsr::getTabFld(dsr, QStringLiteral("имя"));
    ASSERT_NE(fld, nullptr);
    ASSERT_EQ(fld->offset, 0);
    // The canary's text makes records too: every search that takes all
    // records would hand it on whole.
    ASSERT_LT(recLen, h.marker().size());
    QByteArray seen;  // what the searches returned, over all runs
    const QByteArray plain = recs(2);
    z7test::HostileFolder::Op op{QStringLiteral("поиск в таблице папки обмена"),
             [&] {
                 QDir().mkpath(obm + QStringLiteral("/korvex"));
                 writeBytes(wd.path(name), plain);
             },
             [&] {
                 fk.init();
                 // searched whatever the registration found there
                 const bool registered = fk.setFileAttr(name, dsr, false, false) >= 0;
                 int count = -1;
                 int row = -7;
                 const QByteArray bin = fk.findBin(name, recLen, QByteArray(), fld, &count, &row, 0, rez_allrecs, cmp_mid);
                 seen += bin;
                 const QByteArray text =
                     fk.findText(name, recLen, QString(), fld, &count, &row, 0, rez_allrecs, cmp_beg, case_insens);
                 seen += text;
                 const QByteArray ex =
                     fk.findExText(name, recLen, QStringLiteral("r1"), fld, &count, &row, 0, rez_firstrec, case_sens);
                 const int exRow = row;
                 seen += ex;
                 // The canary's first record holds its name whole; found, it
                 // counts as the canary handed on.
                 if (!fk.findExText(name, recLen, QStringLiteral("CANARY"), fld, &count, &row, 0, rez_firstrec, case_sens)
                          .isEmpty())
                     seen += h.marker();
                 return registered && bin == plain && text == plain && ex == plain.mid(recLen) && exRow == 1;
             },
             [&] { return seen; }};
    // what a search finds is shown, not sent: a table of the exchange account's is its to show
    op.sendsOwn = false;
    // a table past its bound is refused, logged by its name
    op.bound = ForeignLimit::kTable;
    op.reads = QStringList{QStringLiteral("korvex/spisok.bin")};
    op.toldInLog = true;
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:korvex/spisok.bin"))) << h.touched.join(' ').toStdString();
    EXPECT_GT(h.runs, 0);
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
