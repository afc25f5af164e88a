#ifndef Z7_FISCAL_TYPETRNRVRDOK_H
#define Z7_FISCAL_TYPETRNRVRDOK_H

#include "fiscal/TypeTrNrVr.h"

#include <QList>
#include <QString>

// One decoded fiscal document: its requisites in document order. The goods
// items of a receipt are its requisites with tag 1059. Whoever builds it owns
// the requisites.
struct TypeTrNrVrDok
{
    QString name;
    QList<TypeTrNrVr *> rekvs;
};

#endif
