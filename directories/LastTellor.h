#ifndef Z7_DIRECTORIES_LASTTELLOR_H
#define Z7_DIRECTORIES_LASTTELLOR_H

// The last employee who opened an operating mode, as the cashier directory
// gave them at that moment.

#include <QString>

struct TypeLastTellor
{
    int nom = 0;
    QString fio;
    int prava = 0;
    QString sprava;
};

extern TypeLastTellor lastTellor;

#endif
