#ifndef Z7_FISCAL_TYPESTLVREKV_H
#define Z7_FISCAL_TYPESTLVREKV_H

#include <QString>

// One member of a structure or document description.
struct TypeSTLVrekv
{
    QString name;        // a requisite name, or a tag number in the 119f files
    bool repeat = false; // the member may occur more than once
};

#endif
