#ifndef Z7_FISCAL_TYPEREKVTAGS_H
#define Z7_FISCAL_TYPEREKVTAGS_H

#include <QList>
#include <QString>
#include <QStringList>

// One set of fiscal tags: its title and its entries in file order, each the
// columns of one "!" line (tag, name, kind, format, fixed, maximum, ...).
struct TypeRekvTags
{
    QString title;
    QList<QStringList> tags;
};

#endif
