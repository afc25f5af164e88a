#include "tables/SortMerge.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TovLayout.h"

#include <QDebug>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The goods directory's layout in use.
const TovLayout *tovLay()
{
    return TovLayout::current();
}

// A record of a buffer seen as a byte array, without copying it.
inline QByteArray view(const char *p, int len)
{
    return QByteArray::fromRawData(p, len);
}

// The field of rec becomes rec's value plus (mode 1) or minus (any other
// mode) the value of the same field of b.
void addOrSubtract(QByteArray *rec, QByteArray b, BinFldDsr *fld, int mode)
{
    // Summed in 64 bits and stored in the field's width: a field of four
    // bytes or fewer wraps as before, a wider one (a goods report's sum)
    // keeps what an int does not hold.
    const qint64 va = TabDsr::int64FromRec(rec, fld);
    const qint64 vb = TabDsr::int64FromRec(&b, fld);
    TabDsr::int64ToRec(qint64(mode == 1 ? quint64(va) + quint64(vb) : quint64(va) - quint64(vb)), rec, fld);
}

} // namespace

SortMerge::SortMerge(int capacity, QObject *parent) : QObject(parent)
{
    if (capacity < 0)
        capacity = 0;
    buf1.reserve(capacity);
    buf2.reserve(capacity);
    bufSize = qMin(buf1.capacity(), buf2.capacity());
    tmMalo = tr("Мало места для %1: %2 %3");
    tmNeOtkr = tr("Не открыт справочник %1");
    tmZap = tr("Ошибка записи справочника %1");
    tmCht = tr("Ошибка чтения справочника %1");
    tmNetPolya = tr("Нет поля %1");
}

// ---------------------------------------------------------------------------
// Ordering

bool SortMerge::setGoodsOrder(BinTabDsr *lay)
{
    if (!tovLay() || !tovLay()->tovDsr() || tovLay()->recLen() <= 0) {
        setErr(tr("Нет справочника товаров"));
        return false;
    }
    if (!lay)
        lay = tovLay()->tovDsr();
    if (lay->recLen <= 0) {
        setErr(tr("Нет описателя записей %1").arg(lay->name));
        return false;
    }
    order = OrdGoods;
    layout = lay;
    recLen = lay->recLen;
    const int off = TabDsr::getBinFldRel(lay, QStringLiteral("товар"));
    tovOff = off < 0 ? 0 : off;
    tovLen = qMin(tovLay()->recLen(), recLen - tovOff);
    keyFld = nullptr;
    keyFlds = nullptr;
    compileOrder();
    return true;
}

bool SortMerge::setKeyOrder(BinTabDsr *lay, BinFldDsr *key)
{
    if (!lay || lay->recLen <= 0 || !key) {
        setErr(tr("Нет описателя записей %1").arg(lay ? lay->name : QString()));
        return false;
    }
    order = OrdKey;
    layout = lay;
    recLen = lay->recLen;
    keyFld = key;
    keyFlds = nullptr;
    compileOrder();
    return true;
}

bool SortMerge::setKeysOrder(BinTabDsr *lay, QList<BinFldDsr *> *keys)
{
    if (!lay || lay->recLen <= 0 || !keys) {
        setErr(tr("Нет описателя записей %1").arg(lay ? lay->name : QString()));
        return false;
    }
    order = OrdKeys;
    layout = lay;
    recLen = lay->recLen;
    keyFld = keys->size() == 1 ? keys->first() : nullptr;
    keyFlds = keys;
    compileOrder();
    return true;
}

// The field comparisons of the ordering, worked out once. The goods order
// compares the key fields of the goods record byte by byte; a key field
// compares as TabDsr::lt (numbers and enumerations by their integer, BCD and
// texts byte by byte) and TabDsr::cmp (enumerations and byte-ordered fields
// alike; numbers are read by the table model, so they keep the general
// comparison). A field beyond the record keeps the general comparison too.
void SortMerge::compileOrder()
{
    lessSteps.clear();
    cmpSteps.clear();
    auto inRecord = [this](int off, int len) { return off >= 0 && len > 0 && off + len <= recLen; };
    if (order == OrdGoods) {
        auto goodsFld = [](BinFldDsr *known, const char *name) {
            return known ? known : TabDsr::getTabFld(tovLay()->tovDsr(), QString::fromUtf8(name));
        };
        BinFldDsr *bar = goodsFld(tovLay()->barcodeFld(), "штрихкод");
        BinFldDsr *kod = goodsFld(tovLay()->kodFld(), "код");
        QList<BinFldDsr *> flds;
        switch (tovLay()->uchetAttrMode()) {
        case 0: flds = {bar}; break;
        case 1: flds = {kod}; break;
        case 2: flds = {bar, kod}; break;
        case 3: flds = {kod, bar}; break;
        default: return;
        }
        if (tovLay()->raznCeny())
            flds.append(goodsFld(tovLay()->cenaFld(), "цена"));
        QVector<KeyStep> steps;
        for (BinFldDsr *f : flds) {
            if (!f || f->len <= 0)
                continue;  // a missing field compares equal
            if (!inRecord(tovOff + f->offset, f->len) || f->offset + f->len > tovLen)
                return;
            steps.append(KeyStep{tovOff + f->offset, f->len, false, false});
        }
        if (steps.isEmpty())
            return;  // every pair equal: the general comparison keeps that
        lessSteps = steps;
        cmpSteps = steps;
        wordSteps();
        return;
    }
    auto stepOf = [&](BinFldDsr *f, bool numbersToo, KeyStep *st) {
        if (!f || !inRecord(f->offset, f->len))
            return false;
        const bool asInt = (numbersToo && isNumber(f->type)) || f->type == BinFldDsr::ENUM;
        if (!asInt && !(isBcd(f->type) || isText(f->type)))
            return false;
        *st = KeyStep{f->offset, f->len, asInt, f->ord == BinFldDsr::BIGENDIAN};
        return true;
    };
    KeyStep st;
    if (keyFld && stepOf(keyFld, true, &st))
        lessSteps.append(st);
    const QList<BinFldDsr *> keys = keyFlds ? *keyFlds : QList<BinFldDsr *>{keyFld};
    for (BinFldDsr *k : keys) {
        if (!stepOf(k, false, &st)) {
            cmpSteps.clear();
            break;
        }
        cmpSteps.append(st);
    }
    wordSteps();
}

