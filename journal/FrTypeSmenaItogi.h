#ifndef Z7_JOURNAL_FRTYPESMENAITOGI_H
#define Z7_JOURNAL_FRTYPESMENAITOGI_H

#include <QtGlobal>

// The shift totals of one operation kind (receipt type 2 to 5) as a register
// counts them. Payment kinds in order: cash, payment 2, payment 3, payment 4.
// The amounts are kopecks in 64 bits: a register's shift can pass what an
// int holds.
struct FrTypeSmenaItogi
{
    int rc = 0;       // 0 valid; -1 the register keeps no shift totals
    int type = 0;     // the operation kind asked for
    int count = 0;    // documents of that kind in the shift
    qint64 total = 0; // their total
    qint64 sums[4] = {0, 0, 0, 0};
    int counts[4] = {0, 0, 0, 0};
    qint64 kop = 0;   // one further amount of the kind
};

#endif
