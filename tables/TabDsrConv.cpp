/*
 * Converts between the bytes of one field inside a fixed-width record and its text or number, and
 * builds whole records from lists of texts. Reading starts from a bounds-checked view of the
 * field, assembles an integer or strips the fill, and ends in reprFromRec, which picks the text
 * form by the field's type. Writing goes through reprToRec, which checks a text before a low-level
 * writer overwrites the field in place; bytesToRec is a shorter road to the same result for raw
 * bytes. Offset, length, type, codec and byte order come from the field's descriptor, so a record
 * must be read with the layout it was written with. The list functions report through err, where
 * -1 means success and other values give the position of the trouble.
 */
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
#include <QFile>
#include <QRegularExpression>

#include <cstring>

// TabDsr: conversions between field bytes and texts.

// ===========================================================================
// Field conversions
// ===========================================================================

namespace {

// Whatever other value ord holds, the field is treated as little-endian.
bool isBigEndian(const BinFldDsr *fld)
{
    return fld->ord == BinFldDsr::BIGENDIAN;
}

// The record holds the whole field.
bool fits(const QByteArray *rec, const BinFldDsr *fld)
{
    // A field of length zero passes here, so the writers that need at least one byte test len
    // separately.
    return rec && fld && fld->offset >= 0 && fld->len >= 0
           && rec->size() >= fld->offset + fld->len;
}

// The field's bytes that the record holds (shorter at the end of a short
// record), seen in place: the numbers are read without a copy of them.
struct FieldView
{
    const char *data = nullptr;
    int size = 0;
};

// Bounds are settled here once, so the readers below can index the view without looking at the
// record again. The pointer goes into the record's own buffer and is valid only while the record
// is neither changed nor destroyed.
FieldView fieldView(const QByteArray *rec, const BinFldDsr *fld)
{
    if (!rec || !fld || fld->offset < 0 || fld->len <= 0 || fld->offset >= rec->size())
        return FieldView();
    // A field at offset 8 with length 4 in a 10-byte record gives a view of 2 bytes.
    return FieldView{rec->constData() + fld->offset, qMin(fld->len, rec->size() - fld->offset)};
}

// The field's bytes that the record holds, as a copy.
QByteArray fieldBytes(const QByteArray *rec, const BinFldDsr *fld)
{
    const FieldView v = fieldView(rec, fld);
    return QByteArray(v.data, v.size);
}

// The n low-order bytes of a field of width w held in b, as an unsigned
// number; bytes missing from b count as zero.
quint64 lowBytes(FieldView b, int w, bool bigEndian, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        // The index counts from the declared width w, not from the bytes present, so a cut
        // big-endian field loses its low-order part: bytes 01 02 of a 4-byte field read as
        // 0x01020000. An index outside the view, negative when n is larger than w, contributes
        // zero.
        const int idx = bigEndian ? w - 1 - i : i;
        const quint8 c = idx >= 0 && idx < b.size ? quint8(b.data[idx]) : 0;
        v |= quint64(c) << (8 * i);
    }
    return v;
}

// Takes the n low-order bytes in v as two's complement; the bits of v above them must be zero on
// entry, as lowBytes leaves them.
qint64 signExtend(quint64 v, int n)
{
    if (n <= 0)
        return 0;
    // Eight bytes already fill the result, and the shift by 8 * n below would be undefined at 64
    // bits.
    if (n >= 8)
        return qint64(v);
    const quint64 sign = quint64(1) << (8 * n - 1);
    // For n = 2 and v = 0xFFFE the sign bit 0x8000 is set, so all bits above the low 16 are turned
    // on and the result is -2.
    if (v & sign)
        v |= ~((quint64(1) << (8 * n)) - 1);
    return qint64(v);
}

// Signed 32-bit reading of intFromRec; intFromBA reads 2-byte fields unsigned.
int readInt(FieldView b, int w, bool bigEndian, bool unsigned16)
{
    if (w <= 0)
        return 0;
    // Widths 1 and 3 read unsigned, so a byte FF is 255, while two bytes FF FF are -1, or 65535
    // with unsigned16. Fields of four bytes and more give their four low-order bytes as a signed
    // number. valueFitsWidth relies on these same rules and has to change with them.
    switch (w) {
    case 1:
        return int(lowBytes(b, w, bigEndian, 1));
    case 2:
        return unsigned16 ? int(lowBytes(b, w, bigEndian, 2))
                          : int(signExtend(lowBytes(b, w, bigEndian, 2), 2));
    case 3:
        return int(lowBytes(b, w, bigEndian, 3));
    default:
        return int(signExtend(lowBytes(b, w, bigEndian, 4), 4));
    }
}

// Types whose stored integer is signed.
bool isSignedNumber(int type)
{
    // Used by int64FromRec to decide on sign extension; an integer kind outside this list comes
    // back from it zero-extended.
    switch (type) {
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
    case BinFldDsr::BIGSUMMA:
        return true;
    default:
        return false;
    }
}

// Types read by the integer readers as a stored integer.
bool isIntegerHeld(int type)
{
    // For the kinds refused here the integer readers answer 0, except that intFromRec and
    // int64FromRec first try the packed kinds BCDR0 and BCDLF through digitsNumber.
    return isNumber(type) || type == BinFldDsr::ENUM || type == BinFldDsr::KOEFOPL
           || type == BinFldDsr::BIGSUMMA;
}

// Replaces as many bytes as it is given, so the record keeps its size as long as the bytes fit the
// field. The caller checks that beforehand. When fewer bytes than the field's length are given,
// the rest of the field keeps its old contents.
void writeBytes(QByteArray *rec, const BinFldDsr *fld, const QByteArray &bytes)
{
    rec->replace(fld->offset, bytes.size(), bytes);
}

// Digits after the decimal point in the stored integer: a PROCENT of 12.5 is held as 1250. The
// answer -1 marks a type without a fixed number of places, INTEGER among them, and callers must
// test for it before scaling.
int placesOf(int type)
{
    switch (type) {
    case BinFldDsr::SUMMA:
    case BinFldDsr::BIGSUMMA:
        return dpSumma;
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
        return dpKolvo;
    case BinFldDsr::PROCENT:
        return 2;
    default:
        return -1;
    }
}

// True when the product does not fit in 64 bits; *out then holds the wrapped value and must not be
// used. The factors are passed by value, so out may point at the variable that was passed as v, as
// the callers do.
bool mulOverflows(qint64 v, qint64 m, qint64 *out)
{
    return __builtin_mul_overflow(v, m, out);
}

// Exact up to n = 18, the largest power of ten that a qint64 holds; zero or a negative n gives 1.
qint64 pow10_64(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Packed digits from a text of hexadecimal digits (two per byte).
QByteArray packHex(const QString &digits)
{
    // "050324" becomes the three bytes 05 03 24. QByteArray::fromHex skips characters that are not
    // hexadecimal digits, which would shift the digits after them, so the text has to be checked
    // before it comes here.
    return QByteArray::fromHex(digits.toLatin1());
}

// The limit applies to the stored integer after scaling, not to the number as typed: for a type
// with two places it stands for 9999999.99.
const qint64 kMaxAmount = 999999999;

// Whether a value reads back unchanged from a field of width w: 1- and
// 3-byte fields read unsigned, the other widths signed.
bool valueFitsWidth(qint64 v, int w)
{
    if (w >= 8)
        return true;
    if (w <= 0)
        return false;
    // For w = 2 the span is 65536 and the range -32768 to 32767; for w = 3 it is 0 to 16777215.
    // Widths of eight and more have returned above, which keeps the shift within 64 bits.
    const qint64 span = qint64(1) << (8 * w);
    if (w == 1 || w == 3)
        return v >= 0 && v < span;
    return v >= -(span / 2) && v < span / 2;
}

// Whether the field keeps its number as packed decimal digits; *v is that
// number, -1 where the digits do not read as one.
bool digitsNumber(QByteArray *rec, BinFldDsr *fld, qint64 *v)
{
    // On false *v is not touched and the caller goes on with the binary reading. The kind BCD does
    // not count as a number here.
    if (fld->type != BinFldDsr::BCDR0 && fld->type != BinFldDsr::BCDLF)
        return false;
    bool ok = false;
    *v = QString::fromLatin1(TabDsr::textFromRec(rec, fld)).toLongLong(&ok);
    // A BCDLF field filled entirely with F digits has an empty text and so answers -1, as does a
    // digit half above 9 left inside the text.
    if (!ok)
        *v = -1;
    return true;
}

} // namespace

