// XML copies of a goods table (TabDsr::binFileToXmlFile and
// binFileFromXmlFile) against writers and a reader of the same copy of the
// benchmark's own: the copy written against a writer that formats each
// field from the table's layout alone (LayoutWriter, none of the table
// model's conversions) and must write the very same bytes; the copy read
// against QXmlStreamReader with a converter of its own from the layout
// (LayoutReader), which must give the very same records; the cache's copy
// against QXmlStreamWriter of the same rows' texts. The goods are those of
// the standard layout with a description in UTF-8 and a kind of named items
// (ENUM) after them, every second name and description with characters the
// copy escapes (the separator among them). A copy written is of a table
// changed since the last round: a copy that holds the same bytes already is
// left as it is, which would time a read and a compare.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <map>
#include <vector>
#include <cstdio>
#include <memory>
#include <string>

namespace bench {

namespace {

constexpr int kRounds = 9;

// The character each byte of the Windows code page stands for, as UTF-8.
std::array<std::string, 256> win1251Chars()
{
    QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
    step(cp1251 != nullptr, "the Windows code page for the layout's texts");
    std::array<std::string, 256> chars;
    for (int c = 0; c < 256; ++c) {
        const char b = char(c);
        chars[size_t(c)] = cp1251->toUnicode(&b, 1).toUtf8().toStdString();
    }
    return chars;
}

// An XML copy of a table of many records written from its layout, as a
// writer of its own would make it from the description of the copy and of
// the field types: each field's bytes formatted by its type (packed digits,
// a text in the Windows code page or in UTF-8, an item's text, an integer
// or an amount in its byte order), escaped, the fields joined by the
// separator (the separator inside a value written as its marker), one row
// a line. The kinds of the copies' layout only: another kind stops the
// benchmark.
class LayoutWriter
{
public:
    explicit LayoutWriter(BinTabDsr* dsr)
        : dsr(dsr), win1251(win1251Chars())
    {
        for (BinFldDsr* f : *dsr->flds) {
            const int t = f->type;
            const bool number = t == BinFldDsr::INTEGER || t == BinFldDsr::SUMMA || t == BinFldDsr::KOLICH;
            const bool text = t == BinFldDsr::TEXT && (f->codec == BinFldDsr::WIN1251 || f->codec == BinFldDsr::UTF8);
            const bool items = t == BinFldDsr::ENUM && f->len == 1 && f->enumTexts;
            const bool known = t == BinFldDsr::BCDLF || t == BinFldDsr::BCDR0 || (number && f->len <= 4) || text || items;
            if (items)
                for (const QString& item : *f->enumTexts)
                    itemsOf[f].push_back(item.toUtf8().toStdString());
            // a field's text fits the writer's buffer of 512 bytes
            step(known && f->len > 0 && f->len <= 160 && f->offset + f->len <= dsr->recLen,
                 "a field of a kind the layout writer formats");
        }
    }

    // The copy of the records, as the table's copy is written.
    QByteArray copy(const QByteArray& bytes) const
    {
        std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n <nr n=\"";
        QString name = dsr->name;
        const QString suffix = QStringLiteral("/Конфигурация полей");
        if (name.endsWith(suffix))
            name.chop(suffix.size());
        escaped(name.toUtf8().toStdString(), &head);
        head += "\" rows=\"0\"  flds=\"";
        std::string names;
        for (int i = 0; i < dsr->flds->size(); ++i) {
            if (i > 0)
                names += dsr->sep;
            names += dsr->flds->at(i)->name.toUtf8().toStdString();
        }
        escaped(names, &head);
        head += "\" sep=\"";
        escaped(std::string(1, dsr->sep), &head);
        head += "\" >\r\n";
        // The most a row can take: a text byte of the code page is up to
        // three bytes of UTF-8, a separator inside it its marker of 15.
        int rowMost = 64;
        for (const BinFldDsr* f : *dsr->flds)
            rowMost += 1 + (f->type == BinFldDsr::TEXT ? 15 * f->len : 24 + 2 * f->len);
        const int n = bytes.size() / dsr->recLen;
        QByteArray out;
        out.resize(int(head.size()) + 16);
        char* p = out.data();
        p = std::copy(head.begin(), head.end(), p);
        char text[512];
        for (int r = 0; r < n; ++r) {
            const qint64 used = p - out.constData();
            if (out.size() - used < rowMost) {
                out.resize(int(used) + rowMost + (n - r) * (dsr->recLen + 40));
                p = out.data() + used;
            }
            const char* rec = bytes.constData() + qint64(r) * dsr->recLen;
            p = put(p, "  <ri n=\"");
            p = digitsOf(quint64(r), p);
            p = put(p, "\" v=\"");
            for (int i = 0; i < dsr->flds->size(); ++i) {
                if (i > 0)
                    *p++ = dsr->sep;
                const char* end = fieldText(rec, *dsr->flds->at(i), text);
                for (const char* c = text; c < end; ++c)
                    p = escapedChar(*c, p, dsr->sep);
            }
            p = put(p, "\" />\r\n");
        }
        out.resize(int(p - out.constData()));
        out += " </nr>\r\n";
        return out;
    }

