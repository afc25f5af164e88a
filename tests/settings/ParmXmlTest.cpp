/*
 * Drives a ParmXml store over a temporary work folder and checks how tables in prm and their XML
 * copies in prmxml are turned into each other. The fixture points the global paths, cache and
 * table map at its own members and fills prm with small tables, after which each fixture test
 * edits a table or a copy, runs a store operation and compares code, text and files. Results reach
 * the tests as a TypeParmRez, where 0 is success, 1 appears for a missing folder and 2 for a table
 * or copy that failed. Tables are changed through the cache, copies directly on disk, and time
 * stamps are moved by hand wherever the outcome depends on which file is newer. The layouts are
 * registered once per program, so the tests share them but not their files.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "settings/XmlParser.h"
#include "SettingsTestUtil.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"

#include <functional>
#include <vector>

namespace {

// Layouts and the table map of the tests, registered once in the global
// registry (descriptions are never unregistered).
bool registerDescriptions(QString *err)
{
    // These statics carry the outcome of the first call to later ones. A failed registration is
    // not tried again: each later test gets the same false and the same text, and stops in SetUp.
    static bool done = false;
    static bool ok = false;
    static QString error;
    if (done) {
        *err = error;
        return ok;
    }
    // Set before the work starts, so descriptions that were read before an error are not read a
    // second time by the next test.
    done = true;
    if (!tabDsr)
        tabDsr = new TabDsr();
    setRaznConst();
    // The parser object is made only while the safd tag is undefined, and before the first
    // xmlFileParser call, because the map written further down uses that tag.
    if (tabDsr->findDefTag(QStringLiteral("safd")) < 0 && !xmlParser)
        xmlParser = new XmlParser();
    // The built-in map and settings descriptions, unless another test of
    // this program has read them already (the first description wins).
    if (!tabDsr->findXmlTabVal(QStringLiteral("sysadm/Настройки ККТ/"))) {
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        if (tabDsr->xmlFileParser(&map) != 0)
            error += tabDsr->getErrText();
    }
    if (!tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Десятичная точка"))) {
        QFile nastr(QStringLiteral(":/data/tab/knastrkkt.xml"));
        if (tabDsr->xmlFileParser(&nastr) != 0)
            error += tabDsr->getErrText();
    }
    // Static, so the folder and the description file stay until the program ends instead of going
    // with the first test.
    static QTemporaryDir dir;
    const QString path = dir.filePath("parm.xml");
    // A layout is tied to its file by name: the layout "Тест параметров/Опции/Конфигурация полей"
    // belongs to the entry "Опции" under "sysadm/Тест параметров/", which is topt.bin. The rows
    // attribute is the number of records in a table made by default, one for topt.bin and none for
    // tlist.bin. The third name is long on purpose, 62 characters with its group, to overrun the
    // 40-character column of the listing.
    writeBytes(path,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n"
               "<td n=\"Тест параметров/Опции/Конфигурация полей\" rows=\"1\">\r\n"
               "  <fd n=\"имя\" t=\"TEXT\" l=\"12\" c=\"UTF8\" dflt=\"касса\"/>\r\n"
               "  <fd n=\"число\" t=\"INTEGER\" dflt=\"5\"/>\r\n"
               "  <fd n=\"флаг\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\r\n"
               "</td>\r\n"
               "<td n=\"Тест параметров/Список/Конфигурация полей\" rows=\"0\">\r\n"
               "  <fd n=\"код\" t=\"INTEGER\"/>\r\n"
               "  <fd n=\"название\" t=\"TEXT\" l=\"8\" c=\"UTF8\"/>\r\n"
               "</td>\r\n"
               "<td n=\"Тест параметров/Таблица с очень длинным названием для листинга/Конфигурация полей\" rows=\"1\">\r\n"
               "  <fd n=\"x\" t=\"INTEGER\"/>\r\n"
               "</td>\r\n"
               "<sysadm n=\"sysadm/Тест параметров/\">\r\n"
               "  <safd n=\"Опции\" id=\"topt.bin\" ty=\"BINFILE\" kesh=\"1\"/>\r\n"
               "  <safd n=\"Список\" id=\"tlist.bin\" ty=\"BINFILE\"/>\r\n"
               "  <safd n=\"Таблица с очень длинным названием для листинга\" id=\"tlong.bin\" ty=\"BINFILE\"/>\r\n"
               "</sysadm>\r\n"
               "</docs>\r\n");
    QFile f(path);
    if (tabDsr->xmlFileParser(&f) != 0)
        error += tabDsr->getErrText();
    // Errors of the built-in files and of the test file are gathered in one text, so one
    // unreadable description fails the registration as a whole.
    ok = error.isEmpty();
    *err = error;
    return ok;
}

class ParmXmlTest : public ::testing::Test
{
protected:
    // The order matters: layouts first, then the globals that lead the store to this test's folder
    // and objects, then the prm folder, and the tables last. An ASSERT that fails here keeps the
    // test body from running.
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(registerDescriptions(&err)) << err.toStdString();
        ASSERT_TRUE(dir.isValid());
        // srabPath ends with a slash and sobmPath does not; the messages expected in UpdateFolders
        // rely on the latter.
        srabPath = dir.path() + "/";
        sobmPath = dir.filePath("obmen");
        fileKesh = &fk;
        sysAdm = &sa;
        sl.startTime = QDateTime::currentDateTime();
        ASSERT_TRUE(QDir().mkpath(work("prm")));
        // Registers the files of the map with the cache, so it comes before creFileDflt and
        // setReprToFile, which address tables by names such as "/prm/topt.bin".
        sa.setKeshFileAttr();
        ASSERT_EQ(fk.creFileDflt("/prm/topt.bin"), 0);
        ASSERT_EQ(fk.creFileDflt("/prm/nastr.det"), 0);
        ASSERT_EQ(fk.creFileDflt("/prm/tlong.bin"), 0);
        // The layout has rows="0", so the file is first set empty and then given two default
        // records. Row 0 gets a name with a comma in it, eight characters as in l="8", and row 1
        // gets a code.
        ASSERT_TRUE(fk.setFile(QStringLiteral("/prm/tlist.bin"), QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt("/prm/tlist.bin", 2), 0);
        ASSERT_TRUE(fk.setReprToFile("/prm/tlist.bin", 0, "название", "хлеб,бел"));
        ASSERT_TRUE(fk.setReprToFile("/prm/tlist.bin", 1, "код", "42"));
        ASSERT_TRUE(writeBytes(work("prm/screen.xml"), "<?xml version=\"1.0\"?>\r\n<docs>\r\n</docs>\r\n"));
        // This file and nodot get no XML copy. They are here to show that the store neither
        // reports them as errors nor loses them in a rebuild.
        ASSERT_TRUE(writeBytes(work("prm/tovari.kfg"), "goods layout"));
        ASSERT_TRUE(writeBytes(work("prm/nodot"), "no dot"));
        // Starting values that differ from the 3 and 4 loaded later, so a change of these globals
        // can only come from the loaded decimal-point table.
        dpSumma = 2;
        dpKolvo = 3;
    }
    QString work(const QString &rel) const { return dir.filePath(rel); }
    // Gives plain file names in name order, so a comparison with a literal list also proves that
    // nothing else lies in the folder. A missing folder gives an empty list.
    QStringList files(const QString &rel) const { return QDir(work(rel)).entryList(QDir::Files, QDir::Name); }
    // Sets the modification time of a file a given number of seconds from now.
    void stamp(const QString &rel, int seconds)
    {
        // A file time can be set only on an open file. ReadWrite keeps the content, where
        // WriteOnly alone would truncate the table. A failed ASSERT leaves this helper only, and
        // the calling test goes on.
        QFile f(work(rel));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    }
    QString value(const QString &file, int row, const QString &field)
    {
        return fk.getReprFromFile(file, row, field, QStringLiteral("0,r, "));
    }

    // Declared first and so destroyed last, after the cache, the map and the store to which SetUp
    // points the globals.
    z7test::GlobalsGuard guard;
    QTemporaryDir dir;
    FileKesh fk;
    SysAdm sa;
    SysLog sl;
    ParmXml px;
};

// Padding for the expected listing, counted in characters and not in UTF-8 bytes: a 22-character
// name needs 40 - 22 = 18 blanks.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

TEST_F(ParmXmlTest, AllCopiesWithTheListing)
{
    ASSERT_TRUE(QDir().mkpath(work("prmxml")));
    ASSERT_TRUE(writeBytes(work("prmxml/stale.bin.xml"), "stale"));

    const TypeParmRez rez = px.parmToXml();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    // The text is compared whole: tovari.kfg and nodot, which have no copy in the list below, must
    // not leave a line of their own.
    EXPECT_EQ(rez.text, QString("Таблицы параметров преобразованы без ошибок."));
    EXPECT_EQ(files("prmxml"), QStringList({"dirinfo", "nastr.det.xml", "screen.xml.xml", "tlist.bin.xml",
                                            "tlong.bin.xml", "topt.bin.xml"}));
    // The backup holds what prmxml held before the run, here just the stale copy. That copy is
    // gone from prmxml because no table stands behind it.
    EXPECT_EQ(files("prmxmlbak"), QStringList({"stale.bin.xml"}));
    // A parameter file that is XML itself is copied byte for byte.
    EXPECT_EQ(readBytes(work("prmxml/screen.xml.xml")), readBytes(work("prm/screen.xml")));

    const QString dirinfo = QString::fromUtf8(readBytes(work("prmxml/dirinfo")));
    const QString longName = "Тест параметров/Таблица с очень длинным названием для листинга";
    // Lines are ordered by file name, not by table name. A file without a table name, such as
    // screen.xml, gets 40 blanks, and a name longer than the column is neither cut nor padded, so
    // one space alone parts it from the file.
    EXPECT_EQ(dirinfo, "Настройки ККТ/Десятичная точка" + blanks(40 - 30) + " nastr.det\r\n" + blanks(40)
                           + " screen.xml\r\n" + "Тест параметров/Список" + blanks(40 - 22) + " tlist.bin\r\n"
                           + longName + " tlong.bin\r\n" + "Тест параметров/Опции" + blanks(40 - 21)
                           + " topt.bin\r\n");
}

TEST_F(ParmXmlTest, TableThatCannotBeWritten)
{
    // The map of the tests has no entry for this name, so its bytes cannot be turned into fields.
    ASSERT_TRUE(writeBytes(work("prm/unreg.bin"), "????"));
    const TypeParmRez rez = px.parmToXml();
    EXPECT_EQ(rez.code, 2);
    EXPECT_TRUE(rez.text.startsWith("- unreg.bin. ")) << rez.text.toStdString();
    EXPECT_TRUE(rez.text.endsWith("\r\nТаблицы параметров преобразованы с ошибками."));
    EXPECT_FALSE(QFile::exists(work("prmxml/unreg.bin.xml")));
    // The listing follows the copies present. No older copy of unreg.bin exists here, so it is
    // absent; with an old copy left in place it would be listed, as StoreReplacesInPlace shows.
    EXPECT_FALSE(QString::fromUtf8(readBytes(work("prmxml/dirinfo"))).contains("unreg.bin"));
}

TEST_F(ParmXmlTest, SaveWritesOnlyChangedTables)
{
    ASSERT_EQ(px.parmToXml().code, 0);
    // The copies were written a moment ago. Putting the tables a minute back makes them clearly
    // older, so none counts as changed, whatever the resolution of the file times.
    for (const char *f : {"prm/topt.bin", "prm/tlist.bin", "prm/tlong.bin", "prm/nastr.det", "prm/screen.xml"})
        stamp(f, -60);
    const QByteArray listing = readBytes(work("prmxml/dirinfo"));
    QFile::remove(work("prmxmlbak/topt.bin.xml"));

    // Right after start-up nothing has changed.
    TypeParmRez rez = px.parmToXmlSave();
    EXPECT_EQ(rez.code, 0);
    // An empty text, unlike the closing sentence of parmToXml: a save with nothing to write stays
    // silent.
    EXPECT_EQ(rez.text, QString());
    EXPECT_EQ(readBytes(work("prmxml/dirinfo")), listing);
    EXPECT_TRUE(QFile::exists(work("prmxmlbak/topt.bin.xml"))); // the backup is refreshed

    // A changed table and a table without copy are written; a skipped one not.
    ASSERT_TRUE(fk.setReprToFile("/prm/topt.bin", 0, "число", "77"));
    // Five seconds ahead makes the table newer than its copy even if both were written within the
    // same second.
    stamp("prm/topt.bin", 5);
    stamp("prm/tlong.bin", 5);
    // Its table is still stamped a minute back, so the missing copy alone must cause the write.
    QFile::remove(work("prmxml/tlist.bin.xml"));
    // The skip list holds names of copies, with the .xml ending, and not names of tables.
    px.slSkipXml = QStringList({"tlong.bin.xml"});
    rez = px.parmToXmlSave();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    // The listing names every copy present, not only those of this run.
    const QString dirinfo = QString::fromUtf8(readBytes(work("prmxml/dirinfo")));
    // Five lines for five copies: nastr.det, screen.xml, tlist.bin, tlong.bin and topt.bin. The
    // skipped tlong.bin counts too, since its copy from the first run is still there.
    EXPECT_EQ(dirinfo.count("\r\n"), 5) << dirinfo.toStdString();
    EXPECT_TRUE(dirinfo.contains(" tlist.bin\r\n"));
    EXPECT_TRUE(dirinfo.contains(" topt.bin\r\n"));
    EXPECT_TRUE(dirinfo.contains(" tlong.bin\r\n"));
    EXPECT_TRUE(readBytes(work("prmxml/topt.bin.xml")).contains("v=\"77\""));
}

TEST_F(ParmXmlTest, LoadOnlyWhereTheCopyDiffers)
{
    ASSERT_EQ(px.parmToXml().code, 0);
    // An old time makes any rewrite visible: a table written again would carry the present time in
    // place of the one ten minutes back.
    stamp("prm/topt.bin", -600);
    stamp("prm/tlist.bin", -600);
    const QDateTime before = QFileInfo(work("prm/topt.bin")).lastModified();
    const QDateTime listBefore = QFileInfo(work("prm/tlist.bin")).lastModified();

    // Identical copies: the tables keep their time stamps.
    TypeParmRez rez = px.parmFromXmlIfNotEq();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    EXPECT_EQ(rez.text, QString("Папка параметров создана без ошибок."));
    EXPECT_EQ(QFileInfo(work("prm/topt.bin")).lastModified(), before);

    // A changed copy rewrites its table; the decimal-point table sets the globals.
    QByteArray copy = readBytes(work("prmxml/topt.bin.xml"));
    // Makes sure that the replacement below has something to change; otherwise the copy would stay
    // identical and the load would rightly do nothing.
    ASSERT_TRUE(copy.contains("v=\"5\""));
    copy.replace("v=\"5\"", "v=\"9\"");
    ASSERT_TRUE(writeBytes(work("prmxml/topt.bin.xml"), copy));
    QByteArray dp = readBytes(work("prmxml/nastr.det.xml"));
    const QByteArray sum = QString("n=\"сумма:десятичная точка\" v=\"").toUtf8();
    const QByteArray qty = QString("n=\"количество:десятичная точка\" v=\"").toUtf8();
    ASSERT_TRUE(dp.contains(sum + "2\"")) << dp.constData();
    // The field name is part of each pattern because the two replacements run one after the other.
    // With the bare values, the sum changed from 2 to 3 would be caught by the second step and end
    // up as 4.
    dp.replace(sum + "2\"", sum + "3\"").replace(qty + "3\"", qty + "4\"");
    ASSERT_TRUE(writeBytes(work("prmxml/nastr.det.xml"), dp));
    ASSERT_TRUE(writeBytes(work("prmxml/screen.xml.xml"), "<docs>new</docs>"));
    rez = px.parmFromXmlIfNotEq();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    EXPECT_EQ(value("/prm/topt.bin", 0, "число"), QString("9"));
    EXPECT_NE(QFileInfo(work("prm/topt.bin")).lastModified(), before);
    // Loading is decided for each table by itself: tlist.bin keeps its old time although other
    // tables are rewritten in the same run.
    EXPECT_EQ(QFileInfo(work("prm/tlist.bin")).lastModified(), listBefore);
    EXPECT_EQ(readBytes(work("prm/screen.xml")), QByteArray("<docs>new</docs>"));
    EXPECT_EQ(dpSumma, 3);
    EXPECT_EQ(dpKolvo, 4);
}

TEST_F(ParmXmlTest, DroppedFieldLoadsAtStartButFailsTheFullRebuild)
{
    ASSERT_EQ(px.parmToXml().code, 0);
    // The copy was made before this change and still holds 5. The numbers 31 in the table, 5 in
    // the old copy and 6 in the edited one tell afterwards where a value came from.
    ASSERT_TRUE(fk.setReprToFile("/prm/topt.bin", 0, "число", "31"));
    QByteArray copy = readBytes(work("prmxml/topt.bin.xml"));
    // Adds a field that the layout does not have, as a copy made with an older layout would.
    copy.replace(" </nr>", "  <ri n=\"старое поле\" v=\"1\" />\r\n </nr>");
    copy.replace("v=\"5\"", "v=\"6\"");
    ASSERT_TRUE(writeBytes(work("prmxml/topt.bin.xml"), copy));

    TypeParmRez rez = px.parmFromXmlIfNotEq();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    EXPECT_EQ(value("/prm/topt.bin", 0, "число"), QString("6"));

    ASSERT_TRUE(fk.setReprToFile("/prm/topt.bin", 0, "число", "31"));
    // The same copy that was just accepted fails here: the full rebuild is strict about unknown
    // fields, keeps the old table and puts the name of the copy on the error list.
    rez = px.parmFromXml();
    EXPECT_EQ(rez.code, 2) << rez.text.toStdString();
    EXPECT_TRUE(rez.text.contains("Файл prm/topt.bin. ")) << rez.text.toStdString();
    EXPECT_TRUE(rez.text.contains(". Оставлен старый.\r\nПапка параметров создана с ошибками."));
    EXPECT_EQ(px.slErrXml, QStringList({"topt.bin.xml"}));
    // The table is back from the backup; files without copy are kept.
    ASSERT_TRUE(fk.reload("/prm/topt.bin"));
    EXPECT_EQ(value("/prm/topt.bin", 0, "число"), QString("31"));
    EXPECT_EQ(readBytes(work("prm/tovari.kfg")), QByteArray("goods layout"));
    // The backup takes in the whole prm folder, files without a copy included.
    EXPECT_EQ(readBytes(work("prmbak/tovari.kfg")), QByteArray("goods layout"));

    // The error list is retried leniently, as at start-up, and empties.
    px.remFromErrListXml("/prm/none.bin");
    EXPECT_EQ(px.slErrXml.size(), 1);
    rez = px.parmFromErrListXmlIfNotEq(true, true);
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    EXPECT_TRUE(px.slErrXml.isEmpty());
}

TEST_F(ParmXmlTest, SkippedCopiesAndFolderErrors)
{
    // No copies have been written yet, so prmxml does not exist. That is a folder error, code 1,
    // and the text opens with the heading of the operation.
    TypeParmRez rez = px.parmFromXmlIfNotEq();
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.text, QString("Создание папки параметров.\r\nНет папки %1.").arg(work("prmxml")));

    ASSERT_EQ(px.parmToXml().code, 0);
    QByteArray copy = readBytes(work("prmxml/topt.bin.xml"));
    // Text in an INTEGER field. The copy is on the skip list, so it is not loaded and shows up
    // neither in the result nor on the error list.
    copy.replace("v=\"5\"", "v=\"не число\"");
    ASSERT_TRUE(writeBytes(work("prmxml/topt.bin.xml"), copy));
    px.slSkipXml = QStringList({"topt.bin.xml"});
    rez = px.parmFromXmlIfNotEq();
    EXPECT_EQ(rez.code, 0);
    EXPECT_FALSE(rez.text.contains("topt"));
    EXPECT_TRUE(px.slErrXml.isEmpty());

    // The list is empty at this point, and the call must cope with that.
    px.remFromErrListXml("/prm/frshtrih.dtp");
    px.slErrXml = QStringList({"a.xml", "frshtrih.dtp.xml", "frshtrih.dtp.xml"});
    // One call takes out one entry: of the two equal names, one remains.
    px.remFromErrListXml("/prm/frshtrih.dtp");
    EXPECT_EQ(px.slErrXml, QStringList({"a.xml", "frshtrih.dtp.xml"}));
}

// Writing the copies and rebuilding the tables never empty a folder: a table
// or copy is replaced only when its new content is complete, and the cache
// keeps what the disk holds.
TEST_F(ParmXmlTest, StoreReplacesInPlace)
{
    ASSERT_EQ(px.parmToXml().code, 0);
    const QByteArray oldCopy = readBytes(work("prmxml/topt.bin.xml"));
    // Leftovers of saves cut short by a power cut.
    ASSERT_TRUE(writeBytes(work("prm/topt.bin.z7save"), "torn"));
    // One leftover lies beside a table and one beside a copy, because parmToXml is expected to
    // clear both folders, even in a run that ends with errors.
    ASSERT_TRUE(writeBytes(work("prmxml/tlist.bin.xml.z7save"), "torn"));

    // A failing table keeps its old copy, and nothing stale is dropped then.
    ASSERT_TRUE(writeBytes(work("prmxml/stale.bin.xml"), "stale"));
    ASSERT_TRUE(writeBytes(work("prm/unreg.bin"), "????"));
    ASSERT_TRUE(writeBytes(work("prmxml/unreg.bin.xml"), "old copy"));
    // One failing table has two effects: its old copy stays, and the removal of stale copies is
    // put off, since it waits for a run without errors.
    TypeParmRez rez = px.parmToXml();
    EXPECT_EQ(rez.code, 2) << rez.text.toStdString();
    EXPECT_EQ(readBytes(work("prmxml/unreg.bin.xml")), QByteArray("old copy"));
    EXPECT_TRUE(QFile::exists(work("prmxml/stale.bin.xml")));
    EXPECT_EQ(readBytes(work("prmxml/topt.bin.xml")), oldCopy);
    EXPECT_FALSE(files("prm").contains("topt.bin.z7save"));
    EXPECT_FALSE(files("prmxml").contains("tlist.bin.xml.z7save"));
    const QString dirinfo = QString::fromUtf8(readBytes(work("prmxml/dirinfo")));
    // Both names are listed because their copies are present, although one table failed and the
    // other does not exist.
    EXPECT_TRUE(dirinfo.contains(" unreg.bin\r\n")) << dirinfo.toStdString();
    EXPECT_TRUE(dirinfo.contains(" stale.bin\r\n"));

    // Once every copy is written the stale ones go.
    QFile::remove(work("prm/unreg.bin"));
    rez = px.parmToXml();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    // Besides stale.bin.xml, the old copy of unreg.bin is gone too, as its table was removed
    // before this run.
    EXPECT_EQ(files("prmxml"), QStringList({"dirinfo", "nastr.det.xml", "screen.xml.xml", "tlist.bin.xml",
                                            "tlong.bin.xml", "topt.bin.xml"}));

    // The full rebuild keeps the tables without copy and goes through the
    // cache, whose copy agrees with the disk afterwards.
    QFile::remove(work("prmxml/tlong.bin.xml"));
    ASSERT_TRUE(fk.setReprToFile("/prm/topt.bin", 0, "число", "31"));
    ASSERT_TRUE(fk.setReprToFile("/prm/tlong.bin", 0, "x", "8"));
    rez = px.parmFromXml();
    EXPECT_EQ(rez.code, 0) << rez.text.toStdString();
    EXPECT_EQ(value("/prm/topt.bin", 0, "число"), QString("5"));
    // Compares the cached bytes with those on disk: a rebuild that wrote past the cache would
    // leave the old 31 in memory.
    EXPECT_EQ(fk.getFile("/prm/topt.bin").value_or(QByteArray()), readBytes(work("prm/topt.bin")));
    EXPECT_EQ(value("/prm/tlong.bin", 0, "x"), QString("8"));
    EXPECT_EQ(readBytes(work("prm/nodot")), QByteArray("no dot"));
    EXPECT_EQ(readBytes(work("prm/tovari.kfg")), QByteArray("goods layout"));
}

// The store's writes on each way a file system refuses a write (a folder in
// the file's place, a disk that fills, a write that fails when flushed): the
// result is not 0 and says what failed, and the old file stays whole, the
// cached copy of a table too.
TEST_F(ParmXmlTest, EveryWriteReportsAFailingFileSystemAndKeepsTheOldFile)
{
    ASSERT_EQ(px.parmToXml().code, 0);
    ASSERT_TRUE(fk.setReprToFile("/prm/topt.bin", 0, "число", "31"));  // the table now differs from its copy
    // One store operation, with the path relative to the work folder of the file whose write is
    // made to fail: a copy for the operations that write XML, a table for those that read it.
    struct Case {
        const char *what;
        const char *failing;  // the file that cannot be written
        std::function<TypeParmRez()> write;
    };
    const std::vector<Case> cases = {
        {"parmListToXml", "prmxml/topt.bin.xml", [&] { return px.parmListToXml(QStringList{"topt.bin"}); }},
        {"parmToXml", "prmxml/topt.bin.xml", [&] { return px.parmToXml(); }},
        {"parmToXmlList", "prmxml/topt.bin.xml", [&] { return px.parmToXmlList(QStringList{"topt.bin"}, QStringList()); }},
        {"parmFromXml", "prm/topt.bin", [&] { return px.parmFromXml(); }},
        {"parmFromListXml", "prm/topt.bin", [&] { return px.parmFromListXml(QStringList{"topt.bin.xml"}, false); }},
    };
    // Five operations by three kinds of failure make 15 rounds on the same files. Since a failed
    // write must change nothing, the table stays at 31 and its copy at 5, and each round again
    // finds a difference to write.
    for (const Case &c : cases) {
        for (z7test::FsFailure how :
             {z7test::FsFailure::FolderInPlace, z7test::FsFailure::DiskFull, z7test::FsFailure::FlushFails}) {
            SCOPED_TRACE(std::string(c.what) + ", " + z7test::fsFailureName(how));
            const QString path = work(c.failing);
            const QByteArray old = readBytes(path);
            const QByteArray table = fk.getFile("/prm/topt.bin").value_or(QByteArray("none"));
            ASSERT_GT(old.size(), 16);
            TypeParmRez rez;
            QByteArray inPlace;
            {
                // The failure lasts as long as this object lives. The block ends before the later
                // checks, so that they read the path under normal conditions again.
                z7test::FailingPath fail(path, how);
                ASSERT_TRUE(fail.ready());
                rez = c.write();
                // Read while the failure is still in force, to prove that the old file is whole
                // during it and not just afterwards. With a folder in the file's place there would
                // be no file to read.
                if (how == z7test::FsFailure::DiskFull)
                    inPlace = readBytes(path);
            }
            EXPECT_NE(rez.code, 0);
            // A full disk stops the store at its first write, the backup of
            // the folder: the text names that step.
            if (how == z7test::FsFailure::DiskFull) {
                EXPECT_FALSE(rez.text.isEmpty());
                EXPECT_EQ(inPlace, old);
            } else {
                EXPECT_TRUE(rez.text.contains("topt.bin")) << rez.text.toStdString();
            }
            EXPECT_EQ(readBytes(path), old);
            EXPECT_EQ(fk.getFile("/prm/topt.bin").value_or(QByteArray("none")), table);
        }
    }
}

TEST_F(ParmXmlTest, MessagesWithAHeading)
{
    // The heading is used once: it goes before the first message, the later one is added on a line
    // of its own, and the field is then empty for the next operation.
    px.msgHead = "Заголовок.";
    px.lastMsg(0, "Первое.");
    px.lastMsg(1, "Второе.");
    EXPECT_EQ(px.getLastMsg(), QString("Заголовок.\r\nПервое.\r\nВторое."));
    EXPECT_TRUE(px.msgHead.isEmpty());
}

TEST(ParmXmlErrList, RemainingErrorsJudged)
{
    // errs holds names of copies, while fr and dopFr are names without an ending: "frshtrih"
    // stands against "frshtrih.dtp.xml". The expected result is 1 when the errors left can be
    // tolerated and 0 when one of them counts.
    struct Case
    {
        QStringList errs;
        const char *dus;
        const char *skd;
        const char *fr;
        const char *dopFr;
        int expected;
    };
    // An error in the .dtp table counts if it belongs to either of the two given names:
    // frshtrih.dtp.xml gives 0 for "frshtrih" but 1 for "frmstar", and frmstar.dtp.xml gives 0
    // once "frmstar" is passed as the second name. An error in kasosn_opt.bin.xml counts whichever
    // systems are set.
    const Case cases[] = {
        {{}, "", "", "frshtrih", "", 1},
        {{"dusvrx_opt.bin.xml"}, "duszlm", "", "frshtrih", "", 1},
        {{"frshtrih.dtp.xml"}, "", "", "frshtrih", "", 0},
        {{"frshtrih.dtp.xml"}, "", "", "frmstar", "", 1},
        {{"frmstar.dtp.xml"}, "", "", "frshtrih", "frmstar", 0},
        {{"dopfrx.bin.xml"}, "", "", "frshtrih", "", 1},
        {{"kasosn_opt.bin.xml"}, "", "", "frshtrih", "", 0},
        {{"kasosn_opt.bin.xml"}, "duszlm", "skdzlm", "frshtrih", "", 0},
        // Tables of the active systems are tolerated, of other systems dropped.
        {{"duszlm_opt.bin.xml", "skdvrx.bin.xml"}, "duszlm", "skdvrx", "fratol", "", 1},
        // With no system configured their tables do not count at all.
        {{"dusglm.bin.xml", "skdzlm.bin.xml"}, "", "", "fratol", "", 1},
        // "dus" alone is no table of a system.
        {{"dus"}, "duszlm", "", "fratol", "", 0},
    };
    SysLog sl;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errs.join(",").toStdString() + " dus=" + c.dus + " skd=" + c.skd);
        // A new store for each case, so that no error list carries over. The system names are set
        // in full each time for the same reason, empty ones included.
        ParmXml px;
        px.slErrXml = c.errs;
        sl.dusId = c.dus;
        sl.skdId = c.skd;
        EXPECT_EQ(px.testFrSlXmlErr(c.fr, c.dopFr), c.expected);
    }
}

TEST_F(ParmXmlTest, UpdateFolders)
{
    for (const char *d : {"prmxml", "tab", "usr"})
        ASSERT_TRUE(QDir().mkpath(work(d)));
    ASSERT_TRUE(writeBytes(work("prmxml/a.bin.xml"), "A"));
    ASSERT_TRUE(writeBytes(work("tab/t.xml"), "T"));
    ASSERT_TRUE(writeBytes(work("usr/u.xml"), "U"));
    ASSERT_TRUE(QDir().mkpath(work("obmen/data/prmxml")));
    ASSERT_TRUE(QDir().mkpath(work("obmen/data/tab")));
    ASSERT_TRUE(QDir().mkpath(work("obmen/data/usr")));
    ASSERT_TRUE(writeBytes(work("obmen/data/prmxml/a.bin.xml"), "A"));
    ASSERT_TRUE(writeBytes(work("obmen/data/tab/t.xml"), "T"));
    ASSERT_TRUE(writeBytes(work("obmen/data/usr/u.xml"), "U"));

    // Compares the working folders with the reference folder "data" under the exchange folder.
    // Here they agree, so both result folders are made but stay empty.
    TypeParmRez rez = px.parmtabObnov("data", "datanew", "datadel");
    EXPECT_EQ(rez.code, 0);
    EXPECT_EQ(rez.text, QString("Папки обновлений созданы: %1.").arg(work("obmen/datanew")));
    EXPECT_TRUE(QDir(work("obmen/datanew")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(work("obmen/datadel")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // One file with new content and one that the reference folder lacks: both must go to datanew.
    ASSERT_TRUE(writeBytes(work("tab/t.xml"), "T2"));
    ASSERT_TRUE(writeBytes(work("usr/new.xml"), "N"));
    rez = px.parmtabObnov("data", "datanew", "datadel");
    EXPECT_EQ(rez.code, 0);
    // A subfolder appears only where it has something to hold: prmxml is unchanged and gets none,
    // and in usr the unchanged u.xml is left out.
    EXPECT_EQ(QDir(work("obmen/datanew")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"tab", "usr"}));
    EXPECT_EQ(readBytes(work("obmen/datanew/tab/t.xml")), QByteArray("T2"));
    EXPECT_EQ(files("obmen/datanew/usr"), QStringList({"new.xml"}));

    rez = px.parmtabObnov("nothere", "datanew", "datadel");
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.text, QString("Нет папки %1.").arg(work("obmen/nothere")));

    // No exchange folder configured: nothing is made or emptied anywhere.
    const QString saved = sobmPath;
    // With an empty base the path becomes "/data", at the root of the file system, so the call has
    // to stop before it touches a folder. The global is put back right after the call, ahead of
    // the checks.
    sobmPath.clear();
    rez = px.parmtabObnov("data", "datanew", "datadel");
    sobmPath = saved;
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.text, QString("Нет папки /data."));
}
