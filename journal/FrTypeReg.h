#ifndef Z7_JOURNAL_FRTYPEREG_H
#define Z7_JOURNAL_FRTYPEREG_H

#include <QString>

// One counter block of the shift report ("СКИДОК        " ...).
struct FrTypeReg
{
    QString name;    // padded to 14 characters
    int count = 0;
    qint64 total = 0;   // kopecks
};

#endif
