#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "tables/ItemFmt.h"
#include "common/CodePages.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/FieldHelpers.h"
#include "tables/Fld.h"
#include "tables/NArray.h"
#include "tables/XmlNListNArray.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

TabDsr *tabDsr = nullptr;

namespace {

const QString kUndef = QStringLiteral("undef");

} // namespace

// ===========================================================================
// Construction and vocabulary
// ===========================================================================

TabDsr::TabDsr(QObject *parent)
    : QObject(parent),
      xmlObjs(new QList<XmlObj *>),
      defTags(new QList<DefTag *>),
      binTabDsrs(new QList<BinTabDsr *>)
{
    typeNames << "UNDEF" << "TEXT" << "DIGIT" << "INTEGER" << "SUMMA" << "KOLICH" << "DATE"
              << "TIME" << "BCD" << "TOVAR" << "SKIP" << "PROCENT" << "BCDR0" << "BCDLF"
              << "DATETIME" << "TIMEHM" << "CELKOLICH" << "ENUM" << "TEXTLFF" << "DIGITLFF"
              << "KOEFOPL" << "TEXTLZ" << "DIGITLZ" << "BIGSUMMA" << "DNINEDELI"
              << "CHISLAMESJACA" << "TEXTNL" << "DATETIMEHM" << "PROG" << "DATEYYYY";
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
        {"dop", 3, 0}, {"reftd", 3, 0},
    };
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

    addTag("fd", XmlObj::KindFld, "n",
           {"t", "l", "c", "ord", "ei", "ein", "lmin", "lmax", "dflt", "button", "refei",
            "reffd", "ro", "dn", "inpmask", "vis", "dop"},
           QString());
    addTag("td", XmlObj::KindTabDsr, "n", {"rows", "sep", "rorows", "reftd", "dop"}, "fd");
    addTag("nr", XmlObj::KindNamRel, "n",
           {"t", "l", "c", "ord", "ei", "rows", "sep", "dop", "flds"}, QString());
}

TabDsr::~TabDsr() = default;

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
    DefTag *tag = new DefTag(name, kind, builtinName(key));
    for (const QString &a : attrs)
        tag->attrs.append(builtinName(a));
    tag->subTag = subTag;
    defTags->append(tag);
}

DefName *TabDsr::defName(const QString &name, int kind, int flags)
{
    return new DefName(name, kind, flags);
}

int TabDsr::findDefTag(const QString &name)
{
    for (int i = 0; i < defTags->size(); ++i)
        if (defTags->at(i) && defTags->at(i)->name == name)
            return i;
    return -1;
}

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
// Parsing
// ===========================================================================

void TabDsr::setErrFile(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    errFile = parts.mid(qMax(0, parts.size() - 3)).join(QLatin1Char('/'));
}

int TabDsr::xmlFileParser(QFile *file)
{
    if (!file) {
        errText = tr("Нет xml-файла %1.").arg(QString());
        return -1;
    }
    const QString path = file->fileName();
    setErrFile(path);
    srcFile = path;
    qDebug() << "TabDsr::xmlFileParser:" << path << errFile << srcFile;

    if (!file->exists()) {
        errText = tr("Нет xml-файла %1.").arg(errFile);
        return -1;
    }
    bool ok = true;
    const QString text = includeFile(file, &ok);
    if (text.isEmpty()) {
        if (file->isOpen())
            file->close();
        errText = tr("Xml-файл %1 не открыт или пустой.").arg(errFile);
        return -1;
    }
    QDomDocument doc;
    QString msg;
    int line = 0;
    int col = 0;
    if (!doc.setContent(text, &msg, &line, &col)) {
        bool lineOk = false;
        const QString srcLine = readLineNum(srcFile, line - 1, &lineOk, 3);
        errText = tr("Ошибка структуры xml-файла %1: %2. Строка %3, колонка %4\r\n|%5|")
                      .arg(errFile, msg, QString::number(line), QString::number(col), srcLine);
        if (file->isOpen())
            file->close();
        return -1;
    }
    const QDomElement root = doc.documentElement();
    int rc;
    if (root.tagName() == QLatin1String("docs"))
        rc = xmlDocsParser(root);
    else
        rc = xmlDocParser(root);
    if (file->isOpen())
        file->close();
    return rc;
}

QString TabDsr::includeFile(QFile *file, bool *ok)
{
    if (ok)
        *ok = true;
    if (!file)
        return QString();
    const QString path = file->fileName();
    QString dir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    qDebug() << "TabDsr::includeFile:" << path << dir;
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        qDebug() << "TabDsr::includeFile err:" << path << "Нет файла";
        if (ok)
            *ok = false;
        return QString();
    }
    QString text;
    {
        TextStream ts(file, 3);
        text = ts.readAll();
    }
    file->close();

    bool changed = true;
    for (int pass = 0; pass < 10 && changed; ++pass) {
        changed = false;
        text = includeString(dir, text, &changed);
    }
    return text;
}

QString TabDsr::includeString(QString &dir, QString &text, bool *changed)
{
    static const QString directive = QStringLiteral("#include ");
    QString out = text;
    int pos = 0;
    for (;;) {
        const int at = out.indexOf(directive, pos);
        if (at < 0)
            break;
        // The directive ends at the line end: CR in files written on the
        // terminal, a bare LF in files written on Linux.
        static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
        const int cr = out.indexOf(lineEnd, at);
        if (cr < 0)
            break;
        const QString name = out.mid(at + directive.size(), cr - at - directive.size()).trimmed();
        const QString inclPath = dir + name;
        QFile incl(inclPath);
        qDebug() << "TabDsr::includeFile fincl:" << inclPath;
        if (!incl.open(QIODevice::ReadOnly)) {
            qDebug() << "TabDsr::includeFile fincl err:" << inclPath;
            break;
        }
        QString inserted;
        {
            TextStream ts(&incl, 3);
            inserted = ts.readAll();
        }
        incl.close();
        delXmlDocs(&inserted);
        out.replace(at, cr - at, inserted);
        if (changed)
            *changed = true;
        pos = at + inserted.size();
    }
    return out;
}

void TabDsr::delXmlDocs(QString *text)
{
    delLineFromXml(text, QStringLiteral("<?xml"));
    delLineFromXml(text, QStringLiteral("<docs>"));
    delLineFromXml(text, QStringLiteral("</docs>"));
}

void TabDsr::delLineFromXml(QString *text, const QString &marker)
{
    if (!text)
        return;
    const int at = text->indexOf(marker);
    if (at < 0)
        return;
    // The line ends at its CR, which goes with it (the LF after it stays).
    // A file written on Linux has bare LF line ends: its line ends before
    // the LF, so that the rest of the file is not cut away with the line.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const int end = text->indexOf(lineEnd, at);
    if (end < 0)
        text->truncate(at);
    else if (text->at(end) == QLatin1Char('\r'))
        text->remove(at, end - at + 1);
    else
        text->remove(at, end - at);
}

int TabDsr::xmlDocsParser(const QDomElement &docs)
{
    for (QDomNode n = docs.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (xmlDocParser(n.toElement()) != 0)
            return -1;
    }
    return 0;
}

int TabDsr::xmlDocParser(const QDomElement &element)
{
    const int ti = findDefTag(element.tagName());
    if (ti < 0) {
        errText = tr("Ошибка:файл %1, нет тега документа <%2>").arg(errFile, element.tagName());
        return -1;
    }
    DefTag *tag = defTags->at(ti);
    if (xmlTagParser(tag, element) != 0)
        return -1;
    switch (lastParsedKind) {
    case XmlObj::KindNamRel:
    case XmlObj::KindTabVal:
    case XmlObj::KindNListNArray: {
        XmlObj *obj = static_cast<XmlObj *>(lastParsed);
        obj->file = srcFile;
        obj->kind = lastParsedKind;
        xmlObjs->append(obj);
        return 0;
    }
    case XmlObj::KindTabDsr: {
        XmlTabDsr *obj = static_cast<XmlTabDsr *>(lastParsed);
        obj->file = srcFile;
        obj->kind = XmlObj::KindTabDsr;
        xmlObjs->append(obj);
        if (!setBinTabDsr(obj)) {
            errText = tr("Ошибка создания таблицы описания справочника <%1>.").arg(obj->n);
            return -1;
        }
        return 0;
    }
    case XmlObj::KindNArray:
        delete static_cast<NArray *>(lastParsed);
        return 0;
    case XmlObj::KindFld:
        delete static_cast<Fld *>(lastParsed);
        return 0;
    default:
        return 0;
    }
}

int TabDsr::xmlTagParser(DefTag *tag, const QDomNode &node)
{
    if (!tag)
        return -1;
    const QDomElement el = node.toElement();
    const QString keyName = tag->key ? tag->key->name : QStringLiteral("n");
    const QString keyValue = el.attribute(keyName, kUndef);
    if (keyValue == kUndef) {
        errText = tr("Ошибка:файл %1, нет ключевого атрибута %2").arg(errFile, keyName);
        return -1;
    }

    // Create the object of the tag's kind.
    void *obj = nullptr;
    XmlObj *head = nullptr;
    QList<RelItem> *rel = nullptr;
    QStringList *list = nullptr;
    switch (tag->kind) {
    case XmlObj::KindNamRel: {
        XmlNamRel *o = new XmlNamRel(keyValue);
        obj = head = o;
        rel = o->rel;
        break;
    }
    case XmlObj::KindTabDsr:
    case XmlObj::KindTabVal: {
        XmlTabDsr *o = new XmlTabDsr(keyValue, tag->kind);
        obj = head = o;
        rel = o->rel;
        break;
    }
    case XmlObj::KindNArray: {
        NArray *o = new NArray(keyValue);
        obj = o;
        list = o->list;
        break;
    }
    case XmlObj::KindNListNArray: {
        XmlNListNArray *o = new XmlNListNArray(keyValue);
        obj = head = o;
        break;
    }
    case XmlObj::KindFld: {
        Fld *o = new Fld(keyValue);
        obj = o;
        rel = o->rel;
        break;
    }
    default:
        errText = tr("Ошибка:файл %1, нет тега документа <%2>").arg(errFile, el.tagName());
        return -1;
    }

    // The parent's state is restored on every way out.
    const int savedKind = curKind;
    XmlObj *const savedObj = curObj;
    QList<RelItem> *const savedRel = curRel;
    QStringList *const savedList = curList;
    curKind = tag->kind;
    curObj = head;
    curRel = rel;
    curList = list;
    auto restore = [&]() {
        curKind = savedKind;
        curObj = savedObj;
        curRel = savedRel;
        curList = savedList;
    };

    QList<QString> seen;
    for (DefName *a : tag->attrs) {
        if (!a)
            continue;
        const QString v = el.attribute(a->name, kUndef);
        if (v == kUndef)
            continue;
        seen.append(a->name);
        itemToList(tag, a->name, v);
    }

    for (QDomNode n = el.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QDomElement child = n.toElement();
        const QString cn = child.tagName();
        const int ai = findDefAttr(cn, &tag->attrs);
        int rc = 0;
        if (ai >= 0) {
            DefName *a = tag->attrs.at(ai);
            if (seen.contains(cn) && a->flags != DefName::FlagRepeat) {
                errText = tr("Ошибка:файл %1, повторный атрибут %2").arg(errFile, cn);
                rc = -1;
            } else {
                seen.append(cn);
                itemToList(tag, cn, child.text());
            }
        } else if (cn == QLatin1String("ri")) {
            rc = xmlRelItemParser(child);
        } else if (!tag->subTag.isEmpty() && cn == tag->subTag) {
            const int ti = findDefTag(tag->subTag);
            if (ti < 0) {
                errText = tr("Ошибка:файл %1, нет такого тега %2").arg(errFile, tag->subTag);
                rc = -1;
            } else {
                rc = xmlTagParser(defTags->at(ti), child);
                if (rc == 0) {
                    if ((tag->kind == XmlObj::KindTabDsr || tag->kind == XmlObj::KindTabVal)
                        && lastParsedKind == XmlObj::KindFld) {
                        static_cast<XmlTabDsr *>(obj)->flds->append(static_cast<Fld *>(lastParsed));
                    } else if (tag->kind == XmlObj::KindNListNArray
                               && lastParsedKind == XmlObj::KindNArray) {
                        static_cast<XmlNListNArray *>(obj)->arrays->append(
                            static_cast<NArray *>(lastParsed));
                    }
                }
            }
        } else if (!tag->subTag.isEmpty()) {
            errText = tr("Ошибка:файл %1, нет такого подтега %2").arg(errFile, cn);
            rc = -1;
        } else {
            errText = tr("Ошибка:файл %1, неизвестный атрибут %2").arg(errFile, cn);
            rc = -1;
        }
        if (rc != 0) {
            restore();
            return -1;
        }
    }

    restore();
    lastParsed = obj;
    lastParsedKind = tag->kind;
    return 0;
}

