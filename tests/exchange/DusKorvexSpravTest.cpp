// The Korvex link started over a work folder: its tables, and load files
// applied to every directory.
#include "KorvexEnv.h"

#include "tables/BinFldDsr.h"

#include <QFileInfo>

using namespace z7test;

namespace {

class KorvexSprav : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(fk.setReprToFile(dk.obmFn, 0, QStringLiteral("фильтр справочника товаров"),
                                     QStringLiteral("1,2,4,5,6,8,11,16")));
        ASSERT_FALSE(dk.resetTab(QStringLiteral("Обмен")).first);
    }
    // A goods line of the back office: code, barcode, name, price, quantity,
    // department, tax, group; field 17 "1".
    static QString tov(const char *code, const char *bar, const char *name, const char *price)
    {
        return QStringLiteral("%1;%2;x;%3;%4;1,5;0;2;0;0;1;0;0;0;0;7;1").arg(code, bar, QString::fromUtf8(name), price);
    }
};

TEST_F(KorvexSprav, InitTakesTheGoodsFieldsAndMakesTheFiles)
{
    for (const QString &fn : {dk.obmFn, dk.optFn, dk.edIzmFn, dk.alkFn, dk.zpaFn, dk.pdcFn, dk.kegFn, skdFn("dkn"),
                              skdFn("bkn"), skdFn("bon"), dk.skdOptFn, dk.skdBonOptFn})
        EXPECT_TRUE(QFileInfo::exists(fk.getFullName(fn))) << fn.toStdString();
    BinFldDsr *bar = TabDsr::getTabFld(dk.edIzmDsr, QStringLiteral("штрихкод"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->type, st.barcodeFld->type);
    BinFldDsr *gift = TabDsr::getTabFld(dk.skdDir(QStringLiteral("pdrk"))->dsr, QStringLiteral("код подарка"));
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->type, st.kodFld->type);
    EXPECT_EQ(gift->len, st.kodFld->len);
    EXPECT_EQ(dk.fnLoad, QStringLiteral("spr") + QString() + dk.fnLoad.mid(3));
    EXPECT_FALSE(dk.isBon());
}

TEST_F(KorvexSprav, AFileWithEveryKindReachesEveryDirectory)
{
    const bool ok = loadText(QStringLiteral("##@@&&$$$CLR PROD\n#\n") + tov("11", "4600000000011", "Хлеб", "30.50")
                             + QStringLiteral("\n7;;Выпечка;;;;;;;;;;;;;;0\n"
                                              "#11;4600000000028;;Батон;45.00;;;;;2\n"
                                              "[5;Иванова;Продавец Иванова\n"
                                              "!1;Схема;\n"
                                              "%7770001;Карта;Спасибо;1,50;1;0;;;;;;;;\n"));
    EXPECT_TRUE(ok) << dk.getLastMsg().toStdString() << errText().toStdString();
    EXPECT_EQ(rows(st.tovFn), QStringLiteral("11;4600000000011;Хлеб;30.50;1.500;2;1;7"));
    EXPECT_EQ(rowList(st.grpFn).value(0).section(QLatin1Char(';'), 0, 2), QStringLiteral("7;Выпечка;разрешена"));
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000028;11;Батон;45.00;2.000"));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец Иванова"));
    EXPECT_EQ(rows(skdFn("skhem")), QStringLiteral("1;Схема;0"));
    EXPECT_EQ(rows(skdFn("dkn")), QStringLiteral("7770001;Карта;Спасибо;1.50;1;0;0"));
    EXPECT_EQ(errText(), QStringLiteral("Дата загрузки 05-03-26 09:07\r\nВыгрузка успешна!\r\n"));
}

} // namespace
