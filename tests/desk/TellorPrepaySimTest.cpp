// A return or a purchase closed against a prepayment at the desk on the
// software register: the register counts the money it took, and the
// cashier's next sign-in finds the journal agreeing with the register.

#include "SimCardDeskTest.h"

namespace {

class TellorPrepaySimTest : public z7test::SimCardDeskTest
{
};

TEST_F(TellorPrepaySimTest, ASignInAfterAReturnOrPurchaseAgainstAPrepaymentFindsTheTotalsAgreeing)
{
    struct Case
    {
        const char *what;
        int kind;       // the receipt begun: 0 sale or purchase, 1 a return
        bool purchase;  // purchase chosen by its key
        int type, cash;
    };
    const Case cases[] = {
        {"a sale return against a whole prepayment", 1, false, 3, 0},
        {"a sale return against a part of one", 1, false, 3, 1500},
        {"a purchase against a whole prepayment", 0, true, 4, 0},
        {"a purchase return against a part of one", 1, true, 5, 1500},
    };
    // Cash in the drawer for what the returns and the purchase pay out.
    sale(10000);
    EXPECT_EQ(desk->koHandle(QStringLiteral("NAL")), 0);
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    const int total = 4000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FrTypeSmenaItogi before = sim.getSmenaItogi(c.type, nullptr);
        ASSERT_EQ(before.rc, 0);
        desk->pkpChosen = c.purchase;
        ASSERT_NE(desk->begPrdChek(c.kind), 0) << desk->lastErrText.toStdString();
        desk->pkpChosen = false;
        ASSERT_EQ(desk->pjcc->chekType, c.type);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, total)), 0);
        desk->putItog(-1);
        if (c.cash) {
            ASSERT_NO_FATAL_FAILURE(cash(c.cash));
        }
        EXPECT_EQ(desk->koHandle(QStringLiteral("PSROPL2")), 0);
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        const FrTypeSmenaItogi reg = sim.getSmenaItogi(c.type, nullptr);
        ASSERT_EQ(reg.rc, 0);
        EXPECT_EQ(reg.count, before.count + 1);
        EXPECT_EQ(reg.total, before.total + c.cash) << "the money taken";

        desk->koCancel(QString());
        EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1) << desk->lastErrText.toStdString();
        EXPECT_FALSE(desk->totalsMismatch);
        const FrTypeSmenaItogi jr = jrnsmen->getSmenaItogi(c.type, true);
        ASSERT_EQ(jr.rc, 0);
        EXPECT_EQ(jr.count, reg.count);
        EXPECT_EQ(jr.total, reg.total);
        EXPECT_EQ(jr.sums[0], reg.sums[0]);
    }
    // A sale opens after them.
    EXPECT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
    desk->koCancel(QStringLiteral("test"));
}

} // namespace
