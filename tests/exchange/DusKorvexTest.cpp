#include "GoodsTestUtil.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

class DusKorvexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g.tov, nullptr);
        ASSERT_NE(g.ed, nullptr);
        len = g.tov->recLen;
    }
    QString fld(const QByteArray& recs, int i, const char* name)
    {
        return fieldText(g.tov, recs.mid(i * len, len), name);
    }
    GoodsFixture g;
    int len = 0;
};

TEST_F(DusKorvexTest, DirectoryLookups)
{
    int count = -1;
    EXPECT_EQ(g.sprav.findAllTovCode("100", nullptr, &count), g.goodsA);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g.sprav.findAllBarCode(QByteArray("4600000000024\0junk", 18), nullptr, &count), g.goodsB);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g.sprav.findAllBarCode("46000000000xx", nullptr, &count), QByteArray());
    EXPECT_EQ(count, 0);
    // An empty key finds nothing and says so in the count.
    count = -1;
    EXPECT_EQ(g.sprav.findAllBarCode(QByteArray(), nullptr, &count), QByteArray());
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(g.sprav.findAllTovCode(QByteArray("\0" "100", 4), nullptr, &count), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.sprav.ostatokFromRecord(g.goodsA), 3000);  // three units at three decimals
}

TEST_F(DusKorvexTest, UnitsOfABarcodeAdaptTheGoodsOfTheirCode)
{
    int count = 0;
    QList<int> koeffs = {42};
    const QByteArray res = g.korvex.findAllBarCode("2000000000015", &count, QByteArray(), &koeffs);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(res.size(), 2 * len);
    EXPECT_EQ(koeffs, QList<int>({6000, 500}));
    EXPECT_EQ(fld(res, 0, "штрихкод"), QStringLiteral("2000000000015"));
    EXPECT_EQ(fld(res, 0, "название"), QStringLiteral("Upakovka"));
    EXPECT_EQ(fld(res, 0, "цена"), QStringLiteral("55.00"));
    EXPECT_EQ(fld(res, 1, "цена"), QStringLiteral("100.00"));
    // The discount is scaled by the coefficient: 5 x 6 = 30, 5 x 0.5 = 2.5 -> 3.
    EXPECT_EQ(fld(res, 0, "скидка2"), QStringLiteral("30"));
    EXPECT_EQ(fld(res, 1, "скидка2"), QStringLiteral("3"));
    EXPECT_EQ(fld(res, 0, "план.остаток"), QStringLiteral("3.000"));  // the rest is the goods' own

    // A unit whose goods item is missing adapts the default goods record.
    const QByteArray other = g.korvex.findAllBarCode("2000000000022", &count, QByteArray());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(fld(other, 0, "код"), QStringLiteral("999"));
    EXPECT_EQ(fld(other, 0, "скидка2"), QStringLiteral("0"));

    EXPECT_EQ(g.korvex.findAllBarCode("2000000000099", &count, g.goodsA), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.korvex.findAllBarCode("abc", &count, g.goodsA), QByteArray());
    EXPECT_EQ(count, 0);
}

TEST_F(DusKorvexTest, UnitsOfACodeKeepTheGoodsCode)
{
    int count = 0;
    const QByteArray res = g.korvex.findAllTovCode("100", &count, g.goodsB);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(res.size(), 2 * len);
    EXPECT_EQ(fld(res, 0, "код"), QStringLiteral("200"));  // the given record's own code
    EXPECT_EQ(fld(res, 0, "штрихкод"), QStringLiteral("2000000000015"));
    EXPECT_EQ(fld(res, 1, "название"), QStringLiteral("Korobka"));
    EXPECT_EQ(fld(res, 0, "скидка2"), QStringLiteral("18"));  // 3 x 6

    // Without a goods record to adapt nothing is offered.
    EXPECT_EQ(g.korvex.findAllTovCode("100", &count, QByteArray()), QByteArray());
    EXPECT_EQ(count, 0);
}

TEST_F(DusKorvexTest, BarcodeOfAUnitGivesItsGoods)
{
    int count = -1;
    int rest = -1;
    QByteArray extra("old");
    // The last unit row of the barcode adapts the goods of its code.
    const QByteArray rec = g.korvex.findBarCode("2000000000015", &rest, &count, rez_lastrec, &extra);
    ASSERT_EQ(rec.size(), len);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rest, 0);  // stock is not kept here
    EXPECT_EQ(fld(rec, 0, "код"), QStringLiteral("100"));
    EXPECT_EQ(fld(rec, 0, "штрихкод"), QStringLiteral("2000000000015"));
    EXPECT_EQ(fld(rec, 0, "название"), QStringLiteral("Korobka"));
    EXPECT_EQ(fld(rec, 0, "цена"), QStringLiteral("100.00"));
    EXPECT_TRUE(extra.isEmpty());  // no journal model to build the unit's record

    // A unit of goods the directory lacks, an unknown and an invalid barcode.
    EXPECT_EQ(g.korvex.findBarCode("2000000000022", &rest, &count, rez_lastrec, nullptr), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.korvex.findBarCode("2000000000099", &rest, &count, rez_lastrec, nullptr), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.korvex.findBarCode("abc", &rest, &count, rez_lastrec, nullptr), QByteArray());
    EXPECT_EQ(count, 0);
}

// The single unit of a barcode or code and the coefficients of the last
// look-up, with the reasons a caller shows.
TEST_F(DusKorvexTest, SingleUnitAndItsCoefficient)
{
    const struct {
        const char *key;
        bool byBarcode;
        int koeff;
        const char *msg;
    } cases[] = {{"2000000000015", true, -1, "Больше одной единицы измерения для данного товара."},
                 {"2000000000022", true, 1000, ""},
                 {"2000000000099", true, -1, "Нет единицы измерения для данного товара."},
                 {"abc", true, -1, "Ошибка кода/штрихкода товара."},
                 {"100", false, -1, "Больше одной единицы измерения для данного товара."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const int k = c.byBarcode ? g.korvex.findEdIzmKoeffBar(c.key) : g.korvex.findEdIzmKoeffTov(c.key);
        const QString msg = QString::fromUtf8(c.msg);
        EXPECT_EQ(k, c.koeff);
        EXPECT_EQ(g.korvex.getLastMsg(), msg.isEmpty() ? QString() : QStringLiteral("Tellor Korvex. ") + msg);
    }
    // the rows of the last look-up stay for the caller
    int count = 0;
    g.korvex.findAllBarCode("2000000000015", &count, QByteArray());
    EXPECT_EQ(g.korvex.getLastKoeff(0), 6000);
    EXPECT_EQ(g.korvex.getLastKoeff(1), 500);
    EXPECT_EQ(g.korvex.getLastKoeff(2), 0);
    EXPECT_EQ(g.korvex.getLastKoeff(-1), 0);
    EXPECT_TRUE(g.korvex.creEdIzmTov(2, g.goodsA).isEmpty());
    EXPECT_TRUE(DusKorvex().creEdIzmTov(0, g.goodsA).isEmpty());
}

} // namespace
