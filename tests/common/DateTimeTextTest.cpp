/*
 * Checks interval tests on times and dates, the parsing of fixed date layouts, and the packing of
 * a time into an integer. Both ends of an interval belong to it, and a time interval may run over
 * midnight. Unusable dates come back invalid, while an unusable packed time comes back as 00:00.
 */
#include <gtest/gtest.h>

#include "common/DateTimeText.h"

TEST(DateTimeText, TimeIntervals)
{
    const QTime from(22, 0), to(6, 0);
    // The start is later than the end, so the interval wraps: 23:30 and 05:00 are inside, 12:00 is
    // outside.
    EXPECT_TRUE(testVremOtDo(from, to, QTime(23, 30)));
    EXPECT_TRUE(testVremOtDo(from, to, QTime(5, 0)));
    EXPECT_FALSE(testVremOtDo(from, to, QTime(12, 0)));
    EXPECT_TRUE(testTimeOtDo(QTime(9, 0), QTime(18, 0), QTime(18, 0)));
    EXPECT_FALSE(testTimeOtDo(QTime(9, 0), QTime(18, 0), QTime(18, 0, 1)));
    EXPECT_TRUE(testVremOtDo(QTime(8, 0), QTime(8, 0), QTime(3, 0)));  // the whole day
    EXPECT_TRUE(testDateOtDo(QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 1, 31)));
    EXPECT_FALSE(testDateOtDo(QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 2, 1)));
}

TEST(DateTimeText, DateTexts)
{
    EXPECT_EQ(toDateDD_MM_YY("29-02-24"), QDate(2024, 2, 29));
    EXPECT_FALSE(toDateDD_MM_YY("29-02-23").isValid());
    // Two-digit years count from 2000, so 99 is 2099.
    EXPECT_EQ(toDateDDMMYY("311299"), QDate(2099, 12, 31));
    EXPECT_EQ(toDateYYYY_MM_DD("2025-07-01"), QDate(2025, 7, 1));
    EXPECT_FALSE(toDateYYYY_MM_DD("01-07-2025").isValid());
    EXPECT_FALSE(toDateDDMMYY("").isValid());
}

TEST(DateTimeText, PackedHoursAndMinutes)
{
    // Minutes fill the high byte and hours the low one, each as two decimal digits: 09:30 gives
    // 0x30 and 0x09.
    EXPECT_EQ(hhmmToInt(QTime(9, 30)), 0x3009);
    EXPECT_EQ(hhmmToInt(QTime(23, 59)), 0x5923);
    EXPECT_EQ(intTohhmm(0x3009), QTime(9, 30));
    EXPECT_EQ(intTohhmm(hhmmToInt(QTime(0, 5))), QTime(0, 5));
    EXPECT_EQ(intTohhmm(0x0025), QTime(0, 0));  // hour 25: not a time
    EXPECT_EQ(intTohhmm(0x0A01), QTime(0, 0));  // minute "0a"
}