// Gives a field's number as int, trying the two-byte case first, then packed digits, then the
// general integer reading. A null argument and a kind that holds no integer both give 0, so 0
// alone does not prove that a value was stored.
int TabDsr::intFromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return 0;
    // A two-byte integer the record holds whole (every record's operation
    // code, read at each record of every walk over a receipt) is read in
    // place, as readInt reads it.
    if (fld->len == 2 && fld->offset >= 0 && fld->offset <= rec->size() - 2 && fld->type != BinFldDsr::BCDR0
        && fld->type != BinFldDsr::BCDLF && isIntegerHeld(fld->type)) {
        const auto *b = reinterpret_cast<const uchar *>(rec->constData()) + fld->offset;
        // The bytes 01 02 read as 258 in big-endian order and as 513 in little-endian order. The
        // cast through qint16 restores the sign, so FF FE in big-endian order is -2, the same as
        // signExtend would give.
        return isBigEndian(fld) ? int(qint16(quint16(b[0] << 8 | b[1]))) : int(qint16(quint16(b[1] << 8 | b[0])));
    }
    qint64 d;
    // A packed number outside the range of int answers -1, just as digits that do not read as a
    // number do.
    if (digitsNumber(rec, fld, &d))
        return d >= INT_MIN && d <= INT_MAX ? int(d) : -1;
    if (!isIntegerHeld(fld->type))
        return 0;
    // A record that ends inside the field is still read, with its missing bytes counted as zero.
    return readInt(fieldView(rec, fld), fld->len, isBigEndian(fld), false);
}

bool TabDsr::int16InPlace(const BinFldDsr *fld, bool *bigEndian)
{
    // These conditions mirror the shortcut at the start of intFromRec and must change together
    // with it. No record is seen here, so the caller has to make sure that the record holds at
    // least offset + 2 bytes.
    const bool in = fld && fld->len == 2 && fld->offset >= 0 && fld->type != BinFldDsr::BCDR0
                    && fld->type != BinFldDsr::BCDLF && isIntegerHeld(fld->type);
    // The byte order is reported as false whenever the answer is false, so it means something only
    // together with a true answer.
    if (bigEndian)
        *bigEndian = in && isBigEndian(fld);
    return in;
}

qint64 TabDsr::int64FromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return 0;
    qint64 d;
    // Packed digits come before the test on integer kinds and are returned whole, without the int
    // range check that intFromRec makes.
    if (digitsNumber(rec, fld, &d))
        return d;
    if (!isIntegerHeld(fld->type))
        return 0;
    const int w = fld->len;
    if (w <= 0)
        return 0;
    const FieldView b = fieldView(rec, fld);
    // A field wider than eight bytes gives its eight low-order bytes; the full width still goes to
    // lowBytes so that big-endian positions come out right.
    const int n = qMin(w, 8);
    const quint64 v = lowBytes(b, w, isBigEndian(fld), n);
    // Signed numbers read as intFromRec reads them: 1- and 3-byte fields
    // stay unsigned, every other width is sign-extended.
    if (isSignedNumber(fld->type) && w != 1 && w != 3)
        return signExtend(v, n);
    return qint64(v);
}

int TabDsr::intFromBA(const QByteArray &bytes, BinFldDsr *fld)
{
    if (!fld || !isIntegerHeld(fld->type))
        return 0;
    // The array is taken to begin at the field itself, so the descriptor's offset plays no part.
    // Two-byte fields read unsigned here: FF FF is 65535, where intFromRec gives -1.
    return readInt(FieldView{bytes.constData(), bytes.size()}, fld->len, isBigEndian(fld), true);
}

// Reads four consecutive signed 16-bit numbers. Without a field the result is a
// default-constructed KoefOpl, and without a record it is four zeros.
KoefOpl TabDsr::koefoplFromRec(QByteArray *rec, BinFldDsr *fld)
{
    KoefOpl k;
    if (!fld)
        return k;
    if (!rec)
        return KoefOpl(0, 0, 0, 0);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        // The numbers sit at offset, offset + 2, offset + 4 and offset + 6 whatever the field's
        // len says. A pair past the end of the record reads as 0, and a pair cut in half counts
        // its missing byte as zero.
        const int at = fld->offset + 2 * i;
        const FieldView b = at >= 0 && at < rec->size() ? FieldView{rec->constData() + at, qMin(2, rec->size() - at)}
                                                        : FieldView();
        v[i] = int(signExtend(lowBytes(b, 2, isBigEndian(fld), 2), 2));
    }
    return KoefOpl(v[0], v[1], v[2], v[3]);
}

namespace {

// The bytes of a text or digit field without its fill, seen in place (raw
// bytes, not a copy: they live as long as the record): null for another
// kind.
QByteArray textView(QByteArray *rec, BinFldDsr *fld)
{
    const FieldView v = fieldView(rec, fld);
    // Drops the whole run of the fill character at the end and leaves the same character inside
    // the text alone: "A B  " becomes "A B".
    const auto trailing = [&v](char ch) {
        int n = v.size;
        while (n > 0 && v.data[n - 1] == ch)
            --n;
        return QByteArray::fromRawData(v.data, n);
    };
    switch (fld->type) {
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
        return trailing(' ');
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
        return trailing(char(0xFF));
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
        return trailing('\0');
    // This kind ends at its first zero byte and ignores whatever follows, so the bytes "AB", zero,
    // "C" give "AB". The LZ kinds above drop zeros at the end only and keep an inner one.
    case BinFldDsr::TEXTNL: {
        const void *nul = v.size > 0 ? std::memchr(v.data, '\0', size_t(v.size)) : nullptr;
        return QByteArray::fromRawData(v.data, nul ? int(static_cast<const char *>(nul) - v.data) : v.size);
    }
    default:
        return QByteArray();
    }
}

} // namespace

// Gives the undecoded characters of a text or digit field, or the digits of a packed one, without
// their fill; other kinds give an empty array. A DIGIT field "123  " and a BCDLF field 12 3F both
// give "123".
QByteArray TabDsr::textFromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld)
        return QByteArray();
    const FieldView v = fieldView(rec, fld);
    // The texts are cut in place and copied once.
    if (!isBcd(fld->type)) {
        // textView points into the record, so the bytes are copied before they are returned;
        // otherwise the result would change or dangle along with the record.
        const QByteArray t = textView(rec, fld);
        return t.isNull() ? QByteArray() : QByteArray(t.constData(), t.size());
    }
    // Each packed byte yields two characters. The array is made for the full number and then cut
    // to the count that packedDigits returns, which leaves the uninitialized tail out.
    QByteArray b(2 * v.size, Qt::Uninitialized);
    b.resize(packedDigits(v.data, v.size, fld->type, b.data()));
    return b;
}

QString TabDsr::stringFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt)
{
    return stringFromRec(rec, fld, toItemFmt(fmt));
}

QString TabDsr::stringFromRec(QByteArray *rec, BinFldDsr *fld, const ItemFmt &f)
{
    if (!rec || !fld)
        return QString();
    // Digit and packed kinds need no code page and leave here as Latin-1; the format is not
    // applied to them.
    if (!isText(fld->type) && fld->type != BinFldDsr::TEXTNL)
        return QString::fromLatin1(textFromRec(rec, fld));
    QString s = toUnicode(fld->codec, textView(rec, fld));
    // The fill is looked for once more in the decoded text. For the zero-ended kinds the text is
    // cut at its first zero character, so a TEXTLZ field "AB", zero, "CD" gives "AB" although
    // textView kept all five bytes.
    switch (fld->type) {
    case BinFldDsr::TEXTLFF:
        s = mtrailing(s, QChar(0x00FF));
        break;
    case BinFldDsr::TEXT:
        s = mtrailing(s, QLatin1Char(' '));
        break;
    default: {  // TEXTLZ, TEXTNL
        const int nul = s.indexOf(QChar(0));
        if (nul >= 0)
            s.truncate(nul);
        break;
    }
    }
    // With "lm" the text gets exactly lmax characters, padded with blanks or cut, before the
    // format's own width is applied: "ABC" with lmax 8 gains five blanks.
    if (f.mod == QLatin1String("lm"))
        s = s.leftJustified(fld->lmax, QLatin1Char(' '), true);
    return toWidth(s, f);
}

