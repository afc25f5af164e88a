#ifndef Z7_FISCAL_FRTYPEDOKREZ_H
#define Z7_FISCAL_FRTYPEDOKREZ_H

#include <QtGlobal>

// The result of the operations that register or print a document other than
// a receipt (cash in and out, breakdown, corrections, X and Z reports).
struct FrTypeDokRez
{
    int rc = 0;
    int dokNom = 0;    // document number
    int fdNom = 0;     // fiscal document number
    int rezerv = 0;
    qint64 fiscalSign = 0;
};

#endif
