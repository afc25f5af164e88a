#include "common/MDelayWorks.h"

#include <QEventLoop>
#include <QTimer>

#include <time.h>

static void sleepFor(unsigned long sec, unsigned long nsec)
{
    struct timespec ts;
    ts.tv_sec = time_t(sec);
    ts.tv_nsec = long(nsec);
    nanosleep(&ts, nullptr);
}

void MDelayWorks::sleepMs(unsigned long ms)
{
    sleepFor(ms / 1000, (ms % 1000) * 1000000UL);
}

void MDelayWorks::sleepUs(unsigned long us)
{
    sleepFor(us / 1000000, (us % 1000000) * 1000UL);
}

void MDelayWorks::sleepNs(unsigned long ns)
{
    sleepFor(0, ns);
}

void MDelayWorks::delayMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
