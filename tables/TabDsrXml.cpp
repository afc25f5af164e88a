// Table files in XML form: the copies of table files as named relations
// ("nr" with one "ri" row per field or per record) and the reading of such
// copies back into table files; layouts written as table descriptions.
//
// The copies are UTF-8 with CR LF line ends and a fixed layout of blanks and
// quotes. Every name and value is XML-escaped completely, so texts with "<",
// ">", "&" or quotes round-trip and cannot add elements to the copy. A copy
// is written to a new file that replaces the old one only when it is whole.

#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <cstring>
#include <string>

#include <memory>
#include <optional>

namespace {

const char *const crlf = "\r\n";
const char *const xmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// One attribute: a blank, the name, "=" and the escaped value in quotes.
QString attr(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), strToXml(value));
}

// The marker that stands for the separator inside a value of a multi-record
// copy, as an XML reader returns it.
const QString sepMarker = QStringLiteral("\"sep\"");

// One value of a multi-record row: escaped, with every separator inside it
// written as the marker. The separators are taken out before escaping, so a
// ";" separator leaves the entities (which all end in ";") whole.
QString sepValue(const QString &value, QChar sep)
{
    if (!value.contains(sep))
        return strToXml(value);
    QStringList parts = value.split(sep);
    for (QString &p : parts)
        strToXml(&p);
    return parts.join(QStringLiteral("&quot;sep&quot;"));
}

// The rows of a multi-record copy in UTF-8, each made in a buffer of its
// own and appended to the copy whole. The values of numbers, packed digits
// and texts go straight from the record's bytes into the row, escaped as
// sepValue escapes them (the separator as its marker); the other kinds
// through reprFromRec and sepValue. A value is a function of its field's
// bytes alone: where they are those of the row before (defaults, a shared
// group), the text made then is taken again from that row.
class CopyRows
{
public:
    CopyRows(const QList<BinFldDsr *> &flds, QChar sep, const ItemFmt &plain)
        : flds(flds), sep(sep), plain(plain), sepText(strToXml(QString(sep)).toUtf8()),
          at{QVector<int>(flds.size()), QVector<int>(flds.size())}, len{QVector<int>(flds.size()),
                                                                        QVector<int>(flds.size())}
    {
    }

    // Row r of the copy, the record at, the one before it prev (null for
    // the first), appended to body.
    void append(QByteArray *body, int r, const char *rec, int recLen, const char *prev)
    {
        Row &row = rows[cur];
        const Row &before = rows[1 - cur];
        row.n = 0;
        row.put("  <ri n=\"", 9);
        char num[16];
        int k = int(sizeof num);
        for (unsigned v = unsigned(r);; v /= 10) {
            num[--k] = char('0' + v % 10);
            if (v < 10)
                break;
        }
        row.put(num + k, int(sizeof num) - k);
        row.put("\" v=\"", 5);
        QByteArray recBytes = QByteArray::fromRawData(rec, recLen);
        for (int i = 0; i < flds.size(); ++i) {
            if (i > 0)
                row.put(sepText.constData(), sepText.size());
            BinFldDsr *f = flds.at(i);
            if (!f)
                continue;
            const bool inRec = f->offset >= 0 && f->len >= 0 && f->offset + f->len <= recLen;
            const int from = row.n;
            if (prev && inRec && std::memcmp(prev + f->offset, rec + f->offset, size_t(f->len)) == 0)
                row.put(before.b.data() + at[1 - cur].at(i), len[1 - cur].at(i));
            else
                value(&row, &recBytes, f, inRec);
            at[cur][i] = from;
            len[cur][i] = row.n - from;
        }
        row.put("\" />\r\n", 6);
        body->append(row.b.data(), row.n);
        cur = 1 - cur;
    }

private:
    // The bytes of a row being made, room asked for before each write.
    struct Row {
        std::string b;
        int n = 0;
        char *room(int most)
        {
            if (int(b.size()) < n + most)
                b.resize(size_t(2 * (n + most)));
            return &b[size_t(n)];
        }
        void wrote(const char *end) { n = int(end - b.data()); }
        void put(const char *s, int size)
        {
            std::memcpy(room(size), s, size_t(size));
            n += size;
        }
    };

