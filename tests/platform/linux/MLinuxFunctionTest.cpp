/*
 * Checks the system functions of MLinuxFunction without touching the machine. Files such as
 * /proc/mounts and /etc/hosts are looked up in a temporary device root, and programs go to a fake
 * runner that records each call and returns a prepared status. A test therefore sets up the files
 * and statuses first, calls the function, and then compares the recorded programs, arguments and
 * time limits. The last test swaps the recording runner for the guard used by the test programs.
 */
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include "support/DebugCapture.h"
#include "support/DeviceRoot.h"
#include "support/FakeRunner.h"
#include "support/SafeRunner.h"

#include "MLinuxFunction.h"
#include "common/MRunner.h"
#include "MVersionFunction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace {

using Call = z7test::FakeRunner::Call;

// Lets expected argument lists be written as plain literals; a path known only at run time is
// appended by the caller.
QStringList args(std::initializer_list<const char *> list)
{
    QStringList l;
    for (const char *a : list)
        l << QString::fromUtf8(a);
    return l;
}

class UsbSticks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mount folder is a full path inside the temporary root, while the device keeps its
        // system name in the commands and is only looked up in the root.
        folder = root.dir.path() + QStringLiteral("/mnt/usb");
        // Present from the start, so that mounting does not have to wait for the device to appear.
        root.write(QStringLiteral("/dev/sda1"), QByteArray());
    }
    z7test::DeviceRoot root;
    z7test::FakeRunner runner;
    QString folder;
};

} // namespace

TEST_F(UsbSticks, FileSystemsAreTriedInOrderWithSafeOptions)
{
    // a FAT stick: the first attempt
    EXPECT_TRUE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 0));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("mount"));
    EXPECT_EQ(runner.calls[0].args, args({"-t", "vfat", "-o", "nosuid,nodev,noexec", "/dev/sda1"}) << folder);
    EXPECT_TRUE(QDir(folder).exists());

    // an ext4 stick: three failures first
    runner.calls.clear();
    // Statuses have the form of a wait status with the exit code in the high byte: 8192 is exit
    // code 32. Argument 1 is the file system, following -t.
    runner.respond = [](const Call &c) { return c.args.value(1) == QLatin1String("ext4") ? 0 : 8192; };
    EXPECT_TRUE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 0));
    ASSERT_EQ(runner.calls.size(), 4);
    QStringList kinds;
    for (const Call &c : runner.calls)
        kinds << c.args.value(1);
    EXPECT_EQ(kinds, args({"vfat", "ext2", "ext3", "ext4"}));

    // all four fail: the helpers present in the system, with the flags' options
    runner.calls.clear();
    // Any helper would succeed here, but none exists in the root yet, so the mount still fails
    // after four attempts.
    runner.respond = [](const Call &c) { return c.program == QLatin1String("mount") ? 8192 : 0; };
    EXPECT_FALSE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 17));
    EXPECT_EQ(runner.calls.size(), 4);
    // Flags add to the fixed options and never replace them: 17 appends ro and sync, while 0
    // leaves the first three alone.
    EXPECT_EQ(runner.calls[0].args.mid(2, 2), args({"-o", "nosuid,nodev,noexec,ro,sync"}));
    root.write(QStringLiteral("/sbin/mount.exfat"), QByteArray());
    root.write(QStringLiteral("/sbin/mount.ntfs-3g"), QByteArray());
    runner.calls.clear();
    EXPECT_TRUE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 17));
    // Four attempts with mount and one with the exFAT helper; its success keeps the NTFS one from
    // running.
    ASSERT_EQ(runner.calls.size(), 5);
    EXPECT_EQ(runner.calls[4].program, QStringLiteral("mount.exfat"));
    EXPECT_EQ(runner.calls[4].args, args({"-o", "nosuid,nodev,noexec,ro,sync", "/dev/sda1"}) << folder);

    // exFAT fails too: NTFS, with flags 0 still the safe options
    runner.calls.clear();
    runner.respond = [](const Call &c) { return c.program == QLatin1String("mount.ntfs-3g") ? 0 : 256; };
    EXPECT_TRUE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 0));
    // Four attempts with mount, then exFAT, then NTFS.
    ASSERT_EQ(runner.calls.size(), 6);
    EXPECT_EQ(runner.calls[5].program, QStringLiteral("mount.ntfs-3g"));
    EXPECT_EQ(runner.calls[5].args, args({"-o", "nosuid,nodev,noexec", "/dev/sda1"}) << folder);
}

