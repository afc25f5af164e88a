#include <gtest/gtest.h>

#include "LoadMsgUtil.h"

#include "AppTestUtil.h"
#include "tables/FileKeshTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "app/SysLoad.h"
#include "tables/NArray.h"
#include "tables/TabDsr.h"
#include "ui/Keys.h"

#include <QFile>

namespace {

bool parse(const QString &path)
{
    QFile f(path);
    return tabDsr->xmlFileParser(&f) == 0;
}

class PseudoKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        z7test::ensureSysadmVocabulary();
        ASSERT_TRUE(parse(QStringLiteral(":/data/sys/kasopers.xml"))) << tabDsr->getErrText().toStdString();
        ASSERT_TRUE(parse(QStringLiteral(":/data/sys/pkkbd.xml"))) << tabDsr->getErrText().toStdString();
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    void TearDown() override
    {
        SysLoad::flLoadMsg = false;
        SysLoad::loadMsgList.clear();
    }
    bool logged(const QString &part) const
    {
        return loadMsgLogged(part);
    }
    static QStringList keys(QList<NArray *> *list, const QString &oper)
    {
        for (NArray *a : *list)
            if (a->n == oper)
                return *a->list;
        return QStringList();
    }
    static QStringList names(QList<NArray *> *list)
    {
        QStringList n;
        for (NArray *a : *list)
            n << a->n;
        return n;
    }
};

} // namespace

TEST_F(PseudoKeys, PhysicalKeys)
{
    SysLoad loader;
    ASSERT_TRUE(loader.crePkCodeList());
    bool ok = false;
    const struct {
        const char *key;
        const char *pk;
    } cases[] = {{"Alt+Return", "ITOG"}, {"Return", "SCANER"}, {"Escape", "SBROS"}, {"F35", "SCANER"},
                 {"F34", "MAGNKARTA"}};
    for (const auto &c : cases) {
        QStringList *pk = kbkToPkList(keyTextToKbKey(QLatin1String(c.key), &ok));
        ASSERT_NE(pk, nullptr) << c.key;
        EXPECT_EQ(*pk, QStringList{QLatin1String(c.pk)}) << c.key;
    }
    EXPECT_EQ(kbkToPkList(keyTextToKbKey(QStringLiteral("F1"), &ok)), nullptr);

    // without the relation no key means anything
    while (tabDsr->removeXmlObj(QStringLiteral("pkkbd")))
        ;
    EXPECT_FALSE(loader.crePkCodeList());
    EXPECT_TRUE(logged(QStringLiteral("Нет таблицы <pkkbd>")));
    EXPECT_TRUE(kbkeylist->isEmpty());
    EXPECT_EQ(kbkToPkList(keyTextToKbKey(QStringLiteral("Return"), &ok)), nullptr);
}

TEST_F(PseudoKeys, OperationListsOfTheDesk)
{
    SysLoad loader;
    ASSERT_TRUE(loader.creOperLists());
    EXPECT_EQ(keys(kasprdopers, QStringLiteral("KOLTOV")),
              (QStringList{"NUMBER", "UMNOG", "KOLVO", "NUMBER", "TOVAR", "BARCODE"}));
    EXPECT_EQ(keys(kasprdopers, QStringLiteral("SPRTOV")),
              (QStringList{"SPRAVKA", "SPRDK", "NUMBER", "TOVAR", "BARCODE"}));
    for (QList<NArray *> *list : {kasprdopers, kasavtopers, kasaltopers, kaszchopers, kasvvdopers, kascenatovopers,
                                  kasegaismarkas, kasegaiseans, kasktnmarkas, kasktneans, kaseans, kasadrpok, kasnampok,
                                  kastelpok, kascheks, kasdiskkartaoper, kasdigitsoper, kasvzvchekopers, kaszaprosoper,
                                  kasnomfroper, kasnomotd})
        EXPECT_FALSE(list->isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("SysLoad: Операции внесения/выплаты")));

    // missing tables: the optional ones do not count, the others do
    for (const char *optional : {"kasadrpok", "kastelpok", "kaszaprosoper"})
        while (tabDsr->removeXmlObj(QLatin1String(optional)))
            ;
    EXPECT_TRUE(loader.creOperLists());
    EXPECT_TRUE(kasadrpok->isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Нет таблицы <kasadrpok>")));
    while (tabDsr->removeXmlObj(QStringLiteral("kasnomotd")))
        ;
    EXPECT_FALSE(loader.creOperLists());
    // the built-in tables come back for the other tests
    ASSERT_TRUE(parse(QStringLiteral(":/data/sys/kasopers.xml")));
}

TEST_F(PseudoKeys, FaultsStopTheirList)
{
    ASSERT_TRUE(parse(dataFile(QStringLiteral("startup_opers"), QStringLiteral("faults.xml"))))
        << tabDsr->getErrText().toStdString();
    RazbInp razb;
    QList<NArray *> list;
    const QString macro = QStringLiteral("fx_macro");

    // the first macro of a name is used
    EXPECT_FALSE(razb.toperToLoper(QStringLiteral("fx_missing_mo"), macro, &list));
    EXPECT_EQ(names(&list), QStringList{"A"});
    EXPECT_EQ(keys(&list, QStringLiteral("A")), (QStringList{"ITOG", "NUMBER", "TOVAR"}));
    EXPECT_TRUE(logged(QStringLiteral("Нет макрооперации NETU")));

    qDeleteAll(list);
    list.clear();
    EXPECT_FALSE(razb.toperToLoper(QStringLiteral("fx_empty"), macro, &list));
    EXPECT_EQ(names(&list), QStringList{"A"});
    EXPECT_TRUE(logged(QStringLiteral("E - нулевая длина")));

    qDeleteAll(list);
    list.clear();
    EXPECT_FALSE(razb.toperToLoper(QStringLiteral("fx_empty_macro"), macro, &list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("PUSTO - нулевая длина")));
    EXPECT_TRUE(logged(QStringLiteral("Нет макрооперации PUSTO")));

    EXPECT_FALSE(razb.toperToLoper(QStringLiteral("fx_empty"), QStringLiteral("fx_no_macro"), &list));
    EXPECT_TRUE(logged(QStringLiteral("Нет таблицы <fx_no_macro>")));
}
