/*
 * Checks how a text of the form width,align,mod becomes an ItemFmt, and how toWidth pads or cuts a
 * text by it. The second test builds its formats with toItemFmt, so a parsing error shows there
 * too.
 */
#include <gtest/gtest.h>

#include "common/ItemFmt.h"

namespace {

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
    // A missing mod is one blank, but a mod given as empty stays empty.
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
    // Centring puts the odd blank on the right; right alignment cuts from the left. An unknown
    // alignment leaves the text unpadded, and width counts characters, not UTF-8 bytes.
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
    };
    for (const Case &c : cases)
        EXPECT_EQ(toWidth(QString::fromUtf8(c.text), toItemFmt(QString::fromUtf8(c.fmt))),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.fmt;
}
