/*
 * Wraps a monotonic timer and caps its 64-bit milliseconds at the largest int instead of letting
 * them wrap.
 */
#include "common/Z7Time.h"

#include <limits>

int Z7Time::waitStepUs = 1000;

int Z7Time::waitMs(int ms)
{
    if (ms <= 0)
        return 0;
    // Multiplied in 64 bits against overflow; 50 ms at 10 us each divide to 0 and become 1.
    const qint64 scaled = qint64(ms) * waitStepUs / 1000;
    return scaled < 1 ? 1 : scaled > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(scaled);
}

Z7Time::Z7Time()
    : QObject(nullptr)
{
}

void Z7Time::start()
{
    fTimer.start();
}

int Z7Time::restart()
{
    const int ms = elapsed();
    fTimer.start();
    return ms;
}

int Z7Time::elapsed() const
{
    if (!fTimer.isValid())
        return 0;
    const qint64 ms = fTimer.elapsed();
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}
