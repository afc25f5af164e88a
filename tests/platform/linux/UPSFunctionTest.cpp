#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "UPSFunction.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

const QString kBat = UPS_BAT_PATH_NAME;
const QString kAc = UPS_AC_PATH_NAME;
const QString kUps = UPS_DEVICE_NAME;

// Every signal of the monitor, in the order emitted.
struct Trace
{
    explicit Trace(UPSFunction &ups)
    {
        QObject::connect(&ups, &UPSFunction::sendMessage, [this](const QString &s) { got << s; });
        QObject::connect(&ups, &UPSFunction::badPowerForPrint, [this] { got << "bad"; });
        QObject::connect(&ups, &UPSFunction::goodPowerForPrint, [this] { got << "good"; });
        QObject::connect(&ups, &UPSFunction::changeChargeStatus,
                         [this](bool on) { got << QStringLiteral("charge(%1)").arg(on ? "true" : "false"); });
        QObject::connect(&ups, &UPSFunction::changeUPSValue, [this](int v) { got << QStringLiteral("value(%1)").arg(v); });
        QObject::connect(&ups, &UPSFunction::changeUPSStatus, [this](const QString &s) { got << "status(" + s + ")"; });
        QObject::connect(&ups, &UPSFunction::refreshUPSState, [this] { got << "refresh"; });
    }
    QStringList take()
    {
        const QStringList out = got;
        got.clear();
        return out;
    }
    QStringList got;
};

QByteArray uevent(int capacity, const char *status = "Discharging")
{
    // the kernel writes the capacity level after the capacity: a key of its
    // own, not a second capacity of 0
    return QStringLiteral("POWER_SUPPLY_NAME=Battery\nPOWER_SUPPLY_STATUS=%1\nPOWER_SUPPLY_PRESENT=1\n"
                          "POWER_SUPPLY_CAPACITY=%2\nPOWER_SUPPLY_CAPACITY_LEVEL=Normal\n")
        .arg(QLatin1String(status))
        .arg(capacity)
        .toLatin1();
}

// A UPS record: the mains and discharge words, the raw value in bytes 14 and
// 15 and byte 12 making bytes 12 to 16 sum to 0 mod 256 (unless broken).
QByteArray record(quint32 mains, quint32 discharge, quint16 raw, bool broken = false)
{
    QByteArray r(44, '\0');
    std::memcpy(r.data(), &mains, 4);
    std::memcpy(r.data() + 8, &discharge, 4);
    r[14] = char(raw >> 8);
    r[15] = char(raw & 0xFF);
    r[12] = char((256 - ((raw >> 8) + (raw & 0xFF)) % 256 + (broken ? 1 : 0)) % 256);
    return r;
}

} // namespace

TEST(UPSFunctionTest, FirstReadingAfterTheEventLoopTurnsAndNoSourceAtAll)
{
    z7test::DeviceRoot root;
    UPSFunction ups;
    Trace t(ups);
    EXPECT_TRUE(t.got.isEmpty()) << "nothing read in the constructor";
    QTRY_VERIFY_WITH_TIMEOUT(!t.got.isEmpty(), 2000);
    const QStringList none{"UPS: Analyse UPS state.", "UPS: UPS file ERROR", "refresh"};
    EXPECT_EQ(t.take(), none);
    ups.work();
    EXPECT_EQ(t.take(), none);
    EXPECT_FALSE(ups.upsFound);
    EXPECT_FALSE(ups.batteryFileFound);
    EXPECT_EQ(ups.upsHandle, -1);
    EXPECT_EQ(ups.capacity, 0);
    EXPECT_EQ(ups.voltage, 0.0);
    EXPECT_TRUE(ups.status.isEmpty());
    EXPECT_TRUE(ups.name.isEmpty());
    EXPECT_FALSE(ups.acOnline);
    EXPECT_TRUE(ups.printEnabled);
}