int TabDsr::xmlRelItemParser(const QDomNode &ri)
{
    const QDomElement el = ri.toElement();
    const QString n = el.attribute(QStringLiteral("n"), kUndef);
    const QString v = el.attribute(QStringLiteral("v"), kUndef);
    if (n == kUndef) {
        errText = tr("нет атрибута n");
        return -1;
    }
    if (v == kUndef) {
        errText = tr("Ошибка:файл %1, нет атрибута v").arg(errFile);
        return -1;
    }
    riName = n;
    riValue = v;
    relItemToList(n, v);
    return 0;
}

void TabDsr::itemToList(DefTag *tag, const QString &name, const QString &value)
{
    if (!tag)
        return;
    switch (tag->kind) {
    case XmlObj::KindNamRel:
    case XmlObj::KindTabDsr:
    case XmlObj::KindTabVal:
    case XmlObj::KindFld:
        if (curRel)
            curRel->append(RelItem(name, value));
        break;
    case XmlObj::KindNArray:
        if (curList)
            curList->append(value);
        break;
    default:
        break;
    }
}

void TabDsr::relItemToList(const QString &name, const QString &value)
{
    if (curRel)
        curRel->append(RelItem(name, value));
}

XmlNamRel *TabDsr::xmlNRelFileParser(QFile *file)
{
    if (!file)
        return nullptr;
    const QString path = file->fileName();
    setErrFile(path);
    if (!file->exists()) {
        errText = tr("Нет xml-файла %1.").arg(errFile);
        return nullptr;
    }
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        errText = tr("Xml-файл %1 не открыт.").arg(errFile);
        return nullptr;
    }
    QDomDocument doc;
    QString msg;
    int line = 0;
    int col = 0;
    const bool parsed = doc.setContent(file, &msg, &line, &col);
    file->close();
    if (!parsed) {
        errText = tr("Ошибка структуры xml-файла %1: %2. Строка %3, колонка %4")
                      .arg(errFile, msg, QString::number(line), QString::number(col));
        return nullptr;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() == QLatin1String("docs")) {
        errText = tr("Xml-файл %1 содержит тег <docs>.").arg(errFile);
        return nullptr;
    }
    srcFile = path;
    return xmlNRelParser(root);
}

XmlNamRel *TabDsr::xmlNRelParser(const QDomElement &element)
{
    XmlNamRel *rel = static_cast<XmlNamRel *>(parseOfKind(
        element, tr("Ошибка:файл %1, нет тега документа <%2>"), XmlObj::KindNamRel));
    if (rel)
        rel->file = srcFile;
    return rel;
}

// Parses a description text into doc; false with errText set when the text
// is empty or no XML. The text itself stands for the file in messages.
bool TabDsr::parseDocText(const QString &document, QDomDocument *doc)
{
    errFile = document;
    if (document.isEmpty()) {
        errText = tr("Xml-документ пустой.");
        return false;
    }
    QString msg;
    int line = 0;
    int col = 0;
    if (!doc->setContent(document, &msg, &line, &col)) {
        errText = tr("Ошибка структуры xml-документа %1: %2. Строка %3, колонка %4")
                      .arg(errFile, msg, QString::number(line), QString::number(col));
        return false;
    }
    return true;
}

XmlNamRel *TabDsr::xmlStrNRelParser(const QString &document)
{
    srcFile.clear();
    qDebug() << "TabDsr::xmlStrNRelParser:" << document;
    QDomDocument doc;
    if (!parseDocText(document, &doc))
        return nullptr;
    return xmlNRelParser(doc.documentElement());
}

XmlTabDsr *TabDsr::xmlStrValParser(const QString &document)
{
    qDebug() << "TabDsr::xmlStrValParser:" << document;
    QDomDocument doc;
    if (!parseDocText(document, &doc))
        return nullptr;
    return xmlDocValParser(doc.documentElement());
}

XmlTabDsr *TabDsr::xmlDocValParser(const QDomElement &element)
{
    XmlTabDsr *tab = static_cast<XmlTabDsr *>(parseOfKind(
        element, tr("Ошибка:документ %1, нет тега документа <%2>"), XmlObj::KindTabVal));
    if (tab)
        tab->file.clear();
    return tab;
}

// Parses one element with its tag, unregistered; the object when it has the
// kind, else null. noTag: the message for an element outside the vocabulary.
XmlObj *TabDsr::parseOfKind(const QDomElement &element, const QString &noTag, int kind)
{
    const int ti = findDefTag(element.tagName());
    if (ti < 0) {
        errText = noTag.arg(errFile, element.tagName());
        return nullptr;
    }
    if (xmlTagParser(defTags->at(ti), element) != 0 || lastParsedKind != kind)
        return nullptr;
    XmlObj *obj = static_cast<XmlObj *>(lastParsed);
    obj->kind = kind;
    return obj;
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
    XmlObj *o = findXmlObj(name);
    return o && o->kind == XmlObj::KindNListNArray ? static_cast<XmlNListNArray *>(o)->arrays
                                                    : nullptr;
}

XmlTabDsr *TabDsr::findXmlTabValPict(const QString &prefix, XmlObj *obj)
{
    if (obj && obj->kind == XmlObj::KindTabVal && obj->n.startsWith(prefix))
        return static_cast<XmlTabDsr *>(obj);
    return nullptr;
}

// The first object of that kind from the position on whose name begins
// with the prefix; the position moves past it. Null, position unchanged,
// when none is left.
XmlObj *TabDsr::findPict(const QString &prefix, int kind, int *position)
{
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
    return static_cast<XmlTabDsr *>(findPict(prefix, XmlObj::KindTabVal, position));
}

XmlNamRel *TabDsr::findNRelPict(const QString &prefix, int *position)
{
    return static_cast<XmlNamRel *>(findPict(prefix, XmlObj::KindNamRel, position));
}

QString TabDsr::getRelItemValue(const QString &name, QList<RelItem> *list)
{
    if (!list)
        return QString();
    for (const RelItem &r : *list)
        if (r.n == name)
            return r.v;
    return QString();
}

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
    return getRelItemValue(attrName, getTabFldRel(tab, fldName));
}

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
    for (int i = 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        if (o && o->n == name && o->kind == XmlObj::KindTabDsr) {
            xmlObjs->removeAt(i);
            const QString xmlName = srabPath + QStringLiteral("/tab/") + baseName
                                    + QStringLiteral(".xml");
            const QString bakName = xmlName + QStringLiteral(".bak");
            QFile::remove(bakName);
            QFile::rename(xmlName, bakName);
            return true;
        }
    }
    return false;
}

// ===========================================================================
// Debug dumps of descriptions
// ===========================================================================

void TabDsr::dbgPrintAllXmlObj()
{
    for (int i = 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        SysLog::logText(QStringLiteral("TabDsr::dbgPrintAllXmlObj: %1 %2")
                             .arg(QString::number(i), o ? o->n : QString()));
    }
}

void TabDsr::dbgPrintListXmlObj()
{
    qDebug() << "dbgPrintListXmlTabObj" << xmlObjs->size() << "---------------------------";
    for (XmlObj *o : *xmlObjs)
        dbgPrintXmlObj(o);
    qDebug() << "/dbgPrintListXmlTabObj ---------------------------";
}

void TabDsr::dbgPrintPictXmlObj(const QString &text)
{
    qDebug() << "dbgPrintPictXmlTabObj" << xmlObjs->size() << text;
    for (XmlObj *o : *xmlObjs)
        if (o && o->n.contains(text))
            dbgPrintXmlObj(o);
}

void TabDsr::dbgPrintXmlObj(XmlObj *obj)
{
    if (!obj)
        return;
    if (obj->kind == XmlObj::KindNamRel)
        dbgPrintNRelation(static_cast<XmlNamRel *>(obj));
    else if (obj->kind == XmlObj::KindTabDsr || obj->kind == XmlObj::KindTabVal)
        dbgPrintXmlTabDsr(static_cast<XmlTabDsr *>(obj));
}

void TabDsr::dbgPrintXmlTabDsr(XmlTabDsr *tab)
{
    if (!tab) {
        qDebug() << "Нет таблицы";
        return;
    }
    const QString kind = tab->kind == XmlObj::KindTabVal ? QStringLiteral("Val")
                                                         : QStringLiteral("Dsr");
    qDebug() << (QStringLiteral("XmlTab") + kind + QStringLiteral("(таблица)")) << tab->n
             << "файл" << tab->file;
    qDebug() << "атрибуты";
    if (tab->rel)
        for (const RelItem &r : *tab->rel)
            qDebug() << r.n << r.v;
    dbgPrintListFlds(tab->flds);
    qDebug() << "/XmlTab ----------------------";
}

