/*
 * Overloads of GoogleTest's PrintTo for QString, QByteArray and QStringList, so that a failed
 * comparison shows the quoted text; a list prints in brackets with a comma after each item.
 */
#ifndef Z7_TESTS_EGAIS_QTPRINT_H
#define Z7_TESTS_EGAIS_QTPRINT_H

// Readable failure output of Qt texts in these tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\",";
    *os << ']';
}

#endif
