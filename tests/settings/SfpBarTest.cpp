// The quick-goods panel's settings: the seven tables made on a fresh
// install, the colour set behind the colour fields, and whether goods are
// grouped at all.
#include "settings/SfpBarTestUtil.h"

#include "common/SysLog.h"
#include "settings/SfpSlf.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <QFileInfo>

using z7test::SfpEnv;

namespace {
const QStringList kFiles{"bar.option.bin",  "bar.nazvbt.bin",     "bar.grptov.bin",    "bar.grpklav.bin",
                         "bar.uprklavgrp.bin", "bar.tovklav.bin", "bar.uprklavtov.bin"};
}

TEST_F(SfpEnv, FreshInstallMakesTheSevenFilesWithDefaults)
{
    for (const QString &f : kFiles)
        ASSERT_FALSE(QFileInfo::exists(wd.path("/prm/" + f)));
    SfpBar bar;
    ASSERT_TRUE(bar.init());
    for (const QString &f : kFiles)
        EXPECT_TRUE(QFileInfo::exists(wd.path("/prm/" + f))) << f.toStdString();
    EXPECT_EQ(bar.nkSimv, 8);
    EXPECT_EQ(bar.nkStrok, 3);
    EXPECT_EQ(bar.nkPerenos, 0);
    EXPECT_EQ(bar.nkRazd, "|");
    EXPECT_EQ(bar.tovListanie, 0);
    EXPECT_EQ(bar.getReprGrpTov("группировка товаров"), "отсутствует");
    EXPECT_TRUE(bar.getFlagPoNo());
    EXPECT_EQ(bar.getIntKlavGrp("высота ряда"), 20);
    EXPECT_EQ(bar.getIntKlavUprGrp("высота ряда"), 0);
    EXPECT_EQ(bar.cntKlavTov(), 0) << "nothing built yet";
    ASSERT_EQ(bar.clrNames.size(), 12);
    EXPECT_EQ(bar.clrNames.at(6), "Салатный");
    EXPECT_EQ(bar.clrNames.at(11), "Зелёный");
    EXPECT_EQ(bar.clrRgb.at(6), bar.clrRgb.at(11)) << "two names of one value stay two items";
    // The colour fields offer the colour names in the table editor.
    EXPECT_EQ(bar.getReprKlavTov("цвет фона клавиш"), "Неопределённый");
    EXPECT_EQ(bar.getReprKlavUprGrp("цвет фона клавиши выбора отдела"), "Неопределённый");
    SfpSlf slf;
    EXPECT_TRUE(slf.init());
}

TEST_F(SfpEnv, ColourIndexOutsideTheSetGivesTheFirst)
{
    SfpBar bar;
    ASSERT_TRUE(bar.init());
    const QString fld = "цвет фона клавиш";
    struct Case { QString stored; QString rgb; };
    const QList<Case> cases{{"Красный", "rgb(201,004,004)"}, {"Зелёный", "rgb(121,171,132)"}};
    for (const Case &c : cases) {
        put(bar.fnKlavTov, fld, c.stored);
        EXPECT_EQ(bar.getRgb(bar.fnKlavTov, fld), c.rgb) << c.stored.toStdString();
    }
    // An index equal to the count of colours (written as a raw byte).
    QByteArray rec = fk.getRec(bar.fnKlavTov, 0);
    BinFldDsr *f = TabDsr::getBinFldDsr(fld, bar.dsrKlavTov->flds);
    ASSERT_TRUE(f);
    for (int bad : {12, 200}) {
        rec[f->offset] = char(bad);
        ASSERT_TRUE(fk.setRec(bar.fnKlavTov, 0, rec));
        EXPECT_EQ(bar.getRgb(bar.fnKlavTov, fld), "rgb(0,0,0)") << bad;
    }
    EXPECT_EQ(bar.getRgb(QString(), fld), "rgb(0,0,0)") << "no file reads 0";
}

