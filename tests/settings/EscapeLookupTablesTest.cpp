// Look-ups of settings tables and component parameters over the program's
// description registry, table-to-file map and cache.
#include "common/EscapeLookup.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/ParmXml.h"
#include "settings/SettingsLookup.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/RelItem.h"
#include "tables/SysAdm.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The descriptions of the tests, read once into the program's registry.
struct Descriptions {
    // Stays false when the text below can't be parsed; SetUp then stops every test of the fixture
    // with the parser's message.
    bool ok = false;
    Descriptions()
    {
        QTemporaryDir dir;  // the description file is needed only while read
        z7test::ensureSysadmVocabulary();
        // The table "Без файла" has a layout but no entry in the sysadm map, for the failing
        // look-ups. The nr blocks give the three places a component's parameters may stand in:
        // under its name, under its name with a display size behind, and under a longer name of
        // two parts.
        ok = z7test::parseDescr(dir.path(), QStringLiteral("i5lookup.xml"), QString::fromUtf8(
            "<td n=\"Тест i5/Опции/Конфигурация полей\" rows=\"2\">\r\n"
            "  <fd n=\"название\" t=\"TEXT\" l=\"20\" dflt=\"Касса 1\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Тест i5/Без файла/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"x\" t=\"INTEGER\"/>\r\n"
            "</td>\r\n"
            "<sysadm n=\"sysadm/Тест i5/\">\r\n"
            "  <safd n=\"Опции\" id=\"i5opt.bin\"/>\r\n"
            "</sysadm>\r\n"
            "<nr n=\"ВесыI5/Параметры\"><ri n=\"порт\" v=\"/dev/ttyS1\"/><ri n=\"размер\" v=\"3,4\"/></nr>\r\n"
            "<nr n=\"ДисплейI5/Параметры/800x600\"><ri n=\"шрифт\" v=\"12\"/></nr>\r\n"
            "<nr n=\"ПинпадI5/Сбер/Параметры\"><ri n=\"таймаут\" v=\"30\"/></nr>\r\n"));
    }
};

Descriptions &descriptions()
{
    // Parsed at the first call and then shared. The object is deliberately held by pointer and not
    // deleted, so it has no destructor to run when the process ends.
    static Descriptions *d = new Descriptions();
    return *d;
}

// Gives each test its own cache, file map and work folder by pointing the program's globals at
// members of the fixture. The parsed descriptions are shared, because the registry is global.
class Lookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(descriptions().ok) << tabDsr->getErrText().toStdString();
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        fileKesh = &fk;
        sysAdm = &sa;
        // Loads the table-to-file map from the parsed sysadm block. This is where "Опции" gets its
        // file i5opt.bin.
        sa.setKeshFileAttr(tabDsr->findXmlTabVal(QString::fromUtf8("sysadm/Тест i5/")));
    }
    void TearDown() override
    {
        // The globals have to go back before fk and sa are destroyed with the fixture, or they
        // would point at dead objects.
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
        // Also a global: a text left from a failed look-up would break the check for an empty
        // error in the next test.
        lastTabErr.clear();
    }

    // Declared before the cache, so it is destroyed after it and the folder is still there while
    // fk goes away.
    z7test::WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
};

} // namespace