    // Each record's texts joined by the separator, not escaped.
    QVector<QString> rowTexts(const QByteArray& bytes) const
    {
        QVector<QString> rows;
        char text[512];
        for (int r = 0; r < bytes.size() / dsr->recLen; ++r) {
            std::string row;
            for (int i = 0; i < dsr->flds->size(); ++i) {
                if (i > 0)
                    row += dsr->sep;
                row.append(text, fieldText(bytes.constData() + qint64(r) * dsr->recLen, *dsr->flds->at(i), text));
            }
            rows.append(QString::fromStdString(row));
        }
        return rows;
    }

private:
    static char* put(char* p, const char* s)
    {
        while (*s)
            *p++ = *s++;
        return p;
    }
    // The decimal digits of v.
    static char* digitsOf(quint64 v, char* p)
    {
        char d[24];
        int n = 0;
        do {
            d[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            *p++ = d[--n];
        return p;
    }

    // The text of a field, UTF-8, into out; its end.
    char* fieldText(const char* rec, const BinFldDsr& f, char* out) const
    {
        const auto* b = reinterpret_cast<const unsigned char*>(rec + f.offset);
        static const char hex[] = "0123456789abcdef";
        char* p = out;
        switch (f.type) {
        case BinFldDsr::BCDLF:
            // the digits up to the fill of F nibbles
            for (int i = 0; i < f.len; ++i) {
                *p++ = hex[b[i] >> 4];
                *p++ = hex[b[i] & 15];
            }
            while (p > out && p[-1] == 'f')
                --p;
            return p;
        case BinFldDsr::BCDR0: {
            // the digits without their leading zeros, one kept
            int i = 0;
            while (i < 2 * f.len - 1 && ((b[i / 2] >> (i % 2 ? 0 : 4)) & 15) == 0)
                ++i;
            for (; i < 2 * f.len; ++i)
                *p++ = hex[(b[i / 2] >> (i % 2 ? 0 : 4)) & 15];
            return p;
        }
        case BinFldDsr::TEXT: {
            // in the Windows code page or in UTF-8, padded with blanks
            int len = f.len;
            while (len > 0 && b[len - 1] == ' ')
                --len;
            if (f.codec == BinFldDsr::UTF8)
                return std::copy(b, b + len, p);
            for (int i = 0; i < len; ++i) {
                const std::string& u = win1251[b[i]];
                p = std::copy(u.begin(), u.end(), p);
            }
            return p;
        }
        case BinFldDsr::ENUM: {
            // the item of the byte's number (the items' own numbers first)
            const std::vector<std::string>& items = itemsOf.at(&f);
            int k = b[0];
            if (f.enumNums && !f.enumNums->isEmpty()) {
                const int at = f.enumNums->indexOf(b[0]);
                k = at >= 0 ? at : int(items.size());
            }
            step(k < int(items.size()), "an item the layout writer knows");
            return std::copy(items[size_t(k)].begin(), items[size_t(k)].end(), p);
        }
        default: {
            // an integer in the field's byte order (big-endian, else
            // little), of two and four bytes signed, of one and three not;
            // amounts and quantities with their decimal places
            quint64 v = 0;
            for (int i = 0; i < f.len; ++i)
                v = v << 8 | b[f.ord == BinFldDsr::BIGENDIAN ? i : f.len - 1 - i];
            if ((f.len == 2 || f.len == 4) && (v >> (8 * f.len - 1)) & 1)
                v |= ~quint64(0) << (8 * f.len);
            const int places = f.type == BinFldDsr::SUMMA ? dpSumma : f.type == BinFldDsr::KOLICH ? dpKolvo : 0;
            char digits[24];
            int nd = 0;
            for (quint64 m = qint64(v) < 0 ? quint64(0) - v : v; m != 0 || nd <= places; m /= 10)
                digits[nd++] = char('0' + m % 10);
            if (qint64(v) < 0)
                *p++ = '-';
            for (int i = nd - 1; i >= 0; --i) {
                *p++ = digits[i];
                if (i == places && places > 0)
                    *p++ = '.';
            }
            return p;
        }
        }
    }

    // One character escaped for a value of the copy; sep, when given, as
    // its marker.
    static char* escapedChar(char c, char* p, char sep)
    {
        switch (c) {
        case '&': return put(p, "&amp;");
        case '<': return put(p, "&lt;");
        case '>': return put(p, "&gt;");
        case '"': return put(p, "&quot;");
        case '\'': return put(p, "&apos;");
        default:
            if (sep && c == sep)
                return put(p, "&quot;sep&quot;");
            *p++ = c;
            return p;
        }
    }
    static void escaped(const std::string& text, std::string* out)
    {
        char buf[16];
        for (const char c : text)
            out->append(buf, escapedChar(c, buf, 0));
    }

    BinTabDsr* dsr;
    std::array<std::string, 256> win1251;
    std::map<const BinFldDsr*, std::vector<std::string>> itemsOf;
};

// The records of a table's copy made from the layout alone: each row's
// value split at the separator (its marker inside a value put back), each
// field's text turned into its bytes by its kind (packed digits, a text in
// its code page padded with blanks, an item's number, an integer or an
// amount in its byte order), over the layout's default record. The kinds of
// the layout writer only.
class LayoutReader
{
public:
    explicit LayoutReader(BinTabDsr* dsr)
        : dsr(dsr)
    {
        const std::array<std::string, 256> chars = win1251Chars();
        for (int c = 0; c < 256; ++c) {
            const QString u = QString::fromStdString(chars[size_t(c)]);
            if (u.size() == 1)
                fromUni.insert(u.at(0).unicode(), char(c));
        }
    }

    QByteArray records(const QString& path) const
    {
        QFile f(path);
        step(f.open(QIODevice::ReadOnly), "the copy to read");
        QXmlStreamReader rd(&f);
        QByteArray out;
        QChar sep = QLatin1Char(dsr->sep);
        const QString marker = QStringLiteral("\"sep\"");
        while (!rd.atEnd()) {
            if (rd.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (rd.name() == QLatin1String("nr")) {
                const QString s = rd.attributes().value(QLatin1String("sep")).toString();
                if (s.size() == 1)
                    sep = s.at(0);
            } else if (rd.name() == QLatin1String("ri")) {
                const QVector<QStringRef> parts = rd.attributes().value(QLatin1String("v")).split(sep);
                QByteArray rec = dsr->dfltRec;
                for (int i = 0; i < dsr->flds->size() && i < parts.size(); ++i) {
                    QString t = parts.at(i).toString();
                    if (t.contains(marker))
                        t.replace(marker, QString(sep));
                    field(t, *dsr->flds->at(i), rec.data());
                }
                out += rec;
            }
        }
        step(!rd.hasError(), "the copy read as XML");
        return out;
    }

private:
    void field(const QString& t, const BinFldDsr& f, char* rec) const
    {
        auto* b = reinterpret_cast<unsigned char*>(rec + f.offset);
        const auto nibble = [](QChar c) { return c.isDigit() ? c.unicode() - '0' : c.toLower().unicode() - 'a' + 10; };
        switch (f.type) {
        case BinFldDsr::BCDLF:
            // the digits from the left, the rest F nibbles
            for (int i = 0; i < 2 * f.len; ++i) {
                const int v = i < t.size() ? nibble(t.at(i)) : 15;
                b[i / 2] = i % 2 ? (b[i / 2] & 0xF0) | v : (v << 4) | (b[i / 2] & 0x0F);
            }
            return;
        case BinFldDsr::BCDR0:
            // the digits to the right, zeros before them
            for (int i = 0; i < 2 * f.len; ++i) {
                const int at = t.size() - 2 * f.len + i;
                const int v = at >= 0 ? nibble(t.at(at)) : 0;
                b[i / 2] = i % 2 ? (b[i / 2] & 0xF0) | v : (v << 4) | (b[i / 2] & 0x0F);
            }
            return;
        case BinFldDsr::TEXT: {
            QByteArray bytes;
            if (f.codec == BinFldDsr::UTF8) {
                bytes = t.toUtf8();
            } else {
                for (const QChar c : t)
                    bytes += fromUni.value(c.unicode(), '?');
            }
            for (int i = 0; i < f.len; ++i)
                b[i] = i < bytes.size() ? uchar(bytes.at(i)) : uchar(' ');
            return;
        }
        case BinFldDsr::ENUM: {
            const int k = f.enumTexts->indexOf(t);
            step(k >= 0, "an item the layout reader knows");
            b[0] = uchar(f.enumNums && f.enumNums->size() > k ? f.enumNums->at(k) : k);
            return;
        }
        default: {
            // an integer, or an amount with its decimal places
            qint64 v = 0;
            bool minus = false;
            for (const QChar c : t) {
                if (c == QLatin1Char('-'))
                    minus = true;
                else if (c.isDigit())
                    v = v * 10 + (c.unicode() - '0');
            }
            const int places = f.type == BinFldDsr::SUMMA ? dpSumma : f.type == BinFldDsr::KOLICH ? dpKolvo : 0;
            const int dot = t.indexOf(QLatin1Char('.'));
            for (int given = dot < 0 ? 0 : t.size() - dot - 1; given < places; ++given)
                v *= 10;
            const quint64 u = quint64(minus ? -v : v);
            for (int i = 0; i < f.len; ++i)
                b[f.ord == BinFldDsr::BIGENDIAN ? f.len - 1 - i : i] = uchar(u >> (8 * i));
            return;
        }
        }
    }

    BinTabDsr* dsr;
    QHash<ushort, char> fromUni;
};

// The layout of the copies: the standard goods layout and, after it, a
// description in UTF-8 and a kind of named items.
BinTabDsr* xmlLayout()
{
    static BinTabDsr* dsr = [] {
        QTemporaryDir dir;
        step(dir.isValid(), "a folder for the layout of the copies");
        const QString path = dir.path() + QStringLiteral("/benchxml.xml");
        QFile std(QStringLiteral(":/data/tab/kstdst.xml"));
        step(std.open(QIODevice::ReadOnly), "the built-in goods layouts");
        QString text = QString::fromUtf8(std.readAll());
        const QString from = QStringLiteral("<td n=\"Товары/Товары/стандартная/Конфигурация полей\"");
        const int a = text.indexOf(from), b = text.indexOf(QStringLiteral("</td>"), a);
        step(a >= 0 && b > a, "the standard goods layout");
        QString td = text.mid(a, b - a);
        td.replace(QStringLiteral("стандартная/Конфигурация полей"), QStringLiteral("бенчмарк XML/Конфигурация полей"));
        td += QStringLiteral("  <fd n=\"описание\" t=\"TEXT\" l=\"48\" lmin=\"0\" lmax=\"48\" c=\"UTF8\"/>\n"
                             "  <fd n=\"вид\" t=\"ENUM\" l=\"1\"><ei>штучный</ei><ei>весовой</ei>"
                             "<ei>в упаковке</ei><dflt>штучный</dflt></fd>\n</td>\n");
        QFile out(path);
        step(out.open(QIODevice::WriteOnly)
                 && out.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n") + td
                               + QStringLiteral("</docs>\n"))
                                  .toUtf8())
                        > 0,
             "the layout of the copies written");
        out.close();
        QFile in(path);
        step(tabDsr->xmlFileParser(&in) == 0, "the layout of the copies");
        return tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары/бенчмарк XML"));
    }();
    step(dsr != nullptr, "the layout of the copies");
    return dsr;
}

// n goods of that layout: the standard goods, every second one with a name
// and a description the copy escapes.
QByteArray xmlGoods(int n, int variant = 0)
{
    BinTabDsr* dsr = xmlLayout();
    BinTabDsr* std = goodsLayout();
    const QByteArray goods = makeGoods(n);
    BinFldDsr* name = TabDsr::getTabFld(dsr, QStringLiteral("название"));
    BinFldDsr* about = TabDsr::getTabFld(dsr, QStringLiteral("описание"));
    BinFldDsr* kind = TabDsr::getTabFld(dsr, QStringLiteral("вид"));
    BinFldDsr* price = TabDsr::getTabFld(dsr, QStringLiteral("цена"));
    step(name && about && kind && price && dsr->recLen > std->recLen
             && TabDsr::getTabFld(std, QStringLiteral("план.остаток"))->offset
                    == TabDsr::getTabFld(dsr, QStringLiteral("план.остаток"))->offset,
         "the standard fields first in the layout of the copies");
    QByteArray all;
    all.reserve(n * dsr->recLen);
    for (int i = 0; i < n; ++i) {
        QByteArray r = dsr->dfltRec;
        r.replace(0, std->recLen, goods.mid(i * std->recLen, std->recLen));
        if (i % 2) {
            TabDsr::stringToRec(QStringLiteral("\"Я&Г\"<%1>,'А'").arg(i % 1000), &r, name);
            TabDsr::stringToRec(QStringLiteral("Сок «Сад» & <1 л>, 'А' %1").arg(i % 1000), &r, about);
        } else {
            TabDsr::stringToRec(QStringLiteral("описание %1").arg(i), &r, about);
        }
        step(TabDsr::reprToRec(kind->enumTexts->at(i % kind->enumTexts->size()), &r, kind, false), "a goods kind");
        // the changed table of a round: one price moved
        if (variant && i == n / 2)
            TabDsr::intToRec(TabDsr::intFromRec(&r, price) + variant, &r, price);
        all.append(r);
    }
    return all;
}

void plainWriteTexts(const QVector<QString>& texts, BinTabDsr* dsr, const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QXmlStreamWriter w(&f);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("nr"));
    w.writeAttribute(QStringLiteral("n"), dsr->name);
    w.writeAttribute(QStringLiteral("rows"), QStringLiteral("0"));
    const QChar sep = QLatin1Char(dsr->sep);
    QStringList names;
    for (BinFldDsr* fld : *dsr->flds)
        names << fld->name;
    w.writeAttribute(QStringLiteral("flds"), names.join(sep));
    w.writeAttribute(QStringLiteral("sep"), QString(sep));
    for (int r = 0; r < texts.size(); ++r) {
        w.writeStartElement(QStringLiteral("ri"));
        w.writeAttribute(QStringLiteral("n"), QString::number(r));
        w.writeAttribute(QStringLiteral("v"), texts.at(r));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
}

// A copy written through the cache (TabDsr::fileFromBinToXmlFile, as the
// parameter store writes its copies) against a plain QXmlStreamWriter of the
// same rows' texts.
// The work folder in a memory file system, where there is one, while the
// object lives. A copy is saved as every table is (flushed to the disk,
// renamed; left as it is when it holds the same bytes already), a plain
// writer only writes: in memory neither waits for the disk's other work,
// so that the figure is the code's and not the disk's.
class WorkInMemory
{
public:
    WorkInMemory()
        : saved(srabPath)
    {
        if (!QFileInfo(QStringLiteral("/dev/shm")).isDir())
            return;
        shm.reset(new QTemporaryDir(QStringLiteral("/dev/shm/z7bench-XXXXXX")));
        if (shm->isValid()) {
            srabPath = shm->path();
            step(QDir().mkpath(srabPath + QStringLiteral("/dat")), "the work folder in memory");
        }
    }
    ~WorkInMemory() { srabPath = saved; }
    WorkInMemory(const WorkInMemory&) = delete;
    WorkInMemory& operator=(const WorkInMemory&) = delete;
    // The part of a report line's name that says so.
    const char* mark() const { return srabPath != saved ? ", shm" : ""; }

private:
    std::unique_ptr<QTemporaryDir> shm;
    const QString saved;
};

void cachedCopyAgainstPlain(int rows)
{
    const WorkInMemory work;
    BinTabDsr* dsr = xmlLayout();
    // two versions of the table, one price apart: each round's copy is of
    // a table changed since the last one
    const QByteArray goods[2] = {xmlGoods(rows, 0), xmlGoods(rows, 1)};
    const QString fn = QStringLiteral("/dat/xmlcache%1.bin").arg(rows);
    {
        QFile f(srabPath + fn);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(goods[0]);
    }
    step(fileKesh->setFileAttr(fn, dsr, false, true, false) >= 0, "the table registered");
    const LayoutWriter writer(dsr);
    // made once: the plain writer only writes
    const QVector<QString> texts[2] = {writer.rowTexts(goods[0]), writer.rowTexts(goods[1])};
    const QString plainXml = srabPath + QStringLiteral("/plaintexts.xml");
    bool ok = true;
    auto change = [&](int round) { ok = fileKesh->setFile(fn, goods[round % 2]) && ok; };
    auto ours = [&](int) { ok = tabDsr->fileFromBinToXmlFile(fn, fn + QStringLiteral(".xml")) && ok; };
    auto ref = [&](int round) { plainWriteTexts(texts[round % 2], dsr, plainXml); };
    report(QStringLiteral("XML copy of a cached table, %1 rows%2").arg(rows).arg(work.mark()),
           compare(kRounds, ours, ref, change), 1.5);
    if (!ok)
        std::printf("   writing failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    static_cast<void>(fileKesh->removeFile(fn)); // the work folder is the benchmark's own, removed at its end
}

// The copy of a goods file written (TabDsr::binFileToXmlFile) against the
// layout writer, in memory; the copy then goes to copyOut for the reading.
void copyWrittenAgainstLayoutWriter(const QByteArray& goods, const QString& copyOut)
{
    const WorkInMemory work;
    BinTabDsr* dsr = xmlLayout();
    const QString bin = srabPath + QStringLiteral("/dat/xmlsrc.bin");
    const QString xml = srabPath + QStringLiteral("/xmlsrc.xml");
    const QString layoutXml = srabPath + QStringLiteral("/layout.xml");
    const int rows = goods.size() / dsr->recLen;
    // the goods file of each round one price apart from the round before:
    // the copy is written anew, the last round's of the goods given
    const QByteArray other = xmlGoods(rows, 1);
    auto goodsFile = [&](int round) {
        QFile f(bin);
        const QByteArray& g = (kRounds - round) % 2 ? other : goods;
        step(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(g) == g.size(), "the goods file");
    };
    bool ok = true;
    long long sink = 0;
    const LayoutWriter writer(dsr);
    auto ours = [&](int) { ok = tabDsr->binFileToXmlFile(bin, xml, dsr) && ok; };
    auto ref = [&](int) {
        QFile in(bin);
        in.open(QIODevice::ReadOnly);
        const QByteArray copy = writer.copy(in.readAll());
        QFile out(layoutXml);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sink += out.write(copy);
    };
    report(QStringLiteral("XML copy written, %1 rows%2").arg(rows).arg(work.mark()),
           compare(kRounds, ours, ref, goodsFile), 2.0);
    if (!ok)
        std::printf("   writing failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    // The two copies are one: the figure compares the same work.
    QFile oursXml(xml), refXml(layoutXml);
    step(oursXml.open(QIODevice::ReadOnly) && refXml.open(QIODevice::ReadOnly) && oursXml.readAll() == refXml.readAll(),
         "the copy written, byte for byte the layout writer's");
    step(QFile::copy(xml, copyOut), "the copy for the reading");
    if (sink == 42)
        std::printf(" ");
    static_cast<void>(fileKesh->removeFile(bin)); // the work folder in memory goes with the object
}

} // namespace

void xmlCopies(int rows)
{
    BinTabDsr* dsr = xmlLayout();
    std::printf("-- XML copies, %d rows\n", rows);
    std::fflush(stdout);
    const QByteArray goods = xmlGoods(rows);
    const QString back = srabPath + QStringLiteral("/dat/xmlback.bin");
    const QString xml = srabPath + QStringLiteral("/xmlsrc.xml");
    copyWrittenAgainstLayoutWriter(goods, xml);
    bool ok = true;
    long long sink = 0;

    const LayoutReader reader(dsr);
    auto oursFrom = [&](int) { ok = tabDsr->binFileFromXmlFile(back, xml, dsr) && ok; };
    auto refFrom = [&](int) {
        const QByteArray recs = reader.records(xml);
        QFile f(back + QStringLiteral(".plain"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sink += f.write(recs);
    };
    report(QStringLiteral("XML copy read, %1 rows").arg(rows), compare(kRounds, oursFrom, refFrom), 2.0);
    if (!ok)
        std::printf("   reading failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    // The two read the same copy into the same records, the goods written.
    QFile a(back), b(back + QStringLiteral(".plain"));
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const QByteArray ra = a.readAll();
    const QByteArray rb = b.readAll();
    step(ra == goods && ra == rb, "the copy read back into the goods written, by both readers");
    if (sink == 42)
        std::printf(" ");
    for (int n : {rows / 10, rows})
        cachedCopyAgainstPlain(n);
}

} // namespace bench
