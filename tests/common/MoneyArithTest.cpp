#include <gtest/gtest.h>

#include "common/MoneyArith.h"
#include "MoneyArithTestUtil.h"

namespace {

class MoneyArith : public ::testing::Test
{
protected:
    QuantityScaleGuard scale{1000};
};

} // namespace

TEST_F(MoneyArith, LineAmountRoundingKinds)
{
    struct Case
    {
        int price;
        int kolvo;
        int kind;
        int amount;
    };
    const Case cases[] = {
        {12345, 1500, 0, 18518},   // 18517.5 rounds up
        {12345, 1500, 1, 18517},   // .5 is below six tenths
        {12345, 1501, 1, 18530},   // remainder 845 >= 600
        {12345, 1500, 3, 18518},
        {12345, 1500, 2, 18517},
        {12345, 1500, 7, 18517},   // unknown kinds round down
        {-12345, 1500, 0, -18517}, // negative products are truncated toward zero
        {-12345, 1500, 1, -18517},
        {-12345, 1500, 2, -18517},
        {-12345, 1500, 3, -18517},
        {100, 1, 3, 1},     // any remainder rounds up
        {100, 1, 0, 0},
        {999, 1, 0, 1},
        {0, 1500, 3, 0},
    };
    for (const Case &c : cases) {
        bool ok = false;
        EXPECT_EQ(cenaUMNkolvo(c.price, c.kolvo, &ok, c.kind), c.amount)
            << c.price << " x " << c.kolvo << " kind " << c.kind;
        EXPECT_TRUE(ok);
    }
}

TEST_F(MoneyArith, LineAmountCapAndWholeUnit)
{
    bool ok = true;
    EXPECT_EQ(cenaUMNkolvo(999999999, 2000, &ok, 0), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cenaUMNkolvo(999999999, 999, &ok, 0), 998999999);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cenaUMNkolvo(2000000000, 1500, &ok, 0), 0);  // the product needs 64 bits
    EXPECT_FALSE(ok);
    for (int kind : {0, 1, 2, 3}) {
        ok = false;
        EXPECT_EQ(cenaUMNkolvo(12345, 1000, &ok, kind), 12345);
        EXPECT_TRUE(ok);
    }
    // A whole unit passes the price through without the cap.
    EXPECT_EQ(cenaUMNkolvo(2147483647, 1000, &ok, 0), 2147483647);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cenaUMNkolvo(-2000000000, 999, nullptr, 0), -1998000000);  // no lower bound
}

TEST_F(MoneyArith, UnitPriceFromAmount)
{
    EXPECT_EQ(sumDIVkolvo(10000, 3000, 0), 3333);
    EXPECT_EQ(sumDIVkolvo(10100, 3000, 0), 3367);
    EXPECT_EQ(sumDIVkolvo(10000, 3000, 3), 3334);
    EXPECT_EQ(sumDIVkolvo(10000, 3000, 1), 3333);
    EXPECT_EQ(sumDIVkolvo(12345, 1000, 3), 12345);
    EXPECT_EQ(sumDIVkolvo(-10000, 3000, 3), -3333);
    // A negative quantity: an exact quotient stays exact, the rest truncates toward zero.
    EXPECT_EQ(sumDIVkolvo(3000, -3000, 0), -1000);
    EXPECT_EQ(sumDIVkolvo(10000, -3000, 0), -3333);
    EXPECT_EQ(sumDIVkolvo(100, 0, 0), 0);  // zero quantity: no crash
}

TEST_F(MoneyArith, QuantityProductsAndQuotients)
{
    EXPECT_EQ(kolvoUMNkolvo(1333, 1333), 1777);
    EXPECT_EQ(kolvoUMNkolvo(1000, 4321), 4321);
    EXPECT_EQ(kolvoUMNkolvo(4321, 1000), 4321);
    EXPECT_EQ(kolvoUMNkolvo(1500, 1500), 2250);
    EXPECT_EQ(kolvoDIVkolvo(5000, 2000), 2500);
    EXPECT_EQ(kolvoDIVkolvo(1500, 2000), 0);
    EXPECT_EQ(kolvoDIVkolvo(5000, 500), 0);
    EXPECT_EQ(kolvoDIVkolvo(777, 1000), 777);
    EXPECT_EQ(kolvoDIVkolvo(10000, 3000), 3333);
    EXPECT_EQ(int_kolvoDIVkolvo(5000, 2000), 2);
    EXPECT_EQ(int_kolvoDIVkolvo(-1, 5), -1);
    EXPECT_EQ(int_kolvoDIVkolvo(7, 0), 0);
    EXPECT_EQ(int_kolvoDIVkolvo(6, 3), 2);
}

TEST_F(MoneyArith, ScaleIsReadAtEveryCall)
{
    {
        QuantityScaleGuard one(1);
        EXPECT_EQ(kolvoScale(), 1);
        EXPECT_EQ(kolvoUMNkolvo(2, 3), 6);
        bool ok = false;
        EXPECT_EQ(cenaUMNkolvo(100, 3, &ok, 1), 300);  // an exact product is never rounded up
        EXPECT_EQ(cenaUMNkolvo(100, 3, &ok, 3), 300);
        EXPECT_EQ(sumDIVkolvo(300, 3, 3), 100);
    }
    {
        QuantityScaleGuard four(10000);
        EXPECT_EQ(cenaUMNkolvo(12345, 15000, nullptr, 0), 18518);
    }
    EXPECT_EQ(kolvoScale(), 1000);
}