void SortMerge::wordSteps()
{
    for (QVector<KeyStep> *steps : {&lessSteps, &cmpSteps}) {
        for (KeyStep &s : *steps) {
            s.word = !s.asInt && s.len <= 8 && s.off + 8 <= recLen;
            s.mask = s.word ? ~quint64(0) << (8 * (8 - s.len)) : 0;
        }
    }
}

namespace {

// TabDsr's integer reading of a field for the ordering: up to four bytes in
// the field's byte order, four bytes read as a signed number.
inline int stepInt(const char *p, int w, bool bigEndian)
{
    const int n = w < 4 ? w : 4;
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v |= quint32(quint8(p[bigEndian ? w - 1 - i : i])) << (8 * i);
    return int(v);  // four bytes: the sign bit is the top bit
}

// The field's bytes first to last as the digits of one number: its order is
// memcmp's.
inline int wordCmp(const char *a, const char *b, int off, quint64 mask)
{
    const quint64 x = qFromBigEndian<quint64>(a + off) & mask;
    const quint64 y = qFromBigEndian<quint64>(b + off) & mask;
    return x == y ? 0 : (x < y ? -1 : 1);
}

} // namespace

int SortMerge::stepCmp(const QVector<KeyStep> &steps, const char *a, const char *b) const
{
    for (const KeyStep &s : steps) {
        if (s.word) {
            const int r = wordCmp(a, b, s.off, s.mask);
            if (r != 0)
                return r;
        } else if (s.asInt) {
            const int x = stepInt(a + s.off, s.len, s.bigEndian);
            const int y = stepInt(b + s.off, s.len, s.bigEndian);
            if (x != y)
                return x < y ? -1 : 1;
        } else {
            const int r = std::memcmp(a + s.off, b + s.off, size_t(s.len));
            if (r != 0)
                return r;
        }
    }
    return 0;
}

bool SortMerge::less(const char *a, const char *b) const
{
    if (!lessSteps.isEmpty())
        return stepCmp(lessSteps, a, b) < 0;
    switch (order) {
    case OrdGoods:
        return tovLay()->ltUchetAttr(a + tovOff, b + tovOff);
    case OrdKey:
        return TabDsr::lt(viewA(a), viewB(b), keyFld);
    case OrdKeys:
        // One key sorts by its own ordering; more keys by the first key
        // that tells the records apart.
        if (keyFld)
            return TabDsr::lt(viewA(a), viewB(b), keyFld);
        return compare(a, b) < 0;
    }
    return false;
}

int SortMerge::compare(const char *a, const char *b) const
{
    if (!cmpSteps.isEmpty())
        return stepCmp(cmpSteps, a, b);
    if (order == OrdGoods)
        return tovLay()->cmpUchetAttr(a + tovOff, b + tovOff);
    QByteArray *ra = viewA(a);
    QByteArray *rb = viewB(b);
    if (order == OrdKey)
        return TabDsr::cmp(ra, rb, keyFld);
    for (BinFldDsr *k : *keyFlds) {
        const int c = TabDsr::cmp(ra, rb, k);
        if (c != 0)
            return c;
    }
    return 0;
}

// The records under comparison seen as byte arrays, without copying them
// (the views are reused, so a comparison allocates nothing).
QByteArray *SortMerge::viewA(const char *p) const
{
    cmpA.setRawData(p, uint(recLen));
    return &cmpA;
}

QByteArray *SortMerge::viewB(const char *p) const
{
    cmpB.setRawData(p, uint(recLen));
    return &cmpB;
}

