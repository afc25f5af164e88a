#include <gtest/gtest.h>

#include "common/TextPadding.h"

TEST(TextPadding, IntToFieldPlacesThePointAndPads)
{
    struct Case
    {
        qint64 value;
        int width;
        int alignment;
        int decimals;
        const char *expected;
    };
    const Case cases[] = {
        {5, 0, 1, 3, "0.005"},
        {1234, 8, 2, 2, "   12.34"},
        {1234, 8, 1, 2, "12.34   "},
        {1234, 8, 4, 2, " 12.34  "},
        {1234, 6, 4, 2, "12.34 "},
        {12, 0, 1, 2, "0.12"},
        {0, 0, 1, 2, "0.00"},
        {123456, 3, 2, 0, "123456"},
        {-5, 0, 1, 3, "-0.005"},
        {-1234, 0, 1, 2, "-12.34"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intToField(c.value, c.width, c.alignment, c.decimals), QString::fromUtf8(c.expected))
            << c.value;
}

TEST(TextPadding, StringToFieldPadsOrCuts)
{
    EXPECT_EQ(stringToField("abc", 5, 1), "abc  ");
    EXPECT_EQ(stringToField("abc", 5, 2), "  abc");
    EXPECT_EQ(stringToField("abc", 6, 0), " abc  ");
    EXPECT_EQ(stringToField("abcdef", 4, 2), "abcd");
    EXPECT_EQ(stringToField("abc", 0, 2), "abc");
}

TEST(TextPadding, AlignStringCentresOrRightJustifies)
{
    EXPECT_EQ(alignString("ab", 4, 7), "  ab");
    EXPECT_EQ(alignString("ab", 2, 5), "   ab");
    EXPECT_EQ(alignString("ab", 1, 5), "ab");
    EXPECT_EQ(alignString("abcdef", 2, 5), "abcdef");
}

TEST(TextPadding, StrViklVpravoStrFillsTheGap)
{
    EXPECT_EQ(strViklVpravoStr(10, "ИТОГ", "12.00", "."), QString::fromUtf8("ИТОГ.12.00"));
    EXPECT_EQ(strViklVpravoStr(12, "ab", "cd"), "ab        cd");
    EXPECT_EQ(strViklVpravoStr(12, "ab", "cd", "*-"), "ab********cd");
    EXPECT_EQ(strViklVpravoStr(6, "abcd", "efgh"), "abcdef");
    EXPECT_EQ(strViklVpravoStr(4, "ab", "cd"), "abcd");
}

TEST(TextPadding, MtrailDpZDropsFractionZeros)
{
    const char *cases[][2] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"0.0", "0"}, {"100", "100"},
        {"0", "0"},       {".", "."},     {"10.05", "10.05"}, {"-3.10", "-3.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mtrailDpZ(c[0]), QString(c[1])) << c[0];
}