namespace {

// The two packed digits of a byte as a number 0..99; -1 when a half is no
// digit.
int packedPair(char c)
{
    // 0x25 gives 25 and 0x2A gives -1. The halves are decimal digits, so the byte's plain binary
    // value, 37 for 0x25, would be wrong.
    const int hi = quint8(c) >> 4;
    const int lo = quint8(c) & 0x0F;
    return hi <= 9 && lo <= 9 ? hi * 10 + lo : -1;
}

// The three pairs of packed digits the field begins with; false when it
// holds fewer bytes or a half that is no digit.
bool packedTriple(QByteArray *rec, BinFldDsr *fld, int v[3])
{
    const FieldView b = fieldView(rec, fld);
    if (b.size < 3)
        return false;
    // On a bad pair the entries of v already set stay set, so v may be used only after a true
    // answer.
    for (int i = 0; i < 3; ++i)
        if ((v[i] = packedPair(b.data[i])) < 0)
            return false;
    return true;
}

} // namespace

QDate TabDsr::dateFromRec(QByteArray *rec, BinFldDsr *fld, bool *ok)
{
    // Other date kinds, and null arguments, go through the text form and its parser; the shortcut
    // below covers plain DATE only.
    if (!rec || !fld || fld->type != BinFldDsr::DATE)
        return getDate_ddMMyy(reprFromRec(rec, fld, QString()), ok);
    // The text would be "dd-MM-yy" of the packed digits: read as it reads.
    int v[3];
    // The bytes hold day, month and two-digit year, and the century is taken as 2000: 05 03 24 is
    // 5 March 2024. A field of zeros has day 0, which is no valid date, so it reports ok as false
    // and returns the current date.
    const bool good = packedTriple(rec, fld, v) && QDate::isValid(2000 + v[2], v[1], v[0]);
    if (ok)
        *ok = good;
    return good ? QDate(2000 + v[2], v[1], v[0]) : QDate::currentDate();
}

QTime TabDsr::timeFromRec(QByteArray *rec, BinFldDsr *fld)
{
    if (!rec || !fld || fld->type != BinFldDsr::TIME)
        return parseTime_HHmmss(reprFromRec(rec, fld, QString()));
    int v[3];
    // The bytes are hour, minute and second: 14 30 15 is 14:30:15. A value such as 24 00 00 is no
    // valid time and gives an invalid QTime, which is the only sign of failure the caller gets.
    return packedTriple(rec, fld, v) && QTime::isValid(v[0], v[1], v[2]) ? QTime(v[0], v[1], v[2]) : QTime();
}

QString TabDsr::reprFromEnum(int n, BinFldDsr *fld)
{
    if (!fld || !fld->enumTexts)
        return QString();
    int pos = n;
    // With a list of numbers, n is looked up in it and the text at the same position is taken:
    // numbers 1, 5 with texts "A", "B" turn 5 into "B" and 2 into an empty string. Without such a
    // list n is itself the position.
    if (fld->enumNums && !fld->enumNums->isEmpty()) {
        pos = fld->enumNums->indexOf(n);
        if (pos < 0)
            return QString();
    }
    // The bounds are tested on the texts because the two lists need not be equally long.
    return pos >= 0 && pos < fld->enumTexts->size() ? fld->enumTexts->at(pos) : QString();
}

QString TabDsr::int64ToStr(qint64 value, int type, const QString &fmt)
{
    if (!fmt.isEmpty()
        && (type == BinFldDsr::SUMMA || type == BinFldDsr::KOLICH || type == BinFldDsr::PROCENT))
        return intToFmt(int(value), type, toItemFmt(fmt));
    char out[48];
    return QString::fromLatin1(out, int64ToChars(value, type, out));
}

// Writes no terminating zero; the returned length is the only mark of the end. With two places the
// value -5 has the digits 5 and 0, no whole part, and comes out as "-0.05".
int TabDsr::int64ToChars(qint64 value, int type, char *out)
{
    // Amounts, quantities and percentages with their places; every other
    // number as its bare decimal digits.
    int p = 0;
    switch (type) {
    case BinFldDsr::SUMMA:
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
        // Clamping to 18 places together with the 20 digits a 64-bit number can have keeps the
        // loop below inside digits[24].
        p = qMin(qMax(0, placesOf(type)), 18);
        break;
    default:
        break;
    }
    const bool neg = value < 0;
    // The magnitude is formed in unsigned arithmetic because the smallest qint64 has no positive
    // counterpart and negating it as signed would overflow.
    const quint64 mag = neg ? quint64(0) - quint64(value) : quint64(value);
    // The digits from the last one back, the places after the point padded
    // with zeros; the whole part without leading zeros, "0" when it is none.
    char digits[24];
    int n = 0;
    // The loop goes on after the value is used up until every decimal place has a digit: 5 with
    // two places yields 5, 0. A zero without places yields no digit at all, and its "0" is added
    // further down.
    for (quint64 v = mag; v != 0 || n < p; v /= 10)
        digits[n++] = char('0' + v % 10);
    int len = 0;
    if (neg)
        out[len++] = '-';
    // digits runs from the last digit to the first, so entries 0 to p - 1 are the fraction and the
    // ones from p upward are the whole part.
    const int whole = n - p;
    for (int i = n - 1; i >= p; --i)
        out[len++] = digits[i];
    // a whole quantity drops the zeros at the end of its fraction, and its
    // point with them
    int fracFrom = 0;
    // With three places a CELKOLICH of 1500 skips two zeros and prints "1.5", while 2000 skips all
    // three and prints "2" without a point.
    if (type == BinFldDsr::CELKOLICH)
        while (fracFrom < p && digits[fracFrom] == '0')
            ++fracFrom;
    else if (whole == 0)
        out[len++] = '0';
    if (fracFrom < p) {
        out[len++] = '.';
        for (int i = p - 1; i >= fracFrom; --i)
            out[len++] = digits[i];
    }
    // Nothing after the sign has been written, as for a CELKOLICH of zero, whose fraction was
    // skipped entirely; a number still needs one digit.
    if (len == int(neg))
        out[len++] = '0';
    return len;
}

int TabDsr::packedDigits(const char *field, int len, int type, char *out)
{
    if (!isBcd(type))
        return 0;
    // A half above 9 comes out as a letter a to f, so a damaged field shows in its text and fails
    // a later conversion to a number.
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < len; ++i) {
        const quint8 b = quint8(field[i]);
        // The high half of a byte is the earlier digit: 0x12 is written as "12". out must have
        // room for 2 * len characters even if the result ends up shorter.
        out[2 * i] = hex[b >> 4];
        out[2 * i + 1] = hex[b & 15];
    }
    int n = 2 * len;
    switch (type) {
    case BinFldDsr::BCD:
        // without its trailing zeros, one kept
        while (n > 1 && out[n - 1] == '0')
            --n;
        return n;
    case BinFldDsr::BCDR0: {
        // without its leading zeros, one kept
        int from = 0;
        while (from < n - 1 && out[from] == '0')
            ++from;
        // Source and target overlap in the same buffer, which memmove allows and memcpy does not.
        // The bytes 00 12 give "12", and 00 00 gives "0".
        std::memmove(out, out + from, size_t(n - from));
        return n - from;
    }
    // Nothing is kept back here: a field made of F digits alone has length 0, which reads as an
    // empty text rather than as zero.
    default:
        // BCDLF, without its fill of F digits
        while (n > 0 && out[n - 1] == 'f')
            --n;
        return n;
    }
}

// shownFromRec hands this text out and keptSecret recognizes it, so both have to go on using this
// one constant.
const QString TabDsr::SecretMask = QStringLiteral("****");

QString TabDsr::shownFromRec(QByteArray *rec, BinFldDsr *fld)
{
    const QString text = reprFromRec(rec, fld, QString());
    // A secret that is empty or blank is shown as it is, which lets the editor tell an unset one
    // from a set one.
    if (fld && fld->secret && !text.trimmed().isEmpty())
        return SecretMask;
    return text;
}

bool TabDsr::keptSecret(BinFldDsr *fld, const QString &typed)
{
    // The comparison is exact: the mask with one more character typed to it counts as a new value.
    // The caller asks this before writing, since reprToRec does not know the mask.
    return fld && fld->secret && typed == SecretMask;
}

