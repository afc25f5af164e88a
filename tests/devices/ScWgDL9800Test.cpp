// The DL9800 scanner-scale: its frames cut on the main thread, and weighing
// end to end over a pseudo-terminal with a scripted device.
#include "devices/ScWgDL9800.h"

#include "devices/DeviceParams.h"
#include "devices/WgNo.h"
#include "devices/WgScDL9800.h"
#include "support/DebugLog.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::PtyPeer;

namespace {

// The scanner part fed by the test in place of its reader thread.
struct FedScanner : ScWgDL9800
{
    void feed(const QByteArray &b)
    {
        QMutexLocker l(&lock);
        pending += b;
    }
};

// The scale part that notes each weight in the same list as the barcodes.
struct NotedScale : WgScDL9800
{
    QStringList *out = nullptr;
    void putVes(QByteArray data) override
    {
        *out << QStringLiteral("W:") + QString::fromLatin1(data);
        WgScDL9800::putVes(data);
    }
};

// The globals the two parts find each other by, restored afterwards.
struct Partners
{
    Partners(ScWgDL9800 *sc, Wgt *scale)
    {
        scwgdl9800 = sc;
        vesi = scale;
    }
    ~Partners()
    {
        scwgdl9800 = nullptr;
        vesi = nullptr;
    }
};

TypeDopOborudParam scaleParm()
{
    TypeDopOborudParam p;
    p.name = QStringLiteral("DL9800 Сканер+Весы");
    p.port = QStringLiteral("ttyS3");
    p.speed = 9600;
    return p;
}

} // namespace

TEST(ScWgDL9800, FramesAreCutAtTheirCrAndDispatchedInOrder)
{
    FedScanner sc;
    NotedScale scale;
    QStringList got;
    scale.out = &got;
    Partners partners(&sc, &scale);
    ASSERT_TRUE(scale.init(scaleParm()));
    QObject::connect(&sc, &ScWgDL9800::barcode,
                     [&](const QByteArray &code) { got << QStringLiteral("B:") + QString::fromLatin1(code); });
    struct Case {
        QList<QByteArray> chunks;
        QStringList afterEach; // what has been dispatched after each chunk
    };
    const Case cases[] = {
        {{"\x02" "0AB46000", "00000022\r"}, {"", "B:4600000000022"}},
        {{"\x02" "0AB11\r\x02" "1AB01250\r"}, {"B:11 W:01250"}},
        {{"x\x02" "0AB11\r\x02" "0AB22\r"}, {"B:22"}},       // noise shifts the header: that frame is dropped
        {{"\x02" "1AB012500\r\x02" "7AB99\r"}, {""}},          // six weight characters, an unknown kind
        {{"\x02" "1AB0", "1250\r\x02" "0AB3", "3\r"}, {"", "W:01250", "B:33"}},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < c.chunks.size(); ++i) {
            got.clear();
            sc.feed(c.chunks[i]);
            sc.scDataReady();
            EXPECT_EQ(got.join(QLatin1Char(' ')), c.afterEach[i]) << c.chunks[i].toHex().constData();
        }
    }

    // a weight while another scale is in use is dropped with its line
    WgNo other;
    vesi = &other;
    DebugLog log;
    got.clear();
    sc.feed("\x02" "1AB01250\r");
    sc.scDataReady();
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(log.has(QStringLiteral("Нет весов DL9800 Sc+Wg")));
    vesi = &scale;

    // random bytes (a wrong speed) are taken without harm; a run without a
    // CR longer than any frame is thrown away, so the next frame is whole
    QRandomGenerator rnd(9800);
    for (int i = 0; i < 50; ++i) {
        QByteArray noise;
        for (int k = 0; k < 200; ++k)
            noise.append(char(rnd.bounded(256)));
        sc.feed(noise);
        sc.scDataReady();
    }
    sc.feed(QByteArray(ScWgDL9800::MaxFrame + 10, 'x'));
    sc.scDataReady();
    got.clear();
    sc.feed("\x02" "0AB77\r");
    sc.scDataReady();
    EXPECT_EQ(got, QStringList{"B:77"});
}

