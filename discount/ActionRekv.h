#ifndef Z7_DISCOUNT_ACTIONREKV_H
#define Z7_DISCOUNT_ACTIONREKV_H

#include <QString>

// A promotion as the discount system's promotion search fills it: the
// promotion barcode searched for, its name, the goods with its quantity,
// the gift with its quantity (quantity scale), and the bonus percents of
// both (hundredths of a percent).
struct ActionRekv
{
    QString shkAct;
    QString naimAct;
    QString kodTov;
    int kolTov = 0;
    QString kodPdrk;
    int kolPdrk = 0;
    int bonTov = 0;
    int bonPdrk = 0;
};

#endif
