// Scanner and card data handed to the input window, and the removable media
// among the hot-plugged devices.

#include "app/SysLoad.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Pieces = QList<QPair<QByteArray, bool>>;

TEST(ScannerCardTest, ScannerBytesAreCutAtTheSuffix)
{
    struct Case {
        QByteArray bytes;
        int suffix;
        Pieces pieces;
    };
    const Case cases[] = {
        {"4600000000015\r4600000000022\r", 13, {{"4600000000015", true}, {"4600000000022", true}}},
        {"123\r\r", 13, {{"123", true}, {"", true}}},
        {"123\r45", 13, {{"123", true}, {"45", false}}},
        {"4600000000015", 0, {{"4600000000015", true}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SysLoad::scSplit(c.bytes, c.suffix), c.pieces) << c.bytes.constData();
}

TEST(ScannerCardTest, CardBytesWithoutTheirSuffixSendNothing)
{
    EXPECT_EQ(SysLoad::mcCut(";1234?", '?'), QByteArray(";1234"));
    EXPECT_EQ(SysLoad::mcCut(";1234", '?'), QByteArray());
    EXPECT_EQ(SysLoad::mcCut(";1234", 0), QByteArray(";1234"));
    const QString masked = SysLoad::maskedCard("12345678");
    EXPECT_FALSE(masked.contains(QStringLiteral("1234")));
    EXPECT_TRUE(masked.startsWith(QStringLiteral("8 ")));
}

TEST(ScannerCardTest, DataReachesTheInputWindowAsKeys)
{
    QLineEdit edit;
    edit.show();
    pwidScMc = &edit;
    SysLoad::putScMcData("4600", 0);
    SysLoad::putScMcData(QByteArray(), Qt::Key_F35);
    EXPECT_EQ(edit.text(), QStringLiteral("4600"));
    pwidScMc = nullptr;
}

TEST(ScannerCardTest, RemovableMedia)
{
    for (const char *name : {"sda", "sda0", "sda10", "ttyUSB0", "mmcblk1", "mmcblk2p1"})
        EXPECT_FALSE(SysLoad::isUsbFlash(QString::fromLatin1(name))) << name;
    for (const char *name : {"sdb3", "sda1", "mmcblk1p2", "mmcblk0p1"})
        EXPECT_TRUE(SysLoad::isUsbFlash(QString::fromLatin1(name))) << name;
    SysLoad loader;
    QSignalSpy media(&loader, &SysLoad::sgUsbSdAdd);
    QSignalSpy serial(&loader, &SysLoad::sgTtyUsbAdd);
    loader.deviceAdd(QStringLiteral("sdb3"));
    loader.deviceAdd(QStringLiteral("sda"));
    loader.deviceAdd(QStringLiteral("ttyUSB0"));
    EXPECT_EQ(media.count(), 1);
    EXPECT_EQ(serial.count(), 1);
}
