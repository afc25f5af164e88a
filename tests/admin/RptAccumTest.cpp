// The accumulation list of the shift reports keeps the keys in the order
// they first appear and adds up under each.

#include "admin/RptAccum.h"

#include <gtest/gtest.h>

namespace {

struct Hour {
    int key;
    int count;
    long long sum;
};

} // namespace

TEST(RptAccum, KeysInOrderOfFirstAppearance)
{
    QList<Hour> hours;
    const int journal[][2] = {{14, 500}, {9, 100}, {14, 250}, {11, 70}, {9, 30}};
    for (const auto &r : journal) {
        Hour &h = rptAccumEntry(&hours, r[0]);
        ++h.count;
        h.sum += r[1];
    }
    ASSERT_EQ(hours.size(), 3);
    const int keys[] = {14, 9, 11};
    const int counts[] = {2, 2, 1};
    const long long sums[] = {750, 130, 70};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hours.at(i).key, keys[i]);
        EXPECT_EQ(hours.at(i).count, counts[i]);
        EXPECT_EQ(hours.at(i).sum, sums[i]);
    }
}
