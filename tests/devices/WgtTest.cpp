// What every scale driver of the scale interface keeps to, whatever its
// device: term() twice and before init, init again after term, the error
// text after a good init; and the simulator's weights.
#include "devices/Wgt.h"

#include "devices/DeviceParams.h"
#include "devices/ScWgDL9800.h"
#include "devices/WgNo.h"
#include "devices/WgScDL9800.h"
#include "devices/WgSimul.h"
#include "devices/scale/WgCasSWII_Snd.h"
#include "devices/scale/WgCasSWII_noSnd.h"
#include "devices/scale/WgCaser.h"
#include "devices/scale/WgMER328Pr0.h"
#include "devices/scale/WgMarta.h"
#include "devices/scale/WgMassaKAP2.h"
#include "devices/scale/WgMerc.h"
#include "devices/scale/WgRidoz.h"
#include "support/PtyPeer.h"
#include "SerialDeviceUtil.h"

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
    // On a serial line of its own (a scale answering ENQ), not the
    // scanner-scale's.
    bool ownLine = true;
};

} // namespace

TEST(Wgt, EveryDriverKeepsTheContract)
{
    // the DL9800 scale part works through its scanner part on a line
    z7test::PtyPeer peer;
    ScWgDL9800 scanner;
    ASSERT_EQ(scanner.init(peer.slave(), 9600, 1, 0, 7), 0);
    scwgdl9800 = &scanner;
    devtest::ShortWaits waits;
    z7test::PtyPeer line;
    line.answer([](QByteArray &p) {
        const bool enq = p.contains('\x05');
        p.clear();
        return enq ? QByteArray(1, 0x06) : QByteArray();
    });
    const Driver drivers[] = {
        {"Отсутствуют", [] { return new WgNo(); }, QStringLiteral("Весы отсутствуют.")},
        {"Симулятор", [] { return new WgSimul(); }, QString()},
        {"DL9800 Сканер+Весы", [] { return new WgScDL9800(); }, QString(), false},
        {"Меркурий 31х", [] { return new WgMerc(); }, QString()},
        {"CAS-ER", [] { return new WgCaser(); }, QString()},
        {"CAS SW-II Snd", [] { return new WgCasSWII_Snd(); }, QString()},
        {"CAS SW-II noSnd", [] { return new WgCasSWII_noSnd(); }, QString()},
        {"Масса-К МК_А П2", [] { return new WgMassaKAP2(); }, QString()},
        {"M-ER 328 AC(PX) Pr=0", [] { return new WgMER328Pr0(); }, QString()},
        {"АТОЛ MARTA", [] { return new WgMarta(); }, QString()},
        {"Ridoz PS115-00", [] { return new WgRidoz(); }, QString()},
    };
    for (const Driver &d : drivers) {
        TypeDopOborudParam parm;
        parm.name = QString::fromUtf8(d.model);
        parm.port = d.ownLine ? line.slave() : peer.slave();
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
        // the simulator is "Симулятор весов", every other driver "Весы ..."
        if (qstrcmp(d.model, "Симулятор") == 0)
            EXPECT_EQ(w->name, QStringLiteral("Симулятор весов"));
        else
            EXPECT_TRUE(w->name.startsWith(QStringLiteral("Весы "))) << d.model;
        if (d.ownLine) {
            // no weight from a scale that only says ACK: a reason after the name
            bool ok = true;
            if (qstrcmp(d.model, "Симулятор") != 0) {
                EXPECT_EQ(w->getVes(&ok), 0) << d.model;
                EXPECT_FALSE(ok) << d.model;
                EXPECT_TRUE(w->getErrText().startsWith(w->name)) << d.model;
            }
            // FIXED: the null scale has no tare to reset and says so.
            const bool none = qstrcmp(d.model, "Отсутствуют") == 0;
            EXPECT_EQ(w->taraReset(), !none) << d.model;
        }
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
    // FIXED: without a scale the tare reset fails, with the weighing's text.
    EXPECT_FALSE(no.taraReset());
    EXPECT_EQ(no.getErrText(), QStringLiteral("Весы отсутствуют."));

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
