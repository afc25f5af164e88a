#ifndef Z7_TABLES_FLD_H
#define Z7_TABLES_FLD_H

#include "tables/RelItem.h"

// A field ("fd") of a table description or value table, as parsed.
class Fld
{
public:
    explicit Fld(const QString &name = QString());
    ~Fld();
    Fld(const Fld &) = delete;
    Fld &operator=(const Fld &) = delete;

    QString n;
    QList<RelItem> *rel;
};

#endif
