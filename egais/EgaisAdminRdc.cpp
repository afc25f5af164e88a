// The reduction of XML documents into ";"-separated text files, and the
// element searches of the document lists.
#include "egais/EgaisAdmin.h"

#include "common/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// Starts the two-character substitute that writeRecord puts in place of a ";" inside a value, so
// that the separators stay unambiguous.
const QChar esc(0x1B);
}

bool EgaisAdmin::rdcXML(const QString &sectionList, const QString &xmlBase, const QString &txtBase, bool fullPath)
{
    const QString xmlName = xmlBase + QStringLiteral(".xml");
    const QString txtName = txtBase + QStringLiteral(".txt");
    QFile in(inPrh(xmlName, fullPath));
    if (!in.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(QFileInfo(xmlName).fileName()));
        return false;
    }
    // The lines are gathered first: a document that breaks off leaves no
    // partial reduction behind, nor spoils an earlier one. The reduction is
    // on the disk before it takes its name, in one rename over the earlier
    // one: the intake takes a reduction that is there for the document's
    // own, and an empty one (or none) after a power cut would refuse the
    // waybill.
    QByteArray text;
    QTextStream ts(&text, QIODevice::WriteOnly);
    ts.setCodec("UTF-8");
    // out points to a local stream, so it is valid only during rdcDoc and is reset before this
    // method returns.
    out = &ts;
    recSpec = sectionList;
    xml.clear();
    xml.setDevice(&in);
    rdcDoc(xmlBase);
    // Read before the device is detached: setDevice returns the reader to its initial state and
    // the error would be lost.
    const bool broken = xml.hasError();
    xml.setDevice(nullptr);
    out = nullptr;
    // The stream buffers its output; without the flush, text could lack the last records when it
    // is saved.
    ts.flush();
    in.close();
    // No message here, since rdcDoc has already reported the parse error.
    if (broken)
        return false;
    if (!saveFileWhole(inPrh(txtName, fullPath), text)) {
        lastMsg(1, QStringLiteral("Не записан файл %1").arg(QFileInfo(txtName).fileName()));
        return false;
    }
    return true;
}

// Each section has the form "element:prefix:path,path", with sections parted by "|". For
// "Pos:P:Name,Info/Code" each Pos element gives a line starting with P, then the text of Name and
// of Info/Code in that order. The device must be set on xml and out must point to a stream before
// the call.
void EgaisAdmin::rdcDoc(const QString &xmlBase)
{
    QString sectionList = recSpec;
    sectionList.remove(QLatin1Char(' '));
    recNames.clear();
    recPrefixes.clear();
    recPaths.clear();
    const QStringList sections = sectionList.contains(QLatin1Char('|')) ? sectionList.split(QLatin1Char('|')) : QStringList{sectionList};
    for (const QString &s : sections) {
        // The three lists run in parallel: the index of a name in recNames also selects its prefix
        // and its paths.
        recNames << s.section(QLatin1Char(':'), 0, 0);
        recPrefixes << s.section(QLatin1Char(':'), 1, 1);
        recPaths << s.section(QLatin1Char(':'), 2, 2);
    }
    path.clear();
    depth = -1;
    curSec = -1;
    curPaths.clear();
    curValues.clear();
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            path << name;
            ++depth;
            const int sec = recNames.indexOf(name);
            if (sec >= 0) {
                curSec = sec;
                curPrefix = recPrefixes.at(sec);
                curPaths = recPaths.at(sec).split(QLatin1Char(','));
                // One empty string for each path, so that values can be stored by index and a
                // field absent from the document still keeps its column.
                curValues = QVector<QString>(curPaths.size()).toList();
                continue;
            }
            const QString joined = path.join(QLatin1Char('/'));
            for (const QString &p : qAsConst(curPaths)) {
                // An empty path is never matched; it reserves a column that stays empty.
                if (p.isEmpty())
                    continue;
                const int place = curPaths.indexOf(p);
                if (p.endsWith(QLatin1Char('*'))) {
                    const QString parent = path.mid(0, path.size() - 1).join(QLatin1Char('/'));
                    if (parent.endsWith(p.left(p.size() - 2))) {
                        curValues[place] = name;
                        break;
                    }
                } else if (p.contains(QLatin1String("/*/"))) {
                    const QStringList parts = p.split(QLatin1Char('/'));
                    if (path.size() < parts.size())
                        continue;
                    bool all = true;
                    for (int i = 1; i <= parts.size() && all; ++i)
                        all = parts.at(parts.size() - i) == QLatin1String("*")
                              || parts.at(parts.size() - i) == path.at(path.size() - i);
                    if (all) {
                        // readElementText moves the reader past the end tag, so the EndElement
                        // branch won't see this element; path and depth must be taken back here.
                        curValues[place] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        path.removeLast();
                        --depth;
                        break;
                    }
                } else if (joined.endsWith(p)) {
                    // When the same path occurs again within a record, the later text replaces the
                    // earlier one.
                    curValues[place] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    path.removeLast();
                    --depth;
                    break;
                }
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            --depth;
            if (curSec >= 0 && recNames.contains(xml.name().toString()))
                writeRecord();
        }
    }
    if (xml.hasError())
        lastMsg(1, QStringLiteral("Разбор файла %1: %2").arg(xmlBase, xml.errorString()));
}

