/*
 * Pins the text form of name=value state lines by exact strings, then reads such lines back.
 * Numbers are integers scaled by a count of decimals, so a writer and its reader must be given the
 * same count.
 */
#include <gtest/gtest.h>

#include "common/StateLines.h"

TEST(StateLines, NumbersWrittenWithThePoint)
{
    EXPECT_EQ(nIntToStr("nal", 12345, 2), "nal=123.45");
    EXPECT_EQ(nIntToStr("nal", 0, 2), "nal=0.00");
    EXPECT_EQ(nIntToStr("nal", 5, 3), "nal=0.005");
    // Zero decimals still leave a trailing point; only -1 writes the bare integer.
    EXPECT_EQ(nIntToStr("nal", 123, 0), "nal=123.");
    EXPECT_EQ(nIntToStr("nal", -150, 2), "nal=-1.50");
    EXPECT_EQ(nIntToStr("cnt", 123456789012LL, -1), "cnt=123456789012");
}

TEST(StateLines, NumbersReadBack)
{
    struct Case
    {
        const char *line;
        int decimals;
        qint64 value;
        bool ok;
    };
    // Short fractions are padded (12.5 at two decimals gives 1250), while excess digits are
    // refused, not rounded. A wrong name or a second point yields -1, unreadable digits 0.
    const Case cases[] = {
        {"nal=0.00", 2, 0, true},     {"nal=12.5", 2, 1250, true},   {"nal=125", 2, 12500, true},
        {"nal=12.567", 2, 0, false},  {"nal=1.2.3", 2, -1, false},   {"nal=12.5", -1, 125, true},
        {"sum=12.5", 2, -1, false},   {"nal=-1.50", 2, -150, true},  {"nal=123.", 0, 123, true},
        {"nal=abc", 2, 0, false},     {"nal=", 2, 0, false},
    };
    for (const Case &c : cases) {
        // Starts opposite to the expected answer, so a reader that never sets the flag fails.
        bool ok = !c.ok;
        EXPECT_EQ(nIntFromStr(c.line, "nal", c.decimals, &ok), c.value) << c.line;
        EXPECT_EQ(ok, c.ok) << c.line;
    }
    // Everything after a NUL is ignored.
    bool ok = false;
    EXPECT_EQ(nIntFromStr(QString("nal=7.25") + QChar(0) + "99", "nal", 2, &ok), 725);
    EXPECT_TRUE(ok);
    // Round trip of what is written.
    for (qint64 v : {0LL, 1LL, 99LL, 100LL, 123456789LL, -7LL}) {
        EXPECT_EQ(nIntFromStr(nIntToStr("x", v, 2), "x", 2, &ok), v);
        EXPECT_TRUE(ok);
    }
    // An empty line counts as success with the default.
    EXPECT_EQ(nIntFromStrDflt("", "nal", 2, 77, &ok), 77);
    EXPECT_TRUE(ok);
    EXPECT_EQ(nIntFromStrDflt("nal=1", "nal", 2, 77, &ok), 100);
}

TEST(StateLines, TextsAndDates)
{
    bool ok = false;
    EXPECT_EQ(nStrToStr("kas", "Иванов"), "kas=Иванов");
    EXPECT_EQ(nStrFromStr("kas=  Иванов ", "kas", &ok), "Иванов");
    EXPECT_TRUE(ok);
    EXPECT_EQ(nStrFromStr("kass=1", "kas", &ok), "");
    EXPECT_FALSE(ok);

    const QDateTime t(QDate(2025, 3, 9), QTime(7, 5));
    EXPECT_EQ(nDatTimToStr("otkr", t), "otkr=09-03-2025 07:05");
    EXPECT_EQ(nDatTimFromStr("otkr=09-03-2025 07:05", "otkr", &ok), t);
    EXPECT_TRUE(ok);
    // For dates the flag reports only that the name matched: junk leaves it true, and a foreign
    // name still yields a valid date.
    EXPECT_FALSE(nDatTimFromStr("otkr=junk", "otkr", &ok).isValid());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(nDatTimFromStr("zakr=09-03-2025 07:05", "otkr", &ok).isValid());
    EXPECT_FALSE(ok);

    EXPECT_EQ(boolToNeqV("fl", true), "fl=true ");
    EXPECT_EQ(intToNeqV("n", -4), "n=-4 ");
}
