// The Massa-K and Mercury scales against a scripted scale on a
// pseudo-terminal, under shortened waits.
#include "devices/DeviceParams.h"
#include "devices/scale/WgMassaKAP2.h"
#include "devices/scale/WgMerc.h"
#include "support/PtyPeer.h"
#include "SerialDeviceUtil.h"

#include <QThread>

#include <memory>
#include <gtest/gtest.h>

using z7test::PtyPeer;

namespace {

TypeDopOborudParam parmOf(const PtyPeer &peer, int speed = 9600)
{
    TypeDopOborudParam p;
    p.port = peer.slave();
    p.speed = speed;
    return p;
}

// Answers every request byte with the answer; counts the requests.
PtyPeer::Rule answering(char request, const QByteArray &answer, std::shared_ptr<std::atomic<int>> count)
{
    return [request, answer, count](QByteArray &p) {
        QByteArray out;
        for (char c : p)
            if (c == request) {
                ++*count;
                out += answer;
            }
        p.clear();
        return out;
    };
}

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

} // namespace

TEST(WgMassaKAP2, AnswersGiveWeightsOrReasons)
{
    devtest::ShortWaits waits;
    const struct {
        const char *answer;
        int weight;
        const char *err; // after the name
        int requests;
    } cases[] = {
        {"8000E20400", 1250, nullptr, 1},
        {"0000E20400", 0, ": процесс взвешивания не завершен.", 3},
        {"8001E20400", 0, ": дискретность отсчета не в граммах.", 3},
        {"8000FFFF80", 0, ": отрицательный вес.", 3},
        {"8000000000", 0, ": вес равен 0.", 3},
        {"8000E2", 0, ": нет связи.", 3}, // fewer than five bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        PtyPeer peer;
        auto count = std::make_shared<std::atomic<int>>(0);
        peer.answer(answering(0x4A, hex(c.answer), count));
        WgMassaKAP2 scale;
        ASSERT_TRUE(scale.init(parmOf(peer)));
        EXPECT_TRUE(scale.getErrText().isEmpty());
        bool ok = !c.err;
        int w = -1;
        const qint64 ms = devtest::timed([&] { w = scale.getVes(&ok); });
        EXPECT_EQ(w, c.weight);
        EXPECT_EQ(ok, c.err == nullptr);
        if (c.err) {
            EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы Масса-К МК_А П2") + QString::fromUtf8(c.err));
        }
        EXPECT_EQ(count->load(), c.requests);
        EXPECT_LT(ms, 3 * Z7Time::waitMs(300 + 2000 + 5 * 10) + 2000);
    }
}

TEST(WgMassaKAP2, LineSettingsAndTare)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    WgMassaKAP2 scale;
    ASSERT_TRUE(scale.init(parmOf(peer, 9600)));
    EXPECT_EQ(peer.speed(), 4800);
    // a pseudo-terminal keeps no parity: the code the port was opened with
    EXPECT_EQ(scale.rs.parity, 2);
    EXPECT_EQ(scale.rs.dataBits, 8);

    // pending bytes go first, then three tare bytes
    ASSERT_TRUE(peer.write("\x11\x22\x33"));
    QThread::msleep(20);
    EXPECT_TRUE(scale.taraReset());
    EXPECT_EQ(scale.rs.bytesAvailable(), 0);
    EXPECT_EQ(peer.readQuiet(100), QByteArray("\x0D\x0D\x0D"));

    // closed by term: no link, no hang
    scale.term();
    scale.term();
    bool ok = true;
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы Масса-К МК_А П2: нет связи."));
}

TEST(WgMerc, DigitsInBothEncodings)
{
    devtest::ShortWaits waits;
    const QByteArray tail(12, '\x55');
    const struct {
        QByteArray digits; // bytes 0 to 5
        int weight;
        const char *err;
    } cases[] = {
        {QByteArray("\x00\x05\x02\x01\x00\x00", 6), 1250, nullptr},
        {QByteArray("052100"), 1250, nullptr},
        {QByteArray("\x09" "8" "\x07" "6" "\x05" "4", 6), 456789, nullptr},
        {QByteArray("\x00\x05\x0A\x01\x00\x00", 6), 0, ": сбой связи."},
        {QByteArray("000000"), 0, ": вес равен 0."},
        {QByteArray("0521"), 0, ": нет связи."}, // fewer than 18 bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits.toHex().toStdString());
        PtyPeer peer;
        auto count = std::make_shared<std::atomic<int>>(0);
        peer.answer(answering(0x03, c.digits.size() == 6 ? c.digits + tail : c.digits, count));
        WgMerc scale;
        ASSERT_TRUE(scale.init(parmOf(peer, 9600)));
        EXPECT_EQ(peer.speed(), 9600);
        EXPECT_EQ(scale.rs.parity, 2);
        bool ok = !c.err;
        EXPECT_EQ(scale.getVes(&ok), c.weight);
        EXPECT_EQ(ok, c.err == nullptr);
        if (c.err) {
            EXPECT_EQ(scale.getErrText(), QStringLiteral("Весы Меркурий 31х") + QString::fromUtf8(c.err));
        }
        EXPECT_EQ(count->load(), c.err ? 3 : 1);
    }
    PtyPeer peer;
    WgMerc scale;
    ASSERT_TRUE(scale.init(parmOf(peer)));
    EXPECT_TRUE(scale.taraReset());
    EXPECT_EQ(peer.readQuiet(100), QByteArray("\x01\x01\x01"));
}
