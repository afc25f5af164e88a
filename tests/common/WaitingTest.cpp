#include <gtest/gtest.h>

#include "common/WaitNoLoop.h"
#include "common/Waiting.h"
#include "common/Z7Time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// A zero timer that runs only when window events are processed.
struct EventProbe {
    EventProbe()
    {
        QTimer::singleShot(0, [this]() { ran = true; });
    }
    ~EventProbe()
    {
        // drain the timer so it cannot touch a dead probe
        if (!ran)
            QCoreApplication::processEvents();
    }
    bool ran = false;
};

} // namespace

TEST(Z7TimeTest, StopwatchBeforeAndAfterStart)
{
    Z7Time t;
    EXPECT_EQ(t.elapsed(), 0);
    EXPECT_EQ(t.restart(), 0);
    t.start();
    QThread::msleep(60);
    t.stop();
    EXPECT_GE(t.elapsed(), 60);
    const int first = t.restart();
    EXPECT_GE(first, 60);
    EXPECT_LT(t.elapsed(), 60);
}

TEST(WaitingTest, WaitTimProcEventSteps)
{
    {
        EventProbe probe;
        QElapsedTimer clock;
        clock.start();
        waitTimProcEvent(0);
        waitTimProcEvent(-5);
        EXPECT_LT(clock.elapsed(), 50);
        EXPECT_FALSE(probe.ran);
    }
    {
        EventProbe probe;
        QElapsedTimer clock;
        clock.start();
        waitTimProcEvent(1);
        EXPECT_GE(clock.elapsed(), 95);
        EXPECT_LT(clock.elapsed(), 190);
        EXPECT_TRUE(probe.ran);
    }
    {
        QElapsedTimer clock;
        clock.start();
        // At least the time asked: three steps of 100 ms, or fewer longer
        // ones on a busy machine.
        waitTimProcEvent(250);
        EXPECT_GE(clock.elapsed(), 250);
    }
}

TEST(WaitingTest, WaitTimRunsEventsOnlyAfterTheFirstSecond)
{
    {
        EventProbe probe;
        QElapsedTimer clock;
        clock.start();
        waitTim(1000);
        EXPECT_GE(clock.elapsed(), 1000);
        EXPECT_FALSE(probe.ran);
    }
    {
        EventProbe probe;
        QElapsedTimer clock;
        clock.start();
        waitTim(1001);
        EXPECT_GE(clock.elapsed(), 1001);
        EXPECT_TRUE(probe.ran);
    }
}

TEST(WaitingTest, WaitEvent)
{
    {
        EventProbe probe;
        bool flag = true;
        waitEvent(&flag);
        EXPECT_FALSE(probe.ran);
    }
    bool flag = false;
    QTimer::singleShot(50, [&flag]() { flag = true; });
    QElapsedTimer clock;
    clock.start();
    waitEvent(&flag);
    EXPECT_TRUE(flag);
    EXPECT_GE(clock.elapsed(), 40);
}

TEST(WaitingTest, WaitNoLoopCanBeRunAgain)
{
    WaitNoLoop w(30);
    QElapsedTimer clock;
    clock.start();
    w.step(false);
    w.step(false);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_TRUE(w.isFinished());
}
