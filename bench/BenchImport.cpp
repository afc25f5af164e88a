// Import of delimited goods lines (redukcTxtToBin, Windows-1251, ";") against
// a plain parse of the same lines into the same records: the file read whole,
// lines and items cut from the bytes, digits packed, numbers read from bytes,
// the name converted with one converter for the run.

#include "bench/Bench.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/CsvImport.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QVarLengthArray>
#include <QVector>
#include <QTextCodec>

#include <cstdio>
#include <memory>
#include <cstring>

namespace bench {

namespace {

// Passed to compare in both import and korvexLoad, so a change here alters both measurements.
constexpr int kRounds = 7;

// Packed BCD of a digit text: right-aligned and zero-filled (fillLeft), or
// left-aligned and filled with 0xF nibbles.
void packBcd(const char* d, int n, char* out, int len, bool rightAligned)
{
    // The fill is laid first and the digits go over it, so whatever nibbles they leave are already
    // padding. With "123" and len 4, right-aligned text starts at nibble 5 and gives 00 00 01 23;
    // left-aligned it gives 12 3f ff ff.
    std::memset(out, rightAligned ? 0 : 0xff, size_t(len));
    const int nibbles = 2 * len;
    const int start = rightAligned ? nibbles - n : 0;
    for (int i = 0; i < n && start + i < nibbles; ++i) {
        const int pos = start + i;
        const quint8 v = quint8(d[i] - '0');
        char& b = out[pos / 2];
        // An even position is the high nibble of its byte and an odd one the low; the mask keeps
        // the other half, be it fill or an earlier digit.
        b = pos % 2 ? char((quint8(b) & 0xf0) | v) : char((quint8(b) & 0x0f) | (v << 4));
    }
}

// Reads the digits as one integer with the separator dropped and counts those after it: "12.50"
// gives 1250 with 2 decimals, "12" gives 12 with 0. Empty text gives 0 and 0. The caller does the
// scaling.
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

// Fills from the last byte back, the lowest eight bits first: 1000 in four bytes becomes 00 00 03
// e8. Bits above len bytes are dropped.
void putBigEndian(qint64 v, char* out, int len)
{
    for (int i = len - 1; i >= 0; --i, v >>= 8)
        out[i] = char(v & 0xff);
}

// The records of delimited lines; with cols, field i of a record takes the
// line's item cols[i] (1-based), else the items in field order.
QByteArray plainParse(const QByteArray& all, BinTabDsr* dsr, const QVector<int>* cols = nullptr)
{
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    std::unique_ptr<QTextDecoder> dec(cp->makeDecoder());
    std::unique_ptr<QTextEncoder> enc(cp->makeEncoder());
    const QList<BinFldDsr*>& flds = *dsr->flds;
    QByteArray out;
    // Only a size hint taken from the text; the array still grows if the records need more.
    out.reserve(all.size());
    // One buffer serves all lines. Each pass of the field loop rewrites every field, so nothing
    // carries over from the line before, and bytes that belong to no field keep the default
    // record's values.
    QByteArray rec = dsr->dfltRec;
    const char* p = all.constData();
    const char* end = p + all.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        // The eol > p test keeps an empty line from looking at the byte before its start. An empty
        // line is not skipped: it yields a record of empty fields.
        const char* lineEnd = (eol > p && eol[-1] == '\r') ? eol - 1 : eol;
        const char* item = p;
        // The line's items, when the fields take them by column.
        QVarLengthArray<const char*, 32> starts, ends;
        // The items are cut beforehand because cols may name them in any order. The text after the
        // last separator counts as an item even when empty, so a line with k separators has k + 1
        // items.
        if (cols) {
            for (const char* q = p;;) {
                const char* sep = static_cast<const char*>(std::memchr(q, ';', size_t(lineEnd - q)));
                starts.append(q);
                ends.append(sep ? sep : lineEnd);
                if (!sep)
                    break;
                q = sep + 1;
            }
        }
        for (int fi = 0; fi < flds.size(); ++fi) {
            BinFldDsr* fld = flds.at(fi);
            const char* sep = static_cast<const char*>(std::memchr(item, ';', size_t(lineEnd - item)));
            const char* itemEnd = sep ? sep : lineEnd;
            if (cols) {
                // value() answers 0 for a field past the end of cols, which makes c -1; that
                // field, like one whose column the line lacks, gets an empty item at lineEnd.
                const int c = cols->value(fi) - 1;
                item = c >= 0 && c < starts.size() ? starts[c] : lineEnd;
                itemEnd = c >= 0 && c < starts.size() ? ends[c] : lineEnd;
                sep = nullptr;
            }
            const int n = int(itemEnd - item);
            char* at = rec.data() + fld->offset;
            switch (fld->type) {
            case BinFldDsr::BCDLF:
            case BinFldDsr::BCDR0:
            case BinFldDsr::BCD:
                // Only BCDLF is left-aligned with 0xF fill; the other two are right-aligned over
                // zeros.
                packBcd(item, n, at, fld->len, fld->type != BinFldDsr::BCDLF);
                break;
            case BinFldDsr::TEXT: {
                // Through Unicode and back to the same code page, so the reference also pays for
                // the conversion. A name longer than the field is cut at fld->len bytes, a shorter
                // one keeps the blanks set below.
                const QByteArray t = enc->fromUnicode(dec->toUnicode(item, n));
                std::memset(at, ' ', size_t(fld->len));
                std::memcpy(at, t.constData(), size_t(qMin(t.size(), fld->len)));
                break;
            }
            default: {
                // Hides the decoder of the same name within this case; here it counts decimals.
                int dec = 0;
                qint64 v = number(item, n, &dec);
                // A SUMMA is stored in hundredths and a KOLICH in thousandths, so missing decimals
                // are made up with zeros: "10.5" arrives as 105 with one decimal and becomes 1050,
                // while a quantity of "4" becomes 4000.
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
            // After the last item the position stays at lineEnd, so fields beyond the line's items
            // are read as empty.
            if (!cols)
                item = sep ? sep + 1 : lineEnd;
        }
        out.append(rec);
        p = eol + 1;
    }
    return out;
}

// A file of goods lines after the heading: the import's own (barcode, code,
// name, price, discount 1, discount 2, rest) or the Korvex back office's
// (code, barcode, group text, name, price, rest, discount 2, ..., discount
// 1, ..., field 17 "1").
void writeGoods(const QString& path, const QByteArray& heading, int lines, bool korvex)
{
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    QByteArray text = heading;
    // Both forms take the same eight values and differ only in their places. Each arg() call fills
    // the lowest-numbered marker left, so the calls below must stay in the order %1 to %8, and
    // both forms must use all eight.
    const QString form = korvex ? QStringLiteral("%2;%1;Группа;Товар номер %3;%4.%5;%8;%7;0;%6;0;1;0;0;0;0;1;1\r\n")
                                : QStringLiteral("%1;%2;Товар номер %3;%4.%5;%6;%7;%8\r\n");
    for (int i = 0; i < lines; ++i)
        text += cp->fromUnicode(form.arg(goodsBarcode(i))
                                    .arg(i + 1)
                                    .arg(i)
                                    .arg(10 + i % 1000)
                                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                                    .arg(i % 10)
                                    .arg(i % 5)
                                    .arg(i % 300));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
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
    // No heading and items in the layout's field order, so the reference can parse the file from
    // its first byte without a column list.
    writeGoods(txt, QByteArray(), lines, false);
    bool ok = true;
    long long sink = 0;
    // The import stands before "&& ok", so it runs in every round even after one has failed, and a
    // single failure stays recorded.
    auto ours = [&](int) { ok = redukcTxtToBin(QStringLiteral("bench"), dsr, txt, bin, prot, 1, ';', nullptr, true) && ok; };
    auto ref = [&](int) {
        QFile in(txt);
        in.open(QIODevice::ReadOnly);
        const QByteArray recs = plainParse(in.readAll(), dsr);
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
    // Compares what the last rounds left in the two files, byte for byte; a difference prints a
    // note and leaves the timing as reported.
    if (a.readAll() != b.readAll())
        std::printf("   note: the plain parse's records differ from the import's\n");
    // Testing the sum gives it a use, so the reference's work is not a result nobody reads; at
    // worst a blank is printed.
    if (sink == 42)
        std::printf(" ");
}

void korvexLoad(int lines)
{
    BinTabDsr* dsr = goodsLayout();
    std::printf("-- Korvex load of %d goods lines\n", lines);
    std::fflush(stdout);
    // The back office's goods line: code, barcode, group text, name, price,
    // quantity, discount 2, ..., field 17 "1"; the filter takes the goods
    // layout's fields (barcode, code, name, price, discount 1, discount 2,
    // rest) from it.
    const QString txt = srabPath + QStringLiteral("/spr.txt");
    writeGoods(txt, "##@@&&$$$CLR\r\n#\r\n", lines, true);
    // Entry i is the 1-based item for layout field i: the barcode comes from item 2, the code from
    // item 1, discount 1 from item 9. The load's filter and the plain parse share this list, so
    // both pick the same columns.
    const QVector<int> cols{2, 1, 4, 5, 9, 7, 6};
    SpravTov st;
    // Starts from an empty goods file and a freshly initialised cache. The backup and temporary
    // names are not among the fields it sets, hence the two lines after it.
    openGoods(&st, QByteArray());
    st.bakFn = QStringLiteral("/dat/pkm.dbt.bak");
    st.tmpFn = QStringLiteral("/dat/pkm.tmp");
    // The global points at the local st during the rounds and must be put back before st goes out
    // of scope, so no return may be added in between.
    SpravTov* kept = spravtov;
    spravtov = &st;
    DusKorvex dk;
    dk.workDir = srabPath + QStringLiteral("/korvex");
    QDir().mkpath(dk.workDir);
    dk.localLoadFile = txt;
    dk.fnLoad = QStringLiteral("spr.txt");
    dk.fltTov = QList<int>(cols.cbegin(), cols.cend());
    bool ok = true;
    auto ours = [&](int) {
        // Set anew in each round, ahead of the load it belongs to.
        dk.setFlRabota(true);
        ok = dk.getSpravLoc() && ok;
    };
    long long sink = 0;
    auto ref = [&](int) {
        QFile in(txt);
        in.open(QIODevice::ReadOnly);
        const QByteArray all = in.readAll();
        // past the two heading lines
        const int body = all.indexOf('\n', all.indexOf('\n') + 1) + 1;
        // The inner search finds the first line's end and the outer one the second's: with this
        // heading they are at 13 and 16, so the goods start at byte 17.
        const QByteArray recs = plainParse(all.mid(body), dsr, &cols);
        QFile f(srabPath + QStringLiteral("/korvex.plain"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sink += f.write(recs);
    };
    const Result r = compare(kRounds, ours, ref);
    report(QStringLiteral("Korvex load, %1 goods lines").arg(lines), r, 4.0);
    if (!ok)
        std::printf("   the load reported errors: %s %s\n", qPrintable(dk.getLastMsg()), qPrintable(st.errorString()));
    const std::optional<QByteArray> goods = baFromFileOpt(srabPath + st.tovFn);
    // Only the size is checked here, not the contents as in import; a file that could not be read
    // is shown as -1 bytes.
    if (!goods || goods->size() != lines * dsr->recLen)
        std::printf("   note: the goods directory holds %d bytes, not %d records\n", goods ? int(goods->size()) : -1,
                    lines);
    spravtov = kept;
    if (sink == 42)
        std::printf(" ");
}

} // namespace bench