// ---------------------------------------------------------------------------
// Errors, progress, capacity, files

void SortMerge::setErr(const QString &text)
{
    errStr = text;
    SysLog::logErrT(tr("Сортировка/слияние: ") + text);
}

void SortMerge::progress(const QString &title, qint64 n, qint64 total)
{
    // Most steps of a large file leave the percent as it was: the text is
    // made and sent only when it changes.
    const qint64 value = total == 0 ? n : (total / 2 + n * 100) / total;
    if (value == shownValue && title == shownTitle)
        return;
    shownValue = value;
    shownTitle = title;
    if (total == 0)
        emit snProgress(QStringLiteral("%1 %2").arg(title).arg(n));
    else
        emit snProgress(QStringLiteral("%1 %2%").arg(title).arg(value));
}

bool SortMerge::fits(qint64 size, const QString &opName)
{
    if (size <= bufSize)
        return true;
    setErr(tmMalo.arg(opName).arg(size).arg(bufSize));
    return false;
}

// Appends the whole file to into; "room" is the capacity check of the caller
// (the file's size is checked against it unless it is -1).
bool SortMerge::readFile(const QString &file, QByteArray *into, const QString &opName,
                         bool missingIsEmpty, qint64 room)
{
    QFile f(file);
    if (missingIsEmpty && !f.exists())
        return true;
    // A record write of the table cut short is put back first: a torn
    // record is no record to sort.
    if (!FileKesh::undoRecWrite(file)) {
        setErr(tmCht.arg(file));
        return false;
    }
    const qint64 size = QFileInfo(file).size();
    if (room >= 0 && !fits(size + room, opName))
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        setErr(tmNeOtkr.arg(file));
        return false;
    }
    const int start = into->size();
    into->resize(start + int(size));
    const qint64 got = size > 0 ? f.read(into->data() + start, size) : 0;
    f.close();
    if (got != size) {
        into->resize(start);
        setErr(tmCht.arg(file));
        return false;
    }
    return true;
}

