#ifndef Z7_FISCAL_TYPETRNRVR_H
#define Z7_FISCAL_TYPETRNRVR_H

#include <QByteArray>

// One decoded requisite of a fiscal document.
struct TypeTrNrVr
{
    int type = -1;        // format type number; -1 for an unknown tag or format
    unsigned int tag = 0;
    QByteArray value;     // without tag and length
};

#endif
