#ifndef Z7_JOURNAL_JRNFRREGS_H
#define Z7_JOURNAL_JRNFRREGS_H

// The two fiscal registers as the journal's service records of a shift
// start describe them. The registers stand above the journal; the fiscal
// floor implements this and installs it when a register is made. Without
// one the records name no register and no shift.

#include "common/HookSlot.h"

#include <QString>

class JrnFrRegs : public HookSlot<JrnFrRegs>
{
public:
    virtual ~JrnFrRegs() = default;
    // Whether the main (true) or the additional register is there.
    virtual bool hasFr(bool main) const = 0;
    // The register's serial number, name and firmware.
    virtual QString serialNumber(bool main) = 0;
    virtual QString frName(bool main) = 0;
    virtual QString firmware(bool main) = 0;
    // The shift of the register's last stored status: its last closed
    // shift, one more while a shift is open.
    virtual int tekSmena(bool main) const = 0;
};

#endif