TEST(UPSFunctionTest, BatteryFileReadingsAsATable)
{
    z7test::DeviceRoot root;
    UPSFunction ups;
    Trace t(ups);
    QTRY_VERIFY_WITH_TIMEOUT(!t.got.isEmpty(), 2000); // the first reading, of nothing
    t.take();
    struct Step
    {
        QByteArray bat;
        QByteArray ac; // empty: no mains file
        QStringList expected;
    };
    const QString a = QStringLiteral("UPS: Analyse UPS state.");
    const Step steps[] = {
        {uevent(14), "1\n",
         {a, "bad", "UPS: Low power! Print disable!", "value(14)", "UPS: Change capacity - 14. Voltage - 0",
          "status(Discharging)", "UPS: Change status - Discharging", "charge(true)", "status(Discharging)",
          "UPS: Change AC state - on", "refresh"}},
        // the same side of the threshold: nothing more
        {uevent(14), "1\n", {a, "refresh"}},
        {uevent(15), "1\n",
         {a, "good", "UPS: Good power! Print enable!", "value(15)", "UPS: Change capacity - 15. Voltage - 0",
          "refresh"}},
        // mains gone: the charge state, then the unchanged status
        {uevent(15), "0\n", {a, "charge(false)", "status(Discharging)", "UPS: Change AC state - off", "refresh"}},
        {uevent(15, "Charging"), "",
         {a, "UPS: Open AC fail! Please check UPS!", "status(Charging)", "UPS: Change status - Charging", "refresh"}},
        {"POWER_SUPPLY_VOLTAGE_NOW=7412345\nPOWER_SUPPLY_CAPACITY=-3\n\nPOWER_SUPPLY_STATUS=Full\n", "0\n",
         {a, "bad", "UPS: Low power! Print disable!", "value(0)", "UPS: Change capacity - 0. Voltage - 7.41235",
          "refresh"}},
    };
    int n = 0;
    for (const Step &s : steps) {
        ASSERT_TRUE(root.write(kBat, s.bat));
        QFile::remove(root.path(kAc));
        if (!s.ac.isEmpty()) {
            ASSERT_TRUE(root.write(kAc, s.ac));
        }
        ups.work();
        EXPECT_EQ(t.take(), s.expected) << "step " << n;
        ++n;
    }
    EXPECT_DOUBLE_EQ(ups.voltage, 7.412345);
    EXPECT_EQ(ups.status, QStringLiteral("Charging")) << "read up to the first empty line";
    EXPECT_TRUE(ups.batteryFileFound);
    EXPECT_EQ(ups.name, QStringLiteral("Battery"));
    EXPECT_EQ(ups.present, 1);

    // a change event of a battery starts a reading, another device does not
    ASSERT_TRUE(root.write(kBat, uevent(50)));
    ups.usbChange(QStringLiteral("sda1"));
    EXPECT_TRUE(t.take().isEmpty());
    ups.usbChange(QStringLiteral("battery"));
    EXPECT_EQ(ups.capacity, 50);
    EXPECT_EQ(t.take().value(0), a);
}

TEST(UPSFunctionTest, UpsRecordWhenThereIsNoBatteryFile)
{
    z7test::DeviceRoot root;
    EXPECT_NEAR(UPSFunction::recordVoltage(600), 8.2765, 0.0001);
    ASSERT_TRUE(root.write(kUps, record(0, 1, 600)));
    UPSFunction ups;
    Trace t(ups);
    ups.work();
    EXPECT_TRUE(ups.upsFound);
    EXPECT_GT(ups.upsHandle, 0);
    EXPECT_NEAR(ups.voltage, 8.2765, 0.0001);
    EXPECT_EQ(ups.capacity, 98);
    EXPECT_TRUE(ups.acOnline);
    EXPECT_EQ(ups.status, QStringLiteral("Discharging"));
    EXPECT_EQ(t.take(),
              (QStringList{"UPS: Analyse UPS state.", "value(98)", "UPS: Change capacity - 98. Voltage - 8.2765",
                           "status(Discharging)", "UPS: Change status - Discharging", "charge(true)",
                           "status(Discharging)", "UPS: Change AC state - on", "refresh"}));

    // a record failing its check sum changes nothing and still ends the reading
    ASSERT_TRUE(root.write(kUps, record(1, 0, 300, true)));
    ups.work();
    EXPECT_EQ(t.take(), (QStringList{"UPS: Analyse UPS state.", "UPS: Error verify SUM8", "refresh"}));
    EXPECT_EQ(ups.capacity, 98);
    EXPECT_TRUE(ups.acOnline);

    // a record the device did not give whole changes nothing either: the
    // zeros where bytes are missing are no reading (a cut record of mains
    // off, raw 300, even passes its check sum)
    const struct {
        const char *name;
        QByteArray bytes;
    } cut[] = {{"nothing read", QByteArray()}, {"cut record", record(1, 0, 300).left(16)}};
    for (const auto &c : cut) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(root.write(kUps, c.bytes));
        ups.work();
        EXPECT_EQ(t.take(), (QStringList{"UPS: Analyse UPS state.", "UPS: Error read UPS state.", "refresh"}));
        EXPECT_EQ(ups.capacity, 98);
        EXPECT_NEAR(ups.voltage, 8.2765, 0.0001);
        EXPECT_TRUE(ups.acOnline);
        EXPECT_EQ(ups.status, QStringLiteral("Discharging"));
    }

    // mains off, charging
    ASSERT_TRUE(root.write(kUps, record(1, 0, 600)));
    ups.work();
    EXPECT_FALSE(ups.acOnline);
    EXPECT_EQ(ups.status, QStringLiteral("Charging"));
}
