// The settings tables of the register drivers: description copies, group
// items, table files and the driver's table list.
#include "FiscalTestData.h"

#include "fiscal/FrTabs.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that build the settings tables of a register driver, through what each call
// leaves behind: a description in the global tabDsr, an item in an XML group, an entry in the
// driver's table list and a file known to fileKesh. The generic descriptions are loaded once and
// then shared by the tests, and the fixture does not reset tabDsr. Copies are therefore made under
// a driver name of their own in each test, and a generic description that is changed has to be put
// back. The fixture points fileKesh at its own object and restores the old pointer afterwards.
bool genericLoaded()
{
    // The static runs the loader a single time and keeps its answer, so a failed parse is not
    // tried again and fails the assertion in each later SetUp as well.
    static const bool ok = [] {
        z7test::ensureTabDsr();
        // Descriptions that are already present are used as they are; the XML file is parsed only
        // when this one is not found.
        if (tabDsr->getBinTabDsr(QStringLiteral("ФР/Модель")))
            return true;
        QFile f(fiscalTestData(QStringLiteral("fiscal_frtabs/generic.xml")));
        return tabDsr->xmlFileParser(&f) == 0;
    }();
    return ok;
}

class FrTabsEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(genericLoaded());
        oldKesh = fileKesh;
        fileKesh = &fk;
    }
    void TearDown() override { fileKesh = oldKesh; }

    // Renders an item as its name, a colon and its attributes in stored order, such as
    // "Опции:id=mdl1.opt,spec=1,subdir=prm". Comparing the whole string also catches an extra,
    // lost or reordered attribute.
    QString attrs(int i) const
    {
        QStringList out;
        for (const RelItem &r : *group.flds->at(i)->rel)
            out << r.n + "=" + r.v;
        return group.flds->at(i)->n + ":" + out.join(",");
    }

    z7test::WorkDir wd;
    // GoogleTest builds a new fixture for each test, so a file registered here by one test is not
    // found by the next.
    FileKesh fk;
    FileKesh *oldKesh = nullptr;
    XmlTabDsr group{QStringLiteral("sysadm/ФР/Тест/"), XmlObj::KindTabVal};
};

} // namespace

TEST_F(FrTabsEnv, CopiesOfGenericDescriptionsAreNamedAfterTheDriver)
{
    BinTabDsr *generic = tabDsr->getBinTabDsr(QStringLiteral("ФР/Модель"));
    // The copy's name is prefix, driver, table and a fixed last part. The lookup below leaves that
    // last part out: "Доп. ФР/ТестМ/Модель" finds the copy.
    BinTabDsr *copy = setFrBinTabDsr(QStringLiteral("ТестМ"), QStringLiteral("Модель"), QStringLiteral("Доп. ФР/"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, generic);
    EXPECT_EQ(copy->name, QStringLiteral("Доп. ФР/ТестМ/Модель/Конфигурация полей"));
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("Доп. ФР/ТестМ/Модель")), copy);
    EXPECT_EQ(copy->recLen, generic->recLen);
    // A table with no generic description gives nullptr, which a caller has to expect.
    EXPECT_EQ(setFrBinTabDsr(QStringLiteral("ТестМ"), QStringLiteral("Нет такой"), QStringLiteral("ФР/")), nullptr);
}

