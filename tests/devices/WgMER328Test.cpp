// The M-ER 328 and Ridoz scales, which send frame after frame, against a
// scale on a pseudo-terminal under shortened waits; the search for a USB
// adapter that came back under another number, in a device folder of
// links.
#include "devices/DeviceParams.h"
#include "devices/scale/WgMER328Pr0.h"
#include "devices/scale/WgRidoz.h"
#include "support/DebugLog.h"
#include "support/PtyPeer.h"
#include "SerialDeviceUtil.h"

#include <QRandomGenerator>

#include <memory>
#include <gtest/gtest.h>

using devtest::scaleFrame;
using z7test::PtyPeer;

namespace {

// The unit and level default to 0, so a test names them only when it is about them; unit 0 makes a
// frame of 01.250 weigh 1250, unit 1 makes it 1250000.
TypeDopOborudParam parmOf(const QString &port, int unit = 0, int level = 0)
{
    TypeDopOborudParam p;
    p.port = port;
    p.speed = 9600;
    p.weightUnit = unit;
    p.msgLevel = level;
    return p;
}

// ACK to every ENQ while the switch is on.
PtyPeer::Rule enqAnswered(std::shared_ptr<std::atomic<bool>> on)
{
    // The switch is read anew at each call, so a test can silence or revive the scale while the
    // peer runs; the captured shared pointer keeps it alive as long as the rule.
    return [on](QByteArray &p) {
        const bool enq = p.contains('\x05');
        // The whole input goes, not just the ENQ, so several ENQs that arrive together get a
        // single ACK and other bytes get nothing.
        p.clear();
        return enq && *on ? QByteArray(1, 0x06) : QByteArray();
    };
}

} // namespace

TEST(WgMER328Pr0, StableFramesGiveTheFirstWeight)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    // a stream with everything the driver must pass over before the weight
    const QByteArray stream = scaleFrame('S', '-', "01.250") + QByteArray("\x01\x02S\x04") + "noise"
                              + scaleFrame('U', ' ', "02.000") + scaleFrame('S', ' ', "01.250")
                              + scaleFrame('S', ' ', "03.000");
    devtest::Sender sender(peer, 10, [stream] { return stream; });
    for (int unit : {0, 1}) {
        WgMER328Pr0 scale;
        ASSERT_TRUE(scale.init(parmOf(peer.slave(), unit)));
        EXPECT_TRUE(scale.getErrText().isEmpty());
        bool ok = false;
        // The digits 01250 come out as they are for unit 0 and times 1000 for unit 1. The stable
        // frame of 03.000 behind them would show as 3000, the unstable one as 2000.
        EXPECT_EQ(scale.getVes(&ok), unit == 0 ? 1250 : 1250000) << unit;
        EXPECT_TRUE(ok);
    }
    // " g" is a unit too; another unit or a point elsewhere is not
    const QByteArray grams = scaleFrame('S', ' ', "01.250", "lb") + scaleFrame('S', ' ', "012.50")
                             + scaleFrame('S', ' ', "00.500", " g");
    // The first stream must end before the next starts on the same peer, or its stable 01.250
    // could still satisfy the weighing below.
    sender.stop();
    devtest::Sender gSender(peer, 10, [grams] { return grams; });
    WgMER328Pr0 scale;
    ASSERT_TRUE(scale.init(parmOf(peer.slave())));
    bool ok = false;
    // Only the third frame can give 500: 01.250 lb and 012.50 both have the digits 01250. The " g"
    // does not scale the number, 00.500 gives 500 just as kilograms would.
    EXPECT_EQ(scale.getVes(&ok), 500);
}

