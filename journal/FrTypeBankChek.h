#ifndef Z7_JOURNAL_FRTYPEBANKCHEK_H
#define Z7_JOURNAL_FRTYPEBANKCHEK_H

#include <QStringList>

// One bank receipt of the card-payment shift report, with its slip lines.
struct FrTypeBankChek
{
    int int1 = 0;
    int int2 = 0;
    QStringList lines;
    int int3 = 0;
    int int4 = 0;
};

#endif
