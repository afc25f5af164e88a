// The scales without hardware: the simulator's cycle of weights in both
// units, from the first again after a new start, and the null scale that
// always fails with its text.
#include "devices/DeviceParams.h"
#include "devices/WgNo.h"
#include "devices/WgSimul.h"

#include <gtest/gtest.h>

TEST(ScalesWithoutHardware, SimulatorCyclesItsWeights)
{
    for (const int unit : {0, 1}) {
        WgSimul s;
        TypeDopOborudParam p;
        p.weightUnit = unit;
        ASSERT_TRUE(s.init(p));
        EXPECT_EQ(s.name, QStringLiteral("Симулятор весов"));
        const int k = unit == 1 ? 1000 : 1;
        for (const int w : {125, 250, 400, 1200, 125, 250}) {
            bool ok = false;
            EXPECT_EQ(s.getVes(&ok), w * k) << unit;
            EXPECT_TRUE(ok);
        }
        EXPECT_TRUE(s.taraReset());
        EXPECT_TRUE(s.getErrText().isEmpty());
        // a new start begins with the first weight again
        ASSERT_TRUE(s.init(p));
        EXPECT_EQ(s.getVes(nullptr), 125 * k);
    }
}

TEST(ScalesWithoutHardware, NullScaleAlwaysFails)
{
    WgNo n;
    ASSERT_TRUE(n.init(TypeDopOborudParam()));
    EXPECT_EQ(n.name, QStringLiteral("Весы отсутствуют"));
    bool ok = true;
    EXPECT_EQ(n.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(n.getErrText(), QStringLiteral("Весы отсутствуют."));
    // FIXED: there is no scale to reset, so the tare reset fails as the
    // weighing does, with the same text.
    EXPECT_FALSE(n.taraReset());
    EXPECT_EQ(n.getErrText(), QStringLiteral("Весы отсутствуют."));
}
