#ifndef Z7_DIRECTORIES_FRSNOSOURCE_H
#define Z7_DIRECTORIES_FRSNOSOURCE_H

// The taxation systems the fiscal registers are registered for, from which
// the tax model offers its default taxation system. The registers stand
// above the tax model; the fiscal floor implements this and installs it
// when a register is made. Without one no register answers.

#include "common/HookSlot.h"

class FrSnoSource : public HookSlot<FrSnoSource>
{
public:
    virtual ~FrSnoSource() = default;
    // The taxation-system bits registered in register 0 (main) or 1
    // (additional) when it exists and works with a fiscal storage; else -1.
    [[nodiscard]] virtual int getSystNalogObl(int fr) = 0;
};

#endif
