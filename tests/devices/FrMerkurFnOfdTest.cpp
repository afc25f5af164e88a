// The Mercury-119F driver's exchange with the fiscal data operator: the
// scripted register on a pty keeps a queue of messages, a loopback server
// plays the operator, the timers and the TCP clock run fast, and the saved
// messages go to a temporary folder.
#include "devices/mercury/FrMerkurFn.h"

#include "common/Globals.h"

#include "MercuryPeer.h"
#include "OfdServer.h"
#include "net/NetTestUtil.h"
#include "support/ClosedPort.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using z7test::MercuryPeer;
using z7test::OfdServer;

namespace {

QByteArray msg(quint32 nom)
{
    return MercuryPeer::ofdMessage(nom, QByteArray("body-") + QByteArray::number(nom));
}

bool spinUntil(const std::function<bool()> &done, int ms = 10000)
{
    return nettest::spin(done, ms);
}

struct MercOfdFx : ::testing::Test
{
    QTemporaryDir dir;
    MercuryPeer peer;
    OfdServer srv;
    FrMerkurFn fr;
    QList<int> counts;

    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.02);
        peer.setParam(204, QByteArray(12, '\0'));
        const TypeDopOborudFrParam p = peer.record();
        fr.setFrParam(p);
        ASSERT_EQ(fr.cmd.open(p), 0);
        ASSERT_TRUE(srv.start());
        z7test::exchangeWith(fr, srv.port(), dir.path());
        QObject::connect(&fr, &FiscReg::sgChangeCntFD, [this](int n) { counts << n; });
    }
    void TearDown() override
    {
        ASSERT_EQ(fr.term(nullptr), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
    }
    QString saved(quint32 nom) const { return fr.dokDir + QStringLiteral("dok%1.bin").arg(nom); }
    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString &path, const QByteArray &b) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
};

} // namespace

TEST_F(MercOfdFx, TheTimerCarriesTheQueueToTheOperator)
{
    peer.ofdQueue({msg(41), msg(42), msg(43)});
    ASSERT_EQ(fr.startAvtoriz(), 0);
    ASSERT_TRUE(spinUntil([&] { return peer.ofdLeft() == 0 && !fr.ofdBusy; }));
    // Each message went without the register's header, each receipt came back whole.
    EXPECT_EQ(srv.got, (QList<QByteArray>{msg(41).mid(10), msg(42).mid(10), msg(43).mid(10)}));
    EXPECT_EQ(peer.ofdReceipts(), (QList<QByteArray>{OfdServer::receipt(msg(41).mid(10)),
                                                     OfdServer::receipt(msg(42).mid(10)),
                                                     OfdServer::receipt(msg(43).mid(10))}));
    EXPECT_EQ(counts, (QList<int>{2, 1, 0}));
    EXPECT_EQ(srv.conns, 3);
    EXPECT_TRUE(fr.ofdTimerObj->isActive());
    EXPECT_TRUE(QDir(fr.dokDir).entryList(QDir::Files).isEmpty());

    // Nothing waits: the ticks only read the storage's state.
    const int a1 = peer.count(0xA1);
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(peer.count(0xA1), a1);
    EXPECT_EQ(srv.conns, 3);
}

