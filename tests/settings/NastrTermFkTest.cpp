// Function keys: repair of the key tables, key sizes, the program keys a key
// sends.

#include "settings/NastrTermKlavTestUtil.h"

#include "tables/BinTabDsr.h"

using namespace z7test;

namespace {

const QString fkFunk = QStringLiteral("Функциональные клавиши/Функции");
const QString fkOpt = QStringLiteral("Функциональные клавиши/Опции");

class Fk : public KlavEnv {
protected:
    // A functions file of the given keys, each record the default one with
    // its key and the name "имя <key>".
    void writeKeys(const QStringList &keys)
    {
        BinTabDsr *dsr = nt->dsrFkFunk;
        QByteArray all;
        for (const QString &k : keys) {
            QByteArray rec = dsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(k, &rec, dsr, QStringLiteral("клавиша")));
            ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("имя ") + k, &rec, dsr, QStringLiteral("название")));
            all += rec;
        }
        ASSERT_TRUE(fk.setFile(nt->fnFkFunk, all));
    }
    bool setKey(int row, const QString &field, const QString &text)
    {
        return fk.setReprToFile(nt->fnFkFunk, row, field, text);
    }
    QStringList pk(const QString &key)
    {
        QStringList *l = nt->getFkListPk(key);
        const QStringList r = *l;
        delete l;
        return r;
    }
};

QStringList keyIds(int from, int to)
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << QStringLiteral("Ф%1").arg(i, 2, 10, QLatin1Char('0'));
    return r;
}

} // namespace

TEST_F(Fk, NewTablesHoldSixteenNumberedKeysAndTheProgramKeyNames)
{
    EXPECT_EQ(column(nt->fnFkFunk, "клавиша"), keyIds(1, 16));
    EXPECT_EQ(nt->pkNames.size(), 91);
    EXPECT_EQ(nt->pkNames.first(), "/");
    EXPECT_EQ(nt->pkValues.last(), "SUPNALFR");
    // Colours and style of the block are set from "Неопределённый" and "Неустановлен".
    EXPECT_EQ(nt->fkCt, "Чёрный");
    EXPECT_EQ(nt->fkBg, "Светло серый");
    EXPECT_EQ(nt->getFkPointSize(), 16);
    EXPECT_FALSE(nt->getFkRazm());
}

TEST_F(Fk, AFileOfWrongKeysIsRebuiltKeepingTheKnownRows)
{
    struct Case {
        const char *what;
        QStringList keys;
        int kept;  // rows whose old record stays
    };
    const Case cases[] = {
        {"Ф15 twice", keyIds(1, 15) << QStringLiteral("Ф15"), 15},
        {"twelve rows", keyIds(1, 12), 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeKeys(c.keys);
        ASSERT_EQ(nt->resetFk().code, 0);
        EXPECT_EQ(column(nt->fnFkFunk, "клавиша"), keyIds(1, 16));
        const QStringList names = column(nt->fnFkFunk, "название");
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(names.at(i), i < c.kept ? QStringLiteral("имя ") + keyIds(i + 1, i + 1).first() : QString()) << i;
    }
}

TEST_F(Fk, KeySizesFollowTheRowsOfTheBlock)
{
    for (int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(fk.setReprToFile(nt->fnFkOpt, 0, "рядов", QString::number(rows)));
        ASSERT_EQ(nt->resetTabFk(fkOpt).code, 0);
        EXPECT_EQ(nt->fkRyadov, rows);
        for (int r : {0, 7, 15}) {
            ASSERT_TRUE(setKey(r, "высота", "2"));
            ASSERT_TRUE(setKey(r, "ширина", "2"));
        }
        ASSERT_EQ(nt->resetTab(fkFunk).code, 0);
        EXPECT_EQ(nt->getFkHeight("FK01"), rows);
        EXPECT_EQ(nt->getFkWidth("FK01"), 2);
        // The last key of each row of eight is one cell wide.
        EXPECT_EQ(nt->getFkWidth("FK08"), 1);
        EXPECT_EQ(nt->getFkWidth("FK16"), 1);
    }
    // A width the table cannot hold reads 1; a key without a row reads 0.
    ASSERT_TRUE(fk.setIntToFile(nt->fnFkFunk, 2, "ширина", 2));
    EXPECT_EQ(nt->getFkWidth("FK03"), 1);
    EXPECT_EQ(nt->getFkWidth("FK17"), 0);
    EXPECT_EQ(nt->getFkHeight("FK17"), 0);
    EXPECT_EQ(nt->getFkName("FK17"), "");
}

TEST_F(Fk, AKeySendsItsGoodsCodeOrItsProgramKeysUpToTheFirstGap)
{
    ASSERT_TRUE(setKey(0, "штрихкод/код", " 4607 "));
    ASSERT_TRUE(setKey(0, "к1", "ЦЕНА"));
    EXPECT_EQ(pk("FK01"), (QStringList{"4", "6", "0", "7", "TOVAR"}));

    ASSERT_TRUE(setKey(1, "к1", "ТОВАР"));
    ASSERT_TRUE(setKey(1, "к2", "/"));
    ASSERT_TRUE(setKey(1, "к3", "ЦЕНА"));
    EXPECT_EQ(pk("FK02"), (QStringList{"TOVAR"}));

    ASSERT_TRUE(setKey(2, "к1", "АН"));
    ASSERT_TRUE(setKey(2, "к2", "СТОРНО"));
    ASSERT_TRUE(setKey(2, "к3", "-Р"));
    EXPECT_EQ(pk("FK03"), (QStringList{"STORNO", "STORNO", "-$"}));
    EXPECT_EQ(pk("FK04"), QStringList());
    EXPECT_EQ(pk("FK17"), QStringList());

    EXPECT_EQ(nt->getPkRepr("STORNO"), "АН");
    EXPECT_EQ(nt->getPkRepr("OTMCHEK"), "ОТМЕНА_ЧЕКА");
    EXPECT_EQ(nt->getPkRepr("НЕТТАКОЙ"), "/");
}

TEST_F(Fk, WithoutAStyleStoreAKeyTakesTheTableColours)
{
    // No style store here: the table's colours are used through the colour set.
    EXPECT_EQ(nt->getFkStyle("FK01"), "color: rgb(047,046,046); background: rgb(204,204,204)");
    ASSERT_TRUE(setKey(1, "цвет текста клавиши", "Белый"));
    ASSERT_TRUE(setKey(1, "цвет фона клавиши", "Красный"));
    EXPECT_EQ(nt->getFkStyle("FK02"), "color: rgb(243,239,239); background: rgb(201,004,004)");
    EXPECT_EQ(nt->clrNameToVal("Нет такого"), "");
    ASSERT_TRUE(fk.setReprToFile(nt->fnFkOpt, 0, "цвет фона клавиш", "Неопределённый"));
    ASSERT_EQ(nt->resetTabFk(fkOpt).code, 0);
    EXPECT_EQ(nt->fkBg, "Светло серый");
}