bool SortMerge::writeFile(const QString &file, const QByteArray &data)
{
    // The file is replaced whole through a new file; a folder that is not
    // there means the file cannot be opened, any other failure is a failed
    // write (the old file stays whole either way). A table the cache holds
    // is written through it: its copy is the new content from the answer on.
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir()) {
        setErr(tmNeOtkr.arg(file));
        return false;
    }
    if (!(fileKesh ? fileKesh->writeWholeAt(file, data) : saveFileWhole(file, data))) {
        setErr(tmZap.arg(file));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Cores

void SortMerge::takeSource(QByteArray *recs, QByteArray **src, QByteArray **dst)
{
    if (recs == &buf1) {
        *src = &buf1;
        *dst = &buf2;
    } else if (recs == &buf2) {
        *src = &buf2;
        *dst = &buf1;
    } else {
        buf1.resize(0);
        buf1.append(recs->constData(), recs->size());
        *src = &buf1;
        *dst = &buf2;
    }
}

QByteArray *SortMerge::sortCore(QByteArray *src, QByteArray *dst)
{
    const int cnt = count(src);
    if (cnt < 2)
        return src;
    src->resize(cnt * recLen);
    if (!lessSteps.isEmpty())
        return sortCompiled(src, dst);

    // Pairs are put in order in place; a pair of equal records is swapped.
    char *p = src->data();
    QByteArray tmp(recLen, '\0');
    const int pairs = cnt / 2;
    for (int i = 0; 2 * i + 1 < cnt; ++i) {
        char *a = p + qint64(2 * i) * recLen;
        char *b = a + recLen;
        if (!less(a, b)) {
            std::memcpy(tmp.data(), a, recLen);
            std::memcpy(a, b, recLen);
            std::memcpy(b, tmp.constData(), recLen);
        }
        if ((i + 1) % 102 == 0)
            progress(tr("Иниц. сортировки"), i + 1, pairs);
    }

    // Runs of width w are merged pairwise; on equal records the second run
    // goes first.
    QByteArray *from = src;
    QByteArray *to = dst;
    for (qint64 w = 2; w < cnt; w *= 2) {
        progress(tr("Сортировка"), w, cnt);
        to->resize(0);
        const char *f = from->constData();
        for (qint64 k = 0; k < cnt; k += 2 * w) {
            qint64 i = k;
            const qint64 iEnd = qMin<qint64>(k + w, cnt);
            qint64 j = iEnd;
            const qint64 jEnd = qMin<qint64>(k + 2 * w, cnt);
            while (i < iEnd && j < jEnd) {
                const char *a = f + i * recLen;
                const char *b = f + j * recLen;
                if (less(a, b)) {
                    to->append(a, recLen);
                    ++i;
                } else {
                    to->append(b, recLen);
                    ++j;
                }
            }
            if (i < iEnd)
                to->append(f + i * recLen, int((iEnd - i) * recLen));
            if (j < jEnd)
                to->append(f + j * recLen, int((jEnd - j) * recLen));
        }
        std::swap(from, to);
    }
    return from;
}

// The sort over a compiled ordering, a strict weak order. The pairing and
// merging above put equal records in the reverse of their input order and
// others in key order; that result is unique, so it is reached here by runs
// sorted in place by insertion (an equal record goes before those already
// there) and merges that take the second run's record on equality, with the
// records copied straight into the reserved destination. The progress
// reports are those of the pairing and merging above.
QByteArray *SortMerge::sortCompiled(QByteArray *src, QByteArray *dst)
{
    const int cnt = count(src);
    const qint64 rl = recLen;
    constexpr int kRun = 16;
    const KeyStep one = lessSteps.first();
    const bool single = lessSteps.size() == 1 && !one.asInt;
    auto lt = [&](const char *a, const char *b) {
        if (!single)
            return stepCmp(lessSteps, a, b) < 0;
        return one.word ? wordCmp(a, b, one.off, one.mask) < 0
                        : std::memcmp(a + one.off, b + one.off, size_t(one.len)) < 0;
    };

    char *p = src->data();
    QByteArray tmpRec(recLen, '\0');
    char *tmp = tmpRec.data();
    const int pairs = cnt / 2;
    int nextPairReport = 102;
    for (int k = 0; k < cnt; k += kRun) {
        const int end = qMin(k + kRun, cnt);
        for (int j = k + 1; j < end; ++j) {
            char *x = p + j * rl;
            if (lt(x - rl, x))
                continue;
            std::memcpy(tmp, x, size_t(rl));
            int i = j;
            while (i > k && !lt(p + (i - 1) * rl, tmp))
                --i;
            std::memmove(p + (i + 1) * rl, p + i * rl, size_t((j - i) * rl));
            std::memcpy(p + i * rl, tmp, size_t(rl));
        }
        while (nextPairReport <= pairs && 2 * nextPairReport <= end) {
            progress(tr("Иниц. сортировки"), nextPairReport, pairs);
            nextPairReport += 102;
        }
    }
    while (nextPairReport <= pairs) {
        progress(tr("Иниц. сортировки"), nextPairReport, pairs);
        nextPairReport += 102;
    }
    qint64 w = 2;
    for (; w < kRun && w < cnt; w *= 2)
        progress(tr("Сортировка"), w, cnt);
    if (cnt <= kRun)
        return src;

    QByteArray *from = src;
    QByteArray *to = dst;
    for (w = kRun; w < cnt; w *= 2) {
        progress(tr("Сортировка"), w, cnt);
        to->resize(int(cnt * rl));
        const char *f = from->constData();
        char *o = to->data();
        for (qint64 k = 0; k < cnt; k += 2 * w) {
            const char *a = f + k * rl;
            const char *aEnd = f + qMin<qint64>(k + w, cnt) * rl;
            const char *b = aEnd;
            const char *bEnd = f + qMin<qint64>(k + 2 * w, cnt) * rl;
            if (b < bEnd && lt(aEnd - rl, b)) {
                // Already in order: the two runs follow one another.
                std::memcpy(o, a, size_t(bEnd - a));
                o += bEnd - a;
                continue;
            }
            while (a < aEnd && b < bEnd) {
                if (lt(a, b)) {
                    std::memcpy(o, a, size_t(rl));
                    a += rl;
                } else {
                    std::memcpy(o, b, size_t(rl));
                    b += rl;
                }
                o += rl;
            }
            std::memcpy(o, a, size_t(aEnd - a));
            o += aEnd - a;
            std::memcpy(o, b, size_t(bEnd - b));
            o += bEnd - b;
        }
        std::swap(from, to);
    }
    return from;
}

bool SortMerge::testCore(const QByteArray *recs)
{
    const int cnt = count(recs);
    const char *p = recs->constData();
    const QString title = tr("Проверка отсортированности");
    for (int i = 0; i + 1 < cnt; ++i) {
        if (!less(p + qint64(i) * recLen, p + qint64(i + 1) * recLen))
            return false;
        if ((i + 1) % 102 == 0)
            progress(title, i + 1, cnt);
    }
    return true;
}

void SortMerge::compressCore(const QByteArray *src, QByteArray *dst)
{
    dst->resize(0);
    const int cnt = count(src);
    if (cnt == 0)
        return;
    const char *p = src->constData();
    const char *cur = p;
    for (int i = 1; i < cnt; ++i) {
        const char *r = p + qint64(i) * recLen;
        if (compare(cur, r) != 0)
            dst->append(cur, recLen);
        cur = r;
    }
    dst->append(cur, recLen);
}

void SortMerge::mergeCore(const QByteArray *in, int lenA, QByteArray *out, BinFldDsr *fld,
                          int mode)
{
    out->resize(0);
    const char *pa = in->constData();
    const char *pb = pa + lenA;
    const int na = lenA / recLen;
    const int nb = (in->size() - lenA) / recLen;
    const qint64 total = qint64(na) + nb;
    QByteArray rec;

    // A record of B without a match in A.
    auto onlyB = [&](const char *b) {
        if (mode == 1 || mode == 3) {
            out->append(b, recLen);
        } else if (mode == 2) {
            rec = QByteArray(b, recLen);
            if (fld)
                TabDsr::int64ToRec(qint64(0 - quint64(TabDsr::int64FromRec(&rec, fld))), &rec, fld);
            out->append(rec);
        }
    };

    int ia = 0, ib = 0;
    qint64 steps = 0;
    while (ia < na && ib < nb) {
        const char *a = pa + qint64(ia) * recLen;
        const char *b = pb + qint64(ib) * recLen;
        const int c = compare(a, b);
        if (c < 0) {
            out->append(a, recLen);
            ++ia;
        } else if (c > 0) {
            onlyB(b);
            ++ib;
        } else {
            if (mode == 1 || mode == 2) {
                rec = QByteArray(a, recLen);
                if (fld)
                    addOrSubtract(&rec, view(b, recLen), fld, mode);
                out->append(rec);
            } else if (mode == 3) {
                out->append(b, recLen);
            }
            ++ia;
            ++ib;
        }
        if (++steps % 302 == 0)
            progress(tr("Слияние"), qint64(ia) + ib, total);
    }
    if (ia < na)
        out->append(pa + qint64(ia) * recLen, (na - ia) * recLen);
    for (; ib < nb; ++ib)
        onlyB(pb + qint64(ib) * recLen);
}

// ---------------------------------------------------------------------------
// In memory

// Checks that recs fits once the ordering is set ("ready") and takes it as
// the source of an in-memory operation; false where there is nothing to do or
// it cannot be done (the caller returns recs as it stands, *ok tells which).
bool SortMerge::takeMem(QByteArray *recs, bool ready, bool *ok, QByteArray **src,
                        QByteArray **dst)
{
    if (ok)
        *ok = false;
    if (!ready || !fits(recs->size(), tr("сортировки")))
        return false;
    if (ok)
        *ok = true;
    if (count(recs) < 2)
        return false;
    takeSource(recs, src, dst);
    return true;
}

QByteArray *SortMerge::stSort(QByteArray *recs, bool *ok, BinTabDsr *lay)
{
    QByteArray *src, *dst;
    return takeMem(recs, recs && setGoodsOrder(lay), ok, &src, &dst) ? sortCore(src, dst) : recs;
}

QByteArray *SortMerge::stSort(QByteArray *recs, bool *ok, BinTabDsr *lay, BinFldDsr *key)
{
    QByteArray *src, *dst;
    return takeMem(recs, recs && setKeyOrder(lay, key), ok, &src, &dst) ? sortCore(src, dst)
                                                                         : recs;
}

QByteArray *SortMerge::stSort(QByteArray *recs, bool *ok, BinTabDsr *lay,
                              QList<BinFldDsr *> *keys)
{
    if (ok)
        *ok = true;
    if (!recs || !keys || keys->isEmpty())
        return recs;
    QByteArray *src, *dst;
    return takeMem(recs, setKeysOrder(lay, keys), ok, &src, &dst) ? sortCore(src, dst) : recs;
}

bool SortMerge::stTestSort(QByteArray *recs, BinTabDsr *lay, BinFldDsr *key)
{
    if (!recs || !setKeyOrder(lay, key) || !fits(recs->size(), tr("проверки отсортированности")))
        return false;
    return testCore(recs);
}

QByteArray *SortMerge::stCompress(QByteArray *recs, BinTabDsr *lay, QList<BinFldDsr *> *keys,
                                  bool *ok)
{
    if (ok)
        *ok = true;
    if (!recs || !keys || keys->isEmpty())
        return recs;
    QByteArray *src, *dst;
    if (!takeMem(recs, setKeysOrder(lay, keys), ok, &src, &dst))
        return recs;
    compressCore(src, dst);
    return dst;
}

// ---------------------------------------------------------------------------
// Files

// The whole file into buf1, its size checked against the capacity.
bool SortMerge::loadFile(const QString &file, const QString &opName)
{
    buf1.resize(0);
    return readFile(file, &buf1, opName, false, 0);
}

// Rewrites the file sorted in the ordering just set ("sort") and without the
// records equal to the one before them ("compress").
bool SortMerge::rewriteFile(const QString &file, bool sort, bool compress)
{
    if (!loadFile(file, tr("сортировки")))
        return false;
    if (count(&buf1) < 2)
        return true;
    QByteArray *data = sort ? sortCore(&buf1, &buf2) : &buf1;
    if (compress) {
        QByteArray *other = data == &buf1 ? &buf2 : &buf1;
        compressCore(data, other);
        data = other;
    }
    return writeFile(file, *data);
}

bool SortMerge::stSort(const QString &file, BinTabDsr *lay)
{
    return setGoodsOrder(lay) && rewriteFile(file, true, false);
}

bool SortMerge::stSort(const QString &file, BinTabDsr *lay, BinFldDsr *key)
{
    return setKeyOrder(lay, key) && rewriteFile(file, true, false);
}

bool SortMerge::stSort(const QString &file, BinTabDsr *lay, QList<BinFldDsr *> *keys)
{
    if (!keys || keys->isEmpty())
        return true;
    return setKeysOrder(lay, keys) && rewriteFile(file, true, false);
}

bool SortMerge::stTestSort(const QString &file, BinTabDsr *lay)
{
    return setGoodsOrder(lay) && loadFile(file, tr("проверки отсортированности"))
           && testCore(&buf1);
}

bool SortMerge::stTestSort(const QString &file, BinTabDsr *lay, BinFldDsr *key)
{
    return setKeyOrder(lay, key) && loadFile(file, tr("проверки отсортированности"))
           && testCore(&buf1);
}

bool SortMerge::stCompress(const QString &file, BinTabDsr *lay, QList<BinFldDsr *> *keys)
{
    if (!keys || keys->isEmpty())
        return true;
    return setKeysOrder(lay, keys) && rewriteFile(file, false, true);
}

bool SortMerge::stSortCompress(const QString &file, BinTabDsr *lay, QList<BinFldDsr *> *keys)
{
    if (!keys || keys->isEmpty())
        return true;
    return setKeysOrder(lay, keys) && rewriteFile(file, true, true);
}

bool SortMerge::stSortCompress(const QString &file, BinTabDsr *lay, BinFldDsr *key)
{
    return setKeyOrder(lay, key) && rewriteFile(file, true, true);
}

bool SortMerge::stSumDubl(const QString &file, const QString &fieldName, BinTabDsr *lay)
{
    return stSumDubl(file, QStringList{ fieldName }, lay);
}

bool SortMerge::stSumDubl(const QString &file, const QStringList &fieldNames, BinTabDsr *lay)
{
    if (fieldNames.isEmpty())
        return true;
    if (!setGoodsOrder(lay))
        return false;
    if (!loadFile(file, tr("подсуммирование дубликатов")))
        return false;
    const int cnt = count(&buf1);
    if (cnt < 2)
        return true;

    QList<BinFldDsr *> flds;
    for (const QString &n : fieldNames) {
        if (BinFldDsr *f = TabDsr::getTabFld(layout, n))
            flds.append(f);
    }
    sumDublCore(&buf1, &buf2, flds);
    return writeFile(file, buf2);
}

void SortMerge::sumDublCore(const QByteArray *recs, QByteArray *dst, const QList<BinFldDsr *> &flds)
{
    const int cnt = count(recs);
    dst->resize(0);
    if (cnt == 0)
        return;
    dst->reserve(recs->size());
    const char *p = recs->constData();
    QByteArray cur(p, recLen);
    for (int i = 1; i < cnt; ++i) {
        const char *r = p + qint64(i) * recLen;
        QByteArray tc = view(cur.constData() + tovOff, tovLen);
        QByteArray tr_ = view(r + tovOff, tovLen);
        if (tovLay()->eqUchetAttr(&tc, &tr_)) {
            for (BinFldDsr *f : flds)
                addOrSubtract(&cur, view(r, recLen), f, 1);
        } else {
            dst->append(cur);
            cur = QByteArray(r, recLen);
        }
        if (i % 102 == 0)
            progress(tr("Подсуммирование дубликатов"), i, cnt);
    }
    dst->append(cur);
}

bool SortMerge::stSortSumDubl(const QString &file, const QStringList &fieldNames, BinTabDsr *lay)
{
    if (!setGoodsOrder(lay) || !loadFile(file, tr("проверки отсортированности")))
        return false;
    if (count(&buf1) < 2)
        return true;
    // Records each strictly after the one before them in the goods order
    // are in order and hold no two of one key: nothing to sort or sum.
    if (testCore(&buf1))
        return true;
    QByteArray *data = sortCore(&buf1, &buf2);
    if (!fieldNames.isEmpty()) {
        QList<BinFldDsr *> flds;
        for (const QString &n : fieldNames) {
            if (BinFldDsr *f = TabDsr::getTabFld(layout, n))
                flds.append(f);
        }
        QByteArray *other = data == &buf1 ? &buf2 : &buf1;
        sumDublCore(data, other, flds);
        data = other;
    }
    return writeFile(file, *data);
}

bool SortMerge::stUdalZero(const QString &file, const QString &fieldName, BinTabDsr *lay)
{
    // No comparison is made: a given layout is enough.
    if (!lay && tovLay())
        lay = tovLay()->tovDsr();
    if (!lay || lay->recLen <= 0) {
        setErr(tr("Нет описателя записей %1").arg(file));
        return false;
    }
    layout = lay;
    recLen = lay->recLen;
    BinFldDsr *fld = TabDsr::getTabFld(layout, fieldName);
    if (!fld) {
        setErr(tmNetPolya.arg(fieldName));
        return false;
    }
    if (!loadFile(file, tr("удаление записей с нулевым полем")))
        return false;
    const int cnt = count(&buf1);
    if (cnt < 2)
        return true;
    buf2.resize(0);
    int kept = 0;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = view(buf1.constData() + qint64(i) * recLen, recLen);
        if (TabDsr::intFromRec(&r, fld) == 0)
            continue;
        buf2.append(r.constData(), recLen);
        if (++kept % 102 == 0)
            progress(tr("Удаление записей с нулевым полем"), i, cnt);
    }
    return writeFile(file, buf2);
}