void TabDsr::dbgPrintNRelation(XmlNamRel *rel)
{
    if (!rel) {
        qDebug() << "Нет именованного отношения";
        return;
    }
    qDebug() << "XmlNamRel(именованное отношение)" << rel->n << "файл" << rel->file;
    dbgPrintRelation(rel->rel, rel->n);
}

void TabDsr::dbgPrintRelation(QList<RelItem> *rel, const QString &caption)
{
    if (!rel) {
        qDebug() << "Нет отношения";
        return;
    }
    qDebug() << "TabDsr::dbgPrintRelation:" << caption;
    if (rel->isEmpty())
        qDebug() << "пуст";
    for (const RelItem &r : *rel)
        qDebug() << r.n << "=" << r.v;
    qDebug() << "---------------------------";
}

void TabDsr::dbgPrintFld(Fld *fld)
{
    if (!fld) {
        qDebug() << "Нет описателя поля";
        return;
    }
    qDebug() << "Fld(поле)" << fld->n;
    if (fld->rel)
        for (const RelItem &r : *fld->rel)
            qDebug() << "   " << r.n << r.v;
}

void TabDsr::dbgPrintListFlds(QList<Fld *> *flds)
{
    if (!flds) {
        qDebug() << "Нет полей";
        return;
    }
    for (Fld *f : *flds)
        dbgPrintFld(f);
}

void TabDsr::dbgPrintNArray(NArray *array)
{
    if (!array) {
        qDebug() << "Нет массива";
        return;
    }
    qDebug() << "NArray(массив)" << array->n;
    dbgPrintArray(array->list);
}

void TabDsr::dbgPrintListNArray(QList<NArray *> *arrays)
{
    if (!arrays) {
        qDebug() << "Нет списка массивов";
        return;
    }
    if (arrays->isEmpty())
        qDebug() << "пуст";
    for (NArray *a : *arrays)
        dbgPrintNArray(a);
}

void TabDsr::dbgPrintNListNArray(XmlNListNArray *list)
{
    if (!list) {
        qDebug() << "Нет списка именованных массивов";
        return;
    }
    qDebug() << "XmlNListNArray(список массивов)" << list->n << "файл" << list->file;
    dbgPrintListNArray(list->arrays);
}

void TabDsr::dbgPrintArray(QStringList *list)
{
    if (!list) {
        qDebug() << "Нет списка строк";
        return;
    }
    if (list->isEmpty())
        qDebug() << "    пуст";
    for (const QString &s : *list)
        qDebug() << "    " << s;
}

void TabDsr::dbgPrintListStrList(QList<QStringList *> *lists, const QString &caption)
{
    if (!lists) {
        qDebug() << "Tabdsr::dbgPrintListStrList:" << caption << "Нет списка";
        return;
    }
    qDebug() << "Tabdsr::dbgPrintListStrList:" << caption;
    for (QStringList *l : *lists)
        qDebug() << (l ? l->join(QStringLiteral(", ")) : QString());
}

// ===========================================================================
// Compiled layouts
// ===========================================================================

QString TabDsr::kfgSuffix()
{
    return tr("/Конфигурация полей");
}

bool TabDsr::setBinTabDsr(XmlTabDsr *tab)
{
    BinTabDsr *bin = toBinTabDsr(tab, 0);
    if (!bin)
        return false;
    binTabDsrs->append(bin);
    return true;
}

BinTabDsr *TabDsr::toBinTabDsr(XmlTabDsr *tab, int)
{
    if (!tab)
        return nullptr;
    BinTabDsr *bin = new BinTabDsr(tab->n);

    bool ok = false;
    const int rows = getRelItemValue(QStringLiteral("rows"), tab->rel).toInt(&ok);
    if (!ok) {
        TabLog::logTabNoRow(tab, QStringLiteral("rows"));
        delete bin;
        return nullptr;
    }
    bin->rows = rows;

    const QString sep = getRelItemValue(QStringLiteral("sep"), tab->rel);
    bin->sep = sep.isEmpty() ? ',' : sep.toUtf8().at(0);
    const int rorows = getRelItemValue(QStringLiteral("rorows"), tab->rel).toInt(&ok);
    bin->rorows = ok && rorows == 1;
    bin->dop = getRelItemValue(QStringLiteral("dop"), tab->rel);

    const QString reftd = getRelItemValue(QStringLiteral("reftd"), tab->rel);
    if (!reftd.isEmpty()) {
        XmlObj *ref = findXmlObj(reftd);
        if (ref && ref->kind == XmlObj::KindTabDsr)
            tab->flds = static_cast<XmlTabDsr *>(ref)->flds;
    }

    bin->flds = new QList<BinFldDsr *>;
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i)
            if (BinFldDsr *f = toBinFldDsr(tab, i))
                bin->flds->append(f);

    if (bin->flds->isEmpty()) {
        TabLog::logErrInTab(tab, tr("нет полей."));
        return nullptr;
    }
    if (!setRelLenTab(bin, 0)) {
        TabLog::logErrInTab(tab, tr("неправильная длина полей."));
        return nullptr;
    }
    bin->dfltRec = QByteArray(bin->recLen, '\0');
    if (!setDfltTab(bin))
        return nullptr;
    return bin;
}

BinFldDsr *TabDsr::toBinFldDsr(XmlTabDsr *tab, int index)
{
    if (!tab || !tab->flds || index < 0 || index >= tab->flds->size())
        return nullptr;
    Fld *src = tab->flds->at(index);
    if (!src)
        return nullptr;

    BinFldDsr *fld = new BinFldDsr;
    fld->name = src->n;
    fld->type = 0;
    fld->codec = 0;
    fld->ord = 0;
    fld->lmin = 0;
    fld->button = 0;
    fld->src = 0;
    fld->ro = false;
    fld->vis = true;
    fld->len = -1;
    fld->lmax = -1;
    fld->offset = 0;
    fld->enumTexts = nullptr;
    fld->enumNums = nullptr;

    QString reffd;
    if (src->rel)
        for (const RelItem &r : *src->rel)
            if (r.n == QLatin1String("reffd") && !r.v.isEmpty())
                reffd = r.v;
    if (!reffd.isEmpty())
        if (Fld *ref = getTabFld(tab, reffd))
            setRelToBinFld(tab, ref->rel, fld);
    setRelToBinFld(tab, src->rel, fld);

    if (fld->dflt.isEmpty())
        fld->dflt = getDflt(fld);
    if (fld->lmax == -1)
        fld->lmax = getLmax(fld);
    if (fld->lmax == -1)
        fld->lmax = 0;
    return fld;
}

void TabDsr::fillEnumItems(QList<RelItem> *rel, BinFldDsr *fld, int *counter, bool *withNums)
{
    if (!rel)
        return;
    for (const RelItem &r : *rel) {
        const bool ei = r.n == QLatin1String("ei");
        const bool ein = r.n == QLatin1String("ein");
        if (!ei && !ein)
            continue;
        if (ein) {
            const int comma = r.v.indexOf(QLatin1Char(','));
            bool ok = false;
            const int num = comma >= 0 ? r.v.left(comma).toInt(&ok) : 0;
            if (ok) {
                fld->enumTexts->append(r.v.mid(comma + 1));
                fld->enumNums->append(num);
                *withNums = true;
                continue;
            }
        }
        ++*counter;
        fld->enumTexts->append(r.v);
        fld->enumNums->append(*counter);
    }
}

void TabDsr::setRelToBinFld(XmlTabDsr *tab, QList<RelItem> *rel, BinFldDsr *fld)
{
    if (!rel || !fld)
        return;
    QString refei;
    bool hasDflt = false;
    QString dflt;
    auto toInt = [](const QString &v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : -1;
    };
    for (const RelItem &r : *rel) {
        const QString &n = r.n;
        if (n == QLatin1String("t")) {
            fld->type = toBinType(r.v);
        } else if (n == QLatin1String("l")) {
            fld->len = toInt(r.v);
        } else if (n == QLatin1String("c")) {
            fld->codec = toBinCodec(r.v);
        } else if (n == QLatin1String("ord")) {
            fld->ord = toBinOrd(r.v);
        } else if (n == QLatin1String("lmin")) {
            fld->lmin = toInt(r.v);
        } else if (n == QLatin1String("lmax")) {
            fld->lmax = toInt(r.v);
        } else if (n == QLatin1String("button")) {
            fld->button = toBinButton(r.v);
        } else if (n == QLatin1String("ro")) {
            bool ok = false;
            fld->ro = r.v.toInt(&ok) == 1 && ok;
        } else if (n == QLatin1String("vis")) {
            fld->vis = r.v == QLatin1String("1");
        } else if (n == QLatin1String("dn")) {
            fld->dn = r.v;
        } else if (n == QLatin1String("inpmask")) {
            fld->inpmask = r.v;
        } else if (n == QLatin1String("dop")) {
            fld->dop = r.v;
        } else if (n == QLatin1String("refei")) {
            refei = r.v;
        } else if (n == QLatin1String("dflt")) {
            hasDflt = true;
            dflt = r.v;
        }
    }

    if (fld->type == BinFldDsr::ENUM && (!fld->enumTexts || fld->enumTexts->isEmpty())) {
        fld->enumTexts = new QStringList;
        fld->enumNums = new QList<int>;
        int counter = -1;
        bool withNums = false;
        fillEnumItems(rel, fld, &counter, &withNums);
        if (fld->enumTexts->isEmpty() && !refei.isEmpty())
            if (Fld *ref = getTabFld(tab, refei))
                fillEnumItems(ref->rel, fld, &counter, &withNums);
        if (!withNums)
            fld->enumNums->clear();
    }

    if (hasDflt)
        fld->dflt = dflt;
}

namespace {

int bcdLen(int lmax)
{
    return ((lmax + 1) / 2 + 1) / 2 * 2;
}

int goodsRecLen()
{
    if (!spravtov)
        return 0;
    return spravtov->tovDsr ? spravtov->tovDsr->recLen : spravtov->recLen;
}

// Whether a field of this type at an odd offset moves to the next even one.
bool movesToEven(int type, int len)
{
    switch (type) {
    case BinFldDsr::UNDEF:
    case BinFldDsr::DATE:
    case BinFldDsr::TIME:
    case BinFldDsr::SKIP:
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::DNINEDELI:
    case BinFldDsr::CHISLAMESJACA:
    case BinFldDsr::PROG:
    case BinFldDsr::DATEYYYY:
    case BinFldDsr::DATEDOT:
        return false;
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::ENUM:
    case BinFldDsr::KOEFOPL:
        return len % 2 == 0;
    default:
        return true;
    }
}

} // namespace

