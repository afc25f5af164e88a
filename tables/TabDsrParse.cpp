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
#include <QDomNamedNodeMap>
#include <QPair>
#include <QVarLengthArray>

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// TabDsr: parsing of description documents.

namespace {

// Nesting deeper than this keeps its directives as plain text.
const int kMaxIncludeDepth = 10;
// The longest description text, includes expanded (characters); the
// descriptions of a till are far below it.
const int kMaxExpandedText = 4 * 1024 * 1024;

const QString kUndef = QStringLiteral("undef");

// Frees an object xmlTagParser built that goes nowhere (its element refused
// part-way, or of another kind than the reader asked for), with what was
// parsed into it.
void deleteParsed(void *parsed, int kind)
{
    switch (kind) {
    case XmlObj::KindFld:
        delete static_cast<Fld *>(parsed);
        return;
    case XmlObj::KindNArray:
        delete static_cast<NArray *>(parsed);
        return;
    default: {
        TabDsr::DocObjs one{qMakePair(static_cast<XmlObj *>(parsed), kind)};
        TabDsr::deleteDocObjs(&one, 0);
        return;
    }
    }
}

} // namespace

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
    DocObjs ahead;
    if (preload && preload->take(path, &ahead)) {
        // The log tells the file's reading as the usual way does.
        qDebug() << "TabDsr::includeFile:" << path << path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        inclTooLong = false;
        return registerDocObjs(ahead);
    }
    bool ok = true;
    const QString text = includeFile(file, &ok);
    if (inclTooLong) {
        errText = tr("Ошибка:файл %1, текст с включениями длиннее %2 символов")
                      .arg(errFile)
                      .arg(kMaxExpandedText);
        SysLog::logErrT(errText);
        return -1;
    }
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
    const int rc = xmlRootParser(doc);
    if (file->isOpen())
        file->close();
    return rc;
}

int TabDsr::xmlRootParser(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    if (root.tagName() == QLatin1String("docs"))
        return xmlDocsParser(root);
    return xmlDocParser(root);
}

void TabDsr::preloadFiles(const QStringList &paths, bool soon)
{
    if (paths.size() < 2 || !DescrPreload::useful())
        return;
    if (!preload)
        preload = new DescrPreload();
    preload->start(paths, *defTags, soon);
}

void TabDsr::dropPreload()
{
    if (preload)
        preload->clear();
}

void TabDsr::dropPreload(const QStringList &paths)
{
    if (preload)
        preload->forget(paths);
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

    // The included texts are expanded depth first, each file at most once
    // along a chain of includes: a file that includes itself (directly or
    // not) is refused instead of being repeated.
    bool changed = false;
    inclTooLong = false;
    const QString self = QFileInfo(path).canonicalFilePath();
    QStringList chain(self.isEmpty() ? path : self);
    return expandIncludes(dir, text, &chain, 1, &changed);
}

void TabDsr::includeError(const QString &text)
{
    errText = text;
    SysLog::logErrT(text);
}

QString TabDsr::includeString(QString &dir, QString &text, bool *changed)
{
    return expandIncludes(dir, text, nullptr, kMaxIncludeDepth, changed);
}

