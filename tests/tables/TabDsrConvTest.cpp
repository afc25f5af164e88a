// Field types and record field conversions.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"
#include "TabDsrTestUtil.h"
#include "support/TestFiles.h"

namespace {

using F = BinFldDsr;

// Decimal places as the terminal settings give them by default.
class TabDsrConv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSumma = dpSumma;
        savedKolvo = dpKolvo;
        dpSumma = 2;
        dpKolvo = 3;
    }
    void TearDown() override
    {
        dpSumma = savedSumma;
        dpKolvo = savedKolvo;
    }
    int savedSumma = 2;
    int savedKolvo = 3;
};

BinFldDsr makeFld(int type, int len, int ord = 0, int codec = 3, int offset = 0)
{
    BinFldDsr f;
    f.type = type;
    f.len = len;
    f.ord = ord;
    f.codec = codec;
    f.offset = offset;
    return f;
}

using z7test::hex;

struct ConvCase {
    int type;
    int len;
    int ord;
    int codec;
    const char *text;     // written with reprToRec
    const char *stored;   // the field's bytes in hexadecimal; null: refused
    const char *shown;    // reprFromRec with the bare format
};

TEST_F(TabDsrConv, EveryTypeBothWays)
{
    const ConvCase cases[] = {
        {F::INTEGER, 4, 0, 3, "-5", "fbffffff", "-5"},
        {F::INTEGER, 2, 1, 3, "-2", "fffe", "-2"},
        {F::INTEGER, 2, 2, 3, "258", "0201", "258"},
        {F::INTEGER, 4, 0, 3, "12.", nullptr, nullptr},
        {F::INTEGER, 4, 0, 3, "x", nullptr, nullptr},
        {F::SUMMA, 4, 0, 3, "-1.5", "6affffff", "-1.50"},
        {F::SUMMA, 4, 0, 3, "5.555", "2b020000", "5.55"},
        {F::SUMMA, 4, 0, 3, "", "00000000", "0.00"},
        {F::SUMMA, 4, 0, 3, "-0.5", "ceffffff", "-0.50"},
        {F::SUMMA, 4, 0, 3, "9999999.99", "ffc99a3b", "9999999.99"},
        {F::SUMMA, 4, 0, 3, "10000000", nullptr, nullptr},
        {F::SUMMA, 4, 0, 3, "1.2.3", nullptr, nullptr},
        {F::SUMMA, 4, 0, 3, ".", nullptr, nullptr},
        {F::SUMMA, 6, 1, 3, "-0.01", "ffffffffffff", "-0.01"},
        {F::SUMMA, 6, 1, 3, "1234567.89", "0000075bcd15", "1234567.89"},
        {F::KOLICH, 4, 0, 3, "1.5", "dc050000", "1.500"},
        {F::SUMMA, 2, 0, 3, "327.67", "ff7f", "327.67"},
        {F::SUMMA, 2, 0, 3, "327.68", nullptr, nullptr},  // would read back negative
        {F::SUMMA, 3, 0, 3, "-1", nullptr, nullptr},      // 3-byte fields read unsigned
        {F::INTEGER, 1, 0, 3, "257", "01", "1"},          // integers keep their low bytes
        {F::KOLICH, 4, 0, 3, "-0.001", "ffffffff", "-0.001"},
        {F::CELKOLICH, 4, 0, 3, "2", "d0070000", "2"},
        {F::CELKOLICH, 4, 0, 3, "2.0", nullptr, nullptr},
        {F::CELKOLICH, 4, 0, 3, "0", "00000000", "0"},
        {F::PROCENT, 2, 0, 3, "100", "1027", "100.00"},
        {F::PROCENT, 2, 0, 3, "100.01", nullptr, nullptr},
        {F::PROCENT, 2, 0, 3, "12.345", "d204", "12.34"},
        {F::PROCENT, 2, 0, 3, "-20", "30f8", "-20.00"},
        {F::BIGSUMMA, 8, 1, 3, "-12345678901.23", "fffffee08e04fb35", "-12345678901.23"},
        {F::BIGSUMMA, 8, 0, 3, "", "0000000000000000", "0.00"},
        {F::DNINEDELI, 1, 0, 3, "5", "05", "5"},
        {F::CHISLAMESJACA, 4, 0, 3, "31", "1f000000", "31"},
        {F::CHISLAMESJACA, 4, 0, 3, "3.1", nullptr, nullptr},
        // Cyrillic text in every code page
        {F::TEXT, 6, 0, 1, "Привет", "cff0e8e2e5f2", "Привет"},
        {F::TEXT, 4, 0, 2, "Да", "84a02020", "Да"},
        {F::TEXT, 4, 0, 4, "Да", "e4c12020", "Да"},
        {F::TEXT, 6, 0, 3, "Да", "d094d0b02020", "Да"},
        {F::TEXT, 6, 0, 0, "Ёж", "d081d0b62020", "Ёж"},
        {F::TEXT, 3, 0, 3, "abcdef", "616263", "abc"},
        {F::TEXT, 5, 0, 3, "Привет", "d09fd18020", "Пр"},
        {F::TEXTLZ, 3, 0, 3, "Щи", "d0a900", "Щ"},
        {F::TEXT, 3, 0, 1, "Привет", "cff0e8", "При"},
        {F::TEXT, 4, 0, 3, "ab  ", "61622020", "ab"},
        {F::TEXTLFF, 4, 0, 1, "ab", "6162ffff", "ab"},
        {F::TEXTLZ, 4, 0, 1, "Щи", "d9e80000", "Щи"},
        {F::TEXTNL, 6, 0, 2, "Щи", "99a800000000", "Щи"},
        {F::DIGIT, 4, 0, 3, "12", "31322020", "12"},
        {F::DIGITLFF, 4, 0, 3, "12", "3132ffff", "12"},
        {F::DIGITLZ, 4, 0, 3, "12", "31320000", "12"},
        // Digit fields read back as written: text beyond ASCII is refused.
        {F::DIGIT, 4, 0, 3, "№1", nullptr, nullptr},
        {F::DIGIT, 4, 0, 1, "№1", nullptr, nullptr},
        {F::DIGITLZ, 4, 0, 3, "1\t2", nullptr, nullptr},
        {F::DIGITLFF, 4, 0, 3, "12ÿÿ", "3132ffff", "12"},
        {F::DIGITLZ, 16, 0, 3, "192.168.0.1", "3139322e3136382e302e310000000000", "192.168.0.1"},
        {F::DATE, 3, 0, 3, "29-02-24", "290224", "29-02-24"},
        {F::DATE, 3, 0, 3, "29-02-25", nullptr, nullptr},
        {F::DATE, 3, 0, 3, "31.12.25", "311225", "31-12-25"},
        {F::DATE, 3, 0, 3, "00-00-00", "000000", "00-00-00"},
        {F::DATE, 3, 0, 3, "31-12-2025", nullptr, nullptr},
        {F::DATEDOT, 3, 0, 3, "01.02.03", "010203", "01.02.03"},
        {F::DATEDOT, 3, 0, 3, "00.00.00", "000000", "00.00.00"},
        {F::DATEYYYY, 4, 0, 3, "29-02-2024", "29022024", "29-02-2024"},
        {F::DATEYYYY, 4, 0, 3, "00-00-0000", "00000000", "00-00-0000"},
        {F::DATEYYYY, 4, 0, 3, "01-01-0000", nullptr, nullptr},
        {F::TIME, 3, 0, 3, "23:59:58", "235958", "23:59:58"},
        {F::TIME, 3, 0, 3, "24:00:00", nullptr, nullptr},
        {F::TIMEHM, 2, 0, 3, "09:30", "0930", "09:30"},
        {F::TIMEHM, 2, 0, 3, "24:00", nullptr, nullptr},
        {F::DATETIME, 6, 0, 3, "31-12-25 23:59:58", "311225235958", "31-12-25 23:59:58"},
        {F::DATETIME, 6, 0, 3, "31-12-25,23:59:58", "311225235958", "31-12-25 23:59:58"},
        {F::DATETIME, 6, 0, 3, "31-12-25 23:60:58", nullptr, nullptr},
        {F::DATETIMEHM, 6, 0, 3, "31-12-25 23:59", "311225235900", "31-12-25 23:59"},
        {F::BCD, 2, 0, 3, "120", "1200", "12"},
        {F::BCD, 2, 0, 3, "1a", nullptr, nullptr},
        {F::BCDR0, 4, 0, 3, "123", "00000123", "123"},
        {F::BCDR0, 4, 0, 3, "123456789", "12345678", "12345678"},
        {F::BCDR0, 4, 0, 3, "", "00000000", "0"},
        {F::BCDLF, 8, 0, 3, "4600000000001", "4600000000001fff", "4600000000001"},
        {F::BCDLF, 8, 0, 3, "", "ffffffffffffffff", ""},
        {F::BCDLF, 2, 0, 3, " 12 ", "12ff", "12"},
        {F::KOEFOPL, 8, 0, 3, "1000:0:0:0", "e803000000000000", "1000:0:0:0"},
        {F::KOEFOPL, 8, 1, 3, "-1:2:x:4", "ffff000200000004", "-1:2:0:4"},
    };
    for (const ConvCase &c : cases) {
        BinFldDsr f = makeFld(c.type, c.len, c.ord, c.codec, 1);
        const QByteArray before = QByteArray(1, '\x5a') + QByteArray(c.len, '\x77') + QByteArray(1, '\x5a');
        QByteArray rec = before;
        const QString text = QString::fromUtf8(c.text);
        const bool ok = TabDsr::reprToRec(text, &rec, &f, false);
        const QString what = QString("type %1 text '%2'").arg(c.type).arg(text);
        if (!c.stored) {
            EXPECT_FALSE(ok) << what.toStdString();
            EXPECT_EQ(rec, before) << what.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << what.toStdString();
        EXPECT_EQ(rec.mid(1, c.len).toHex(), QByteArray(c.stored)) << what.toStdString();
        EXPECT_EQ(rec.at(0), '\x5a') << what.toStdString();
        EXPECT_EQ(rec.at(c.len + 1), '\x5a') << what.toStdString();
        EXPECT_EQ(TabDsr::reprFromRec(&rec, &f, "0,r, "), QString::fromUtf8(c.shown)) << what.toStdString();
        EXPECT_EQ(TabDsr::reprToByteArray(text, &f).toHex(), QByteArray(c.stored)) << what.toStdString();
    }
}

TEST_F(TabDsrConv, TypesThatWriteNothing)
{
    for (int type : {int(F::UNDEF), int(F::TOVAR), int(F::SKIP), int(F::PROG)}) {
        BinFldDsr f = makeFld(type, 2);
        QByteArray rec = hex("abcd");
        EXPECT_TRUE(TabDsr::reprToRec("12", &rec, &f, true)) << type;
        EXPECT_EQ(rec, hex("abcd")) << type;
        EXPECT_EQ(TabDsr::reprFromRec(&rec, &f, "0,r, "), "") << type;
    }
    BinFldDsr skip = makeFld(F::SKIP, 2);
    QByteArray rec = hex("abcd");
    EXPECT_EQ(TabDsr::reprFromRec(&rec, &skip, "3,r, "), "   ");
}

TEST_F(TabDsrConv, IntegerReaders)
{
    BinFldDsr s4 = makeFld(F::SUMMA, 4);
    QByteArray rec = hex("6affffff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &s4), -150);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &s4), -150);  // sign-extended like intFromRec
    EXPECT_EQ(TabDsr::reprFromRec(&rec, &s4, "0,r, "), "-1.50");

    BinFldDsr s6 = makeFld(F::SUMMA, 6, 1);
    rec = hex("ffffffffffff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &s6), -1);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &s6), -1);

    BinFldDsr i2 = makeFld(F::INTEGER, 2, 1);
    rec = hex("fffe");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &i2), -2);
    EXPECT_EQ(TabDsr::intFromBA(rec, &i2), 65534);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &i2), -2);
    BinFldDsr l2 = makeFld(F::INTEGER, 2);
    rec = hex("feff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &l2), -2);
    rec = hex("ff7f");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &l2), 32767);
    EXPECT_EQ(TabDsr::intFromRec(&rec, &i2), -129);
    rec = hex("fffe");
    QByteArray one = hex("0001");
    EXPECT_TRUE(TabDsr::lt(&one, &rec, &i2));
    EXPECT_FALSE(TabDsr::lt(&rec, &one, &i2));
    EXPECT_EQ(TabDsr::cmp(&rec, &one, &i2), -1);  // cmp reads signed

    // 1- and 3-byte fields read unsigned; 5- to 8-byte fields by their low 4 bytes.
    BinFldDsr i1 = makeFld(F::INTEGER, 1);
    rec = hex("ff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &i1), 255);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &i1), 255);
    BinFldDsr i3 = makeFld(F::INTEGER, 3);
    rec = hex("ffffff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &i3), 16777215);
    BinFldDsr i6 = makeFld(F::INTEGER, 6, 1);
    rec = hex("000100000005");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &i6), 5);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &i6), Q_INT64_C(0x100000005));
    BinFldDsr i10 = makeFld(F::INTEGER, 10);
    TabDsr::int64ToRec(-2, &(rec = QByteArray(10, 0)), &i10);
    EXPECT_EQ(rec.toHex(), QByteArray("feffffffffffffffffff"));
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &i10), -2);

    // Enumerations and coefficients are integer-held; texts are not.
    BinFldDsr e = makeFld(F::ENUM, 1);
    rec = hex("07");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &e), 7);
    BinFldDsr t = makeFld(F::TEXT, 1);
    EXPECT_EQ(TabDsr::intFromRec(&rec, &t), 0);

    BinFldDsr r0 = makeFld(F::BCDR0, 2);
    rec = hex("0123");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &r0), 123);
    BinFldDsr lf = makeFld(F::BCDLF, 2);
    rec = hex("ffff");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &lf), -1);
    EXPECT_EQ(TabDsr::int64FromRec(&rec, &lf), -1);

    // A record shorter than the field: only the bytes present are read.
    BinFldDsr s4b = makeFld(F::SUMMA, 4, 0, 3, 2);
    rec = hex("00000501");
    EXPECT_EQ(TabDsr::intFromRec(&rec, &s4b), 0x105);
    EXPECT_FALSE(TabDsr::reprToRec("1", &rec, &s4b, false));
    EXPECT_EQ(rec, hex("00000501"));
}

