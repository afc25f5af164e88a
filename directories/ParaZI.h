#ifndef Z7_DIRECTORIES_PARAZI_H
#define Z7_DIRECTORIES_PARAZI_H

// Shift key: the Z number of a shift and the journal index that tells apart
// journals with the same Z number. (0, 0) is the current, open shift.

#include <QList>
#include <QMetaType>

struct ParaZI
{
    int z = 0;
    int i = 0;

    ParaZI() = default;
    ParaZI(int zz, int ii) : z(zz), i(ii) {}

    bool isCurrent() const { return z == 0 && i == 0; }
    bool operator==(const ParaZI &o) const { return z == o.z && i == o.i; }
    bool operator!=(const ParaZI &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(ParaZI)

#endif