// A device that never appears: the mount waits 2 s (events go on) and fails;
// a second mount started meanwhile gives up on the lock.
TEST_F(UsbSticks, AMissingDeviceWaitsAndHoldsTheLock)
{
    runner.respond = [](const Call &) { return 8192; };
    bool second = true;
    qint64 secondMs = -1;
    // Fires inside the event processing of the first mount. That mount cannot go on until this
    // call returns, so the second one must give up by itself instead of waiting for the lock to be
    // released.
    QTimer::singleShot(100, [&] {
        QElapsedTimer t;
        t.start();
        second = MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), folder, 0);
        secondMs = t.elapsed();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(MLinuxFunction::USBMount(QStringLiteral("/dev/sdz9"), folder, 0));
    EXPECT_GE(t.elapsed(), 2000);
    EXPECT_FALSE(second);
    EXPECT_GE(secondMs, 200);
    EXPECT_LE(secondMs, 400);
    // only the first mount's four attempts were made
    EXPECT_EQ(runner.calls.size(), 4);
    // The attempts are made even though the device never appeared during the wait. Argument 4 is
    // the device, after the type and the options.
    EXPECT_EQ(runner.calls[0].args.value(4), QStringLiteral("/dev/sdz9"));
}

TEST_F(UsbSticks, UnmountAndRemount)
{
    QDir().mkpath(folder);
    // nothing mounted: nothing to do
    EXPECT_TRUE(MLinuxFunction::USBUMount(folder));
    EXPECT_FALSE(MLinuxFunction::USBTestMountAndUnMount(folder));
    EXPECT_TRUE(runner.calls.isEmpty());

    root.write(QStringLiteral("/proc/mounts"), "/dev/root / ext4 rw 0 0\n/dev/sda1 " + folder.toUtf8()
                                                   + " vfat rw 0 0\n/dev/mmcblk0p1 /boot vfat ro 0 0\n");
    EXPECT_TRUE(MLinuxFunction::USBUMount(folder));
    QStringList programs = runner.programs();
    // The order protects the data: buffers are written out and the stick is made read-only before
    // it is detached.
    EXPECT_EQ(programs, args({"sync", "mount", "umount"}));
    EXPECT_EQ(runner.calls[1].args, args({"-o", "remount,ro"}) << folder);
    EXPECT_EQ(runner.calls[2].args, QStringList{folder});
    runner.calls.clear();
    runner.status.insert(QStringLiteral("umount"), 256);
    EXPECT_FALSE(MLinuxFunction::USBTestMountAndUnMount(folder));
    // The failure is that of umount itself, the last of the three steps.
    EXPECT_EQ(runner.calls.size(), 3);

    // the boot partition is remounted by its own path
    runner.calls.clear();
    EXPECT_TRUE(MLinuxFunction::remountBootToRW());
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("mount"));
    EXPECT_EQ(runner.calls[0].args, args({"-o", "remount,rw", "/boot"}));
    EXPECT_TRUE(MLinuxFunction::remountBootToRO());
    // The list was not cleared, so this is the second call, after the remount to read-write.
    EXPECT_EQ(runner.calls[1].args, args({"-o", "remount,ro", "/boot"}));
    runner.status.insert(QStringLiteral("mount"), 8192);
    EXPECT_FALSE(MLinuxFunction::remountBootToRO());

    // only a longer path is mounted: not this one
    runner.calls.clear();
    // Entries must match the whole path. A search for /mnt/usb as a mere beginning would also find
    // /mnt/usb1.
    root.write(QStringLiteral("/proc/mounts"), "/dev/sda1 /mnt/usb1 vfat rw 0 0\n");
    EXPECT_FALSE(MLinuxFunction::USBTestMount(QStringLiteral("/mnt/usb")));
    EXPECT_TRUE(MLinuxFunction::USBTestMount(QStringLiteral("/mnt/usb1")));
    EXPECT_TRUE(MLinuxFunction::USBUMount(QStringLiteral("/mnt/usb")));
    // The new table has no /boot entry, so the remount fails without starting a program.
    EXPECT_FALSE(MLinuxFunction::remountBootToRW());
    EXPECT_TRUE(runner.calls.isEmpty());

    // a mounted folder that is gone
    root.write(QStringLiteral("/proc/mounts"), "/dev/sda1 " + folder.toUtf8() + "/gone vfat rw 0 0\n");
    // The table still lists the folder but it does not exist on disk, and that is reported as a
    // failure.
    EXPECT_FALSE(MLinuxFunction::USBUMount(folder + QStringLiteral("/gone")));
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST(SystemFactsTest, ProcessorAndRelease)
{
    // Hardware wins over Model when both are there, as in the first case. Names are matched
    // exactly, so the lower-case model name of the third case does not count as a model.
    const struct {
        const char *cpuinfo;
        const char *model;
        const char *serial;
    } cases[] = {
        {"processor\t: 0\nHardware\t: Freescale i.MX6 Quad\nModel\t\t: Ridoz Z7\nSerial\t\t: 0000abcd1234\n",
         "Freescale i.MX6 Quad", "0000abcd1234"},
        {"Model : Raspberry Pi 4 \nSerial : 10000000f\n", "Raspberry Pi 4", "10000000f"},
        {"processor\t: 0\nmodel name\t: Intel\n", "", ""},
        {"", "", ""},
    };
    z7test::DeviceRoot root;
    for (const auto &c : cases) {
        root.write(QStringLiteral("/proc/cpuinfo"), c.cpuinfo);
        EXPECT_EQ(MLinuxFunction::getCPUModel(), QString::fromUtf8(c.model)) << c.cpuinfo;
        EXPECT_EQ(MLinuxFunction::getCPUSerial(), QString::fromUtf8(c.serial)) << c.cpuinfo;
    }
    // A missing file gives empty strings just like a file without the keys, but it is also logged.
    QFile::remove(root.path(QStringLiteral("/proc/cpuinfo")));
    {
        z7test::DebugCapture log;
        EXPECT_TRUE(MLinuxFunction::getCPUSerial().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("getCPUSerial no file")));
    }
    EXPECT_TRUE(MLinuxFunction::getCPUModel().isEmpty());

    EXPECT_TRUE(MLinuxFunction::getOSReleaseFullInfo().isEmpty());
    EXPECT_TRUE(MLinuxFunction::getOSReleaseDateBuild().isNull());
    root.write(QStringLiteral("/etc/os-release"), "NAME=Z7\n\nbuild date/time:   2024-03-05 14:07 \nVERSION=1\n");
    // Empty lines are dropped while the others stay unchanged, including the trailing space that
    // the build date below is stripped of.
    EXPECT_EQ(MLinuxFunction::getOSReleaseFullInfo(),
              args({"NAME=Z7", "build date/time:   2024-03-05 14:07 ", "VERSION=1"}));
    EXPECT_EQ(MLinuxFunction::getOSReleaseDateBuild(), QStringLiteral("2024-03-05 14:07"));
    EXPECT_EQ(MLinuxFunction::errnoToString(34), QStringLiteral("Math result not representable"));
    // 34 is still in the table of texts and 35 falls through to the default answer.
    EXPECT_EQ(MLinuxFunction::errnoToString(35), QStringLiteral("No error code found!"));
}