TEST_F(TabDsrConv, ShownFormsOfStoredBytes)
{
    struct Shown { int type; int len; const char *bytes; const char *fmt; const char *text; };
    BinFldDsr f;
    const Shown cases[] = {
        {F::DATE, 3, "310225", "", ""},          // no 31 February
        {F::DATE, 3, "1a0125", "", ""},          // a letter digit
        {F::DATETIME, 6, "000000000000", "", ""},
        {F::DATETIME, 6, "311225235958", "0,r,comma", "31-12-25,23:59:58"},
        {F::DATETIMEHM, 6, "311225235912", "0,r,comma", "31-12-25,23:59"},
        {F::TIME, 3, "256000", "", ""},
        {F::BCDR0, 4, "00000123", "0,r,lm", "0000123"},
        {F::BCD, 2, "0000", "", "0"},
        {F::DIGIT, 4, "31322020", "5,l,lm", "12   "},
        {F::TEXT, 4, "61622020", "4,r, ", "  ab"},
        {F::TEXT, 4, "61622020", "0,r,lm", "ab   "},
        {F::SUMMA, 6, "ffffffffffff", "10,r, ", "-0.01"},  // the format is not applied to wide fields
        {F::TEXTLFF, 3, "c3bfff", "", "ÿ"},
        // Numbers of up to 4 bytes are laid out by the output format.
        {F::SUMMA, 4, "6affffff", "8,r, ", "   -1.50"},
        {F::SUMMA, 4, "e0930400", "0,r,m", "3000"},
        {F::INTEGER, 4, "2a000000", "0,r,9999", "0042"},
        {F::KOLICH, 4, "dc050000", "6,l,m", "1.5   "},
    };
    for (const Shown &c : cases) {
        f = makeFld(c.type, c.len, c.len == 6 ? 1 : 0);
        f.lmax = 7;
        if (c.type == F::DIGIT || c.type == F::TEXT)
            f.lmax = 5;
        QByteArray rec = hex(c.bytes);
        EXPECT_EQ(TabDsr::reprFromRec(&rec, &f, c.fmt), QString::fromUtf8(c.text)) << c.type << " " << c.bytes;
    }
}

