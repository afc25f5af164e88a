// The Custom printer's text image under the offscreen platform: a one-bit
// BMP of 352 x 198 dots for six lines, rows from the top line down.
#include "devices/win/CustomTextBmp.h"

#include "devices/printers/FrCustomCP.h"

#include <gtest/gtest.h>

namespace {

int le(const QByteArray &b, int pos, int n)
{
    int v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uchar(b.at(pos + i));
    return v;
}

// Whether any dot is set in the rows [from, to) of a 44-byte-row image.
bool inked(const QByteArray &bmp, int from, int to)
{
    for (int r = from; r < to; ++r)
        for (int c = 0; c < 44; ++c)
            if (bmp.at(62 + r * 44 + c) != 0)
                return true;
    return false;
}

} // namespace

TEST(CustomTextBmpTest, SixLinesMakeA352By198OneBitImage)
{
    const QStringList six{QStringLiteral("ИТОГ =100.00"), QString(), QString(), QString(), QString(), QString()};
    const QByteArray bmp = CustomTextBmp::make(six, 352, 33);
    ASSERT_EQ(bmp.size(), 62 + 44 * 198);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(le(bmp, 10, 4), 62);
    EXPECT_EQ(le(bmp, 18, 4), 352);
    EXPECT_EQ(qAbs(le(bmp, 22, 4)), 198);
    EXPECT_EQ(le(bmp, 28, 2), 1);
    // The text of the first line is in the file's first 33 rows; the empty
    // lines below it leave their rows blank.
    EXPECT_TRUE(inked(bmp, 0, 33));
    EXPECT_FALSE(inked(bmp, 40, 198));
    EXPECT_TRUE(CustomTextBmp::make(QStringList(), 352, 33).isEmpty());

    const auto keep = FrCustomCP::textBmpMaker;
    CustomTextBmp::install();
    FrCustomCP fr;
    EXPECT_EQ(fr.slToBmp(six, 352, 33), bmp);
    FrCustomCP::textBmpMaker = keep;
}
