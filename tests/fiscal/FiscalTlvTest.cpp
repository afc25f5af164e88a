#include <gtest/gtest.h>

#include "common/Checksums.h"
#include "fiscal/FiscalTlv.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "support/TestFiles.h"

namespace {

using z7test::hex;

} // namespace

TEST(FiscalTlv, BuildersGiveExactBytes)
{
    struct Case
    {
        const char *name;
        QByteArray tlv;
        const char *expected;
    };
    const Case cases[] = {
        {"formTLV", formTLV(1023, hex("0201")), "ff0302000201"},
        {"empty value", formTLV(1162, QByteArray()), "8a040000"},
        {"ASCII in IBM866", formTLV_ASCII(1030, QString::fromUtf8("Хлеб №1")), "06040700" "95aba5a120fc31"},
        {"byte", formTLV_byte(1054, 0x101), "1e040100" "01"},
        {"Int16LE", formTLV_Int16LE(1199, 0x12345), "af040200" "4523"},
        {"Int32LE", formTLV_Int32LE(1031, -2), "07040400" "feffffff"},
        {"VLN 0", formTLV_VLN(1031, 0), "07040100" "00"},
        {"VLN 255", formTLV_VLN(1031, 255), "07040100" "ff"},
        {"VLN 256", formTLV_VLN(1031, 256), "07040200" "0001"},
        {"VLN 123456", formTLV_VLN(1031, 123456), "07040300" "40e201"},
        {"VLN -1", formTLV_VLN(1031, -1), "07040400" "ffffffff"},
        {"VLN past 32 bits", formTLV_VLN(1031, 5000000000LL), "07040500" "00f2052a01"},
        {"VLN of six bytes", formTLV_VLN(1031, 0x7fffffffffffLL), "07040600" "ffffffffff7f"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.tlv.toHex(), QByteArray(c.expected)) << c.name;
}

// FIXED: a value past the two length bytes wrapped its length, and the
// register read a TLV of other bounds.
TEST(FiscalTlv, AValueTooLongFormsNoTlv)
{
    const QByteArray most(kTlvMaxValue, 'x');
    const QByteArray tlv = formTLV(1265, most);
    ASSERT_EQ(tlv.size(), kTlvMaxValue + 4);
    EXPECT_EQ(tlv.left(4).toHex(), QByteArray("f104ffff"));
    EXPECT_TRUE(formTLV(1265, most + 'x').isEmpty());
    EXPECT_TRUE(formTLV_ASCII(1265, QString(kTlvMaxValue + 1, QLatin1Char('a'))).isEmpty());
    EXPECT_TRUE(formTLV_1162(QByteArray(), QStringLiteral("4600000000015"), QString(kTlvMaxValue, QLatin1Char('s'))).isEmpty());
}

TEST(FiscalTlv, ReadersTurnValuesIntoText)
{
    EXPECT_EQ(getInt8(hex("ff")), "255");
    EXPECT_EQ(getInt16LE(hex("3412")), QString::number(0x1234));
    EXPECT_EQ(getInt32LE(hex("ffffffff")), "4294967295");
    EXPECT_EQ(getInt32BE(hex("00000102")), "258");
    EXPECT_EQ(getVLN(hex("40e201")), "123456");
    EXPECT_EQ(getVLN(hex("0100000002")), "1");  // only the first four bytes count
    EXPECT_EQ(getVLN(QByteArray()), "");
    EXPECT_EQ(getFVLN(hex("007b")), "123.");
    EXPECT_EQ(getFVLN(hex("033930")), "12.345");
    EXPECT_EQ(getFVLN(hex("0205")), "0.05");
    EXPECT_EQ(getFVLN(hex("03")), "");
    // Values too short for their form give an empty text, not a read past the end.
    EXPECT_EQ(getInt8(QByteArray()), "");
    EXPECT_EQ(getInt16LE(hex("01")), "");
    EXPECT_EQ(getInt32LE(hex("010203")), "");
    EXPECT_EQ(getInt32BE(hex("010203")), "");
}

TEST(FiscalTlv, BuiltValuesReadBack)
{
    for (int v : {0, 1, 255, 256, 65535, 65536, 999999999}) {
        const QByteArray tlv = formTLV_VLN(1, v);
        EXPECT_EQ(getVLN(tlv.mid(4)), QString::number(v));
        EXPECT_EQ(tlv.mid(4).size(), static_cast<int>(tlv.at(2)));
    }
    EXPECT_EQ(getInt32LE(formTLV_Int32LE(1, 70000).mid(4)), "70000");
    EXPECT_EQ(getInt16LE(formTLV_Int16LE(1, 513).mid(4)), "513");
}

TEST(FiscalTlv, MarkingCodeTag1162)
{
    // 13-digit GTIN 4600000000015 = 0x042F055DB00F, most significant byte first.
    const QByteArray v = formTLV_1162v(QByteArray(), "4600000000015", "ABC");
    EXPECT_EQ(v.toHex(), QByteArray("042f055db00f") + QByteArray("ABC").toHex());
    const QByteArray withPrefix = formTLV_1162v(hex("444d"), "04600000000015", "x");
    EXPECT_EQ(withPrefix.toHex(), QByteArray("444d042f055db00f78"));
    EXPECT_TRUE(formTLV_1162v(hex("444d"), "46000A", "x").isEmpty());

    EXPECT_EQ(formTLV_1162(hex("444d"), "4600000000015", "x").toHex(),
              QByteArray("8a040900444d042f055db00f78"));
    EXPECT_EQ(formTLV_1162(hex("444d"), "bad", "x").toHex(), QByteArray("8a040000"));
}

TEST(FiscalTlv, RegistrationNumber)
{
    const QString rn = regNomKKT("1", "7701234567", "0123456789");
    ASSERT_EQ(rn.length(), 16);
    EXPECT_TRUE(rn.startsWith("0000000001"));
    const QByteArray joined = QByteArray("0000000001") + "007701234567" + "00000000000123456789";
    const int crc = crc16(joined.constData(), joined.size());
    EXPECT_EQ(rn.mid(10), QString::number(crc).rightJustified(6, '0'));
    EXPECT_EQ(regNomKKT("1", "", "").length(), 16);
    EXPECT_NE(regNomKKT("1", "7701234567", "1"), regNomKKT("1", "7701234567", "2"));
}

TEST(FiscalTlv, FixedPointNumbersByFieldType)
{
    const int oldSumma = dpSumma;
    const int oldKolvo = dpKolvo;
    dpSumma = 2;
    dpKolvo = 3;
    EXPECT_EQ(formTLV_FVLN(1023, 1500, BinFldDsr::KOLICH).toHex(), QByteArray("ff030300" "03dc05"));
    EXPECT_EQ(formTLV_FVLN(1023, 0, BinFldDsr::KOLICH).toHex(), QByteArray("ff030200" "0300"));
    EXPECT_EQ(formTLV_FVLN(1079, 12345, BinFldDsr::SUMMA).toHex(), QByteArray("37040300" "023930"));
    EXPECT_EQ(formTLV_FVLN(1199, 2000, BinFldDsr::PROCENT).toHex(), QByteArray("af040300" "02d007"));
    EXPECT_EQ(formTLV_FVLN(1023, 5, BinFldDsr::INTEGER).toHex(), QByteArray("ff030200" "0005"));
    EXPECT_EQ(formTLV_FVLN(1023, 3000, BinFldDsr::CELKOLICH).toHex(), QByteArray("ff030300" "03b80b"));
    dpKolvo = 2;
    EXPECT_EQ(formTLV_FVLN(1023, 150, BinFldDsr::KOLICH).toHex(), QByteArray("ff030200" "0296"));
    // Built values read back with their decimal point.
    EXPECT_EQ(getFVLN(formTLV_FVLN(1023, 150, BinFldDsr::KOLICH).mid(4)), "1.50");
    EXPECT_EQ(getFVLN(formTLV_FVLN(1079, 12345, BinFldDsr::SUMMA).mid(4)), "123.45");
    dpSumma = oldSumma;
    dpKolvo = oldKolvo;
}
