#ifndef Z7_FISCAL_FRTYPEITOGREZ_H
#define Z7_FISCAL_FRTYPEITOGREZ_H

// The result of a driver's itog.
struct FrTypeItogRez
{
    int rc = 0;
    int dokNom = 0;    // document number
    int sdacha = 0;    // change to give the buyer, kopecks
    int rezerv = 0;
};

#endif