TEST_F(MercOfdFx, AFailedSendIsKeptAndSentAgainWhileTheStorageWaits)
{
    peer.ofdQueue({msg(41), msg(42)});
    fr.ofdSuspended = true;
    // The server goes away after the connection opened: the send fails.
    ASSERT_EQ(fr.initTcpPort(), 0);
    srv.stop();
    fr.ofdTcp.term();
    QByteArray dok;
    ASSERT_EQ(fr.getDokFromKKT(&dok), 0);
    EXPECT_EQ(fr.putDokToOFD(dok), FrMerkurFn::ErrOfdSaved);
    EXPECT_EQ(readFile(saved(41)), msg(41));
    ASSERT_TRUE(peer.ofdWaiting());

    // The server is back (on a port of its own: the old one may be taken by
    // now): the saved copy goes, the storage is not asked again.
    ASSERT_TRUE(srv.start());
    fr.ofdPort = srv.port();
    const int a1 = peer.count(0xA1);
    EXPECT_TRUE(fr.ofdTick(true));
    EXPECT_EQ(fr.ofdLastRc, 0);
    EXPECT_EQ(peer.count(0xA1), a1);
    EXPECT_EQ(srv.got, QList<QByteArray>{msg(41).mid(10)});
    EXPECT_EQ(peer.ofdLeft(), 1);
    EXPECT_EQ(counts, QList<int>{1});

    // The storage no longer waits: the file goes and the next message is read.
    EXPECT_TRUE(fr.ofdTick(true));
    EXPECT_FALSE(QFile::exists(saved(41)));
    EXPECT_EQ(srv.got.last(), msg(42).mid(10));
    EXPECT_EQ(peer.ofdLeft(), 0);
}

TEST_F(MercOfdFx, ASavedFileOfAnotherNumberIsDropped)
{
    peer.ofdQueue({msg(42)});
    QByteArray dok;
    ASSERT_EQ(fr.getDokFromKKT(&dok), 0); // the storage now waits for 42
    writeFile(saved(41), msg(41));
    EXPECT_TRUE(fr.ofdTick(true));
    EXPECT_EQ(fr.ofdLastRc, 0);
    EXPECT_FALSE(QFile::exists(saved(41)));
    EXPECT_EQ(srv.got, QList<QByteArray>{msg(42).mid(10)});
    EXPECT_EQ(peer.ofdLeft(), 0);

    // A file that cannot be read is no resend either.
    EXPECT_EQ(fr.getDokFromFile(&dok), FrMerkurFn::ErrOfdNoFile);
}

TEST_F(MercOfdFx, StopDuringTheReceiptWaitCancelsIt)
{
    peer.ofdQueue({msg(41)});
    srv.mode = OfdServer::Silent;
    fr.ofdSuspended = false;
    int stopRc = 0;
    QTimer::singleShot(100, [&] { stopRc = fr.stopAvtoriz(); });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(fr.ofdTick(true));
    EXPECT_LT(t.elapsed(), 1500); // the wait is 120 s (2.4 s on the fast clock)
    EXPECT_EQ(stopRc, FrMerkurFn::ErrOfdBusy);
    EXPECT_EQ(fr.ofdLastRc, FrMerkurFn::ErrOfdRcv);
    EXPECT_TRUE(fr.getLastMsg().startsWith(QStringLiteral("Меркурий-119: ОФД ")));
    EXPECT_FALSE(fr.ofdBusy);
    EXPECT_FALSE(fr.ofdTimerObj->isActive()); // suspended
    EXPECT_TRUE(peer.ofdWaiting());
    EXPECT_TRUE(counts.isEmpty());
}

TEST_F(MercOfdFx, AReceiptInTwoSegmentsIsHandedOverWhole)
{
    // The real clock: the server's pause between its segments is real.
    fr.ofdTcp.setClock(NetWatch::Source());
    fr.ofdSuspended = true;
    quint32 nom = 41;
    for (OfdServer::Mode mode : {OfdServer::Split, OfdServer::SplitClose}) {
        peer.ofdQueue({msg(nom)});
        srv.mode = mode;
        EXPECT_TRUE(fr.ofdTick(true)) << mode;
        EXPECT_EQ(fr.ofdLastRc, 0) << mode;
        // One message of type 0 to the storage, holding both segments.
        EXPECT_EQ(peer.ofdReceipts().value(int(nom) - 41), OfdServer::receipt(msg(nom).mid(10))) << mode;
        EXPECT_EQ(peer.ofdReceipts().size(), int(nom) - 40) << mode;
        EXPECT_FALSE(peer.ofdWaiting()) << mode;
        EXPECT_EQ(peer.ofdLeft(), 0) << mode;
        ++nom;
    }
}

