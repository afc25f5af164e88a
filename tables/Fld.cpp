#include "tables/Fld.h"

Fld::Fld(const QString &name) : n(name), rel(new QList<RelItem>)
{
}

Fld::~Fld()
{
    delete rel;
}
