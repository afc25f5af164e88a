// Goods look-up by barcode and code, record and field access, the goods key,
// the free-price pseudo-goods and the attributes read from goods records.

#include "directories/SpravTov.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "directories/KtnMarks.h"
#include "settings/NastrTerm.h"
#include "settings/NastrTovInfo.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// True when the record reaches the field's last byte: a field at offset 10 with length 4 needs 14
// bytes. A null descriptor gives false, so callers need no null test of their own.
bool fits(const QByteArray &rec, BinFldDsr *fld)
{
    return fld && rec.size() >= fld->offset + fld->len;
}

// Byte-wise comparison of one field of two goods records; a missing field
// compares equal.
int cmpFld(BinFldDsr *f, const char *a, const char *b)
{
    if (!f || f->len <= 0)
        return 0;
    // The pointers carry no length, so the caller must make sure both records reach the end of the
    // field. The order is by unsigned bytes, not by number: as text, "10" comes before "9".
    return std::memcmp(a + f->offset, b + f->offset, size_t(f->len));
}

} // namespace

BinFldDsr *SpravTov::tovFld(BinFldDsr *known, const char *name) const
{
    // The descriptors are set by init; a layout handed over without it is
    // looked up by name.
    return known ? known : TabDsr::getTabFld(tovDsr, QString::fromUtf8(name));
}

// ---------------------------------------------------------------------------
// Look-up

QByteArray SpravTov::findBy(BinFldDsr *fld, const QByteArray &code, int *count, int mode, bool all)
{
    // Cleared ahead of the early returns, so a code that cannot be looked up reports no matches.
    if (count)
        *count = 0;
    // Only the bytes before the first zero byte count: "123" followed by zero padding is looked up
    // as "123".
    const int nul = code.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? code : code.left(nul));
    if (text.isEmpty() || recLen <= 0)
        return QByteArray();
    const QByteArray key = TabDsr::reprToByteArray(text, fld);
    if (key.isEmpty())
        return QByteArray();
    int n = 0;
    QByteArray res;
    // Without a cache or an index the same search runs over the file itself, which needs the work
    // folder in front of the name; the cache takes the relative name.
    if (fileKesh && fileKesh->indexField(tovFn, fld)) {
        // The goods file is held by the cache with an index over the key
        // field; a key that fills the field is answered from the index.
        const int findMode = all ? rez_allrecs : mode == rez_firstrec ? rez_firstrec : rez_lastrec;
        res = fileKesh->findBin(tovFn, recLen, key, fld, &n, nullptr, 0, findMode, cmp_beg);
    } else {
        QFile f(srabPath + tovFn);
        res = all ? findRelAll(&f, recLen, key, fld->offset, &n)
                  : findRel(&f, recLen, key, fld->offset, &n, mode, nullptr);
    }
    if (count)
        *count = n;
    return res;
}

QByteArray SpravTov::findBarCode(const QByteArray &code, int *place, int *count, int mode)
{
    Q_UNUSED(place);
    BinFldDsr *f = tovFld(barcodeFld, "штрихкод");
    return f ? findBy(f, code, count, mode, false) : QByteArray();
}

QByteArray SpravTov::findTovCode(const QByteArray &code, int *place, int *count, int mode)
{
    Q_UNUSED(place);
    BinFldDsr *f = tovFld(kodFld, "код");
    // findBy clears the count, but it is not reached when the layout has no code field.
    if (!f && count)
        *count = 0;
    return f ? findBy(f, code, count, mode, false) : QByteArray();
}

QByteArray SpravTov::findAllBarCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    BinFldDsr *f = tovFld(barcodeFld, "штрихкод");
    // With the last argument true the mode has no effect in either branch of findBy.
    return f ? findBy(f, code, count, rez_allrecs, true) : QByteArray();
}

