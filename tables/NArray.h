#ifndef Z7_TABLES_NARRAY_H
#define Z7_TABLES_NARRAY_H

#include <QString>
#include <QStringList>

// A named array: the values of its attributes, without their names.
class NArray
{
public:
    explicit NArray(const QString &name = QString());
    ~NArray();
    NArray(const NArray &) = delete;
    NArray &operator=(const NArray &) = delete;

    QString n;
    QStringList *list;
};

#endif