bool SortMerge::mergeFiles(const QString &file1, const QString &file2, const QString &outFile,
                           const QString &fieldName, int mode)
{
    const QString op = tr("слияния");
    const qint64 s1 = QFileInfo(file1).size();
    const qint64 s2 = QFileInfo(file2).size();
    if (!fits(s1 + s2, op))
        return false;
    buf1.resize(0);
    if (!readFile(file1, &buf1, op) || !readFile(file2, &buf1, op))
        return false;
    const int lenA = int(s1) / recLen * recLen;
    if (lenA != s1) {
        // A trailing part shorter than a record is no record.
        buf1.remove(lenA, int(s1) - lenA);
    }
    if (buf1.isEmpty())
        return true;
    mergeCore(&buf1, lenA, &buf2, TabDsr::getTabFld(layout, fieldName), mode);
    const bool ok = writeFile(outFile, buf2);
    if (order == OrdKeys)
        qDebug() << "SortMerge::/stMergeFI:" << outFile << buf2.size() << (ok ? buf2.size() : 0);
    return ok;
}

// Reads the existing records of a merge with records in memory into the
// buffer that does not hold those (a missing file holds no records); nullptr
// where both do not fit together or the file cannot be read.
QByteArray *SortMerge::readMergeBase(const QString &file, const QByteArray *recs)
{
    const QString op = tr("слияния");
    const qint64 sizeA = QFile::exists(file) ? QFileInfo(file).size() : 0;
    if (!fits(sizeA + (recs ? recs->size() : 0), op))
        return nullptr;
    QByteArray *in = recs == &buf1 ? &buf2 : &buf1;
    in->resize(0);
    return readFile(file, in, op, true) ? in : nullptr;
}

