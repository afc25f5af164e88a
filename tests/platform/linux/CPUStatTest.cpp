/*
 * Drives CPUStat through a statistics file in a temporary device root. Each step rewrites the file
 * with cumulative counters and calls onTimer by hand, so the shares come from two known samples
 * and not from the load of the machine. The share calls such as user() cover the last interval,
 * while average() covers the counters since their start. The root must exist before CPUStat, which
 * takes its first sample on construction.
 */
#include <gtest/gtest.h>

#include "CPUStat.h"
#include "support/DeviceRoot.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The cpu0 and intr lines must be ignored by the parser: the arguments go to the summary line
// alone.
QByteArray statLine(quint64 user, quint64 nice, quint64 system, quint64 idle, quint64 iowait, quint64 irq,
                    quint64 softirq, quint64 steal)
{
    return QStringLiteral("cpu  %1 %2 %3 %4 %5 %6 %7 %8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 5\n")
        .arg(user)
        .arg(nice)
        .arg(system)
        .arg(idle)
        .arg(iowait)
        .arg(irq)
        .arg(softirq)
        .arg(steal)
        .toLatin1();
}

} // namespace

TEST(CPUStatTest, SharesOfTheLastInterval)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.write(CPU_USE_PATH, statLine(100, 10, 50, 800, 20, 5, 5, 10)));
    CPUStat cpu;
    EXPECT_EQ(cpu.statPath, root.path(CPU_USE_PATH));
    EXPECT_EQ(cpu.current.total, 1000u);
    EXPECT_EQ(cpu.user(), 0) << "no interval yet";
    // Idle and iowait do not count as load: 100 + 10 + 50 + 5 + 5 + 10 = 180 of 1000 ticks, so 18.
    EXPECT_EQ(cpu.average(), 18);

    // the next 400 ticks: 120 user, 20 nice, 40 system, 160 idle, 40 iowait, 8 irq, 8 softirq, 4 steal
    ASSERT_TRUE(root.write(CPU_USE_PATH, statLine(220, 30, 90, 960, 60, 13, 13, 14)));
    QSignalSpy info(&cpu, &CPUStat::refreshInfo);
    cpu.onTimer();
    EXPECT_EQ(info.size(), 1);
    EXPECT_EQ(cpu.totalDelta, 400u);
    const int expected[][2] = {{cpu.user(), 30},  {cpu.nice(), 5},    {cpu.system(), 10}, {cpu.idle(), 40},
                               {cpu.iowait(), 10}, {cpu.irq(), 2},    {cpu.softirq(), 2}, {cpu.steal(), 1},
                               {cpu.busy(), 50}};
    for (const auto &e : expected)
        EXPECT_EQ(e[0], e[1]);

    // no tick between the samples: every share 0
    cpu.onTimer();
    EXPECT_EQ(cpu.totalDelta, 0u);
    for (int v : {cpu.user(), cpu.nice(), cpu.system(), cpu.idle(), cpu.iowait(), cpu.irq(), cpu.softirq(),
                  cpu.steal(), cpu.busy()})
        EXPECT_EQ(v, 0);

    // counters near 2^32: the load since start stays a percentage, the interval wraps soundly
    const quint64 big = 4294967000ull;
    ASSERT_TRUE(root.write(CPU_USE_PATH, statLine(big, big, big, big, big, big, big, big)));
    cpu.onTimer();
    EXPECT_GE(cpu.average(), 0);
    EXPECT_LE(cpu.average(), 100);
    // Six of the eight equal counters are load, so 75. The sum of all eight no longer fits in 32
    // bits.
    EXPECT_EQ(cpu.average(), 75);
    ASSERT_TRUE(root.write(CPU_USE_PATH, statLine(big + 200, big, big, big + 200, big, big, big, big)));
    cpu.onTimer();
    EXPECT_EQ(cpu.user(), 50);
    EXPECT_EQ(cpu.idle(), 50);

    // an unreadable file: zero sample, zero shares
    QFile::remove(root.path(CPU_USE_PATH));
    cpu.onTimer();
    EXPECT_EQ(cpu.current.total, 0u);
    // Now both samples are zero, so the interval is zero too and must not be divided by.
    cpu.onTimer();
    EXPECT_EQ(cpu.user(), 0);
    EXPECT_EQ(cpu.average(), 0);
}

TEST(CPUStatTest, RefreshIntervalChangesAtOnce)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.write(CPU_USE_PATH, statLine(1, 1, 1, 1, 1, 1, 1, 1)));
    CPUStat cpu;
    EXPECT_EQ(cpu.refreshTimer.interval(), 1500);
    EXPECT_TRUE(cpu.refreshTimer.isActive());
    QSignalSpy info(&cpu, &CPUStat::refreshInfo);
    cpu.setRefreshTime(100);
    EXPECT_EQ(cpu.refreshTimer.interval(), 100);
    // Two signals within a second cannot come from the former 1500 ms interval.
    QTRY_VERIFY_WITH_TIMEOUT(info.size() >= 2, 1000);
}
