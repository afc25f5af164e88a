#ifndef Z7_COMMON_DATETIMETEXT_H
#define Z7_COMMON_DATETIMETEXT_H

#include <QDate>
#include <QString>
#include <QTime>

// True when t lies in [from, to]; from equal to to is the whole day, and
// to before from is an interval that runs past midnight.
[[nodiscard]] bool testVremOtDo(const QTime &from, const QTime &to, const QTime &t);
[[nodiscard]] bool testTimeOtDo(const QTime &from, const QTime &to, const QTime &t);
[[nodiscard]] bool testDateOtDo(const QDate &from, const QDate &to, const QDate &d);

// "dd-MM-yy", "ddMMyy" (years 2000-2099) and "yyyy-MM-dd" texts to dates;
// an unparsable text gives an invalid date.
QDate toDateDD_MM_YY(const QString &text);
QDate toDateDDMMYY(const QString &text);
QDate toDateYYYY_MM_DD(const QString &text);

// Hours and minutes as two packed BCD bytes, hours in the low byte (09:30 -> 0x3009).
[[nodiscard]] int hhmmToInt(const QTime &time);
QTime intTohhmm(int n);

#endif
