#ifndef Z7_TABLES_RELITEM_H
#define Z7_TABLES_RELITEM_H

#include <QList>
#include <QString>

// One item of a description: a name and its value (an attribute, an
// attribute-like child element or an "ri" row).
struct RelItem
{
    RelItem() = default;
    RelItem(const QString &name, const QString &value) : n(name), v(value) {}

    QString n;
    QString v;
};

#endif
