#ifndef Z7_TABLES_XMLNLISTNARRAY_H
#define Z7_TABLES_XMLNLISTNARRAY_H

#include <QList>

#include "tables/XmlObj.h"

class NArray;

// A list of named arrays (kind 5). Its own attributes are not kept.
class XmlNListNArray : public XmlObj
{
public:
    explicit XmlNListNArray(const QString &name = QString());
    ~XmlNListNArray() override;

    QList<NArray *> *arrays;
};

#endif
