#include "SkKorvexTestUtil.h"

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

class SkKorvexBon : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(start({{"Опции бонусных скидок", "Локальные карты", "+"},
                         {"Опции бонусных скидок", "Локальные карты:знак округления", "0"},
                         {"Опции бонусных скидок", "разрешение оплаты бонусом: клавиатура", "+"}}),
                  0);
    }
    void fresh(int type = 2, int balance = 500000, int percent = 0, int source = 3)
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(type)), 0);
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("BK"), "123456", percent, balance, 0, source, QStringLiteral("Карта")), &ok, false), 0);
        chek.tovReport();
        k->curChek = &chek;
    }
    int pay(int sum, int nom = 3) { return k->virtOpl(&chek, nom, sum, &desk); }
    int paid()
    {
        QByteArray r = firstOf("OPLBON");
        return r.isEmpty() ? -1 : static_cast<int>(TabDsr::int64FromRec(&r, j().s1Summa));
    }
    int bonusShare(int n)
    {
        const int at = chek.findSubKopTovParm(tovAt(n), j().getKop(QStringLiteral("SKDBONTOV")));
        if (at < 0)
            return 0;
        QByteArray r = chek.getRec(at);
        return static_cast<int>(TabDsr::int64FromRec(&r, j().stpBonus));
    }
    KorvexDesk desk;
};

} // namespace

TEST_F(SkKorvexBon, Payment)
{
    fresh();
    line(item("1", "1000.00"));
    EXPECT_EQ(pay(0), 0);
    EXPECT_EQ(paid(), -1);
    ASSERT_EQ(pay(100000), 0);
    // One rouble stays on the line.
    EXPECT_EQ(paid(), 99900);
    EXPECT_EQ(bonusShare(0), 99900);
    EXPECT_EQ(count("OPLBON"), 1);
    // A wrong payment number keeps the payment there is.
    EXPECT_EQ(pay(100, 2), 15);
    EXPECT_EQ(paid(), 99900);
    // Limited to the receipt's total and the balance; a second payment adds.
    fresh(2, 500000);
    line(item("1", "2000.00"));
    line(item("2", "1000.00"));
    ASSERT_EQ(pay(100000), 0);
    EXPECT_EQ(paid(), 100000) << chek.itog;
    ASSERT_EQ(pay(100000), 0);
    EXPECT_EQ(paid(), 200000) << chek.itog << " " << bonusShare(0) << " " << bonusShare(1);
    EXPECT_EQ(bonusShare(0) + bonusShare(1), 200000);
    fresh(2, 500000);
    line(item("1", "3000.00"));
    ASSERT_EQ(pay(500000), 0);
    EXPECT_EQ(paid(), 299900);
    // A line below one rouble takes no share and never a surcharge.
    fresh(2, 500000);
    line(item("1", "0.80"));
    ASSERT_EQ(pay(80), 0);
    EXPECT_EQ(bonusShare(0), 0);
    EXPECT_LE(paid(), 0);
    // Tobacco stays outside.
    fresh(2, 500000);
    line(item("1", "100.00"));
    line(item("2", "100.00", "Табак"));
    ASSERT_EQ(pay(5000), 0);
    EXPECT_EQ(bonusShare(1), 0);
    EXPECT_EQ(bonusShare(0), 5000);
}

// The payment rounded to whole roubles (the local cards' default "1-4->0,
// 5-9->10") never goes above the card's balance: what is rounded up past
// it is rounded down.
TEST_F(SkKorvexBon, RoundedPaymentStaysWithinTheBalance)
{
    k->lokOkrZnak = 2;
    k->lokOkrTip = 0;
    const struct {
        int balance, asked, paid;
    } cases[] = {{10060, 50000, 10000}, {10060, 10060, 10000}, {10040, 50000, 10000}, {10000, 5060, 5100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.balance);
        fresh(2, c.balance);
        line(item("1", "1000.00"));
        ASSERT_EQ(pay(c.asked), 0);
        EXPECT_EQ(paid(), c.paid);
        EXPECT_EQ(bonusShare(0), c.paid);
    }
}

