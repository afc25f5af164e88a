// The demo's case on the software register: no bank terminal, none
// required, "OPL2" registers the receipt with payment kind 2.

#include "SimCardDeskTest.h"

namespace {

class TellorCardSimTest : public z7test::SimCardDeskTest
{
};

TEST_F(TellorCardSimTest, OplTwoWithoutATerminalRegistersKindTwo)
{
    dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"), QStringLiteral("-"));
    sale();
    desk->koHandle(QStringLiteral("OPL2"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList k = journal();
    EXPECT_TRUE(k.contains(QStringLiteral("OPL2")));
    EXPECT_FALSE(k.contains(QStringLiteral("NAL")));
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 1);
    EXPECT_FALSE(sim.lines.isEmpty()) << "the receipt printed";
}

} // namespace