// The prefix is joined to the first value without a separator, and each value is followed by ";".
// Prefix "P" with the values "a;b" and "c" gives "Pa", ESC, "_b;c;" and the line end.
void EgaisAdmin::writeRecord()
{
    QStringList vals;
    for (QString &v : curValues) {
        v.replace(QLatin1Char(';'), QString(esc) + QLatin1Char('_'));
        vals << v;
    }
    *out << curPrefix << vals.join(QLatin1Char(';')) << ';' << "\r\n";
}

// Works on the device already set on xml and leaves its result in found and foundList. With all
// set it reads to the end and returns true even if nothing matched, so foundList has to be
// checked; otherwise it stops at the first match and returns false if there is none.
bool EgaisAdmin::rdcAttr(const QString &elem, const QString &attr, const QString &value, bool all)
{
    path.clear();
    depth = -1;
    found.clear();
    foundList.clear();
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            ++depth;
            if (xml.name() == elem && xml.attributes().hasAttribute(attr)
                && xml.attributes().value(attr) == value) {
                found = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                foundList << found;
                path.removeLast();
                --depth;
                if (!all)
                    return true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            --depth;
        }
    }
    return all;
}

bool EgaisAdmin::rdcByAttr(const QString &elem, const QString &attr, const QString &value)
{
    return rdcAttr(elem, attr, value, false);
}

bool EgaisAdmin::rdcByAttrAll(const QString &elem, const QString &attr, const QString &value)
{
    return rdcAttr(elem, attr, value, true);
}

// Acts only on the start element the reader stands on. nameDepth is "name:depth", with the root at
// depth 0, so "a:2" means an element a two levels below the root; without a number the depth is
// taken as 0. On a match the reader moves on to the end tag.
bool EgaisAdmin::existValueElem(const QString &nameDepth, QString *outText)
{
    const QString name = nameDepth.section(QLatin1Char(':'), 0, 0);
    const int d = nameDepth.section(QLatin1Char(':'), 1, 1).toInt();
    if (!xml.isStartElement() || xml.name() != name || depth != d)
        return false;
    *outText = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    --depth;
    return true;
}

// Compares whole names from the end of the path: "Position/Identity" fits
// "Documents/Position/Identity" but not "Documents/MyPosition/Identity". Entries starting with a
// quote are constants and are passed over. The first fitting entry wins.
int EgaisAdmin::isTagsName(const QStringList &tags) const
{
    const QString joined = path.join(QLatin1Char('/'));
    for (int i = 0; i < tags.size(); ++i) {
        const QString &t = tags.at(i);
        if (t.isEmpty() || t.startsWith(QLatin1Char('\'')))
            continue;
        if (joined == t || joined.endsWith(QLatin1Char('/') + t))
            return i;
    }
    return -1;
}

