#include "egais/EgaisTellor.h"

#include "fiscal/FiscReg.h"

#include <QDebug>

int EgaisTellor::printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr)
{
    // The EGAIS answers of a receipt are kept by the EGAIS exchange, which
    // this installation does not run yet: no receipt carries a slip.
    qDebug() << "EgaisTellor::printKvit:" << (chek != nullptr) << (fr != nullptr) << cut << qr;
    return 0;
}
