#ifndef Z7_FISCAL_FRTYPESTAT_H
#define Z7_FISCAL_FRTYPESTAT_H

#include <QDate>
#include <QDateTime>
#include <QTime>

// The status of a fiscal register as its driver's stat and errToStat answer
// it, and as the callers keep it (lastFrStat, doplastFrStat). Every field but
// rc is valid only when rc is 0.
struct FrTypeStat
{
    int rc = 0;           // 0 valid; else the code of the failed query or the one given to errToStat
    int fnPresent = 0;    // 1 with a fiscal storage
    int shiftState = 0;   // 0 closed, 1 open, 2 open longer than 24 hours
    int chekState = 0;    // 1 a document is open
    int chekType = 0;     // type of the open document (2 sale ... 5 purchase return)
    int lastChek = 0;     // number of the last document
    int lastShift = 0;    // number of the last closed shift
    QDate date;           // the register's date, null when unknown
    QTime time;           // the register's time, null when unknown
    int errFlags = 0;     // 0x02 blocked, 0x20 shift over 24 hours, 0x400 no answer
    int drawer = 0;       // 1 the cash drawer is open
    int rcBak = 0;        // the driver's code that explains the state
    int fdCount = 0;      // fiscal documents not yet sent to the data operator
    int lastFd = 0;       // number of the last fiscal document
    qint64 fiscalSign = 0;
    QDateTime dateTime;   // kept by the driver with the status
    int start = 0;        // kept by the driver with the status

    FrTypeStat() = default;
    FrTypeStat(const FrTypeStat &) = default;
    FrTypeStat &operator=(const FrTypeStat &) = default;
    FrTypeStat &operator=(FrTypeStat &&) = default;
};

#endif
