// The serial port against pseudo-terminal peers and a device folder of the
// test's own: block receive and its buffer, names and line settings, the
// search for a USB adapter that came back under another number.
#include "devices/Rs232.h"

#include "devices/SerialPortList.h"
#include "support/DebugLog.h"
#include "support/PtyPeer.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::PtyPeer;
using z7test::TempDevDir;

namespace {

// A device folder in place of /dev for the test's lifetime.
struct DevFolder : TempDevDir
{
    DevFolder() { SerialPortList::setDevDir(path()); }
    ~DevFolder()
    {
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
    }
};

QByteArray block(int n, int from = 0)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((from + i) % 251));
    return b;
}

} // namespace

TEST(Rs232, BlocksComeWholeOrShortWithinTheirTimeOut)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.isOpen());
    Rs232 port;
    port.setId(QStringLiteral("ФР"));
    port.setTmtRcv(250, QStringLiteral("before open"));
    ASSERT_TRUE(port.open(peer.slave(), 9600, 0, 0, false, 8));
    EXPECT_EQ(port.rcvTimeout, 1000);
    DebugLog log;
    char dst[16] = {};
    int got = -1;
    QElapsedTimer t;

    // 8 bytes: a block of 5, then the 3 held ones at once
    ASSERT_TRUE(peer.write("ABCDEFGH"));
    EXPECT_EQ(port.rcvBlock(dst, 5, 1000, &got, "t"), 0);
    EXPECT_EQ(QByteArray(dst, got), QByteArray("ABCDE"));
    t.start();
    EXPECT_EQ(port.rcvBlock(dst, 3, 1000, &got, "t"), 0);
    EXPECT_LT(t.elapsed(), 100);
    EXPECT_EQ(QByteArray(dst, got), QByteArray("FGH"));

    // 2 of 5: the full time-out, then what came
    ASSERT_TRUE(peer.write("XY"));
    t.start();
    EXPECT_EQ(port.rcvBlock(dst, 5, 300, &got, "t"), 1);
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_EQ(QByteArray(dst, got), QByteArray("XY"));

    // nothing: 2, dst[0] 0, and the line even with debug off
    dst[0] = 'q';
    EXPECT_EQ(port.rcvBlock(dst, 4, 100, &got, "t"), 2);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(dst[0], 0);
    ASSERT_TRUE(log.has("Rs232::rcvBlock zero:"));
    EXPECT_TRUE(log.with("Rs232::rcvBlock zero:").first().contains(QStringLiteral("ФР")));
    EXPECT_FALSE(log.has("Rs232::rcvBlock:")); // the debug lines stay out

    // FFh is a byte, not the failure
    ASSERT_TRUE(peer.write("\xff"));
    EXPECT_EQ(port.rcvByte(), 255);
    EXPECT_EQ(port.lastRcvResult, 0);

    // a time-out of 0 warns; what is held is handed over at once with code
    // 0, and only an empty buffer answers -1.
    // FIXED: the held byte was taken and answered -1 (code 1): it was lost.
    ASSERT_TRUE(peer.write("12345"));
    EXPECT_EQ(port.rcvBlock(dst, 2, 1000, &got, "t"), 0);
    port.setTmtRcv(0, QStringLiteral("zero"));
    EXPECT_TRUE(log.has("Rs232::setTmtRcv !!!:"));
    t.start();
    EXPECT_EQ(port.rcvBlock(dst, 2, 0, &got, "t"), 0);
    EXPECT_EQ(QByteArray(dst, got), QByteArray("34"));
    EXPECT_EQ(port.rcvByte(), '5');
    EXPECT_EQ(port.lastRcvResult, 0);
    EXPECT_EQ(port.rcvByte(), -1);
    EXPECT_EQ(port.lastRcvResult, 2);
    EXPECT_LT(t.elapsed(), 50);

    // a request beyond the buffer never comes whole
    std::vector<char> big(2000, 'x');
    EXPECT_EQ(port.rcvBlock(big.data(), 1025, 100, &got, "t"), 2);
    EXPECT_EQ(got, 0);
}