TEST(ScWgDL9800, AWindowOpenedForAScanLeavesTheOtherFramesWhole)
{
    // The desk opens a window for a scanned code (the quantity window with
    // its weighing); that window runs the events, and with them the frames
    // that arrive meanwhile: each frame is handed on once, in order.
    FedScanner sc;
    NotedScale scale;
    QStringList got;
    scale.out = &got;
    Partners partners(&sc, &scale);
    ASSERT_TRUE(scale.init(scaleParm()));
    QObject::connect(&sc, &ScWgDL9800::dataReady, &sc, &ScWgDL9800::scDataReady, Qt::QueuedConnection);
    bool windowOpened = false;
    QObject::connect(&sc, &ScWgDL9800::barcode, [&](const QByteArray &code) {
        got << QStringLiteral("B:") + QString::fromLatin1(code);
        if (windowOpened)
            return;
        windowOpened = true;
        sc.feed("\x02" "1AB00400\r");
        emit sc.dataReady();
        QCoreApplication::processEvents();
    });
    sc.feed("\x02" "0AB11\r\x02" "0AB22\r");
    sc.scDataReady();
    EXPECT_EQ(got.join(QLatin1Char(' ')), QStringLiteral("B:11 B:22 W:00400"));
    got.clear();
    sc.feed("\x02" "0AB33\r");
    sc.scDataReady();
    EXPECT_EQ(got, QStringList{"B:33"});
}

TEST(ScWgDL9800, WeighingOverTheLine)
{
    PtyPeer peer;
    ScWgDL9800 sc;
    ASSERT_EQ(sc.init(peer.slave(), 9600, 1, 0, 7), 0);
    WgScDL9800 scale;
    Partners partners(&sc, &scale);
    ASSERT_TRUE(scale.init(scaleParm()));
    EXPECT_TRUE(scale.getErrText().isEmpty());
    sc.start();
    const QString name = QStringLiteral("Весы DL9800 Сканер+Весы");
    struct Case {
        QByteArray answer;
        bool ok;
        int weight;
        const char *error;
    };
    const Case cases[] = {
        {"x1xx01250\r", true, 1250, ""},
        {"x1xx012500\r", false, 0, ": таймаут."},
        {"x1xx00000\r", false, 0, ": вес равен 0."},
        {"x1xx0125a\r", false, 0, ": сбой связи."},
        {"x1xx-0125\r", false, 0, ": сбой связи."}, // below zero
        {"x0xx4600000000015\rx1xx00400\r", true, 400, ""}, // a scan during the weighing
    };
    for (const Case &c : cases) {
        peer.answer(PtyPeer::reply("S14\r", c.answer));
        bool ok = !c.ok;
        QElapsedTimer t;
        t.start();
        const int w = scale.getVes(&ok);
        EXPECT_EQ(ok, c.ok) << c.answer.constData();
        EXPECT_EQ(w, c.weight) << c.answer.constData();
        if (!c.ok) {
            EXPECT_EQ(scale.getErrText(), name + QString::fromUtf8(c.error));
        }
        if (QByteArray(c.error) == ": таймаут.") {
            EXPECT_GE(t.elapsed(), 1000);
        }
        EXPECT_EQ(peer.received(), QByteArray("S14\r"));
        peer.stop();
    }

    // a weight that comes after its weighing gave up is not the next one's
    peer.answer(nullptr); // silent
    bool ok = true;
    EXPECT_EQ(scale.getVes(&ok), 0);
    ASSERT_TRUE(peer.write("x1xx00777\r"));
    QElapsedTimer t;
    t.start();
    while (!scale.weightArrived && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(scale.weightArrived);
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scale.getErrText(), name + QStringLiteral(": таймаут."));
    peer.stop();

    EXPECT_FALSE(scale.taraReset());
    EXPECT_EQ(scale.getErrText(), name + QStringLiteral(": операция не реализована."));

    // the line is gone: the request cannot be written
    sc.term();
    EXPECT_EQ(scale.getVes(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scale.getErrText(), name + QStringLiteral(": сбой связи."));
}

TEST(ScWgDL9800, TheScalePartNeedsTheScannerPart)
{
    scwgdl9800 = nullptr;
    WgScDL9800 scale;
    EXPECT_FALSE(scale.init(scaleParm()));
    EXPECT_EQ(scale.getErrText(),
              QStringLiteral("Весы DL9800 Сканер+Весы: ttyS3, 9600.ttyS3. Нет сканера 'DL9800 Сканер+Весы'"));
}
