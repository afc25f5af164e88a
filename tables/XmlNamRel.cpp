#include "tables/XmlNamRel.h"

XmlNamRel::XmlNamRel(const QString &name)
    : XmlObj(name, KindNamRel), rel(new QList<RelItem>)
{
}

XmlNamRel::~XmlNamRel()
{
    delete rel;
}
