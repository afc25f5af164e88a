#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"
#include "support/FakeRunner.h"
#include "MModem.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ModemRig
{
    ModemRig()
    {
        modem.port = pty.slave();
        modem.startWaitMs = 2000;
        modem.earlyExitMs = 200;
        runner.scripts[QStringLiteral("pppd")] = QStringLiteral("sleep 30");
    }
    z7test::PtyPeer pty;
    z7test::FakeRunner runner;
    MModem modem;
};

} // namespace

TEST(MModemTest, DialAnswersAsATable)
{
    QTemporaryDir tmp;
    struct Case
    {
        const char *apn;
        const char *number;
        const char *port; // "pty", "none" (empty) or a missing file
        int rc;
    };
    const Case cases[] = {
        {"internet", "*99#", "none", -2},           {"internet", "", "pty", -2},
        {"internet", "*99#", "missing", -3},        {"inet\nATZ", "*99#", "pty", -1},
        {"", "*99#", "pty", -1},                     {"internet", "*99#;ATH", "pty", -2},
        {"internet", "123456789012345678901", "pty", -2},
    };
    for (const Case &c : cases) {
        ModemRig rig;
        rig.modem.apn = QString::fromLatin1(c.apn);
        rig.modem.dialNo = QString::fromLatin1(c.number);
        if (!qstrcmp(c.port, "none"))
            rig.modem.port.clear();
        else if (qstrcmp(c.port, "pty"))
            rig.modem.port = tmp.filePath(QLatin1String(c.port));
        EXPECT_EQ(rig.modem.modemDial(), c.rc) << c.apn << "|" << c.number << "|" << c.port;
        EXPECT_TRUE(rig.runner.calls.isEmpty()) << "nothing run for " << c.apn << "|" << c.number;
        EXPECT_FALSE(rig.modem.isRunning());
    }
}

TEST(MModemTest, GoodDialDropsTheRouteAndStartsTheDaemon)
{
    ModemRig rig;
    rig.modem.apn = QStringLiteral("internet.mts.ru");
    rig.modem.dialNo = QStringLiteral("*99***1#");
    QSignalSpy started(&rig.modem, &MModem::pppStarted);
    QSignalSpy finished(&rig.modem, &MModem::pppFinished);
    EXPECT_EQ(rig.modem.modemDial(), 0);
    ASSERT_EQ(rig.runner.calls.size(), 2);
    const auto &route = rig.runner.calls.at(0);
    EXPECT_EQ(route.program, QStringLiteral("route"));
    EXPECT_EQ(route.args, (QStringList{"del", "default"}));
    EXPECT_EQ(route.timeoutMs, 30000);
    const auto &daemon = rig.runner.calls.at(1);
    EXPECT_EQ(daemon.program, QStringLiteral("pppd"));
    EXPECT_EQ(daemon.args, QStringList{rig.pty.slave()});
    EXPECT_TRUE(daemon.reading);
    EXPECT_TRUE(daemon.env.contains(QStringLiteral("APN=internet.mts.ru")));
    EXPECT_TRUE(daemon.env.contains(QStringLiteral("DIALNO=*99***1#")));
    EXPECT_TRUE(rig.modem.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 2000);

    // a second dial ends the first daemon first
    EXPECT_EQ(rig.modem.modemDial(), 0);
    EXPECT_EQ(finished.size(), 1);
    rig.modem.modemHangup();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
    EXPECT_FALSE(rig.modem.isRunning());

    // a daemon that gives up at once, or does not start at all
    rig.runner.scripts[QStringLiteral("pppd")] = QStringLiteral("exit 0");
    EXPECT_EQ(rig.modem.modemDial(), -1);
    rig.runner.scripts.clear();
    EXPECT_EQ(rig.modem.modemDial(), -1);
}

