// The built-in cash drawer: one driver request per opening on the
// peripheral device, its own open and close each time, nothing without the
// device or in a build without the connector.
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"

#include "DjaVstr.h"
#include "fiscal/FrTypeDja.h"

namespace {

const unsigned long DrawerPulse = 0x40047001UL;
const QString Perdev = QStringLiteral("/dev/perdev0");

} // namespace

TEST(DjaVstrTest, NoDevice)
{
    z7test::DeviceRoot root;
    z7test::FakeDevFile dev;
    z7test::DebugCapture log;
    DjaVstr dja;
    FrTypeDja rec;
    EXPECT_EQ(dja.djaOtkr(&rec), 1);
    EXPECT_EQ(vstrDjaOtkr(), -2);
    EXPECT_TRUE(dev.of(QStringLiteral("ioctl")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("vstrDjaOtkr: -1 -2")));
    EXPECT_TRUE(log.contains(QStringLiteral("DjaVstr::djaOtkr: 0x")));
    // A device that refuses to open is no device either.
    root.write(Perdev, QByteArray());
    dev.refuse.insert(Perdev);
    EXPECT_EQ(dja.djaOtkr(nullptr), 1);
    EXPECT_EQ(vstrDjaOtkr(), -2);
    EXPECT_TRUE(dev.of(QStringLiteral("ioctl")).isEmpty());
}

TEST(DjaVstrTest, EachOpeningIsOneRequestWithItsOwnOpenAndClose)
{
    z7test::DeviceRoot root;
    root.write(Perdev, QByteArray());
    z7test::FakeDevFile dev;
    DjaVstr dja;
    EXPECT_EQ(dja.djaOtkr(nullptr), 0);
    EXPECT_EQ(vstrDjaOtkr(), 0);
    QStringList ops;
    for (const z7test::FakeDevFile::Call &c : dev.calls) {
        ops << c.op;
        EXPECT_EQ(c.path, Perdev);
        if (c.op == QLatin1String("ioctl")) {
            EXPECT_EQ(c.request, DrawerPulse);
            EXPECT_EQ(c.value, 0);
            EXPECT_FALSE(c.pointer);
        }
    }
    EXPECT_EQ(ops, (QStringList{QStringLiteral("open"), QStringLiteral("ioctl"), QStringLiteral("close"),
                                QStringLiteral("open"), QStringLiteral("ioctl"), QStringLiteral("close")}));
    EXPECT_EQ(dev.openCount(), 0);
    // FIXED: a failed request is told, not reported as the command given.
    dev.answers.insert(DrawerPulse, -1);
    EXPECT_EQ(dja.djaOtkr(nullptr), 2);
    EXPECT_EQ(vstrDjaOtkr(), -1);
}

TEST(DjaVstrTest, ABuildWithoutTheConnectorSendsNothing)
{
    z7test::DeviceRoot root;
    root.write(Perdev, QByteArray());
    z7test::FakeDevFile dev;
    z7test::DebugCapture log;
    vstrDjaDevice = false;
    DjaVstr dja;
    EXPECT_EQ(dja.djaOtkr(nullptr), 0);
    EXPECT_EQ(vstrDjaOtkr(), 0);
    vstrDjaDevice = true;
    EXPECT_TRUE(dev.calls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("DjaVstr::djaOtkr:")));
}