TEST_F(TabDsrConv, Enumerations)
{
    QStringList texts{"-", "+"};
    QList<int> noNums;
    BinFldDsr e = makeFld(F::ENUM, 1);
    e.enumTexts = &texts;
    e.enumNums = &noNums;
    e.dflt = "-";
    QByteArray rec = hex("ff");
    EXPECT_TRUE(TabDsr::reprToRec("+", &rec, &e, true));
    EXPECT_EQ(rec, hex("01"));
    EXPECT_TRUE(TabDsr::reprToRec("?", &rec, &e, false));
    EXPECT_EQ(rec, hex("00"));
    rec = hex("01");
    EXPECT_FALSE(TabDsr::reprToRec("?", &rec, &e, true));
    EXPECT_EQ(rec, hex("00"));  // the default item is written all the same
    e.dflt = "none";
    EXPECT_TRUE(TabDsr::reprToRec("?", &rec, &e, false));
    EXPECT_EQ(rec, hex("ff"));
    EXPECT_EQ(TabDsr::reprFromRec(&rec, &e, ""), "");

    QStringList numbered{"A", "B", "доп_1"};
    QList<int> nums{0, 1, 31};
    BinFldDsr n = makeFld(F::ENUM, 2);
    n.enumTexts = &numbered;
    n.enumNums = &nums;
    rec = QByteArray(2, 0);
    EXPECT_TRUE(TabDsr::reprToRec("доп_1", &rec, &n, true));
    EXPECT_EQ(rec, hex("1f00"));
    EXPECT_EQ(TabDsr::reprFromRec(&rec, &n, ""), "доп_1");
    EXPECT_EQ(TabDsr::reprFromEnum(1, &n), "B");
    EXPECT_EQ(TabDsr::reprFromEnum(2, &n), "");

    BinFldDsr bare = makeFld(F::ENUM, 1);
    rec = hex("05");
    EXPECT_TRUE(TabDsr::reprToRec("x", &rec, &bare, true));
    EXPECT_EQ(rec, hex("00"));
    ASSERT_NE(bare.enumTexts, nullptr);  // an empty item list is attached
    EXPECT_TRUE(bare.enumTexts->isEmpty());
    delete bare.enumTexts;
}