TEST_F(FrTabsEnv, SpeedTableKeepsItsOwnCopyOfTheSpeeds)
{
    BinTabDsr *copy = nullptr;
    {
        QStringList speeds{QStringLiteral("9600"), QStringLiteral("115200")};
        copy = setFrBaudBinTabDsr(QStringLiteral("ТестС"), &speeds, QStringLiteral("ФР/"));
        // Emptying the list and leaving its scope before the check shows that enumTexts holds its
        // own strings; a kept pointer to the caller's list would fail below.
        speeds.clear();
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, QStringLiteral("ФР/ТестС/Скорость обмена/Конфигурация полей"));
    BinFldDsr *fld = TabDsr::getTabFld(copy, QStringLiteral("скорость"));
    ASSERT_NE(fld, nullptr);
    EXPECT_EQ(*fld->enumTexts, (QStringList{QStringLiteral("9600"), QStringLiteral("115200")}));

    // Without the field nothing is copied.
    BinTabDsr *before = tabDsr->getBinTabDsr(QStringLiteral("ФР/Дата"));
    ASSERT_NE(before, nullptr);
    BinFldDsr *speedFld = TabDsr::getTabFld(tabDsr->getBinTabDsr(QStringLiteral("ФР/Скорость обмена")),
                                            QStringLiteral("скорость"));
    // Renames the field in the shared generic description so that the lookup by name misses it.
    // The name must be restored before the test ends, because later tests copy the same
    // description.
    speedFld->name = QStringLiteral("скорость_");
    QStringList other{QStringLiteral("1200")};
    EXPECT_EQ(setFrBaudBinTabDsr(QStringLiteral("ТестС2"), &other, QStringLiteral("ФР/")), nullptr);
    speedFld->name = QStringLiteral("скорость");
    // The refused call must not leave a half-made description registered under the new driver's
    // name either.
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("ФР/ТестС2/Скорость обмена")), nullptr);
}

TEST_F(FrTabsEnv, EachDriversSpeedTableKeepsItsSpeedsBesideAnother)
{
    // The main register lists its speeds upwards, the additional one of
    // another make downwards; a choice is kept as its place in the list.
    const QString speed = QStringLiteral("скорость");
    QStringList up{QStringLiteral("2400"), QStringLiteral("9600"), QStringLiteral("115200")};
    QStringList down{QStringLiteral("115200"), QStringLiteral("9600"), QStringLiteral("2400")};
    BinTabDsr *mainDsr = setFrBaudBinTabDsr(QStringLiteral("ТестВверх"), &up, QStringLiteral("ФР/"));
    ASSERT_NE(mainDsr, nullptr);
    BinFldDsr *mainFld = TabDsr::getTabFld(mainDsr, speed);
    ASSERT_NE(mainFld, nullptr);
    QByteArray rec(mainDsr->recLen, '\0');
    // Stores the choice against the upward list, where 2400 comes first.
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("2400"), &rec, mainFld, true));

    BinTabDsr *dopDsr = setFrBaudBinTabDsr(QStringLiteral("ТестВниз"), &down, QStringLiteral("Доп. ФР/"));
    ASSERT_NE(dopDsr, nullptr);
    BinFldDsr *dopFld = TabDsr::getTabFld(dopDsr, speed);
    ASSERT_NE(dopFld, nullptr);
    EXPECT_EQ(dopDsr->recLen, mainDsr->recLen);
    EXPECT_EQ(*dopFld->enumTexts, down);
    // The main register's choice still reads as its own speed.
    EXPECT_EQ(*TabDsr::getTabFld(mainDsr, speed)->enumTexts, up);
    // In the downward list the first place is 115200, so this reads wrongly if the second call
    // replaced the list that the first copy uses.
    EXPECT_EQ(TabDsr::reprFromRec(&rec, TabDsr::getTabFld(mainDsr, speed), QString()), QStringLiteral("2400"));
}

