/*
 * Feeds sample lines to MUpTime through a /proc/uptime file in a test root and checks the split
 * into days, hours, minutes and seconds, then what lines it rejects leave behind. One MUpTime
 * object serves all steps, so the later checks rest on values from earlier ones.
 */
#include <gtest/gtest.h>

#include "support/DeviceRoot.h"

#include "MUpTime.h"

TEST(MUpTimeTest, SplitsTheKernelsUptime)
{
    // The fraction is dropped, not rounded: 3599.99 gives 3599. The first row is 86400 + 2 * 3600
    // + 3 * 60 + 4 = 93784.
    const struct {
        const char *line;
        bool ok;
        quint64 total;
        int day, hour;
        qint64 min, sec;
        double idle;
    } cases[] = {
        {"93784.56 12.25\n", true, 93784, 1, 2, 3, 4, 12.25},
        {"59.00 1.00\n", true, 59, 0, 0, 0, 59, 1.0},
        {"3599.99 1.00\n", true, 3599, 0, 0, 59, 59, 1.0},
        {"3600.00 7.5\n", true, 3600, 0, 1, 0, 0, 7.5},
        {"86400.00 0.00\n", true, 86400, 1, 0, 0, 0, 0.0},
    };
    z7test::DeviceRoot root;
    MUpTime up;
    // No uptime file has been written yet, so the refresh has to fail.
    EXPECT_FALSE(up.refreshUpTimeData());
    for (const auto &c : cases) {
        root.write(QStringLiteral("/proc/uptime"), c.line);
        ASSERT_EQ(up.refreshUpTimeData(), c.ok) << c.line;
        EXPECT_EQ(up.upTimeSec, c.total) << c.line;
        EXPECT_EQ(up.upDay, c.day) << c.line;
        EXPECT_EQ(up.upHour, c.hour) << c.line;
        EXPECT_EQ(up.upMin, c.min) << c.line;
        EXPECT_EQ(up.upSec, c.sec) << c.line;
        EXPECT_DOUBLE_EQ(up.idleSec, c.idle) << c.line;
    }
    // malformed lines change nothing but an unreadable number
    for (const char *bad : {"1 2 3\n", "93784.56\n", "", "abc.00 1.0\n"}) {
        root.write(QStringLiteral("/proc/uptime"), bad);
        EXPECT_FALSE(up.refreshUpTimeData()) << bad;
        // Day 1 and idle 0.0 are left from the last good row, 86400.00.
        EXPECT_EQ(up.upDay, 1) << bad;
        EXPECT_DOUBLE_EQ(up.idleSec, 0.0) << bad;
    }
    root.write(QStringLiteral("/proc/uptime"), "1.5 0\n");
    EXPECT_FALSE(up.refreshUpTimeData());
    // The 86400 of the last good row is gone although the refresh failed, so the total means
    // nothing after a false result.
    EXPECT_EQ(up.upTimeSec, 0u);
}