TEST_F(Lookups, LayoutAndFileOfSettingsTables)
{
    bool ok = false;
    const QString folder = QString::fromUtf8("Тест i5/");
    BinTabDsr *dsr = setDsr(folder, QString::fromUtf8("Опции"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(dsr, nullptr);
    EXPECT_TRUE(lastTabErr.isEmpty());

    EXPECT_EQ(setDsr(folder, QString::fromUtf8("Нет такой"), &ok), nullptr);
    EXPECT_FALSE(ok);
    // The error text is the table's name as asked for, without the folder in front.
    EXPECT_EQ(lastTabErr, QString::fromUtf8("Нет такой"));

    // The file is created with its default records on first use.
    QString fn;
    EXPECT_EQ(setDsrFnDflt(folder, QString::fromUtf8("Опции"), &fn, &ok), dsr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fn, "/prm/i5opt.bin");
    // The description says rows="2", hence two default records one after the other.
    EXPECT_EQ(z7test::readBytes(wd.path("/prm/i5opt.bin")), dsr->dfltRec + dsr->dfltRec);
    // Reads the name from the first record, "Касса 1" by default. An empty file name gives an
    // empty string.
    EXPECT_EQ(getDopKompCaseParam(fn), QString::fromUtf8("Касса 1"));
    EXPECT_EQ(getDopKompCaseParam(QString()), QString());

    // An existing file is left as it is.
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QString::fromUtf8("название"), "Склад"));
    EXPECT_EQ(setFnDflt(folder, QString::fromUtf8("Опции"), &ok), fn);
    EXPECT_TRUE(ok);
    EXPECT_EQ(getDopKompCaseParam(fn), QString::fromUtf8("Склад"));

    // A layout without a file in the map.
    fn = "unchanged";
    EXPECT_NE(setDsrFnDflt(folder, QString::fromUtf8("Без файла"), &fn, &ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fn, "");
    EXPECT_EQ(setFnDflt(folder, QString::fromUtf8("Без файла"), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(lastTabErr, QString::fromUtf8("Без файла"));
}

TEST_F(Lookups, ComponentParameters)
{
    const QString savedKind = dk_type;
    // The display size takes part in the look-up. It is a global, so the old value is put back by
    // hand below.
    dk_type = "800x600";
    EXPECT_EQ(getKompParam(QString::fromUtf8("ВесыI5"), QString::fromUtf8("порт")), "/dev/ttyS1");
    // The part after the slash has no parameters of its own, so the look-up falls back to those of
    // "ВесыI5". It does not work the other way: "ПинпадI5" alone doesn't find what stands under
    // "ПинпадI5/Сбер".
    EXPECT_EQ(getKompParam(QString::fromUtf8("ВесыI5/что-то"), QString::fromUtf8("порт")),
              "/dev/ttyS1");
    EXPECT_EQ(getKompParam(QString::fromUtf8("ВесыI5"), QString::fromUtf8("нет")), "");
    EXPECT_EQ(getKompParam(QString::fromUtf8("ДисплейI5"), QString::fromUtf8("шрифт")), "12");
    EXPECT_EQ(getKompParam(QString::fromUtf8("ПинпадI5/Сбер"), QString::fromUtf8("таймаут")), "30");
    EXPECT_EQ(getKompParam(QString::fromUtf8("ПинпадI5"), QString::fromUtf8("таймаут")), "");
    EXPECT_EQ(getKompParam(QString(), QString::fromUtf8("порт")), "");
    dk_type = "1024x768";
    // The same component under another size finds nothing, since its parameters exist for 800x600
    // alone.
    EXPECT_EQ(getKompParam(QString::fromUtf8("ДисплейI5"), QString::fromUtf8("шрифт")), "");
    dk_type = savedKind;

    XmlNamRel *rel = tabDsr->findNRelation(QString::fromUtf8("ВесыI5/Параметры"));
    ASSERT_NE(rel, nullptr);
    bool ok = false;
    // "3,4" is split at the comma into two numbers. A value that is no such pair gives (0, 0) with
    // ok false, so zeros by themselves don't tell failure from a stored "0,0".
    EXPECT_EQ(getPara("ignored", rel->rel, QString::fromUtf8("размер"), &ok), qMakePair(3, 4));
    EXPECT_TRUE(ok);
    EXPECT_EQ(getPara("ignored", rel->rel, QString::fromUtf8("порт"), &ok), qMakePair(0, 0));
    EXPECT_FALSE(ok);
}

TEST_F(Lookups, XmlCopyOfOneParameterTable)
{
    bool ok = false;
    const QString fn = setFnDflt(QString::fromUtf8("Тест i5/"), QString::fromUtf8("Опции"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(fk.setReprToFile(fn, 1, QString::fromUtf8("название"), QString::fromUtf8("Бар <№2>")));
    ParmXml *saved = parmXml;
    ParmXml store;
    // The global points at a local store just for this call and goes back at once, before store
    // leaves its scope.
    parmXml = &store;
    EXPECT_TRUE(setXml(fn));
    parmXml = saved;
    const QByteArray xml = z7test::readBytes(wd.path("/prmxml/i5opt.bin.xml"));
    // The angle brackets must be escaped, or the attribute would not be valid XML; other
    // characters stay as UTF-8. The copy of /prm/i5opt.bin lies under /prmxml with .xml added.
    EXPECT_TRUE(xml.contains(QString::fromUtf8("v=\"Бар &lt;№2&gt;\"").toUtf8())) << xml.constData();
}