TEST_F(MercOfdFx, AReceiptInProgressPostponesTheTick)
{
    peer.ofdQueue({msg(41)});
    fr.ofdPostpone = 7;
    fr.chekFlag = true;
    const int reads = peer.count(0x5C);
    fr.slIoOFD();
    EXPECT_EQ(peer.count(0x5C), reads);
    EXPECT_EQ(fr.ofdTimerObj->interval(), FrMerk119FnCmd::scaled(7000));
    EXPECT_TRUE(fr.ofdTimerObj->isActive());
    fr.chekFlag = false;
    fr.ofdSuspended = false;
    fr.slIoOFD(); // the exchange follows from the event loop
    EXPECT_TRUE(fr.ofdBusy);
    ASSERT_TRUE(spinUntil([&] { return !fr.ofdBusy; }));
    EXPECT_EQ(peer.ofdLeft(), 0);
    EXPECT_EQ(fr.ofdTimerObj->interval(), FrMerk119FnCmd::scaled(1000));
}

TEST_F(MercOfdFx, ManualExchange)
{
    // Nothing to send.
    auto r = fr.tabProg(QStringLiteral("ioofdFR"), nullptr);
    EXPECT_EQ(r.first, FrMerkurFn::ErrOfdNoDocs);

    peer.ofdQueue({msg(41), msg(42), msg(43)});
    r = fr.tabProg(QStringLiteral("ioofdFR"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(peer.ofdLeft(), 0);
    EXPECT_EQ(fr.obmCount, 0);
    EXPECT_EQ(srv.got.size(), 3);
    EXPECT_TRUE(fr.ofdSuspended);
    EXPECT_FALSE(fr.ofdTimerObj->isActive());

    // The server down (a port held closed): the first attempt ends it.
    peer.ofdQueue({msg(44), msg(45)});
    z7test::ClosedPort away;
    ASSERT_NE(away.port(), 0);
    fr.ofdPort = away.port();
    r = fr.tabProg(QStringLiteral("ioofdFR"), nullptr);
    EXPECT_EQ(r.first, FrMerkurFn::ErrOfdConn);
    EXPECT_TRUE(r.second.contains(QStringLiteral("ОФД. Ошибка открытия TCP порта: "))) << r.second.toStdString();
    EXPECT_EQ(peer.ofdLeft(), 2);

    // A running exchange refuses a second one.
    fr.ofdBusy = true;
    EXPECT_EQ(fr.ioOFD(), FrMerkurFn::ErrOfdBusy);
    fr.ofdBusy = false;
}

TEST_F(MercOfdFx, AnUnreachableServerIsProbedElevenTimes)
{
    // The server is away: the driver is pointed at a port held closed.
    const int live = fr.ofdPort;
    z7test::ClosedPort away;
    ASSERT_NE(away.port(), 0);
    fr.ofdPort = away.port();
    fr.ofdMode = 2;
    fr.ofdProbes = 10;
    ASSERT_EQ(fr.startAvtoriz(), 0);
    ASSERT_TRUE(spinUntil([&] { return fr.ofdProbes < 0; }, 20000));
    EXPECT_EQ(fr.ofdTimerObj->interval(), FrMerk119FnCmd::scaled(10000));
    spinUntil([] { return false; }, 600); // further ticks do nothing
    EXPECT_EQ(fr.ofdProbes, -1);
    EXPECT_EQ(fr.ofdMode, 2);

    // "testOFD" finds the server again.
    fr.ofdPort = live;
    const auto r = fr.tabProg(QStringLiteral("testOFD"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.second, QStringLiteral("Связь с ОФД установлена"));
    EXPECT_EQ(fr.ofdMode, 0);
    EXPECT_EQ(fr.testIoOFD(), 0);

    // A probe that succeeds switches the exchange on.
    fr.ofdMode = 2;
    fr.ofdProbes = 3;
    fr.slIoOFD();
    EXPECT_EQ(fr.ofdMode, 0);
    EXPECT_EQ(fr.ofdProbes, 2);
}

// The folder of saved messages is the work folder init takes: a driver
// built but not set up saves, reads and removes nothing, neither in the work
// folder of the moment it was built nor in the current folder.
TEST(MercOfdFolder, NoDocumentIsTouchedBeforeInit)
{
    QTemporaryDir work, cwd;
    ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/ofddok")));
    ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/ofddok/dok5.bin"), msg(5)));
    ASSERT_TRUE(z7test::writeBytes(cwd.path() + QStringLiteral("/dok7.bin"), msg(7)));
    const QString savedRab = srabPath;
    srabPath = work.path();
    FrMerkurFn fr;
    srabPath = savedRab;
    const QString savedCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    QByteArray dok;
    EXPECT_EQ(fr.getDokFromFile(&dok), FrMerkurFn::ErrOfdNoFile);
    EXPECT_TRUE(dok.isEmpty());
    fr.delDokFile();
    EXPECT_EQ(fr.putDokToFile(msg(6)), FrMerkurFn::ErrOfdNotSaved);
    EXPECT_TRUE(QDir::setCurrent(savedCwd));
    EXPECT_EQ(QDir(work.path() + QStringLiteral("/ofddok")).entryList(QDir::Files), QStringList{QStringLiteral("dok5.bin")});
    EXPECT_EQ(QDir(cwd.path()).entryList(QDir::Files), QStringList{QStringLiteral("dok7.bin")});
}

// The child of the power-cut test: it saves two messages of the same number
// in turn for ever.
TEST(MercOfdKill, ChildSaves)
{
    const QString root = qEnvironmentVariable("Z7_OFD_KILL_DIR");
    if (root.isEmpty())
        GTEST_SKIP() << "run by MercOfdKill.AKillLeavesAWholeFileOrNone";
    FrMerkurFn fr;
    fr.dokDir = root + QStringLiteral("/ofddok/");
    const QByteArray a = MercuryPeer::ofdMessage(41, QByteArray(400000, 'a'));
    const QByteArray b = MercuryPeer::ofdMessage(41, QByteArray(700000, 'b'));
    for (int i = 0;; ++i) {
        static_cast<void>(fr.putDokToFile(i % 2 ? b : a)); // the parent kills the child at a random moment
        if (i == 0) {
            QFile p(root + QStringLiteral("/progress"));
            p.open(QIODevice::WriteOnly);
            p.write("S\n");
        }
    }
}

TEST(MercOfdKill, AKillLeavesAWholeFileOrNone)
{
    const QByteArray a = MercuryPeer::ofdMessage(41, QByteArray(400000, 'a'));
    const QByteArray b = MercuryPeer::ofdMessage(41, QByteArray(700000, 'b'));
    for (int trial = 0; trial < z7test::killTrials("Z7_OFD_KILLS", 6); ++trial) {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/ofddok"));
        ASSERT_TRUE(z7test::killChildLater(QStringLiteral("MercOfdKill.ChildSaves"), "Z7_OFD_KILL_DIR", dir.path(),
                                           dir.path() + QStringLiteral("/progress"), 300 + 700 * trial));
        QFile f(dir.path() + QStringLiteral("/ofddok/dok41.bin"));
        if (!f.exists())
            continue;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray got = f.readAll();
        EXPECT_TRUE(got == a || got == b) << "trial " << trial << ": " << got.size() << " bytes";
        // The next exchange clears what the cut left.
        FrMerkurFn fr;
        fr.dokDir = dir.path() + QStringLiteral("/ofddok/");
        fr.delDokFile();
        EXPECT_TRUE(QDir(fr.dokDir).entryList(QDir::Files).isEmpty());
    }
}
