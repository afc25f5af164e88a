#include <gtest/gtest.h>

#include "AppTestUtil.h"
#include "LaunchFolder.h"
#include "support/DeviceRoot.h"
#include "support/FakeRunner.h"

#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "MLinuxFunction.h"
#include "UPSFunction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using z7test::LaunchFolder;

namespace {

QString dataFile(const QString &name)
{
    return dataFile(QStringLiteral("termproc"), name);
}

// Interfaces with fixed addresses in place of the machine's own.
class FixedNetTermProc : public TermProc
{
public:
    QMap<QString, QString> addresses;

protected:
    QString interfaceAddress(const QString &name) override { return addresses.value(name); }
};

} // namespace

TEST(TermProcTest, ClockIsSetThroughDateThenHardwareClock)
{
    z7test::FakeRunner runner;
    TermProc tp;
    int clockSignals = 0;
    QObject::connect(&tp, &TermProc::sgClockSet, [&clockSignals]() { ++clockSignals; });

    // the century written to the system is always 20
    EXPECT_TRUE(tp.setDateTime(QDate(1999, 5, 6), QTime(10, 20, 30)));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls.at(0).program, QStringLiteral("date"));
    EXPECT_EQ(runner.calls.at(0).args, QStringList{QStringLiteral("050610202099.30")});
    EXPECT_EQ(runner.calls.at(1).program, QStringLiteral("hwclock"));
    EXPECT_EQ(runner.calls.at(1).args, (QStringList{QStringLiteral("--localtime"), QStringLiteral("--systohc")}));
    EXPECT_EQ(clockSignals, 1);

    // a failing "date" leaves the hardware clock alone
    runner.calls.clear();
    runner.status[QStringLiteral("date")] = 256;
    EXPECT_FALSE(tp.setDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(runner.programs(), QStringList{QStringLiteral("date")});
    EXPECT_EQ(clockSignals, 1);
    runner.calls.clear();
    EXPECT_FALSE(tp.setDate(QDate(2024, 1, 2)));
    EXPECT_FALSE(tp.setTime(QTime(3, 4, 5)));
    EXPECT_EQ(runner.programs(), (QStringList{QStringLiteral("date"), QStringLiteral("date")}));

    // a failing hardware clock fails the set as well
    runner.status[QStringLiteral("date")] = 0;
    runner.status[QStringLiteral("hwclock")] = 512;
    EXPECT_FALSE(tp.setDate(QDate(2024, 1, 2)));
    runner.status[QStringLiteral("hwclock")] = 0;
    runner.calls.clear();
    EXPECT_TRUE(tp.setTime(QTime(3, 4, 5)));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_TRUE(runner.calls.at(0).args.at(0).endsWith(QStringLiteral(".05")));
    EXPECT_EQ(runner.calls.at(0).args.at(0).mid(4, 4), QStringLiteral("0304"));
}

TEST(TermProcTest, CommandOutputWithErrorStatus)
{
    QTemporaryDir tmp;
    z7test::FakeRunner runner;
    TermProc tp;
    const QString out = tmp.filePath(QStringLiteral("out.txt"));
    runner.output[QStringLiteral("df")] = "строка 1\nline 2\n";
    QString text = QStringLiteral("old");
    EXPECT_TRUE(tp.execProcParm(QStringLiteral("df"), QStringList{QStringLiteral("-h")}, out, &text));
    EXPECT_EQ(text, QStringLiteral("строка 1\nline 2\n"));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls.at(0).outFile, out);

    runner.status[QStringLiteral("df")] = 256;
    EXPECT_FALSE(tp.execProcParm(QStringLiteral("df"), QStringList(), out, &text));
    EXPECT_EQ(text, QStringLiteral("ERROR 256\r\nстрока 1\nline 2\n"));
    EXPECT_FALSE(tp.execProcParm(QStringLiteral("df"), QStringList(), out, nullptr));
}