bool TabDsr::setRelLenTab(BinTabDsr *tab, int)
{
    if (!tab || !tab->flds)
        return false;
    int off = 0;
    const int count = tab->flds->size();
    for (int i = 0; i < count; ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (!f)
            continue;
        f->offset = off;
        if (!setRelLenFld(f, i == count - 1, 0)) {
            qDebug() << "TabDsr::setRelLenTab error fld:" << i << f->name;
            return false;
        }
        off = f->offset + f->len;
    }
    tab->recLen = (off + 1) / 2 * 2;
    return true;
}

bool TabDsr::setRelLenFld(BinFldDsr *fld, bool last, int)
{
    if (!fld)
        return false;
    if (fld->len < -1)  // a length below -1 is no length at all
        return false;
    if (fld->len == 0 && last && isText(fld->type))
        return true;
    if (fld->len == 0 || fld->len == -1) {
        switch (fld->type) {
        case BinFldDsr::INTEGER:
        case BinFldDsr::SUMMA:
        case BinFldDsr::KOLICH:
        case BinFldDsr::CELKOLICH:
        case BinFldDsr::DATEYYYY:
            fld->len = 4;
            break;
        case BinFldDsr::DATE:
        case BinFldDsr::TIME:
        case BinFldDsr::DATEDOT:
            fld->len = 3;
            break;
        case BinFldDsr::PROCENT:
        case BinFldDsr::TIMEHM:
            fld->len = 2;
            break;
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM:
            fld->len = 6;
            break;
        case BinFldDsr::ENUM:
            fld->len = 1;
            break;
        case BinFldDsr::KOEFOPL:
            fld->len = 8;
            break;
        case BinFldDsr::TEXT:
        case BinFldDsr::DIGIT:
        case BinFldDsr::TEXTLFF:
        case BinFldDsr::DIGITLFF:
        case BinFldDsr::TEXTLZ:
        case BinFldDsr::DIGITLZ:
        case BinFldDsr::TEXTNL:
            fld->len = fld->lmax;
            break;
        case BinFldDsr::BCD:
        case BinFldDsr::BCDR0:
        case BinFldDsr::BCDLF:
            fld->len = bcdLen(fld->lmax);
            break;
        case BinFldDsr::TOVAR:
            fld->len = goodsRecLen();
            break;
        case BinFldDsr::SKIP:
        case BinFldDsr::PROG:
            fld->len = 0;
            return true;
        default:  // UNDEF, BIGSUMMA, DNINEDELI, CHISLAMESJACA keep their length
            break;
        }
    } else if (fld->type == BinFldDsr::SKIP || fld->type == BinFldDsr::PROG) {
        return true;
    }
    if ((fld->len == 0 || fld->len == -1) && fld->type != BinFldDsr::TOVAR)
        return false;
    if (fld->len < 0)
        fld->len = 0;
    if ((fld->offset & 1) && movesToEven(fld->type, fld->len))
        ++fld->offset;
    return true;
}

bool TabDsr::setDfltTab(BinTabDsr *tab)
{
    if (!tab || !tab->flds || tab->flds->isEmpty())
        return false;
    BinFldDsr *first = tab->flds->first();
    if (first && first->type == BinFldDsr::TEXTNL)
        return true;
    if (tab->dfltRec.size() < tab->recLen)
        tab->dfltRec.append(QByteArray(tab->recLen - tab->dfltRec.size(), '\0'));
    for (BinFldDsr *f : *tab->flds) {
        if (!f)
            continue;
        if (!reprToRec(f->dflt, &tab->dfltRec, f, false)) {
            SysLog::logErrT(tr("таблица <%1>: умолчание поля <%2>  <%3>")
                                 .arg(tab->name, f->name, f->dflt));
            return false;
        }
    }
    return true;
}

QString TabDsr::getDflt(BinFldDsr *fld)
{
    if (!fld)
        return QString();
    switch (fld->type) {
    case BinFldDsr::UNDEF:
    case BinFldDsr::TOVAR:
    case BinFldDsr::KOEFOPL:
        return QStringLiteral(" ");
    case BinFldDsr::DIGIT:
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::BCD:
    case BinFldDsr::PROCENT:
    case BinFldDsr::BCDR0:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::DIGITLFF:
    case BinFldDsr::DIGITLZ:
    // Wide amounts and day numbers are numbers too: "0" converts.
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::DNINEDELI:
    case BinFldDsr::CHISLAMESJACA:
        return QStringLiteral("0");
    case BinFldDsr::DATE:
        return QStringLiteral("01-01-00");
    case BinFldDsr::TIME:
        return QStringLiteral("00:00:00");
    case BinFldDsr::DATETIME:
        return QStringLiteral("01-01-00 00:00:00");
    case BinFldDsr::TIMEHM:
        return QStringLiteral("00:00");
    case BinFldDsr::ENUM:
        return fld->enumTexts && !fld->enumTexts->isEmpty() ? fld->enumTexts->first() : QString();
    case BinFldDsr::TEXTLFF:
        return QString(QChar(0x00FF));
    case BinFldDsr::DATETIMEHM:
        return QStringLiteral("01-01-00 00:00");
    case BinFldDsr::DATEYYYY:
        return QStringLiteral("01-01-2000");
    case BinFldDsr::DATEDOT:
        return QStringLiteral("01.01.00");
    default:  // TEXT, SKIP, BCDLF, TEXTLZ, TEXTNL, PROG
        return QString();
    }
}

int TabDsr::getLmax(BinFldDsr *fld)
{
    if (!fld)
        return 0;
    switch (fld->type) {
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
    case BinFldDsr::TEXTNL:
    case BinFldDsr::PROG:
        return fld->len;
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::DATEYYYY:
        return 10;
    case BinFldDsr::DATE:
    case BinFldDsr::TIME:
    case BinFldDsr::DATEDOT:
        return 8;
    case BinFldDsr::PROCENT:
    case BinFldDsr::TIMEHM:
        return 5;
    case BinFldDsr::DATETIME:
        return 17;
    case BinFldDsr::DATETIMEHM:
        return 14;
    case BinFldDsr::KOEFOPL:
        return 15;
    case BinFldDsr::ENUM: {
        int m = 0;
        if (fld->enumTexts)
            for (const QString &s : *fld->enumTexts)
                m = qMax(m, s.size());
        return m;
    }
    default:  // as given: no lmax attribute means 0
        return 0;
    }
}

BinTabDsr *TabDsr::getBinTabDsr(const QString &tabName, bool debug)
{
    return getBinTabDsr(QString(), tabName, debug);
}

BinTabDsr *TabDsr::getBinTabDsr(const QString &prefix, const QString &tabName, bool debug)
{
    const QString full = prefix + tabName + kfgSuffix();
    if (debug)
        qDebug() << "TabDsr::getBinTabDsr:" << tabName << full << binTabDsrs->size();
    for (int i = 0; i < binTabDsrs->size(); ++i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (!t)
            continue;
        if (debug)
            qDebug() << "TabDsr::getBinTabDsr i:" << i << t->name;
        if (t->name == full)
            return t;
    }
    return nullptr;
}

void TabDsr::putBinTabDsr(BinTabDsr *tab)
{
    if (!tab)
        return;
    for (int i = 0; i < binTabDsrs->size(); ++i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (t && t->name == tab->name) {
            binTabDsrs->removeAt(i);
            break;
        }
    }
    binTabDsrs->append(tab);
}

bool TabDsr::removeBinTabDsr(const QString &tabName)
{
    qDebug() << "removeBinTabDsr:" << tabName;
    const QString full = tabName + kfgSuffix();
    bool removed = false;
    for (int i = binTabDsrs->size() - 1; i >= 0; --i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (t && t->name == full) {
            binTabDsrs->removeAt(i);
            removed = true;
        }
    }
    return removed;
}

BinTabDsr *TabDsr::copyBinTabDsr(BinTabDsr *tab)
{
    if (!tab)
        return nullptr;
    BinTabDsr *c = new BinTabDsr(tab->name);
    c->recLen = tab->recLen;
    c->rows = tab->rows;
    c->sep = tab->sep;
    c->dfltRec = tab->dfltRec;
    c->rorows = tab->rorows;
    c->flds = tab->flds;
    return c;
}

BinFldDsr *TabDsr::getBinFldDsr(const QString &name, QList<BinFldDsr *> *flds)
{
    if (!flds)
        return nullptr;
    for (BinFldDsr *f : *flds)
        if (f && f->name == name)
            return f;
    return nullptr;
}

int TabDsr::getBinFldDsrNdx(const QString &name, QList<BinFldDsr *> *flds)
{
    if (!flds)
        return -1;
    for (int i = 0; i < flds->size(); ++i)
        if (flds->at(i) && flds->at(i)->name == name)
            return i;
    return -1;
}

int TabDsr::getBinFldIndex(BinTabDsr *tab, const QString &name)
{
    return tab ? getBinFldDsrNdx(name, tab->flds) : -1;
}

int TabDsr::getBinFldRel(BinTabDsr *tab, const QString &name)
{
    BinFldDsr *f = getTabFld(tab, name);
    return f ? f->offset : -1;
}

BinFldDsr *TabDsr::getTabFld(BinTabDsr *tab, const QString &name)
{
    return tab ? getBinFldDsr(name, tab->flds) : nullptr;
}

QStringList *TabDsr::getTabFldEnum(BinTabDsr *tab, const QString &name)
{
    BinFldDsr *f = getTabFld(tab, name);
    if (!f || !f->enumTexts || f->enumTexts->isEmpty())
        return nullptr;
    return f->enumTexts;
}

QString TabDsr::getFldDflt(const QString &name, BinTabDsr *tab)
{
    BinFldDsr *f = getTabFld(tab, name);
    return f ? f->dflt : QString();
}

QList<int> TabDsr::testBFD(QList<BinFldDsr *> *flds)
{
    QList<int> nulls;
    if (!flds)
        return nulls;
    for (int i = 0; i < flds->size(); ++i)
        if (!flds->at(i))
            nulls.append(i);
    return nulls;
}

int TabDsr::typeToInt(const QString &name) const
{
    return qMax(0, typeNames.indexOf(name));
}

int TabDsr::toBinType(const QString &name) const
{
    return typeToInt(name);
}

int TabDsr::toBinCodec(const QString &name) const
{
    return qMax(0, codecNames.indexOf(name));
}

int TabDsr::toBinOrd(const QString &name) const
{
    return qMax(0, ordNames.indexOf(name));
}

int TabDsr::toBinSrc(const QString &name) const
{
    return qMax(0, srcNames.indexOf(name));
}

int TabDsr::toBinButton(const QString &name) const
{
    return qMax(0, buttonNames.indexOf(name));
}

int TabDsr::toBinInteger(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : -1;
}

qint64 TabDsr::toBinInt64(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : -1;
}