QString TabDsr::reprFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt)
{
    if (!fld || !rec || fld->type == BinFldDsr::PROG)
        return QString();
    return reprFromRec(rec, fld, toItemFmt(fmt));
}

// Turns a field into the text that reprToRec accepts back for most kinds, testing the kinds in
// groups. BIGSUMMA is taken before the other numbers because it needs the 64-bit reading whatever
// its width. An empty string can mean a missing argument, a kind without a text form or contents
// that do not convert.
QString TabDsr::reprFromRec(QByteArray *rec, BinFldDsr *fld, const ItemFmt &fmt)
{
    if (!fld || !rec || fld->type == BinFldDsr::PROG)
        return QString();
    const int type = fld->type;
    if (isText(type) || type == BinFldDsr::TEXTNL)
        return stringFromRec(rec, fld, fmt);
    if (type == BinFldDsr::BIGSUMMA)
        return int64ToStr(int64FromRec(rec, fld), type, QString());
    if (isNumber(type)) {
        // "abs": the amount without its sign, where the template prints the
        // sign itself (a rounding lowers or raises a total).
        if (fmt.mod == QLatin1String("abs")) {
            // The sign is dropped before formatting, so a stored -1250 in a field with two places
            // gives "12.50".
            const qint64 v = fld->len <= 4 ? qint64(intFromRec(rec, fld)) : int64FromRec(rec, fld);
            return toWidth(int64ToStr(v < 0 ? -v : v, type, QString()), fmt);
        }
        // Up to four bytes fit an int and take the format. Wider fields are read as 64 bits and
        // printed in their plain form, without the format.
        if (fld->len <= 4)
            return intToFmt(intFromRec(rec, fld), type, fmt);
        return int64ToStr(int64FromRec(rec, fld), type, QString());
    }
    if (isDateTime(type)) {
        // Packed digits read as hexadecimal give the decimal characters directly: the bytes 05 03
        // 24 become "050324", from which the parts are cut by position.
        const QString h = QString::fromLatin1(fieldBytes(rec, fld).toHex());
        const ItemFmt &f = fmt;
        const QString join = f.mod == QLatin1String("comma") ? QStringLiteral(",")
                                                             : QStringLiteral(" ");
        bool ok = false;
        // Puts the separators between the parts and lets the date parser judge the result; a text
        // that is no date is replaced by an empty string. "050324" with "-" becomes "05-03-24".
        auto dateOf = [&](const QString &sep, bool fourDigitYear) {
            const QString s = h.mid(0, 2) + sep + h.mid(2, 2) + sep
                              + (fourDigitYear ? h.mid(4, 4) : h.mid(4, 2));
            if (fourDigitYear)
                getDate_ddMMyyyy(s, &ok);
            else
                getDate_ddMMyy(s, &ok);
            return ok ? s : QString();
        };
        auto timeOf = [&](int at, bool seconds) {
            QString s = h.mid(at, 2) + QLatin1Char(':') + h.mid(at + 2, 2);
            if (seconds)
                s += QLatin1Char(':') + h.mid(at + 4, 2);
            // For the form without seconds ":00" is added for the check alone; the returned text
            // stays "14:30".
            getTime_HHmmss(seconds ? s : s + QStringLiteral(":00"), &ok);
            return ok ? s : QString();
        };
        switch (type) {
        case BinFldDsr::DATE:
            // A date of zeros has a text of its own, returned before the calendar check. reprToRec
            // accepts the same text, so an unset date survives reading and writing.
            if (h.left(6) == QLatin1String("000000"))
                return QStringLiteral("00-00-00");
            return dateOf(QStringLiteral("-"), false);
        case BinFldDsr::DATEDOT:
            if (h.left(6) == QLatin1String("000000"))
                return QStringLiteral("00.00.00");
            return dateOf(QStringLiteral("."), false);
        case BinFldDsr::DATEYYYY:
            if (h.left(8) == QLatin1String("00000000"))
                return QStringLiteral("00-00-0000");
            return dateOf(QStringLiteral("-"), true);
        case BinFldDsr::TIME:
            return timeOf(0, true);
        case BinFldDsr::TIMEHM:
            return timeOf(0, false);
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM: {
            const QString d = dateOf(QStringLiteral("-"), false);
            if (d.isEmpty())
                return QString();
            // The time digits start at position 6, after the six of the date: 05 03 24 14 30 15
            // gives "05-03-24 14:30:15", or a comma in the middle with "comma". If either half is
            // invalid the whole text is empty.
            const QString t = timeOf(6, type == BinFldDsr::DATETIME);
            if (t.isEmpty())
                return QString();
            return d + join + t;
        }
        default:
            return QString();
        }
    }
    if (type == BinFldDsr::ENUM)
        return reprFromEnum(intFromRec(rec, fld), fld);
    if (type == BinFldDsr::KOEFOPL) {
        const KoefOpl k = koefoplFromRec(rec, fld);
        // Four numbers separated by colons, such as "1:0:2:0", the form that reprToRec splits
        // again.
        return QStringLiteral("%1:%2:%3:%4").arg(k.nal).arg(k.opl2).arg(k.opl3).arg(k.opl4);
    }

    const QByteArray raw = fieldBytes(rec, fld);
    QByteArray b;
    switch (type) {
    case BinFldDsr::DIGIT:
        b = mtrailingz(raw, ' ');
        break;
    case BinFldDsr::DIGITLFF:
        b = mtrailingz(raw, char(0xFF));
        break;
    case BinFldDsr::DIGITLZ:
        b = mtrailingz(raw, '\0');
        break;
    case BinFldDsr::BCD:
    case BinFldDsr::BCDR0:
    case BinFldDsr::BCDLF:
        b = textFromRec(rec, fld);
        break;
    // A skipped field has no contents to show, yet the format's width still applies to its empty
    // text.
    case BinFldDsr::SKIP:
        break;
    default:  // UNDEF, TOVAR
        return QString();
    }
    const ItemFmt &f = fmt;
    // For BCDR0 the padding is the field's own leading zeros, so the full digits are taken again
    // from the raw bytes: 00 12 34 with lmax 5 gives "01234". The other kinds are padded with
    // blanks on the right, or cut.
    if (f.mod == QLatin1String("lm")) {
        const int lmax = qMax(0, fld->lmax);
        if (type == BinFldDsr::BCDR0)
            b = raw.toHex().right(lmax);
        else
            b = b.leftJustified(lmax, ' ', true);
    }
    return toWidth(QString::fromLatin1(b), f);
}

QString TabDsr::reprFromRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                            const QString &fmt)
{
    // An unknown field name gives an empty string, which a caller cannot tell from an empty field.
    BinFldDsr *f = getTabFld(tab, fldName);
    return f ? reprFromRec(rec, f, fmt) : QString();
}

void TabDsr::int64ToRec(qint64 value, QByteArray *rec, BinFldDsr *fld)
{
    // A field that does not lie wholly inside the record is not written and nothing is reported;
    // callers that need to know have to test beforehand.
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    const int w = fld->len;
    const bool be = isBigEndian(fld);
    const char fill = value < 0 ? char(0xFF) : '\0';
    const quint64 v = quint64(value);
    // data() detaches the record from any copy that shares its buffer, so those copies keep their
    // old bytes.
    char *out = rec->data() + fld->offset;
    // 258 in a 4-byte field is stored as 00 00 01 02 big-endian and as 02 01 00 00 little-endian.
    // A field wider than eight bytes is extended by the sign, and a narrower one keeps the
    // low-order bytes only, so range checks belong to the caller.
    for (int i = 0; i < w; ++i)
        out[be ? w - 1 - i : i] = i < 8 ? char((v >> (8 * i)) & 0xFF) : fill;
}

void TabDsr::intToRec(int value, QByteArray *rec, BinFldDsr *fld)
{
    int64ToRec(qint64(value), rec, fld);
}

void TabDsr::koefoplToRec(const KoefOpl &value, QByteArray *rec, BinFldDsr *fld)
{
    // All eight bytes must be there or nothing is written, so the four numbers never end up half
    // replaced.
    if (!rec || !fld || fld->offset < 0 || fld->len < 8 || rec->size() < fld->offset + 8)
        return;
    const int v[4] = {value.nal, value.opl2, value.opl3, value.opl4};
    const bool be = isBigEndian(fld);
    for (int i = 0; i < 4; ++i) {
        // Keeps the low 16 bits: -1 becomes FFFF, which koefoplFromRec reads back as -1. The order
        // of the numbers and of the bytes in each must match that reader.
        const quint16 u = quint16(v[i]);
        const char lo = char(u & 0xFF);
        const char hi = char(u >> 8);
        (*rec)[fld->offset + 2 * i] = be ? hi : lo;
        (*rec)[fld->offset + 2 * i + 1] = be ? lo : hi;
    }
}

