// The Shtrih register exchange: 40 print-line commands (17h with a line of
// 40 characters) through the driver's link against the scripted register.
// Over a serial line the register paces every step at 115200 baud and the
// reference is the line itself: the wire time of all the bytes both ways.
// Over loopback TCP the reference is the same handshake (ENQ, NAK, frame,
// ACK and answer, ACK) made with a bare socket against the same register.

#include "bench/Bench.h"

#include "devices/ShtrihPeer.h"
#include "devices/shtrih/ShtrihLink.h"

#include <QFile>
#include <QSemaphore>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kLines = 40;
constexpr int kBaud = 115200;

void printLines(ShtrihLink &link, int lines = kLines)
{
    for (int i = 0; i < lines; ++i) {
        link.cmdprlToBuf(0x17);
        link.cmdIntToBuf(2, 1);
        link.cmdStringToBuf(QStringLiteral("Строка чека номер %1").arg(i), 40);
        require(link.execCmd(link.cmdTmt, false, false) == 0, "a receipt line to the Shtrih register");
    }
}

// The registers on a thread of their own, so that a blocking client in this
// thread has someone to talk to. One register for each client (one
// register's pending answer is not the other's), both on the same thread so
// that the machine's scheduling treats the two clients alike.
class PeerThread : public QThread
{
public:
    void run() override
    {
        z7test::ShtrihPeer peer, barePeer;
        port = peer.listen();
        barePort = barePeer.listen();
        ready.release();
        exec();
    }
    std::atomic<int> port{0}, barePort{0};
    QSemaphore ready;
};

// Lines of a TCP round: short rounds, many of them, so that ours and the
// reference alternate often and meet the same load on the machine.
constexpr int kTcpLines = 4;

// Reads until n bytes are in buf; false on a time-out.
bool readAtLeast(QTcpSocket &s, QByteArray &buf, int n)
{
    while (buf.size() < n) {
        if (!s.bytesAvailable() && !s.waitForReadyRead(2000))
            return false;
        buf += s.readAll();
    }
    return true;
}

} // namespace

void shtrihExchange(int rounds)
{
    std::printf("-- Shtrih register exchange, %d print lines a round\n", kLines);
    std::fflush(stdout);
    ShtrihLink::setWaitScale(1.0);

    {
        z7test::ShtrihPeer peer;
        peer.paceBaud = kBaud;
        ShtrihLink link;
        link.iface = 1;
        link.port = peer.serial();
        link.baud = kBaud;
        link.searchTmt = 1000;
        link.cmdTmt = 2000;
        // One round to learn its bytes: they are the same every round.
        const qint64 in0 = peer.rawReceived().size(), out0 = peer.sentCount();
        printLines(link);
        const qint64 bytes = peer.rawReceived().size() - in0 + peer.sentCount() - out0;
        const unsigned long wireUs = static_cast<unsigned long>(bytes * 10 * 1000000LL / kBaud);
        const Result r = compare(
            rounds, [&](int) { printLines(link); }, [&](int) { QThread::usleep(wireUs); });
        report(QStringLiteral("print lines, serial 115200 (ref: the wire)"), r, 1.2, QStringLiteral("line"),
               kLines);
        link.rs.close();
        // The same handshake on the bare line: what the paced register
        // itself adds to the wire time.
        const int fd = ::open(QFile::encodeName(peer.serial()).constData(), O_RDWR | O_NOCTTY);
        link.cmdprlToBuf(0x17);
        link.cmdIntToBuf(2, 1);
        link.cmdStringToBuf(QStringLiteral("Строка чека"), 40);
        const QByteArray frame = z7test::ShtrihPeer::frame(link.cmdBuf);
        auto readN = [fd](int n) {
            QByteArray got;
            char b[256];
            while (got.size() < n) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 2000) <= 0)
                    return got;
                const ssize_t k = ::read(fd, b, sizeof b);
                if (k > 0)
                    got.append(b, int(k));
            }
            return got;
        };
        auto bareLine = [&](int) {
            for (int i = 0; i < kLines; ++i) {
                const char enq = ShtrihLink::ENQ, ack = ShtrihLink::ACK;
                (void)!::write(fd, &enq, 1);
                readN(1);
                (void)!::write(fd, frame.constData(), size_t(frame.size()));
                readN(6);
                (void)!::write(fd, &ack, 1);
            }
        };
        link.portOpen = false;
        const Result b = compare(rounds, [&](int) { printLines(link); }, bareLine);
        reportAim(QStringLiteral("print lines, serial 115200 (ref: bare line)"), b, 1.2, QStringLiteral("line"),
                  kLines);
        link.rs.close();
        ::close(fd);
    }

    PeerThread thread;
    thread.start();
    thread.ready.acquire();
    auto stop = [&] {
        thread.quit();
        thread.wait();
    };
    ShtrihLink link;
    link.iface = 0;
    link.cmdTmt = 2000;
    if (link.setTcpLink(QStringLiteral("127.0.0.1"), thread.port, 2000) != 0) {
        std::printf("   no loopback connection\n");
        stop();
        return;
    }
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), quint16(thread.barePort.load()));
    plain.waitForConnected(2000);
    plain.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    link.cmdprlToBuf(0x17);
    link.cmdIntToBuf(2, 1);
    link.cmdStringToBuf(QStringLiteral("Строка чека"), 40);
    const QByteArray frame = z7test::ShtrihPeer::frame(link.cmdBuf);
    auto bare = [&](int) {
        for (int i = 0; i < kTcpLines; ++i) {
            QByteArray got;
            plain.write(QByteArray(1, ShtrihLink::ENQ));
            if (!readAtLeast(plain, got, 1))
                return;
            plain.write(frame);
            // ACK, STX, LEN, then LEN bytes and the LRC.
            got.clear();
            if (!readAtLeast(plain, got, 3) || !readAtLeast(plain, got, 4 + uchar(got.at(2))))
                return;
            plain.write(QByteArray(1, ShtrihLink::ACK));
        }
        plain.waitForBytesWritten(2000);
    };
    const Result r = compare(rounds * kLines / kTcpLines, [&](int) { printLines(link, kTcpLines); }, bare);
    report(QStringLiteral("print lines, loopback TCP (ref: bare socket)"), r, 1.2, QStringLiteral("line"), kTcpLines);
    plain.close();
    stop();
}

} // namespace bench
