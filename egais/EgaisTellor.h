#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// The EGAIS sale link of the cash desk. So far only the slip of a sold
// receipt and what the split of a receipt between two fiscal registers asks.

#include <QObject>

class FiscReg;
class JrnCurCh;

class EgaisTellor : public QObject
{
    Q_OBJECT
public:
    explicit EgaisTellor(QObject *parent = nullptr) : QObject(parent) {}

    // Prints the EGAIS slip of a desk receipt through the register's line
    // operations; 0 on success, else the register's code. A receipt that
    // carries no EGAIS answer has no slip: nothing is printed and 0 is
    // answered.
    static int printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr);

    // 1 when the EGAIS records of strong alcohol go with the main fiscal
    // register, 0 when with the additional one.
    int frForKra() const { return kraFr; }
    // The operation is one of the strong-alcohol EGAIS records (EGAISURL,
    // EGAISSIGN, EGAISVER).
    static bool kopForKra(int kop);

    int kraFr = 1;
};

// The EGAIS link in use; null when EGAIS is not configured.
extern EgaisTellor *pegaiskas;

#endif
