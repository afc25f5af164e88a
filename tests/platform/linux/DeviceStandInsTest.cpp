/*
 * Points UPSFunction at chosen files instead of the system's and checks what refresh() reads from
 * them, first with a discharging battery and no mains, then with the reverse.
 */
#include <gtest/gtest.h>

#include "UPSFunction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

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

    // Presence of the UPS follows from the device path existing, so an empty file is enough.
    writeBytes(ups.upsDevice, QByteArray());
    writeBytes(tmp.filePath(QStringLiteral("online")), "1\n");
    ups.acFile = tmp.filePath(QStringLiteral("online"));
    // A battery file that is missing must also clear the status text left by the first refresh.
    ups.batteryFile = tmp.filePath(QStringLiteral("none"));
    ups.refresh();
    EXPECT_TRUE(ups.upsPresent);
    EXPECT_FALSE(ups.batteryPresent);
    EXPECT_TRUE(ups.batteryStatus.isEmpty());
    EXPECT_TRUE(ups.acOnline);
}
