#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// The EGAIS sale link of the cash desk. So far only what the split of a
// receipt between two fiscal registers asks of it.

#include <QObject>

class EgaisTellor : public QObject
{
    Q_OBJECT
public:
    explicit EgaisTellor(QObject *parent = nullptr) : QObject(parent) {}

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
