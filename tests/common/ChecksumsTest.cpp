/*
 * Holds the CRC functions to known answers and the byte helpers to fixed byte orders. The CRCs are
 * checked twice: on a short text, and on 1000 generated bytes against a CRC worked out bit by bit
 * in the test. The table printout goes through Qt's logging, so a temporary message handler
 * collects its lines in a list shared by the file.
 */
#include <gtest/gtest.h>

#include "common/ByteAccess.h"
#include "common/Checksums.h"

#include <QStringList>

namespace {

const char checkText[] = "123456789";

QStringList capturedLines;

void captureHandler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    capturedLines << msg;
}

} // namespace

TEST(Checksums, PublishedCheckValuesAndEmptyInput)
{
    struct Case
    {
        const char *name;
        int (*fn)(const void *, quint16);
        int check;
        int empty;
    };
    const Case cases[] = {
        {"crc16", crc16, 0x29B1, 0xFFFF},
        {"crc16_0", crc16_0, 0x31C3, 0},
        {"crc8", crc8, 0xF7, 0xFF},
        {"crc16_IBM", crc16_IBM, 0xE8FE, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.fn(checkText, 9), c.check) << c.name;
        EXPECT_EQ(c.fn(checkText, 0), c.empty) << c.name;
    }
    EXPECT_EQ(static_cast<quint32>(crc32(checkText, 9)), 0xCBF43926u);
    // The running value starts at 0xFFFFFFFF and is inverted at the end, so no bytes give 0.
    EXPECT_EQ(crc32(checkText, 0), 0);
}

TEST(Checksums, LongDataAndHighBytes)
{
    // The table-driven forms must agree with a plain bitwise CRC on all byte values.
    QByteArray data;
    // 37 is odd, so 256 steps in a row pass through all 256 byte values.
    for (int i = 0; i < 1000; ++i)
        data.append(static_cast<char>((i * 37 + 11) & 0xFF));
    quint32 c32 = 0xFFFFFFFFu;
    quint16 c16 = 0xFFFF;
    for (char ch : data) {
        const quint8 b = static_cast<quint8>(ch);
        // The 32-bit CRC shifts right and takes each byte at its low end; the 16-bit one shifts
        // left and takes it at the high end.
        c32 ^= b;
        c16 ^= static_cast<quint16>(b << 8);
        for (int k = 0; k < 8; ++k) {
            c32 = (c32 & 1) ? (c32 >> 1) ^ 0xEDB88320u : c32 >> 1;
            c16 = (c16 & 0x8000) ? static_cast<quint16>((c16 << 1) ^ 0x1021) : static_cast<quint16>(c16 << 1);
        }
    }
    EXPECT_EQ(static_cast<quint32>(crc32(data.constData(), data.size())), ~c32);
    EXPECT_EQ(crc16(data.constData(), data.size()), c16);
}

TEST(Checksums, Crc32TablePrintout)
{
    capturedLines.clear();
    QtMessageHandler old = qInstallMessageHandler(captureHandler);
    creCrc32Table();
    // Put back before the assertions, so that their messages reach the previous handler.
    qInstallMessageHandler(old);
    // 256 entries, eight to a line.
    ASSERT_EQ(capturedLines.size(), 32);
    EXPECT_EQ(capturedLines.first(),
              "0x00000000, 0x77073096, 0xEE0E612C, 0x990951BA, 0x076DC419, 0x706AF48F, 0xE963A535, 0x9E6495A3,");
    EXPECT_TRUE(capturedLines.last().endsWith("0x5A05DF1B, 0x2D02EF8D,"));
}

TEST(ByteAccess, ReadersAndMakers)
{
    // Offset 4 holds 78 56 34 12: low byte first it reads 0x12345678, and high byte first (the BE
    // reader) 0x78563412.
    const QByteArray ba = QByteArray::fromHex("00FF3412785634120A");
    EXPECT_EQ(getUInt8FromBa(&ba, 1), 0xFF);
    EXPECT_EQ(getUShortFromBa(&ba, 2), 0x1234);
    EXPECT_EQ(getUIntFromBa(&ba, 4), 0x12345678);
    EXPECT_EQ(getUIntFromBaBE(&ba, 4), 0x78563412u);
    const QByteArray neg = QByteArray::fromHex("FFFFFFFF");
    EXPECT_EQ(getUIntFromBa(&neg, 0), -1);
    EXPECT_EQ(getUIntFromBaBE(&neg, 0), 0xFFFFFFFFu);

    EXPECT_EQ(getBa2FromUShort(0x1234), QByteArray::fromHex("3412"));
    EXPECT_EQ(getBa4FromUInt(0x12345678), QByteArray::fromHex("78563412"));
    const QByteArray round = getBa4FromUInt(0xCAFEBABE);
    EXPECT_EQ(static_cast<quint32>(getUIntFromBa(&round, 0)), 0xCAFEBABEu);

    EXPECT_EQ(uintToHex(255), "0x000000FF");
    EXPECT_EQ(uintToHex(1), "0x00000001");
    EXPECT_EQ(uintToHex(0xDEADBEEF), "0xDEADBEEF");
}
