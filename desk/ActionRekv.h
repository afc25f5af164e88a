#ifndef Z7_DESK_ACTIONREKV_H
#define Z7_DESK_ACTIONREKV_H

#include <QString>

// A promotion as the discount system's promotion search fills it: the
// searched key, a second text, the goods code of the promotion goods, a
// fourth text and four integers.
struct ActionRekv
{
    QString key;
    QString text2;
    QString tovCode;
    QString text4;
    int i1 = 0;
    int i2 = 0;
    int i3 = 0;
    int i4 = 0;
};

#endif
