#ifndef Z7_COMMON_PKDIG_H
#define Z7_COMMON_PKDIG_H

// The program key names of the ten digit keys, "0" to "9": the position of
// a name is its digit.

#include <QStringList>

inline const QStringList &pkDig()
{
    static const QStringList names{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                   QStringLiteral("9")};
    return names;
}

#endif