TEST_F(TabDsrConv, Coefficients)
{
    BinFldDsr k = makeFld(F::KOEFOPL, 8);
    QByteArray rec = hex("0100020003000400");
    EXPECT_TRUE(TabDsr::reprToRec("5:6", &rec, &k, false));
    EXPECT_EQ(rec, hex("0100020003000400"));
    EXPECT_EQ(TabDsr::koefoplFromRec(&rec, &k), KoefOpl(1, 2, 3, 4));
    TabDsr::koefoplToRec(KoefOpl(-1000, 0, 500, 0), &rec, &k);
    EXPECT_EQ(TabDsr::koefoplFromRec(&rec, &k), KoefOpl(-1000, 0, 500, 0));
    EXPECT_EQ(TabDsr::koefoplFromRec(&rec, nullptr), KoefOpl(1000, 0, 0, 0));
}

TEST_F(TabDsrConv, NumbersAsText)
{
    struct Out { qint64 v; int type; const char *text; };
    const Out outs[] = {
        {0, F::SUMMA, "0.00"}, {5, F::SUMMA, "0.05"}, {12345, F::SUMMA, "123.45"},
        {-150, F::SUMMA, "-1.50"}, {1500, F::KOLICH, "1.500"}, {1250, F::PROCENT, "12.50"},
        {5000, F::CELKOLICH, "5"}, {12500, F::CELKOLICH, "12.5"}, {0, F::CELKOLICH, "0"},
        {-2500, F::CELKOLICH, "-2.5"}, {Q_INT64_C(123456789012), F::BIGSUMMA, "1234567890.12"},
        {-7, F::INTEGER, "-7"}, {42, F::DNINEDELI, "42"},
        {std::numeric_limits<qint64>::min(), F::BIGSUMMA, "-92233720368547758.08"},
        {std::numeric_limits<qint64>::max(), F::BIGSUMMA, "92233720368547758.07"}, {-5, F::SUMMA, "-0.05"},
        {1000, F::CELKOLICH, "1"}, {10000, F::CELKOLICH, "10"},
    };
    for (const Out &o : outs)
        EXPECT_EQ(TabDsr::int64ToStr(o.v, o.type, ""), o.text) << o.v << " " << o.type;
    EXPECT_EQ(TabDsr::int64ToStr(150000, F::SUMMA, "0,r,m"), "1500");
    EXPECT_EQ(TabDsr::int64ToStr(150000, F::INTEGER, "9,r, "), "150000");
    dpSumma = 0;
    EXPECT_EQ(TabDsr::int64ToStr(5, F::SUMMA, ""), "5");
    dpKolvo = 0;
    EXPECT_EQ(TabDsr::int64ToStr(5, F::KOLICH, ""), "5");
    EXPECT_EQ(TabDsr::int64ToStr(0, F::KOLICH, ""), "0");
    EXPECT_EQ(TabDsr::int64ToStr(-120, F::KOLICH, ""), "-120");
    BinFldDsr kol = makeFld(F::KOLICH, 4);
    QByteArray rec = hex("05000000");
    EXPECT_EQ(TabDsr::reprFromRec(&rec, &kol, "0,r, "), "5");
}

