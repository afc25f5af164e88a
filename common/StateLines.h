#ifndef Z7_COMMON_STATELINES_H
#define Z7_COMMON_STATELINES_H

#include <QDateTime>
#include <QString>

// Lines "name=value" of state files, one value a line.
// Numbers carry a decimal point placed by a fixed number of decimals
// (-1: the plain number); dates and times are "dd-MM-yyyy hh:mm".

QString nIntToStr(const QString &name, qint64 value, int decimals);
qint64 nIntFromStr(const QString &line, const QString &name, int decimals, bool *ok = nullptr);
qint64 nIntFromStrDflt(const QString &line, const QString &name, int decimals, qint64 dflt,
                       bool *ok = nullptr);
QString nStrToStr(const QString &name, const QString &text);
QString nStrFromStr(const QString &line, const QString &name, bool *ok = nullptr);
QString nDatTimToStr(const QString &name, const QDateTime &time);
QDateTime nDatTimFromStr(const QString &line, const QString &name, bool *ok = nullptr);

// Debug texts "name=value " with true/false or the decimal number.
QString boolToNeqV(const QString &name, bool value);
QString intToNeqV(const QString &name, int value);

#endif