bool TabDsr::setBinFldDsr(const QString &name, QList<BinFldDsr *> *flds, BinFldDsr *fld)
{
    if (!flds)
        return false;
    for (int i = 0; i < flds->size(); ++i) {
        if (flds->at(i) && flds->at(i)->name == name) {
            (*flds)[i] = fld;
            return true;
        }
    }
    return false;
}

bool TabDsr::setFldNewName(const QString &oldName, const QString &newName, BinTabDsr *tab,
                           QStringList *texts)
{
    BinFldDsr *f = getTabFld(tab, oldName);
    if (!f)
        return false;
    f->name = newName;
    if (f->type == BinFldDsr::ENUM && texts)
        f->enumTexts = new QStringList(*texts);
    return true;
}

bool TabDsr::setFldNewLen(int len, const QString &name, BinTabDsr *tab)
{
    BinFldDsr *f = getTabFld(tab, name);
    if (!f)
        return false;
    if (f->type != BinFldDsr::TEXT && f->type != BinFldDsr::TEXTLFF
        && f->type != BinFldDsr::TEXTLZ)
        return false;
    if (len < f->len)
        f->dflt = f->dflt.left(len);
    f->len = len;
    if (!setRelLenTab(tab, 0))
        return false;
    // A longer record is cut; a shorter one is completed with zero bytes by
    // setDfltTab (resize would leave the new bytes undefined).
    if (tab->dfltRec.size() > tab->recLen)
        tab->dfltRec.truncate(tab->recLen);
    return setDfltTab(tab);
}

bool TabDsr::setTovar(BinTabDsr *tab, int *offset)
{
    if (offset)
        *offset = -1;
    if (!tab || !tab->flds)
        return false;
    bool hasTovar = false;
    for (BinFldDsr *f : *tab->flds)
        if (f && f->type == BinFldDsr::TOVAR)
            hasTovar = true;
    if (!hasTovar)
        return true;
    if (!spravtov || !spravtov->tovDsr)
        return false;
    BinTabDsr *goods = spravtov->tovDsr;
    const int goodsFlds = goods->flds ? goods->flds->size() : 0;
    for (int i = 0; i < tab->flds->size(); ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (!f || f->type != BinFldDsr::TOVAR)
            continue;
        const int off = f->offset;
        if (!replFldToFlds(tab, i, goods))
            return false;
        if (offset)
            *offset = off;
        i += goodsFlds - 1;
    }
    return setRelLenTab(tab, 0);
}

bool TabDsr::replFldToFlds(BinTabDsr *target, int index, BinTabDsr *source)
{
    if (!target || !target->flds || !source || index < 0 || index >= target->flds->size())
        return false;
    BinFldDsr *f = target->flds->at(index);
    if (!f || source->dfltRec.size() != f->len || target->dfltRec.size() < f->offset + f->len)
        return false;
    target->dfltRec.replace(f->offset, f->len, source->dfltRec);
    int at = index + 1;
    if (source->flds)
        for (BinFldDsr *sf : *source->flds)
            if (sf)
                target->flds->insert(at++, new BinFldDsr(*sf));
    target->flds->removeAt(index);
    return true;
}

bool TabDsr::setFldsInvisFrom1(QList<int> *numbers, BinTabDsr *tab)
{
    if (!numbers || numbers->isEmpty())
        return true;
    if (!tab || !tab->flds)
        return false;
    const int count = tab->flds->size();
    for (int n : *numbers)
        if (n >= 1 && n <= count && tab->flds->at(n - 1))
            tab->flds->at(n - 1)->type = BinFldDsr::UNDEF;
    for (int i = 1; i <= count; ++i)
        if (!numbers->contains(i))
            return false;
    return true;
}

// ===========================================================================
// Debug dumps of layouts
// ===========================================================================

namespace {

QString nameAt(const QStringList &names, int code)
{
    return code >= 0 && code < names.size() ? names.at(code) : QString::number(code);
}

} // namespace

void TabDsr::dbgPrintBinTabDsr(BinTabDsr *tab)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintBinTabDsr:" << "Отсутствующая таблица(0). ";
        return;
    }
    qDebug() << "TabDsr::dbgPrintBinTabDsr:" << "Таблица" << tab->name << "длина записи"
             << tab->recLen << "рядов" << tab->rows << "полей"
             << (tab->flds ? tab->flds->size() : 0) << "разделитель" << QString(QChar(tab->sep))
             << "умолчание" << tab->dfltRec.toHex() << "доп" << tab->dop;
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i) {
            qDebug() << "поле:" << i;
            dbgPrintBinFldDsr(tab->flds->at(i));
        }
}

void TabDsr::dbgPrintListBinTabDsr()
{
    qDebug() << "dbgPrintListBinTabDsr" << binTabDsrs->size();
    for (BinTabDsr *t : *binTabDsrs)
        dbgPrintBinTabDsr(t);
    qDebug() << "dbgPrintListBinTabDsr ---------------------------";
}

void TabDsr::dbgPrintBinFldDsr(BinFldDsr *fld)
{
    if (!fld) {
        qDebug() << "TabDsr::dbgPrintBinFldDsr:" << "нулевой указатель поля.";
        return;
    }
    qDebug() << "поле" << fld->name << nameAt(typeNames, fld->type) << fld->offset << fld->len
             << fld->lmin << fld->lmax << nameAt(codecNames, fld->codec)
             << nameAt(ordNames, fld->ord) << nameAt(buttonNames, fld->button) << fld->dflt
             << fld->dn << fld->inpmask << (fld->vis ? "true" : "false") << fld->dop;
    if (fld->type == BinFldDsr::ENUM) {
        if (fld->enumTexts && !fld->enumTexts->isEmpty()) {
            QString nums;
            if (fld->enumNums && !fld->enumNums->isEmpty()) {
                QStringList l;
                for (int n : *fld->enumNums)
                    l << QString::number(n);
                nums = QStringLiteral("(") + l.join(QLatin1Char(' ')) + QStringLiteral(")");
            }
            qDebug() << "     значения" << *fld->enumTexts << nums;
        } else {
            qDebug() << "     отсутствуют";
        }
    }
}

void TabDsr::dbgPrintBinFldDsrs(QList<BinFldDsr *> *flds)
{
    qDebug() << "TabDsr::dbgPrintBinFldDsrs:" << (flds ? flds->size() : 0);
    if (flds)
        for (BinFldDsr *f : *flds)
            dbgPrintBinFldDsr(f);
    qDebug() << "TabDsr::/dbgPrintBinFldDsrs:";
}

void TabDsr::dbgLogBinTabDsr(BinTabDsr *tab)
{
    if (!tab) {
        SysLog::logText(QStringLiteral("Отсутствующая таблица(0). "));
        return;
    }
    SysLog::logText(QStringLiteral("Таблица %1").arg(tab->name));
    SysLog::logText(QStringLiteral("длина записи %1").arg(tab->recLen));
    SysLog::logText(QStringLiteral("рядов %1").arg(tab->rows));
    SysLog::logText(QStringLiteral("полей %1").arg(tab->flds ? tab->flds->size() : 0));
    SysLog::logText(QStringLiteral("разделитель %1").arg(QString(QChar(tab->sep))));
    SysLog::logText(QStringLiteral("умолчание %1").arg(QString::fromLatin1(tab->dfltRec.toHex())));
    SysLog::logText(QStringLiteral("доп %1").arg(tab->dop));
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i) {
            SysLog::logText(QStringLiteral("поле: %1").arg(i));
            dbgLogBinFldDsr(tab->flds->at(i));
        }
}

void TabDsr::dbgLogBinFldDsr(BinFldDsr *fld)
{
    if (!fld) {
        SysLog::logText(QStringLiteral("TabDsr::dbgPrintBinFldDsr: нулевой указатель поля."));
        return;
    }
    SysLog::logText(QStringLiteral("поле %1 %2 %3")
                         .arg(fld->name, nameAt(typeNames, fld->type),
                              nameAt(codecNames, fld->codec)));
    if (fld->type != BinFldDsr::ENUM)
        return;
    if (fld->enumTexts && !fld->enumTexts->isEmpty()) {
        SysLog::logText(QStringLiteral("     значения"));
        for (int i = 0; i < fld->enumTexts->size(); ++i)
            SysLog::logText(QStringLiteral("     %1 %2").arg(QString::number(i), fld->enumTexts->at(i)));
        SysLog::logText(QStringLiteral("/поле %1").arg(fld->name));
    } else {
        SysLog::logText(QStringLiteral("     отсутствуют"));
    }
}

// ===========================================================================
// Field conversions
// ===========================================================================

namespace {

bool isBigEndian(const BinFldDsr *fld)
{
    return fld->ord == BinFldDsr::BIGENDIAN;
}

// The record holds the whole field.
bool fits(const QByteArray *rec, const BinFldDsr *fld)
{
    return rec && fld && fld->offset >= 0 && fld->len >= 0
           && rec->size() >= fld->offset + fld->len;
}

// The field's bytes that the record holds (shorter at the end of a short record).
QByteArray fieldBytes(const QByteArray *rec, const BinFldDsr *fld)
{
    if (!rec || !fld || fld->offset < 0 || fld->len <= 0 || fld->offset >= rec->size())
        return QByteArray();
    return rec->mid(fld->offset, fld->len);
}

// The n low-order bytes of a field of width w held in b, as an unsigned
// number; bytes missing from b count as zero.
quint64 lowBytes(const QByteArray &b, int w, bool bigEndian, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        const int idx = bigEndian ? w - 1 - i : i;
        const quint8 c = idx >= 0 && idx < b.size() ? quint8(b.at(idx)) : 0;
        v |= quint64(c) << (8 * i);
    }
    return v;
}

qint64 signExtend(quint64 v, int n)
{
    if (n <= 0)
        return 0;
    if (n >= 8)
        return qint64(v);
    const quint64 sign = quint64(1) << (8 * n - 1);
    if (v & sign)
        v |= ~((quint64(1) << (8 * n)) - 1);
    return qint64(v);
}

// Signed 32-bit reading of intFromRec; intFromBA reads 2-byte fields unsigned.
int readInt(const QByteArray &b, int w, bool bigEndian, bool unsigned16)
{
    if (w <= 0)
        return 0;
    switch (w) {
    case 1:
        return int(lowBytes(b, w, bigEndian, 1));
    case 2:
        return unsigned16 ? int(lowBytes(b, w, bigEndian, 2))
                          : int(signExtend(lowBytes(b, w, bigEndian, 2), 2));
    case 3:
        return int(lowBytes(b, w, bigEndian, 3));
    default:
        return int(signExtend(lowBytes(b, w, bigEndian, 4), 4));
    }
}

