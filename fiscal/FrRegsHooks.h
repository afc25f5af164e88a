#ifndef Z7_FISCAL_FRREGSHOOKS_H
#define Z7_FISCAL_FRREGSHOOKS_H

// What the floors below the registers ask of the two fiscal registers
// (fiscReg, dopfiscReg): one object answering their hooks, installed by
// every register made.

#include "directories/FrSnoSource.h"

class FrRegsHooks : public FrSnoSource
{
public:
    // Installs the one object in every hook.
    static void install();

    int getSystNalogObl(int fr) override;
};

#endif
