/*
 * Splits the system's running time into days, hours, minutes and seconds.
 */
#include "MUpTime.h"

#include "WinSysApi.h"

bool MUpTime::refreshUpTimeData()
{
    upTimeSec = WinSysApi::current()->GetTickCount64() / 1000;
    upHour = 0;
    upDay = 0;
    idleSec = 0;
    upSec = qint64(upTimeSec % 60);
    upMin = qint64(upTimeSec / 60);
    // 93784 s is 1563 min 4 s, then 26 h 3 min, then 1 day 2 h.
    if (upMin > 59) {
        upHour = int(upMin / 60);
        upMin %= 60;
    }
    if (upHour > 23) {
        upDay = upHour / 24;
        upHour %= 24;
    }
    return true;
}
