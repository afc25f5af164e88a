#ifndef Z7_FISCAL_TYPESTLVDOK_H
#define Z7_FISCAL_TYPESTLVDOK_H

#include "fiscal/TypeSTLVrekv.h"

#include <QList>
#include <QStringList>

// A structure or document description: the names that share it and its
// members, owned by it.
struct TypeSTLVdok
{
    TypeSTLVdok() = default;
    TypeSTLVdok(const TypeSTLVdok &) = delete;
    TypeSTLVdok &operator=(const TypeSTLVdok &) = delete;
    ~TypeSTLVdok() { qDeleteAll(rekvs); }

    QStringList names;
    QList<TypeSTLVrekv *> rekvs;
};

#endif
