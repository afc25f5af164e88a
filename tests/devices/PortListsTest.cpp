/*
 * Points the port search at a temporary folder of empty files and checks which names each list
 * offers, in what order, and whether bare or with the folder's path. The folder setting is static,
 * so each test that changes it must put it back or later tests would search a deleted folder.
 */
#include "devices/PortLists.h"
#include "devices/SerialPortList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A device folder of our own in place of /dev.
class FakeDevDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The last three must appear in no list: tty0 and lcd0 are not serial ports, and ttyusb9
        // shows that case matters.
        for (const char *n : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0", "tty0", "lcd0", "ttyusb9"})
            touch(QString::fromLatin1(n));
        SerialPortList::setDevDir(dir.path());
    }
    void TearDown() override { SerialPortList::setDevDir(QString()); }
    void touch(const QString &name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

const QString kNone = QStringLiteral("Не используется");

} // namespace

TEST_F(FakeDevDir, ComArrayPutsExtraNamesBeforeThePortsPresent)
{
    EXPECT_EQ(getComArray({QStringLiteral("X")}),
              (QStringList{kNone, "X", "ttyACM0", "ttyS0", "ttyS1", "ttyUSB0"}));
    // Sorted by name, not by creation: ttyACM0 was made fourth but comes first.
    EXPECT_EQ(getComArray(), (QStringList{kNone, "ttyACM0", "ttyS0", "ttyS1", "ttyUSB0"}));
}

TEST_F(FakeDevDir, ModemListOffersOnlyTheFirstSerialPort)
{
    const QString p = dir.path() + "/";
    // ttyS1 is dropped here, while the USB and ACM ports stay.
    EXPECT_EQ(getMdmUsbArray(), (QStringList{kNone, p + "ttyACM0", p + "ttyS0", p + "ttyUSB0"}));
    EXPECT_EQ(getPnpUsbArray(),
              (QStringList{kNone, p + "ttyACM0", p + "ttyS0", p + "ttyS1", p + "ttyUSB0"}));
}

TEST(PortLists, EmptyDeviceFolderGivesOnlyTheUnusedItem)
{
    QTemporaryDir dir;
    SerialPortList::setDevDir(dir.path());
    EXPECT_EQ(getComArray(), QStringList{kNone});
    EXPECT_EQ(getMdmUsbArray(), QStringList{kNone});
    // No fixture restores the folder here; an empty name brings back /dev.
    SerialPortList::setDevDir(QString());
    EXPECT_EQ(SerialPortList::devDir(), QStringLiteral("/dev"));
    // The system's own list starts with the unused item as well.
    EXPECT_EQ(getComArray().first(), kNone);
}

