/*
 * Checks the current journal's fixed names and the parsing of a closed journal's file name into Z
 * and index.
 */
#include "journal/JrnSmen.h"

#include <gtest/gtest.h>

TEST(JrnSmen, ZNumberOfJournalFileNames)
{
    JrnSmen js;
    EXPECT_EQ(js.jrnFileName(), "/dat/pkm.jrn");
    EXPECT_EQ(js.jrnSubdir(), "dat");
    EXPECT_EQ(js.jrnBareName(), "pkm.jrn");

    struct Case
    {
        const char *name;
        int z;
        int index; // -7: not set
    };
    // 01019999.jrn reads as prefix 01, index 01, Z 9999; the prefix may be letters, as in
    // xx030001.jrn.
    const Case cases[] = {
        {"pkm.jrn", 0, -7},
        {"010000012.jr", -1, -7},
        {"01000012.jrn", 12, 0},
        {"01019999.jrn", 9999, 1},
        {"xx030001.jrn", 1, 3},
        {"01000012.jro", -1, -7},
        {"01000012.JRN", -1, -7},
        {"0100001a.jrn", -1, -7},
        {"01 00012.jrn", -1, -7},
        {"01+0+012.jrn", -1, -7},
        {"0100-012.jrn", -1, -7},
        {"/.000012.jrn", -1, -7},
        {"0100012.jrn", -1, -7},
        {"", -1, -7},
    };
    for (const Case &c : cases) {
        // Set anew for each name, so a leftover -7 proves the call wrote no index.
        int index = -7;
        EXPECT_EQ(js.getJrnSmenZ(QString::fromUtf8(c.name), &index), c.z) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    // The index pointer may be null.
    EXPECT_EQ(js.getJrnSmenZ("01000012.jrn", nullptr), 12);
}
