#include "fiscal/FiscReg.h"

FiscReg *fiscReg = nullptr;
FiscReg *dopfiscReg = nullptr;
FrTypeStat lastFrStat;
FrTypeStat doplastFrStat;
