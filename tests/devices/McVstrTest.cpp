// The built-in card reader over a recording double of its device file:
// which records it takes, how it paces its reads, how it stops and closes,
// and that no card data reaches the log.
#include "devices/McVstr.h"

#include "support/CardReaderDouble.h"
#include "support/DebugLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using z7test::CardReaderDouble;
using z7test::DebugLog;

namespace {

// A reader started on the double, counting its swipes.
struct Reader
{
    McVstr mc;
    std::atomic<int> swipes{0};
    Reader()
    {
        QObject::connect(&mc, &McVstr::dataReady, &mc, [this]() { ++swipes; }, Qt::DirectConnection);
    }
    // Waits until the double has been asked for n reads (two seconds at most).
    static bool readsReach(const CardReaderDouble &dev, int n)
    {
        QElapsedTimer t;
        t.start();
        while (dev.readTimes().size() < n && t.elapsed() < 2000)
            QThread::msleep(5);
        return dev.readTimes().size() >= n;
    }
};

const QByteArray kTrack2 = "4276380012345678=2512101000000000000?"; // 37 bytes

} // namespace

TEST(McVstr, OnlyValidRecordsAreTakenAndBadOnesDoNotPause)
{
    DebugLog log;
    CardReaderDouble dev;
    Reader r;
    ASSERT_EQ(r.mc.init(QStringLiteral("/dev/magcard0"), 9600, QStringLiteral("WIN1251")), 0);
    EXPECT_EQ(dev.opened(), QStringList{"/dev/magcard0"});

    MC_TRACK_DATA_ST rec;
    r.mc.readData(&rec); // before a swipe: zeros
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&rec), sizeof rec), QByteArray(int(sizeof rec), '\0'));

    // empty, too long, negative, then a swipe with track 3 only
    const QByteArray t3 = "987654321";
    dev.push(CardReaderDouble::record(0, 0, 0));
    dev.push(CardReaderDouble::record(129, 5, 0, "x", "12345"));
    dev.push(CardReaderDouble::record(0, 5, -1, QByteArray(), "12345"));
    dev.push(CardReaderDouble::record(0, 0, t3.size(), QByteArray(), QByteArray(), t3));
    r.mc.start();
    ASSERT_TRUE(Reader::readsReach(dev, 5));
    EXPECT_EQ(r.swipes, 1);
    r.mc.readData(&rec);
    EXPECT_EQ(QByteArray(rec.data3, rec.len3), t3);
    const QList<qint64> at = dev.readTimes();
    EXPECT_LT(at[3] - at[0], McVstr::PauseMs); // the dropped records are followed at once
    EXPECT_GE(at[4] - at[3], McVstr::PauseMs - 5); // a pause after the swipe
    EXPECT_EQ(dev.readSizes().first(), int(sizeof(MC_TRACK_DATA_ST))); // whole records

    // the usual swipe: track 2 of 37 bytes
    dev.push(CardReaderDouble::record(0, kTrack2.size(), 0, QByteArray(), kTrack2));
    QElapsedTimer t;
    t.start();
    while (r.swipes < 2 && t.elapsed() < 2000)
        QThread::msleep(5);
    EXPECT_EQ(r.swipes, 2);
    r.mc.readData(&rec);
    EXPECT_EQ(QByteArray(rec.data2, rec.len2), kTrack2);

    // a read error is waited out, the reader goes on
    dev.push(QByteArray());
    dev.push(CardReaderDouble::record(kTrack2.size(), 0, 0, kTrack2));
    t.start();
    while (r.swipes < 3 && t.elapsed() < 2000)
        QThread::msleep(5);
    EXPECT_EQ(r.swipes, 3);

    // the stop is seen within a read's wait: no thread is killed
    t.start();
    r.mc.term();
    EXPECT_LT(t.elapsed(), 2 * McVstr::PauseMs + 100);
    EXPECT_TRUE(r.mc.isFinished());
    EXPECT_EQ(dev.requests(), (QList<QPair<unsigned long, long>>{{McVstr::CloseRequest, 0}}));
    EXPECT_EQ(dev.closes(), 1);
    r.mc.term(); // twice: closed once
    EXPECT_EQ(dev.requests().size(), 1);
    EXPECT_EQ(dev.closes(), 1);

    // card data never reaches the log
    QCoreApplication::processEvents();
    EXPECT_EQ(log.with("McVstr::").size(), 3); // init and two terms
    for (const QString &l : log.lines())
        for (const char *secret : {"42763800", "98765", "=2512"})
            EXPECT_FALSE(l.contains(QLatin1String(secret))) << l.toStdString();
}

TEST(McVstr, AReaderWhoseDeviceDidNotOpenOnlyIdles)
{
    DebugLog log;
    CardReaderDouble dev;
    dev.openFails = true;
    Reader r;
    EXPECT_EQ(r.mc.init(QStringLiteral("/dev/magcard0")), 10);
    EXPECT_EQ(r.mc.errorCode(), 10);
    r.mc.start(); // started anyway: it idles
    QThread::msleep(200);
    EXPECT_EQ(r.swipes, 0);
    r.mc.term();
    EXPECT_TRUE(r.mc.isFinished());
    EXPECT_TRUE(dev.requests().isEmpty());
    EXPECT_EQ(dev.closes(), 0);
    EXPECT_EQ(log.with("McVstr::").size(), 2);
}

TEST(McVstr, StoppedRightAfterItsStart)
{
    CardReaderDouble dev;
    Reader r;
    ASSERT_EQ(r.mc.init(QStringLiteral("/dev/magcard0")), 0);
    r.mc.start();
    QElapsedTimer t;
    t.start();
    r.mc.term();
    EXPECT_TRUE(r.mc.isFinished());
    EXPECT_LT(t.elapsed(), 2 * McVstr::PauseMs + 100);
    EXPECT_EQ(dev.closes(), 1);
}
