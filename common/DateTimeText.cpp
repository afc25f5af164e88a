/*
 * Tests times and dates against intervals closed at both ends, and converts short date texts and
 * packed BCD times.
 */
#include "common/DateTimeText.h"

#include "common/MoneyArith.h"

bool testVremOtDo(const QTime &from, const QTime &to, const QTime &t)
{
    if (from == to)
        return true;
    if (to >= from)
        return from <= t && t <= to;
    // From 22:00 to 06:00, 23:00 passes by the first test and 05:00 by the second.
    return t >= from || t <= to;
}

bool testTimeOtDo(const QTime &from, const QTime &to, const QTime &t)
{
    return testVremOtDo(from, to, t);
}

bool testDateOtDo(const QDate &from, const QDate &to, const QDate &d)
{
    // Dates do not wrap as times do: with to before from, nothing matches.
    return from <= d && d <= to;
}

QDate toDateDD_MM_YY(const QString &text)
{
    QString s = text;
    return QDate::fromString(s.insert(6, QStringLiteral("20")), QStringLiteral("dd-MM-yyyy"));
}

QDate toDateDDMMYY(const QString &text)
{
    QString s = text;
    return QDate::fromString(s.insert(4, QStringLiteral("20")), QStringLiteral("ddMMyyyy"));
}

QDate toDateYYYY_MM_DD(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

int hhmmToInt(const QTime &time)
{
    return intToBcd(time.hour()) | (intToBcd(time.minute()) << 8);
}

QTime intTohhmm(int n)
{
    // Printing each byte in hexadecimal undoes the BCD: 0x3009 gives "09:30:00".
    const QString text = QStringLiteral("%1:%2:00")
                             .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((n >> 8) & 0xFF, 2, 16, QLatin1Char('0'));
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (t.isValid())
        return t;
    // A value that is no time, such as 0x000A, becomes midnight.
    return QTime::fromString(QStringLiteral("00:00"), QStringLiteral("hh:mm"));
}
