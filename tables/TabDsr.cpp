/*
 * Sets up the vocabulary of the table descriptions (type, code page and byte order names,
 * attributes, tags) and answers look-ups by name over the shared list xmlObjs. The constructor
 * builds the vocabulary in a fixed order: name lists, then attributes, then tags that point to
 * those attributes. The look-ups scan a list from its start and return the first match, with null,
 * -1 or an empty string for none. What they return as pointers still belongs to the list or object
 * it was found in, whereas the removals take an object off xmlObjs.
 */
#include "tables/TabDsr.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/DescrPreload.h"
#include "tables/FieldHelpers.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/NArray.h"
#include "tables/TabLog.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlNListNArray.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>

TabDsr *tabDsr = nullptr;

// ===========================================================================
// Construction and vocabulary
// ===========================================================================

TabDsr::TabDsr(QObject *parent)
    : QObject(parent),
      xmlObjs(new QList<XmlObj *>),
      defTags(new QList<DefTag *>),
      binTabDsrs(new QList<BinTabDsr *>)
{
    // The order matters: the first 28 names, up to DATETIMEHM, become the listed values of "t"
    // below. A name inserted among them would push DATETIMEHM out of that list.
    typeNames << "UNDEF" << "TEXT" << "DIGIT" << "INTEGER" << "SUMMA" << "KOLICH" << "DATE"
              << "TIME" << "BCD" << "TOVAR" << "SKIP" << "PROCENT" << "BCDR0" << "BCDLF"
              << "DATETIME" << "TIMEHM" << "CELKOLICH" << "ENUM" << "TEXTLFF" << "DIGITLFF"
              << "KOEFOPL" << "TEXTLZ" << "DIGITLZ" << "BIGSUMMA" << "DNINEDELI"
              << "CHISLAMESJACA" << "TEXTNL" << "DATETIMEHM" << "PROG" << "DATEYYYY";
    // The slices below depend on these positions too: "c" lists the first four code pages, leaving
    // out KOI8-R, and "ord" skips UNDEF at index 0.
    codecNames << "UNDEF" << "WIN1251" << "IBM866" << "UTF8" << "KOI8-R";
    ordNames << "UNDEF" << "BIGENDIAN" << "LITTLEENDIAN";
    srcNames << "UNDEF" << "MAGNKARTA" << "SCANER" << "KLAVIATURA";
    buttonNames << "combo" << "check" << "enum" << "prog";

    struct NameDef { const char *name; int kind; int flags; };
    static const NameDef names[] = {
        {"n", 3, 0}, {"t", 2, 1}, {"l", 1, 0}, {"c", 2, 0}, {"ord", 2, 0}, {"ei", 3, 2},
        {"ein", 3, 2}, {"refei", 3, 0}, {"rows", 1, 0}, {"sep", 3, 0}, {"flds", 3, 0},
        {"lmin", 1, 0}, {"lmax", 1, 0}, {"dflt", 3, 0}, {"inpmask", 3, 0}, {"button", 3, 0},
        {"reffd", 3, 0}, {"ro", 2, 0}, {"vis", 2, 0}, {"rorows", 2, 0}, {"dn", 3, 0},
        {"dop", 3, 0}, {"reftd", 3, 0}, {"secret", 2, 0},
    };
    // Has to run before the value lists and the addTag calls, as both find attributes in
    // builtinNames. The value lists use the result of builtinName without a test, so each name
    // given there must stand in the table above.
    for (const NameDef &d : names)
        builtinNames.append(defName(QString::fromLatin1(d.name), d.kind, d.flags));
    // The listed values of "t" are the 28 names a description is expected to
    // use; PROG and DATEYYYY are accepted by the compilation all the same.
    *builtinName("t")->values = typeNames.mid(0, 28);
    *builtinName("c")->values = codecNames.mid(0, 4);
    *builtinName("ord")->values = ordNames.mid(1);
    const QStringList zeroOne{"0", "1"};
    *builtinName("ro")->values = zeroOne;
    *builtinName("vis")->values = zeroOne;
    *builtinName("rorows")->values = zeroOne;
    *builtinName("secret")->values = zeroOne;

    // Tags share the attribute objects: "t" of "fd" and "t" of "nr" are the same DefName, so a
    // change to its values shows in both.
    addTag("fd", XmlObj::KindFld, "n",
           {"t", "l", "c", "ord", "ei", "ein", "lmin", "lmax", "dflt", "button", "refei",
            "reffd", "ro", "dn", "inpmask", "vis", "dop", "secret"},
           QString());
    addTag("td", XmlObj::KindTabDsr, "n", {"rows", "sep", "rorows", "reftd", "dop"}, "fd");
    addTag("nr", XmlObj::KindNamRel, "n",
           {"t", "l", "c", "ord", "ei", "rows", "sep", "dop", "flds"}, QString());
}

