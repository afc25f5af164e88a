#include "tables/TypeReg.h"

#include "tables/ItemFmt.h"

#include <QDebug>
#include <QObject>

namespace {

// Field type codes of the register kinds.
enum {
    kindText = 1,
    kindInteger = 3,
    kindSumma = 4,
    kindKolich = 5,
    kindDate = 6,
    kindEnum = 17,
    kindBigSumma = 23
};

TypeReg makeReg(const QString &name, void *value, int kind, QStringList *items = nullptr)
{
    TypeReg r;
    r.name = name;
    r.value = value;
    r.kind = kind;
    r.items = items;
    return r;
}

// Shared empty list of the date registers and of the register returned for an absent name.
QStringList *emptyList()
{
    static QStringList *list = new QStringList;
    return list;
}

} // namespace

TypeReg creRegString(const QString &name, QString *value)
{
    return makeReg(name, value, kindText);
}

TypeReg creRegInteger(const QString &name, int *value)
{
    return makeReg(name, value, kindInteger);
}

TypeReg creRegSumma(const QString &name, int *value)
{
    return makeReg(name, value, kindSumma);
}

TypeReg creRegKolich(const QString &name, int *value)
{
    return makeReg(name, value, kindKolich);
}

TypeReg creRegBigSumma(const QString &name, qint64 *value)
{
    return makeReg(name, value, kindBigSumma);
}

TypeReg creRegDate(const QString &name, QDate *value)
{
    return makeReg(name, value, kindDate, emptyList());
}

TypeReg creRegEnum(const QString &name, int *value, QStringList *items)
{
    return makeReg(name, value, kindEnum, items);
}

TypeReg unreadReg(const QString &name, bool *flag)
{
    if (flag)
        *flag = false;
    TypeReg r;
    r.name = name;
    return r;
}

TypeReg getRegFrom(const QList<TypeReg> *list, const QString &name)
{
    if (list) {
        for (const TypeReg &r : *list) {
            if (r.name == name)
                return r;
        }
    }
    static int *zero = new int(0);
    *zero = 0;
    return makeReg(QString(), zero, 0, emptyList());
}

QString reprFromReg(const TypeReg &reg, const QString &fmt)
{
    return reprFromBin(reg.value, reg.kind, reg.items, fmt);
}

void dbgTypeReg(const TypeReg &reg)
{
    qDebug() << QObject::tr("Регистр ") << reg.name << reprFromBin(reg.value, reg.kind, reg.items, QString());
}
