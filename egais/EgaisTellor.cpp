#include "egais/EgaisTellor.h"

#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"

#include <QDebug>

EgaisTellor *pegaiskas = nullptr;
int EgaisTellor::printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr)
{
    // The EGAIS answers of a receipt are kept by the EGAIS exchange, which
    // this installation does not run yet: no receipt carries a slip.
    qDebug() << "EgaisTellor::printKvit:" << (chek != nullptr) << (fr != nullptr) << cut << qr;
    return 0;
}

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
