/*
 * Timed pauses block in whole steps and read the clock only between them, so one of 250 ms takes
 * three steps, about 300 ms, and zero or a negative time returns at once.
 */
#include "common/Waiting.h"

#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"

#include <QCoreApplication>

static const int StepMs = 100;
static const int QuietMs = 1000;

void waitTimProcEvent(int ms)
{
    WaitNoLoop wait(StepMs);
    Z7Time time;
    time.start();
    while (time.elapsed() < ms)
        wait.step(true);
}

void waitTim(int ms)
{
    WaitNoLoop wait(StepMs);
    Z7Time time;
    time.start();
    while (time.elapsed() < ms) {
        wait.step(false);
        if (ms > QuietMs && time.elapsed() > QuietMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void waitEvent(bool *flag)
{
    if (!flag)
        return;
    while (!*flag)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
