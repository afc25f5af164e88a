#ifndef Z7_TABLES_FIELDHELPERS_H
#define Z7_TABLES_FIELDHELPERS_H

#include "common/MoneyArith.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

class BinTabDsr;
#include <QStringList>

// Type classes of field type codes (BinFldDsr::Type).
[[nodiscard]] bool isText(int type);      // TEXT, TEXTLFF, TEXTLZ
[[nodiscard]] bool isDigit(int type);     // DIGIT, DIGITLFF, DIGITLZ
[[nodiscard]] bool isNumber(int type);    // INTEGER, SUMMA, KOLICH, PROCENT, CELKOLICH, DNINEDELI, CHISLAMESJACA
[[nodiscard]] bool isBcd(int type);       // BCD, BCDR0, BCDLF
[[nodiscard]] bool isDateTime(int type);  // DATE, TIME, DATETIME, TIMEHM, DATETIMEHM, DATEYYYY, code 30

// The text without its trailing / leading run of ch, never shorter than one
// character.
QString mtrailing(const QString &text, QChar ch);
QString mheading(const QString &text, QChar ch);
QByteArray mtrailing(const QByteArray &text, char ch);
QByteArray mheading(const QByteArray &text, char ch);
// The text without its trailing run of ch, down to empty.
QString mtrailingz(const QString &text, QChar ch);
QByteArray mtrailingz(const QByteArray &text, char ch);

// -1 without ".", -2 with more than one, else the characters after the ".".
[[nodiscard]] int dpFromNumber(const QString &text);
[[nodiscard]] int toNearEven(int n);

// "dd?MM?yy" (years 2000..2099) and "dd?MM?yyyy"; with an empty sep the
// separator is the third character. Failure: ok false and today's date.
QDate getDate_ddMMyy(const QString &text, bool *ok, const QString &sep = QString());
QDate getDate_ddMMyyyy(const QString &text, bool *ok, const QString &sep = QString());
// "HH:mm:ss" and "HH:mm". Failure: ok false and the current time.
// "HH:mm:ss" read without the time zone; an invalid time for any other text.
QTime parseTime_HHmmss(const QString &text);
QTime getTime_HHmmss(const QString &text, bool *ok);
QTime getTime_HHmm(const QString &text, bool *ok);

// The item list of an enumeration field, handed over by reference: the list
// must live as long as the layout. A field without a default takes the first
// item as its default. False when the layout has no such field.
QStringList *getEnumItems(BinTabDsr *tab, const QString &name);
[[nodiscard]] bool setEnumItems(BinTabDsr *tab, const QString &name, QStringList *items);

#endif
