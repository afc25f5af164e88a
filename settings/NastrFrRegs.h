#ifndef Z7_SETTINGS_NASTRFRREGS_H
#define Z7_SETTINGS_NASTRFRREGS_H

// The two fiscal registers as the register choice of the terminal settings
// asks them before a change: is the register there, its status, its error
// texts, and the additional register's bring-up steps. The registers stand
// above the settings; the fiscal floor implements this and installs it when
// a register is made. Without one neither register is there.

#include "common/HookSlot.h"

#include <QDateTime>
#include <QString>

class NastrFrRegs : public HookSlot<NastrFrRegs>
{
public:
    // A register's status: the shift state and the clock are valid only
    // when rc is 0.
    struct Stat
    {
        int rc = 0;
        int shiftState = 0;
        QDateTime time;
    };

    virtual ~NastrFrRegs() = default;
    // Whether the main (true) or the additional register is there.
    virtual bool hasFr(bool main) const = 0;
    // The register's kind: 0 with a fiscal storage, 1 receipt printer, 2 none.
    virtual int tipFr(bool main) const = 0;
    // Whether the bring-up of the additional register has been started.
    virtual bool dopInitStarted() const = 0;
    // Reads the register's status; with keep it becomes the register's last
    // status, the one the rest of the program reads.
    virtual Stat stat(bool main, bool keep) = 0;
    // The register's text of its code rc.
    virtual QString errText(bool main, int rc) = 0;
    // The additional register's default taxation system and tax tables:
    // 0, or the register's code when it could not set them.
    [[nodiscard]] virtual int setNalogiDop() = 0;
    // The cash-desk number into the additional register: 0 or its code.
    [[nodiscard]] virtual int setKkmDop(const QString &kkm) = 0;
};

#endif