// Types whose stored integer is signed.
bool isSignedNumber(int type)
{
    switch (type) {
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
    case BinFldDsr::BIGSUMMA:
        return true;
    default:
        return false;
    }
}

// Types read by the integer readers as a stored integer.
bool isIntegerHeld(int type)
{
    return isNumber(type) || type == BinFldDsr::ENUM || type == BinFldDsr::KOEFOPL
           || type == BinFldDsr::BIGSUMMA;
}

void writeBytes(QByteArray *rec, const BinFldDsr *fld, const QByteArray &bytes)
{
    rec->replace(fld->offset, bytes.size(), bytes);
}

int placesOf(int type)
{
    switch (type) {
    case BinFldDsr::SUMMA:
    case BinFldDsr::BIGSUMMA:
        return dpSumma;
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
        return dpKolvo;
    case BinFldDsr::PROCENT:
        return 2;
    default:
        return -1;
    }
}

bool mulOverflows(qint64 v, qint64 m, qint64 *out)
{
    return __builtin_mul_overflow(v, m, out);
}

qint64 pow10_64(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Packed digits from a text of hexadecimal digits (two per byte).
QByteArray packHex(const QString &digits)
{
    return QByteArray::fromHex(digits.toLatin1());
}

const qint64 kMaxAmount = 999999999;

// Whether a value reads back unchanged from a field of width w: 1- and
// 3-byte fields read unsigned, the other widths signed.
bool valueFitsWidth(qint64 v, int w)
{
    if (w >= 8)
        return true;
    if (w <= 0)
        return false;
    const qint64 span = qint64(1) << (8 * w);
    if (w == 1 || w == 3)
        return v >= 0 && v < span;
    return v >= -(span / 2) && v < span / 2;
}

// Whether the field keeps its number as packed decimal digits; *v is that
// number, -1 where the digits do not read as one.
bool digitsNumber(QByteArray *rec, BinFldDsr *fld, qint64 *v)
{
    if (fld->type != BinFldDsr::BCDR0 && fld->type != BinFldDsr::BCDLF)
        return false;
    bool ok = false;
    *v = QString::fromLatin1(TabDsr::textFromRec(rec, fld)).toLongLong(&ok);
    if (!ok)
        *v = -1;
    return true;
}

} // namespace

int TabDsr::intFromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return 0;
    qint64 d;
    if (digitsNumber(rec, fld, &d))
        return d >= INT_MIN && d <= INT_MAX ? int(d) : -1;
    if (!isIntegerHeld(fld->type))
        return 0;
    return readInt(fieldBytes(rec, fld), fld->len, isBigEndian(fld), false);
}

qint64 TabDsr::int64FromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return 0;
    qint64 d;
    if (digitsNumber(rec, fld, &d))
        return d;
    if (!isIntegerHeld(fld->type))
        return 0;
    const int w = fld->len;
    if (w <= 0)
        return 0;
    const QByteArray b = fieldBytes(rec, fld);
    const int n = qMin(w, 8);
    const quint64 v = lowBytes(b, w, isBigEndian(fld), n);
    // Signed numbers read as intFromRec reads them: 1- and 3-byte fields
    // stay unsigned, every other width is sign-extended.
    if (isSignedNumber(fld->type) && w != 1 && w != 3)
        return signExtend(v, n);
    return qint64(v);
}

int TabDsr::intFromBA(const QByteArray &bytes, BinFldDsr *fld)
{
    if (!fld || !isIntegerHeld(fld->type))
        return 0;
    return readInt(bytes, fld->len, isBigEndian(fld), true);
}

KoefOpl TabDsr::koefoplFromRec(QByteArray *rec, BinFldDsr *fld)
{
    KoefOpl k;
    if (!fld)
        return k;
    if (!rec)
        return KoefOpl(0, 0, 0, 0);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const int at = fld->offset + 2 * i;
        const QByteArray b = at >= 0 && at < rec->size() ? rec->mid(at, 2) : QByteArray();
        v[i] = int(signExtend(lowBytes(b, 2, isBigEndian(fld), 2), 2));
    }
    return KoefOpl(v[0], v[1], v[2], v[3]);
}

QByteArray TabDsr::textFromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return QByteArray();
    const QByteArray b = fieldBytes(rec, fld);
    switch (fld->type) {
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
        return mtrailingz(b, ' ');
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
        return mtrailingz(b, char(0xFF));
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
        return mtrailingz(b, '\0');
    case BinFldDsr::TEXTNL: {
        const int nul = b.indexOf('\0');
        return nul >= 0 ? b.left(nul) : b;
    }
    case BinFldDsr::BCD:
        return mtrailing(b.toHex(), '0');
    case BinFldDsr::BCDR0:
        return mheading(b.toHex(), '0');
    case BinFldDsr::BCDLF:
        return mtrailingz(b.toHex(), 'f');
    default:
        return QByteArray();
    }
}

QString TabDsr::stringFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt)
{
    if (!rec || !fld)
        return QString();
    if (!isText(fld->type) && fld->type != BinFldDsr::TEXTNL)
        return QString::fromLatin1(textFromRec(rec, fld));
    QString s = toUnicode(fld->codec, textFromRec(rec, fld));
    switch (fld->type) {
    case BinFldDsr::TEXTLFF:
        s = mtrailing(s, QChar(0x00FF));
        break;
    case BinFldDsr::TEXT:
        s = mtrailing(s, QLatin1Char(' '));
        break;
    default: {  // TEXTLZ, TEXTNL
        const int nul = s.indexOf(QChar(0));
        if (nul >= 0)
            s.truncate(nul);
        break;
    }
    }
    const ItemFmt f = toItemFmt(fmt);
    if (f.mod == QLatin1String("lm"))
        s = s.leftJustified(fld->lmax, QLatin1Char(' '), true);
    return toWidth(s, f);
}

QString TabDsr::reprFromEnum(int n, BinFldDsr *fld)
{
    if (!fld || !fld->enumTexts)
        return QString();
    int pos = n;
    if (fld->enumNums && !fld->enumNums->isEmpty()) {
        pos = fld->enumNums->indexOf(n);
        if (pos < 0)
            return QString();
    }
    return pos >= 0 && pos < fld->enumTexts->size() ? fld->enumTexts->at(pos) : QString();
}

QString TabDsr::int64ToStr(qint64 value, int type, const QString &fmt)
{
    if (!fmt.isEmpty()
        && (type == BinFldDsr::SUMMA || type == BinFldDsr::KOLICH || type == BinFldDsr::PROCENT))
        return intToFmt(int(value), type, toItemFmt(fmt));

    switch (type) {
    case BinFldDsr::SUMMA:
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
        break;
    default:
        return QString::number(value);
    }
    const bool neg = value < 0;
    const quint64 mag = neg ? quint64(0) - quint64(value) : quint64(value);
    const int p = qMax(0, placesOf(type));
    QString t = QString(p, QLatin1Char('0')) + QString::number(mag);
    t.insert(t.size() - p, QLatin1Char('.'));
    t = mheading(t, QLatin1Char('0'));
    if (type == BinFldDsr::CELKOLICH) {
        t = mtrailing(t, QLatin1Char('0'));
        t = mtrailing(t, QLatin1Char('.'));
        if (t.isEmpty() || t == QLatin1String("."))
            t = QStringLiteral("0");
    } else {
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (neg)
        t.prepend(QLatin1Char('-'));
    return t;
}

QString TabDsr::reprFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt)
{
    if (!fld || !rec || fld->type == BinFldDsr::PROG)
        return QString();
    const int type = fld->type;
    if (isText(type) || type == BinFldDsr::TEXTNL)
        return stringFromRec(rec, fld, fmt);
    if (type == BinFldDsr::BIGSUMMA)
        return int64ToStr(int64FromRec(rec, fld), type, QString());
    if (isNumber(type)) {
        if (fld->len <= 4)
            return intToFmt(intFromRec(rec, fld), type, toItemFmt(fmt));
        return int64ToStr(int64FromRec(rec, fld), type, QString());
    }
    if (isDateTime(type)) {
        const QString h = QString::fromLatin1(fieldBytes(rec, fld).toHex());
        const ItemFmt f = toItemFmt(fmt);
        const QString join = f.mod == QLatin1String("comma") ? QStringLiteral(",")
                                                             : QStringLiteral(" ");
        bool ok = false;
        auto dateOf = [&](const QString &sep, bool fourDigitYear) {
            const QString s = h.mid(0, 2) + sep + h.mid(2, 2) + sep
                              + (fourDigitYear ? h.mid(4, 4) : h.mid(4, 2));
            if (fourDigitYear)
                getDate_ddMMyyyy(s, &ok);
            else
                getDate_ddMMyy(s, &ok);
            return ok ? s : QString();
        };
        auto timeOf = [&](int at, bool seconds) {
            QString s = h.mid(at, 2) + QLatin1Char(':') + h.mid(at + 2, 2);
            if (seconds)
                s += QLatin1Char(':') + h.mid(at + 4, 2);
            getTime_HHmmss(seconds ? s : s + QStringLiteral(":00"), &ok);
            return ok ? s : QString();
        };
        switch (type) {
        case BinFldDsr::DATE:
            if (h.left(6) == QLatin1String("000000"))
                return QStringLiteral("00-00-00");
            return dateOf(QStringLiteral("-"), false);
        case BinFldDsr::DATEDOT:
            if (h.left(6) == QLatin1String("000000"))
                return QStringLiteral("00.00.00");
            return dateOf(QStringLiteral("."), false);
        case BinFldDsr::DATEYYYY:
            if (h.left(8) == QLatin1String("00000000"))
                return QStringLiteral("00-00-0000");
            return dateOf(QStringLiteral("-"), true);
        case BinFldDsr::TIME:
            return timeOf(0, true);
        case BinFldDsr::TIMEHM:
            return timeOf(0, false);
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM: {
            const QString d = dateOf(QStringLiteral("-"), false);
            if (d.isEmpty())
                return QString();
            const QString t = timeOf(6, type == BinFldDsr::DATETIME);
            if (t.isEmpty())
                return QString();
            return d + join + t;
        }
        default:
            return QString();
        }
    }
    if (type == BinFldDsr::ENUM)
        return reprFromEnum(intFromRec(rec, fld), fld);
    if (type == BinFldDsr::KOEFOPL) {
        const KoefOpl k = koefoplFromRec(rec, fld);
        return QStringLiteral("%1:%2:%3:%4").arg(k.nal).arg(k.opl2).arg(k.opl3).arg(k.opl4);
    }

    const QByteArray raw = fieldBytes(rec, fld);
    QByteArray b;
    switch (type) {
    case BinFldDsr::DIGIT:
        b = mtrailingz(raw, ' ');
        break;
    case BinFldDsr::DIGITLFF:
        b = mtrailingz(raw, char(0xFF));
        break;
    case BinFldDsr::DIGITLZ:
        b = mtrailingz(raw, '\0');
        break;
    case BinFldDsr::BCD:
        b = mtrailing(raw.toHex(), '0');
        break;
    case BinFldDsr::BCDR0:
        b = mheading(raw.toHex(), '0');
        break;
    case BinFldDsr::BCDLF:
        b = mtrailing(raw.toHex(), 'f');
        if (b == "f")
            b.clear();
        break;
    case BinFldDsr::SKIP:
        break;
    default:  // UNDEF, TOVAR
        return QString();
    }
    const ItemFmt f = toItemFmt(fmt);
    if (f.mod == QLatin1String("lm")) {
        const int lmax = qMax(0, fld->lmax);
        if (type == BinFldDsr::BCDR0)
            b = raw.toHex().right(lmax);
        else
            b = b.leftJustified(lmax, ' ', true);
    }
    return toWidth(QString::fromLatin1(b), f);
}