TEST(Rs232, HeldBytesMoveToTheStartWhenTheBufferEndIsReached)
{
    PtyPeer peer;
    Rs232 port;
    ASSERT_TRUE(port.open(peer.slave(), 115200, 0, 0, false, 8));
    const QByteArray all = block(1700);
    char dst[Rs232::BufSize];
    int got = 0;
    ASSERT_TRUE(peer.write(all.left(1000)));
    ASSERT_EQ(port.rcvBlock(dst, 600, 1000, &got, "t"), 0);
    EXPECT_EQ(QByteArray(dst, got), all.left(600));
    ASSERT_TRUE(peer.write(all.mid(1000)));
    ASSERT_EQ(port.rcvBlock(dst, 1024, 2000, &got, "t"), 0);
    EXPECT_EQ(QByteArray(dst, got), all.mid(600, 1024));
    ASSERT_EQ(port.rcvBlock(dst, 76, 1000, &got, "t"), 0);
    EXPECT_EQ(QByteArray(dst, got), all.mid(1624));
}

TEST(Rs232, EventsRunOnlyAfterTheFirstSecondOfAWait)
{
    PtyPeer peer;
    Rs232 port;
    ASSERT_TRUE(port.open(peer.slave(), 9600, 0, 0, false, 8));
    QElapsedTimer t;
    qint64 firedAt = -1;
    QTimer::singleShot(0, [&]() {
        firedAt = t.elapsed();
        peer.write("Z");
    });
    char b = 0;
    t.start();
    EXPECT_EQ(port.rcvByte(&b, 3000), 0);
    EXPECT_EQ(b, 'Z');
    EXPECT_GE(firedAt, 1000);
    EXPECT_LT(t.elapsed(), 1500);
}

TEST(Rs232, NamesAndLineSettings)
{
    DevFolder dev;
    PtyPeer peer;
    ASSERT_TRUE(dev.link("ttyUSB0", peer.slave()));
    for (const char *name : {"ttyUSB0", "/dev/ttyUSB0", "/dev//dev/ttyUSB0"}) {
        Rs232 port;
        ASSERT_TRUE(port.open(QString::fromLatin1(name), 9600, 0, 0, false, 8)) << name;
        EXPECT_EQ(port.portName, QString::fromLatin1(name));
        EXPECT_EQ(port.write(QByteArray(name)), int(strlen(name)));
        EXPECT_TRUE(peer.expect(QByteArray(name), 1000)) << name;
    }

    // A pseudo-terminal keeps 8 bits and no parity whatever it is asked (a
    // refused step may show "false" in the line of the open, which still
    // succeeds): only what it keeps is read back.
    struct Case {
        int speed, parity, flow, bits;
        bool allSet; // speed, data bits, parity, stop bits and flow all "true"
        bool rtscts, xon;
    };
    const Case cases[] = {
        {9600, 5, 7, 6, true, false, false}, // unknown codes: none, none, 8 bits
        {28800, 1, 1, 7, false, true, false},
        {115200, 2, 2, 8, false, false, true},
        {2400, 0, 0, 8, true, false, false},
    };
    Rs232 port;
    for (const Case &c : cases) {
        DebugLog log;
        ASSERT_TRUE(port.open(peer.slave(), c.speed, c.parity, c.flow, false, c.bits));
        const termios t = peer.settings();
        EXPECT_EQ(peer.speed(), c.speed);
        EXPECT_FALSE(t.c_cflag & PARENB) << c.speed;
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << c.speed;
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.rtscts) << c.speed;
        EXPECT_EQ(bool(t.c_iflag & IXON), c.xon) << c.speed;
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO)); // raw: nothing echoed, nothing held for a line
        ASSERT_TRUE(log.has("Rs232::/open:"));
        if (c.allSet) {
            EXPECT_TRUE(log.with("Rs232::/open:").first().endsWith(QLatin1String("true true true true true")))
                << log.with("Rs232::/open:").first().toStdString();
        }
    }

    // a reopen throws away the bytes held from the line before
    ASSERT_TRUE(peer.write("ABC"));
    QThread::msleep(50);
    char dst[4];
    int got = 0;
    ASSERT_EQ(port.rcvBlock(dst, 1, 1000, &got, "t"), 0);
    ASSERT_TRUE(port.reset());
    EXPECT_EQ(port.rcvBlock(dst, 2, 200, &got, "t"), 2);
}