namespace {

// The bytes of a text in the field's code page, into the field: trailing
// fill dropped (one kept), cut at a zero for the zero-ended types, cut to the
// width (whole UTF-8 characters only) and filled.
void encodedToRec(const char *b, int n, QByteArray *rec, const BinFldDsr *fld)
{
    // The caller has made sure that the field lies inside the record. The source must not overlap
    // the field, since it is copied with memcpy.
    char fill = ' ';
    switch (fld->type) {
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
        fill = char(0xFF);
        while (n > 1 && b[n - 1] == fill)
            --n;
        break;
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
        while (n > 1 && b[n - 1] == ' ')
            --n;
        break;
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
    case BinFldDsr::TEXTNL: {
        fill = '\0';
        // Bytes after the first zero are not stored: "AB", zero, "CD" leaves "AB" followed by
        // zeros up to the width.
        if (const void *nul = std::memchr(b, 0, size_t(n)))
            n = int(static_cast<const char *>(nul) - b);
        break;
    }
    default:
        break;  // other types are filled with blanks
    }
    const int len = fld->len;
    // A UTF-8 text cut to the width loses whole characters, never half of one.
    const bool utf8 = fld->codec != 1 && fld->codec != 2 && fld->codec != 4;
    if (utf8 && n > len) {
        int m = len;
        // b[m] is the first byte that would be dropped; while it is a continuation byte the cut
        // lies inside a character and moves back. D0 90 D0 91 cut to 3 bytes first stops before
        // 91, then moves to 2, so one whole letter stays and the third byte gets the fill.
        while (m > 0 && (quint8(b[m]) & 0xC0) == 0x80)
            --m;
        n = m;
    }
    const int k = qMin(n, len);
    char *out = rec->data() + fld->offset;
    std::memcpy(out, b, size_t(k));
    // The rest of the field is overwritten, so nothing of a longer earlier text remains after a
    // shorter one.
    std::memset(out + k, fill, size_t(len - k));
}

} // namespace

void TabDsr::stringToRec(const QString &text, QByteArray *rec, BinFldDsr *fld)
{
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    // The text is encoded before it is measured, because the field's width counts bytes and not
    // characters.
    const QByteArray b = fromUnicode(fld->codec, text);
    encodedToRec(b.constData(), b.size(), rec, fld);
}

void TabDsr::baToRec(const QByteArray &bytes, QByteArray *rec, BinFldDsr *fld, char fill)
{
    if (!fits(rec, fld) || fld->len <= 0)
        return;
    // Produces exactly len bytes, padded on the right or cut: 01 02 with fill FF in a 4-byte field
    // becomes 01 02 FF FF.
    writeBytes(rec, fld, (bytes + QByteArray(fld->len, fill)).left(fld->len));
}

QByteArray TabDsr::int64ToByteArray(qint64 value, BinFldDsr *fld)
{
    if (!fld)
        return QByteArray();
    // Works on a copy of the descriptor moved to offset 0, so that the record writer can fill an
    // array that holds nothing but this field, and the shared descriptor keeps its offset.
    BinFldDsr f(*fld);
    f.offset = 0;
    QByteArray b(qMax(0, f.len), '\0');
    int64ToRec(value, &b, &f);
    return b;
}

QByteArray TabDsr::reprToByteArray(const QString &text, BinFldDsr *fld)
{
    if (!fld)
        return QByteArray();
    BinFldDsr f(*fld);
    f.offset = 0;
    QByteArray b(qMax(0, f.len), '\0');
    // An enumeration item that is not in the list is not a failure here, since strictItems is
    // false. Where the text does not convert, the result is an empty array.
    if (!reprToRec(text, &b, &f, false))
        return QByteArray();
    return b;
}

QByteArray TabDsr::bcdToByteArray(const QString &text, BinFldDsr *fld, bool *ok)
{
    if (!fld) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    const int w = qMax(0, fld->len);
    const int n = 2 * w;
    const QString t = text.trimmed();
    // An empty or blank text is accepted and packs as an empty field. Any other character than a
    // digit sets ok to false, and the returned bytes are then the kind's fill only.
    if (!t.isEmpty() && !isAllDigits(t)) {
        if (ok)
            *ok = false;
        return QByteArray(w, fld->type == BinFldDsr::BCDLF ? char(0xFF) : '\0');
    }
    if (ok)
        *ok = true;
    QString d;
    switch (fld->type) {
    case BinFldDsr::BCDR0:
        // In a 3-byte field, n = 6, "123" becomes 000123 for BCDR0, 123fff for BCDLF and 123000
        // for BCD. A text of more than six digits keeps its first six in all three kinds.
        d = t.size() < n ? QString(n - t.size(), QLatin1Char('0')) + t : t.left(n);
        break;
    case BinFldDsr::BCDLF:
        d = (t + QString(n, QLatin1Char('f'))).left(n);
        break;
    case BinFldDsr::BCD:
        d = (t + QString(n, QLatin1Char('0'))).left(n);
        break;
    default:
        d = QString(n, QLatin1Char('0'));
        break;
    }
    return packHex(d);
}

// Turns a decimal text into the integer a record stores, scaled by the type's places. ok may be
// null; without it a failure looks like the value 0.
qint64 TabDsr::strToInt64(const QString &text, int type, bool *ok)
{
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return qint64(0);
    };
    // Types outside this list fail at once, which is why reprToRec passes BIGSUMMA as SUMMA, and
    // DNINEDELI and CHISLAMESJACA as INTEGER.
    switch (type) {
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::PROCENT:
        break;
    default:
        return fail();
    }
    // Blanks around the number (an item "12.5 " of an imported line, a
    // padded reply field) are no digits: the places after the point are
    // counted on the number alone, or "12.5 " would read as 1.25. A text of
    // blanks only stays no number.
    QString t = text.isEmpty() ? QStringLiteral("0") : text.trimmed();
    if (t.isEmpty())
        return fail();
    bool neg = false;
    // The sign is put aside and applied at the very end, so that it is not lost in a number such
    // as "-0.5", whose whole part is zero.
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('-')))  // "--5" is no number
        return fail();
    int d = dpFromNumber(t);
    if (d == -2)
        return fail();
    const int p = placesOf(type);
    // Surplus places are cut off, not rounded: "12.567" with two places becomes "12.56" and then
    // 1256.
    if (type != BinFldDsr::INTEGER && p >= 0 && d > p) {
        t.chop(d - p);
        d = p;
    }
    t.remove(QLatin1Char('.'));
    bool good = false;
    qint64 v = t.toLongLong(&good);
    if (!good)
        return fail();
    // An INTEGER may not have a point at all, not even one without digits after it.
    if (type == BinFldDsr::INTEGER && d >= 0)
        return fail();
    if (type == BinFldDsr::CELKOLICH && d >= 1)
        return fail();
    if (type != BinFldDsr::INTEGER && p >= 0) {
        // "12.5" with two places leaves 125 after the point is removed and needs one more factor
        // of ten, giving 1250; "12" needs both and gives 1200.
        const int scale = d >= 1 ? p - d : p;
        if (mulOverflows(v, pow10_64(scale), &v))
            return fail();
    }
    if (ok)
        *ok = true;
    return neg ? -v : v;
}

