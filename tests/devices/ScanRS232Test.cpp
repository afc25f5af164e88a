// The serial scanner's reader thread against a pseudo-terminal: its passes,
// the hand-over of the bytes, its stop and a scanner that goes away.
#include "devices/ScanRS232.h"

#include "common/SysLog.h"
#include "devices/SerialPortList.h"
#include "support/DebugLog.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::PtyPeer;

TEST(ScanRS232, ThreeHundredBytesComeInPassesOf128)
{
    PtyPeer peer;
    ScanRS232 sc;
    ASSERT_EQ(sc.init(peer.slave(), 9600), 0);
    // taken on the reader's thread right at each signal: one pass each
    QMutex lock;
    QList<int> passes;
    QList<qint64> at;
    QElapsedTimer t;
    QObject::connect(
        &sc, &ScanRS232::dataReady, &sc,
        [&]() {
            const int n = sc.readData().size();
            QMutexLocker l(&lock);
            passes << n;
            at << t.elapsed();
        },
        Qt::DirectConnection);
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(char('0' + i % 10));
    ASSERT_TRUE(peer.write(bytes));
    QThread::msleep(50);
    t.start();
    sc.start();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 2000) {
        QMutexLocker l(&lock);
        if (passes.size() >= 3)
            break;
        l.unlock();
        QThread::msleep(10);
    }
    QThread::msleep(150);
    sc.term();
    QMutexLocker l(&lock);
    EXPECT_EQ(passes, (QList<int>{128, 128, 44}));
    ASSERT_EQ(at.size(), 3);
    EXPECT_GE(at[1] - at[0], 45);
    EXPECT_GE(at[2] - at[1], 45);
}

TEST(ScanRS232, QueuedSignalsFindTheBytesOnceInOrder)
{
    PtyPeer peer;
    ScanRS232 sc;
    ASSERT_EQ(sc.init(peer.slave(), 9600), 0);
    QList<QByteArray> taken;
    QObject mainThread;
    QObject::connect(&sc, &ScanRS232::dataReady, &mainThread, [&]() { taken << sc.readData(); });
    sc.start();
    ASSERT_TRUE(peer.write("4600000"));
    QThread::msleep(150);
    ASSERT_TRUE(peer.write("000015\r"));
    QThread::msleep(150);
    QCoreApplication::processEvents(); // both signals wait: the first takes all
    EXPECT_EQ(taken, (QList<QByteArray>{"4600000000015\r", QByteArray()}));
    sc.term();
}

TEST(ScanRS232, StopsAtOnceAndClosesItsPort)
{
    PtyPeer peer;
    {
        ScanRS232 sc;
        ASSERT_EQ(sc.init(peer.slave(), 9600), 0);
        QElapsedTimer t;
        t.start();
        sc.term(); // never started
        EXPECT_LT(t.elapsed(), 100);
        EXPECT_FALSE(sc.isPortOpen());
    }
    for (int i = 0; i < 5; ++i) {
        ScanRS232 sc;
        ASSERT_EQ(sc.init(peer.slave(), 9600), 0);
        sc.start();
        sc.term(); // before its loop has begun: still ends it
        EXPECT_TRUE(sc.isFinished());
        EXPECT_FALSE(sc.isPortOpen());
    }
}

TEST(ScanRS232, AMissingPortIsReported)
{
    QTemporaryDir dev;
    SerialPortList::setDevDir(dev.path());
    const bool savedFl = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    ScanRS232 sc;
    EXPECT_EQ(sc.init(QStringLiteral("ttyS7"), 9600), 1);
    EXPECT_EQ(sc.getErrText(), QStringLiteral("Ошибка открытия порта: ttyS7."));
    EXPECT_EQ(SysLog::loadMsgList,
              QStringList{QStringLiteral("RS232 сканер штрихкода: ttyS7 9600. Ошибка открытия порта: ttyS7.")});
    SysLog::flLoadMsg = savedFl;
    SysLog::loadMsgList.clear();
    SerialPortList::setDevDir(QString());
}

TEST(ScanRS232, AnUnpluggedScannerIsPolledQuietly)
{
    PtyPeer peer;
    ScanRS232 sc;
    ASSERT_EQ(sc.init(peer.slave(), 9600), 0);
    std::atomic<int> signalled{0};
    QObject::connect(&sc, &ScanRS232::dataReady, &sc, [&]() { ++signalled; }, Qt::DirectConnection);
    sc.start();
    peer.hangUp();
    DebugLog log;
    QThread::msleep(400);
    EXPECT_TRUE(sc.isRunning());
    EXPECT_EQ(signalled, 0);
    EXPECT_EQ(log.count(), 0);
    sc.term();
    EXPECT_EQ(log.lines(), QStringList{"ScanRS232::term:"});
}
