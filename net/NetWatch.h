#ifndef NETWATCH_H
#define NETWATCH_H

#include "common/Z7Time.h"

#include <QtGlobal>
#include <functional>

// Stopwatch of one network wait. It reads the program's stopwatch (Z7Time)
// unless a clock source is given: a function that returns the current time
// in milliseconds on any fixed scale (a test puts its own clock here, so a
// one-minute time-out runs in a moment).
class NetWatch
{
public:
    using Source = std::function<qint64()>;

    explicit NetWatch(const Source &source = Source());

    void start();
    // Milliseconds since start.
    int elapsed() const;

    // One wait of polling passes, started now: each pass reads the elapsed
    // milliseconds, ends the wait when they reach limitMs, else runs `pass`
    // (true ends the wait) and lets the pending events run. No sleep. True
    // when `pass` ended the wait, false at the limit; lastMs gets the
    // elapsed time of the last pass.
    [[nodiscard]] bool poll(qint64 limitMs, const std::function<bool(int elapsedMs)> &pass, int *lastMs = nullptr);

    // Countdown rule of the waits: a pass whose elapsed milliseconds are an
    // exact multiple of 1000 (0 included) offers the seconds left. True when
    // this pass offers them; rest is then timeoutSec - elapsed / 1000.
    [[nodiscard]] static bool countdownDue(int elapsedMs, int timeoutSec, int *rest);

private:
    Source fSource;
    Z7Time fTime;
    qint64 fStart = 0;
};

#endif
