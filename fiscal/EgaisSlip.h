#ifndef Z7_FISCAL_EGAISSLIP_H
#define Z7_FISCAL_EGAISSLIP_H

// The EGAIS part of a receipt as the drivers print it: the slip with its
// link and sign, and the texts the register's own layout takes. The drivers
// stand below the EGAIS desk part (egais/EgaisTellor), which implements this
// and installs where the drivers find it when it is made. Without a desk part
// a receipt has no EGAIS part.

#include "common/HookSlot.h"

#include <QString>

class FiscReg;
class JrnCurCh;

class EgaisSlip : public HookSlot<EgaisSlip>
{
public:
    virtual ~EgaisSlip() = default;
    // Prints the slip of the receipt on fr (or on the main register), cut
    // when otrez; 0 when printed, else the register's code.
    [[nodiscard]] virtual int printKvit(JrnCurCh *chek, FiscReg *fr, bool naOsnovnom, bool otrez) = 0;
    // The receipt's text of oper ("EGAISURL", "EGAISSIGN"); empty without one.
    virtual QString getEgaisText(JrnCurCh *chek, const QString &oper) = 0;
};

#endif
