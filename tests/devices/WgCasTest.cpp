// The CAS scales (CAS-ER, ATOL MARTA, CAS SW-II with and without a request)
// against a scripted scale on a pseudo-terminal, under shortened waits.
#include "devices/DeviceParams.h"
#include "devices/scale/WgCasSWII_Snd.h"
#include "devices/scale/WgCasSWII_noSnd.h"
#include "devices/scale/WgCaser.h"
#include "devices/scale/WgMarta.h"
#include "support/PtyPeer.h"
#include "SerialDeviceUtil.h"

#include <QMutex>
#include <QRandomGenerator>

#include <memory>
#include <gtest/gtest.h>

using devtest::scaleFrame;
using z7test::PtyPeer;

namespace {

TypeDopOborudParam parmOf(const PtyPeer &peer)
{
    TypeDopOborudParam p;
    p.port = peer.slave();
    p.speed = 9600;
    return p;
}

// A CAS-ER scale: ACK (or the given byte) to ENQ, to DC1 the next frame of
// the list (the last one repeats); counts the requests.
struct CasScale
{
    QList<QByteArray> frames;
    char ack = 0x06;
    std::shared_ptr<std::atomic<int>> requests = std::make_shared<std::atomic<int>>(0);

    PtyPeer::Rule rule() const
    {
        auto list = std::make_shared<QList<QByteArray>>(frames);
        const char a = ack;
        auto n = requests;
        return [list, a, n](QByteArray &p) {
            QByteArray out;
            for (char c : p) {
                if (c == 0x05)
                    out.append(a);
                else if (c == 0x11) {
                    ++*n;
                    out.append(list->size() > 1 ? list->takeFirst() : list->value(0));
                }
            }
            p.clear();
            return out;
        };
    }
};

} // namespace

TEST(WgCaser, StartCommandAndMartaSilence)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    {
        WgCaser cas;
        ASSERT_TRUE(cas.init(parmOf(peer)));
        EXPECT_TRUE(cas.getErrText().isEmpty());
        EXPECT_EQ(cas.name, QStringLiteral("Весы CAS-ER"));
        EXPECT_TRUE(peer.expect(QByteArray("\x3C\x41\x4C\x3E\x09"), 1000));
        EXPECT_TRUE(peer.readQuiet(100).isEmpty());
    }
    WgMarta marta;
    ASSERT_TRUE(marta.init(parmOf(peer)));
    EXPECT_EQ(marta.name, QStringLiteral("Весы АТОЛ MARTA"));
    EXPECT_TRUE(peer.readQuiet(150).isEmpty());

    // a port that is not there: the opening error in the text
    TypeDopOborudParam bad;
    bad.port = QStringLiteral("/nonexistent/ttyS9");
    bad.speed = 4800;
    EXPECT_FALSE(marta.init(bad));
    EXPECT_EQ(marta.getErrText(),
              QStringLiteral("Весы АТОЛ MARTA: /nonexistent/ttyS9, 4800.Ошибка открытия порта: /nonexistent/ttyS9."));
}

TEST(WgCaser, FramesGiveWeightsOrReasons)
{
    devtest::ShortWaits waits;
    const QByteArray good = scaleFrame('S', ' ', "01.250");
    const struct {
        const char *what;
        QList<QByteArray> frames;
        char ack;
        int weight;
        const char *err; // after "Весы CAS-ER"
        int requests;    // DC1 sent
    } cases[] = {
        {"stable", {good}, 0x06, 1250, nullptr, 1},
        {"negative", {scaleFrame('S', '-', "01.250")}, 0x06, 0, ": отрицательный вес.", 10},
        {"check byte", {scaleFrame('S', ' ', "01.250", "kg", true)}, 0x06, 0, ": ошибка данных.", 10},
        {"point", {scaleFrame('S', ' ', "012.50")}, 0x06, 0, ": ошибка данных.", 10},
        {"unstable, then stable", {scaleFrame('U', ' ', "01.250"), good}, 0x06, 1250, nullptr, 2},
        {"overload", {scaleFrame('F', ' ', "01.250")}, 0x06, 0, ": переполнение веса.", 10},
        {"zero", {scaleFrame('S', ' ', "00.000")}, 0x06, 0, ": вес равен 0.", 10},
        // a sign inside the weight field is no number, never a weight below zero
        {"no number", {scaleFrame('S', ' ', "-1.250")}, 0x06, 0, ": сбой связи.", 10},
        {"NAK", {good}, 0x15, 0, ": нет связи.", 0},
        {"half a frame", {good.left(8)}, 0x06, 0, ": нет связи.", 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        CasScale scale;
        scale.frames = c.frames;
        scale.ack = c.ack;
        peer.answer(scale.rule());
        WgCaser cas;
        ASSERT_TRUE(cas.init(parmOf(peer)));
        bool ok = !c.err;
        int w = -1;
        const qint64 ms = devtest::timed([&] { w = cas.getVes(&ok); });
        EXPECT_EQ(w, c.weight);
        EXPECT_EQ(ok, c.err == nullptr);
        if (c.err) {
            EXPECT_EQ(cas.getErrText(), QStringLiteral("Весы CAS-ER") + QString::fromUtf8(c.err));
        }
        EXPECT_EQ(scale.requests->load(), c.requests);
        // each attempt after its pause; ten of them stay bounded
        if (c.err) {
            EXPECT_GE(ms, 10 * Z7Time::waitMs(200));
        }
        EXPECT_LT(ms, 10 * Z7Time::waitMs(200 + 1000 + 15 * 1000) + 2000);
    }
}

TEST(WgCaser, RandomBytesNeverGiveAWeight)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    auto rnd = std::make_shared<QRandomGenerator>(61);
    auto mutex = std::make_shared<QMutex>();
    peer.answer([rnd, mutex](QByteArray &p) {
        QMutexLocker l(mutex.get());
        QByteArray out;
        for (int i = 0; i < p.size(); ++i) {
            out.append(char(0x06)); // an ACK to keep it talking, then noise
            for (int k = 0; k < 16; ++k)
                out.append(char(rnd->bounded(256)));
        }
        p.clear();
        return out;
    });
    WgCaser cas;
    ASSERT_TRUE(cas.init(parmOf(peer)));
    for (int i = 0; i < 3; ++i) {
        bool ok = true;
        EXPECT_EQ(cas.getVes(&ok), 0);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(cas.getErrText().startsWith(QStringLiteral("Весы CAS-ER: "))) << cas.getErrText().toStdString();
    }
}

