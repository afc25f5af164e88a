/*
 * Builds a driver's settings tables in two stages. A caller first gets a renamed copy of a shared
 * table description from setFrBinTabDsr or setFrBaudBinTabDsr, then hands it to a table adder. The
 * adders of the standard tables only fix the extension, title, number and flags and leave the work
 * to setFrTab, which feeds up to three places: the driver's group, the driver's list and the
 * table-file cache. The globals tabDsr and fileKesh may be null, and the step that needs them is
 * then skipped. Titles double as keys, since getTabNdx finds a list entry by its title.
 */
#include "fiscal/FrTabs.h"

#include "common/SysLog.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

// Put before a bare table title to look up the generic description: "Скорость обмена" is sought as
// "ФР/Скорость обмена".
const QString genericPrefix = QStringLiteral("ФР/");

// Needs a non-null generic and a non-null tabDsr; both callers establish this first. With prefix
// "P/", model "M1" and table "Опции" the copy is named "P/M1/Опции" plus the suffix.
BinTabDsr *copyNamed(BinTabDsr *generic, const QString &model, const QString &table,
                     const QString &prefix)
{
    BinTabDsr *copy = TabDsr::copyBinTabDsr(generic);
    // Renaming comes before storing, so the description is put with the driver's name already set.
    copy->name = prefix + model + QLatin1Char('/') + table + TabDsr::kfgSuffix();
    tabDsr->putBinTabDsr(copy);
    return copy;
}

} // namespace

BinTabDsr *setFrBinTabDsr(const QString &model, const QString &table, const QString &prefix)
{
    BinTabDsr *generic = tabDsr ? tabDsr->getBinTabDsr(genericPrefix + table) : nullptr;
    if (!generic)
        return nullptr;
    return copyNamed(generic, model, table, prefix);
}

BinTabDsr *setFrBaudBinTabDsr(const QString &model, QStringList *speeds, const QString &prefix)
{
    // A null speeds pointer counts as an empty list: the field then offers no speeds, but the
    // table is still made.
    const QStringList list = speeds ? *speeds : QStringList();
    qDebug() << "setFrBaudBinTabDsr:" << list.join(QStringLiteral(", "));
    const QString table = QStringLiteral("Скорость обмена");
    BinTabDsr *generic = tabDsr ? tabDsr->getBinTabDsr(genericPrefix + table) : nullptr;
    if (!generic)
        return nullptr;
    // The list is hung on the generic's own field, so each call replaces what an earlier driver
    // set there. It has to happen before the descriptors are duplicated below, because the
    // duplicates take this call's speeds from that field.
    BinFldDsr *fld = TabDsr::getTabFld(generic, QStringLiteral("скорость"));
    if (!fld)
        return nullptr;
    // The description outlives the caller's list, so it keeps a copy.
    fld->enumTexts = new QStringList(list);
    BinTabDsr *copy = copyNamed(generic, model, table, prefix);
    // The copy gets field descriptors of its own: a choice is kept as its
    // place in the speed list, so another driver's list set up later must
    // not become this table's.
    auto *own = new QList<BinFldDsr *>;
    // Null entries stay null, so a field has the same position in the copy as in the generic.
    for (BinFldDsr *f : *generic->flds)
        own->append(f ? new BinFldDsr(*f) : nullptr);
    copy->flds = own;
    return copy;
}

// The three parts are independent: a null group or list skips just that part, and the file is
// registered even when both are null. The ro mark reaches only the group item, number and
// keptInDevice only the list entry, while temp goes to both the item and the cache.
void setFrTab(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model,
              const QString &ext, const QString &title, int number, bool temp, bool keptInDevice,
              bool ro)
{
    // One string serves as the item's id, the list entry's id and the file name, so the three
    // cannot drift apart: "M1" with ".bdr" gives "M1.bdr" and the file "/prm/M1.bdr".
    const QString id = model + ext;
    if (group) {
        Fld *item = new Fld(title);
        item->rel->append(RelItem(QStringLiteral("id"), id));
        item->rel->append(RelItem(QStringLiteral("spec"), QStringLiteral("1")));
        item->rel->append(RelItem(QStringLiteral("subdir"), QStringLiteral("prm")));
        if (temp)
            item->rel->append(RelItem(QStringLiteral("temp"), QStringLiteral("1")));
        if (ro)
            item->rel->append(RelItem(QStringLiteral("ro"), QStringLiteral("1")));
        group->flds->append(item);
    }
    if (list) {
        TypeTabListItem li;
        li.name = title;
        li.number = number;
        // A null description is accepted here; the entry then shows no rows and no fields.
        li.rows = dsr ? dsr->rows : 0;
        li.fields = dsr && dsr->flds ? dsr->flds->size() : 0;
        li.id = id;
        li.dsr = dsr;
        li.keptInDevice = keptInDevice;
        list->append(li);
    }
    // A table that cannot be read reads as none until it is written again.
    if (fileKesh && fileKesh->setFileAttr(QStringLiteral("/prm/") + id, dsr, temp, true) < 0)
        SysLog::logErrT(QStringLiteral("Таблица ФР <%1> не прочитана: /prm/%2").arg(title, id));
}