bool SortMerge::mergeMem(const QString &file, QByteArray *recs, const QString &outFile,
                         const QString &fieldName, int mode)
{
    const int sizeB = recs ? recs->size() : 0;
    QByteArray *in = readMergeBase(file, recs);
    if (!in)
        return false;
    QByteArray *out = in == &buf1 ? &buf2 : &buf1;
    const int lenA = in->size() / recLen * recLen;
    in->resize(lenA);
    if (sizeB > 0)
        in->append(recs->constData(), sizeB);
    if (order == OrdKeys)
        qDebug() << "SortMerge::stMergeMem 1:" << lenA << sizeB << recLen << buf1.capacity()
                 << buf2.capacity();
    if (in->isEmpty())
        return true;
    mergeCore(in, lenA, out, TabDsr::getTabFld(layout, fieldName), mode);
    return writeFile(outFile, *out);
}

bool SortMerge::stMerge(const QString &file1, const QString &file2, const QString &outFile,
                        const QString &fieldName, int mode, BinTabDsr *lay)
{
    return setGoodsOrder(lay) && mergeFiles(file1, file2, outFile, fieldName, mode);
}

bool SortMerge::stMerge(const QString &file, QByteArray *recs, const QString &outFile,
                        const QString &fieldName, int mode, BinTabDsr *lay)
{
    return setGoodsOrder(lay) && mergeMem(file, recs, outFile, fieldName, mode);
}

