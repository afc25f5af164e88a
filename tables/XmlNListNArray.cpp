#include "tables/XmlNListNArray.h"

XmlNListNArray::XmlNListNArray(const QString &name)
    : XmlObj(name, KindNListNArray), arrays(new QList<NArray *>)
{
}

XmlNListNArray::~XmlNListNArray()
{
    delete arrays;
}
