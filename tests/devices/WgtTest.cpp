// What every scale driver of the scale interface keeps to, whatever its
// device: term() twice and before init, init again after term, the error
// text after a good init; and the simulator's weights.
#include "devices/Wgt.h"

#include "devices/DeviceParams.h"
#include "devices/ScWgDL9800.h"
#include "devices/WgNo.h"
#include "devices/WgScDL9800.h"
#include "devices/WgSimul.h"
#include "support/PtyPeer.h"

#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

struct Driver {
    const char *model;
    std::function<Wgt *()> make;
    // The error text a good init leaves (the null scale always explains
    // that there is none).
    QString errAfterInit;
};

} // namespace

TEST(Wgt, EveryDriverKeepsTheContract)
{
    // the DL9800 scale part works through its scanner part on a line
    z7test::PtyPeer peer;
    ScWgDL9800 scanner;
    ASSERT_EQ(scanner.init(peer.slave(), 9600, 1, 0, 7), 0);
    scwgdl9800 = &scanner;
    const Driver drivers[] = {
        {"Отсутствуют", [] { return new WgNo(); }, QStringLiteral("Весы отсутствуют.")},
        {"Симулятор", [] { return new WgSimul(); }, QString()},
        {"DL9800 Сканер+Весы", [] { return new WgScDL9800(); }, QString()},
    };
    for (const Driver &d : drivers) {
        TypeDopOborudParam parm;
        parm.name = QString::fromUtf8(d.model);
        parm.port = peer.slave();
        parm.speed = 9600;
        parm.msgLevel = 1;
        std::unique_ptr<Wgt> w(d.make());
        w->term(); // before init
        ASSERT_TRUE(w->init(parm)) << d.model;
        EXPECT_EQ(w->getErrText(), d.errAfterInit) << d.model;
        EXPECT_FALSE(w->name.isEmpty()) << d.model;
        EXPECT_TRUE(w->logOn) << d.model;
        w->term();
        w->term(); // twice
        ASSERT_TRUE(w->init(parm)) << d.model; // again after term
        w->putVes("00125"); // pushed data: harmless wherever it is not taken
    }
    scwgdl9800 = nullptr;
}

TEST(Wgt, TheNullScaleAndTheSimulator)
{
    TypeDopOborudParam parm;
    WgNo no;
    ASSERT_TRUE(no.init(parm));
    EXPECT_EQ(no.name, QStringLiteral("Весы отсутствуют"));
    bool ok = true;
    EXPECT_EQ(no.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(no.taraReset());

    for (int unit : {0, 1}) {
        parm.weightUnit = unit;
        WgSimul sim;
        ASSERT_TRUE(sim.init(parm));
        QList<int> got;
        for (int i = 0; i < 5; ++i) {
            ok = false;
            got << sim.getVes(&ok);
            EXPECT_TRUE(ok);
        }
        const int k = unit == 1 ? 1000 : 1;
        EXPECT_EQ(got, (QList<int>{125 * k, 250 * k, 400 * k, 1200 * k, 125 * k})) << unit;
        EXPECT_TRUE(sim.taraReset());
    }
}
