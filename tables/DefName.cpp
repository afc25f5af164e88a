/*
 * The value list is created with the object and deleted with it.
 */
#include "tables/DefName.h"

DefName::DefName(const QString &name_, int kind_, int flags_)
    : name(name_), kind(kind_), flags(flags_), values(new QStringList)
{
}

DefName::~DefName()
{
    delete values;
}
