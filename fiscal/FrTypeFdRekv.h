#ifndef Z7_FISCAL_FRTYPEFDREKV_H
#define Z7_FISCAL_FRTYPEFDREKV_H

#include <QDate>
#include <QString>
#include <QTime>

// The requisites of the last fiscal document, for the receipt journal.
struct FrTypeFdRekv
{
    int rc = 0;
    int fdNumber = 0;
    QDate date;
    QTime time;
    qint64 fiscalSign = 0;
    QString fnNumber;
};

#endif