QByteArray SpravTov::findAllTovCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    BinFldDsr *f = tovFld(kodFld, "код");
    if (!f && count)
        *count = 0;
    return f ? findBy(f, code, count, rez_allrecs, true) : QByteArray();
}

QByteArray SpravTov::getRec(int n)
{
    if (recLen <= 0 || n < 0)
        return QByteArray();
    QFile f(srabPath + tovFn);
    // The product is taken in 64 bits so that a large file does not overflow int. With records of
    // 200 bytes, number 3 starts at byte 600 and the file must be longer than that.
    if (qint64(n) * recLen >= f.size() || !f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray rec;
    if (f.seek(qint64(n) * recLen))
        rec = f.read(recLen);
    f.close();
    // A cut record at the end of the file is answered as empty, never as a short record.
    return rec.size() == recLen ? rec : QByteArray();
}

QByteArray SpravTov::getRecObp(int n)
{
    // Unlike getRec this reads through the cache, and without one the answer is empty.
    return fileKesh ? fileKesh->getRec(obpFn, n) : QByteArray();
}

// ---------------------------------------------------------------------------
// Fields

int SpravTov::fldInt(const QByteArray &rec, BinFldDsr *fld) const
{
    // A missing field or a short record reads as 0, which the caller cannot tell from a stored 0.
    if (!fits(rec, fld))
        return 0;
    QByteArray r = rec;
    return TabDsr::intFromRec(&r, fld);
}

QString SpravTov::fldText(const QByteArray &rec, BinFldDsr *fld) const
{
    if (!fits(rec, fld))
        return QString();
    QByteArray r = rec;
    return TabDsr::reprFromRec(&r, fld, QStringLiteral("0,r, "));
}

QString SpravTov::barcodeFromRecord(const QByteArray &rec) const { return fldText(rec, barcodeFld); }
QString SpravTov::kodFromRecord(const QByteArray &rec) const { return fldText(rec, kodFld); }
QString SpravTov::nameFromRecord(const QByteArray &rec) const { return fldText(rec, nameFld); }
// The department and the planned stock are also found by name when init has not set their
// descriptors. Barcode, code, name and price have no such fallback and read as empty or 0 then.
int SpravTov::otdelFromRecord(const QByteArray &rec) const { return fldInt(rec, tovFld(otdelFld, "отдел")); }
int SpravTov::cenaFromRecord(const QByteArray &rec) const { return fldInt(rec, cenaFld); }
int SpravTov::ostatokFromRecord(const QByteArray &rec) const
{
    return fldInt(rec, tovFld(ostatokFld, "план.остаток"));
}
bool SpravTov::tovedprdFromRecord(const QByteArray &rec) const { return fldInt(rec, tovedprdFld) != 0; }

bool SpravTov::drobnFromRecord(const QByteArray &rec) const
{
    // A layout without the field answers true, the reverse of tovedprdFromRecord, where a missing
    // field gives false. A record too short for an existing field gives false.
    return !drobnFld || fldInt(rec, drobnFld) != 0;
}

void SpravTov::cenaToRecord(QByteArray *rec, int cena) const
{
    // A record that cannot hold the price is left as it was, without any report.
    if (rec && fits(*rec, cenaFld))
        TabDsr::intToRec(cena, rec, cenaFld);
}

void SpravTov::ostatokToRecord(QByteArray *rec, int kolvo) const
{
    if (rec && fits(*rec, ostatokFld))
        TabDsr::intToRec(kolvo, rec, ostatokFld);
}

int SpravTov::getIntFromRecord(const QByteArray &rec, const QString &fld) const
{
    return fldInt(rec, TabDsr::getTabFld(tovDsr, fld));
}

QString SpravTov::getReprFromRecord(const QByteArray &rec, const QString &fld, const QString &fmt) const
{
    BinFldDsr *f = TabDsr::getTabFld(tovDsr, fld);
    if (!fits(rec, f))
        return QString();
    QByteArray r = rec;
    return TabDsr::reprFromRec(&r, f, fmt);
}

// Ownership of the result depends on the path: a field of dsr itself is the table's descriptor and
// must not be deleted, while a goods field found through "товар" is a new copy the caller must
// delete. Comparing with TabDsr::getTabFld tells them apart, as reprFromRec does.
BinFldDsr *SpravTov::getBinFldDsr(BinTabDsr *dsr, const QString &fld) const
{
    if (!dsr)
        return nullptr;
    if (BinFldDsr *own = TabDsr::getTabFld(dsr, fld))
        return own;
    BinFldDsr *goods = TabDsr::getTabFld(tovDsr, fld);
    BinFldDsr *tov = TabDsr::getTabFld(dsr, QStringLiteral("товар"));
    if (!goods || !tov)
        return nullptr;
    auto *copy = new BinFldDsr(*goods);
    // The goods record lies inside the larger one, so its field moves by the start of "товар":
    // offset 8 within goods at offset 20 becomes 28. The text encoding follows the enclosing
    // field.
    copy->offset += tov->offset;
    copy->codec = tov->codec;
    return copy;
}

QString SpravTov::reprFromRec(QByteArray *rec, BinTabDsr *dsr, const QString &fld,
                              const QString &fmt) const
{
    if (!rec || !dsr)
        return QString();
    BinFldDsr *own = TabDsr::getTabFld(dsr, fld);
    BinFldDsr *f = own ? own : getBinFldDsr(dsr, fld);
    QString res;
    if (f && rec->size() >= f->offset + f->len)
        res = TabDsr::reprFromRec(rec, f, fmt);
    // Frees only the copy made by getBinFldDsr; when neither look-up found the field both pointers
    // are null and nothing is deleted.
    if (f != own)
        delete f;
    return res;
}

// ---------------------------------------------------------------------------
// Free-price pseudo-goods

QByteArray SpravTov::creCena(const QString &name, int cena, int otdel, int nalog) const
{
    if (!tovDsr)
        return QByteArray();
    // Fields not set below keep the layout's default values.
    QByteArray rec = tovDsr->dfltRec;
    if ((barcodeFld && !TabDsr::reprToRec(cenaBarcode, &rec, barcodeFld, false))
        || (kodFld && !TabDsr::reprToRec(QString::number(cenaKod), &rec, kodFld, false))
        || (nameFld && !TabDsr::reprToRec(name, &rec, nameFld, false)))
        return QByteArray();
    // Price, department and tax are optional here: a layout without one of them skips it, while a
    // barcode, code or name that is refused above voids the whole record.
    cenaToRecord(&rec, cena);
    if (fits(rec, otdelFld))
        TabDsr::intToRec(otdel, &rec, otdelFld);
    if (fits(rec, nalogFld))
        TabDsr::intToRec(nalog, &rec, nalogFld);
    return rec;
}

bool SpravTov::isCena(const QByteArray &rec) const
{
    bool ok = false;
    int kod = kodFromRecord(rec).trimmed().toInt(&ok, 10);
    // A code that is not a decimal number counts as 0, which equals the initial cenaKod; the
    // barcode below then decides, where the layout has one.
    if (!ok)
        kod = 0;
    if (kod != cenaKod)
        return false;
    return !barcodeFld || barcodeFromRecord(rec) == cenaBarcode;
}

// ---------------------------------------------------------------------------
// Measure unit (fiscal tag 2108) and other attributes

int SpravTov::tag2108FromRecord(const QByteArray &rec) const
{
    // Without the field the goods cannot say, so the terminal's default unit applies to all of
    // them, or 0 when no settings are loaded.
    if (!drobnFld)
        return nastrterm ? nastrterm->getTag2108Dflt() : 0;
    if (fldInt(rec, drobnFld) == 0)
        return 0;
    if (KtnMarks *marks = KtnMarks::current()) {
        QByteArray r = rec;
        int a = 0;
        int kind = -1;
        static_cast<void>(marks->ifTovKTN(&r, &a, &kind)); // a look-up: the sub-kind answers, -1 for none
        // The test for -1 keeps goods without a sub-kind from matching should getFlKeg itself
        // return -1. The results are the tags nameTag2108FromTag shows as litres (41) and
        // kilograms (11).
        if (kind != -1 && kind == marks->getFlKeg())
            return 41;
    }
    return 11;
}

int SpravTov::tag2108FromName(const QString &name)
{
    return NastrTovInfo::tag2108FromName(name);
}

QString SpravTov::nameTag2108FromTag(int tag)
{
    if (tag == 11)
        return tr("кг");
    if (tag == 41)
        return tr("л");
    // Every other tag, 0 included, is shown as pieces.
    return tr("шт.");
}

QString SpravTov::nameTag2108FromRecord(const QByteArray &rec) const
{
    return nameTag2108FromTag(tag2108FromRecord(rec));
}

int SpravTov::getPPR(QByteArray *rec) const
{
    const QString fmt = QStringLiteral("0,r, ");
    // The option wins over the goods: when it selects the fixed value, the number comes from the
    // options record and rec is not read at all.
    if (fileKesh
        && fileKesh->getReprFromFile(optFn, 0, QStringLiteral("поле признака предмета расчёта"), fmt)
               == tr("значение опции 'признак предмета расчёта'"))
        return fileKesh->getIntFromFile(optFn, 0, QStringLiteral("признак предмета расчёта"));
    if (dop5Fld) {
        // With the field in the layout a null or empty record gives 1, while a non-empty record
        // too short for the field gives 0 through fldInt.
        if (!rec || rec->isEmpty())
            return 1;
        return fldInt(*rec, dop5Fld);
    }
    return 0;
}

QString SpravTov::krToEan13(const QString &code, bool *ok)
{
    // At least 12 characters are needed; a shorter code comes back unchanged with ok false. From a
    // longer one only the first 12 are used, so a 13th digit is replaced by the computed one.
    if (code.size() <= 11) {
        if (ok)
            *ok = false;
        return code;
    }
    const QString d12 = code.left(12);
    auto dig = [&d12](int i) {
        const QChar c = d12.at(i);
        return c.isDigit() ? c.digitValue() : 0;
    };
    int a = 0;
    int s = 0;
    for (int i = 0; i < 12; ++i)
        (i % 2 ? a : s) += dig(i);
    // Digits at odd indexes weigh 3. For 460123456789 the even ones give 24 and the odd ones 31,
    // so 24 + 93 = 117, the remainder is 7 and the check digit is 3: 4601234567893. A remainder of
    // 0 must give 0, as 10 would add two digits.
    const int r = (s + 3 * a) % 10;
    if (ok)
        *ok = true;
    return d12 + QString::number(r == 0 ? 0 : 10 - r);
}

// ---------------------------------------------------------------------------
// Goods key

int SpravTov::cmpUchetAttr(const char *a, const char *b) const
{
    // Null pointers compare as equal, and so does any pair under an unknown mode below; callers
    // that need a real match go through eqUchetAttr, which refuses both.
    if (!a || !b)
        return 0;
    BinFldDsr *first = nullptr;
    BinFldDsr *second = nullptr;
    switch (uchetAttrMode) {
    case 0: first = tovFld(barcodeFld, "штрихкод"); break;
    case 1: first = tovFld(kodFld, "код"); break;
    case 2: first = tovFld(barcodeFld, "штрихкод"); second = tovFld(kodFld, "код"); break;
    case 3: first = tovFld(kodFld, "код"); second = tovFld(barcodeFld, "штрихкод"); break;
    default: return 0;
    }
    int c = cmpFld(first, a, b);
    // The second field is read only on a tie: in mode 2 differing barcodes settle the order and
    // the code is not looked at.
    if (c == 0 && second)
        c = cmpFld(second, a, b);
    if (c == 0 && raznCeny)
        c = cmpFld(tovFld(cenaFld, "цена"), a, b);
    return c;
}

bool SpravTov::ltUchetAttr(const char *a, const char *b) const
{
    // Strictly less, so equal keys give false both ways round, as a sorting predicate must. Record
    // lengths are not checked here.
    return cmpUchetAttr(a, b) < 0;
}

int SpravTov::uchetAttrLength() const
{
    if (uchetAttrMode < 0 || uchetAttrMode > 3)
        return -1;
    int need = 0;
    // Takes the furthest end among barcode, code and price whatever the mode and raznCeny, so it
    // may ask for more than the current key reads. Fields ending at 13, 19 and 23 give 23; a
    // layout with none of them gives 0.
    for (BinFldDsr *f : {tovFld(barcodeFld, "штрихкод"), tovFld(kodFld, "код"), tovFld(cenaFld, "цена")})
        if (f)
            need = qMax(need, f->offset + f->len);
    return need;
}

bool SpravTov::eqUchetAttr(QByteArray *a, QByteArray *b) const
{
    // Both records must hold every field the key reads.
    const int need = uchetAttrLength();
    // Under a mode without a key no record equals another, although cmpUchetAttr would return 0
    // for them.
    if (!a || !b || need < 0 || a->size() < need || b->size() < need)
        return false;
    return cmpUchetAttr(a->constData(), b->constData()) == 0;
}

QByteArray SpravTov::findUchetAttr(QByteArray *tovRec, int *count, int mode, const QString &file,
                                   BinTabDsr *dsr)
{
    if (count)
        *count = 0;
    BinTabDsr *lay = dsr ? dsr : tovDsr;
    // The positive record length is what lets the loop below end: a read of 0 bytes would never
    // count as short. The sample must be a whole goods record, since its key fields are read by
    // raw pointer.
    if (!tovRec || !lay || lay->recLen <= 0 || tovRec->size() < recLen)
        return QByteArray();
    int off = 0;
    if (lay != tovDsr) {
        BinFldDsr *t = TabDsr::getTabFld(lay, QStringLiteral("товар"));
        if (!t)
            return QByteArray();
        // Only the records of the file are shifted to their embedded goods part; tovRec is a plain
        // goods record and is compared from its start.
        off = t->offset;
    }
    // The name is opened as given, without the work folder that getRec puts in front.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray res;
    int n = 0;
    while (true) {
        const QByteArray rec = f.read(lay->recLen);
        if (rec.size() < lay->recLen)
            break;
        if (rec.size() >= off + recLen
            && cmpUchetAttr(rec.constData() + off, tovRec->constData()) == 0) {
            ++n;
            res = rec;
            // The first-record mode stops here with a count of 1. Any other mode reads on to the
            // end, returning the last match and the number of all matches.
            if (mode == rez_firstrec)
                break;
        }
    }
    f.close();
    if (count)
        *count = n;
    return res;
}

// Switches the key to the code alone for every comparison, including those made through
// SpravTovLayout, until resetAtr. There is one saved state, so calls must not nest: a second call
// before resetAtr would save the temporary key over the real one.
void SpravTov::setAtrForSalRpt()
{
    savedUchetAttrMode = uchetAttrMode;
    savedRaznCeny = raznCeny;
    uchetAttrMode = 1;
    raznCeny = false;
}

void SpravTov::resetAtr()
{
    uchetAttrMode = savedUchetAttrMode;
    raznCeny = savedRaznCeny;
}

// ---------------------------------------------------------------------------
// Marking attribute

bool SpravTov::mpFromText(const QString &text, const QString &key, int *number)
{
    return NastrTovInfo::mpFromText(text, key, number);
}

void SpravTov::clearMp()
{
    // The descriptor is let go, not deleted. ifMPriznak answers false from here on, while mpNdx
    // keeps its value.
    mpFld = nullptr;
    useMp = false;
}
