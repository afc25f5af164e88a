// XML copies of a goods table (TabDsr::binFileToXmlFile and
// binFileFromXmlFile) against writers and a reader of the same copy of the
// benchmark's own: the copy written against a writer that formats each
// field from the table's layout alone (LayoutWriter, none of the table
// model's conversions) and must write the very same bytes; the copy read
// against QXmlStreamReader with the table model's TabDsr::strListToRec; the
// cache's copy against QXmlStreamWriter of the same rows' texts.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace bench {

namespace {

constexpr int kRounds = 9;

// An XML copy of a table of many records written from its layout, as a
// writer of its own would make it from the description of the copy and of
// the field types: each field's bytes formatted by its type (packed digits,
// a text in the Windows code page, an integer or an amount in its byte
// order), escaped, the fields joined by the separator (the separator
// inside a value written as its marker), one row a line. The kinds of the
// goods layout only: another kind stops the benchmark.
class LayoutWriter
{
public:
    explicit LayoutWriter(BinTabDsr* dsr)
        : dsr(dsr)
    {
        QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
        step(cp1251 != nullptr, "the Windows code page for the layout writer");
        for (int c = 0; c < 256; ++c) {
            const char b = char(c);
            win1251[size_t(c)] = cp1251->toUnicode(&b, 1).toUtf8().toStdString();
        }
        for (BinFldDsr* f : *dsr->flds) {
            const int t = f->type;
            const bool number = t == BinFldDsr::INTEGER || t == BinFldDsr::SUMMA || t == BinFldDsr::KOLICH;
            const bool known = t == BinFldDsr::BCDLF || t == BinFldDsr::BCDR0 || (number && f->len <= 4)
                               || (t == BinFldDsr::TEXT && f->codec == BinFldDsr::WIN1251);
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
            // in the Windows code page, padded with blanks
            int len = f.len;
            while (len > 0 && b[len - 1] == ' ')
                --len;
            for (int i = 0; i < len; ++i) {
                const std::string& u = win1251[b[i]];
                p = std::copy(u.begin(), u.end(), p);
            }
            return p;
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
};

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

QByteArray plainRead(const QString& path, BinTabDsr* dsr)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader rd(&f);
    QByteArray out;
    QString sep = QStringLiteral(",");
    while (!rd.atEnd()) {
        if (rd.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (rd.name() == QLatin1String("nr")) {
            sep = rd.attributes().value(QLatin1String("sep")).toString();
        } else if (rd.name() == QLatin1String("ri")) {
            const QStringList parts = rd.attributes().value(QLatin1String("v")).toString().split(sep);
            int err = -1;
            std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, parts, &err, true, nullptr, false));
            out += *rec;
        }
    }
    return out;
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
    BinTabDsr* dsr = goodsLayout();
    const QByteArray goods = makeGoods(rows);
    const QString fn = QStringLiteral("/dat/xmlcache%1.bin").arg(rows);
    {
        QFile f(srabPath + fn);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(goods);
    }
    step(fileKesh->setFileAttr(fn, dsr, false, true, false) >= 0, "the table registered");
    const QVector<QString> texts = LayoutWriter(dsr).rowTexts(goods);  // made once: the plain writer only writes
    const QString plainXml = srabPath + QStringLiteral("/plaintexts.xml");
    bool ok = true;
    auto ours = [&](int) { ok = tabDsr->fileFromBinToXmlFile(fn, fn + QStringLiteral(".xml")) && ok; };
    auto ref = [&](int) { plainWriteTexts(texts, dsr, plainXml); };
    report(QStringLiteral("XML copy of a cached table, %1 rows%2").arg(rows).arg(work.mark()),
           compare(kRounds, ours, ref), 1.5);
    if (!ok)
        std::printf("   writing failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    static_cast<void>(fileKesh->removeFile(fn)); // the work folder is the benchmark's own, removed at its end
}

// The copy of a goods file written (TabDsr::binFileToXmlFile) against the
// layout writer, in memory; the copy then goes to copyOut for the reading.
void copyWrittenAgainstLayoutWriter(const QByteArray& goods, const QString& copyOut)
{
    const WorkInMemory work;
    BinTabDsr* dsr = goodsLayout();
    const QString bin = srabPath + QStringLiteral("/dat/xmlsrc.bin");
    const QString xml = srabPath + QStringLiteral("/xmlsrc.xml");
    const QString layoutXml = srabPath + QStringLiteral("/layout.xml");
    {
        QFile f(bin);
        step(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(goods) == goods.size(), "the goods file");
    }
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
    report(QStringLiteral("XML copy written, %1 rows%2").arg(goods.size() / dsr->recLen).arg(work.mark()),
           compare(kRounds, ours, ref), 2.0);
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
    BinTabDsr* dsr = goodsLayout();
    std::printf("-- XML copies, %d rows\n", rows);
    std::fflush(stdout);
    const QByteArray goods = makeGoods(rows);
    const QString back = srabPath + QStringLiteral("/dat/xmlback.bin");
    const QString xml = srabPath + QStringLiteral("/xmlsrc.xml");
    const QString plainXml = srabPath + QStringLiteral("/plain.xml");
    copyWrittenAgainstLayoutWriter(goods, xml);
    plainWriteTexts(LayoutWriter(dsr).rowTexts(goods), dsr, plainXml);
    bool ok = true;
    long long sink = 0;

    auto oursFrom = [&](int) { ok = tabDsr->binFileFromXmlFile(back, xml, dsr) && ok; };
    auto refFrom = [&](int) {
        const QByteArray recs = plainRead(plainXml, dsr);
        QFile f(back + QStringLiteral(".plain"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sink += f.write(recs);
    };
    report(QStringLiteral("XML copy read, %1 rows").arg(rows), compare(kRounds, oursFrom, refFrom), 2.0);
    if (!ok)
        std::printf("   reading failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    QFile a(back), b(back + QStringLiteral(".plain"));
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const QByteArray ra = a.readAll();
    if (ra != goods || ra != b.readAll())
        std::printf("   note: the records read back differ (%d, %d bytes)\n", int(ra.size()), int(goods.size()));
    if (sink == 42)
        std::printf(" ");
    for (int n : {rows / 10, rows})
        cachedCopyAgainstPlain(n);
}

} // namespace bench
