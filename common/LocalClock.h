#ifndef Z7_COMMON_LOCALCLOCK_H
#define Z7_COMMON_LOCALCLOCK_H

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The wall clock in local time for the paths a scan and a report walk take
// many times over. QDate::currentDate and QTime::currentTime ask the time
// zone each time (a look at its file on the disk); here the clock is read
// every time, the zone's offset from UTC once a minute: a zone changes its
// offset only on a whole minute, so the moment is the same as theirs, a zone
// set anew on the machine being taken from the next minute on.
class LocalClock
{
public:
    // Now, as a moment with its offset from UTC.
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }
    // "dd/MM/yy HH:mm:ss.zzz " of now, the stamp of a line on the console.
    static QString stamp();
};

#endif