TabDsr::~TabDsr()
{
    delete preload;
}

// Exact, case-sensitive match. An unknown name gives null, which addTag would store as it is.
DefName *TabDsr::builtinName(const QString &name) const
{
    for (DefName *d : builtinNames)
        if (d->name == name)
            return d;
    return nullptr;
}

void TabDsr::addTag(const QString &name, int kind, const QString &key, const QStringList &attrs,
                    const QString &subTag)
{
    // The key attribute is kept apart from attrs, so a search of attrs alone does not find "n".
    DefTag *tag = new DefTag(name, kind, builtinName(key));
    for (const QString &a : attrs)
        tag->attrs.append(builtinName(a));
    tag->subTag = subTag;
    defTags->append(tag);
}

// Makes a new object at every call; to get the shared one of a built-in name, use builtinName.
DefName *TabDsr::defName(const QString &name, int kind, int flags)
{
    return new DefName(name, kind, flags);
}

// Gives an index into defTags, which follows the order of the addTag calls: 0 for "fd", 1 for
// "td", 2 for "nr" as the constructor leaves it.
int TabDsr::findDefTag(const QString &name)
{
    for (int i = 0; i < defTags->size(); ++i)
        if (defTags->at(i) && defTags->at(i)->name == name)
            return i;
    return -1;
}

// A missing list and a missing name both give -1. Null entries are passed over but still count in
// the index.
int TabDsr::findDefAttr(const QString &name, QList<DefName *> *list)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->size(); ++i)
        if (list->at(i) && list->at(i)->name == name)
            return i;
    return -1;
}

// ===========================================================================
// Lookups and removal
// ===========================================================================

XmlObj *TabDsr::findXmlObj(const QString &name)
{
    for (XmlObj *o : *xmlObjs)
        if (o && o->n == name)
            return o;
    return nullptr;
}

XmlNamRel *TabDsr::findNRelation(const QString &name)
{
    // The name is looked up among objects of all kinds and the kind is tested afterwards. If the
    // first object of that name is of another kind, the result is null even when a later one would
    // fit; the three look-ups below work the same way.
    XmlObj *o = findXmlObj(name);
    return o && o->kind == XmlObj::KindNamRel ? static_cast<XmlNamRel *>(o) : nullptr;
}

XmlTabDsr *TabDsr::findXmlTabDsr(const QString &name)
{
    XmlObj *o = findXmlObj(name);
    return o && o->kind == XmlObj::KindTabDsr ? static_cast<XmlTabDsr *>(o) : nullptr;
}

XmlTabDsr *TabDsr::findXmlTabVal(const QString &name)
{
    XmlObj *o = findXmlObj(name);
    return o && o->kind == XmlObj::KindTabVal ? static_cast<XmlTabDsr *>(o) : nullptr;
}

QList<NArray *> *TabDsr::findNArrays(const QString &name)
{
    // The list handed back is the object's own, not a copy, so changes made through it change the
    // description.
    XmlObj *o = findXmlObj(name);
    return o && o->kind == XmlObj::KindNListNArray ? static_cast<XmlNListNArray *>(o)->arrays
                                                    : nullptr;
}

XmlTabDsr *TabDsr::findXmlTabValPict(const QString &prefix, XmlObj *obj)
{
    // Unlike the overload with a position, this searches nothing: it only tests whether the given
    // object is a value table with that prefix, and accepts null.
    if (obj && obj->kind == XmlObj::KindTabVal && obj->n.startsWith(prefix))
        return static_cast<XmlTabDsr *>(obj);
    return nullptr;
}

