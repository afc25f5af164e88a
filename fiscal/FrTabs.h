#ifndef Z7_FISCAL_FRTABS_H
#define Z7_FISCAL_FRTABS_H

// The settings tables a fiscal-register driver exposes to the system
// administrator: private copies of the generic "ФР/" table descriptions named
// after the driver, items in the driver's table group, table files under
// "/prm/" and the driver's own table list.

#include "fiscal/TypeTabListItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class BinTabDsr;
class XmlTabDsr;

// A copy of the generic description "ФР/<table>" named
// prefix + model + "/" + table + "/Конфигурация полей" and put among the
// compiled descriptions; null without the generic description.
BinTabDsr *setFrBinTabDsr(const QString &model, const QString &table, const QString &prefix);
// The same for "Скорость обмена", whose field "скорость" offers only the given
// speeds (a copy of the list is kept); null without the description or field.
BinTabDsr *setFrBaudBinTabDsr(const QString &model, QStringList *speeds, const QString &prefix);

// The general adder: a group item titled `title` (id, spec, subdir, and temp
// or ro when so marked), a list item when the list is given, and the file
// "/prm/" + model + ext registered with the table-file cache.
void setFrTab(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model,
              const QString &ext, const QString &title, int number, bool temp, bool keptInDevice,
              bool ro);

// The standard tables of the drivers.
void setFrTabDate(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabTime(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabModel(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabBaud(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabOption(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabZagolovok(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr,
                       const QString &model);
void setFrTabReklama(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabRekv(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabOplati(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);
void setFrTabSerNum(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);

// The program item "Технологическое обнуление" (id "tehn_obnul").
void setFrTabTO(XmlTabDsr *group);
// A program item titled `title` run through the driver's tabProg with `id`.
void setFrTabProg(XmlTabDsr *group, const QString &id, const QString &ext, const QString &title);
// Index of the first list item named `title`; -1 when none.
[[nodiscard]] int getTabNdx(QList<TypeTabListItem> *list, const QString &title);
// Nothing: the status table is not offered.
void setFrTabStatus(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model);

#endif