int TabDsr::strToInt(const QString &text, int type, bool *ok)
{
    bool good = false;
    const qint64 v = strToInt64(text, type, &good);
    // The range is tested on the 64-bit value before the cast, so a number too large for int is
    // reported as a failure instead of being wrapped.
    if (!good || v < INT_MIN || v > INT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return int(v);
}

bool TabDsr::bytesToRec(const char *p, int n, int codePage, QByteArray *rec, BinFldDsr *fld,
                        bool strictItems)
{
    // Decoding happens only when this is called, so items handled from their bytes never build a
    // QString. The bytes at p must stay valid until the call returns.
    auto decoded = [&]() {
        return codePage == CpUtf8 ? QString::fromUtf8(p, n) : toUnicode(codePage, QByteArray::fromRawData(p, n));
    };
    // Without a field, or with a record that is too short, reprToRec decides, which keeps the
    // answers of both functions the same.
    if (!fld || !fits(rec, fld))
        return reprToRec(decoded(), rec, fld, strictItems);
    const int type = fld->type;
    if (type == BinFldDsr::INTEGER || type == BinFldDsr::SUMMA || type == BinFldDsr::KOLICH
        || type == BinFldDsr::CELKOLICH || type == BinFldDsr::PROCENT) {
        // A plain number: an optional minus, up to 15 digits, and for the
        // types with decimal places a point with at most that many digits
        // after it. Other forms take the general way.
        const int places = placesOf(type);
        bool neg = false;
        int i = 0;
        if (n > 0 && p[0] == '-') {
            neg = true;
            i = 1;
        }
        qint64 v = 0;
        int digits = n == 0 ? 1 : 0;  // an empty item reads as 0
        int d = -1;
        bool plain = true;
        for (; i < n && plain; ++i) {
            const char c = p[i];
            if (c >= '0' && c <= '9') {
                // Past 15 digits the item takes the general way: the value
                // is not formed, so that a long run of digits never
                // overflows it.
                if (digits < 15)
                    v = v * 10 + (c - '0');
                // Digits are counted beyond 15 although v no longer grows, so the test below sees
                // that v is incomplete and sends the item the general way.
                ++digits;
                if (d >= 0)
                    ++d;
            } else if (c == '.' && d < 0) {
                d = 0;
            } else {
                plain = false;
            }
        }
        // A point with no digit after it, or with more digits than the type's places, goes the
        // general way, where surplus places are cut. So does a point in an INTEGER or CELKOLICH.
        const bool pointOk = d < 0 || (type != BinFldDsr::INTEGER && type != BinFldDsr::CELKOLICH && d >= 1
                                       && d <= places);
        if (plain && digits >= 1 && digits <= 15 && pointOk && !(neg && n == 1)) {
            // Fifteen digits at four places are past what 64 bits hold.
            if (type != BinFldDsr::INTEGER && places >= 0
                && mulOverflows(v, pow10_64(d >= 1 ? places - d : places), &v))
                return false;
            if (neg)
                v = -v;
            // These limits repeat those in reprToRec. If one place changes without the other, the
            // same item would be accepted or refused depending on the road it took.
            if ((type == BinFldDsr::SUMMA || type == BinFldDsr::KOLICH || type == BinFldDsr::CELKOLICH)
                && (v > kMaxAmount || v < -kMaxAmount))
                return false;
            if (type == BinFldDsr::PROCENT && (v > 10000 || v < -10000))
                return false;
            // INTEGER alone among these types is written without the width test, as in reprToRec.
            if (type != BinFldDsr::INTEGER && !valueFitsWidth(v, fld->len))
                return false;
            int64ToRec(v, rec, fld);
            return true;
        }
    } else if (isBcd(type) && fld->len > 0) {
        // Blanks are no digits here, so a padded item goes the general way, where bcdToByteArray
        // trims it.
        bool digitsOnly = true;
        for (int i = 0; i < n && digitsOnly; ++i)
            digitsOnly = p[i] >= '0' && p[i] <= '9';
        if (digitsOnly) {
            // Packed as bcdToByteArray packs: BCDR0 right-aligned after
            // zeros, BCDLF and BCD left-aligned before F or 0 nibbles.
            const int nibbles = 2 * fld->len;
            // "123" in a 2-byte BCDR0 field has 4 nibbles and a lead of 1, giving 01 23; in a
            // BCDLF field the lead is 0 and the last nibble is the fill, giving 12 3F.
            const int lead = type == BinFldDsr::BCDR0 && n < nibbles ? nibbles - n : 0;
            const quint8 fill = type == BinFldDsr::BCDLF ? 0xF : 0;
            char *out = rec->data() + fld->offset;
            for (int k = 0; k < nibbles; ++k) {
                const int at = k - lead;
                const quint8 nib = k < lead ? 0 : at < n ? quint8(p[at] - '0') : fill;
                // The even nibble comes first and overwrites the whole byte, clearing the old
                // contents; the odd one then adds its low half. The order of the loop therefore
                // matters.
                if (k % 2)
                    out[k / 2] = char((quint8(out[k / 2]) & 0xF0) | nib);
                else
                    out[k / 2] = char(nib << 4);
            }
            return true;
        }
    } else if (isText(type)) {
        // A text already in the field's code page goes in as it stands.
        if (fld->len > 0 && fld->codec == codePage && bytesRoundTrip(codePage, p, n))
            encodedToRec(p, n, rec, fld);
        else
            stringToRec(decoded(), rec, fld);
        return true;
    }
    // Dates, enumerations, digit texts and the remaining kinds have no byte-wise road, and neither
    // do numbers in an unusual form.
    return reprToRec(decoded(), rec, fld, strictItems);
}

// Finds the group of the field's type, converts the text completely and only then touches the
// record, so a refused number, date or packed text leaves the old value standing.
bool TabDsr::reprToRec(const QString &text, QByteArray *rec, BinFldDsr *fld, bool strictItems)
{
    if (!fld)
        return false;
    const int type = fld->type;
    // These kinds take no text: they answer true with the record unchanged, so a list that has an
    // entry for such a field does not fail on it. This comes before the bounds test, which
    // therefore does not apply to them.
    if (type == BinFldDsr::UNDEF || type == BinFldDsr::PROG || type == BinFldDsr::TOVAR
        || type == BinFldDsr::SKIP)
        return true;
    if (!fits(rec, fld))
        return false;

    if (isNumber(type) || type == BinFldDsr::BIGSUMMA) {
        bool ok = false;
        qint64 v = 0;
        // A wide amount has the places of SUMMA and is parsed as one, but it escapes the limit
        // kMaxAmount below and is held back by the width of its field alone.
        if (type == BinFldDsr::BIGSUMMA)
            v = strToInt64(text.trimmed(), BinFldDsr::SUMMA, &ok);
        else if (type == BinFldDsr::DNINEDELI || type == BinFldDsr::CHISLAMESJACA)
            v = strToInt64(text.trimmed(), BinFldDsr::INTEGER, &ok);
        else
            v = strToInt64(text, type, &ok);
        if (!ok)
            return false;
        switch (type) {
        case BinFldDsr::SUMMA:
        case BinFldDsr::KOLICH:
        case BinFldDsr::CELKOLICH:
            if (v > kMaxAmount || v < -kMaxAmount)
                return false;
            break;
        case BinFldDsr::PROCENT:
            // With two places 10000 is 100.00, so percentages run from -100 to 100.
            if (v > 10000 || v < -10000)
                return false;
            break;
        default:
            break;
        }
        // An amount, quantity or percentage that the field cannot hold would
        // read back as another number: it is refused.
        if (type != BinFldDsr::INTEGER && type != BinFldDsr::DNINEDELI
            && type != BinFldDsr::CHISLAMESJACA && !valueFitsWidth(v, fld->len))
            return false;
        int64ToRec(v, rec, fld);
        return true;
    }

    if (isDigit(type)) {
        // A digit field is read back byte for byte as Latin-1: only a text
        // of ASCII characters (digits, and the points of an address) reads
        // back as it was written; anything else is refused.
        QString t = text;
        // A character U+00FF at the end is the fill byte FF seen as Latin-1. It is dropped here
        // because the ASCII test below would refuse it; stringToRec puts the fill back.
        if (type == BinFldDsr::DIGITLFF)
            while (t.endsWith(QChar(0x00FF)))
                t.chop(1);
        for (const QChar c : qAsConst(t))
            if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c.unicode() != 0))
                return false;
        stringToRec(t, rec, fld);
        return true;
    }

    if (isText(type) || type == BinFldDsr::TEXTNL) {
        stringToRec(text, rec, fld);
        return true;
    }

    if (isDateTime(type)) {
        bool ok = false;
        QString digits;
        switch (type) {
        case BinFldDsr::DATE:
        case BinFldDsr::DATEDOT:
            // The text that reprFromRec gives for a date of zeros is stored as zeros without
            // asking the date parser. Each kind accepts the form with its own separator.
            if (text == (type == BinFldDsr::DATE ? QLatin1String("00-00-00")
                                                 : QLatin1String("00.00.00"))) {
                digits = QStringLiteral("000000");
                ok = true;
            } else {
                getDate_ddMMyy(text, &ok);
                // The parts are taken by position and the separators skipped: "05-03-24" gives
                // "050324". The digits are used only if the parser has set ok.
                digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 2);
            }
            break;
        case BinFldDsr::DATEYYYY:
            if (text == QLatin1String("00-00-0000")) {
                digits = QStringLiteral("00000000");
                ok = true;
            } else {
                getDate_ddMMyyyy(text, &ok);
                digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 4);
            }
            break;
        case BinFldDsr::TIME:
            getTime_HHmmss(text, &ok);
            digits = text.mid(0, 2) + text.mid(3, 2) + text.mid(6, 2);
            break;
        case BinFldDsr::TIMEHM:
            getTime_HHmm(text, &ok);
            digits = text.mid(0, 2) + text.mid(3, 2);
            break;
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM: {
            // Seconds are added so that both kinds share one parser. The six packed bytes are
            // later cut to the field's len, so a 5-byte field does not store the added zeros.
            const QString full = type == BinFldDsr::DATETIMEHM ? text + QStringLiteral(":00")
                                                               : text;
            const QString d = full.mid(0, 8);
            // Starts at position 9, leaving out the character between date and time, so a blank
            // and a comma are equally accepted.
            const QString t = full.mid(9, 8);
            bool okD = false;
            bool okT = false;
            getDate_ddMMyy(d, &okD);
            getTime_HHmmss(t, &okT);
            ok = okD && okT;
            digits = d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2) + t.mid(0, 2) + t.mid(3, 2)
                     + t.mid(6, 2);
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
        const QByteArray packed = packHex(digits);
        // Cut to the field's len so that the neighbouring field is not overwritten.
        writeBytes(rec, fld, packed.left(fld->len));
        return true;
    }

    if (isBcd(type)) {
        bool ok = false;
        const QByteArray b = bcdToByteArray(text, fld, &ok);
        // An empty result means a field of width zero, which can hold no digits and counts as a
        // failure.
        if (!ok || b.isEmpty())
            return false;
        writeBytes(rec, fld, b);
        return true;
    }

    if (type == BinFldDsr::ENUM) {
        // The empty list is stored in the descriptor itself and stays there for later calls.
        if (!fld->enumTexts)
            fld->enumTexts = new QStringList;
        // An enumeration without items has nothing to match, so whatever the text is, 0 is written
        // and the answer is true.
        if (fld->enumTexts->isEmpty()) {
            int64ToRec(0, rec, fld);
            return true;
        }
        auto valueAt = [fld](int k) {
            // The item's number is taken from the list of numbers where it reaches that far,
            // otherwise the position stands for it: texts "A", "B" with numbers 1, 5 store "B" as
            // 5, and without numbers as 1.
            return fld->enumNums && fld->enumNums->size() > k ? fld->enumNums->at(k) : k;
        };
        bool answer = true;
        qint64 value;
        int k = fld->enumTexts->indexOf(text);
        if (k >= 0) {
            value = valueAt(k);
        } else {
            // The default item is written in either case; strictItems changes the answer only. If
            // the default is not in the list either, -1 is written, which fills the field with FF
            // bytes.
            answer = !strictItems;
            k = fld->enumTexts->indexOf(fld->dflt);
            value = k >= 0 ? valueAt(k) : -1;
        }
        int64ToRec(value, rec, fld);
        return answer;
    }

    if (type == BinFldDsr::KOEFOPL) {
        const QStringList parts = text.split(QLatin1Char(':'));
        // With fewer than four parts the field keeps its old value and the answer is still true. A
        // part that is no number counts as 0, so "1:x:3:4" stores 1, 0, 3, 4, and parts after the
        // fourth are ignored.
        if (parts.size() >= 4) {
            int v[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                v[i] = parts.at(i).toInt(&ok);
                if (!ok)
                    v[i] = 0;
            }
            koefoplToRec(KoefOpl(v[0], v[1], v[2], v[3]), rec, fld);
        }
        return true;
    }
    return false;
}

