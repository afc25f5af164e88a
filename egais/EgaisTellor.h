#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// The EGAIS side of a desk sale. So far only the slip of a sold receipt.

class FiscReg;
class JrnCurCh;

class EgaisTellor
{
public:
    // Prints the EGAIS slip of a desk receipt through the register's line
    // operations; 0 on success, else the register's code. A receipt that
    // carries no EGAIS answer has no slip: nothing is printed and 0 is
    // answered.
    static int printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr);
};

#endif