// Nor past what the payment limit allows: 30 % of 1235.25 is 370.58, and
// the whole roubles rounded up from it would be 371.00. A payment rounded up
// within the limit stays rounded up; so does it when the bonus part is
// recomputed alone.
TEST_F(SkKorvexBon, RoundedPaymentStaysWithinThePaymentLimit)
{
    ASSERT_EQ(start({{"Опции бонусных скидок", "ограничение оплаты бонусами от суммы чека", "30.00"},
                     {"Опции бонусных скидок", "Локальные карты:знак округления", "2"},
                     {"Опции бонусных скидок", "Локальные карты:тип округления", "1-4->0,5-9->10"}}),
              0);
    const struct {
        int asked, paid;
    } cases[] = {{100000, 37000}, {37058, 37000}, {36060, 36100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        fresh(2, 500000);
        line(item("1", "1235.25"));
        ASSERT_EQ(pay(c.asked), 0);
        EXPECT_EQ(paid(), c.paid);
        EXPECT_EQ(bonusShare(0), c.paid);
        ASSERT_EQ(k->vichAvtSkd(&chek, &desk, true), 0);
        EXPECT_EQ(paid(), c.paid);
        EXPECT_EQ(chek.itog, 123525 - c.paid);
    }
}

// The bonus part recomputed alone (the desk's run while the receipt is
// entered, discounts going by the subtotal) over a receipt paid with
// bonuses: the payment stays within the total it was taken from and equal
// to the shares it gives the lines, also after a line more.
TEST_F(SkKorvexBon, APaymentRecomputedAloneStaysEqualToItsShares)
{
    fresh();
    line(item("1", "1000.00"));
    ASSERT_EQ(pay(100000), 0);
    ASSERT_EQ(paid(), 99900);
    ASSERT_EQ(bonusShare(0), 99900);
    ASSERT_EQ(chek.itog, 100);
    ASSERT_EQ(k->vichAvtSkd(&chek, &desk, true), 0);
    EXPECT_EQ(paid(), 99900);
    EXPECT_EQ(bonusShare(0), 99900);
    EXPECT_EQ(count("SKDTOVPARM"), 1);
    EXPECT_EQ(chek.itog, 100);
    line(item("2", "500.00"));
    ASSERT_EQ(k->vichAvtSkd(&chek, &desk, true), 0);
    EXPECT_EQ(paid(), 99900);
    EXPECT_EQ(bonusShare(0) + bonusShare(1), paid());
    EXPECT_EQ(count("SKDTOVPARM"), 2);
    EXPECT_EQ(chek.itog, 150000 - paid());
}

TEST_F(SkKorvexBon, RefusedPayments)
{
    fresh(3);
    line(item("1", "100.00"));
    EXPECT_EQ(pay(100), 47);
    fresh(2, 500000, 0, 1);
    line(item("1", "100.00"));
    EXPECT_EQ(pay(100), 25);
    fresh(2, 500000, 0, 4);
    line(item("1", "100.00"));
    EXPECT_EQ(pay(100), 25);
    chek.clear();
    ASSERT_GE(chek.putNewRec(header(2)), 0);
    line(item("1", "100.00"));
    EXPECT_EQ(pay(100), 12);
    fresh();
    line(item("1", "100.00"));
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDokNom(QStringLiteral("DOSTNOM"), 5), &ok, false), 0);
    EXPECT_EQ(pay(100), 90);
}

TEST_F(SkKorvexBon, Accrual)
{
    const struct {
        const char *skd1;
        int cardPercent;
        int lineDiscount;
        int accrual;
    } cases[] = {{"50", 1000, 0, 500}, {"100", 1000, 0, 1000}, {"100", 1000, 2000, 800}, {"0", 1000, 0, 0}};
    for (const auto &c : cases) {
        fresh(2, 0, c.cardPercent);
        const int n = line(item("1", "100.00", "Молоко", c.skd1));
        if (c.lineDiscount)
            k->putSkd(n, j().kopSKDPITOV, procAOfB(c.lineDiscount, 10000), c.lineDiscount);
        static_cast<void>(k->vichBonSkdOnly()); // the case reads the accrual
        EXPECT_EQ(chek.dkDop2, c.accrual) << c.skd1 << " " << c.lineDiscount;
    }
    // A line discounted above the limit earns nothing.
    ASSERT_EQ(start({{"Опции бонусных скидок", "ограничение начисления бонусов(процент скидки)", "10.00"}}), 0);
    fresh(2, 0, 1000);
    k->putSkd(line(item("1", "100.00", "Молоко", "100")), j().kopSKDPITOV, 2000, 2000);
    line(item("2", "0.00", "Молоко", "100"));
    k->putSkd(tovAt(1), j().kopSKDPITOV, 0, 0);
    static_cast<void>(k->vichBonSkdOnly()); // the case reads the accrual
    EXPECT_EQ(chek.dkDop2, 0);
    // On the total: 3 % of 1000.00.
    ASSERT_EQ(start({{"Опции бонусных скидок", "начисление бонусов в чеке", "по сумме оплаты"},
                     {"Опции бонусных скидок", "процент бонуса при начислении по сумме оплаты", "3.00"}}),
              0);
    fresh(2, 0, 1000);
    line(item("1", "1000.00"));
    static_cast<void>(k->vichBonSkdOnly()); // the case reads the accrual
    EXPECT_EQ(chek.dkDop2, 3000);
    // A return with a local card earns nothing.
    fresh(3, 0, 1000);
    line(item("1", "1000.00"));
    static_cast<void>(k->vichBonSkdOnly()); // the case reads the accrual
    EXPECT_EQ(chek.dkDop2, 0);
}

