#ifndef MUPTIME_H
#define MUPTIME_H

#include <QObject>

// How long Windows has been running, from its millisecond tick counter
// (a 32-bit counter: it starts again after about 49.7 days).
class MUpTime : public QObject
{
public:
    // Always true.
    [[nodiscard]] bool refreshUpTimeData();

    quint64 upTimeSec = 0; // whole seconds since Windows started
    qint64 upSec = 0;      // 0..59
    qint64 upMin = 0;      // 0..59 once the hours are split off
    int upHour = 0;        // 0..23 once the days are split off
    int upDay = 0;
    double idleSec = 0;    // not known here: 0
};

#endif
