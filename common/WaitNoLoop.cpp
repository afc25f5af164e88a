/*
 * Each step blocks the calling thread until the sleep is over, so one object can be stepped
 * repeatedly.
 */
#include "common/WaitNoLoop.h"

#include <QCoreApplication>

WaitNoLoop::WaitNoLoop(int ms)
    : QThread(nullptr), fMs(ms)
{
}

void WaitNoLoop::run()
{
    QThread::msleep(ulong(fMs > 0 ? fMs : 0));
}

void WaitNoLoop::step(bool processEvents)
{
    start(QThread::InheritPriority);
    wait();
    if (processEvents)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
