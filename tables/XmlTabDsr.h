#ifndef Z7_TABLES_XMLTABDSR_H
#define Z7_TABLES_XMLTABDSR_H

#include "tables/RelItem.h"
#include "tables/XmlObj.h"

class Fld;

// A table description ("td", kind 2) or a value table (kind 4), as parsed.
// The field list may be shared with another description (reftd); fields
// live for the life of the program and are not freed here.
class XmlTabDsr : public XmlObj
{
public:
    explicit XmlTabDsr(const QString &name = QString(), int kind = KindTabDsr);
    ~XmlTabDsr() override;

    QList<RelItem> *rel;
    QList<Fld *> *flds;
};

#endif
