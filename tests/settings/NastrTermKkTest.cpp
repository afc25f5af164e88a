// The cashier's main keyboard made from the standard key block.

#include "settings/NastrTermKlavTestUtil.h"

#include <QFile>

using namespace z7test;

namespace {

class Kk : public KlavEnv {
protected:
    QString kRow(int row)
    {
        QStringList r;
        for (int j = 1; j <= 4; ++j)
            r << fk.getReprFromFile(nt->fnKkFunk, row, QStringLiteral("к%1").arg(j), QStringLiteral("0,r, "));
        return r.join(QLatin1Char(' '));
    }
};

ParaXY xy(int x, int y)
{
    ParaXY p;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

TEST_F(Kk, TheStandardLayoutGivesOneRowPerCellInRowOrder)
{
    EXPECT_EQ(nt->kkStdLvu.x, 10);
    EXPECT_EQ(nt->kkStdLvu.y, 20);
    EXPECT_EQ(nt->kkStdFs, 18);
    const NastrTermRez rez = nt->creKasPoStd(true);
    ASSERT_EQ(rez.code, 0) << rez.msg.toStdString();

    const QStringList ids = column(nt->fnKkFunk, "клавиша");
    ASSERT_EQ(ids.size(), 24);
    EXPECT_EQ(ids.mid(0, 5), (QStringList{"Ф1_1", "Ф2_1", "Ф3_1", "Ф4_1", "Ф1_2"}));
    EXPECT_EQ(ids.last(), "Ф4_6");
    EXPECT_EQ(nt->kkKeyIds, ids);
    EXPECT_EQ(nt->getKasCxR(nt->fnKkOpt), qMakePair(4, 6));

    // Column 3, row 2 is row index 6.
    EXPECT_EQ(ids.at(6), "Ф3_2");
    EXPECT_EQ(nt->getKkName(xy(3, 2), true), "Кр");
    EXPECT_EQ(nt->getKkStyle(xy(3, 2), true), "Неустановлен");
    EXPECT_EQ(nt->getKkCt(xy(3, 2), true), "Красный");
    EXPECT_EQ(nt->getKkBg(xy(3, 2), true), "Белый");
    EXPECT_EQ(nt->getKkName(xy(3, 2), false), "");
    EXPECT_EQ(nt->getKkWidth(xy(3, 2), false), 0);

    EXPECT_EQ(nt->getKkName(xy(4, 5), true), "Длинная");
    EXPECT_EQ(nt->getKkHeight(xy(4, 5), true), 2);
    EXPECT_EQ(nt->getKkWidth(xy(4, 5), true), 1);
    EXPECT_EQ(nt->getKkPointSize(xy(4, 5), true), 14);
    EXPECT_EQ(nt->getKkIcon(xy(4, 5), true), "vverh_ser.png");
    // A cell without a key keeps the default record.
    EXPECT_EQ(nt->getKkName(xy(1, 6), true), "");

    // Program keys: "0,0" and then none; an unknown word ends the sequence.
    EXPECT_EQ(kRow(0), "0 0 / /");
    EXPECT_EQ(kRow(1), "ТОВАР / ЦЕНА /");
    QStringList *pk = nt->getKasFkListPk("Ф2_1", nt->fnKkFunk, nt->pkNames, nt->pkValues);
    EXPECT_EQ(*pk, QStringList{"TOVAR"});
    delete pk;

    // Both tables are copied into the parameter store's XML folder.
    for (const QString &fn : {nt->fnKkOpt, nt->fnKkFunk}) {
        ASSERT_TRUE(fn.startsWith("/prm/"));
        EXPECT_TRUE(QFile::exists(srabPath + "/prmxml/" + fn.mid(5) + ".xml")) << fn.toStdString();
    }

    // The key ids are the item list of "клавиша" after a repair too.
    ASSERT_EQ(nt->resetTab("Осн. клавиатура кассира/Функции").code, 0);
    EXPECT_EQ(nt->kkKeyIds.size(), 24);
}

TEST_F(Kk, TheAdditionalKeyboardIsNotImplementedAndWritesNothing)
{
    const NastrTermRez rez = nt->creKasPoStd(false);
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.msg, "Опция не реализована");
    EXPECT_FALSE(fk.isFileExists(nt->fnKkFunk));
    EXPECT_EQ(nt->creKasFunkPoStd(false).msg, "Пользовательская <Доп. клавиатура кассира> не реализована");
    EXPECT_FALSE(QFile::exists(srabPath + "/prmxml/" + nt->fnKkOpt.mid(5) + ".xml"));
}

TEST_F(Kk, TheBlockSizeAndFaultyAttributes)
{
    ASSERT_TRUE(useStdLayout("osnklav45.xml"));
    NastrTermRez rez = nt->getKasStdAttr(true);
    EXPECT_EQ(rez.code, 0) << rez.msg.toStdString();
    EXPECT_EQ(nt->kkStdWidth, 420);
    EXPECT_EQ(nt->kkStdHeight, 375);

    ASSERT_TRUE(useStdLayout("osnklavbad.xml"));
    rez = nt->getKasStdAttr(true);
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.msg, "Ошибка атрибутов: lvu=\"0,0\" kbf=\"4\" kwh=\"100,70\" ksp=\"5,5\" fs=\"16\"");
    EXPECT_EQ(nt->getKasStdAttr(false).code, 0);

    tabDsr->removeXmlObj(kkStdName());
    EXPECT_EQ(nt->getKasStdAttr(true).msg, "Нет таблицы <Кассир/Осн.окно/Осн.клавиатура>");
    ASSERT_TRUE(useStdLayout("osnklav.xml"));
}
