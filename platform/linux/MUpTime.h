#ifndef MUPTIME_H
#define MUPTIME_H

#include <QObject>

// How long the terminal has been running, from the kernel's uptime file.
class MUpTime : public QObject
{
public:
    // Reads the uptime file and splits the time; false when it cannot be
    // read or is not two numbers (the members stay, but upTimeSec is 0 after
    // an unreadable number).
    [[nodiscard]] bool refreshUpTimeData();

    quint64 upTimeSec = 0; // whole seconds since the kernel started
    qint64 upSec = 0;      // 0..59
    qint64 upMin = 0;      // 0..59 once the hours are split off
    int upHour = 0;        // 0..23 once the days are split off
    int upDay = 0;
    double idleSec = 0;    // the kernel's idle time
};

#endif
