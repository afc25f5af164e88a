// The total of an open receipt as the Shtrih register's driver works it out
// from the journal's goods lines.
#include "../journal/ReceiptTestUtil.h"
#include "devices/shtrih/FrShtrih.h"

using namespace z7test;

namespace {

class ShtrihItog : public ReceiptTest
{
};

} // namespace

TEST_F(ShtrihItog, GoodsLinesOnly)
{
    FrShtrih fr;
    EXPECT_EQ(fr.getItogFr(nullptr), 0);
    ASSERT_GE(chek.putNewRec(header(2)), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 15500, 0)), 0);
    // Nothing is sent: the object has no link at all.
    EXPECT_EQ(fr.getItogFr(&chek), 15500);
}