// Marked temporary and not kept in the device, as is the time table.
void setFrTabDate(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".dat"), QStringLiteral("Дата"), 102, true, false, false);
}

void setFrTabTime(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".tim"), QStringLiteral("Время"), 103, true, false, false);
}

// Marked as kept in the device and not temporary; the table adders below use the same flags,
// except setFrTabBaud.
void setFrTabModel(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".mdl"), QStringLiteral("Модель"), 104, false, true, false);
}

// Neither temporary nor kept in the device, unlike its neighbours.
void setFrTabBaud(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".bdr"), QStringLiteral("Скорость обмена"), 105, false,
             false, false);
}

void setFrTabOption(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".opt"), QStringLiteral("Опции"), 106, false, true, false);
}

void setFrTabZagolovok(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr,
                       const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".zag"), QStringLiteral("Заголовок"), 108, false, true,
             false);
}

void setFrTabReklama(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".rkl"), QStringLiteral("Реклама"), 109, false, true, false);
}

void setFrTabRekv(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".rkv"), QStringLiteral("Реквизиты"), 110, false, true,
             false);
}

void setFrTabOplati(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".opl"), QStringLiteral("Названия оплат"), 111, false,
             true, false);
}

void setFrTabSerNum(XmlTabDsr *group, QList<TypeTabListItem> *list, BinTabDsr *dsr, const QString &model)
{
    setFrTab(group, list, dsr, model, QStringLiteral(".ser"), QStringLiteral("Заводской номер"), 112, false,
             true, false);
}

// Adds a group item only, with no list entry and no table file. The id is fixed rather than built
// from a model, so it is the same for every driver.
void setFrTabTO(XmlTabDsr *group)
{
    if (!group)
        return;
    Fld *item = new Fld(QStringLiteral("Технологическое обнуление"));
    item->rel->append(RelItem(QStringLiteral("id"), QStringLiteral("tehn_obnul")));
    item->rel->append(RelItem(QStringLiteral("ty"), QStringLiteral("PROG")));
    group->flds->append(item);
}

// The id is used as given: ext is not appended to it and appears only in the debug output.
void setFrTabProg(XmlTabDsr *group, const QString &id, const QString &ext, const QString &title)
{
    qDebug() << "setFrTabProg:" << id << ext << title;
    if (group) {
        Fld *item = new Fld(title);
        item->rel->append(RelItem(QStringLiteral("id"), id));
        item->rel->append(RelItem(QStringLiteral("spec"), QStringLiteral("1")));
        item->rel->append(RelItem(QStringLiteral("ty"), QStringLiteral("PROG")));
        group->flds->append(item);
    }
    qDebug() << "/setFrTabProg:" << id << ext << title;
}

// The match is exact and case-sensitive, so the title must be spelled as it was given to the
// adder: "Дата" is found, "дата" gives -1. A null list is treated like an empty one.
int getTabNdx(QList<TypeTabListItem> *list, const QString &title)
{
    qDebug() << "getTabNdx:" << title;
    if (!list)
        return -1;
    for (int i = 0; i < list->size(); ++i) {
        qDebug() << "getTabNdx i:" << list->at(i).name;
        if (list->at(i).name == title)
            return i;
    }
    return -1;
}

// Takes the same arguments as the table adders, so it can stand in the same sequence of calls
// without effect.
void setFrTabStatus(XmlTabDsr *, QList<TypeTabListItem> *, BinTabDsr *, const QString &)
{
}
