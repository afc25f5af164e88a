// XML copies of a goods table (TabDsr::binFileToXmlFile and
// binFileFromXmlFile) against a plain writer and reader of the same copy:
// QXmlStreamWriter and QXmlStreamReader over the same field texts of the
// table model (TabDsr::reprFromRec, TabDsr::strListToRec).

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
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <memory>

namespace bench {

namespace {

constexpr int kRounds = 9;

// The rows' texts as the copy holds them.
QVector<QString> rowTexts(const QByteArray& bytes, BinTabDsr* dsr)
{
    QVector<QString> out;
    const int n = bytes.size() / dsr->recLen;
    const QChar sep = QLatin1Char(dsr->sep);
    const QString fmt = QStringLiteral("0,r, ");
    out.reserve(n);
    for (int r = 0; r < n; ++r) {
        QByteArray rec = bytes.mid(r * dsr->recLen, dsr->recLen);
        QStringList values;
        for (BinFldDsr* fld : *dsr->flds)
            values << TabDsr::reprFromRec(&rec, fld, fmt);
        out << values.join(sep);
    }
    return out;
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

// A plain writer of the copy: the texts of the table model, then the XML.
void plainWrite(const QByteArray& bytes, BinTabDsr* dsr, const QString& path)
{
    plainWriteTexts(rowTexts(bytes, dsr), dsr, path);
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
void cachedCopyAgainstPlain(int rows)
{
    // The copy is saved durably (flushed to the disk, then renamed), the
    // plain writer only writes: both go to a memory file system where there
    // is one, so that the figure is the code's and not the disk's.
    std::unique_ptr<QTemporaryDir> shm;
    const QString savedWork = srabPath;
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        shm.reset(new QTemporaryDir(QStringLiteral("/dev/shm/z7bench-XXXXXX")));
        if (shm->isValid()) {
            srabPath = shm->path();
            QDir().mkpath(srabPath + QStringLiteral("/dat"));
        }
    }
    BinTabDsr* dsr = goodsLayout();
    const QByteArray goods = makeGoods(rows);
    const QString fn = QStringLiteral("/dat/xmlcache%1.bin").arg(rows);
    {
        QFile f(srabPath + fn);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(goods);
    }
    require(fileKesh->setFileAttr(fn, dsr, false, true, false) >= 0, "registering the table");
    const QVector<QString> texts = rowTexts(goods, dsr);  // made once: the plain writer only writes
    const QString plainXml = srabPath + QStringLiteral("/plaintexts.xml");
    bool ok = true;
    auto ours = [&](int) { ok = tabDsr->fileFromBinToXmlFile(fn, fn + QStringLiteral(".xml")) && ok; };
    auto ref = [&](int) { plainWriteTexts(texts, dsr, plainXml); };
    report(QStringLiteral("XML copy of a cached table, %1 rows%2").arg(rows).arg(srabPath != savedWork ? ", shm" : ""),
           compare(kRounds, ours, ref), 2.0);
    if (!ok)
        std::printf("   writing failed: %s\n", tabDsr->getErrText().toUtf8().constData());
    require(fileKesh->removeFile(fn), "removing the table");
    srabPath = savedWork;
}

} // namespace

void xmlCopies(int rows)
{
    BinTabDsr* dsr = goodsLayout();
    std::printf("-- XML copies, %d rows\n", rows);
    std::fflush(stdout);
    const QByteArray goods = makeGoods(rows);
    const QString bin = srabPath + QStringLiteral("/dat/xmlsrc.bin");
    const QString back = srabPath + QStringLiteral("/dat/xmlback.bin");
    const QString xml = srabPath + QStringLiteral("/xmlsrc.xml");
    const QString plainXml = srabPath + QStringLiteral("/plain.xml");
    {
        QFile f(bin);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(goods);
    }
    bool ok = true;
    long long sink = 0;
    auto oursTo = [&](int) { ok = tabDsr->binFileToXmlFile(bin, xml, dsr) && ok; };
    auto refTo = [&](int) {
        QFile f(bin);
        f.open(QIODevice::ReadOnly);
        plainWrite(f.readAll(), dsr, plainXml);
    };
    report(QStringLiteral("XML copy written, %1 rows").arg(rows), compare(kRounds, oursTo, refTo), 2.0);
    if (!ok)
        std::printf("   writing failed: %s\n", tabDsr->getErrText().toUtf8().constData());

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
