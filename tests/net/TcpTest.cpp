#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "net/Tcp.h"
#include "net/TcpForShtrih.h"
#include "net/TcpWithEvent.h"

#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace nettest;

namespace {

// A Tcp connected to a fresh peer.
struct TcpPair {
    TcpPair() : tcp("dev")
    {
        EXPECT_TRUE(tcp.init("127.0.0.1", peer.port(), 3, "setTcpLink", false, false, nullptr));
        EXPECT_TRUE(peer.waitConn());
    }
    Peer peer;
    Tcp tcp;
};

// A loopback listener whose one place in the queue is taken: the next
// connect to it waits unanswered.
struct FullQueue {
    FullQueue()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 0) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        first.connectToHost(QHostAddress::LocalHost, port);
        ready = first.waitForConnected(2000);
    }
    ~FullQueue()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    quint16 port = 0;
    bool ready = false;
    QTcpSocket first;
};

} // namespace

TEST(TcpTest, AnswerInTwoSegmentsIsReadByTwoCalls)
{
    TcpPair p;
    ASSERT_TRUE(p.tcp.snd("REQ", 5));
    p.peer.onLine = nullptr;
    ASSERT_TRUE(spin([&]() { return p.peer.got == "REQ"; }));
    p.peer.last()->write("AB");
    bool ok = false;
    EXPECT_EQ(p.tcp.rcv(2, &ok, false, true, nullptr, true), QByteArray("AB"));
    EXPECT_TRUE(ok);
    QTimer::singleShot(30, [&]() { p.peer.last()->write("CD"); });
    EXPECT_EQ(p.tcp.rcv(2, &ok, false, true, nullptr, true), QByteArray("CD"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(p.tcp.getLastError().isEmpty());
}

TEST(TcpTest, BytesBeforeSndAreDroppedAndAfterTermRcvIgnored)
{
    TcpPair p;
    p.peer.last()->write("stale");
    QTimer::singleShot(0, [] {});
    spin([] { return false; }, 50);
    ASSERT_TRUE(p.tcp.snd("Q", 5));
    StepClock clock(100);
    p.tcp.setClock(clock.source());
    bool ok = true;
    EXPECT_TRUE(p.tcp.rcv(1, &ok, false, true, nullptr, true).isEmpty()) << "stale bytes must be gone";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(p.tcp.getLastError().startsWith("Tcp: rcv dev ")) << qPrintable(p.tcp.getLastError());

    p.tcp.termRcv();
    p.peer.last()->write("late");
    spin([] { return false; }, 50);
    EXPECT_TRUE(p.tcp.rcv(1, &ok, false, true, nullptr, true).isEmpty());
    EXPECT_FALSE(ok);
}

// Time-out in force: 5 s not exact waits 60 s, 90 s stays 90, exact 5 stays
// 5, exact 0 ends at the first pass even with bytes buffered.
TEST(TcpTest, ReceiveTimeoutInForce)
{
    struct Case { int tmt; bool exact; qint64 waitedMs; };
    const Case cases[] = {{5, false, 60000}, {90, false, 90000}, {5, true, 5000}, {0, true, 0}};
    for (const Case &c : cases) {
        TcpPair p;
        StepClock clock(500);
        p.tcp.setClock(clock.source());
        if (c.tmt == 0) {
            ASSERT_TRUE(p.tcp.snd("Q", 1));
            p.peer.last()->write("buffered");
            spin([] { return false; }, 50);
        }
        bool ok = true;
        EXPECT_TRUE(p.tcp.rcv(c.tmt, &ok, false, c.exact, nullptr, true).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(clock.last, c.waitedMs) << c.tmt << " " << c.exact;
        if (c.tmt == 0) {
            // the buffer was emptied: the next read sees only new bytes
            p.tcp.setClock(NetWatch::Source());
            p.peer.last()->write("new");
            EXPECT_EQ(p.tcp.rcv(2, &ok, false, true, nullptr, true), QByteArray("new"));
        }
    }
}

TEST(TcpTest, CountdownAndCancel)
{
    TcpPair p;
    StepClock clock(250);
    p.tcp.setClock(clock.source());
    QList<int> rests;
    QObject::connect(&p.tcp, &Tcp::sgWaitRcv, [&](int r) { rests << r; });
    bool ok = true;
    p.tcp.rcv(3, &ok, true, true, nullptr, false);
    EXPECT_EQ(rests, QList<int>({3, 2, 1}));

    // cancel raised by a handler inside the wait
    p.tcp.setClock(NetWatch::Source());
    bool cancel = false;
    QTimer::singleShot(30, [&]() { cancel = true; });
    EXPECT_TRUE(p.tcp.rcv(5, &ok, false, true, &cancel, false).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.tcp.getLastError(), QString("Tcp: rcv dev Операция отменена оператором"));

    // bytes already buffered win over a raised cancel flag
    p.peer.last()->write("X");
    spin([] { return false; }, 50);
    EXPECT_EQ(p.tcp.rcv(5, &ok, false, true, &cancel, false), QByteArray("X"));
    EXPECT_TRUE(ok);

    // a cancel flag already up stops a connect at its first pass
    Tcp other("other");
    EXPECT_FALSE(other.init("127.0.0.1", p.peer.port(), 5, "", false, false, &cancel));
    EXPECT_EQ(other.getLastError(), QString("Tcp: init other Операция отменена оператором"));
}

TEST(TcpTest, CloseDuringReceiveFailsAndSndReconnects)
{
    TcpPair p;
    QTimer::singleShot(30, [&]() { p.peer.last()->disconnectFromHost(); });
    bool ok = true;
    EXPECT_TRUE(p.tcp.rcv(5, &ok, false, true, nullptr, false).isEmpty()) << "closeIsError false changes nothing";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(p.tcp.getLastError().startsWith("Tcp: rcvclose dev ")) << qPrintable(p.tcp.getLastError());
    EXPECT_TRUE(p.tcp.snd("again", 5));
    EXPECT_TRUE(p.peer.waitConn(2));
    EXPECT_TRUE(spin([&]() { return p.peer.got.endsWith("again"); }));
    p.tcp.term();
    EXPECT_EQ(p.tcp.getState(), QAbstractSocket::UnconnectedState);
}

// A refused connection answers at once, not at the end of the time-out; a
// time-out of 0 still tries nothing.
TEST(TcpTest, ARefusedConnectionAnswersAtOnce)
{
    Tcp tcp("dev");
    StepClock clock(1000);
    tcp.setClock(clock.source());
    EXPECT_FALSE(tcp.init("127.0.0.1", closedPort(), 0, "", false, false, nullptr));
    EXPECT_EQ(clock.last, 0);
    for (int tmt : {4, 30}) {
        Tcp t("dev");
        QElapsedTimer real;
        real.start();
        EXPECT_FALSE(t.init("127.0.0.1", closedPort(), tmt, "", false, false, nullptr)) << tmt;
        EXPECT_LT(real.elapsed(), 1000) << tmt;
        EXPECT_TRUE(t.getLastError().startsWith("Tcp: init dev ")) << qPrintable(t.getLastError());
        EXPECT_TRUE(t.getLastError().contains("refused")) << qPrintable(t.getLastError());
    }
    bool ok = true;
    EXPECT_TRUE(tcp.rcv(1, &ok, false, true, nullptr, true).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(tcp.getLastError().startsWith("Tcp: rcvinit dev ")) << qPrintable(tcp.getLastError());
}

// --- TcpWithEvent

// The time-out is capped at 180 s, and the countdown runs while a connect
// waits unanswered (the peer's queue is full).
TEST(TcpWithEventTest, ConnectTimeoutCappedAt180)
{
    for (int tmt : {300, -1}) {
        FullQueue q;
        ASSERT_TRUE(q.ready);
        LogCapture log;
        TcpWithEvent tcp("ftp");
        StepClock clock(1000);
        tcp.setClock(clock.source());
        EXPECT_FALSE(tcp.init("127.0.0.1", q.port, tmt, "renamed", false, nullptr));
        if (tcp.getState() == QAbstractSocket::ConnectedState)
            GTEST_SKIP() << "the system answered the second connect";
        EXPECT_EQ(clock.last, 180000) << tmt;
        EXPECT_TRUE(log.has("TcpWithEvent::init id timeouterr !!!!!!!!!!!!: \"renamed\""));
    }
}

TEST(TcpWithEventTest, ConnectCountdownAndCancel)
{
    FullQueue q;
    ASSERT_TRUE(q.ready);
    TcpWithEvent tcp("ftp");
    StepClock clock(500);
    tcp.setClock(clock.source());
    QList<int> rests;
    QObject::connect(&tcp, &TcpWithEvent::sgWaitCon, [&](int r) { rests << r; });
    EXPECT_FALSE(tcp.init("127.0.0.1", q.port, 2, "c", true, nullptr));
    if (tcp.getState() == QAbstractSocket::ConnectedState)
        GTEST_SKIP() << "the system answered the second connect";
    EXPECT_EQ(rests, QList<int>({2, 1}));

    TcpWithEvent other("ftp");
    Peer peer;
    bool cancel = true;
    EXPECT_FALSE(other.init("127.0.0.1", peer.port(), 5, "c", false, &cancel));
    EXPECT_EQ(other.getLastError(), QString("Отмена обмена"));
}

// A refused connection answers at once with the system's reason, not at the
// end of its time-out.
TEST(TcpWithEventTest, ARefusedConnectionAnswersAtOnce)
{
    for (int tmt : {4, 30}) {
        TcpWithEvent tcp("ftp");
        QElapsedTimer real;
        real.start();
        EXPECT_FALSE(tcp.init("127.0.0.1", closedPort(), tmt, "c", true, nullptr)) << tmt;
        EXPECT_LT(real.elapsed(), 1000) << tmt;
        EXPECT_TRUE(tcp.getLastError().contains("refused")) << qPrintable(tcp.getLastError());
    }
}

// closeIsError against the socket's state: unconnected at the start, or
// closed by the peer during the wait.
TEST(TcpWithEventTest, CloseIsErrorBySocketState)
{
    struct Case { bool closedBefore; bool closeIsError; bool ok; QByteArray data; };
    const Case cases[] = {
        {true, false, true, "tail"},  // buffered bytes, no wait, no reconnect
        {true, true, true, "fresh"},  // reconnects and reads the new peer's bytes
        {false, false, true, ""},     // the close ends the data
        {false, true, false, ""},     // the close is a failure
    };
    for (const Case &c : cases) {
        Peer peer;
        TcpWithEvent tcp("d");
        ASSERT_TRUE(tcp.init("127.0.0.1", peer.port(), 3, "d", false, nullptr));
        ASSERT_TRUE(peer.waitConn());
        if (c.closedBefore) {
            peer.greeting = "fresh";
            peer.last()->write("tail");
            peer.last()->disconnectFromHost();
            ASSERT_TRUE(spin([&]() { return tcp.getState() == QAbstractSocket::UnconnectedState; }));
        } else {
            QTimer::singleShot(30, [&]() { peer.last()->disconnectFromHost(); });
        }
        bool ok = !c.ok;
        const QByteArray got = tcp.rcv(3, &ok, false, true, nullptr, c.closeIsError);
        EXPECT_EQ(ok, c.ok) << c.closedBefore << c.closeIsError;
        EXPECT_EQ(got, c.data) << c.closedBefore << c.closeIsError;
        EXPECT_EQ(peer.conns.size(), c.closedBefore && c.closeIsError ? 2 : 1);
        if (!c.ok) {
            EXPECT_FALSE(tcp.getLastError().isEmpty());
        }
    }
}

TEST(TcpWithEventTest, LateBytesStayUntilSnd)
{
    Peer peer;
    TcpWithEvent tcp("d");
    ASSERT_TRUE(tcp.init("127.0.0.1", peer.port(), 3, "d", false, nullptr));
    ASSERT_TRUE(peer.waitConn());
    peer.last()->write("kept");
    spin([] { return false; }, 50);
    bool ok = false;
    EXPECT_EQ(tcp.rcv(1, &ok, false, true, nullptr, true), QByteArray("kept"));
    peer.last()->write("dropped");
    spin([] { return false; }, 50);
    EXPECT_TRUE(tcp.snd("x", 30));
    StepClock clock(500);
    tcp.setClock(clock.source());
    EXPECT_TRUE(tcp.rcv(1, &ok, false, true, nullptr, true).isEmpty());
    EXPECT_FALSE(ok);
    tcp.term();
    EXPECT_EQ(tcp.getState(), QAbstractSocket::UnconnectedState);
}

// --- TcpForShtrih

TEST(TcpForShtrihTest, SndWaitsForTheWriteReport)
{
    Peer peer;
    TcpForShtrih tcp("sh");
    ASSERT_TRUE(tcp.init("127.0.0.1", peer.port(), 3, false));
    ASSERT_TRUE(peer.waitConn());
    EXPECT_TRUE(tcp.snd("\x02frame", 5));
    EXPECT_TRUE(tcp.getLastError().isEmpty());

    EXPECT_FALSE(tcp.snd("queued", 0));
    EXPECT_TRUE(spin([&]() { return peer.got.endsWith("queued"); })) << "the bytes stay queued and go out";

    // a cancel flag and progress are ignored by its receive
    bool cancel = true;
    bool ok = false;
    peer.last()->write("ans");
    EXPECT_EQ(tcp.rcv(2, &ok, true, true, &cancel, false), QByteArray("ans"));
    EXPECT_TRUE(ok);

    peer.last()->abort();
    ASSERT_TRUE(spin([&]() { return tcp.getState() == QAbstractSocket::UnconnectedState; }));
    peer.server.close();
    StepClock clock(500);
    tcp.setClock(clock.source());
    EXPECT_FALSE(tcp.snd("lost", 5)) << "no connection, no reconnect";
    EXPECT_FALSE(tcp.getLastError().isEmpty());
}

// A connection that was not made within its time-out (the peer's queue is
// full, its connect still waits): a send is no send, and nothing reaches the
// peer later.
TEST(TcpTest, SndOnAConnectionNotMadeFails)
{
    FullQueue q;
    ASSERT_TRUE(q.ready);
    Tcp tcp("dev");
    EXPECT_FALSE(tcp.init("127.0.0.1", q.port, 1, "", false, false, nullptr));
    if (tcp.getState() == QAbstractSocket::ConnectedState)
        GTEST_SKIP() << "the system answered the second connect";
    EXPECT_FALSE(tcp.snd("lost", 1));
    EXPECT_FALSE(tcp.getLastError().isEmpty());
}

namespace {

// A loopback listener of the system's own sockets, out of Qt's event loop:
// what it reads is what the client handed to the network, not what waits in
// the client's buffer for the next round of events.
struct RawListener {
    RawListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~RawListener()
    {
        if (conn >= 0)
            ::close(conn);
        if (fd >= 0)
            ::close(fd);
    }
    bool accept()
    {
        conn = ::accept(fd, nullptr, nullptr);
        return conn >= 0;
    }
    // Waits up to ms for bytes, without running any event.
    QByteArray read(int ms)
    {
        pollfd p{conn, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return QByteArray();
        char buf[256];
        const ssize_t n = ::recv(conn, buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }
    int fd = -1;
    int conn = -1;
    quint16 port = 0;
};

} // namespace

// snd answers once its bytes have left for the network: the peer reads a
// single byte at once, while the program runs no events. A peer that reads
// nothing lets the system's buffers fill: the send that cannot be written
// within its time-out fails.
TEST(TcpTest, SndAnswersWhenTheBytesHaveLeft)
{
    RawListener peer;
    ASSERT_NE(peer.port, 0);
    Tcp tcp("dev");
    ASSERT_TRUE(tcp.init("127.0.0.1", peer.port, 3, "", false, false, nullptr));
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(tcp.snd("\x06", 1));
    EXPECT_EQ(peer.read(500), QByteArray("\x06"));
    ASSERT_TRUE(tcp.snd("REQ", 1));
    EXPECT_EQ(peer.read(500), QByteArray("REQ"));

    const QByteArray big(64 * 1024 * 1024, 'x');
    EXPECT_FALSE(tcp.snd(big, 1));
    EXPECT_TRUE(tcp.getLastError().startsWith("Tcp: snd dev ")) << qPrintable(tcp.getLastError());
}
