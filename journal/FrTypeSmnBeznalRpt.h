#ifndef Z7_JOURNAL_FRTYPESMNBEZNALRPT_H
#define Z7_JOURNAL_FRTYPESMNBEZNALRPT_H

#include "journal/FrTypeBankChek.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The card-payment part of the shift report, filled by a bank terminal
// driver. A copy is a record of its own, bank receipts and slip lines
// included.
struct FrTypeSmnBeznalRpt
{
    int rc = 0;
    int int1 = 0;
    int int2 = 0;
    int int3 = 0;
    QString text;
    QDate date1;
    QTime time1;
    QDate date2;
    QTime time2;
    qint64 int4 = 0;    // the shift's non-cash total, kopecks
    int int5 = 0;
    QList<FrTypeBankChek> cheks;
    qint64 int6 = 0;   // the terminal's total of the shift's cheques, kopecks
    int int7 = 0;      // the cheques with an amount
    QStringList messages;   // printed under "Сообщения"
};

#endif
