// Import of delimited goods lines (redukcTxtToBin, Windows-1251, ";") against
// a plain parse of the same lines into the same records: the file read whole,
// lines and items cut from the bytes, digits packed, numbers read from bytes,
// the name converted with one converter for the run.

#include "bench/Bench.h"

#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/CsvImport.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTextCodec>

#include <cstdio>
#include <memory>
#include <cstring>

namespace bench {

namespace {

constexpr int kRounds = 7;

// Packed BCD of a digit text: right-aligned and zero-filled (fillLeft), or
// left-aligned and filled with 0xF nibbles.
void packBcd(const char* d, int n, char* out, int len, bool rightAligned)
{
    std::memset(out, rightAligned ? 0 : 0xff, size_t(len));
    const int nibbles = 2 * len;
    const int start = rightAligned ? nibbles - n : 0;
    for (int i = 0; i < n && start + i < nibbles; ++i) {
        const int pos = start + i;
        const quint8 v = quint8(d[i] - '0');
        char& b = out[pos / 2];
        b = pos % 2 ? char((quint8(b) & 0xf0) | v) : char((quint8(b) & 0x0f) | (v << 4));
    }
}

qint64 number(const char* p, int n, int* decimals)
{
    qint64 v = 0;
    int dec = -1;
    for (int i = 0; i < n; ++i) {
        if (p[i] == '.' || p[i] == ',') {
            dec = 0;
            continue;
        }
        v = v * 10 + (p[i] - '0');
        if (dec >= 0)
            ++dec;
    }
    *decimals = dec < 0 ? 0 : dec;
    return v;
}

void putBigEndian(qint64 v, char* out, int len)
{
    for (int i = len - 1; i >= 0; --i, v >>= 8)
        out[i] = char(v & 0xff);
}

QByteArray plainParse(const QString& txt, BinTabDsr* dsr)
{
    QFile f(txt);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    std::unique_ptr<QTextDecoder> dec(cp->makeDecoder());
    std::unique_ptr<QTextEncoder> enc(cp->makeEncoder());
    const QList<BinFldDsr*>& flds = *dsr->flds;
    QByteArray out;
    out.reserve(all.size());
    QByteArray rec = dsr->dfltRec;
    const char* p = all.constData();
    const char* end = p + all.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        const char* lineEnd = (eol > p && eol[-1] == '\r') ? eol - 1 : eol;
        const char* item = p;
        for (BinFldDsr* fld : flds) {
            const char* sep = static_cast<const char*>(std::memchr(item, ';', size_t(lineEnd - item)));
            const char* itemEnd = sep ? sep : lineEnd;
            const int n = int(itemEnd - item);
            char* at = rec.data() + fld->offset;
            switch (fld->type) {
            case BinFldDsr::BCDLF:
            case BinFldDsr::BCDR0:
            case BinFldDsr::BCD:
                packBcd(item, n, at, fld->len, fld->type != BinFldDsr::BCDLF);
                break;
            case BinFldDsr::TEXT: {
                const QByteArray t = enc->fromUnicode(dec->toUnicode(item, n));
                std::memset(at, ' ', size_t(fld->len));
                std::memcpy(at, t.constData(), size_t(qMin(t.size(), fld->len)));
                break;
            }
            default: {
                int dec = 0;
                qint64 v = number(item, n, &dec);
                for (; dec < 2 && fld->type == BinFldDsr::SUMMA; ++dec)
                    v *= 10;
                for (; dec < 3 && fld->type == BinFldDsr::KOLICH; ++dec)
                    v *= 10;
                if (fld->ord == BinFldDsr::BIGENDIAN)
                    putBigEndian(v, at, fld->len);
                else
                    for (int i = 0; i < fld->len; ++i, v >>= 8)
                        at[i] = char(v & 0xff);
                break;
            }
            }
            item = sep ? sep + 1 : lineEnd;
        }
        out.append(rec);
        p = eol + 1;
    }
    return out;
}

} // namespace

void import(int lines)
{
    BinTabDsr* dsr = goodsLayout();
    std::printf("-- import of %d lines\n", lines);
    std::fflush(stdout);
    const QString txt = srabPath + QStringLiteral("/goods.txt");
    const QString bin = srabPath + QStringLiteral("/dat/import.bin");
    const QString prot = srabPath + QStringLiteral("/import.err");
    {
        QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += cp->fromUnicode(QStringLiteral("%1;%2;Товар номер %3;%4.%5;%6;%7;%8\r\n")
                                        .arg(goodsBarcode(i))
                                        .arg(i + 1)
                                        .arg(i)
                                        .arg(10 + i % 1000)
                                        .arg(i % 100, 2, 10, QLatin1Char('0'))
                                        .arg(i % 10)
                                        .arg(i % 5)
                                        .arg(i % 300));
        QFile f(txt);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
    bool ok = true;
    long long sink = 0;
    auto ours = [&](int) { ok = redukcTxtToBin(QStringLiteral("bench"), dsr, txt, bin, prot, 1, ';', nullptr, true) && ok; };
    auto ref = [&](int) {
        const QByteArray recs = plainParse(txt, dsr);
        QFile f(bin + QStringLiteral(".plain"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sink += f.write(recs);
    };
    const Result r = compare(kRounds, ours, ref);
    report(QStringLiteral("import, %1 lines").arg(lines), r, 2.0);
    if (!ok)
        std::printf("   the import reported errors\n");
    QFile a(bin), b(bin + QStringLiteral(".plain"));
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    if (a.readAll() != b.readAll())
        std::printf("   note: the plain parse's records differ from the import's\n");
    if (sink == 42)
        std::printf(" ");
}

} // namespace bench
