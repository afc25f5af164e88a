#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/XmlParser.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/Fld.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "SettingsTestUtil.h"

namespace {

// A fresh registry with the vocabulary, put in place of the global one while
// a test runs.
class VocabularyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTabDsr = tabDsr;
        savedParser = xmlParser;
        tabDsr = new TabDsr();
        xmlParser = new XmlParser();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        delete xmlParser;
        xmlParser = savedParser;
        tabDsr = savedTabDsr; // the test registry is left alive: objects are never freed
    }
    // Parses a description document; returns the reader's result.
    int parse(const QByteArray &body)
    {
        const QString path = dir.filePath(QString("d%1.xml").arg(++count));
        EXPECT_TRUE(writeBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n" + body + "\r\n</docs>\r\n"));
        QFile f(path);
        return tabDsr->xmlFileParser(&f);
    }
    static QStringList items(const QList<RelItem> *rel)
    {
        QStringList out;
        for (const RelItem &r : *rel)
            out << r.n + "=" + r.v;
        return out;
    }
    DefTag *tag(const QString &name) { return tabDsr->defTags->at(tabDsr->findDefTag(name)); }

    TabDsr *savedTabDsr = nullptr;
    XmlParser *savedParser = nullptr;
    QTemporaryDir dir;
    int count = 0;
};

} // namespace

TEST_F(VocabularyTest, TagsFollowTheTableLayerInOrder)
{
    const QStringList expected = {"fd",    "td",  "nr",    "mop", "mopl",  "kop",     "kopl", "font",
                                  "tabrows", "vjc", "vjt", "vjf",   "vjr",  "str",     "chd",  "key",
                                  "kb",    "kbrow", "kbc", "wid",   "style", "kbstyle", "safd", "sysadm",
                                  "rabpap", "y0"};
    QStringList names;
    for (DefTag *t : *tabDsr->defTags)
        names << t->name;
    EXPECT_EQ(names, expected);

    EXPECT_EQ(tag("mop")->kind, 10);
    EXPECT_EQ(tag("mopl")->kind, 4);
    EXPECT_EQ(tag("mopl")->subTag, QString("mop"));
    EXPECT_EQ(tag("font")->kind, 1);
    EXPECT_EQ(tag("vjc")->key->name, QString("hd"));
    EXPECT_EQ(tag("vjf")->key->name, QString("hd"));
    EXPECT_EQ(tag("kbrow")->key->name, QString("y"));
    EXPECT_EQ(tag("kb")->subTag, QString("key"));
    EXPECT_EQ(tag("sysadm")->subTag, QString("safd"));
    EXPECT_EQ(tag("wid")->attrs.size(), 23);
    EXPECT_EQ(tag("str")->attrs.size(), 20);
    EXPECT_EQ(tag("safd")->attrs.size(), 13);

    // One definition serves every tag that names it.
    DefName *pk = tag("mop")->attrs.at(0);
    EXPECT_EQ(pk, tag("kop")->attrs.at(1));
    EXPECT_EQ(pk, tag("key")->attrs.at(15));
    EXPECT_EQ(pk->flags, 2);
    EXPECT_EQ(pk->kind, 2);
    ASSERT_EQ(pk->values->size(), 40);
    EXPECT_EQ(pk->values->first(), QString("UNDEF"));
    EXPECT_EQ(pk->values->at(21), QString("0"));
    EXPECT_EQ(pk->values->last(), QString("SBP"));
    EXPECT_EQ(tag("font")->attrs.at(1), tag("wid")->attrs.at(4)); // fs
    EXPECT_EQ(*tag("kbrow")->attrs.at(0)->values, QStringList({"рус", "лат"}));
    EXPECT_EQ(*tag("safd")->attrs.at(4)->values, QStringList({"UNDEF", "WIN1251", "IBM866", "UTF8"}));
    EXPECT_EQ(*tag("wid")->attrs.at(13)->values, QStringList({"TOP", "BOTTOM", "VCENTER", "LEFT", "RIGHT"}));
}

TEST_F(VocabularyTest, MacroWithPseudoKeyOutsideTheList)
{
    ASSERT_EQ(parse("<mopl n=\"kasmacro\">\r\n"
                    "  <mop n=\"VES\"><pk>UMNOG</pk><pk>VESI</pk></mop>\r\n"
                    "  <mop n=\"ITG\" pk=\"ITOG\"/>\r\n"
                    "</mopl>\r\n"
                    "<kopl n=\"kasprdoper\"><kop n=\"OPL\" pk=\"SUMMA\"><mo>ITG</mo><mo>VES</mo><pk>OPLATA</pk></kop></kopl>"),
              0)
        << tabDsr->getErrText().toStdString();
    XmlTabDsr *macros = tabDsr->findXmlTabVal("kasmacro");
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->flds->size(), 2);
    EXPECT_EQ(macros->flds->at(0)->n, QString("VES"));
    EXPECT_EQ(items(macros->flds->at(0)->rel), QStringList({"pk=UMNOG", "pk=VESI"}));
    EXPECT_EQ(items(macros->flds->at(1)->rel), QStringList({"pk=ITOG"}));
    XmlTabDsr *ops = tabDsr->findXmlTabVal("kasprdoper");
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(items(ops->flds->at(0)->rel), QStringList({"pk=SUMMA", "mo=ITG", "mo=VES", "pk=OPLATA"}));
}

