#ifndef Z7_MARKING_TYPEKTNREZ_H
#define Z7_MARKING_TYPEKTNREZ_H

#include <QString>

// The outcome of a mark check: 0 the mark is confirmed, else the failure
// code; the text is what the operator is shown.
struct TypeKtnRez
{
    int code = 0;
    QString text;

    TypeKtnRez() = default;
    TypeKtnRez(int c, const QString &t) : code(c), text(t) {}
};

#endif
