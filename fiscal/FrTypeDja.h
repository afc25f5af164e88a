#ifndef Z7_FISCAL_FRTYPEDJA_H
#define Z7_FISCAL_FRTYPEDJA_H

// Cash-drawer opening parameters given to a driver's djaOtkr; a null record
// makes the driver use its own drawer settings.
struct FrTypeDja
{
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    unsigned char flag3 = 0;
    int value = 0;
};

#endif