// One expansion of the directives of text, included names taken relative to
// dir. With chain (the files open along the nesting) every inserted text is
// expanded in turn before it is inserted; without it, one pass. A missing
// file or a file already in the chain is an error naming it; its directive
// stays as plain text and the later directives are still expanded.
QString TabDsr::expandIncludes(const QString &dir, const QString &text, QStringList *chain, int depth,
                               bool *changed)
{
    static const QString directive = QStringLiteral("#include ");
    // The directive ends at the line end: CR in files written on the
    // terminal, a bare LF in files written on Linux.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    QString out = text;
    int pos = 0;
    while (!inclTooLong) {
        const int at = out.indexOf(directive, pos);
        if (at < 0)
            break;
        const int cr = out.indexOf(lineEnd, at);
        if (cr < 0)
            break;
        const QString name = out.mid(at + directive.size(), cr - at - directive.size()).trimmed();
        const QString inclPath = dir + name;
        QFile incl(inclPath);
        qDebug() << "TabDsr::includeFile fincl:" << inclPath;
        if (!incl.open(QIODevice::ReadOnly)) {
            qDebug() << "TabDsr::includeFile fincl err:" << inclPath;
            includeError(tr("Ошибка:файл %1, нет включаемого файла %2").arg(errFile, inclPath));
            pos = cr;
            continue;
        }
        const QString key = QFileInfo(inclPath).canonicalFilePath();
        if (chain && chain->contains(key)) {
            includeError(tr("Ошибка:файл %1, повторное включение файла %2").arg(errFile, inclPath));
            pos = cr;
            continue;
        }
        QString inserted;
        {
            TextStream ts(&incl, 3);
            inserted = ts.readAll();
        }
        incl.close();
        delXmlDocs(&inserted);
        if (chain && depth < kMaxIncludeDepth) {
            chain->append(key);
            inserted = expandIncludes(dir, inserted, chain, depth + 1, changed);
            chain->removeLast();
        }
        if (inclTooLong || qint64(out.size()) - (cr - at) + inserted.size() > kMaxExpandedText) {
            inclTooLong = true;
            break;
        }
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
    if (xmlDocObj(element) != 0)
        return -1;
    return registerDocObj(lastParsed, lastParsedKind);
}

int TabDsr::xmlDocObj(const QDomElement &element)
{
    const int ti = findDefTag(element.tagName());
    if (ti < 0) {
        errText = tr("Ошибка:файл %1, нет тега документа <%2>").arg(errFile, element.tagName());
        return -1;
    }
    return xmlTagParser(defTags->at(ti), element);
}

int TabDsr::registerDocObj(void *parsed, int kind)
{
    switch (kind) {
    case XmlObj::KindNamRel:
    case XmlObj::KindTabVal:
    case XmlObj::KindNListNArray: {
        XmlObj *obj = static_cast<XmlObj *>(parsed);
        obj->file = srcFile;
        obj->kind = kind;
        xmlObjs->append(obj);
        return 0;
    }
    case XmlObj::KindTabDsr: {
        XmlTabDsr *obj = static_cast<XmlTabDsr *>(parsed);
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
        delete static_cast<NArray *>(parsed);
        return 0;
    case XmlObj::KindFld:
        delete static_cast<Fld *>(parsed);
        return 0;
    default:
        return 0;
    }
}

bool TabDsr::parseDocObjs(const QString &path, const QDomDocument &doc, DocObjs *objs)
{
    setErrFile(path);
    srcFile = path;
    // As registering would: a document of its own is dropped, the others
    // are kept in order.
    auto one = [this, objs](const QDomElement &element) {
        if (xmlDocObj(element) != 0)
            return false;
        switch (lastParsedKind) {
        case XmlObj::KindNamRel:
        case XmlObj::KindTabDsr:
        case XmlObj::KindTabVal:
        case XmlObj::KindNListNArray:
            objs->append(qMakePair(static_cast<XmlObj *>(lastParsed), lastParsedKind));
            return true;
        default:
            // A loose array or field: dropped as registering drops it.
            return registerDocObj(lastParsed, lastParsedKind) == 0;
        }
    };
    const QDomElement root = doc.documentElement();
    bool ok = true;
    if (root.tagName() == QLatin1String("docs")) {
        for (QDomNode n = root.firstChild(); ok && !n.isNull(); n = n.nextSibling())
            if (n.isElement())
                ok = one(n.toElement());
    } else {
        ok = one(root);
    }
    if (!ok)
        deleteDocObjs(objs, 0);
    return ok;
}

int TabDsr::registerDocObjs(const DocObjs &objs)
{
    for (int i = 0; i < objs.size(); ++i) {
        if (registerDocObj(objs.at(i).first, objs.at(i).second) != 0) {
            DocObjs rest = objs;
            deleteDocObjs(&rest, i + 1);
            return -1;
        }
    }
    return 0;
}

void TabDsr::deleteDocObjs(DocObjs *objs, int from)
{
    // Objects never registered own what was parsed into them; the
    // registry's objects leave it to whoever holds them.
    for (int i = from; i < objs->size(); ++i) {
        XmlObj *obj = objs->at(i).first;
        switch (objs->at(i).second) {
        case XmlObj::KindTabDsr:
        case XmlObj::KindTabVal: {
            auto *table = static_cast<XmlTabDsr *>(obj);
            qDeleteAll(*table->flds);
            delete table->flds;
            break;
        }
        case XmlObj::KindNListNArray:
            qDeleteAll(*static_cast<XmlNListNArray *>(obj)->arrays);
            break;
        default:
            break;
        }
        delete obj;
    }
    objs->clear();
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

    // The element's own attributes are taken once: an element carries a few
    // of the many names its tag allows. They are listed in the tag's order.
    const QDomNamedNodeMap own = el.attributes();
    QVarLengthArray<QPair<QString, QString>, 16> present;
    for (int i = 0, count = own.count(); i < count; ++i) {
        const QDomAttr at = own.item(i).toAttr();
        present.append(qMakePair(at.name(), at.value()));
    }
    QList<QString> seen;
    // The tags are shared with the reading-ahead workers: only read here.
    for (DefName *a : qAsConst(tag->attrs)) {
        if (!a || present.isEmpty())
            continue;
        const auto found = std::find_if(present.cbegin(), present.cend(),
                                        [a](const QPair<QString, QString> &p) { return p.first == a->name; });
        if (found == present.cend() || found->second == kUndef)
            continue;
        seen.append(a->name);
        itemToList(tag, a->name, found->second);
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
            deleteParsed(obj, tag->kind);
            lastParsed = nullptr;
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
    if (xmlTagParser(defTags->at(ti), element) != 0)
        return nullptr;
    if (lastParsedKind != kind) {
        deleteParsed(lastParsed, lastParsedKind);
        lastParsed = nullptr;
        return nullptr;
    }
    XmlObj *obj = static_cast<XmlObj *>(lastParsed);
    obj->kind = kind;
    return obj;
}