TEST(TermProcTest, RealRunnerGivesTheRawStatusAndWritesTheOutputFile)
{
    QTemporaryDir tmp;
    TermProc tp;
    const QString out = tmp.filePath(QStringLiteral("out.txt"));
    QString text;
    EXPECT_FALSE(tp.execProcParm(QStringLiteral("sh"),
                                 QStringList{QStringLiteral("-c"), QStringLiteral("echo 'a;b' $0; exit 1"),
                                             QStringLiteral("$(x)")},
                                 out, &text));
    EXPECT_EQ(text, QStringLiteral("ERROR 256\r\na;b $(x)\n"));
}

TEST(TermProcTest, SpecialProcesses)
{
    struct Case
    {
        const char *mode;
        const char *arg;
        const char *program; // empty: nothing runs
        bool detached;
    };
    const Case cases[] = {
        {"RELOAD", "", "reboot", false},
        {"VIKLUCH", "", "poweroff", false},
        {"REEXEC", "", "launchz7tellor", true},
        {"PEREZAPUSKBEZSOHR", "", "launchz7tellor", true},
        {"TESTIROV", "", "launchfronttest", true},
        {"ARHIV", "", "launcharchmanager", true},
        {"NETPARM", "", "launchz7wizard", true},
        {"NETWIZARD", "", "launchz7netwizard", true},
        {"TDMSTAR", "", "launchshtrihtd", true},
        {"TDATOL", "", "launchatoltd", true},
        {"TDMERKUR", "", "launchmercurtd", true},
        {"KALIBROV", "", "launchcalibrate", true},
        {"RUNEXT", "reboot", "reboot", false},
        {"RUNEXT", "tool", "tool", true},
        {"RUN", "tool -x  y", "tool", true},
        {"RUNEXT", "../x", "", false},
        {"RUN", "/bin/sh", "", false},
        {"RUN", "tool;reboot", "", false},
        {"RUN", "..", "", false},
        {"RUNEXT", "", "", false},
        {"VIHOD", "", "", false},
        {"reload", "", "", false},
    };
    LaunchFolder folder({QStringLiteral("launchz7tellor"), QStringLiteral("launchfronttest"),
                         QStringLiteral("launcharchmanager"), QStringLiteral("launchz7wizard"),
                         QStringLiteral("launchz7netwizard"), QStringLiteral("launchshtrihtd"),
                         QStringLiteral("launchatoltd"), QStringLiteral("launchmercurtd"),
                         QStringLiteral("launchcalibrate"), QStringLiteral("tool")});
    TermProc tp;
    for (const Case &c : cases) {
        z7test::FakeRunner runner;
        const QString what = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.mode), QString::fromUtf8(c.arg));
        QString why;
        // a name refused answers false; a mode word with nothing to follow, true
        const bool nothing = QByteArray(c.mode) == "VIHOD" || QByteArray(c.mode) == "reload";
        EXPECT_EQ(tp.specProc(QString::fromUtf8(c.mode), QString::fromUtf8(c.arg), &why), *c.program || nothing)
            << what.toStdString();
        EXPECT_EQ(why.isEmpty(), *c.program || nothing) << what.toStdString();
        if (!*c.program) {
            EXPECT_TRUE(runner.calls.isEmpty()) << what.toStdString();
            continue;
        }
        ASSERT_EQ(runner.calls.size(), 1) << what.toStdString();
        const z7test::FakeRunner::Call &call = runner.calls.at(0);
        EXPECT_EQ(call.detached, c.detached) << what.toStdString();
        if (!c.detached) {
            EXPECT_EQ(call.program, QString::fromUtf8(c.program)) << what.toStdString();
            continue;
        }
        EXPECT_EQ(call.program, folder.path(QString::fromUtf8(c.program))) << what.toStdString();
        EXPECT_EQ(call.workDir, folder.root());
        EXPECT_TRUE(call.env.contains(QStringLiteral("VARKODIR=") + folder.root()));
        EXPECT_TRUE(QFileInfo(call.program).isExecutable()) << what.toStdString();
        if (QByteArray(c.mode) == "RUN")
            EXPECT_EQ(call.args, (QStringList{QStringLiteral("-x"), QStringLiteral("y")}));
        else if (QByteArray(c.mode) == "KALIBROV")
            EXPECT_EQ(call.args, QStringList{folder.path(QStringLiteral("launchz7tellor"))});
        else
            EXPECT_EQ(call.args, QStringList{QStringLiteral("run-from")}) << what.toStdString();
    }

    // a program that is not in the launch folder is not started
    z7test::FakeRunner runner;
    QString why;
    EXPECT_FALSE(tp.specProc(QStringLiteral("RUNEXT"), QStringLiteral("missing"), &why));
    EXPECT_EQ(why, QStringLiteral("Программа <missing> не запущена."));
    EXPECT_TRUE(runner.calls.isEmpty());

    // a start or a reboot the system refuses answers its failure
    runner.detachedStarts = false;
    EXPECT_FALSE(tp.specProc(QStringLiteral("REEXEC"), QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Программа <launchz7tellor> не запущена."));
    runner.status[QStringLiteral("reboot")] = 256;
    EXPECT_FALSE(tp.specProc(QStringLiteral("RELOAD"), QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Перезагрузка не выполнена (код 256)."));
}

TEST(TermProcTest, AddressesAndNames)
{
    FixedNetTermProc tp;
    tp.addresses[QStringLiteral("eth0")] = QStringLiteral("10.0.0.5");
    tp.addresses[QStringLiteral("wlan0")] = QStringLiteral("10.0.1.7");
    tp.addresses[QStringLiteral("ppp0")] = QStringLiteral("10.0.2.9");
    EXPECT_EQ(tp.getIPA(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(tp.ipaType, QStringLiteral("Eth"));
    EXPECT_EQ(tp.ipaWifi, QStringLiteral("10.0.1.7"));
    tp.addresses.remove(QStringLiteral("eth0"));
    EXPECT_EQ(tp.getIPA(), QStringLiteral("10.0.1.7"));
    EXPECT_EQ(tp.ipaType, QStringLiteral("WiFi"));
    EXPECT_TRUE(tp.ipaEth.isEmpty());
    tp.addresses.remove(QStringLiteral("wlan0"));
    EXPECT_EQ(tp.getIPA(), QStringLiteral("10.0.2.9"));
    EXPECT_EQ(tp.ipaType, QStringLiteral("Mdm"));
    tp.addresses.clear();
    EXPECT_TRUE(tp.getIPA().isEmpty());
    EXPECT_EQ(tp.ipaType, QStringLiteral("Und"));

    // name lookups
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("prm"));
    const QString savedRab = srabPath;
    srabPath = tmp.path();
    z7test::FakeRunner runner;
    const struct {
        const char *fixture;
        const char *result;
    } lookups[] = {{"nslookup-ok.txt", "192.168.10.27"}, {"nslookup-other.txt", ""}, {"nslookup-bad.txt", ""}};
    for (const auto &l : lookups) {
        runner.output[QStringLiteral("nslookup")] = readBytes(dataFile(QString::fromLatin1(l.fixture)));
        EXPECT_EQ(tp.nameToIPA(QStringLiteral("kassa.local"), QStringLiteral("ofd")), QString::fromLatin1(l.result))
            << l.fixture;
    }
    EXPECT_EQ(runner.calls.last().args, QStringList{QStringLiteral("kassa.local")});
    EXPECT_EQ(runner.calls.last().outFile, tmp.path() + QStringLiteral("/prm/ofd_tmpipa.txt"));
    EXPECT_TRUE(tp.nameToIPA(QString(), QStringLiteral("ofd")).isEmpty());
    srabPath = savedRab;
}

TEST(TermProcTest, NetworkChecks)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("dat"));
    const QString savedRab = srabPath;
    srabPath = tmp.path();
    z7test::FakeRunner runner;
    TermProc tp;
    EXPECT_TRUE(tp.testNet(QStringLiteral("ping"), QStringLiteral("10.1.1.1"), 3, QString(), true));
    EXPECT_EQ(runner.calls.last().args,
              (QStringList{QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-s"), QStringLiteral("32"),
                           QStringLiteral("10.1.1.1")}));
    EXPECT_EQ(runner.calls.last().outFile, tmp.path() + QStringLiteral("/dat/testnet.txt"));
    runner.status[QStringLiteral("fping")] = 256;
    EXPECT_FALSE(tp.testNet(QStringLiteral("fping"), QStringLiteral("host; reboot"), 3, QStringLiteral("f.txt"), false));
    EXPECT_EQ(runner.calls.last().args, QStringList{QStringLiteral("host; reboot")});
    EXPECT_EQ(runner.calls.last().outFile, tmp.path() + QStringLiteral("/dat/f.txt"));

    // the configured check command runs as given
    EXPECT_TRUE(tp.testNet(QStringLiteral("ОФД"), QStringLiteral("nc -z 127.0.0.1 7777"), QString(), true));
    EXPECT_EQ(runner.calls.last().program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(runner.calls.last().args, (QStringList{QStringLiteral("-c"), QStringLiteral("nc -z 127.0.0.1 7777")}));
    srabPath = savedRab;
}

TEST(TermProcTest, MediaPowerAndSystem)
{
    QTemporaryDir tmp;
    z7test::FakeRunner runner;
    TermProc tp;
    // nothing mounted on the folder: it is free without running anything
    EXPECT_TRUE(tp.umountDev(tmp.path()));
    EXPECT_TRUE(runner.calls.isEmpty());

    // a mounted folder: sync, read-only remount, unmount
    z7test::DeviceRoot root;
    root.write(QStringLiteral("/proc/mounts"), "/dev/sda1 " + tmp.path().toUtf8() + " vfat rw 0 0\n");
    EXPECT_TRUE(tp.umountDev(tmp.path()));
    EXPECT_EQ(runner.programs(), (QStringList{QStringLiteral("sync"), QStringLiteral("mount"), QStringLiteral("umount")}));
    EXPECT_EQ(runner.calls.at(1).args,
              (QStringList{QStringLiteral("-o"), QStringLiteral("remount,ro"), tmp.path()}));
    root.write(QStringLiteral("/dev/sdb1"), QByteArray());

    // mounting tries the file systems in order
    runner.calls.clear();
    runner.status[QStringLiteral("mount")] = 8192;
    EXPECT_FALSE(tp.mountDev(QStringLiteral("sdb1"), tmp.filePath(QStringLiteral("usb"))));
    ASSERT_GE(runner.calls.size(), 4);
    EXPECT_EQ(runner.calls.at(0).args,
              (QStringList{QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"), QStringLiteral("nosuid,nodev,noexec"),
                           QStringLiteral("/dev/sdb1"), tmp.filePath(QStringLiteral("usb"))}));
    EXPECT_EQ(runner.calls.at(3).args.at(1), QStringLiteral("ext4"));
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("usb"))).exists());

    // mains and battery only with the battery check on
    tp.ups->upsFound = true;
    tp.ups->batteryFileFound = true;
    tp.ups->acOnline = true;
    tp.ups->status = QStringLiteral("DISCHARGING");
    tp.ups->capacity = 64;
    tp.flAcc = false;
    TypeTermElectro te = tp.getTermElectro();
    EXPECT_EQ(te.pitanie, QStringLiteral("нет"));
    EXPECT_EQ(te.statusAcc, QStringLiteral("отсутствует"));
    EXPECT_EQ(te.zaryadAcc, 0);
    tp.flAcc = true;
    te = tp.getTermElectro();
    EXPECT_EQ(te.pitanie, QStringLiteral("есть"));
    EXPECT_EQ(te.statusAcc, QStringLiteral("разряд"));
    EXPECT_EQ(te.zaryadAcc, 64);

    // the build date of the system
    tp.osReleaseFile = dataFile(QStringLiteral("os-release"));
    EXPECT_EQ(tp.dateOS(), QStringLiteral("2025-03-14 09:26"));
    tp.osReleaseFile = tmp.filePath(QStringLiteral("none"));
    EXPECT_TRUE(tp.dateOS().isEmpty());

    // the VPN device is told by its lower-case name
    tp.deviceAdd(QStringLiteral("VPN0"));
    EXPECT_FALSE(tp.flVpnDev);
    tp.deviceAdd(QStringLiteral("vpn0"));
    EXPECT_TRUE(tp.flVpnDev);
    tp.deviceRemove(QStringLiteral("sda1"));
    EXPECT_TRUE(tp.flVpnDev);
    tp.deviceRemove(QStringLiteral("vpn0"));
    EXPECT_FALSE(tp.flVpnDev);
}
