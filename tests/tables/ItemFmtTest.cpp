/*
 * Pins how a format text such as "10,r,m" becomes a width, an alignment and a modifier, and how
 * these shape printed values. Tables of cases run through toItemFmt, then its record goes on to
 * toWidth for plain text and to intToFmt for scaled integers, while reprFromBin takes the format
 * as text along with a raw value pointer. Decimal places come from the globals dpSumma and
 * dpKolvo, so the number tests hold a DecimalPlaces object that sets them and puts them back.
 */
#include <gtest/gtest.h>

#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/ItemFmt.h"

#include <QDateTime>
#include <QStringList>

namespace {

// The alignment is an int, so it can hold a byte above 127 such as 0xD0 without a sign.
struct FmtCase
{
    const char *text;
    int width;
    int align;
    const char *mod;
};

} // namespace

TEST(ItemFmtParse, TextFormsGiveTheirRecords)
{
    // A missing modifier gives a blank, an empty one after its comma gives an empty text: compare
    // "10,l" with "10,l,". A width that is no number becomes 0, and parts after the third are
    // dropped. The alignment is the first byte of its UTF-8 text, hence 'r' for "right" and 0xD0
    // for "пр".
    const FmtCase cases[] = {
        {"", 0, 'r', " "},
        {"0,r, ", 0, 'r', " "},
        {"10", 10, 'r', " "},
        {"10,c", 10, 'c', " "},
        {"10,l,", 10, 'l', ""},
        {"10,,m", 10, 'r', "m"},
        {"12,l,m,extra", 12, 'l', "m"},
        {"abc,l", 0, 'l', " "},
        {"5,right", 5, 'r', " "},
        {"0,r,прописью", 0, 'r', "прописью"},
        {" 7 ,l", 7, 'l', " "},
        {"7,,", 7, 'r', ""},
        {",", 0, 'r', " "},
        {"3,пр,m", 3, 0xD0, "m"},
    };
    for (const FmtCase &c : cases) {
        const ItemFmt f = toItemFmt(QString::fromUtf8(c.text));
        EXPECT_EQ(f.width, c.width) << c.text;
        EXPECT_EQ(f.align, c.align) << c.text;
        EXPECT_EQ(f.mod, QString::fromUtf8(c.mod)) << c.text;
    }
}