bool SortMerge::stMergeFlds(const QString &file1, const QString &file2, const QString &outFile,
                            const QString &fieldName, int mode, BinTabDsr *lay,
                            QList<BinFldDsr *> *keys)
{
    if (!keys || keys->isEmpty())
        return true;
    return setKeysOrder(lay, keys) && mergeFiles(file1, file2, outFile, fieldName, mode);
}

bool SortMerge::stMergeFlds(const QString &file, QByteArray *recs, const QString &outFile,
                            const QString &fieldName, int mode, BinTabDsr *lay,
                            QList<BinFldDsr *> *keys)
{
    if (!keys || keys->isEmpty())
        return true;
    return setKeysOrder(lay, keys) && mergeMem(file, recs, outFile, fieldName, mode);
}

bool SortMerge::stMergePoMestu(const QString &file, QByteArray *recs, const QString &fieldName,
                               int mode, bool *changed, BinTabDsr *lay)
{
    if (changed)
        *changed = false;
    if (mode == 4)
        return false;
    if (!setGoodsOrder(lay))
        return false;
    const int sizeB = recs ? recs->size() : 0;
    QByteArray *in = readMergeBase(file, recs);
    if (!in)
        return false;
    const int na = count(in);
    const int nb = sizeB / recLen;
    if (na == 0 && nb == 0)
        return true;

    BinFldDsr *fld = TabDsr::getTabFld(layout, fieldName);
    char *pa = in->data();
    const char *pb = recs ? recs->constData() : nullptr;
    const qint64 total = qint64(na) + nb;
    bool written = false;
    int ia = 0;
    for (int ib = 0; ib < nb; ++ib) {
        const char *b = pb + qint64(ib) * recLen;
        while (ia < na && compare(pa + qint64(ia) * recLen, b) < 0)
            ++ia;
        if (ia >= na || compare(pa + qint64(ia) * recLen, b) > 0) {
            if (changed)
                *changed = true;
        } else {
            char *a = pa + qint64(ia) * recLen;
            if (mode == 3) {
                std::memmove(a, b, recLen);
                written = true;
            } else if (fld) {
                QByteArray ra(a, recLen);
                addOrSubtract(&ra, view(b, recLen), fld, mode);
                std::memcpy(a, ra.constData(), recLen);
                written = true;
            }
            ++ia;
        }
        if ((ib + 1) % 302 == 0)
            progress(tr("Слияние"), qint64(ia) + ib + 1, total);
    }
    // The updated records are written in one go, through a new file.
    return !written || writeFile(file, *in);
}