TEST(SystemFactsTest, ProgramOutputsAndOSName)
{
    z7test::FakeRunner runner;
    // The list has three entries even when the programs print nothing.
    EXPECT_EQ(MVersionFunction::getOSName(), args({"Linux Embedded", "", ""}));

    // Outputs are stored by program name, so both calls of uname get the same text. Runs of spaces
    // and tabs must shrink to a single space.
    runner.output.insert(QStringLiteral("uname"), "  5.10.72   #1 SMP\tPREEMPT \n");
    runner.output.insert(QStringLiteral("hostname"), "till-7\n");
    runner.output.insert(QStringLiteral("id"), "  kassa \n");
    runner.output.insert(QStringLiteral("cat"), "console=ttymxc0  root=/dev/mmcblk0p2\n\0junk");
    EXPECT_EQ(MLinuxFunction::getLinuxKernelRelease(), QStringLiteral("5.10.72 #1 SMP PREEMPT"));
    EXPECT_EQ(MLinuxFunction::getHostName(), QStringLiteral("till-7"));
    EXPECT_EQ(MLinuxFunction::getUserName(), QStringLiteral("kassa"));
    EXPECT_EQ(MLinuxFunction::getCommadLineLinuxKernel(), QStringLiteral("console=ttymxc0 root=/dev/mmcblk0p2"));
    const QStringList os = MVersionFunction::getOSName();
    ASSERT_EQ(os.size(), 3);
    EXPECT_EQ(os[0], QStringLiteral("Linux Embedded"));
    EXPECT_EQ(os[1], QStringLiteral("5.10.72 #1 SMP PREEMPT"));

    QStringList seen;
    for (const Call &c : runner.calls) {
        seen << (QStringList{c.program} + c.args).join(QLatin1Char(' '));
        // These programs run while the caller waits, so each one has to be started with the
        // one-second limit.
        EXPECT_EQ(c.timeoutMs, 1000) << c.program.toStdString();
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("uname -r")));
    EXPECT_TRUE(seen.contains(QStringLiteral("uname -v")));
    EXPECT_TRUE(seen.contains(QStringLiteral("id -u -n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("cat /proc/cmdline")));

    // a program that does not start: empty
    runner.respond = [](const Call &) { return -1; };
    EXPECT_TRUE(MLinuxFunction::getHostName().isEmpty());
}

TEST(SystemSettingsTest, DateAndTime)
{
    z7test::FakeRunner runner;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_TRUE(MLinuxFunction::setDateTime(when));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("/bin/date"));
    EXPECT_EQ(runner.calls[0].args, args({"--set", "2024-03-05 14:07:09"}));
    EXPECT_EQ(runner.calls[1].program, QStringLiteral("hwclock"));
    EXPECT_EQ(runner.calls[1].args, args({"--systohc", "--localtime"}));

    z7test::DebugCapture log;
    runner.calls.clear();
    runner.status.insert(QStringLiteral("/bin/date"), 256);
    EXPECT_FALSE(MLinuxFunction::setDateTime(when));
    // When setting the clock fails, hwclock is not started, so the hardware clock keeps its time.
    EXPECT_EQ(runner.programs(), QStringList{QStringLiteral("/bin/date")});
    // The number in brackets is the exit code, not the raw status: 256 is logged as 1 and, further
    // down, 512 as 2. The -1 of a program that did not start is logged as it is.
    EXPECT_TRUE(log.contains(QStringLiteral("MLinuxFunction: Error set date/time. Command: --set 2024-03-05 14:07:09 (1).")));

    runner.status.insert(QStringLiteral("hwclock"), 512);
    EXPECT_FALSE(MLinuxFunction::setDateTimeToHWClock());
    EXPECT_TRUE(log.contains(QStringLiteral("MLinuxFunction: Error sync date/time (2).")));
    // This function takes precedence over the status of 512 still stored for hwclock, which is why
    // it is removed again before the next calls.
    runner.respond = [](const Call &c) { return c.program == QLatin1String("hwclock") ? -1 : 0; };
    EXPECT_FALSE(MLinuxFunction::setDateTimeToHWClock());
    EXPECT_TRUE(log.contains(QStringLiteral("MLinuxFunction: Error sync date/time (-1).")));

    runner.respond = nullptr;
    runner.calls.clear();
    EXPECT_TRUE(MLinuxFunction::setDateTimeFromInternet());
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("/usr/bin/z7_settime.sh"));
    EXPECT_EQ(runner.calls[0].timeoutMs, 20000);
    // The status is stored under the bare file name although the program is started by its full
    // path.
    runner.status.insert(QStringLiteral("z7_settime.sh"), 256);
    EXPECT_FALSE(MLinuxFunction::setDateTimeFromInternet());
}