    // The n bytes just written at the end of the row are Latin-1 without any
    // that XML escapes (the digits, signs and points of a number, packed
    // digits): only a separator among them becomes its marker.
    void sepMarked(Row *row, int n) const
    {
        const char sepChar = char(sep.unicode());
        const int from = row->n - n;
        if (sep.unicode() >= 0x80 || !std::memchr(row->b.data() + from, sepChar, size_t(n)))
            return;
        const std::string text = row->b.substr(size_t(from), size_t(n));
        row->n = from;
        for (const char c : text) {
            if (c == sepChar)
                row->put("&quot;sep&quot;", 15);
            else
                row->put(&c, 1);
        }
    }

    // A text escaped into the row in UTF-8.
    void escaped(Row *row, const QString &text) const
    {
        const QChar *p = text.constData();
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            // a lone half of a pair is encoded as the UTF-8 encoder does it
            if (p[i].isSurrogate()) {
                const QByteArray u = sepValue(text, sep).toUtf8();
                row->put(u.constData(), u.size());
                return;
            }
        }
        // at most the marker of 15 bytes for a character
        char *o = row->room(15 * n);
        const auto put = [&o](const char *s, int size) {
            std::memcpy(o, s, size_t(size));
            o += size;
        };
        for (int i = 0; i < n; ++i) {
            const ushort c = p[i].unicode();
            if (c == sep.unicode()) {
                put("&quot;sep&quot;", 15);
                continue;
            }
            switch (c) {
            case '&': put("&amp;", 5); break;
            case '<': put("&lt;", 4); break;
            case '>': put("&gt;", 4); break;
            case '"': put("&quot;", 6); break;
            case '\'': put("&apos;", 6); break;
            default:
                if (c < 0x80) {
                    *o++ = char(c);
                } else if (c < 0x800) {
                    *o++ = char(0xC0 | c >> 6);
                    *o++ = char(0x80 | (c & 0x3F));
                } else {
                    *o++ = char(0xE0 | c >> 12);
                    *o++ = char(0x80 | ((c >> 6) & 0x3F));
                    *o++ = char(0x80 | (c & 0x3F));
                }
            }
        }
        row->wrote(o);
    }

    // The plain text of the field (reprFromRec with the plain format) as a
    // value of the row.
    void value(Row *row, QByteArray *rec, BinFldDsr *f, bool inRec) const
    {
        const int type = f->type;
        if (inRec && (isNumber(type) || type == BinFldDsr::BIGSUMMA)) {
            const qint64 v = type != BinFldDsr::BIGSUMMA && f->len <= 4 ? qint64(TabDsr::intFromRec(rec, f))
                                                                        : TabDsr::int64FromRec(rec, f);
            char *o = row->room(48);
            const int n = TabDsr::int64ToChars(v, type, o);
            row->wrote(o + n);
            sepMarked(row, n);
        } else if (inRec && isBcd(type)) {
            char *o = row->room(2 * f->len);
            const int n = TabDsr::packedDigits(rec->constData() + f->offset, f->len, type, o);
            row->wrote(o + n);
            sepMarked(row, n);
        } else if (inRec && type == BinFldDsr::TEXT && f->codec == BinFldDsr::UTF8 && utf8Escaped(row, rec, f)) {
            // its bytes are the text
        } else if (isText(type) || type == BinFldDsr::TEXTNL) {
            escaped(row, TabDsr::stringFromRec(rec, f, plain));
        } else if (inRec && type == BinFldDsr::ENUM && f->len == 1) {
            // an item's text is made once for each of its values
            const int key = (fieldIndex(f) << 8) + uchar(rec->at(f->offset));
            auto it = items.constFind(key);
            if (it == items.constEnd())
                it = items.insert(key, sepValue(TabDsr::reprFromRec(rec, f, plain), sep).toUtf8());
            row->put(it->constData(), it->size());
        } else {
            const QByteArray u = sepValue(TabDsr::reprFromRec(rec, f, plain), sep).toUtf8();
            row->put(u.constData(), u.size());
        }
    }

    int fieldIndex(const BinFldDsr *f) const { return int(flds.indexOf(const_cast<BinFldDsr *>(f))); }

    // A text field in UTF-8 whose bytes (its trailing blanks cut) are the
    // UTF-8 of its text, escaped into the row straight: what the text, read
    // and written again, would give. False, and nothing written, for bytes
    // that are not plain UTF-8 (a sequence a reader replaces, a byte order
    // mark it takes off, a character beyond the basic plane or one that is
    // no character): the text is then made as every text is.
    bool utf8Escaped(Row *row, QByteArray *rec, BinFldDsr *f) const
    {
        if (sep.unicode() >= 0x80)
            return false;
        const auto *b = reinterpret_cast<const uchar *>(rec->constData() + f->offset);
        int n = f->len;
        while (n > 0 && b[n - 1] == ' ')
            --n;
        if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            return false;
        for (int i = 0; i < n;) {
            const uchar c = b[i];
            if (c < 0x80) {
                ++i;
            } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
                i += 2;
            } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && (b[i + 1] & 0xC0) == 0x80 && (b[i + 2] & 0xC0) == 0x80
                       && !(c == 0xE0 && b[i + 1] < 0xA0) && !(c == 0xED && b[i + 1] >= 0xA0)
                       && !(c == 0xEF && b[i + 1] == 0xBF && b[i + 2] >= 0xBE)
                       && !(c == 0xEF && b[i + 1] == 0xB7 && b[i + 2] >= 0x90 && b[i + 2] <= 0xAF)) {
                i += 3;
            } else {
                return false;
            }
        }
        char *o = row->room(15 * n);
        const char sepChar = char(sep.unicode());
        for (int i = 0; i < n; ++i) {
            const char c = char(b[i]);
            const char *e = nullptr;
            int el = 0;
            if (c == sepChar) {
                e = "&quot;sep&quot;";
                el = 15;
            } else {
                switch (c) {
                case '&': e = "&amp;"; el = 5; break;
                case '<': e = "&lt;"; el = 4; break;
                case '>': e = "&gt;"; el = 4; break;
                case '"': e = "&quot;"; el = 6; break;
                case '\'': e = "&apos;"; el = 6; break;
                default: break;
                }
            }
            if (e) {
                std::memcpy(o, e, size_t(el));
                o += el;
            } else {
                *o++ = c;
            }
        }
        row->wrote(o);
        return true;
    }

    const QList<BinFldDsr *> &flds;
    const QChar sep;
    const ItemFmt &plain;
    const QByteArray sepText;
    Row rows[2];
    mutable QHash<int, QByteArray> items;  // the values of the items met, by field and value
    QVector<int> at[2];   // where each value of the row begins in it
    QVector<int> len[2];  // and its length
    int cur = 0;          // the row being made; the other is the one before
};