TEST_F(VocabularyTest, RepeatRules)
{
    // fs given as an attribute and again as a child element.
    EXPECT_EQ(parse("<font n=\"f1\" fs=\"12\"><fs>14</fs></font>"), -1);
    EXPECT_TRUE(tabDsr->getErrText().contains("повторный атрибут fs")) << tabDsr->getErrText().toStdString();

    // Repeatable template items keep document order after the attributes.
    ASSERT_EQ(parse("<chd n=\"chk\" rows=\"3\"><str n=\"s1\" ml=\"40\"><ti>A</ti><ti>B</ti><nl/><ti>C</ti></str></chd>"), 0)
        << tabDsr->getErrText().toStdString();
    XmlTabDsr *chd = tabDsr->findXmlTabVal("chk");
    ASSERT_NE(chd, nullptr);
    EXPECT_EQ(items(chd->rel), QStringList({"rows=3"}));
    EXPECT_EQ(items(chd->flds->at(0)->rel), QStringList({"ml=40", "ti=A", "ti=B", "nl=", "ti=C"}));
}

TEST_F(VocabularyTest, KeyboardRowsWithTheSameY)
{
    ASSERT_EQ(parse("<kbc n=\"kbd\">"
                    "<kbrow y=\"1\" reg=\"рус\"><chars0>йцукен</chars0><chars1>ЙЦУКЕН</chars1></kbrow>"
                    "<kbrow y=\"1\" reg=\"лат\" chars0=\"qwerty\"/>"
                    "</kbc>"),
              0)
        << tabDsr->getErrText().toStdString();
    XmlTabDsr *kbc = tabDsr->findXmlTabVal("kbd");
    ASSERT_NE(kbc, nullptr);
    ASSERT_EQ(kbc->flds->size(), 2);
    EXPECT_EQ(items(kbc->flds->at(0)->rel), QStringList({"reg=рус", "chars0=йцукен", "chars1=ЙЦУКЕН"}));
    EXPECT_EQ(items(kbc->flds->at(1)->rel), QStringList({"reg=лат", "chars0=qwerty"}));
}

TEST_F(VocabularyTest, KeyAttributesOtherThanN)
{
    EXPECT_EQ(parse("<vjt n=\"v1\"><vjc n=\"Код\" w=\"10\"/></vjt>"), -1);
    EXPECT_TRUE(tabDsr->getErrText().contains("нет ключевого атрибута hd")) << tabDsr->getErrText().toStdString();
    EXPECT_EQ(parse("<vjr n=\"r1\"><vjf n=\"x\" jf=\"a\"/></vjr>"), -1);
    EXPECT_TRUE(tabDsr->getErrText().contains("нет ключевого атрибута hd"));
    EXPECT_EQ(parse("<kbc n=\"k1\"><kbrow n=\"1\"/></kbc>"), -1);
    EXPECT_TRUE(tabDsr->getErrText().contains("нет ключевого атрибута y"));

    ASSERT_EQ(parse("<vjt n=\"v2\" fs=\"10\"><vjc hd=\"Код\" a=\"RIGHT\" w=\"10\"><jf>code</jf></vjc></vjt>"), 0)
        << tabDsr->getErrText().toStdString();
    XmlTabDsr *vjt = tabDsr->findXmlTabVal("v2");
    ASSERT_NE(vjt, nullptr);
    EXPECT_EQ(vjt->flds->at(0)->n, QString("Код"));
    EXPECT_EQ(items(vjt->flds->at(0)->rel), QStringList({"a=RIGHT", "w=10", "jf=code"}));
}

TEST_F(VocabularyTest, RelationsAndMapEntries)
{
    ASSERT_EQ(parse("<rabpap n=\"конфигурация\" papka=\"/home/z7\"><ri n=\"рабочая папка\" v=\"/home/z7/rab\"/></rabpap>\r\n"
                    "<wid n=\"lbl\" hd=\"Итог\" wt=\"lb\" fs=\"20\" bogus=\"x\"/>\r\n"
                    "<sysadm n=\"sysadm/Настройки ККТ/\"><safd n=\"Десятичная точка\" id=\"dp.bin\" ty=\"BINFILE\"/></sysadm>\r\n"
                    "<y0 n=\"err\" y=\"120\"/>"),
              0)
        << tabDsr->getErrText().toStdString();
    XmlNamRel *rab = tabDsr->findNRelation("конфигурация");
    ASSERT_NE(rab, nullptr);
    EXPECT_EQ(items(rab->rel), QStringList({"papka=/home/z7", "рабочая папка=/home/z7/rab"}));
    XmlNamRel *wid = tabDsr->findNRelation("lbl");
    ASSERT_NE(wid, nullptr);
    EXPECT_EQ(items(wid->rel), QStringList({"fs=20", "hd=Итог", "wt=lb"})); // attribute-list order
    EXPECT_EQ(TabDsr::getTabFldValue(tabDsr->findXmlTabVal("sysadm/Настройки ККТ/"), "Десятичная точка", "id"),
              QString("dp.bin"));
    EXPECT_NE(tabDsr->findNRelation("err"), nullptr);

    // A child element that is no attribute of a tag without sub-tag.
    EXPECT_EQ(parse("<style n=\"s\"><color>red</color></style>"), -1);
    EXPECT_TRUE(tabDsr->getErrText().contains("неизвестный атрибут color"));
}