TEST_F(FrTabsEnv, GeneralAdderWithAndWithoutAList)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ФР/Модель"));
    QList<TypeTabListItem> list;
    // With these flags the item is marked ro=1 and has no temp attribute, and the list entry is
    // keptInDevice. Stem and extension join into the id "mdl1.mdl", which the item and the entry
    // share.
    setFrTab(&group, &list, dsr, QStringLiteral("mdl1"), QStringLiteral(".mdl"), QStringLiteral("Модель"), 104,
             false, true, true);
    ASSERT_EQ(group.flds->size(), 1);
    EXPECT_EQ(attrs(0), QStringLiteral("Модель:id=mdl1.mdl,spec=1,subdir=prm,ro=1"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("Модель"));
    EXPECT_EQ(list[0].number, 104);
    EXPECT_EQ(list[0].rows, 1);
    EXPECT_EQ(list[0].fields, 1);
    EXPECT_EQ(list[0].id, QStringLiteral("mdl1.mdl"));
    EXPECT_EQ(list[0].dsr, dsr);
    EXPECT_TRUE(list[0].keptInDevice);
    EXPECT_EQ(list[0].fldFlags, nullptr);
    // The file is registered under the item's subdir and id, "/prm/mdl1.mdl", with the very
    // description passed in, not a copy.
    EXPECT_EQ(fk.getFileDsr(QStringLiteral("/prm/mdl1.mdl")), dsr);

    // A null list skips only the list entry: the group still gets its second item and the file is
    // still registered.
    setFrTabOption(&group, nullptr, dsr, QStringLiteral("mdl1"));
    EXPECT_EQ(group.flds->size(), 2);
    EXPECT_EQ(attrs(1), QStringLiteral("Опции:id=mdl1.opt,spec=1,subdir=prm"));
    EXPECT_EQ(list.size(), 1);
    EXPECT_GE(fk.getFnNdx(QStringLiteral("/prm/mdl1.opt")), 0);
}

TEST_F(FrTabsEnv, DateTableNeverReachesTheDisk)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ФР/Дата"));
    QList<TypeTabListItem> list;
    setFrTabDate(&group, &list, dsr, QStringLiteral("dt1"));
    EXPECT_EQ(attrs(0), QStringLiteral("Дата:id=dt1.dat,spec=1,subdir=prm,temp=1"));
    EXPECT_EQ(list[0].number, 102);
    EXPECT_FALSE(list[0].keptInDevice);
    ASSERT_EQ(fk.creFileDflt(QStringLiteral("/prm/dt1.dat")), 0);
    // The default file has its one row in fileKesh while nothing appears under srabPath; this is
    // what temp=1 in the item stands for.
    EXPECT_EQ(fk.getRowsOfFile(QStringLiteral("/prm/dt1.dat")), 1);
    EXPECT_FALSE(QFile::exists(srabPath + QStringLiteral("/prm/dt1.dat")));
}

TEST_F(FrTabsEnv, ProgramItemsAndTableIndexes)
{
    setFrTabTO(&group);
    // The extension ".x" does not reach the id of a program item, and no table file is named:
    // there is no subdir, only ty=PROG.
    setFrTabProg(&group, QStringLiteral("smnOtkr"), QStringLiteral(".x"), QStringLiteral("Открыть смену"));
    EXPECT_EQ(attrs(0), QStringLiteral("Технологическое обнуление:id=tehn_obnul,ty=PROG"));
    EXPECT_EQ(attrs(1), QStringLiteral("Открыть смену:id=smnOtkr,spec=1,ty=PROG"));

    QList<TypeTabListItem> list;
    EXPECT_EQ(getTabNdx(&list, QStringLiteral("Модель")), -1);
    // An empty list and a null one both answer -1, so callers need no check of their own before
    // asking.
    EXPECT_EQ(getTabNdx(nullptr, QStringLiteral("Модель")), -1);
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ФР/Модель"));
    // A null group is accepted too, and then only the list grows. The three calls leave Модель,
    // Заголовок, Модель at places 0, 1 and 2.
    setFrTabModel(nullptr, &list, dsr, QStringLiteral("a"));
    setFrTabZagolovok(nullptr, &list, dsr, QStringLiteral("a"));
    setFrTabModel(nullptr, &list, dsr, QStringLiteral("b"));
    EXPECT_EQ(getTabNdx(&list, QStringLiteral("Заголовок")), 1);
    // With a duplicate name the first entry wins: place 0 with id "a.mdl", not place 2 with
    // "b.mdl".
    EXPECT_EQ(getTabNdx(&list, QStringLiteral("Модель")), 0);
    EXPECT_EQ(list[0].id, QStringLiteral("a.mdl"));
    EXPECT_EQ(getTabNdx(&list, QStringLiteral("Реклама")), -1);
}