TEST_F(SfpEnv, NoColourSetFailsInit)
{
    XmlObj *set = tabDsr->removeXmlObj("Набор цветов");
    ASSERT_TRUE(set);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    SfpBar bar;
    const bool ok = bar.init();
    const QStringList lines = SysLog::loadMsgList;
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
    // Put the set back from the built-in styles for the other tests.
    QFile style(":/data/sys/style.xml");
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(style.readAll());
    const int from = text.indexOf("<nr n=\"Набор цветов\">");
    const int to = text.indexOf("</nr>", from) + 5;
    ASSERT_TRUE(z7test::parseDescr(wd.workDir(), "colours.xml", text.mid(from, to - from)));
    delete set;

    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.contains("Нет таблицы <Набор цветов>")) << lines.join('|').toStdString();
    EXPECT_TRUE(bar.clrRgb.isEmpty());
    EXPECT_EQ(bar.getRgb(bar.fnKlavTov, "цвет фона клавиш"), "");
}

TEST(SfpBarGrouping, FlagPoNoOverGroupingAndDirectory)
{
    struct Case {
        const char *grouping;
        bool otdFld, grpFld;
        const char *otdFile, *grpFile;
        int otdRows, grpRows;
        bool noGroups;
    };
    const Case cases[] = {
        {"", true, true, "otd", "grp", 3, 3, true},
        {"отсутствует", true, true, "otd", "grp", 3, 3, true},
        {"по группам", true, true, "otd", "grp", 0, 2, false},
        {"по группам", true, true, "otd", "grp", 3, 0, true},   // a groups file without rows
        {"по группам", true, false, "otd", "grp", 3, 3, true},  // goods without a group field
        {"по группам", true, true, "otd", "", 3, 3, true},
        {"по отделам", true, false, "otd", "", 1, 0, false},
        {"по отделам", true, true, "otd", "grp", 0, 3, true},
        {"по отделам", false, true, "otd", "grp", 3, 3, true},
        {"по отделам,группам", true, true, "otd", "grp", 0, 0, false},  // both set up: rows not counted
        {"по отделам,группам", false, true, "otd", "grp", 3, 2, false},
        {"по отделам,группам", false, true, "otd", "grp", 3, 0, true},
        {"по отделам,группам", true, true, "", "grp", 3, 0, true},
        {"по отделам,группам", true, false, "otd", "grp", 1, 0, false},
        {"по отделам,группам", true, true, "otd", "", 0, 5, true},
        {"по кругу", true, true, "otd", "grp", 3, 3, true},
    };
    for (const Case &c : cases) {
        SfpGoodsGrouping d;
        d.otdFld = c.otdFld;
        d.grpFld = c.grpFld;
        d.otdFile = QString::fromUtf8(c.otdFile);
        d.grpFile = QString::fromUtf8(c.grpFile);
        d.otdRows = c.otdRows;
        d.grpRows = c.grpRows;
        EXPECT_EQ(SfpBar::flagPoNo(QString::fromUtf8(c.grouping), d), c.noGroups)
            << c.grouping << " " << c.otdFld << c.grpFld << " " << c.otdFile << "/" << c.grpFile << " " << c.otdRows
            << "/" << c.grpRows;
    }
}

TEST(FolderChooserTables, BuiltInLayoutsCompile)
{
    z7test::ensureSysadmVocabulary();
    static bool parsed = [] {
        QFile f(":/data/tab/kvibpapki.xml");
        return tabDsr->xmlFileParser(&f) == 0;
    }();
    ASSERT_TRUE(parsed) << tabDsr->getErrText().toStdString();
    BinTabDsr *list = tabDsr->getBinTabDsr("Выбор папки");
    BinTabDsr *nov = tabDsr->getBinTabDsr("Новая папка");
    ASSERT_TRUE(list);
    ASSERT_TRUE(nov);
    EXPECT_TRUE(TabDsr::getBinFldDsr("дата", list->flds));
    EXPECT_TRUE(TabDsr::getBinFldDsr("Новая папка", nov->flds));
}