bool EgaisAdmin::valueAttrByNameAttr(const QString &attr)
{
    if (!xml.isStartElement() || !xml.attributes().hasAttribute(attr))
        return false;
    // Appended without clearing, so successive calls collect their values.
    foundList << xml.attributes().value(attr).toString();
    if (!path.isEmpty())
        path.removeLast();
    --depth;
    return true;
}

// The returned string is either the element's text or an error message; only *foundOut tells
// which.
QString EgaisAdmin::getTagByAttr(const QString &base, const QString &elem, const QString &attr,
                                 const QString &value, bool *foundOut, bool fullPath)
{
    const QString name = base + QStringLiteral(".xml");
    QFile f(inPrh(name, fullPath));
    if (!f.open(QIODevice::ReadOnly)) {
        *foundOut = false;
        return QStringLiteral("Не открыт файл %1").arg(name);
    }
    xml.clear();
    xml.setDevice(&f);
    *foundOut = rdcByAttr(elem, attr, value);
    // Taken before setDevice, which resets the reader together with its error text.
    const QString err = xml.errorString();
    xml.setDevice(nullptr);
    return *foundOut ? found : QStringLiteral("Ошибка редукции файла %1: %2").arg(base, err);
}

// The rows are left in tagRows, one list per row with its columns in the order of tags.
bool EgaisAdmin::getAllFromDocs(const QStringList &tags, const QString &recordElem, const QString &base,
                                bool fullPath)
{
    lastMsgText.clear();
    const QString name = base + QStringLiteral(".xml");
    QFile f(inPrh(name, fullPath));
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(name));
        return false;
    }
    recElem = recordElem;
    xml.clear();
    xml.setDevice(&f);
    const bool rez = rdcByNameTagsAll(tags);
    xml.setDevice(nullptr);
    return rez;
}

// The last tag completes a row; the other columns repeat the values read most recently. With the
// tags "Position/Identity", "boxnumber" and "amc", identity 7, box B1 and the marks A1 and A2 give
// the rows 7,B1,A1 and 7,B1,A2. An entry in single quotes is a constant that fills its column in
// every row.
bool EgaisAdmin::rdcByNameTagsAll(const QStringList &tags)
{
    if (tags.isEmpty())
        return false;
    const int boxNdx = tags.indexOf(QStringLiteral("boxnumber"));
    const int idNdx = tags.indexOf(QStringLiteral("Position/Identity"));
    QStringList values;
    for (const QString &t : tags)
        values << (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))
                       ? t.mid(1, t.size() - 2)
                       : QString());
    tagRows.clear();
    // Rows wait here until the record element closes, because its identity may come after the
    // rows; rows whose record element never closes don't reach tagRows.
    QList<QStringList> pending;
    path.clear();
    depth = -1;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // A new box position must not inherit the number of the previous one if it has none of
            // its own.
            if (name == QLatin1String("boxpos") && boxNdx >= 0)
                values[boxNdx].clear();
            path << name;
            ++depth;
            const int i = isTagsName(tags);
            if (i < 0)
                continue;
            // the element is read whole; its end is not seen again
            values[i] = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            path.removeLast();
            --depth;
            if (i == tags.size() - 1)
                pending << values;
        } else if (t == QXmlStreamReader::EndElement) {
            const QString name = xml.name().toString();
            if (name == recElem && !pending.isEmpty()) {
                for (QStringList &row : pending) {
                    // Gives all rows of the record the identity known at its end, replacing
                    // whatever was current when the row was made.
                    if (idNdx >= 0)
                        row[idNdx] = values.at(idNdx);
                    tagRows << row;
                }
                pending.clear();
            }
            // Elements read whole were already taken off the path, so normally a single step
            // removes the closing element.
            while (!path.isEmpty()) {
                const QString last = path.takeLast();
                --depth;
                if (last == name)
                    break;
            }
        }
    }
    return true;
}
