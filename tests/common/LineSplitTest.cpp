#include <gtest/gtest.h>

#include "common/LineSplit.h"

TEST(LineSplit, BlFragmFindsTheBreak)
{
    EXPECT_EQ(blFragm("short", 0, 10), 5);
    EXPECT_EQ(blFragm("one two three four", 0, 10), 7);   // after "one two"
    EXPECT_EQ(blFragm("one\ntwo three four", 0, 10), 3);  // at the line feed
    EXPECT_EQ(blFragm("abcdefghijklmno", 0, 10), 10);      // hard cut
    EXPECT_EQ(blFragm("abcdefghij klmno", 0, 10), 10);     // blank just after the fragment
    EXPECT_EQ(blFragm("xx one two three", 3, 6), 6);
}

TEST(LineSplit, StrToNeskBlKeepsWordsWhole)
{
    const QString text = "alpha beta gamma delta ep";  // 25 characters
    const QStringList lines = strToNeskBl(text, 10);
    EXPECT_EQ(lines, (QStringList{"alpha beta", "gamma", "delta ep"}));
    for (const QString &l : lines)
        EXPECT_LE(l.length(), 10);

    EXPECT_EQ(strToNeskBl("short", 10), QStringList{"short"});
    EXPECT_EQ(strToNeskBl("abcdefghijklmnopqrstuvwxy", 10),
              (QStringList{"abcdefghij", "klmnopqrst", "uvwxy"}));
}

TEST(LineSplit, StrToNeskBlBreaksAtLineFeeds)
{
    // A line feed ends a line and is not carried into the next one.
    EXPECT_EQ(strToNeskBl("ab\ncdefghijklmn", 10), (QStringList{"ab", "cdefghijkl", "mn"}));
    EXPECT_EQ(strToNeskBl("\n\nabcdefghijkl", 10), (QStringList{"", "", "abcdefghij", "kl"}));
    EXPECT_EQ(strToNeskBl("abcdef", 0), QStringList{"abcdef"});
}

TEST(LineSplit, FixedLengthPieces)
{
    EXPECT_EQ(strToNeskLen("abcdefghij klmnopqrstu", 10), (QStringList{"abcdefghij", "klmnopqrst", "u"}));
    EXPECT_EQ(strToNeskLen("abc", 10), QStringList{"abc"});
    EXPECT_EQ(strToList("abcdefg", 3), (QStringList{"abc", "def", "g"}));
    EXPECT_EQ(strToList("", 3), QStringList());
    EXPECT_EQ(strToList("abc", 0), QStringList{"abc"});
}

TEST(LineSplit, StrToDveSplitsInTwo)
{
    EXPECT_EQ(strToDve("one two three", 8), (QStringList{"one two", "three"}));
    EXPECT_EQ(strToDve("abc def", 3), (QStringList{"abc", "def"}));
    EXPECT_EQ(strToDve("abcdefghij klm", 4), (QStringList{"abcd", "efgh"}));
    EXPECT_EQ(strToDve("abcdefghij", 4), (QStringList{"abcd", "efgh"}));
    EXPECT_EQ(strToDve("a b", 10), (QStringList{"a b", ""}));
}

// A word counts with the blank that follows it, so a first part that would
// end exactly at n with a word still to come stops one word earlier.
TEST(LineSplit, StrToDveCountsTheBlankAfterAWord)
{
    EXPECT_EQ(strToDve("ab cd ef", 5), (QStringList{"ab", "cd ef"}));
    EXPECT_EQ(strToDve("ab cd ef", 6), (QStringList{"ab cd", "ef"}));
    EXPECT_EQ(strToDve("ab cd", 5), (QStringList{"ab cd", ""}));
    EXPECT_EQ(strToDve("abcde fg", 5), (QStringList{"abcde", "fg"}));
}
