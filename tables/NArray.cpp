#include "tables/NArray.h"

NArray::NArray(const QString &name) : n(name), list(new QStringList)
{
}

NArray::~NArray()
{
    delete list;
}