// The copy of a table that holds a secret is the owner's alone: a new one
// is made owner-only before it is written (the save keeps the rights of the
// file it replaces), an old one is made so.
void ownerOnlyCopy(BinTabDsr *dsr, const QString &path)
{
    bool secret = false;
    for (BinFldDsr *f : *dsr->flds)
        secret = secret || (f && f->secret);
    if (!secret)
        return;
    // Only a plain file of its own is made private: the rights of whatever
    // a link leads to are not changed through it.
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return;
    if (fi.exists()) {
        if (fi.isFile() && !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            SysLog::logErrT(TabDsr::tr("Не изменены права доступа к <%1>").arg(path));
        return;
    }
    QFile f;
    if (openOwnFile(&f, path, QIODevice::WriteOnly))
        f.close();
}

// Writes the UTF-8 text to a new file that replaces path when it is
// complete; empty on success, else the message: a missing folder means the
// file could not be opened, anything else is a failed write.
QString saveUtf8(const QString &path, const QByteArray &utf8)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return TabDsr::tr("Не открыт xml-файл <%1>").arg(path);
    if (!saveFileWhole(path, utf8))
        return TabDsr::tr("Не записан файл <%1>").arg(path);
    return QString();
}

// A copy is no more readable than its table: the copy of a table kept from
// the group and others (a password in it) is made owner-only while still
// empty, and the save that fills it keeps the rights of the file it replaces.
void keepCopyPrivate(const QString &binName, const QString &xmlPath)
{
    bool found = false;
    const QString disk = fileKesh ? fileKesh->getFullName(binName, &found) : QString();
    if (!found || !QFileInfo::exists(disk)
        || (QFileInfo(disk).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return;
    if (QFileInfo(xmlPath).isSymLink())
        return;  // see ownerOnlyCopy
    if (!QFileInfo::exists(xmlPath)) {
        QFile empty(xmlPath);
        if (!empty.open(QIODevice::WriteOnly))
            return;
    }
    if (QFileInfo(xmlPath).isFile() && !QFile::setPermissions(xmlPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        SysLog::logErrT(TabDsr::tr("Не изменены права доступа к <%1>").arg(xmlPath));
}

// The items of a copy in the form this program writes, read as a stream:
// the root "nr" with its "rows", "sep" and "flds", then every "ri" row with
// its "n" and "v", in document order. Anything else (another root, other
// attributes or elements, a row named like an attribute, a fault in the XML)
// answers nothing, and the copy is read by the general parser, which says
// what is wrong. So does a copy with a tab or a line break other than the
// line ends, which the general parser keeps inside values as they stand.
std::optional<QList<RelItem>> streamedNamRel(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    f.close();
    const char *b = bytes.constData();
    for (int i = 0, n = bytes.size(); i < n; ++i) {
        const char c = b[i];
        if (c == '\t' || (c == '\r' && (i == 0 || b[i - 1] != '>' || i + 1 >= n || b[i + 1] != '\n'))
            || (c == '\n' && (i == 0 || b[i - 1] != '\r')))
            return std::nullopt;
    }
    QXmlStreamReader rd(bytes);
    QList<RelItem> items;
    int depth = 0;
    bool root = false;
    while (!rd.atEnd()) {
        const QXmlStreamReader::TokenType t = rd.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            return std::nullopt;
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QXmlStreamAttributes attrs = rd.attributes();
        if (depth == 1) {
            if (root || rd.name() != QLatin1String("nr") || !attrs.hasAttribute(QLatin1String("n")))
                return std::nullopt;
            root = true;
            for (const QXmlStreamAttribute &a : attrs) {
                const QStringRef n = a.name();
                if (n == QLatin1String("n"))
                    continue;
                if (n != QLatin1String("rows") && n != QLatin1String("sep") && n != QLatin1String("flds"))
                    return std::nullopt;
                items.append(RelItem(n.toString(), a.value().toString()));
            }
        } else if (depth == 2 && rd.name() == QLatin1String("ri") && attrs.size() == 2
                   && attrs.hasAttribute(QLatin1String("n")) && attrs.hasAttribute(QLatin1String("v"))) {
            const QString n = attrs.value(QLatin1String("n")).toString();
            if (n == QLatin1String("rows") || n == QLatin1String("sep") || n == QLatin1String("flds"))
                return std::nullopt;
            items.append(RelItem(n, attrs.value(QLatin1String("v")).toString()));
        } else {
            return std::nullopt;
        }
    }
    if (rd.hasError() || !root)
        return std::nullopt;
    return items;
}

QString tableName(BinTabDsr *dsr)
{
    QString n = dsr->name;
    const QString suffix = TabDsr::kfgSuffix();
    if (n.endsWith(suffix))
        n.chop(suffix.size());
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Writing copies

// Whether the layout is there and has fields; where not, the error text says
// which (noDsrText for a missing layout).
bool TabDsr::checkLayout(BinTabDsr *dsr, const QString &noDsrText)
{
    if (!dsr) {
        errText = noDsrText;
        return false;
    }
    if (!dsr->flds || dsr->flds->isEmpty()) {
        errText = tr("В таблице <%1> нет полей").arg(dsr->name);
        return false;
    }
    return true;
}

bool TabDsr::writeXmlCopy(const QString &binName, const QString &xmlPath)
{
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(binName) : nullptr;
    qDebug() << "TabDsr::fileFromBinToXmlFile:" << binName << xmlPath
             << (dsr ? dsr->name : QStringLiteral("null"));
    if (!checkLayout(dsr, tr("Нет описателя файла <%1>").arg(binName)))
        return false;
    const QList<BinFldDsr *> &flds = *dsr->flds;
    const QString fmt = QString::fromLatin1(fmtPlain);
    const QChar sep = QLatin1Char(dsr->sep);
    const std::optional<QByteArray> content = fileKesh->getFile(binName);
    if (!content) {
        // A table that is missing has an empty copy; one that is there but
        // cannot be read must not replace a good copy with an empty one.
        bool found = false;
        const QString disk = fileKesh->getFullName(binName, &found);
        if (found && QFileInfo::exists(disk)) {
            errText = tr("Не прочитан файл <%1>").arg(disk);
            return false;
        }
    }
    const QByteArray bytes = content ? *content : QByteArray();
    if (QFileInfo(QFileInfo(xmlPath).absolutePath()).isDir())
        ownerOnlyCopy(dsr, xmlPath);

    QString out = QLatin1String(xmlDecl) + QLatin1String(crlf);
    if (dsr->rows == 1) {
        out += QStringLiteral(" <nr") + attr("n", tableName(dsr)) + attr("rows", QStringLiteral("1"))
               + attr("sep", QString(sep)) + QStringLiteral(" >") + QLatin1String(crlf);
        for (BinFldDsr *f : flds) {
            const QString v = f ? fileKesh->getReprFromBa(bytes, binName, 0, f, fmt) : QString();
            out += QStringLiteral("  <ri") + attr("n", f ? f->name : QString()) + attr("v", v)
                   + QStringLiteral(" />") + QLatin1String(crlf);
        }
    } else {
        QStringList names;
        for (BinFldDsr *f : flds)
            names << (f ? f->name : QString());
        out += QStringLiteral(" <nr") + attr("n", tableName(dsr)) + attr("rows", QStringLiteral("0"))
               + QLatin1Char(' ') + attr("flds", names.join(sep)) + attr("sep", QString(sep))
               + QStringLiteral(" >") + QLatin1String(crlf);
        const int recLen = dsr->recLen;
        const int n = recLen > 0 ? bytes.size() / recLen : 0;
        // The rows go straight into UTF-8. The format is parsed once, each
        // record read in place, each value escaped in one pass.
        const ItemFmt itemFmt = toItemFmt(fmt);
        QByteArray body = out.toUtf8();
        body.reserve(body.size() + n * (recLen + 32) + 16);
        CopyRows rows(flds, sep, itemFmt);
        const char *prev = nullptr;
        for (int r = 0; r < n; ++r) {
            const char *at = bytes.constData() + qint64(r) * recLen;
            rows.append(&body, r, at, recLen, prev);
            prev = at;
        }
        body += " </nr>";
        body += crlf;
        keepCopyPrivate(binName, xmlPath);
        const QString err = saveUtf8(xmlPath, body);
        if (!err.isEmpty())
            errText = err;
        return err.isEmpty();
    }
    out += QStringLiteral(" </nr>") + QLatin1String(crlf);

    keepCopyPrivate(binName, xmlPath);
    const QString err = saveUtf8(xmlPath, out.toUtf8());
    if (!err.isEmpty())
        errText = err;
    return err.isEmpty();
}

bool TabDsr::fileFromBinToXmlFile(const QString &binName, const QString &xmlName)
{
    return writeXmlCopy(binName, srabPath + xmlName);
}

bool TabDsr::filePrmBinToPrmXmlFile(const QString &binName)
{
    QString xmlName = binName;
    xmlName.replace(QStringLiteral("/prm/"), QStringLiteral("/prmxml/"));
    xmlName += QStringLiteral(".xml");
    qDebug() << "TabDsr::filePrmBinToPrmXmlFile:" << binName << xmlName;
    return fileFromBinToXmlFile(binName, xmlName);
}

bool TabDsr::fileToXmlFile(const QString &fileName, const QString &folder, bool toXmlFolder)
{
    const QString binName = QStringLiteral("/%1/%2").arg(folder, fileName);
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(binName) : nullptr;
    if (!checkLayout(dsr, tr("Нет описателя файла <%1>").arg(binName)))
        return false;
    QString xmlName;
    if (toXmlFolder) {
        const QString dir = srabPath + QStringLiteral("/%1xml").arg(folder);
        if (!QDir().mkpath(dir)) {
            errText = tr("Не создана папка <%1> для xml-файлов").arg(dir);
            return false;
        }
        xmlName = QStringLiteral("/%1xml/%2.xml").arg(folder, fileName);
    } else {
        xmlName = binName + QStringLiteral(".xml");
    }
    return fileFromBinToXmlFile(binName, xmlName);
}

bool TabDsr::fileToXmlFile(const QString &fileName, const QString &folder, BinTabDsr *dsr)
{
    const QString binName = QStringLiteral("/%1/%2").arg(folder, fileName);
    if (fileKesh && fileKesh->setFileAttr(binName, dsr, false, false, false) < 0) {
        errText = tr("Файл <%1> не читается").arg(binName);
        return false;
    }
    return fileToXmlFile(fileName, folder, false);
}

bool TabDsr::binFileToXmlFile(const QString &binPath, const QString &xmlPath, BinTabDsr *dsr)
{
    if (fileKesh && fileKesh->setFileAttr(binPath, dsr, false, false, true) < 0) {
        errText = tr("Файл <%1> не читается").arg(binPath);
        return false;
    }
    return writeXmlCopy(binPath, xmlPath);
}

// ---------------------------------------------------------------------------
// Reading copies

bool TabDsr::readXmlCopy(const QString &binName, const QString &xmlPath, const QString &shownName,
                         bool onlyIfChanged, bool lenient, bool lookUpFields)
{
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(binName) : nullptr;
    if (!checkLayout(dsr, tr("Нет описателя файла")))
        return false;

    std::optional<QList<RelItem>> relItems = streamedNamRel(xmlPath);
    if (!relItems) {
        QFile xf(xmlPath);
        std::unique_ptr<XmlNamRel> rel(xf.exists() ? xmlNRelFileParser(&xf) : nullptr);
        if (!rel || !rel->rel) {
            errText = tr("Ошибки в xml-файле <%1>").arg(xmlPath);
            return false;
        }
        relItems = *rel->rel;
    }
    if (relItems->isEmpty()) {
        errText = tr("- %1. Нет тегов.").arg(shownName);
        return false;
    }

    bool haveRows = false;
    int rows = 0;
    QString sepText = QStringLiteral(",");
    QString fldsText;
    QList<RelItem> items;
    for (const RelItem &it : qAsConst(*relItems)) {
        if (it.n == QLatin1String("rows")) {
            bool ok = false;
            const int r = it.v.toInt(&ok);
            if (ok) {
                rows = r;
                haveRows = true;
            }
        } else if (it.n == QLatin1String("sep")) {
            sepText = it.v;
        } else if (it.n == QLatin1String("flds")) {
            fldsText = it.v;
        } else {
            items << it;
        }
    }
    if (!haveRows) {
        errText = tr("Нет тега <rows>");
        return false;
    }
    if (sepText.isEmpty())
        sepText = QStringLiteral(",");

    QByteArray content;
    if (rows == 1) {
        QByteArray rec = dsr->dfltRec;
        for (const RelItem &it : items) {
            BinFldDsr *f = getTabFld(dsr, it.n);
            if (!f && lookUpFields) {
                if (lenient)
                    continue;
                errText = tr("Ошибка преобразования: нет поля <%1>, значение=<%2>").arg(it.n, it.v);
                return false;
            }
            if (f && reprToRec(it.v, &rec, f, false))
                continue;
            if (f && lenient && reprToRec(f->dflt, &rec, f, false))
                continue;
            errText = tr("Ошибка преобразования: поле=<%1>, значение=<%2>").arg(it.n, it.v);
            return false;
        }
        content = rec;
    } else {
        const QChar sep = QLatin1Char(dsr->sep);
        const QStringList names = fldsText.isEmpty() ? QStringList() : fldsText.split(sepText);
        const int nFlds = dsr->flds->size();
        // The fields of the named columns, looked up once (unknown names
        // are skipped).
        QVector<BinFldDsr *> named;
        for (const QString &name : names)
            named.append(getTabFld(dsr, name));
        content.reserve(items.size() * qMax(0, dsr->recLen));
        QByteArray rec;
        for (const RelItem &it : items) {
            bool isNum = false;
            it.n.toInt(&isNum);
            if (!isNum) {
                errText = tr("Номер ряда не число: <%1>").arg(it.n);
                return false;
            }
            QStringList parts = it.v.split(sepText);
            for (QString &p : parts) {
                if (p.contains(QLatin1Char('"')))
                    p.replace(sepMarker, QString(sep));
            }
            int err = -1;
            int errType = 0;
            if (!names.isEmpty()) {
                if (parts.size() != names.size()) {
                    errText = tr("Ошибка преобразования. Мало полей: %1,%2. Ряд=<%3>, значение ряда=<%4>")
                                  .arg(names.size())
                                  .arg(parts.size())
                                  .arg(it.n, it.v);
                    return false;
                }
                rec = dsr->dfltRec;
                for (int i = 0; i < named.size() && err < 0; ++i) {
                    if (named.at(i) && !reprToRec(parts.at(i), &rec, named.at(i), false))
                        err = i;
                }
                if (err >= 0) {
                    errText = tr("Ошибка преобразования: поле=<%1,%2>, значение=<%3>, ряд=<%4>, значение ряда=<%5>")
                                  .arg(err)
                                  .arg(names.value(err), parts.value(err), it.n, it.v);
                    return false;
                }
                content += rec;
            } else {
                std::unique_ptr<QByteArray> rec(strListToRec(dsr, parts, &err, true, &errType, false));
                if (err >= 0) {
                    if (err < parts.size())
                        errText = tr("Ошибка преобразования: поле=<%1>, значение=<%2>, ряд=<%3>, значение ряда=<%4>")
                                      .arg(err)
                                      .arg(parts.at(err), it.n, it.v);
                    else
                        errText = tr("Ошибка преобразования. Мало полей: %1,%2. Ряд=<%3>, значение ряда=<%4>")
                                      .arg(nFlds)
                                      .arg(parts.size())
                                      .arg(it.n, it.v);
                    return false;
                }
                content += *rec;
            }
        }
        if (dsr->recLen > 0) {
            while (content.size() / dsr->recLen < dsr->rows)
                content += dsr->dfltRec;
        }
    }

    const bool written = onlyIfChanged ? fileKesh->setFileIfNotEq(binName, content)
                                       : fileKesh->setFile(binName, content);
    if (!written) {
        errText = tr("Не записан файл <%1>").arg(binName);
        return false;
    }
    return true;
}

bool TabDsr::fileFromXmlFile(const QString &fileName, const QString &folder, bool onlyIfChanged,
                             bool lenient)
{
    const QString binName = QStringLiteral("/%1/%2").arg(folder, fileName);
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(binName) : nullptr;
    if (!checkLayout(dsr, tr("Нет описателя файла")))
        return false;
    const QString dir = srabPath + QStringLiteral("/%1xml").arg(folder);
    if (!QFileInfo(dir).isDir()) {
        errText = tr("Нет папки <%1> для xml-файлов").arg(dir);
        return false;
    }
    return readXmlCopy(binName, dir + QStringLiteral("/%1.xml").arg(fileName), fileName,
                       onlyIfChanged, lenient, true);
}

bool TabDsr::binFileFromXmlFile(const QString &binPath, const QString &xmlPath, BinTabDsr *dsr)
{
    // The copy replaces the table whole: a torn tail that stays is no
    // reason not to.
    if (fileKesh && fileKesh->setFileAttr(binPath, dsr, false, false, true) < 0)
        SysLog::logText(tr("Файл <%1> будет заменён копией").arg(binPath));
    return readXmlCopy(binPath, xmlPath, xmlPath, false, false, false);
}

// ---------------------------------------------------------------------------
// Layouts as descriptions

bool TabDsr::tabDsrToXmlFile(BinTabDsr *dsr, const QString &name)
{
    if (!checkLayout(dsr, tr("Описатель таблицы нулевой")))
        return false;
    QString out = QLatin1String(xmlDecl) + QLatin1String(crlf);
    out += QStringLiteral(" <td") + attr("n", dsr->name) + attr("rows", QString::number(dsr->rows))
           + attr("sep", QString(QLatin1Char(dsr->sep))) + QStringLiteral(" >") + QLatin1String(crlf);
    for (BinFldDsr *f : *dsr->flds) {
        if (!f)
            continue;
        out += QStringLiteral("  <fd") + attr("n", f->name) + attr("t", typeNames.value(f->type))
               + attr("l", QString::number(f->len)) + attr("lmin", QString::number(f->lmin))
               + attr("lmax", QString::number(f->lmax));
        if (isText(f->type))
            out += attr("c", codecNames.value(f->codec));
        if ((isNumber(f->type) || f->type == BinFldDsr::ENUM) && f->len != 1)
            out += attr("ord", ordNames.value(f->ord));
        out += attr("dflt", f->dflt);
        if (!f->dn.isEmpty())
            out += attr("dn", f->dn);
        if (f->type == BinFldDsr::ENUM && f->enumTexts && !f->enumTexts->isEmpty()) {
            out += QStringLiteral(" >") + QLatin1String(crlf);
            for (const QString &t : *f->enumTexts)
                out += QStringLiteral("    <ei>%1</ei>").arg(strToXml(t)) + QLatin1String(crlf);
            out += QStringLiteral("</fd>") + QLatin1String(crlf);
        } else {
            out += QStringLiteral(" />") + QLatin1String(crlf);
        }
    }
    out += QStringLiteral(" </td>") + QLatin1String(crlf);

    const QString err = saveUtf8(srabPath + name + QStringLiteral(".xml"), out.toUtf8());
    if (!err.isEmpty())
        errText = err;
    return err.isEmpty();
}
