#ifndef Z7_JOURNAL_FRTYPEOPER_H
#define Z7_JOURNAL_FRTYPEOPER_H

#include <QString>

// One operation block of the shift report ("ПРОДАЖА       " ...); amounts in
// kopecks, 64-bit.
struct FrTypeOper
{
    QString name;        // padded to 14 characters
    int count = 0;       // documents
    qint64 total = 0;
    int nalCount = 0;    // cash part
    qint64 nalTotal = 0;
    int opl2Count = 0;   // payment 2
    qint64 opl2Total = 0;
    qint64 dop1 = 0;     // payment 3
    qint64 dop2 = 0;
    int opl3Count = 0;   // payment 4 (fast payments)
    qint64 opl3Total = 0;
    qint64 okrTotal = 0; // rounding
};

#endif
