#include "common/LocalClock.h"

#include "common/TextHelpers.h"

#include <cstdio>

namespace {

// The offset read last and the minute of UTC it holds for, per thread: the
// log writes from its own threads.
struct Offset {
    qint64 minute = -1;
    int seconds = 0;
};
thread_local Offset held;

} // namespace

QDateTime LocalClock::now()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // the minute counted from the epoch, rounded down for times before it too
    const qint64 minute = ms >= 0 ? ms / 60000 : (ms - 59999) / 60000;
    if (minute != held.minute) {
        held.seconds = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
        held.minute = minute;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, held.seconds);
}

QString LocalClock::stamp()
{
    const QDateTime at = now();
    const QDate d = at.date();
    const QTime t = at.time();
    // A valid moment of a year from 0 on, its every part in the range of
    // its digits, is written digit by digit; any other as printf writes it.
    if (d.isValid() && t.isValid() && d.year() >= 0) {
        char text[24];
        char *p = text;
        putZeroPadded(&p, d.day(), 2);
        *p++ = '/';
        putZeroPadded(&p, d.month(), 2);
        *p++ = '/';
        putZeroPadded(&p, d.year() % 100, 2);
        *p++ = ' ';
        putZeroPadded(&p, t.hour(), 2);
        *p++ = ':';
        putZeroPadded(&p, t.minute(), 2);
        *p++ = ':';
        putZeroPadded(&p, t.second(), 2);
        *p++ = '.';
        putZeroPadded(&p, t.msec(), 3);
        *p++ = ' ';
        return QString::fromLatin1(text, int(p - text));
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d.%03d ", d.day(), d.month(),
                                d.year() % 100, t.hour(), t.minute(), t.second(), t.msec());
    return QString::fromLatin1(text, n > 0 && n < int(sizeof text) ? n : 0);
}
