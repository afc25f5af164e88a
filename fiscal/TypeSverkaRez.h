#ifndef Z7_FISCAL_TYPESVERKAREZ_H
#define Z7_FISCAL_TYPESVERKAREZ_H

#include <QtGlobal>

// The verdict of a reconciliation of the journal with a register:
// rc 0 the totals agree (also within 99 kopecks, or when the register keeps
// no totals), 1 they differ by 100 kopecks or more, 2 the journal could not
// be read, 3 the register could not; errCode the failing source's code;
// diff the absolute difference of the totals.
struct TypeSverkaRez
{
    int rc = 0;
    int errCode = 0;
    qint64 diff = 0;
};

#endif
