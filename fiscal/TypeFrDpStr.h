#ifndef Z7_FISCAL_TYPEFRDPSTR_H
#define Z7_FISCAL_TYPEFRDPSTR_H

#include <QString>

// One printable line: bold (1) or normal (0), and its text.
struct TypeFrDpStr
{
    int attr = 0;
    QString text;
};

#endif
