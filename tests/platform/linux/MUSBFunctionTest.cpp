#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "MUSBFunction.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

int cursorOffCalls = 0;
void countCursorOff()
{
    ++cursorOffCalls;
}

const QString kUnbind = QStringLiteral("/sys/bus/usb/drivers/usb/unbind");
const QString kBind = QStringLiteral("/sys/bus/usb/drivers/usb/bind");

// A USB function with the waits shortened, recording what happened in order.
struct Cycle
{
    explicit Cycle(z7test::DeviceRoot &root)
        : root(root)
    {
        usb.resetIntervalMs = 150;
        usb.powerOffMs = 60;
        usb.powerOnMs = 20;
        QObject::connect(&usb, &MUSBFunction::onUSBPowerReset, [this] { order << "reset"; });
        QObject::connect(&usb, &MUSBFunction::onUSBPowerOff, [this] { order << "off:" + head(kUnbind); });
        QObject::connect(&usb, &MUSBFunction::onUSBPowerOn, [this] { order << "on:" + head(kBind); });
        QObject::connect(&usb, &MUSBFunction::needWriteScaleError,
                         [this](int code, const QString &text, const QString &source, int level, const QString &comment) {
                             order << QStringLiteral("error:%1|%2|%3|%4|%5").arg(code).arg(text, source).arg(level).arg(comment);
                         });
    }
    // The start of a driver file (one standing for a refusing driver reads
    // without end).
    QByteArray head(const QString &file) const
    {
        QFile f(root.path(file));
        return f.open(QIODevice::ReadOnly) ? f.read(64) : QByteArray();
    }
    z7test::DeviceRoot &root;
    MUSBFunction usb;
    QStringList order;
};

// How a driver file of the tree stands: missing, a plain file that takes what
// is written, or a file whose every write fails as a driver's refusal does.
enum class DriverFile { Missing, Takes, Refuses };

bool makeDriverFile(z7test::DeviceRoot &root, const QString &file, DriverFile kind)
{
    switch (kind) {
    case DriverFile::Missing:
        return true;
    case DriverFile::Takes:
        return root.write(file, "");
    case DriverFile::Refuses:
        return root.link(file, QStringLiteral("/dev/full"));
    }
    return false;
}

} // namespace

TEST(MUSBFunctionTest, WifiResetCyclesThePortUntilTheLinkIsBack)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.write(kUnbind, ""));
    ASSERT_TRUE(root.write(kBind, ""));
    MUSBFunction::setCursorOffHook(&countCursorOff);
    cursorOffCalls = 0;
    Cycle c(root);

    // off: nothing written, nothing emitted, no timer
    c.usb.resetUSBPower();
    c.usb.onWifiActiveChanged(false);
    EXPECT_FALSE(c.usb.resetTimer.isActive());
    EXPECT_TRUE(c.order.isEmpty());
    EXPECT_TRUE(root.read(kUnbind).isEmpty());

    c.usb.setEnResetWiFi(true);
    c.usb.onWifiActiveChanged(false);
    EXPECT_TRUE(c.usb.resetTimer.isActive());
    const QString error = QStringLiteral("error:-1|WiFi restarted|MUSBFunction|5|WiFi is restarted by lost connect.");
    const QStringList one{"reset", "off:1-1", "on:1-1", error};
    QTRY_COMPARE_WITH_TIMEOUT(c.order, one, 2000);
    EXPECT_EQ(cursorOffCalls, 1) << "no /dev/mouse1: the cursor is hidden";
    // repeated at every interval while the link stays down
    QTRY_COMPARE_WITH_TIMEOUT(c.order.size(), 8, 2000);
    c.usb.onWifiActiveChanged(true);
    EXPECT_FALSE(c.usb.resetTimer.isActive());
    QTest::qWait(400);
    EXPECT_EQ(c.order.size(), 8);
    EXPECT_EQ(c.order.mid(4), one);

    // a pointing device came back: the cursor stays
    ASSERT_TRUE(root.write(QStringLiteral("/dev/mouse1"), ""));
    cursorOffCalls = 0;
    EXPECT_TRUE(c.usb.overrideResetUSBPower());
    EXPECT_EQ(cursorOffCalls, 0);
    MUSBFunction::setCursorOffHook(nullptr);
}

TEST(MUSBFunctionTest, AnExpiryDuringACycleStartsNoSecondOne)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.write(kUnbind, ""));
    ASSERT_TRUE(root.write(kBind, ""));
    Cycle c(root);
    c.usb.resetIntervalMs = 20; // expires several times inside one cycle's waits
    c.usb.powerOffMs = 150;
    c.usb.setEnResetWiFi(true);
    c.usb.onWifiActiveChanged(false);
    QTRY_VERIFY_WITH_TIMEOUT(c.order.size() >= 4, 2000);
    c.usb.onWifiActiveChanged(true);
    QTest::qWait(300);
    // every cycle completes before the next begins
    for (int i = 0; i < c.order.size(); ++i)
        EXPECT_EQ(c.order.at(i).section(':', 0, 0), QStringList({"reset", "off", "on", "error"}).at(i % 4)) << i;
    EXPECT_EQ(c.order.size() % 4, 0);
}

// A write the driver did not take (its file missing, or the write itself
// refused): the power signals stop at the last step that happened, the cycle
// answers false and the report says it failed.
TEST(MUSBFunctionTest, ACycleThatDidNotHappenIsNotAnnounced)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/dev/full")));
    const QString failed = QStringLiteral("error:-1|WiFi not restarted|MUSBFunction|5|The USB power cycle failed.");
    const struct {
        const char *name;
        DriverFile unbind, bind;
        QStringList order;
    } cases[] = {
        {"no unbind file", DriverFile::Missing, DriverFile::Takes, {"reset", failed}},
        {"unbind refused", DriverFile::Refuses, DriverFile::Takes, {"reset", failed}},
        {"no bind file", DriverFile::Takes, DriverFile::Missing, {"reset", "off:1-1", failed}},
        {"bind refused", DriverFile::Takes, DriverFile::Refuses, {"reset", "off:1-1", failed}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        z7test::DeviceRoot root;
        ASSERT_TRUE(makeDriverFile(root, kUnbind, k.unbind));
        ASSERT_TRUE(makeDriverFile(root, kBind, k.bind));
        Cycle c(root);
        EXPECT_FALSE(c.usb.overrideResetUSBPower());
        EXPECT_EQ(c.order, k.order.mid(0, k.order.size() - 1));
        c.order.clear();
        c.usb.setEnResetWiFi(true);
        c.usb.resetUSBPower();
        EXPECT_EQ(c.order, k.order);
        if (k.unbind == DriverFile::Missing || k.bind == DriverFile::Missing) {
            EXPECT_FALSE(root.exists(k.unbind == DriverFile::Missing ? kUnbind : kBind))
                << "a missing driver file is not made";
        }
    }
}

TEST(MUSBFunctionTest, DriverFileThatDoesNotOpen)
{
    z7test::DeviceRoot root;
    EXPECT_FALSE(MUSBFunction::intSetUSBPower(false, QStringLiteral("1-1")));
    EXPECT_FALSE(root.exists(kUnbind)) << "a missing driver file is not made";
    ASSERT_TRUE(root.write(kBind, ""));
    EXPECT_TRUE(MUSBFunction::intSetUSBPower(true, QStringLiteral("1-1")));
    EXPECT_EQ(root.read(kBind), QByteArray("1-1"));
}
