#ifndef Z7_DISCOUNT_ACTIONREKV_H
#define Z7_DISCOUNT_ACTIONREKV_H

#include <QString>

// A promotion as the discount system's promotion search fills it: the
// promotion barcode searched for, its name, the goods with its quantity,
// the gift with its quantity (quantity scale), and the bonuses of both.
struct ActionRekv
{
    QString shk;
    QString naim;
    QString kodTov;
    int kolTov = 0;
    QString kodPdk;
    int kolPdk = 0;
    int bonTov = 0;
    int bonPdk = 0;
};

#endif