TEST(MModemTest, DaemonOutputGoesToSignalsOrToLogFiles)
{
    ModemRig rig;
    rig.runner.scripts[QStringLiteral("pppd")] = QStringLiteral("echo ' connect script ok '; echo 'no carrier' >&2; sleep 30");
    QSignalSpy out(&rig.modem, &MModem::pppMessageOut);
    QSignalSpy err(&rig.modem, &MModem::pppMessageErr);
    ASSERT_EQ(rig.modem.modemDial(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!out.isEmpty() && !err.isEmpty(), 3000);
    EXPECT_EQ(out.at(0).at(0).toByteArray(), QByteArray("connect script ok"));
    EXPECT_EQ(err.at(0).at(0).toByteArray(), QByteArray("no carrier"));

    // logging to files: beside the program when VARKODIR is not set
    const QByteArray saved = qgetenv("VARKODIR");
    qunsetenv("VARKODIR");
    const QString logDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Log");
    const bool hadLog = QDir(logDir).exists();
    QFile::remove(logDir + QStringLiteral("/pppd.log"));
    QFile::remove(logDir + QStringLiteral("/pppd.err.log"));
    rig.modem.fLogToFiles = true;
    ASSERT_EQ(rig.modem.modemDial(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(logDir + QStringLiteral("/pppd.err.log")).size() > 0, 3000);
    rig.modem.modemHangup();
    rig.modem.process.waitForFinished(5000);
    QFile log(logDir + QStringLiteral("/pppd.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray(" connect script ok \n"));
    QFile::remove(logDir + QStringLiteral("/pppd.log"));
    QFile::remove(logDir + QStringLiteral("/pppd.err.log"));
    if (!hadLog)
        QDir().rmdir(logDir);
    // VARKODIR names the work folder
    QTemporaryDir work;
    qputenv("VARKODIR", work.path().toLocal8Bit());
    ASSERT_EQ(rig.modem.modemDial(), 0);
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("Log/pppd.log"))));
    if (saved.isNull())
        qunsetenv("VARKODIR");
    else
        qputenv("VARKODIR", saved);
}

TEST(MModemTest, LinkFollowsThePppInterface)
{
    z7test::FakeRunner runner;
    MModem modem;
    bool seenInSlot = false;
    bool seenDownInSlot = true;
    QObject::connect(&modem, &MModem::linkUp, [&] { seenInSlot = modem.isLinkUp(); });
    QObject::connect(&modem, &MModem::linkDown, [&] { seenDownInSlot = modem.isLinkUp(); });
    QSignalSpy up(&modem, &MModem::linkUp);
    QSignalSpy down(&modem, &MModem::linkDown);
    modem.onDeviceAdd(QStringLiteral("1-1"));
    modem.onDeviceAdd(QStringLiteral("sda1"));
    modem.onDeviceRemove(QStringLiteral("sda1"));
    EXPECT_EQ(up.size() + down.size(), 0);
    EXPECT_FALSE(modem.isLinkUp());
    modem.onDeviceAdd(QStringLiteral("ppp0"));
    EXPECT_EQ(up.size(), 1);
    // FIXED: the link was stored after the signal, so a slot saw it down
    EXPECT_TRUE(seenInSlot) << "a slot on linkUp sees the link up";
    EXPECT_TRUE(modem.isLinkUp());
    EXPECT_EQ(modem.linkDevice, QStringLiteral("ppp0"));
    modem.onDeviceRemove(QStringLiteral("ppp0"));
    EXPECT_EQ(down.size(), 1);
    EXPECT_FALSE(seenDownInSlot) << "a slot on linkDown sees the link down";
    EXPECT_FALSE(modem.isLinkUp());
}

TEST(MModemTest, ModemPowerThroughThePeripheralDevice)
{
    z7test::DeviceRoot root;
    z7test::FakeDevFile dev;
    EXPECT_FALSE(MModem::setPowerIntModem(true)) << "no device";
    EXPECT_TRUE(dev.calls.isEmpty());
    ASSERT_TRUE(root.write(POWERS_DEVICE_NAME, ""));
    for (bool on : {true, false}) {
        dev.calls.clear();
        EXPECT_TRUE(MModem::setPowerIntModem(on));
        QStringList ops;
        for (const auto &c : dev.calls)
            ops << c.op;
        EXPECT_EQ(ops, (QStringList{"open", "ioctl", "close"}));
        EXPECT_EQ(dev.calls.at(1).request, MModem::requestModemPower);
        EXPECT_EQ(dev.calls.at(1).request, 0x40047002ul);
        EXPECT_EQ(dev.calls.at(1).value, on ? 1 : 0);
        EXPECT_TRUE(dev.calls.at(1).pointer);
    }
    dev.answers[MModem::requestModemPower] = -1;
    EXPECT_FALSE(MModem::setPowerIntModem(true));
    EXPECT_EQ(dev.openCount(), 0);
}
