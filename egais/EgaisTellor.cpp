#include "egais/EgaisTellor.h"

#include "journal/Jrn.h"

EgaisTellor *pegaiskas = nullptr;

bool EgaisTellor::kopForKra(int kop)
{
    if (!jrn || kop == 0)
        return false;
    for (const char *name : {"EGAISURL", "EGAISSIGN", "EGAISVER"}) {
        const int k = jrn->getKop(QString::fromLatin1(name));
        if (k != 0 && k == kop)
            return true;
    }
    return false;
}