TEST(ItemFmtWidth, FitsTextsToTheWidth)
{
    struct Case
    {
        const char *text;
        const char *fmt;
        const char *expected;
    };
    // Cutting drops the right end, except for right alignment, which keeps the last characters
    // ("cdefg"). Centring puts the odd space on the right: "ab" in 5 has 3 spare, 1 before and 2
    // after. Width counts characters, not bytes, so "ёж" in 4 gets two spaces. An unknown
    // alignment or a width of 0 or less leaves the text alone.
    const Case cases[] = {
        {"ab", "5,l", "ab   "},
        {"ab", "5,r", "   ab"},
        {"ab", "5,c", " ab  "},
        {"abcdefg", "5,c", "abcde"},
        {"abcdefg", "5,l", "abcde"},
        {"abcdefg", "5,r", "cdefg"},
        {"abcd", "5,c", "abcd "},
        {"abc", "0,l", "abc"},
        {"abc", "6,x", "abc"},
        {"ёж", "4,r", "  ёж"},
        {"abc", "-3,l", "abc"},
        {"abc", "-3,c", "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toWidth(QString::fromUtf8(c.text), toItemFmt(QString::fromUtf8(c.fmt))),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.fmt;
}

namespace {

// Sets the decimal places of amounts and quantities for one test.
class DecimalPlaces
{
public:
    // The old values are saved in the initialiser list, before the body overwrites the globals.
    DecimalPlaces(int summa, int kolvo) : oldSumma(dpSumma), oldKolvo(dpKolvo)
    {
        dpSumma = summa;
        dpKolvo = kolvo;
    }
    ~DecimalPlaces()
    {
        dpSumma = oldSumma;
        dpKolvo = oldKolvo;
    }

private:
    int oldSumma;
    int oldKolvo;
};

} // namespace

TEST(ItemFmtNumbers, IntToFmtAppliesModifiersAndWidth)
{
    // With these places 12345 reads as 123.45 for an amount and 12.345 for a quantity.
    DecimalPlaces dp(2, 3);
    struct Case
    {
        int value;
        int type;
        const char *fmt;
        const char *expected;
    };
    // Modifier "m" strips trailing zeros of the fraction, and the point if nothing follows it:
    // 1500.00 gives 1500, while the integer 150000 keeps its zeros. A run of nines pads with zeros
    // to that many characters, sign included, so -5 under four nines is -005. Spaces for the width
    // are added after that.
    const Case cases[] = {
        {150000, BinFldDsr::SUMMA, "0,r,m", "1500"},
        {150050, BinFldDsr::SUMMA, "0,r,m", "1500.5"},
        {12345, BinFldDsr::SUMMA, "", "123.45"},
        {12345, BinFldDsr::SUMMA, "10,r", "    123.45"},
        {12345, BinFldDsr::SUMMA, "10,l", "123.45    "},
        {12345, BinFldDsr::SUMMA, "4,r", "123.45"},   // a longer text is not cut
        {-150, BinFldDsr::SUMMA, "0,r, ", "-1.50"},
        {1500, BinFldDsr::KOLICH, "0,r,m", "1.5"},
        {1500, BinFldDsr::KOLICH, "0,r, ", "1.500"},
        {1250, BinFldDsr::PROCENT, "6,r,m", "  12.5"},
        {12500, BinFldDsr::CELKOLICH, "0,r,m", "12.5"},
        {42, BinFldDsr::INTEGER, "0,r,9999", "0042"},
        {123456, BinFldDsr::INTEGER, "0,r,9999", "123456"},
        {-5, BinFldDsr::INTEGER, "0,r,9999", "-005"},
        {42, BinFldDsr::INTEGER, "6,r,9999", "  0042"},
        {42, BinFldDsr::INTEGER, "0,r,99a9", "42"},
        {42, BinFldDsr::INTEGER, "0,r,99999999999", "42"},  // more than ten nines
        {150000, BinFldDsr::INTEGER, "0,r,m", "150000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intToFmt(c.value, c.type, toItemFmt(QString::fromUtf8(c.fmt))), QString::fromUtf8(c.expected))
            << c.value << " " << c.type << " " << c.fmt;
}

TEST(ItemFmtNumbers, AmountInWordsIgnoresTheWidth)
{
    DecimalPlaces dp(2, 3);
    // The words take 30 characters, so a width of 40 would have put ten spaces in front.
    EXPECT_EQ(intToFmt(12345, BinFldDsr::SUMMA, toItemFmt(QString::fromUtf8("40,r,прописью"))).toStdString(),
              "СТО ДВАДЦАТЬ ТРИ  руб. 45 коп.");
    // Only amounts are written in words.
    EXPECT_EQ(intToFmt(12345, BinFldDsr::KOLICH, toItemFmt(QString::fromUtf8("0,r,прописью"))), "12.345");
}

TEST(ItemFmtNumbers, ReprFromBinByFieldType)
{
    // The value is passed by bare address, so the variable must have the type the field code
    // reads: int for amounts and enums, qint64 for BIGSUMMA, a Qt date or time for the others.
    DecimalPlaces dp(2, 3);
    int sum = 12345;
    QString text = QString::fromUtf8("Молоко");
    QDate date(2025, 3, 9);
    QTime time(7, 5, 9);
    QDateTime dt(date, time);
    qint64 big = 12345678901LL;
    int item = 1;
    QStringList items{"нет", "да"};

    EXPECT_EQ(reprFromBin(&sum, BinFldDsr::SUMMA, nullptr, "0,r, "), "123.45");
    EXPECT_EQ(reprFromBin(&sum, BinFldDsr::SUMMA, nullptr, "8,r"), "  123.45");
    EXPECT_EQ(reprFromBin(&sum, BinFldDsr::INTEGER, nullptr, ""), "12345");
    // Texts and dates come back without padding; the width works for the SUMMA value above.
    EXPECT_EQ(reprFromBin(&text, BinFldDsr::TEXT, nullptr, "10,r"), text);
    EXPECT_EQ(reprFromBin(&date, BinFldDsr::DATE, nullptr, "20,r"), "09-03-25");
    EXPECT_EQ(reprFromBin(&date, BinFldDsr::DATEYYYY, nullptr, ""), "09-03-2025");
    EXPECT_EQ(reprFromBin(&date, BinFldDsr::DATEDOT, nullptr, ""), "09.03.25");
    EXPECT_EQ(reprFromBin(&time, BinFldDsr::TIME, nullptr, ""), "07:05:09");
    EXPECT_EQ(reprFromBin(&time, BinFldDsr::TIMEHM, nullptr, ""), "07:05");
    EXPECT_EQ(reprFromBin(&dt, BinFldDsr::DATETIME, nullptr, ""), "09-03-25 07:05:09");
    EXPECT_EQ(reprFromBin(&dt, BinFldDsr::DATETIMEHM, nullptr, ""), "09-03-25 07:05");
    EXPECT_EQ(reprFromBin(&item, BinFldDsr::ENUM, &items, ""), QString::fromUtf8("да"));
    // Indices just outside the two-item list, on either side, give an empty text.
    for (int bad : {-1, 2}) {
        item = bad;
        EXPECT_EQ(reprFromBin(&item, BinFldDsr::ENUM, &items, ""), "") << bad;
    }
    EXPECT_EQ(reprFromBin(&item, BinFldDsr::ENUM, nullptr, ""), "");
    // Two decimals are split off the 64-bit value, and the width of 30 adds nothing.
    EXPECT_EQ(reprFromBin(&big, BinFldDsr::BIGSUMMA, nullptr, "30,r"), "123456789.01");
    EXPECT_EQ(reprFromBin(&sum, BinFldDsr::UNDEF, nullptr, ""), "");
    EXPECT_EQ(reprFromBin(&sum, BinFldDsr::KOEFOPL, nullptr, ""), "");
    EXPECT_EQ(reprFromBin(nullptr, BinFldDsr::SUMMA, nullptr, ""), "");
}
