#include "tables/XmlTabDsr.h"

#include "tables/Fld.h"

XmlTabDsr::XmlTabDsr(const QString &name, int kind_)
    : XmlObj(name, kind_), rel(new QList<RelItem>), flds(new QList<Fld *>)
{
}

XmlTabDsr::~XmlTabDsr()
{
    delete rel;
}