// A bonus payment taken back on the desk (its record stornoed, the bonus
// accruals removed, the bonus part recomputed alone) leaves the receipt as
// it was before: the subtotal record that showed "Общая скидка с чека" with
// the payment's shares (and a line's own discount) goes with the shares.
TEST_F(SkKorvexBon, APaymentTakenBackLeavesNoSubtotalDiscount)
{
    const auto subtotal = [this]() {
        QByteArray r = firstOf("SKDPI");
        return r.isEmpty() ? 0 : static_cast<int>(TabDsr::int64FromRec(&r, j().piSkdSumma));
    };
    for (const int own : {0, 1500}) {
        SCOPED_TRACE(own);
        fresh(2, 500000);
        line(item("1", "1000.00"));
        line(item("2", "500.00"));
        if (own != 0)
            k->putSkd(tovAt(1), j().kopSKDTOV, 0, own);
        ASSERT_EQ(pay(50000), 0);
        ASSERT_EQ(paid(), 50000);
        ASSERT_EQ(subtotal(), 50000 + own);
        chek.remRec(chek.findRecKop(j().kopOPLBON));
        k->udalSkdItg(&chek);
        ASSERT_EQ(k->vichAvtSkd(&chek, &desk, true), 0);
        EXPECT_EQ(bonusShare(0) + bonusShare(1), 0);
        EXPECT_EQ(chek.itog, 150000 - own);
        EXPECT_EQ(count("SKDPI"), 0);
        EXPECT_EQ(tovInt(1, j().tovSkdSumma), own);
    }
}

// A payment that a run cut to nothing (a line below one rouble takes no
// share) is replaced by the next one, not kept before it: the receipt held
// two payment records, and as the runs swapped them the payment was given
// in one run and gone in the next.
TEST_F(SkKorvexBon, APaymentAfterOneCutToNothingHoldsInEveryRun)
{
    fresh(2, 500000);
    line(item("1", "0.80"));
    ASSERT_EQ(pay(80), 0);
    ASSERT_LE(paid(), 0);
    line(item("2", "100.00"));
    ASSERT_EQ(pay(5000), 0);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        chek.tovReport();
        EXPECT_EQ(count("OPLBON"), 1);
        EXPECT_EQ(paid(), 5000);
        EXPECT_EQ(bonusShare(0) + bonusShare(1), paid());
        EXPECT_EQ(chek.itog, 10080 - paid());
        ASSERT_EQ(k->vichAvtSkd(&chek, &desk, false), 0);
    }
}

// With manual discounts no discount run follows the cashier's keys: a
// manual discount given, or the receipt's discounts removed, after a bonus
// payment spreads the payment again within what the lines leave. The
// payment stays equal to its shares and no line goes below zero (it went to
// -999.00 with a line's whole sum taken off, and the removal left the
// payment with no shares: the card paid, the buyer did not get it).
TEST_F(SkKorvexBon, AManualDiscountAfterAPaymentKeepsThePaymentEqualToItsShares)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    ASSERT_EQ(k->getSkdType(&chek), 1);
    enum Step { Pay, LineSum, ReceiptHalf, Removal };
    const struct {
        QList<Step> steps;
        int own, paid;
    } cases[] = {
        {{Pay, LineSum}, 100000, 49900},
        {{Pay, ReceiptHalf}, 75000, 74800},
        {{Pay, Removal}, 0, 100000},
        // A payment after the cashier's receipt discount keeps it.
        {{ReceiptHalf, Pay}, 75000, 74800},
        {{ReceiptHalf, Pay, Removal}, 75000, 74800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps.size() * 10 + c.steps.last());
        fresh(2, 500000);
        line(item("1", "1000.00"));
        line(item("2", "500.00"));
        for (const Step s : c.steps) {
            if (s == Pay)
                ASSERT_EQ(pay(100000), 0);
            else if (s == LineSum)
                ASSERT_EQ(k->vichRuchSkd(&chek, -1, 100000, -1, tovAt(0)), 0);
            else if (s == ReceiptHalf)
                ASSERT_EQ(k->vichRuchSkd(&chek, 5000, -1, -1, -1), 0);
            else
                k->udalSkdItg(&chek);
        }
        chek.tovReport();
        const int own = tovInt(0, j().tovSkdSumma) + tovInt(1, j().tovSkdSumma);
        EXPECT_EQ(own, c.own);
        EXPECT_EQ(paid(), c.paid);
        EXPECT_EQ(bonusShare(0) + bonusShare(1), paid());
        EXPECT_EQ(chek.itog, 150000 - own - paid());
        for (int n : {0, 1}) {
            SCOPED_TRACE(n);
            EXPECT_GE(tovInt(n, j().tovSumma) - tovInt(n, j().tovSkdSumma) - bonusShare(n), 0);
        }
    }
}