// Each case listens in vain for a weight; what the scale does at the end picks the message: a live
// link asks to lift the goods and put them back, a silent one is no link, and a stable zero has a
// text of its own.
TEST(WgMER328Pr0, NoUsableFrame)
{
    devtest::ShortWaits waits;
    auto enq = std::make_shared<std::atomic<bool>>(true);
    const struct {
        const char *what;
        QByteArray frame;
        bool answersEnq;
        const char *err;
    } cases[] = {
        {"unstable, ENQ answered", scaleFrame('U', ' ', "01.250"), true, ": сбой связи. Снимите и положите товар."},
        {"negative, ENQ answered", scaleFrame('S', '-', "01.250"), true, ": сбой связи. Снимите и положите товар."},
        {"unstable, then silence", scaleFrame('U', ' ', "01.250"), false, ": нет связи."},
        {"zero", scaleFrame('S', ' ', "00.000"), true, ": вес равен 0."},
        {"stops in the middle of a frame", scaleFrame('S', ' ', "01.250").left(9), false, ": нет связи."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        *enq = true;
        peer.answer(enqAnswered(enq));
        WgMER328Pr0 scale;
        // Nothing streams yet, so the ACK is the only sign of life init can get; that is why the
        // switch takes the case's value only after this line.
        ASSERT_TRUE(scale.init(parmOf(peer.slave())));
        *enq = c.answersEnq;
        // a scale that answers ENQ streams all the time; the silent one
        // only during the weighing's first part
        QElapsedTimer since;
        // Started before the sender, whose function reads it by reference; being declared earlier,
        // it is also destroyed later.
        since.start();
        const QByteArray frame = c.frame;
        // 1 << 30 ms is about twelve days, in effect no end. The silent scale stops after 3500 of
        // the 5000 nominal ms of listening, so nothing is left to pass for an answer when the link
        // is tested.
        const qint64 until = c.answersEnq ? 1 << 30 : Z7Time::waitMs(1000 + 2500);
        devtest::Sender sender(peer, 5, [&since, frame, until] {
            return since.elapsed() < until ? frame : QByteArray();
        });
        // Starts as true, so the false expected below must have been written by getVes.
        bool ok = true;
        const qint64 ms = devtest::timed([&] { EXPECT_EQ(scale.getVes(&ok), 0); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы M-ER 328 AC(PX) Pr=0") + QString::fromUtf8(c.err));
        // the whole listening time, and a link test or two at most
        EXPECT_GE(ms, Z7Time::waitMs(1000 + 4000));
        // The last 1500 is added outside waitMs and stays full milliseconds however much the waits
        // are shortened.
        EXPECT_LT(ms, Z7Time::waitMs(1000 + 4000 + 2 * 1000) + 1500);
    }
}

TEST(WgMER328Pr0, RandomBytesNeverGiveAWeight)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    // The fixed seed gives the same noise in every run.
    auto rnd = std::make_shared<QRandomGenerator>(328);
    devtest::Sender sender(peer, 2, [rnd] {
        QByteArray b;
        for (int i = 0; i < 32; ++i)
            b.append(char(rnd->bounded(256)));
        // SOH and EOT often enough to make frames of noise
        b[3] = 0x01;
        // With SOH at 3 and EOT at 20, each block of 32 bytes holds a would-be frame with 16
        // random bytes inside.
        b[20] = 0x04;
        return b;
    });
    WgMER328Pr0 scale;
    // No rule answers ENQ here: init passes on the noise alone, which is also why the weighing
    // ends in a link failure and not in "нет связи".
    ASSERT_TRUE(scale.init(parmOf(peer.slave())));
    bool ok = true;
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы M-ER 328 AC(PX) Pr=0: сбой связи. Снимите и положите товар."));
}

TEST(WgMER328Pr0, TheAdapterIsFoundUnderAnotherNumber)
{
    devtest::ShortWaits waits;
    devtest::DevFolder dev;
    PtyPeer usb0, usb1, usb2;
    auto on0 = std::make_shared<std::atomic<bool>>(true);
    usb0.answer(enqAnswered(on0));
    usb2.answer(nullptr);
    ASSERT_TRUE(dev.link("ttyUSB0", usb0.slave()));
    ASSERT_TRUE(dev.link("ttyUSB2", usb2.slave()));
    // ttyUSB2 is entered as the register's port, so the search for the scale has to pass over it
    // although it is there in the folder.
    Rs232::setPortGiven(QStringLiteral("ФР"), QStringLiteral("ttyUSB2"));
    Rs232::setPortGiven(QStringLiteral("Весы"), QStringLiteral("ttyUSB0"));
    WgMER328Pr0 scale;
    ASSERT_TRUE(scale.init(parmOf(QStringLiteral("/dev/ttyUSB0"))));
    // The port is kept without the "/dev/" it was given with.
    EXPECT_EQ(scale.port, QStringLiteral("ttyUSB0"));

    // the scale unplugged: nothing answers, the register's port is left alone
    *on0 = false;
    bool ok = true;
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы M-ER 328 AC(PX) Pr=0: нет связи."));
    EXPECT_EQ(scale.port, QStringLiteral("ttyUSB0"));

    // plugged in again as ttyUSB1: the failed weighing's link test finds it
    auto on1 = std::make_shared<std::atomic<bool>>(true);
    usb1.answer(enqAnswered(on1));
    ASSERT_TRUE(dev.link("ttyUSB1", usb1.slave()));
    // Still no weight, as usb1 only answers ENQ so far; the change shows in the message, no longer
    // "нет связи", and in the port.
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы M-ER 328 AC(PX) Pr=0: сбой связи. Снимите и положите товар."));
    EXPECT_EQ(scale.port, QStringLiteral("ttyUSB1"));
    const QByteArray frame = scaleFrame('S', ' ', "01.250");
    devtest::Sender sender(usb1, 5, [frame] { return frame; });
    EXPECT_EQ(scale.getVes(&ok), 1250);
    EXPECT_TRUE(ok);
    // Checked last, so it covers both searches: not one byte may have reached the register's port.
    EXPECT_TRUE(usb2.received().isEmpty());
}

TEST(WgMER328Pr0, MessageLevelBits)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    const QByteArray frame = scaleFrame('S', ' ', "01.250");
    devtest::Sender sender(peer, 5, [frame] { return frame; });
    // The level is a set of bits, not a threshold: 1 logs the general line, 2 the bytes, and 2
    // alone leaves the general line out.
    const struct {
        int level;
        bool general;
        bool bytes;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        WgMER328Pr0 scale;
        ASSERT_TRUE(scale.init(parmOf(peer.slave(), 0, c.level)));
        z7test::DebugLog log;
        bool ok = false;
        EXPECT_EQ(scale.getVes(&ok), 1250);
        EXPECT_EQ(log.has(QStringLiteral("WgMER328Pr0::getVes1alt lv:")), c.general);
        EXPECT_EQ(log.has(QStringLiteral("WgMER328Pr0::rcvVes t u b:")), c.bytes);
        EXPECT_EQ(log.has(QStringLiteral("WgMER328Pr0::rcvVes blk:")), c.bytes);
    }
}

TEST(WgRidoz, NamesAfterTheLinkTest)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    WgRidoz scale;
    // The peer is silent, so init fails, and its text still carries the M-ER 328 name; the
    // weighing after it already reports as Ridoz, so the name changes even when init fails.
    ASSERT_FALSE(scale.init(parmOf(peer.slave())));
    EXPECT_EQ(scale.getErrText(),
              QStringLiteral("Весы M-ER 328 AC(PX) Pr=0: %1, 9600.Нет связи.").arg(peer.slave().mid(5)));
    bool ok = true;
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы Ridoz PS115-00: нет связи."));

    const QByteArray frame = scaleFrame('S', ' ', "01.250");
    devtest::Sender sender(peer, 5, [frame] { return frame; });
    // The same object starts again after its failure; the frames alone, without an ACK, are enough
    // for the link test.
    ASSERT_TRUE(scale.init(parmOf(peer.slave())));
    EXPECT_EQ(scale.name, QStringLiteral("Весы Ridoz PS115-00"));
    EXPECT_EQ(scale.getVes(&ok), 1250);
    EXPECT_TRUE(ok);
}
