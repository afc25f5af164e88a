#ifndef Z7_TABLES_TYPEREG_H
#define Z7_TABLES_TYPEREG_H

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A named register: a reference to a live variable of a component and the
// field type by which its value is shown. The owner keeps the variable alive
// while the register is used; registers are copied freely.
struct TypeReg
{
    QString name;
    void *value = nullptr;
    int kind = 0;                   // field type code of the table model
    QStringList *items = nullptr;   // item texts of an enumeration register
};

TypeReg creRegString(const QString &name, QString *value);
TypeReg creRegInteger(const QString &name, int *value);
TypeReg creRegSumma(const QString &name, int *value);
TypeReg creRegKolich(const QString &name, int *value);
TypeReg creRegBigSumma(const QString &name, qint64 *value);
TypeReg creRegDate(const QString &name, QDate *value);
TypeReg creRegEnum(const QString &name, int *value, QStringList *items);

// The first register of that name; an empty register reading 0 when none.
TypeReg getRegFrom(const QList<TypeReg> *list, const QString &name);
// A register the device could not read: its name and no value, so that no
// one takes it for a zero; *flag (where given) is cleared.
TypeReg unreadReg(const QString &name, bool *flag);
// The register's value as text in the given format ("0,r, " the bare value).
QString reprFromReg(const TypeReg &reg, const QString &fmt);
// One debug line with the register's name and value.
void dbgTypeReg(const TypeReg &reg);

#endif
