// Rounding of receipt totals: only the single digit just below the rounding
// unit decides; a negative amount is rounded by its magnitude.
#include "settings/NastrTerm.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct OkrCase {
    int summa;
    int znak;
    int tip;
    int expected;
};

// A case by its numbers, so that its test's name is read and stays the same
// from build to build.
void PrintTo(const OkrCase &c, std::ostream *os)
{
    *os << "summa " << c.summa << " znak " << c.znak << " tip " << c.tip;
}

class NastrTermSumOkrTest : public ::testing::TestWithParam<OkrCase> {};

TEST_P(NastrTermSumOkrTest, RoundsByPositionAndKind)
{
    const OkrCase c = GetParam();
    EXPECT_EQ(NastrTerm::sumOkr(c.summa, c.znak, c.tip), c.expected)
        << "summa " << c.summa << " znak " << c.znak << " tip " << c.tip;
}

INSTANTIATE_TEST_SUITE_P(NastrTerm, NastrTermSumOkrTest, ::testing::Values(
    // position 2, kind 0: only the tens digit counts
    OkrCase{12345, 2, 0, 12300}, OkrCase{12355, 2, 0, 12400}, OkrCase{12349, 2, 0, 12300},
    // position 2, kind 3: a zero tens digit is not rounded up
    OkrCase{12301, 2, 3, 12300}, OkrCase{12310, 2, 3, 12400}, OkrCase{12300, 2, 3, 12300},
    // position 1, kind 1: five stays, six goes up
    OkrCase{1005, 1, 1, 1000}, OkrCase{1006, 1, 1, 1010},
    // kind 2 always cuts
    OkrCase{12399, 2, 2, 12300}, OkrCase{1999, 3, 2, 1000},
    // position 3 looks at the hundreds digit only
    OkrCase{12499, 3, 0, 12000}, OkrCase{12500, 3, 0, 13000}, OkrCase{12099, 3, 3, 12000},
    // positions outside 1 to 3 and unknown kinds leave the amount
    OkrCase{12345, 0, 0, 12345}, OkrCase{12345, 4, 3, 12345}, OkrCase{12345, -1, 0, 12345},
    OkrCase{12345, 2, 4, 12345},
    // negative amounts: the magnitude is rounded and the sign kept
    OkrCase{-15, 1, 0, -20}, OkrCase{-15, 1, 1, -10}, OkrCase{-15, 1, 2, -10}, OkrCase{-15, 1, 3, -20},
    OkrCase{-16, 1, 0, -20}, OkrCase{-20, 1, 3, -20}, OkrCase{-5, 1, 3, -10}, OkrCase{-12355, 2, 0, -12400},
    OkrCase{0, 2, 3, 0}));

TEST(NastrTermOkrTest, TotalFollowsConfiguredPositionAndKind)
{
    NastrTerm nt;
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 0;
    EXPECT_EQ(nt.itogOkr(12355), 12400);
    EXPECT_EQ(nt.rezOkr(12355), 55);
    nt.itogZnakOkr = 1;
    nt.itogTipOkr = 3;
    EXPECT_EQ(nt.itogOkr(12301), 12310);
    EXPECT_EQ(nt.rezOkr(12301), 1);
    nt.itogZnakOkr = 3;
    EXPECT_EQ(nt.rezOkr(12345), 345);
    EXPECT_EQ(nt.rezOkr(-1234), -234);
    for (int znak : {0, 4}) {
        nt.itogZnakOkr = znak;
        EXPECT_EQ(nt.itogOkr(12345), 12345);
        EXPECT_EQ(nt.rezOkr(12345), 0);
    }
    EXPECT_EQ(NastrTerm::genOkr(12345), 12345);
}

} // namespace