QString TabDsr::reprFromRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                            const QString &fmt)
{
    BinFldDsr *f = getTabFld(tab, fldName);
    return f ? reprFromRec(rec, f, fmt) : QString();
}

void TabDsr::int64ToRec(qint64 value, QByteArray *rec, BinFldDsr *fld)
{
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    const int w = fld->len;
    const bool be = isBigEndian(fld);
    QByteArray b(w, value < 0 ? char(0xFF) : '\0');
    const quint64 v = quint64(value);
    for (int i = 0; i < qMin(w, 8); ++i) {
        const int idx = be ? w - 1 - i : i;
        b[idx] = char((v >> (8 * i)) & 0xFF);
    }
    writeBytes(rec, fld, b);
}

void TabDsr::intToRec(int value, QByteArray *rec, BinFldDsr *fld)
{
    int64ToRec(qint64(value), rec, fld);
}

void TabDsr::koefoplToRec(const KoefOpl &value, QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld || fld->offset < 0 || rec->size() < fld->offset + 8)
        return;
    const int v[4] = {value.nal, value.opl2, value.opl3, value.opl4};
    const bool be = isBigEndian(fld);
    for (int i = 0; i < 4; ++i) {
        const quint16 u = quint16(v[i]);
        const char lo = char(u & 0xFF);
        const char hi = char(u >> 8);
        (*rec)[fld->offset + 2 * i] = be ? hi : lo;
        (*rec)[fld->offset + 2 * i + 1] = be ? lo : hi;
    }
}

void TabDsr::stringToRec(const QString &text, QByteArray *rec, BinFldDsr *fld)
{
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    QByteArray b = fromUnicode(fld->codec, text);
    char fill = ' ';
    switch (fld->type) {
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
        fill = char(0xFF);
        b = mtrailing(b, fill);
        break;
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
        b = mtrailing(b, ' ');
        break;
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
    case BinFldDsr::TEXTNL: {
        fill = '\0';
        const int nul = b.indexOf('\0');
        if (nul >= 0)
            b.truncate(nul);
        break;
    }
    default:
        break;  // other types are filled with blanks
    }
    // A UTF-8 text cut to the width loses whole characters, never half of one.
    const bool utf8 = fld->codec != 1 && fld->codec != 2 && fld->codec != 4;
    if (utf8 && b.size() > fld->len) {
        int n = fld->len;
        while (n > 0 && (quint8(b.at(n)) & 0xC0) == 0x80)
            --n;
        b.truncate(n);
    }
    b.append(QByteArray(fld->len, fill));
    writeBytes(rec, fld, b.left(fld->len));
}

void TabDsr::baToRec(const QByteArray &bytes, QByteArray *rec, BinFldDsr *fld, char fill)
{
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    writeBytes(rec, fld, (bytes + QByteArray(fld->len, fill)).left(fld->len));
}

QByteArray TabDsr::int64ToByteArray(qint64 value, BinFldDsr *fld)
{
    if (!fld)
        return QByteArray();
    BinFldDsr f(*fld);
    f.offset = 0;
    QByteArray b(qMax(0, f.len), '\0');
    int64ToRec(value, &b, &f);
    return b;
}

QByteArray TabDsr::reprToByteArray(const QString &text, BinFldDsr *fld)
{
    if (!fld)
        return QByteArray();
    BinFldDsr f(*fld);
    f.offset = 0;
    QByteArray b(qMax(0, f.len), '\0');
    if (!reprToRec(text, &b, &f, false))
        return QByteArray();
    return b;
}

QByteArray TabDsr::bcdToByteArray(const QString &text, BinFldDsr *fld, bool *ok)
{
    if (!fld) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    const int w = qMax(0, fld->len);
    const int n = 2 * w;
    const QString t = text.trimmed();
    if (!t.isEmpty() && !isAllDigits(t)) {
        if (ok)
            *ok = false;
        return QByteArray(w, fld->type == BinFldDsr::BCDLF ? char(0xFF) : '\0');
    }
    if (ok)
        *ok = true;
    QString d;
    switch (fld->type) {
    case BinFldDsr::BCDR0:
        d = t.size() < n ? QString(n - t.size(), QLatin1Char('0')) + t : t.left(n);
        break;
    case BinFldDsr::BCDLF:
        d = (t + QString(n, QLatin1Char('f'))).left(n);
        break;
    case BinFldDsr::BCD:
        d = (t + QString(n, QLatin1Char('0'))).left(n);
        break;
    default:
        d = QString(n, QLatin1Char('0'));
        break;
    }
    return packHex(d);
}

qint64 TabDsr::strToInt64(const QString &text, int type, bool *ok)
{
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return qint64(0);
    };
    switch (type) {
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
        break;
    default:
        return fail();
    }
    QString t = text.isEmpty() ? QStringLiteral("0") : text;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('-')))  // "--5" is no number
        return fail();
    int d = dpFromNumber(t);
    if (d == -2)
        return fail();
    const int p = placesOf(type);
    if (type != BinFldDsr::INTEGER && p >= 0 && d > p) {
        t.chop(d - p);
        d = p;
    }
    t.remove(QLatin1Char('.'));
    bool good = false;
    qint64 v = t.toLongLong(&good);
    if (!good)
        return fail();
    if (type == BinFldDsr::INTEGER && d >= 0)
        return fail();
    if (type == BinFldDsr::CELKOLICH && d >= 1)
        return fail();
    if (type != BinFldDsr::INTEGER && p >= 0) {
        const int scale = d >= 1 ? p - d : p;
        if (mulOverflows(v, pow10_64(scale), &v))
            return fail();
    }
    if (ok)
        *ok = true;
    return neg ? -v : v;
}

int TabDsr::strToInt(const QString &text, int type, bool *ok)
{
    bool good = false;
    const qint64 v = strToInt64(text, type, &good);
    if (!good || v < INT_MIN || v > INT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return int(v);
}

bool TabDsr::reprToRec(const QString &text, QByteArray *rec, BinFldDsr *fld, bool strictItems)
{
    if (!fld)
        return false;
    const int type = fld->type;
    if (type == BinFldDsr::UNDEF || type == BinFldDsr::PROG || type == BinFldDsr::TOVAR
        || type == BinFldDsr::SKIP)
        return true;
    if (!fits(rec, fld))
        return false;

    if (isNumber(type) || type == BinFldDsr::BIGSUMMA) {
        bool ok = false;
        qint64 v = 0;
        if (type == BinFldDsr::BIGSUMMA)
            v = strToInt64(text.trimmed(), BinFldDsr::SUMMA, &ok);
        else if (type == BinFldDsr::DNINEDELI || type == BinFldDsr::CHISLAMESJACA)
            v = strToInt64(text.trimmed(), BinFldDsr::INTEGER, &ok);
        else
            v = strToInt64(text, type, &ok);
        if (!ok)
            return false;
        switch (type) {
        case BinFldDsr::SUMMA:
        case BinFldDsr::KOLICH:
        case BinFldDsr::CELKOLICH:
            if (v > kMaxAmount || v < -kMaxAmount)
                return false;
            break;
        case BinFldDsr::PROCENT:
            if (v > 10000 || v < -10000)
                return false;
            break;
        default:
            break;
        }
        // An amount, quantity or percentage that the field cannot hold would
        // read back as another number: it is refused.
        if (type != BinFldDsr::INTEGER && type != BinFldDsr::DNINEDELI
            && type != BinFldDsr::CHISLAMESJACA && !valueFitsWidth(v, fld->len))
            return false;
        int64ToRec(v, rec, fld);
        return true;
    }

    if (isText(type) || isDigit(type) || type == BinFldDsr::TEXTNL) {
        stringToRec(text, rec, fld);
        return true;
    }

    if (isDateTime(type)) {
        bool ok = false;
        QString digits;
        switch (type) {
        case BinFldDsr::DATE:
        case BinFldDsr::DATEDOT:
            if (text == (type == BinFldDsr::DATE ? QLatin1String("00-00-00")
                                                 : QLatin1String("00.00.00"))) {
                digits = QStringLiteral("000000");
                ok = true;
            } else {
                getDate_ddMMyy(text, &ok);
                digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 2);
            }
            break;
        case BinFldDsr::DATEYYYY:
            if (text == QLatin1String("00-00-0000")) {
                digits = QStringLiteral("00000000");
                ok = true;
            } else {
                getDate_ddMMyyyy(text, &ok);
                digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 4);
            }
            break;
        case BinFldDsr::TIME:
            getTime_HHmmss(text, &ok);
            digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 2);
            break;
        case BinFldDsr::TIMEHM:
            getTime_HHmm(text, &ok);
            digits = text.mid(0, 2) + text.mid(3, 2);
            break;
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM: {
            const QString full = type == BinFldDsr::DATETIMEHM ? text + QStringLiteral(":00")
                                                               : text;
            const QString d = full.mid(0, 8);
            const QString t = full.mid(9, 8);
            bool okD = false;
            bool okT = false;
            getDate_ddMMyy(d, &okD);
            getTime_HHmmss(t, &okT);
            ok = okD && okT;
            digits = d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2) + t.mid(0, 2) + t.mid(3, 2)
                     + t.mid(6, 2);
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
        const QByteArray packed = packHex(digits);
        writeBytes(rec, fld, packed.left(fld->len));
        return true;
    }

    if (isBcd(type)) {
        bool ok = false;
        const QByteArray b = bcdToByteArray(text, fld, &ok);
        if (!ok || b.isEmpty())
            return false;
        writeBytes(rec, fld, b);
        return true;
    }

    if (type == BinFldDsr::ENUM) {
        if (!fld->enumTexts)
            fld->enumTexts = new QStringList;
        if (fld->enumTexts->isEmpty()) {
            int64ToRec(0, rec, fld);
            return true;
        }
        auto valueAt = [fld](int k) {
            return fld->enumNums && fld->enumNums->size() > k ? fld->enumNums->at(k) : k;
        };
        bool answer = true;
        qint64 value;
        int k = fld->enumTexts->indexOf(text);
        if (k >= 0) {
            value = valueAt(k);
        } else {
            answer = !strictItems;
            k = fld->enumTexts->indexOf(fld->dflt);
            value = k >= 0 ? valueAt(k) : -1;
        }
        int64ToRec(value, rec, fld);
        return answer;
    }

    if (type == BinFldDsr::KOEFOPL) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() >= 4) {
            int v[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                v[i] = parts.at(i).toInt(&ok);
                if (!ok)
                    v[i] = 0;
            }
            koefoplToRec(KoefOpl(v[0], v[1], v[2], v[3]), rec, fld);
        }
        return true;
    }
    return false;
}

