#ifndef Z7_JOURNAL_FRTYPEBANKCHEK_H
#define Z7_JOURNAL_FRTYPEBANKCHEK_H

#include <QStringList>
#include <QtGlobal>

// One bank receipt of the card-payment shift report, with its slip lines.
struct FrTypeBankChek
{
    int int1 = 0;      // the receipt's card amount in the journal, kopecks
    qint64 int2 = 0;   // the amount of the terminal's slip, kopecks
    QStringList lines;
    int int3 = 0;
    int int4 = 0;
};

#endif
