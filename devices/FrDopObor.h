#ifndef Z7_FISCAL_FRDOPOBOR_H
#define Z7_FISCAL_FRDOPOBOR_H

// Adapting the layout of a fiscal register's device-parameter table when the
// administrator changes the register's model, interface or name: the choices
// offered, the fields shown and their starting values.

#include <QByteArray>
#include <QString>
#include <QStringList>

class BinTabDsr;

// New choices of "интерфейс", "тип протокола обмена", "тип ФП" and, for "COM",
// of "порт" (the machine's serial ports), "скорость" and "поиск"; the layout
// then replaces the compiled one of its name.
void dopOborFrChangeDsr(const QString &iface, BinTabDsr *dsr, QStringList &ifaces, QStringList &speeds,
                        QStringList &fpTypes, QStringList &protocols);
// A change of the register's model: choices and visibility of the model's
// fields, the first interface chosen, then dopOborFrChangeInterface with it.
void dopOborFrChangeNazvanie(BinTabDsr *dsr, QByteArray *rec, QStringList &ifaces, QStringList &speeds);
// A change of the interface: only the fields it needs are shown, with
// starting values. An empty choice list writes an empty value.
void dopOborFrChangeInterface(const QString &iface, BinTabDsr *dsr, QByteArray *rec, QStringList &speeds);

#endif