TEST(SystemSettingsTest, HostNameKeepsTheHostsFile)
{
    const struct {
        const char *name;
        const char *before;
        const char *after; // null: the file stays as it was
        bool ok;
    } cases[] = {
        {"till-7", "::1 localhost ip6-localhost\n10.0.0.2 backoffice\n",
         "::1 localhost ip6-localhost\n10.0.0.2 backoffice\n127.0.0.1\ttill-7\n", true},
        {"local", "127.0.0.1 localhost\n", "127.0.0.1 localhost\n127.0.0.1\tlocal\n", true},
        {"till-7", "10.0.0.2 backoffice # till-7 is not here\n",
         "10.0.0.2 backoffice # till-7 is not here\n127.0.0.1\tlocalhost\n127.0.0.1\ttill-7\n", true},
        {"till-7", "127.0.0.1 localhost\n127.0.1.1\ttill-7.shop till-7\n", nullptr, true},
        {"bad name", "127.0.0.1 localhost\n", nullptr, false},
        {"a;b", "127.0.0.1 localhost\n", nullptr, false},
        {"", "127.0.0.1 localhost\n", nullptr, false},
        {"-till", "127.0.0.1 localhost\n", nullptr, false},
    };
    for (const auto &c : cases) {
        z7test::DeviceRoot root;
        z7test::FakeRunner runner;
        root.write(QStringLiteral("/etc/hosts"), c.before);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(MLinuxFunction::setHostName(name), c.ok) << c.name;
        EXPECT_EQ(root.read(QStringLiteral("/etc/hosts")), QByteArray(c.after ? c.after : c.before)) << c.name;
        // No temporary file may stay behind next to the hosts file, whether the name was accepted
        // or not.
        EXPECT_EQ(QDir(root.path(QStringLiteral("/etc"))).entryList(QDir::Files), QStringList{QStringLiteral("hosts")})
            << c.name;
        if (c.ok) {
            ASSERT_EQ(runner.calls.size(), 1) << c.name;
            EXPECT_EQ(runner.calls[0].program, QStringLiteral("/usr/bin/hostnamectl"));
            EXPECT_EQ(runner.calls[0].args, (QStringList{QStringLiteral("set-hostname"), name}));
            EXPECT_EQ(runner.calls[0].timeoutMs, 15000);
        } else {
            EXPECT_TRUE(runner.calls.isEmpty()) << c.name;
        }
    }
    // no hosts file yet; the naming program fails
    z7test::DeviceRoot root;
    // Only the folder is made, so that the hosts file can be created in it.
    root.mkdir(QStringLiteral("/etc"));
    z7test::FakeRunner runner;
    runner.status.insert(QStringLiteral("hostnamectl"), 256);
    EXPECT_FALSE(MLinuxFunction::setHostName(QStringLiteral("till-8")));
    // The file is written before hostnamectl runs, so it already has the new name although the
    // call as a whole failed.
    EXPECT_EQ(root.read(QStringLiteral("/etc/hosts")), QByteArray("127.0.0.1\tlocalhost\n127.0.0.1\ttill-8\n"));

    // a disk too full for the new hosts file: the old one stays whole and the
    // name is not set
    QByteArray hosts = "127.0.0.1\tlocalhost\n";
    // The content must exceed the limit of 4096 bytes set below, so that writing the new file
    // breaks off partway.
    while (hosts.size() < 6000)
        hosts += "10.0.0.1\tshop-server-with-a-long-name\n";
    root.write(QStringLiteral("/etc/hosts"), hosts);
    runner.calls.clear();
    bool ok = true;
    {
        // The limit ends with this block, before the checks write their own output.
        z7test::FileSizeLimit limit(4096);
        ok = MLinuxFunction::setHostName(QStringLiteral("till-9"));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(root.read(QStringLiteral("/etc/hosts")), hosts);
    // The hosts file comes first, so its failure also keeps hostnamectl from being started.
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST(SystemSettingsTest, PasswordGoesOnlyToTheProgramsInput)
{
    z7test::FakeRunner runner;
    z7test::DebugCapture log;
    EXPECT_EQ(MLinuxFunction::changeSystemPassword(QStringLiteral("root"), QStringLiteral("pw")), 0);
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QStringLiteral("passwd"));
    // The arguments hold just the user, since a command line can be read by other processes; the
    // password goes to standard input as three lines.
    EXPECT_EQ(runner.calls[0].args, QStringList{QStringLiteral("root")});
    EXPECT_EQ(runner.calls[0].input, QByteArray("pw\npw\npw\n"));
    runner.status.insert(QStringLiteral("passwd"), 768);
    // 768 is exit code 3 in the high byte, and the caller gets the 3.
    EXPECT_EQ(MLinuxFunction::changeSystemPassword(QStringLiteral("root"), QStringLiteral("pw")), 3);
    // The program name passwd does not contain the letters pw in sequence, so a logged command
    // would not trip this check by itself.
    for (const QString &line : z7test::DebugCapture::lines())
        EXPECT_FALSE(line.contains(QStringLiteral("pw"))) << line.toStdString();
    EXPECT_FALSE(MLinuxFunction::changeVNCPassword(QStringLiteral("pw")));
    EXPECT_TRUE(MLinuxFunction::restartVNCService());
}

TEST(SystemSettingsTest, HexadecimalToDecimal)
{
    // The last four hexadecimal digits form one decimal number and each byte before them another,
    // joined as text: A1 and B2C3 give 161 and 45763, so 16145763. Likewise 0A, 1B and 2C3D give
    // 10, 27 and 11325. An odd count is first filled up with a zero, 1FFFF becoming 01FFFF, but
    // 000 is returned unchanged.
    const struct {
        const char *in;
        const char *out;
        const char *argAfter;
    } cases[] = {
        {"00A1B2C3", "16145763", "A1B2C3"}, {"1", "0001", "01"},           {"000", "000", "000"},
        {"0A1B2C3D", "102711325", "0A1B2C3D"}, {"", "", ""},                {"FFFF", "65535", "FFFF"},
        {"1FFFF", "0165535", "01FFFF"},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, because the function also rewrites its argument: leading
        // zero bytes are removed from it or a zero is added.
        QByteArray digits(c.in);
        EXPECT_EQ(MLinuxFunction::Ba16ToBa10(digits), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(digits, QByteArray(c.argAfter)) << c.in;
    }
}

// With the test programs' guard in place of the recording runner, nothing
// that changes the machine runs, and its hosts file and clock stay.
TEST(SystemSettingsTest, TheGuardKeepsTheMachineAsItIs)
{
    // The real file of the machine, opened by its own path and not through the device root.
    QFile hosts(QStringLiteral("/etc/hosts"));
    const QByteArray hostsBefore = hosts.open(QIODevice::ReadOnly) ? hosts.readAll() : QByteArray();
    hosts.close();
    z7test::SafeRunner safe;
    MRunner::setCurrent(&safe);
    z7test::DeviceRoot root;
    root.write(QStringLiteral("/dev/sda1"), QByteArray());
    // The new name is written to this copy in the root, so the guard has only programs to hold
    // back.
    root.write(QStringLiteral("/etc/hosts"), "127.0.0.1 localhost\n");
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(MLinuxFunction::setDateTime(QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5))));
    EXPECT_TRUE(MLinuxFunction::setHostName(QStringLiteral("guarded-till")));
    EXPECT_EQ(MLinuxFunction::changeSystemPassword(QStringLiteral("nobody"), QStringLiteral("x")), 0);
    EXPECT_TRUE(MLinuxFunction::USBMount(QStringLiteral("/dev/sda1"), root.path(QStringLiteral("/mnt/usb")), 0));
    // The guard is a local object, so it must be taken out before the function ends and leaves a
    // dangling pointer behind.
    MRunner::setCurrent(nullptr);
    // Five programs were asked for and kept back, in this order; setting the time accounts for the
    // first two.
    EXPECT_EQ(safe.keptCalls,
              args({"/bin/date", "hwclock", "/usr/bin/hostnamectl", "passwd", "mount"}));
    // Had the date of 2001 been set, the difference would be many years and not under a minute.
    EXPECT_LT(qAbs(QDateTime::currentDateTime().secsTo(before)), 60);
    ASSERT_TRUE(hosts.open(QIODevice::ReadOnly));
    EXPECT_EQ(hosts.readAll(), hostsBefore);
}
