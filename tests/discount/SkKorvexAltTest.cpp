#include "SkKorvexTestUtil.h"

using z7test::SkKorvexTest;

namespace {

class SkKorvexAlt : public SkKorvexTest
{
protected:
    int accrual() { return chek.dkDop2; }
    int bonusLines()
    {
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopTEXTM && TabDsr::intFromRec(&r, j().txtmTip) == k->textmBonus
                && TabDsr::stringFromRec(&r, j().txtmText, QString()).startsWith(QStringLiteral("Бонусов к начислению")))
                ++n;
        }
        return n;
    }
    // Goods X (code 1), Y (code 2, with cashback 5 % on a bonus card) and
    // goods Z of the full bonus rate.
    void sale(int type, int percent)
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(type)), 0);
        rows("Альт.скидки:скидки", {{"2", "1", "1", "1", "0", "0", "2", "0", "0", "5.00"}});
        card("BK", percent, 1);
        line(item("1", "10.00"));
        line(item("2", "200.00"));
        line(item("3", "50.00", "Сыр", "100"));
        k->curChek = &chek;
    }
};

} // namespace

TEST_F(SkKorvexAlt, OffChangesNothing)
{
    ASSERT_EQ(start(), 0);
    sale(2, 1000);
    const QByteArray before = chek.getChek();
    EXPECT_EQ(k->vichAltSkdOnly(), 0);
    EXPECT_EQ(k->vichBonForAltSkd(), 0);
    k->udalAltSkdOnly();
    EXPECT_EQ(chek.getChek(), before);
}

// A cashback line earns its cashback and nothing more; the others earn
// their share of the card's percent; a return on a local card none.
TEST_F(SkKorvexAlt, CashbackAccrual)
{
    ASSERT_EQ(startEngines(), 0);
    const struct {
        int type, percent, accrual, lines;
    } cases[] = {{2, 1000, 1500, 1}, {2, 0, 1000, 1}, {3, 1000, 0, 0}};
    for (const auto &c : cases) {
        sale(c.type, c.percent);
        ASSERT_EQ(k->vichAltSkdOnly(), 0);
        ASSERT_EQ(count("CASHBACK"), 1);
        ASSERT_EQ(k->vichBonForAltSkd(), 0);
        ASSERT_EQ(k->vichBonForAltSkd(), 0);
        EXPECT_EQ(accrual(), c.accrual) << c.type << " " << c.percent;
        EXPECT_EQ(bonusLines(), c.lines) << c.type << " " << c.percent;
    }
    // The accrual is on what a line costs after its discount: goods Z of
    // 50.00 with 10.00 off earns 10 % of 40.00 beside the cashback.
    sale(2, 1000);
    int z = chek.getRecCount() - 1;
    QByteArray r = chek.getRec(z);
    while (z > 0 && j().getOper(&r) != j().kopTOV)
        r = chek.getRec(--z);
    ASSERT_EQ(j().getOper(&r), j().kopTOV);
    TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
    TabDsr::int64ToRec(1000, &r, j().tovSkdSumma);
    chek.replRecM(z, r);
    ASSERT_EQ(k->vichAltSkdOnly(), 0);
    ASSERT_EQ(k->vichBonForAltSkd(), 0);
    EXPECT_EQ(accrual(), 1400);
    // No cashback and percent 0: nothing to accrue, no accrual line.
    sale(2, 0);
    ASSERT_EQ(k->vichBonForAltSkd(), 0);
    EXPECT_EQ(accrual(), 0);
    EXPECT_EQ(bonusLines(), 0);
    k->udalAltSkdOnly();
}

TEST_F(SkKorvexAlt, EngineCodesComeBackRaised)
{
    ASSERT_EQ(startEngines(), 0);
    EXPECT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("}-1;0"), 1), 607);
    EXPECT_EQ(k->dopSprav(QStringLiteral("actskd"), QStringLiteral("addline"), QStringLiteral("}@1;2;3"), 1), 807);
    EXPECT_EQ(k->getErrText(807), QStringLiteral("Мало полей."));
    EXPECT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("}@1;2;3"), 1), -1);
    EXPECT_EQ(k->dopSprav(QStringLiteral("другой"), QStringLiteral("open"), QString(), 0), -1);
    EXPECT_EQ(k->testBonForAltSkd(), 0);
}
