// The Mercury-119F USB link against a scripted bus: the search by vendor
// and product id, the configuration, the 64-byte pieces both ways, the
// length polls, the reopening after a failure, the hub reset with a
// recording runner and a temporary sysfs folder; and the libusb-1.0 bus of
// this machine, which has no register.
#include "devices/mercury/FrMerk119FnCmd.h"

#include "MercuryPeer.h"
#include "UsbScript.h"
#include "support/FakeRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using z7test::MercuryPeer;
using z7test::UsbScript;

namespace {

struct MercUsbFx : ::testing::Test
{
    QTemporaryDir sysfs;
    z7test::FakeRunner runner;
    FrMerk119FnCmd cmd;
    UsbScript *bus = new UsbScript;

    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.02);
        FrMerk119FnCmd::setUsbSysfsRoot(sysfs.path());
        cmd.setUsbLink(bus);
        bus->devices = {{0x1D6B, 0x0002, 1}, {0x0483, 0x1234, 1}, {0x0483, 0xFFF0, 1}};
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setUsbSysfsRoot(QStringLiteral("/sys/bus/usb/drivers/usb"));
        FrMerk119FnCmd::setWaitScale(1.0);
    }
    int open()
    {
        TypeDopOborudFrParam p;
        p.interface = FrMerk119FnCmd::Usb;
        return cmd.open(p);
    }
    QByteArray sysfsFile(const char *name) const
    {
        QFile f(sysfs.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

} // namespace

TEST_F(MercUsbFx, FindsConfiguresAndClosesTheRegister)
{
    ASSERT_EQ(open(), 0);
    // Another product of the same vendor is passed over.
    EXPECT_EQ(bus->calls, (QStringList{"init", "list", "open 2", "getcfg", "setcfg 1", "claim 0"}));
    EXPECT_TRUE(cmd.isOpen);
    bus->calls.clear();
    cmd.close();
    cmd.close();
    EXPECT_EQ(bus->calls, (QStringList{"release 0", "close", "exit"}));
    EXPECT_FALSE(cmd.isOpen);
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(MercUsbFx, FramesInPiecesOf64)
{
    ASSERT_EQ(open(), 0);
    const QByteArray frame(70, '\x5A');
    EXPECT_EQ(cmd.sndUsb(frame), 0);
    ASSERT_EQ(bus->outs.size(), 2);
    EXPECT_EQ(bus->outs[0].size(), 64);
    EXPECT_EQ(bus->outs[1].size(), 6);
    EXPECT_EQ(bus->outs[0] + bus->outs[1], frame);

    // An announced 100 bytes are read as 64 and 36.
    bus->lengths = {0, 100};
    bus->answer = QByteArray(100, '\x11');
    QByteArray got;
    EXPECT_EQ(cmd.rcvUsb(&got, 1000), 0);
    EXPECT_EQ(bus->inAsked, (QList<int>{64, 36}));
    EXPECT_EQ(got, QByteArray(100, '\x11'));

    // No length within the time-out: 5 polls for 1,000 ms, none under 200 ms.
    const struct
    {
        int tmt, polls, rc;
    } cases[] = {{1000, 5, FrMerk119FnCmd::ErrNoAnswer}, {199, 0, FrMerk119FnCmd::ErrNoAnswer},
                 {400, 2, FrMerk119FnCmd::ErrNoAnswer}};
    for (const auto &c : cases) {
        bus->lengths.clear();
        bus->lenPolls = 0;
        EXPECT_EQ(cmd.rcvUsb(&got, c.tmt), c.rc) << c.tmt;
        EXPECT_EQ(bus->lenPolls, c.polls) << c.tmt;
    }
    // A length left at FFFFh by a short transfer: an empty answer, which the
    // frame check refuses.
    bus->lengths = {-1, -1};
    EXPECT_EQ(cmd.rcvUsb(&got, 400), 0);
    EXPECT_TRUE(got.isEmpty());
    bus->lengths = {-1};
    QByteArray ans;
    EXPECT_EQ(cmd.execCmd(0x5C, MercuryPeer::le16(1), &ans, 200), FrMerk119FnCmd::ErrShort);
}

TEST_F(MercUsbFx, ACommandOverUsbAndTheReopenAfterAFailure)
{
    ASSERT_EQ(open(), 0);
    const QByteArray reply = MercuryPeer::answer(0x5C, MercuryPeer::le16(1) + MercuryPeer::le16(2) + MercuryPeer::le16(1));
    bus->lengths = {reply.size()};
    bus->answer = reply;
    QByteArray v;
    EXPECT_EQ(cmd.getParamKKT(1, &v), 0);
    EXPECT_EQ(v, MercuryPeer::le16(1));
    EXPECT_EQ(bus->outs.last(), FrMerk119FnCmd::frame(0x5C, MercuryPeer::le16(1)));

    // A failed transfer: the next command reopens the device first.
    bus->outRc = -7; // LIBUSB_ERROR_TIMEOUT
    EXPECT_EQ(cmd.getParamKKT(1, &v), -7);
    EXPECT_FALSE(cmd.getLastError(-7).isEmpty());
    bus->outRc = 0;
    bus->calls.clear();
    bus->lengths = {reply.size()};
    bus->answer = reply;
    EXPECT_EQ(cmd.getParamKKT(1, &v), 0);
    EXPECT_EQ(bus->calls.mid(0, 4), (QStringList{"release 0", "close", "exit", "init"}));
    EXPECT_TRUE(bus->calls.contains(QStringLiteral("claim 0")));
}

// Bytes before the frame's STX are dropped on the USB link as on the serial
// line; an answer without one stays refused.
TEST_F(MercUsbFx, BytesBeforeTheFramesStxAreNoPartOfTheAnswer)
{
    ASSERT_EQ(open(), 0);
    const QByteArray reply = MercuryPeer::answer(0x5C, MercuryPeer::le16(1) + MercuryPeer::le16(2) + MercuryPeer::le16(1));
    for (const QByteArray &noise : {QByteArray("\xFF\x00", 2), QByteArray(70, '\x11')}) {
        bus->lengths = {int(noise.size() + reply.size())};
        bus->answer = noise + reply;
        QByteArray v;
        EXPECT_EQ(cmd.getParamKKT(1, &v), 0) << noise.size();
        EXPECT_EQ(v, MercuryPeer::le16(1)) << noise.size();
    }
    bus->lengths = {8};
    bus->answer = QByteArray(8, '\x11');
    QByteArray v;
    EXPECT_EQ(cmd.getParamKKT(1, &v), FrMerk119FnCmd::ErrNoStx);
}

TEST_F(MercUsbFx, NoRegisterResetsTheHubOnce)
{
    bus->devices = {{0x0483, 0x1234, 1}};
    runner.output[QStringLiteral("dmesg")] = "[    0.91] hub 1-0:1.0: USB hub found\n"
                                               "[    1.52] usb 1-1: new high-speed USB device\n"
                                               "[    1.73] hub 1-1:1.0: USB hub found\n"
                                               "[    1.74] hub 1-1:1.0: 4 ports detected\n";
    EXPECT_EQ(open(), FrMerk119FnCmd::ErrNoDevice);
    EXPECT_EQ(cmd.getLastError(FrMerk119FnCmd::ErrNoDevice), QStringLiteral("Меркурий-119Ф. Устройство не найдено."));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("dmesg"));
    EXPECT_TRUE(runner.calls[0].args.isEmpty());
    EXPECT_EQ(sysfsFile("unbind"), QByteArray("1-1"));
    EXPECT_EQ(sysfsFile("bind"), QByteArray("1-1"));
    EXPECT_EQ(bus->calls.count(QStringLiteral("list")), 2);

    // A device list that cannot be read: no reset.
    runner.calls.clear();
    bus->listRc = -99;
    EXPECT_EQ(open(), FrMerk119FnCmd::ErrNoUsbList);
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST(MercUsbHub, TheHubNameFromTheKernelLog)
{
    const struct
    {
        const char *log;
        const char *name;
    } cases[] = {
        {"[ 1.7] hub 1-1:1.0: USB hub found\n", "1-1"},
        {"[ 1.7] hub 2-1.4:1.0: USB hub found\n", "2-1"},
        {"[ 0.9] hub usb3: USB hub found\n", "usb3"},
        {"[ 1.7] hub 1-1:1.0: USB hub found\n[ 9.1] hub 3-2:1.0: USB hub found\n", "3-2"},
        {"[ 1.7] hub 1-1;reboot:1.0: USB hub found\n", ""},
        {"[ 1.7] hub ../../power/state:1.0: USB hub found\n", ""},
        {"[ 1.7] usb 1-1: new device\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrMerk119FnCmd::hubName(QString::fromLatin1(c.log)), QString::fromLatin1(c.name)) << c.log;
}

TEST(MercUsbHub, AnUnsafeHubNameWritesNothing)
{
    QTemporaryDir sysfs;
    z7test::FakeRunner runner;
    runner.output[QStringLiteral("dmesg")] = "[ 1.7] hub 1-1;reboot:1.0: USB hub found\n";
    FrMerk119FnCmd::setUsbSysfsRoot(sysfs.path());
    FrMerk119FnCmd cmd;
    EXPECT_FALSE(cmd.resetHub());
    EXPECT_TRUE(QDir(sysfs.path()).entryList(QDir::Files).isEmpty());
    FrMerk119FnCmd::setUsbSysfsRoot(QStringLiteral("/sys/bus/usb/drivers/usb"));
}

TEST(MercUsbHub, LibusbOnThisMachineFindsNoRegister)
{
    QTemporaryDir sysfs;
    z7test::FakeRunner runner;
    runner.output[QStringLiteral("dmesg")] = "[ 1.7] hub 1-1:1.0: USB hub found\n";
    FrMerk119FnCmd::setUsbSysfsRoot(sysfs.path());
    FrMerk119FnCmd::setWaitScale(0.02);
    FrMerk119FnCmd cmd;
    TypeDopOborudFrParam p;
    p.interface = FrMerk119FnCmd::Usb;
    const int rc = cmd.open(p);
    EXPECT_EQ(rc, FrMerk119FnCmd::ErrNoDevice);
    EXPECT_EQ(cmd.getLastError(rc), QStringLiteral("Меркурий-119Ф. Устройство не найдено."));
    // The reset went to the temporary folder only.
    EXPECT_EQ(QDir(sysfs.path()).entryList(QDir::Files), (QStringList{"bind", "unbind"}));
    cmd.close();
    FrMerk119FnCmd::setUsbSysfsRoot(QStringLiteral("/sys/bus/usb/drivers/usb"));
    FrMerk119FnCmd::setWaitScale(1.0);
}
