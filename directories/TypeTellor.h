#ifndef Z7_DIRECTORIES_TYPETELLOR_H
#define Z7_DIRECTORIES_TYPETELLOR_H

#include <QString>

// A cashier as documents name one: number, name and rights.
struct TypeTellor
{
    int nom = 0;
    QString name;
    int prava = 0;
};

#endif
