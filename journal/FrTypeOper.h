#ifndef Z7_JOURNAL_FRTYPEOPER_H
#define Z7_JOURNAL_FRTYPEOPER_H

#include <QString>

// One operation block of the shift report ("ПРОДАЖА       " ...).
struct FrTypeOper
{
    QString name;        // padded to 14 characters
    int count = 0;       // documents
    int total = 0;
    int nalCount = 0;    // cash part
    int nalTotal = 0;
    int opl2Count = 0;   // payment 2
    int opl2Total = 0;
    int dop1 = 0;
    int dop2 = 0;
    int opl3Count = 0;   // payment 3
    int opl3Total = 0;
    int okrTotal = 0;    // rounding
};

#endif