bool TabDsr::reprToRec(const QString &text, QByteArray *rec, BinTabDsr *tab,
                       const QString &fldName)
{
    BinFldDsr *f = getTabFld(tab, fldName);
    return f ? reprToRec(text, rec, f, false) : false;
}

namespace {

// Byte-wise unsigned comparison of the field in two records.
int cmpBytes(const QByteArray *a, const QByteArray *b, const BinFldDsr *fld)
{
    const int off = fld->offset;
    // Each record contributes the part of the field that it really holds, down to nothing, so
    // records that end early can be compared without reading past their end.
    const int la = qBound(0, a->size() - off, fld->len);
    const int lb = qBound(0, b->size() - off, fld->len);
    const int n = qMin(la, lb);
    if (n > 0) {
        const int r = memcmp(a->constData() + off, b->constData() + off, size_t(n));
        if (r != 0)
            return r;
    }
    // When the common part is equal, the record holding less of the field comes first; the
    // difference is 0 for two whole fields.
    return la - lb;
}

bool isByteOrdered(int type)
{
    // These kinds can be compared without unpacking, since a packed byte has its earlier digit in
    // the higher half and so sorts as its digits do.
    return isBcd(type) || isText(type);
}

int fieldIntBA(const QByteArray *rec, const BinFldDsr *fld)
{
    // Reads straight from the record without copying the field.
    const int w = fld->len;
    const bool be = isBigEndian(fld);
    const int off = fld->offset;
    auto byteAt = [&](int i) -> quint64 {
        // Positions count from the declared width, as in lowBytes, and a byte past the end of the
        // record reads as zero.
        const int idx = off + (be ? w - 1 - i : i);
        return idx >= 0 && idx < rec->size() ? quint8(rec->at(idx)) : 0;
    };
    if (w <= 0)
        return 0;
    const int n = qMin(w, 4);
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v |= byteAt(i) << (8 * i);
    return n == 4 ? int(signExtend(v, 4)) : int(v);
}

} // namespace

bool TabDsr::lt(QByteArray *a, QByteArray *b, BinFldDsr *fld)
{
    if (!a || !b || !fld)
        return false;
    if (isNumber(fld->type) || fld->type == BinFldDsr::ENUM)
        return fieldIntBA(a, fld) < fieldIntBA(b, fld);
    // A wide amount orders by its whole value.
    if (fld->type == BinFldDsr::BIGSUMMA)
        return int64FromRec(a, fld) < int64FromRec(b, fld);
    if (isByteOrdered(fld->type))
        return cmpBytes(a, b, fld) < 0;
    return true;
}

