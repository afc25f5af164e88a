/*
 * Drives the buzzer, cash drawer, touch click and backlight calls against a temporary device tree,
 * so no real hardware is touched. DeviceRoot supplies the files a call looks for, and FakeDevFile
 * records each open, ioctl, write and close and can refuse a path or script an ioctl answer. The
 * sysfs cases need only the root, since they check file contents. Device files must exist in the
 * root before a call, otherwise nothing is opened at all.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"

#include "MDeviceFiles.h"
#include "RidozFunction.h"

#include <QFile>
#include <QStringList>

namespace {

const unsigned long BuzzerValue = 0x40044201UL;
const unsigned long DrawerPulse = 0x40047001UL;
const QString Buzzer = QStringLiteral("/dev/buzzer");
const QString Perdev = QStringLiteral("/dev/perdev0");

} // namespace

// What each beep sends: the buzzer value request, then the pattern in one
// write, on a handle that is closed again.
TEST(RidozFunctionTest, BeepsSendTheValueThenThePattern)
{
    // The value is kept only from 1 to 15999. For example 15999 and 1 pass unchanged, while 0, -5
    // and 16000 all become 4000, which is also what the beeps called without a value send.
    const struct {
        const char *name;
        void (*play)();
        int value;
        QByteArray pattern;
    } cases[] = {
        {"error 0", [] { RidozFunction::beepError(0); }, 4000, QByteArray("\x04")},
        {"error 16000", [] { RidozFunction::beepError(16000); }, 4000, QByteArray("\x04")},
        {"error 15999", [] { RidozFunction::beepError(15999); }, 15999, QByteArray("\x04")},
        {"error 1", [] { RidozFunction::beepError(1); }, 1, QByteArray("\x04")},
        {"error -5", [] { RidozFunction::beepError(-5); }, 4000, QByteArray("\x04")},
        {"confirm", [] { RidozFunction::beepConfirm(); }, 4000, QByteArray("\x04")},
        {"triple three", [] { RidozFunction::beep(BT_TRIPLE_THREE); }, 4000, QByteArray("\x03\x03\x03")},
        {"one two", [] { RidozFunction::beep(BT_ONE_TWO, 800); }, 800, QByteArray("\x01\x02")},
        {"key press", [] { RidozFunction::beepOnKeyPress(); }, 4000, QByteArray("\x01")},
        {"two", [] { RidozFunction::beepTwo(); }, 4000, QByteArray("\x02")},
        {"three", [] { RidozFunction::beepThree(); }, 4000, QByteArray("\x03")},
    };
    z7test::DeviceRoot root;
    // Without this file the beep stops before its first device call and every case would fail on
    // the call count.
    ASSERT_TRUE(root.write(Buzzer, QByteArray()));
    for (const auto &c : cases) {
        // A new recorder for each case starts with an empty call list, so the indexes below count
        // from this beep's own open.
        z7test::FakeDevFile dev;
        c.play();
        // The four calls are open, ioctl, write and close. This must be an ASSERT because the
        // lines below index up to calls[3].
        ASSERT_EQ(dev.calls.size(), 4) << c.name;
        EXPECT_EQ(dev.calls[0].op, QStringLiteral("open")) << c.name;
        EXPECT_EQ(dev.calls[0].path, Buzzer) << c.name;
        EXPECT_EQ(dev.calls[1].op, QStringLiteral("ioctl")) << c.name;
        EXPECT_EQ(dev.calls[1].request, BuzzerValue) << c.name;
        // The buzzer request takes the address of its value, unlike the drawer request, which
        // takes a plain number.
        EXPECT_TRUE(dev.calls[1].pointer) << c.name;
        EXPECT_EQ(dev.calls[1].value, c.value) << c.name;
        // The whole list of writes is compared, so a three-byte pattern sent as three writes of
        // one byte would fail.
        EXPECT_EQ(dev.writes(Buzzer), QList<QByteArray>{c.pattern}) << c.name;
        EXPECT_EQ(dev.calls[3].op, QStringLiteral("close")) << c.name;
        EXPECT_EQ(dev.openCount(), 0) << c.name;
    }
}

TEST(RidozFunctionTest, DeviceHandlesAndAMissingBuzzer)
{
    z7test::DeviceRoot root;
    z7test::FakeDevFile dev;
    z7test::DebugCapture log;
    RidozFunction::beepError(0);
    EXPECT_TRUE(dev.calls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("intBeep: Fail buzzer open.")));

    // The old text shows that a failing call replaces the message and does not append to it.
    QString error = QStringLiteral("old");
    EXPECT_EQ(RidozFunction::getDeviceHandle(Buzzer, error), -1);
    EXPECT_EQ(error, QStringLiteral("RidozFunction: DeviceFile error."));

    root.write(Buzzer, QByteArray());
    // The file now exists but its open is refused, which has a message of its own that includes
    // the path.
    dev.refuse.insert(Buzzer);
    EXPECT_EQ(RidozFunction::getDeviceHandle(Buzzer, error), -1);
    EXPECT_EQ(error, QStringLiteral("RidozFunction: OpenDevice /dev/buzzer error."));
    dev.refuse.clear();
    int fd = RidozFunction::getDeviceHandle(Buzzer, error);
    EXPECT_GE(fd, 0);
    // A successful open also clears the message left by the failure before it.
    EXPECT_TRUE(error.isEmpty());
    RidozFunction::closeDeviceHandle(fd);
    // Closing leaves the caller's variable as it was: the number is still there, but the handle
    // behind it is closed, as the open count of 0 shows.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(dev.openCount(), 0);
}

// The system's layer on a name that exists but does not open read-write
// (a folder, which not even root can open so).
TEST(RidozFunctionTest, AFileThatDoesNotOpenOnTheSystemLayer)
{
    z7test::DeviceRoot root;
    root.mkdir(Buzzer);
    QString error;
    EXPECT_EQ(RidozFunction::getDeviceHandle(Buzzer, error), -1);
    EXPECT_EQ(error, QStringLiteral("RidozFunction: OpenDevice /dev/buzzer error."));
}

// The answers tell the stages apart: 0 when the request went through, -1 when the request itself
// failed, and -2 when the device is missing or does not open.
TEST(RidozFunctionTest, CashDrawerAnswers)
{
    z7test::DeviceRoot root;
    z7test::FakeDevFile dev;
    EXPECT_EQ(RidozFunction::openCashDrawer(), -2);
    EXPECT_TRUE(dev.calls.isEmpty());

    root.write(Perdev, QByteArray());
    EXPECT_EQ(RidozFunction::openCashDrawer(), 0);
    const QList<z7test::FakeDevFile::Call> req = dev.of(QStringLiteral("ioctl"));
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].path, Perdev);
    EXPECT_EQ(req[0].request, DrawerPulse);
    EXPECT_FALSE(req[0].pointer);
    EXPECT_EQ(req[0].value, 0);
    // The handle is not kept between calls; each opening of the drawer opens and closes the
    // device.
    EXPECT_EQ(dev.openCount(), 0);

    dev.answers.insert(DrawerPulse, -1);
    EXPECT_EQ(RidozFunction::openCashDrawer(), -1);
    dev.refuse.insert(Perdev);
    // The scripted -1 for the request is still in place, but the refused open comes first, so the
    // answer is -2.
    EXPECT_EQ(RidozFunction::openCashDrawer(), -2);
}

TEST(RidozFunctionTest, TouchClick)
{
    const QString beepFile = QStringLiteral("/sys/class/buzzer/buzzer/touch_beep");
    const QString quietFile = QStringLiteral("/sys/class/buzzer/buzzer/touch_quiet");
    z7test::DeviceRoot root;
    z7test::DebugCapture log;
    EXPECT_FALSE(RidozFunction::touchBeep(true));
    EXPECT_TRUE(log.contains(QStringLiteral("intBeep: Touch buzzer path not found.")));

    // only the "quiet" file: it holds the opposite
    root.write(quietFile, "1");
    EXPECT_TRUE(RidozFunction::touchBeep(true));
    EXPECT_EQ(root.read(quietFile), QByteArray("0"));
    EXPECT_TRUE(RidozFunction::touchBeep(false));
    EXPECT_EQ(root.read(quietFile), QByteArray("1"));

    // the "beep" file comes first
    root.write(beepFile, "0");
    EXPECT_TRUE(RidozFunction::touchBeep(true));
    EXPECT_EQ(root.read(beepFile), QByteArray("1"));
    // Still "1" from the touchBeep(false) above: once the "beep" file exists, the "quiet" file is
    // no longer written.
    EXPECT_EQ(root.read(quietFile), QByteArray("1"));
    EXPECT_TRUE(log.contains(QStringLiteral("Current touch sound: %1. On: true. Value: 1").arg(root.path(beepFile))));

    // a full device: the write fails
    root.write(beepFile, QByteArray());
    // QFile::link does not replace an existing file, so the plain one has to go first.
    QFile::remove(root.path(beepFile));
    // Opening /dev/full for writing succeeds, but writes to it fail for lack of space, which
    // reaches the error branch after the open.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), root.path(beepFile)));
    EXPECT_FALSE(RidozFunction::touchBeep(true));
    EXPECT_TRUE(log.contains(QStringLiteral("intBeep: Fail touch buzzer write.")));
}

TEST(RidozFunctionTest, Backlight)
{
    const QString pwm = QStringLiteral("/sys/class/backlight/pwm-backlight.0/");
    const QString pwm2 = QStringLiteral("/sys/class/backlight/pwm-backlight.1/");
    z7test::DeviceRoot root;
    // no backlight files at all
    EXPECT_EQ(RidozFunction::getMaxBackLightValue(false), 100);
    // With nothing to read, the maximum falls back to 100 and the current level to 0.
    EXPECT_EQ(RidozFunction::getBackLightValue(false), 0);
    RidozFunction::setBackLightValue(50, false);
    // Setting a level does not create the missing folder. Once the folder exists, as in the table
    // below, the brightness file is created by the write.
    EXPECT_FALSE(root.exists(pwm + QStringLiteral("brightness")));

    // Low levels are raised to 5 and high ones cut to the maximum, and the maximum wins: with a
    // maximum of 3, level 4 is written as 3, not 5. A missing or unreadable maximum counts as 100,
    // so 150 becomes 100.
    const struct {
        const char *max;
        unsigned level;
        const char *written;
    } cases[] = {{"255\n", 300, "255"}, {"255\n", 2, "5"}, {"255\n", 0, "5"}, {"255\n", 77, "77"},
                 {"3\n", 4, "3"},       {nullptr, 150, "100"}, {"junk", 150, "100"}};
    for (const auto &c : cases) {
        // Removed each time so that the nullptr case really has no maximum and does not see the 3
        // of the case before it.
        QFile::remove(root.path(pwm + QStringLiteral("max_brightness")));
        root.mkdir(pwm);
        if (c.max)
            root.write(pwm + QStringLiteral("max_brightness"), c.max);
        RidozFunction::setBackLightValue(c.level, false);
        EXPECT_EQ(root.read(pwm + QStringLiteral("brightness")), QByteArray(c.written)) << c.max << " " << c.level;
    }
    // The level is read from another file than the one setBackLightValue writes, and the spaces
    // around the number are ignored.
    root.write(pwm + QStringLiteral("actual_brightness"), " 42 \n");
    EXPECT_EQ(RidozFunction::getBackLightValue(false), 42);
    root.write(pwm2 + QStringLiteral("max_brightness"), "7");
    // The flag picks the second screen, with its own folder and its own maximum.
    EXPECT_EQ(RidozFunction::getMaxBackLightValue(true), 7);
    RidozFunction::setBackLightValue(9, true);
    EXPECT_EQ(root.read(pwm2 + QStringLiteral("brightness")), QByteArray("7"));

    // the ridoz driver's main file present: both screens use its folders
    const QString ridoz = QStringLiteral("/sys/class/backlight/ridoz-backlight.0/");
    const QString ridoz2 = QStringLiteral("/sys/class/backlight/ridoz-backlight.1/");
    root.write(ridoz + QStringLiteral("brightness"), "");
    root.write(ridoz + QStringLiteral("max_brightness"), "20");
    // Only the folder is made here, so the second screen has no maximum file and uses 100. That is
    // why 30 stays 30 below, while the first screen cuts it to 20.
    root.mkdir(ridoz2);
    RidozFunction::setBackLightValue(30, false);
    RidozFunction::setBackLightValue(30, true);
    EXPECT_EQ(root.read(ridoz + QStringLiteral("brightness")), QByteArray("20"));
    EXPECT_EQ(root.read(ridoz2 + QStringLiteral("brightness")), QByteArray("30"));
    // This is the 100 left by the last table case, so the pwm folder was not written while the
    // ridoz file was present.
    EXPECT_EQ(root.read(pwm + QStringLiteral("brightness")), QByteArray("100"));
}

TEST(RidozFunctionTest, ErrorTextsAndBoard)
{
    EXPECT_EQ(RidozFunction::errnoToString(1), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(RidozFunction::errnoToString(12), QStringLiteral("Out of memory"));
    EXPECT_EQ(RidozFunction::errnoToString(34), QStringLiteral("Math result not representable"));
    // The known codes tested end at 34; the neighbours 0 and 35 and a negative code get the
    // fallback text.
    for (int code : {0, 35, -1})
        EXPECT_EQ(RidozFunction::errnoToString(code), QStringLiteral("No error code found!")) << code;

    const QByteArray saved = qgetenv("DUALCORE_CPU");
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so this
    // flag is needed to restore the right state.
    const bool had = qEnvironmentVariableIsSet("DUALCORE_CPU");
    qunsetenv("DUALCORE_CPU");
    EXPECT_FALSE(RidozFunction::isCortexA9CPU());
    qputenv("DUALCORE_CPU", "1");
    EXPECT_TRUE(RidozFunction::isCortexA9CPU());
    qputenv("DUALCORE_CPU", "2");
    // Only the value "1" counts: unset and "2" both give false.
    EXPECT_FALSE(RidozFunction::isCortexA9CPU());
    if (had)
        qputenv("DUALCORE_CPU", saved);
    else
        qunsetenv("DUALCORE_CPU");
}