TEST(Rs232, AUsbAdapterIsFoundAgainUnderAnotherNumber)
{
    DevFolder dev;
    PtyPeer usb1, acm0, usb2;
    ASSERT_TRUE(dev.link("ttyUSB1", usb1.slave()));
    ASSERT_TRUE(dev.link("ttyACM0", acm0.slave()));
    Rs232 port;
    EXPECT_EQ(port.openPort(QStringLiteral("ttyUSB0"), 9600, 0, 0, false, 8), 0);
    EXPECT_EQ(port.portName, QStringLiteral("ttyUSB1"));
    EXPECT_TRUE(port.opened);
    static_cast<void>(port.write("1")); // the peer tells what arrived
    EXPECT_TRUE(usb1.expect("1", 1000));

    // another Rs232 holds ttyUSB1 (by its own path): it is not taken
    port.close();
    Rs232 holder;
    ASSERT_TRUE(holder.open(usb1.slave(), 9600, 0, 0, false, 8));
    EXPECT_EQ(port.openPort(QStringLiteral("ttyUSB0"), 9600, 0, 0, false, 8), 1);
    EXPECT_FALSE(port.opened);
    holder.close();

    // given to the additional register: not taken; a free ttyUSB2 is
    Rs232::setPortGiven(QStringLiteral("Доп. ФР"), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(port.openPort(QStringLiteral("ttyUSB0"), 9600, 0, 0, false, 8), 1);
    ASSERT_TRUE(dev.link("ttyUSB2", usb2.slave()));
    EXPECT_EQ(port.openPort(QStringLiteral("/dev/ttyUSB0"), 9600, 0, 0, false, 8), 0);
    EXPECT_EQ(port.portName, QStringLiteral("ttyUSB2"));
    // the device the port is given to opens it itself
    Rs232 dop;
    EXPECT_EQ(dop.openPort(QStringLiteral("ttyUSB1"), 9600, 0, 0, false, 8), 0);
    EXPECT_EQ(dop.portName, QStringLiteral("ttyUSB1"));
}

TEST(Rs232, PortsThatDoNotOpenAreTriedTwiceAndNoFurther)
{
    DevFolder dev;
    ASSERT_TRUE(dev.touch("ttyUSB0")); // listed, but not a line
    DebugLog log;
    Rs232 port;
    EXPECT_EQ(port.openPort(QStringLiteral("ttyUSB0"), 9600, 0, 0, false, 8), 1);
    EXPECT_EQ(log.with("Rs232::open error:").size(), 2);
    EXPECT_FALSE(port.isOpen());
    log.clear();
    EXPECT_EQ(port.openPort(QStringLiteral("ttyS1"), 9600, 0, 0, false, 8), 1);
    EXPECT_EQ(log.with("Rs232::open error:").size(), 2);
    EXPECT_FALSE(log.has("getPortsOnName"));
}

TEST(Rs232, PortListsAndFamilies)
{
    DevFolder dev;
    for (const char *n : {"ttyUSB12", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM0", "tty0", "lcd0"})
        ASSERT_TRUE(dev.touch(QString::fromLatin1(n)));
    EXPECT_EQ(SerialPortList::availableSerialPorts(),
              (QStringList{"ttyACM0", "ttyS10", "ttyS2", "ttyUSB0", "ttyUSB12"}));
    EXPECT_EQ(Rs232::getPortsOnName(QStringLiteral("ttyUSB12")), (QStringList{"ttyUSB0", "ttyUSB12"}));
    EXPECT_EQ(Rs232::getPortsOnName(QStringLiteral("ttyACM3")), QStringList{"ttyACM0"});
    EXPECT_TRUE(Rs232::getPortsOnName(QStringLiteral("ttyS0")).isEmpty());
    EXPECT_TRUE(Rs232::isPortACMorUSB(QStringLiteral("/dev/ttyACM0")));
    EXPECT_FALSE(Rs232::isPortACMorUSB(QStringLiteral("ttyusb0")));
}

TEST(Rs232, ADeadLineGivesShortBlocksAndNoCrash)
{
    PtyPeer peer;
    Rs232 port;
    ASSERT_TRUE(port.open(peer.slave(), 9600, 0, 0, false, 8));
    ASSERT_TRUE(peer.write("AB"));
    peer.hangUp();
    char dst[8];
    int got = 0;
    QElapsedTimer t;
    t.start();
    const int r = port.rcvBlock(dst, 5, 300, &got, "t");
    EXPECT_TRUE(r == 1 || r == 2) << r;
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_LE(port.write("x"), 1);
    EXPECT_EQ(port.rcvBlock(dst, 5, 100, &got, "t"), 2);
    port.close();
    EXPECT_EQ(port.write("x"), -1);
    EXPECT_EQ(port.bytesAvailable(), 0);
}