// Callers should test the sign of the answer and not for exactly 1 or -1, because byte-ordered
// kinds return the result of memcmp or a difference of lengths. A null argument and a kind without
// an order give -1 whichever way round the records are passed.
int TabDsr::cmp(QByteArray *a, QByteArray *b, BinFldDsr *fld)
{
    if (!a || !b || !fld)
        return -1;
    if (isNumber(fld->type)) {
        const int x = intFromRec(a, fld);
        const int y = intFromRec(b, fld);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (fld->type == BinFldDsr::ENUM) {
        const int x = fieldIntBA(a, fld);
        const int y = fieldIntBA(b, fld);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isByteOrdered(fld->type))
        return cmpBytes(a, b, fld);
    return -1;
}

// ---- Whole records ----

QStringList *TabDsr::recToStrList(BinTabDsr *tab, QByteArray *rec, int *err, const QString &fmt)
{
    // The list is returned on every path, empty when there is no layout, and belongs to the
    // caller.
    QStringList *list = new QStringList;
    if (!tab || !tab->flds) {
        if (err)
            *err = 0;
        return list;
    }
    if (tab->flds->size() == 1) {
        BinFldDsr *f = tab->flds->first();
        if (rec && tab->recLen > 0) {
            // With a single field the bytes are read as a run of records, one text for each. A
            // remainder shorter than recLen is left out: 10 bytes with recLen 4 give the records
            // at 0 and 4.
            for (int at = 0; at + tab->recLen <= rec->size(); at += tab->recLen) {
                QByteArray one = rec->mid(at, tab->recLen);
                list->append(reprFromRec(&one, f, fmt));
            }
        }
    } else {
        // SKIP fields add no entry, so with several fields a position in this list is not
        // necessarily the field's index in the layout.
        for (BinFldDsr *f : *tab->flds)
            if (f && f->type != BinFldDsr::SKIP)
                list->append(reprFromRec(rec, f, fmt));
    }
    if (err)
        *err = -1;
    return list;
}

QStringList *TabDsr::recToStrListNeqV(BinTabDsr *tab, QByteArray *rec, int *err)
{
    QStringList *list = new QStringList;
    if (!tab || !tab->flds) {
        if (err)
            *err = 0;
        return list;
    }
    // Unlike recToStrList, this treats the bytes as one record even for a single field, and lists
    // SKIP fields too.
    for (BinFldDsr *f : *tab->flds)
        if (f)
            list->append(f->name + QLatin1Char('=') + reprFromRec(rec, f, QString()));
    if (err)
        *err = -1;
    return list;
}

// Builds one record from texts in field order, or for a layout with a single field a run of
// records, one for each text. The caller owns the returned array on every path; after an error it
// holds what was converted before the failing text.
QByteArray *TabDsr::strListToRec(BinTabDsr *tab, const QStringList &texts, int *err,
                                 bool fillRest, int *errType, bool strictItems)
{
    int dummyErr = -1;
    int dummyType = 0;
    // Null err and errType are redirected to local variables, so the code below can set both
    // without testing.
    int &e = err ? *err : dummyErr;
    int &et = errType ? *errType : dummyType;
    e = -1;
    QByteArray *out = new QByteArray;
    if (!tab || !tab->flds) {
        e = 0;
        return out;
    }
    QList<BinFldDsr *> &flds = *tab->flds;
    if (flds.size() == 1) {
        BinFldDsr *f = flds.first();
        for (int i = 0; i < texts.size(); ++i) {
            // Each record starts from zeros here, not from the layout's default record, and
            // strictItems is not passed on.
            QByteArray one(tab->recLen, '\0');
            if (!reprToRec(texts.at(i), &one, f, false)) {
                e = i;
                et = f ? f->type : 0;
                return out;
            }
            out->append(one);
        }
        return out;
    }
    *out = tab->dfltRec;
    const int nf = flds.size();
    // The record began as the layout's default one. With too few texts the remaining fields either
    // get their default texts or, without fillRest, keep the default bytes while err names the
    // first field left without a text.
    if (texts.size() < nf) {
        for (int i = 0; i < texts.size(); ++i) {
            if (!reprToRec(texts.at(i), out, flds.at(i), strictItems)) {
                e = i;
                et = flds.at(i) ? flds.at(i)->type : 0;
                return out;
            }
        }
        if (fillRest) {
            for (int j = texts.size(); j < nf; ++j) {
                BinFldDsr *f = flds.at(j);
                if (f && !reprToRec(f->dflt, out, f, strictItems)) {
                    e = j;
                    et = f->type;
                    return out;
                }
            }
        } else {
            e = texts.size();
            et = 0;
        }
        return out;
    }
    for (int i = 0; i < nf; ++i) {
        if (!reprToRec(texts.at(i), out, flds.at(i), strictItems)) {
            // With fillRest an empty text that does not convert is no error: the field keeps its
            // bytes from the default record.
            if (fillRest && texts.at(i).isEmpty())
                continue;
            e = i;
            et = flds.at(i) ? flds.at(i)->type : 0;
            return out;
        }
    }
    return out;
}

QByteArray *TabDsr::strListToRecs(BinTabDsr *tab, const QStringList &texts, int *err)
{
    if (err)
        *err = -1;
    if (!tab || !tab->flds || tab->flds->isEmpty() || texts.isEmpty()) {
        if (err)
            *err = 0;
        return new QByteArray;
    }
    if (tab->flds->size() == 1)
        return strListToRec(tab, texts, err, false, nullptr, false);
    const int nf = tab->flds->size();
    QByteArray *out = new QByteArray;
    // The texts are the records laid end to end, so their number must be a multiple of the number
    // of fields; otherwise nothing is converted and err is 0.
    if (texts.size() % nf != 0) {
        if (err)
            *err = 0;
        return out;
    }
    for (int r = 0; r < texts.size() / nf; ++r) {
        QByteArray one(tab->recLen, '\0');
        for (int i = 0; i < nf; ++i) {
            if (!reprToRec(texts.at(r * nf + i), &one, tab->flds->at(i), false)) {
                // The index counts over the whole list: with 3 fields, the last field of the
                // second record is 1 * 3 + 2 = 5. The records finished before it are returned.
                if (err)
                    *err = r * nf + i;
                return out;
            }
        }
        out->append(one);
    }
    return out;
}

QByteArray TabDsr::strListFldsToRec(BinTabDsr *tab, const QStringList &names,
                                    const QStringList &values, int *err, bool skipUnknown,
                                    int *errType)
{
    if (err)
        *err = -1;
    if (!tab)
        return QByteArray();
    // Fields that are not named keep their values from the default record, and a name given twice
    // ends with its later value.
    QByteArray rec = tab->dfltRec;
    if (names.isEmpty())
        return rec;
    // Names and values are matched by position, so unequal lists are refused as a whole: the
    // default record comes back with the number of values in err.
    if (values.size() != names.size()) {
        if (err)
            *err = values.size();
        if (errType)
            *errType = 0;
        return rec;
    }
    for (int i = 0; i < names.size(); ++i) {
        BinFldDsr *f = getTabFld(tab, names.at(i));
        if (!f) {
            // With skipUnknown a name that the layout lacks is passed over together with its
            // value, and the following pairs are still written.
            if (skipUnknown)
                continue;
            if (err)
                *err = i;
            if (errType)
                *errType = 0;
            return rec;
        }
        if (!reprToRec(values.at(i), &rec, f, false)) {
            if (err)
                *err = i;
            if (errType)
                *errType = f->type;
            return rec;
        }
    }
    return rec;
}

QByteArray *TabDsr::listStrListToRecs(BinTabDsr *tab, QList<QStringList> *lists, int *err)
{
    if (err)
        *err = -1;
    if (!tab || !lists || !tab->flds)
        return nullptr;
    const int nf = tab->flds->size();
    QByteArray *out = new QByteArray;
    for (int li = 0; li < lists->size(); ++li) {
        const QStringList &l = lists->at(li);
        // A list of the wrong length stops the work, and err gives the flat index of its first
        // element: list 2 with 3 fields gives 6. The records built so far are returned, and the
        // caller owns them.
        if (l.size() != nf) {
            qDebug() << "TabDsr::listStrListToRecs errsize:" << li << l.size() << nf;
            if (err)
                *err = li * nf;
            return out;
        }
        QByteArray one(tab->recLen, '\0');
        for (int i = 0; i < nf; ++i) {
            if (!reprToRec(l.at(i), &one, tab->flds->at(i), false)) {
                qDebug() << "TabDsr::listStrListToRecs errelem:" << li << i << l.at(i);
                if (err)
                    *err = i + li * nf;
                return out;
            }
        }
        out->append(one);
    }
    return out;
}

// ---- Debug dumps of records ----

void TabDsr::dbgPrintRec(QByteArray *rec, BinTabDsr *tab, const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintRec pbtd is null:" << caption;
        return;
    }
    QString text;
    if (tab->flds)
        for (BinFldDsr *f : *tab->flds)
            if (f)
                text += f->name + QLatin1Char('=') + reprFromRec(rec, f, QString())
                        + QLatin1Char(';');
    qDebug() << "TabDsr::dbgPrintRec:" << caption << text;
}

void TabDsr::dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, BinFldDsr *fld,
                            const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintFldRec pbtd is null:" << caption;
        return;
    }
    // The field is looked up again by name in the given layout, so a descriptor from another
    // layout is replaced by this one's, with the offset that suits the record.
    BinFldDsr *f = fld ? getTabFld(tab, fld->name) : nullptr;
    qDebug() << "TabDsr::dbgPrintRec:" << caption
             << (f ? f->name + QLatin1Char('=') + reprFromRec(rec, f, QString()) : QString());
    dbgPrintBinFldDsr(f);
}

void TabDsr::dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                            const QString &caption)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintFldRec pbtd is null:" << caption;
        return;
    }
    // A name that the layout does not have prints nothing.
    if (BinFldDsr *f = getTabFld(tab, fldName))
        dbgPrintFldRec(rec, tab, f, caption);
}

void TabDsr::dbgPrintRecs(QByteArray *, BinTabDsr *, const QString &)
{
}
