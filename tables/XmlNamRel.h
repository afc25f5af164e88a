#ifndef Z7_TABLES_XMLNAMREL_H
#define Z7_TABLES_XMLNAMREL_H

#include "tables/RelItem.h"
#include "tables/XmlObj.h"

// A named relation ("nr"): the element's attributes, then its rows.
class XmlNamRel : public XmlObj
{
public:
    explicit XmlNamRel(const QString &name = QString());
    ~XmlNamRel() override;

    QList<RelItem> *rel;
};

#endif