// ---------------------------------------------------------------------------
// Goods report, debug listings

QByteArray *SortMerge::tovRptCore(const QByteArray *recs, QByteArray *dst, bool *ok)
{
    BinTabDsr *rpt = tovLay() ? tovLay()->tovRptDsr() : nullptr;
    BinFldDsr *kol = rpt ? TabDsr::getTabFld(rpt, QStringLiteral("количество")) : nullptr;
    BinFldDsr *tov = rpt ? TabDsr::getTabFld(rpt, QStringLiteral("товар")) : nullptr;
    BinFldDsr *plan = tovLay() && tovLay()->tovDsr()
                          ? TabDsr::getTabFld(tovLay()->tovDsr(), QStringLiteral("план.остаток"))
                          : nullptr;
    if (ok)
        *ok = true;
    if (!kol || !tov || !plan || rpt->recLen <= 0 || tovLay()->recLen() <= 0 || recs->isEmpty())
        return nullptr;
    const int n = recs->size() / rpt->recLen;
    const int tLen = tovLay()->recLen();
    if (tov->offset + tLen > rpt->recLen)
        return nullptr;
    dst->resize(0);
    for (int i = 0; i < n; ++i) {
        QByteArray r = QByteArray::fromRawData(recs->constData() + qint64(i) * rpt->recLen,
                                               rpt->recLen);
        QByteArray goods(r.constData() + tov->offset, tLen);
        TabDsr::intToRec(TabDsr::intFromRec(&r, kol), &goods, plan);
        dst->append(goods);
    }
    return dst;
}

QByteArray *SortMerge::stTovRptToTov(QByteArray *recs, bool *ok)
{
    if (ok)
        *ok = true;
    if (!recs || recs->isEmpty())
        return nullptr;
    if (!fits(recs->size(), tr("преобр. тов. отчёта"))) {
        if (ok)
            *ok = false;
        return nullptr;
    }
    return tovRptCore(recs, recs == &buf1 ? &buf2 : &buf1, ok);
}

QByteArray *SortMerge::stTovRptToTov(const QString &file, bool *ok)
{
    if (ok)
        *ok = true;
    if (!fits(QFileInfo(file).size(), tr("преобр. тов. отчёта"))) {
        if (ok)
            *ok = false;
        return nullptr;
    }
    buf2.resize(0);
    if (!readFile(file, &buf2, tr("преобр. тов. отчёта"))) {
        if (ok)
            *ok = false;
        buf1.resize(0);
        return &buf1;
    }
    if (buf2.isEmpty())
        return nullptr;
    return tovRptCore(&buf2, &buf1, ok);
}

void SortMerge::stSortMemPrint(QByteArray *recs, BinTabDsr *lay)
{
    if (!recs || !setGoodsOrder(lay))
        return;
    const int cnt = count(recs);
    for (int i = 0; i < cnt; ++i) {
        QByteArray goods(recs->constData() + qint64(i) * recLen + tovOff, tovLen);
        int err = -1;
        QStringList *texts = TabDsr::recToStrList(tovLay()->tovDsr(), &goods, &err, QString());
        qDebug() << i << (texts ? texts->join(QLatin1Char(',')) : QString());
        delete texts;
    }
}

void SortMerge::stSortFilePrint(const QString &file, BinTabDsr *lay)
{
    qDebug() << "SortMerge::stSortFilePrint:" << file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug() << "SortMerge::/stSortFilePrint error:" << file;
        return;
    }
    f.close();
    if (!loadFile(file, tr("сортировки"))) {
        qDebug() << "SortMerge::/stSortFilePrint error:" << file;
        return;
    }
    stSortMemPrint(&buf1, lay);
    qDebug() << "SortMerge::/stSortFilePrint ok:" << file;
}
