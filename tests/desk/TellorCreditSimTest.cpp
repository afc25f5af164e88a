// A receipt passed on credit at the desk on the software register: the
// register takes no money for it, and the cashier's next sign-in finds the
// journal agreeing with the register; a sale the journal never got is told
// all the same.

#include "SimCardDeskTest.h"

namespace {

class TellorCreditSimTest : public z7test::SimCardDeskTest
{
};

TEST_F(TellorCreditSimTest, ASignInAfterACreditReceiptFindsTheTotalsAgreeing)
{
    sale();
    EXPECT_EQ(desk->koHandle(QStringLiteral("PSROPL6")), 0);
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    ASSERT_EQ(sim.r.kolprd, 1);
    ASSERT_EQ(sim.r.sumprd, 0) << "no money taken";
    // A cash sale after it: the journal and the register count it alike.
    sale(3500);
    EXPECT_EQ(desk->koHandle(QStringLiteral("NAL")), 0);
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    ASSERT_EQ(sim.r.sumprd, 3500);

    for (int signIn = 0; signIn < 2; ++signIn) {
        SCOPED_TRACE(signIn ? "the second sign-in" : "the first sign-in");
        desk->koCancel(QString());
        EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1) << desk->lastErrText.toStdString();
        EXPECT_FALSE(desk->totalsMismatch);
        EXPECT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        EXPECT_GT(desk->pjcc->getRecCount(), 0) << "a receipt opens";
        desk->koCancel(QStringLiteral("test"));
    }

    // The register counted a sale the journal never got: still told.
    sim.r.sumprd += 5000;
    sim.r.sumprdnal += 5000;
    sim.r.kolprd += 1;
    sim.r.kolprdnal += 1;
    desk->koCancel(QString());
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Регистрация кассира. Несовпадение итогов.\nСделайте Закрытие смены."));
    EXPECT_TRUE(desk->totalsMismatch);
}

} // namespace