TEST_F(MoneyArith, PercentagesAndTaxes)
{
    struct Case
    {
        const char *what;
        int got;
        int expected;
    };
    const Case cases[] = {
        {"procAOfB(25,200)", procAOfB(25, 200), 1250},
        {"procAOfB(1,3)", procAOfB(1, 3), 3333},
        {"procAOfB(2,3)", procAOfB(2, 3), 6667},
        {"procAOfB(-1,3)", procAOfB(-1, 3), -3333},
        {"procOfSum(1,5000)", procOfSum(1, 5000), 1},
        {"procOfSum(1,4999)", procOfSum(1, 4999), 0},
        {"procOfSum(12345,1250)", procOfSum(12345, 1250), 1543},
        {"procOfSum(-12345,1250)", procOfSum(-12345, 1250), -1543},
        {"nlgOfSum(11800,1800)", nlgOfSum(11800, 1800), 1800},
        {"nlgOfSum(100,2000)", nlgOfSum(100, 2000), 17},
        {"nlgOfSum(12000,2000)", nlgOfSum(12000, 2000), 2000},
        {"nlgOfSum(110,1000)", nlgOfSum(110, 1000), 10},
        {"nlgOfSumNlgs(11000,2200,2000)", nlgOfSumNlgs(11000, 2200, 2000), 1803},
        {"umnogRazd(7,1,2)", umnogRazd(7, 1, 2), 4},
        {"umnogRazd(1,1,3)", umnogRazd(1, 1, 3), 0},
        {"umnogRazd(2,1,3)", umnogRazd(2, 1, 3), 1},
        {"umnogRazd(-7,1,2)", umnogRazd(-7, 1, 2), -3},
        {"umnogRazdCei(7,1,2)", umnogRazdCei(7, 1, 2), 4},
        {"umnogRazdCei(6,1,2)", umnogRazdCei(6, 1, 2), 3},
        {"umnogRazdCei(-7,1,2)", umnogRazdCei(-7, 1, 2), -3},
        {"umnogRazd(5,1,0)", umnogRazd(5, 1, 0), 0},
        {"nlgOfSum(100,-10000)", nlgOfSum(100, -10000), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(umnogRazdTrunc(7, 1, 2), 3);
    EXPECT_EQ(umnogRazdTrunc(2000000000, 2000000000, 2), 2000000000000000000LL);  // the whole 64-bit quotient
}

TEST_F(MoneyArith, SmallHelpers)
{
    EXPECT_EQ(sumDIVUMNint(12345, 100), 12300);
    EXPECT_EQ(sumDIVUMNint(-12345, 100), -12300);
    EXPECT_EQ(sumDIVUMNint(12345, 1), 12345);
    EXPECT_EQ(sumDIVUMNint(12345, 0), 12345);
    EXPECT_EQ(round05(2.5f), 3);
    EXPECT_EQ(round05(2.49f), 2);
    EXPECT_EQ(round05(-2.5f), -2);
    EXPECT_EQ(round05(-2.7f), -2);
    EXPECT_EQ(intToBcd(59), 0x59);
    EXPECT_EQ(intToBcd(7), 0x07);
    EXPECT_EQ(setIntOtDo(1, 5, 6, 3), 3);
    EXPECT_EQ(setIntOtDo(1, 5, 5, 3), 5);
    EXPECT_EQ(setIntOtDo(1, 5, 1, 3), 1);
    EXPECT_TRUE(testIntOtDo(1, 5, 1));
    EXPECT_FALSE(testIntOtDo(1, 5, 0));
    EXPECT_EQ(uintToInt64(-1), 4294967295LL);
    EXPECT_EQ(uintToInt64(5), 5);
    EXPECT_TRUE(isOdd(3));
    EXPECT_TRUE(isOdd(-1));
    EXPECT_FALSE(isOdd(4));
    EXPECT_EQ(DigToInt('7'), 7);
    EXPECT_EQ(DigToInt('a'), -1);
    EXPECT_TRUE(isDig('0'));
    EXPECT_FALSE(isDig('/'));
}

TEST_F(MoneyArith, StrToInt64Rescales)
{
    struct Case
    {
        const char *digits;
        int have;
        int want;
        qint64 value;
        bool ok;
    };
    const Case cases[] = {
        {"125", 1, 2, 1250, true},  {"125", -1, 2, 12500, true}, {"125", 0, 2, 12500, true},
        {"125", 3, 2, 0, false},    {"125", 2, -1, 125, true},   {"125", 2, 2, 125, true},
        {"12a", 0, 2, 0, false},    {"", 0, 0, 0, false},        {"-125", 1, 3, -12500, true},
        {" 125", 0, 0, 0, false},   {"12.5", 0, 0, 0, false},    {"-", 0, 0, 0, false},
        {"99999999999999999999", -1, -1, 0, false},
        {"922337203685477580", 0, 2, 0, false},  // would overflow 64 bits
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(strToInt64(c.digits, c.have, c.want, &ok), c.value) << c.digits << " " << c.have << " " << c.want;
        EXPECT_EQ(ok, c.ok) << c.digits << " " << c.have << " " << c.want;
    }
}
