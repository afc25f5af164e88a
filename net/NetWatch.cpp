/*
 * Measures a wait in milliseconds, by the given clock source or else by Z7Time, and runs polling
 * loops on that reading. poll calls start itself; elapsed alone needs an earlier start.
 */
#include "net/NetWatch.h"

#include <QCoreApplication>

#include <limits>

NetWatch::NetWatch(const Source &source)
    : fSource(source)
{
}

void NetWatch::start()
{
    if (fSource)
        fStart = fSource();
    else
        fTime.start();
}

int NetWatch::elapsed() const
{
    if (!fSource)
        return fTime.elapsed();
    const qint64 ms = fSource() - fStart;
    // A source that steps back reads as 0, and a span beyond int is held at its maximum.
    if (ms < 0)
        return 0;
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

bool NetWatch::countdownDue(int elapsedMs, int timeoutSec, int *rest)
{
    // With timeoutSec 10, 3000 gives 7, while 3001 leaves rest untouched.
    if (elapsedMs % 1000 != 0)
        return false;
    if (rest)
        *rest = timeoutSec - elapsedMs / 1000;
    return true;
}

bool NetWatch::poll(qint64 limitMs, const std::function<bool(int)> &pass, int *lastMs)
{
    start();
    for (;;) {
        const int el = elapsed();
        if (lastMs)
            *lastMs = el;
        // Tested before pass, so a limit of 0 never calls it.
        if (el >= limitMs)
            return false;
        if (pass(el))
            return true;
        QCoreApplication::processEvents();
    }
}
