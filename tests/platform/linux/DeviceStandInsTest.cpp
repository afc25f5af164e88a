#include <gtest/gtest.h>

#include "RidozFunction.h"
#include "UPSFunction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString dataFile(const QString &name)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/ups/") + name;
}

} // namespace

TEST(RidozFunctionTest, TouchSoundAndBacklight)
{
    QTemporaryDir tmp;
    const QString savedBeep = RidozFunction::touchBeepFile;
    const QString savedQuiet = RidozFunction::touchQuietFile;
    const QString savedMain = RidozFunction::backlightMainFolder;
    RidozFunction::touchBeepFile = tmp.filePath(QStringLiteral("touch_beep"));
    RidozFunction::touchQuietFile = tmp.filePath(QStringLiteral("touch_quiet"));

    // neither setting file: nothing to switch
    EXPECT_FALSE(RidozFunction::touchBeep(true));
    // only the "quiet" file: it holds the opposite
    writeBytes(RidozFunction::touchQuietFile, "0");
    EXPECT_TRUE(RidozFunction::touchBeep(false));
    EXPECT_EQ(readBytes(RidozFunction::touchQuietFile), QByteArray("1"));
    writeBytes(RidozFunction::touchBeepFile, "0");
    EXPECT_TRUE(RidozFunction::touchBeep(true));
    EXPECT_EQ(readBytes(RidozFunction::touchBeepFile), QByteArray("1"));

    // the backlight level is limited to the device's maximum
    RidozFunction::backlightMainFolder = tmp.path() + QStringLiteral("/");
    writeBytes(tmp.filePath(QStringLiteral("max_brightness")), "7\n");
    EXPECT_TRUE(RidozFunction::setBackLightValue(12, false));
    EXPECT_EQ(readBytes(tmp.filePath(QStringLiteral("brightness"))), QByteArray("7"));
    EXPECT_TRUE(RidozFunction::setBackLightValue(3, false));
    EXPECT_EQ(readBytes(tmp.filePath(QStringLiteral("brightness"))), QByteArray("3"));

    RidozFunction::touchBeepFile = savedBeep;
    RidozFunction::touchQuietFile = savedQuiet;
    RidozFunction::backlightMainFolder = savedMain;
}

TEST(UPSFunctionTest, BatteryAndMainsFromTheSystemFiles)
{
    QTemporaryDir tmp;
    UPSFunction ups;
    ups.upsDevice = tmp.filePath(QStringLiteral("ups"));
    ups.batteryFile = dataFile(QStringLiteral("uevent"));
    ups.acFile = dataFile(QStringLiteral("online"));
    ups.refresh();
    EXPECT_FALSE(ups.upsPresent);
    EXPECT_TRUE(ups.batteryPresent);
    EXPECT_EQ(ups.batteryStatus, QStringLiteral("Discharging"));
    EXPECT_EQ(ups.capacity, 64);
    EXPECT_FALSE(ups.acOnline);

    writeBytes(ups.upsDevice, QByteArray());
    writeBytes(tmp.filePath(QStringLiteral("online")), "1\n");
    ups.acFile = tmp.filePath(QStringLiteral("online"));
    ups.batteryFile = tmp.filePath(QStringLiteral("none"));
    ups.refresh();
    EXPECT_TRUE(ups.upsPresent);
    EXPECT_FALSE(ups.batteryPresent);
    EXPECT_TRUE(ups.batteryStatus.isEmpty());
    EXPECT_TRUE(ups.acOnline);
}
