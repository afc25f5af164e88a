#ifndef Z7_SETTINGS_SETTINGSLOOKUP_H
#define Z7_SETTINGS_SETTINGSLOOKUP_H

// Look-ups of settings tables and component parameters.

#include <QList>
#include <QPair>
#include <QString>

class BinTabDsr;
struct RelItem;

// --- Settings tables and component parameters ------------------------------

// The compiled layout of the table folder + name; null (logged, name left in
// lastTabErr, ok false) when there is none.
BinTabDsr *setDsr(const QString &folder, const QString &name, bool *ok);
// The same, and the table's file from the table-to-file map, created with its
// default records when it does not exist yet (ok false, no file name, when
// the cache could not write it).
BinTabDsr *setDsrFnDflt(const QString &folder, const QString &name, QString *fileName, bool *ok);
// Only the table's file (created with default records when missing); empty
// when the map has none or the cache could not write it.
QString setFnDflt(const QString &folder, const QString &name, bool *ok);
// Writes the XML copy of one parameter table ("/prm/" is taken out of the
// name) through the parameter store. False when it was not written (logged):
// the next start rebuilds the table from its old copy, so a change made now
// would be lost at a restart. True without a parameter store (no copies).
[[nodiscard]] bool setXml(const QString &fileName);
// The parameter "key" of a component from the named relation
// "<component>/Параметры", else "<component>/Параметры/<screen kind>", else
// "<component>/<sub>/Параметры" for a path "component/sub/..."; empty when
// there is none.
QString getKompParam(const QString &path, const QString &key);
// The field "название" of the first record of a table file.
QString getDopKompCaseParam(const QString &fileName);
// getPara of the value of the item named key.
QPair<int, int> getPara(const QString &ignored, QList<RelItem> *items, const QString &key, bool *ok);

#endif