TEST(WgCaser, AScaleUnpluggedSaysThereIsNoLink)
{
    // the port does not open again for any attempt: the first weighing
    // after the start names the reason all the same
    devtest::ShortWaits waits;
    PtyPeer peer;
    WgCaser cas;
    ASSERT_TRUE(cas.init(parmOf(peer)));
    ASSERT_TRUE(cas.getErrText().isEmpty());
    peer.hangUp();
    bool ok = true;
    EXPECT_EQ(cas.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cas.getErrText(), QStringLiteral("Весы CAS-ER: нет связи."));
}

TEST(WgCasSWII, TheListeningScale)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    WgCasSWII_Snd snd;
    ASSERT_TRUE(snd.init(parmOf(peer)));
    EXPECT_TRUE(peer.expect(QByteArray("\x3C\x41\x4C\x3E\x09"), 1000));

    // silent: no line feed within 5000 ms
    bool ok = true;
    const qint64 ms = devtest::timed([&] { EXPECT_EQ(snd.getVes(&ok), 0); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(snd.getErrText(), QStringLiteral("Весы CAS SW-II Snd: нет связи."));
    EXPECT_GE(ms, Z7Time::waitMs(5000));

    const struct {
        QByteArray line;
        int weight;
        const char *err;
    } cases[] = {
        {" 1.250 kg\r\n", 1250, nullptr},
        {"-1.250 kg\r\n", 0, "отрицательный вес."},
        {" 1.250 lb\r\n", 0, "ошибка данных."},
        {" 0.000 kg\r\n", 0, "вес равен 0."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // each line ends in CR LF, so the line feed awaited is the end of
        // the line before
        const QByteArray line = c.line;
        devtest::Sender sender(peer, 20, [line] { return line; });
        ok = !c.err;
        EXPECT_EQ(snd.getVes(&ok), c.weight);
        EXPECT_EQ(ok, c.err == nullptr);
        if (c.err) {
            EXPECT_EQ(snd.getErrText(), QStringLiteral("Весы CAS SW-II Snd: ") + QString::fromUtf8(c.err));
        }
    }
}

TEST(WgCasSWII, TheAskedScale)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    // answers only ENQ and DC1 sent together
    auto frame = std::make_shared<QByteArray>(scaleFrame('S', ' ', "1.2500"));
    auto requests = std::make_shared<std::atomic<int>>(0);
    peer.answer([frame, requests](QByteArray &p) {
        const int at = p.indexOf(QByteArray("\x05\x11"));
        if (at < 0)
            return QByteArray();
        p.remove(0, at + 2);
        ++*requests;
        return QByteArray(1, 0x06) + *frame;
    });
    WgCasSWII_noSnd no;
    ASSERT_TRUE(no.init(parmOf(peer)));
    bool ok = false;
    EXPECT_EQ(no.getVes(&ok), 1250);
    EXPECT_TRUE(ok);

    *frame = scaleFrame('U', ' ', "1.2500");
    EXPECT_EQ(no.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(no.getErrText(), QStringLiteral("Весы CAS SW-II noSnd: вес нестабильный."));
    EXPECT_EQ(requests->load(), 1 + 16);

    // the scale gone: sixteen attempts, then no link, without a colon
    peer.stop();
    const qint64 ms = devtest::timed([&] { EXPECT_EQ(no.getVes(&ok), 0); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(no.getErrText(), QStringLiteral("Весы CAS SW-II noSnd: нет связи."));
    EXPECT_LT(ms, 16 * Z7Time::waitMs(200 + 1000 + 40 * 10) + 2000);
}