// The first object of that kind from the position on whose name begins
// with the prefix; the position moves past it. Null, position unchanged,
// when none is left.
XmlObj *TabDsr::findPict(const QString &prefix, int kind, int *position)
{
    // A null or negative position starts at the beginning. With matches at 2 and 5, calls starting
    // from 0 return them and leave the position at 3 and then 6; the next call gives null and
    // leaves 6. Removing an earlier object between calls shifts the list, so the walk would miss
    // one.
    for (int i = position ? qMax(0, *position) : 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        if (o && o->kind == kind && o->n.startsWith(prefix)) {
            if (position)
                *position = i + 1;
            return o;
        }
    }
    return nullptr;
}

XmlTabDsr *TabDsr::findXmlTabValPict(const QString &prefix, int *position)
{
    // The cast relies on findPict returning only objects of the kind asked for.
    return static_cast<XmlTabDsr *>(findPict(prefix, XmlObj::KindTabVal, position));
}

XmlNamRel *TabDsr::findNRelPict(const QString &prefix, int *position)
{
    return static_cast<XmlNamRel *>(findPict(prefix, XmlObj::KindNamRel, position));
}

// A missing list, a missing name and an empty value all look empty to the caller; SysAdm::getAttrs
// relies on this to put in its defaults.
QString TabDsr::getRelItemValue(const QString &name, QList<RelItem> *list)
{
    if (!list)
        return QString();
    for (const RelItem &r : *list)
        if (r.n == name)
            return r.v;
    return QString();
}

// Several names may carry the same value; the first in the list is returned.
QString TabDsr::getRelItemName(const QString &value, QList<RelItem> *list)
{
    if (!list)
        return QString();
    for (const RelItem &r : *list)
        if (r.v == value)
            return r.n;
    return QString();
}

Fld *TabDsr::getTabFld(XmlTabDsr *tab, const QString &name)
{
    if (!tab || !tab->flds)
        return nullptr;
    for (Fld *f : *tab->flds)
        if (f && f->n == name)
            return f;
    return nullptr;
}

QList<RelItem> *TabDsr::getTabFldRel(XmlTabDsr *tab, const QString &name)
{
    Fld *f = getTabFld(tab, name);
    return f ? f->rel : nullptr;
}

QString TabDsr::getTabFldValue(XmlTabDsr *tab, const QString &fldName, const QString &attrName)
{
    // Null passes down the chain: without the table, the field or its attribute list,
    // getRelItemValue gets a null list and returns an empty string.
    return getRelItemValue(attrName, getTabFldRel(tab, fldName));
}

// The object is taken off the list but not deleted; the pointer returned is the caller's to deal
// with.
XmlObj *TabDsr::removeXmlObj(const QString &name)
{
    for (int i = 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        if (o && o->n == name) {
            xmlObjs->removeAt(i);
            return o;
        }
    }
    return nullptr;
}

bool TabDsr::removeXmlTabDsr(const QString &name, const QString &baseName)
{
    qDebug() << "removeXmlTabDsr:" << name << baseName;
    // Name and kind are tested together here, so an object of another kind with the same name is
    // passed over instead of ending the search.
    for (int i = 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        if (o && o->n == name && o->kind == XmlObj::KindTabDsr) {
            xmlObjs->removeAt(i);
            // The file is named after baseName, not the table: "abc" gives "/tab/abc.xml" under
            // srabPath, and its backup is "/tab/abc.xml.bak".
            const QString xmlName = srabPath + QStringLiteral("/tab/") + baseName
                                    + QStringLiteral(".xml");
            const QString bakName = xmlName + QStringLiteral(".bak");
            // QFile::rename does not overwrite an existing file, so the earlier backup has to go
            // first. Only the latest description is kept as a backup.
            QFile::remove(bakName);
            QFile::rename(xmlName, bakName);
            // True says that the description was found and taken off the list; it says nothing
            // about the file.
            return true;
        }
    }
    return false;
}