TEST_F(TabDsrConv, TextToScaledNumbers)
{
    struct In { const char *text; int type; bool ok; qint64 v; };
    const In ins[] = {
        {"5", F::SUMMA, true, 500}, {"5.", F::SUMMA, true, 500}, {"5.5", F::SUMMA, true, 550},
        {"5.555", F::SUMMA, true, 555}, {"-0.5", F::SUMMA, true, -50}, {"", F::SUMMA, true, 0},
        {".", F::SUMMA, false, 0}, {"1.2.3", F::SUMMA, false, 0}, {"--5", F::SUMMA, false, 0},
        {"12.", F::INTEGER, false, 0}, {"-5", F::INTEGER, true, -5}, {"2.0", F::CELKOLICH, false, 0},
        {"2.", F::CELKOLICH, true, 2000}, {"12.345", F::PROCENT, true, 1234},
        {"5", F::DNINEDELI, false, 0}, {"5", F::TEXT, false, 0},
        {"99999999999999999999", F::INTEGER, false, 0}, {"92233720368547759", F::SUMMA, false, 0},
        // blanks around the number are not counted as places
        {"5.5 ", F::SUMMA, true, 550}, {"5. ", F::SUMMA, true, 500}, {" -1.5\t", F::KOLICH, true, -1500},
        {"12.5 ", F::PROCENT, true, 1250}, {"  ", F::SUMMA, false, 0},
    };
    for (const In &i : ins) {
        bool ok = !i.ok;
        EXPECT_EQ(TabDsr::strToInt64(i.text, i.type, &ok), i.v) << i.text;
        EXPECT_EQ(ok, i.ok) << i.text;
    }
    bool ok = true;
    EXPECT_EQ(TabDsr::strToInt("21474836.48", F::SUMMA, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TabDsr::strToInt("21474836.47", F::SUMMA, &ok), INT_MAX);
    EXPECT_TRUE(ok);
}

TEST_F(TabDsrConv, PackedDigitsAndRawBytes)
{
    BinFldDsr lf = makeFld(F::BCDLF, 2);
    bool ok = true;
    EXPECT_EQ(TabDsr::bcdToByteArray("1x", &lf, &ok), hex("ffff"));
    EXPECT_FALSE(ok);
    BinFldDsr r0 = makeFld(F::BCDR0, 2);
    EXPECT_EQ(TabDsr::bcdToByteArray("7", &r0, &ok), hex("0007"));
    EXPECT_TRUE(ok);
    QByteArray rec = hex("1234");
    EXPECT_FALSE(TabDsr::reprToRec("1x", &rec, &r0, false));
    EXPECT_EQ(rec, hex("1234"));

    BinFldDsr t = makeFld(F::TEXT, 4, 0, 3, 1);
    rec = hex("aa00000000bb");
    TabDsr::baToRec("xy", &rec, &t, '*');
    EXPECT_EQ(rec, QByteArray("\xaaxy**\xbb"));
    EXPECT_EQ(TabDsr::textFromRec(&rec, &t), QByteArray("xy**"));
    TabDsr::stringToRec("q  ", &rec, &t);
    EXPECT_EQ(rec, QByteArray("\xaaq   \xbb"));
    EXPECT_EQ(TabDsr::stringFromRec(&rec, &t, "3,l, "), "q  ");
    BinFldDsr lz = makeFld(F::DIGITLZ, 4);
    rec = hex("3132003300");
    EXPECT_EQ(TabDsr::textFromRec(&rec, &lz), QByteArray("12\x00" "3", 4));
    BinFldDsr bcd = makeFld(F::BCD, 2);
    rec = hex("1200");
    EXPECT_EQ(TabDsr::stringFromRec(&rec, &bcd, "5,r, "), "12");
    EXPECT_EQ(TabDsr::int64ToByteArray(-2, &bcd), hex("feff"));
    EXPECT_EQ(TabDsr::reprToByteArray("1a", &bcd), QByteArray());
}

TEST_F(TabDsrConv, OrderingByOneField)
{
    BinFldDsr d = makeFld(F::DATE, 3);
    QByteArray a = hex("010125");
    QByteArray b = hex("020125");
    EXPECT_TRUE(TabDsr::lt(&a, &b, &d));
    EXPECT_TRUE(TabDsr::lt(&b, &a, &d));  // no order for dates
    EXPECT_EQ(TabDsr::cmp(&a, &a, &d), -1);

    BinFldDsr t = makeFld(F::TEXT, 2);
    QByteArray x = QByteArray("a\xe0");
    QByteArray y = QByteArray("b ");
    EXPECT_TRUE(TabDsr::lt(&x, &y, &t));
    EXPECT_FALSE(TabDsr::lt(&y, &x, &t));
    EXPECT_LT(TabDsr::cmp(&x, &y, &t), 0);
    EXPECT_EQ(TabDsr::cmp(&x, &x, &t), 0);
    QByteArray z = QByteArray("a ");
    EXPECT_GT(TabDsr::cmp(&x, &z, &t), 0);  // bytes compare unsigned

    BinFldDsr e = makeFld(F::ENUM, 1);
    QByteArray e1 = hex("01");
    QByteArray e2 = hex("02");
    EXPECT_TRUE(TabDsr::lt(&e1, &e2, &e));
    EXPECT_EQ(TabDsr::cmp(&e1, &e2, &e), -1);
    EXPECT_EQ(TabDsr::cmp(&e2, &e2, &e), 0);

    BinFldDsr s = makeFld(F::SUMMA, 4);
    QByteArray neg = hex("6affffff");
    QByteArray pos = hex("01000000");
    EXPECT_TRUE(TabDsr::lt(&neg, &pos, &s));
    EXPECT_EQ(TabDsr::cmp(&pos, &neg, &s), 1);
}

class TabDsrRecords : public TabDsrConv
{
protected:
    QTemporaryDir dir;
    TabDsr reg;
    BinTabDsr *two = nullptr;
    BinTabDsr *one = nullptr;
    void SetUp() override
    {
        TabDsrConv::SetUp();
        ASSERT_EQ(parseDsrFile(reg, dir, "t.xml",
                               "<docs><td n=\"Two/Конфигурация полей\" rows=\"1\">"
                               "<fd n=\"код\" t=\"INTEGER\" dflt=\"7\"/><fd n=\"пропуск\" t=\"SKIP\" l=\"2\"/>"
                               "<fd n=\"имя\" t=\"TEXT\" l=\"4\" c=\"WIN1251\" dflt=\"нет\"/>"
                               "<fd n=\"знак\" t=\"ENUM\" dflt=\"-\"><ei>-</ei><ei>+</ei></fd></td>"
                               "<td n=\"One/Конфигурация полей\" rows=\"1\"><fd n=\"с\" t=\"SUMMA\"/></td></docs>"),
                  0)
            << reg.getErrText().toStdString();
        two = reg.getBinTabDsr("Two");
        one = reg.getBinTabDsr("One");
    }
};

TEST_F(TabDsrRecords, RecordsToTextsAndBack)
{
    int err = 0;
    QByteArray rec = two->dfltRec;
    QStringList *texts = TabDsr::recToStrList(two, &rec, &err, "0,r, ");
    EXPECT_EQ(err, -1);
    EXPECT_EQ(texts->join('|'), "7|нет|-");
    delete texts;
    texts = TabDsr::recToStrListNeqV(two, &rec, &err);
    EXPECT_EQ(texts->join('|'), "код=7|пропуск=|имя=нет|знак=-");
    delete texts;

    QByteArray runs = hex("640000009001000002");  // two amounts and a stray byte
    texts = TabDsr::recToStrList(one, &runs, &err, "");
    EXPECT_EQ(texts->join('|'), "1.00|4.00");
    delete texts;
    texts = TabDsr::recToStrList(nullptr, &runs, &err, "");
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(texts->isEmpty());
    delete texts;
}

TEST_F(TabDsrRecords, TextsToOneRecord)
{
    int err = 0;
    int errType = 0;
    QByteArray *r = TabDsr::strListToRec(two, {"5"}, &err, false, &errType, false);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(errType, 0);
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "код", ""), "5");
    delete r;
    r = TabDsr::strListToRec(two, {"5"}, &err, true, &errType, false);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "имя", ""), "нет");
    delete r;
    r = TabDsr::strListToRec(two, {"x"}, &err, true, &errType, false);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(errType, int(F::INTEGER));
    delete r;

    // As many texts as fields; an empty text keeps the default with fillRest.
    // (An empty text is the number 0, so only the enumeration refuses it.)
    r = TabDsr::strListToRec(two, {"", "", "Щи", ""}, &err, true, &errType, true);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "код", ""), "0");
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "имя", ""), "Щи");
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "знак", ""), "-");
    delete r;
    r = TabDsr::strListToRec(two, {"3", "", "a", "+", "extra"}, &err, false, &errType, true);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(TabDsr::reprFromRec(r, two, "знак", ""), "+");
    delete r;
    r = TabDsr::strListToRec(two, {"1", "", "a", "?"}, &err, false, &errType, true);
    EXPECT_EQ(err, 3);
    EXPECT_EQ(errType, int(F::ENUM));
    delete r;

    r = TabDsr::strListToRec(one, {"1", "2", "x", "4"}, &err, false, &errType, false);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(r->toHex(), QByteArray("64000000c8000000"));
    delete r;
}

