#ifndef Z7_JOURNAL_FRTYPESMNRPT_H
#define Z7_JOURNAL_FRTYPESMNRPT_H

#include "journal/FrTypeOper.h"
#include "journal/FrTypeReg.h"

#include <QDate>
#include <QString>
#include <QTime>

// The shift report built from a shift journal: four operation blocks (sale,
// sale return, purchase, purchase return) and six counter blocks (discounts,
// surcharges, cancellations, cash-in, cash-out, storno). A copy is a record
// of its own: changing it leaves the original as it was.
struct FrTypeSmnRpt
{
    int rc = 0;
    int z = 0;          // the shift reference (ParaZI)
    int index = 0;
    int dop = 0;
    QString text;
    QDate firstDate;    // first document of the shift
    QTime firstTime;
    QDate lastDate;     // last document of the shift
    QTime lastTime;
    FrTypeOper oper[4];
    FrTypeReg reg[6];
    // Net total, net cash, net rounding, net card total (kopecks) and the
    // number of card receipts.
    qint64 dopInt[5] = {0, 0, 0, 0, 0};
};

#endif
