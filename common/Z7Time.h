#ifndef Z7TIME_H
#define Z7TIME_H

#include <QElapsedTimer>
#include <QObject>

// Stopwatch in milliseconds for time-outs. It runs on a monotonic clock, so
// setting the terminal's clock does not shorten or stretch a time-out.
class Z7Time : public QObject
{
    Q_OBJECT
public:
    Z7Time();

    void start();
    // Milliseconds since the last start; starts again from now.
    [[nodiscard]] int restart();
    // Does nothing; the stopwatch keeps running.
    void stop() {}
    // Milliseconds since the last start (0 before the first start).
    int elapsed() const;

    // The device drivers write their pauses and time-outs in the device's
    // milliseconds and wait waitMs() of them: one such millisecond lasts
    // waitStepUs microseconds (1000 in the program; tests shorten it).
    static int waitStepUs;
    [[nodiscard]] static int waitMs(int ms);

private:
    QElapsedTimer fTimer;
};

#endif