bool TabDsr::reprToRec(const QString &text, QByteArray *rec, BinTabDsr *tab,
                       const QString &fldName)
{
    BinFldDsr *f = getTabFld(tab, fldName);
    return f ? reprToRec(text, rec, f, false) : false;
}

namespace {

// Byte-wise unsigned comparison of the field in two records.
int cmpBytes(const QByteArray *a, const QByteArray *b, const BinFldDsr *fld)
{
    const int off = fld->offset;
    const int la = qBound(0, a->size() - off, fld->len);
    const int lb = qBound(0, b->size() - off, fld->len);
    const int n = qMin(la, lb);
    if (n > 0) {
        const int r = memcmp(a->constData() + off, b->constData() + off, size_t(n));
        if (r != 0)
            return r;
    }
    return la - lb;
}

bool isByteOrdered(int type)
{
    return isBcd(type) || isText(type);
}

int fieldIntBA(const QByteArray *rec, const BinFldDsr *fld)
{
    // Reads straight from the record without copying the field.
    const int w = fld->len;
    const bool be = isBigEndian(fld);
    const int off = fld->offset;
    auto byteAt = [&](int i) -> quint64 {
        const int idx = off + (be ? w - 1 - i : i);
        return idx >= 0 && idx < rec->size() ? quint8(rec->at(idx)) : 0;
    };
    if (w <= 0)
        return 0;
    const int n = qMin(w, 4);
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v |= byteAt(i) << (8 * i);
    return n == 4 ? int(signExtend(v, 4)) : int(v);
}

} // namespace

bool TabDsr::lt(QByteArray *a, QByteArray *b, BinFldDsr *fld)
{
    if (!a || !b || !fld)
        return false;
    if (isNumber(fld->type) || fld->type == BinFldDsr::ENUM)
        return fieldIntBA(a, fld) < fieldIntBA(b, fld);
    if (isByteOrdered(fld->type))
        return cmpBytes(a, b, fld) < 0;
    return true;
}

int TabDsr::cmp(QByteArray *a, QByteArray *b, BinFldDsr *fld)
{
    if (!a || !b || !fld)
        return -1;
    if (isNumber(fld->type)) {
        const int x = intFromRec(a, fld);
        const int y = intFromRec(b, fld);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (fld->type == BinFldDsr::ENUM) {
        const int x = fieldIntBA(a, fld);
        const int y = fieldIntBA(b, fld);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isByteOrdered(fld->type))
        return cmpBytes(a, b, fld);
    return -1;
}

// ---- Whole records ----

QStringList *TabDsr::recToStrList(BinTabDsr *tab, QByteArray *rec, int *err, const QString &fmt)
{
    QStringList *list = new QStringList;
    if (!tab || !tab->flds) {
        if (err)
            *err = 0;
        return list;
    }
    if (tab->flds->size() == 1) {
        BinFldDsr *f = tab->flds->first();
        if (rec && tab->recLen > 0) {
            for (int at = 0; at + tab->recLen <= rec->size(); at += tab->recLen) {
                QByteArray one = rec->mid(at, tab->recLen);
                list->append(reprFromRec(&one, f, fmt));
            }
        }
    } else {
        for (BinFldDsr *f : *tab->flds)
            if (f && f->type != BinFldDsr::SKIP)
                list->append(reprFromRec(rec, f, fmt));
    }
    if (err)
        *err = -1;
    return list;
}

QStringList *TabDsr::recToStrListNeqV(BinTabDsr *tab, QByteArray *rec, int *err)
{
    QStringList *list = new QStringList;
    if (!tab || !tab->flds) {
        if (err)
            *err = 0;
        return list;
    }
    for (BinFldDsr *f : *tab->flds)
        if (f)
            list->append(f->name + QLatin1Char('=') + reprFromRec(rec, f, QString()));
    if (err)
        *err = -1;
    return list;
}

QByteArray *TabDsr::strListToRec(BinTabDsr *tab, const QStringList &texts, int *err,
                                 bool fillRest, int *errType, bool strictItems)
{
    int dummyErr = -1;
    int dummyType = 0;
    int &e = err ? *err : dummyErr;
    int &et = errType ? *errType : dummyType;
    e = -1;
    QByteArray *out = new QByteArray;
    if (!tab || !tab->flds) {
        e = 0;
        return out;
    }
    QList<BinFldDsr *> &flds = *tab->flds;
    if (flds.size() == 1) {
        BinFldDsr *f = flds.first();
        for (int i = 0; i < texts.size(); ++i) {
            QByteArray one(tab->recLen, '\0');
            if (!reprToRec(texts.at(i), &one, f, false)) {
                e = i;
                et = f ? f->type : 0;
                return out;
            }
            out->append(one);
        }
        return out;
    }
    *out = tab->dfltRec;
    const int nf = flds.size();
    if (texts.size() < nf) {
        for (int i = 0; i < texts.size(); ++i) {
            if (!reprToRec(texts.at(i), out, flds.at(i), strictItems)) {
                e = i;
                et = flds.at(i) ? flds.at(i)->type : 0;
                return out;
            }
        }
        if (fillRest) {
            for (int j = texts.size(); j < nf; ++j) {
                BinFldDsr *f = flds.at(j);
                if (f && !reprToRec(f->dflt, out, f, strictItems)) {
                    e = j;
                    et = f->type;
                    return out;
                }
            }
        } else {
            e = texts.size();
            et = 0;
        }
        return out;
    }
    for (int i = 0; i < nf; ++i) {
        if (!reprToRec(texts.at(i), out, flds.at(i), strictItems)) {
            if (fillRest && texts.at(i).isEmpty())
                continue;
            e = i;
            et = flds.at(i) ? flds.at(i)->type : 0;
            return out;
        }
    }
    return out;
}

QByteArray *TabDsr::strListToRecs(BinTabDsr *tab, const QStringList &texts, int *err)
{
    if (err)
        *err = -1;
    if (!tab || !tab->flds || tab->flds->isEmpty() || texts.isEmpty()) {
        if (err)
            *err = 0;
        return new QByteArray;
    }
    if (tab->flds->size() == 1)
        return strListToRec(tab, texts, err, false, nullptr, false);
    const int nf = tab->flds->size();
    QByteArray *out = new QByteArray;
    if (texts.size() % nf != 0) {
        if (err)
            *err = 0;
        return out;
    }
    for (int r = 0; r < texts.size() / nf; ++r) {
        QByteArray one(tab->recLen, '\0');
        for (int i = 0; i < nf; ++i) {
            if (!reprToRec(texts.at(r * nf + i), &one, tab->flds->at(i), false)) {
                if (err)
                    *err = r * nf + i;
                return out;
            }
        }
        out->append(one);
    }
    return out;
}

QByteArray TabDsr::strListFldsToRec(BinTabDsr *tab, const QStringList &names,
                                    const QStringList &values, int *err, bool skipUnknown,
                                    int *errType)
{
    if (err)
        *err = -1;
    if (!tab)
        return QByteArray();
    QByteArray rec = tab->dfltRec;
    if (names.isEmpty())
        return rec;
    if (values.size() != names.size()) {
        if (err)
            *err = values.size();
        if (errType)
            *errType = 0;
        return rec;
    }
    for (int i = 0; i < names.size(); ++i) {
        BinFldDsr *f = getTabFld(tab, names.at(i));
        if (!f) {
            if (skipUnknown)
                continue;
            if (err)
                *err = i;
            if (errType)
                *errType = 0;
            return rec;
        }
        if (!reprToRec(values.at(i), &rec, f, false)) {
            if (err)
                *err = i;
            if (errType)
                *errType = f->type;
            return rec;
        }
    }
    return rec;
}

QByteArray *TabDsr::listStrListToRecs(BinTabDsr *tab, QList<QStringList> *lists, int *err)
{
    if (err)
        *err = -1;
    if (!tab || !lists || !tab->flds)
        return nullptr;
    const int nf = tab->flds->size();
    QByteArray *out = new QByteArray;
    for (int li = 0; li < lists->size(); ++li) {
        const QStringList &l = lists->at(li);
        if (l.size() != nf) {
            qDebug() << "TabDsr::listStrListToRecs errsize:" << li << l.size() << nf;
            if (err)
                *err = li * nf;
            return out;
        }
        QByteArray one(tab->recLen, '\0');
        for (int i = 0; i < nf; ++i) {
            if (!reprToRec(l.at(i), &one, tab->flds->at(i), false)) {
                qDebug() << "TabDsr::listStrListToRecs errelem:" << li << i << l.at(i);
                if (err)
                    *err = i + li * nf;
                return out;
            }
        }
        out->append(one);
    }
    return out;
}

// ---- Debug dumps of records ----

void TabDsr::dbgPrintRec(QByteArray *rec, BinTabDsr *tab, const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintRec pbtd is null:" << caption;
        return;
    }
    QString text;
    if (tab->flds)
        for (BinFldDsr *f : *tab->flds)
            if (f)
                text += f->name + QLatin1Char('=') + reprFromRec(rec, f, QString())
                        + QLatin1Char(';');
    qDebug() << "TabDsr::dbgPrintRec:" << caption << text;
}

void TabDsr::dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, BinFldDsr *fld,
                            const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintFldRec pbtd is null:" << caption;
        return;
    }
    BinFldDsr *f = fld ? getTabFld(tab, fld->name) : nullptr;
    qDebug() << "TabDsr::dbgPrintRec:" << caption
             << (f ? f->name + QLatin1Char('=') + reprFromRec(rec, f, QString()) : QString());
    dbgPrintBinFldDsr(f);
}

void TabDsr::dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                            const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintFldRec pbtd is null:" << caption;
        return;
    }
    if (BinFldDsr *f = getTabFld(tab, fldName))
        dbgPrintFldRec(rec, tab, f, caption);
}

void TabDsr::dbgPrintRecs(QByteArray *, BinTabDsr *, const QString &)
{
}