TEST_F(TabDsrRecords, TextsToManyRecords)
{
    int err = 0;
    QByteArray *r = TabDsr::strListToRecs(two, {"1", "", "a", "+", "2"}, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(r->isEmpty());
    delete r;
    r = TabDsr::strListToRecs(two, {"1", "", "a", "+", "2", "", "b", "?"}, &err);
    EXPECT_EQ(err, -1);  // enumerations are not strict here
    EXPECT_EQ(r->size(), 2 * two->recLen);
    QByteArray second = r->mid(two->recLen, two->recLen);
    EXPECT_EQ(TabDsr::reprFromRec(&second, two, "код", ""), "2");
    delete r;
    r = TabDsr::strListToRecs(two, {"1", "", "a", "+", "z", "", "b", "-"}, &err);
    EXPECT_EQ(err, 4);
    EXPECT_EQ(r->size(), two->recLen);
    delete r;

    QList<QStringList> lists{{"1", "", "a", "+"}, {"2", "", "b"}};
    r = TabDsr::listStrListToRecs(two, &lists, &err);
    EXPECT_EQ(err, 4);
    EXPECT_EQ(r->size(), two->recLen);
    delete r;
    lists = {{"1", "", "a", "+"}, {"2", "", "b", "-"}, {"3", "", "c", "-"}};
    lists[1][0] = "zz";
    r = TabDsr::listStrListToRecs(two, &lists, &err);
    EXPECT_EQ(err, 4);
    delete r;
    EXPECT_EQ(TabDsr::listStrListToRecs(nullptr, &lists, &err), nullptr);
    EXPECT_EQ(err, -1);
}

TEST_F(TabDsrRecords, NamedFieldsToRecord)
{
    int err = 0;
    int errType = 0;
    QByteArray r = TabDsr::strListFldsToRec(two, {"имя", "нет_такого", "код"}, {"ок", "1", "3"}, &err,
                                            true, &errType);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(TabDsr::reprFromRec(&r, two, "имя", ""), "ок");
    EXPECT_EQ(TabDsr::reprFromRec(&r, two, "код", ""), "3");
    r = TabDsr::strListFldsToRec(two, {"имя", "нет_такого"}, {"ок", "1"}, &err, false, &errType);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(errType, 0);
    r = TabDsr::strListFldsToRec(two, {"код"}, {"1", "2"}, &err, false, &errType);
    EXPECT_EQ(err, 2);
    r = TabDsr::strListFldsToRec(two, {"код"}, {"1.5"}, &err, false, &errType);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(errType, int(F::INTEGER));
    EXPECT_TRUE(TabDsr::reprToRec("9", &r, two, "код"));
    EXPECT_FALSE(TabDsr::reprToRec("9", &r, two, "нет_такого"));
}

TEST(FieldHelpers, TrimsAndNumbers)
{
    EXPECT_EQ(mtrailing(QString("a  "), QChar(' ')), "a");
    EXPECT_EQ(mtrailing(QString("   "), QChar(' ')), " ");
    EXPECT_EQ(mtrailingz(QString("   "), QChar(' ')), "");
    EXPECT_EQ(mheading(QByteArray("000"), '0'), QByteArray("0"));
    EXPECT_EQ(mheading(QByteArray("0012"), '0'), QByteArray("12"));
    EXPECT_EQ(mtrailing(QByteArray(""), 'x'), QByteArray(""));
    EXPECT_EQ(dpFromNumber("12"), -1);
    EXPECT_EQ(dpFromNumber("1.2.3"), -2);
    EXPECT_EQ(dpFromNumber("1.25"), 2);
    EXPECT_EQ(dpFromNumber("5."), 0);
    EXPECT_EQ(pwr10(0), 1);
    EXPECT_EQ(pwr10(-1), 1);
    EXPECT_EQ(pwr10(4), 10000);
    EXPECT_EQ(toNearEven(5), 6);
    EXPECT_TRUE(isNumber(F::DNINEDELI));
    EXPECT_FALSE(isNumber(F::BIGSUMMA));
    EXPECT_FALSE(isText(F::TEXTNL));
    EXPECT_TRUE(isDateTime(F::DATEDOT));
    EXPECT_TRUE(isBcd(F::BCDLF));
    EXPECT_TRUE(isDigit(F::DIGITLZ));
}

TEST(FieldHelpers, DatesAndTimes)
{
    bool ok = false;
    EXPECT_EQ(getDate_ddMMyy("29/02/24", &ok), QDate(2024, 2, 29));
    EXPECT_TRUE(ok);
    getDate_ddMMyy("29-02/24", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(getDate_ddMMyy("garbage", &ok), QDate::currentDate());
    EXPECT_FALSE(ok);
    EXPECT_EQ(getDate_ddMMyy("01::02::99", &ok, "::"), QDate(2099, 2, 1));
    EXPECT_TRUE(ok);
    EXPECT_EQ(getDate_ddMMyyyy("31.12.1999", &ok), QDate(1999, 12, 31));
    EXPECT_TRUE(ok);
    EXPECT_EQ(getTime_HHmm("07:05", &ok), QTime(7, 5));
    EXPECT_TRUE(ok);
    getTime_HHmmss("7:05:00", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(TabDsrConv, NullsAreTolerated)
{
    QByteArray rec = hex("00");
    BinFldDsr f = makeFld(F::INTEGER, 1);
    EXPECT_EQ(TabDsr::reprFromRec(nullptr, &f, ""), "");
    EXPECT_EQ(TabDsr::reprFromRec(&rec, static_cast<BinFldDsr *>(nullptr), ""), "");
    EXPECT_FALSE(TabDsr::reprToRec("1", nullptr, &f, false));
    EXPECT_FALSE(TabDsr::reprToRec("1", &rec, static_cast<BinFldDsr *>(nullptr), false));
    EXPECT_EQ(TabDsr::intFromRec(nullptr, &f), 0);
    TabDsr::intToRec(1, nullptr, &f);
    TabDsr::stringToRec("a", &rec, nullptr);
    EXPECT_EQ(TabDsr::int64ToByteArray(1, nullptr), QByteArray());
    EXPECT_FALSE(TabDsr::lt(nullptr, &rec, &f));
}

} // namespace
