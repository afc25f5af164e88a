/*
 * Converts text between Unicode and the code pages of the program in two independent ways. The
 * numbered way (fromUnicode, toUnicode) follows the Qt codec of the page and uses lookup tables to
 * reach the same result faster. The named converters shift the Russian letters by fixed offsets
 * between UTF-8 and the single-byte pages, without a codec. The customer display has a letter
 * table of its own, which the numbered way does not use: there, number 5 means UTF-8.
 */
#include "common/CodePages.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"

#include <QDebug>
#include <QHash>
#include <QTextCodec>
#include <QTextStream>

#include <vector>

char flTsDbg = 0;

// Falls back to a look-up by name, so the conversions also work while the global codec pointer is
// still null.
static QTextCodec *codecOr(QTextCodec *codec, const char *name)
{
    return codec ? codec : QTextCodec::codecForName(name);
}

// Keeps only 1 to 4: the display page 5, like 0 or a negative number, becomes 3 (UTF-8).
int testCodec(int n)
{
    return (n >= 1 && n <= 4) ? n : CpUtf8;
}

QTextCodec *intToCodec(int n)
{
    switch (n) {
    case CpWin1251:
        return codecOr(codecW1251, "Windows-1251");
    case CpIbm866:
        return codecOr(codecI866, "IBM866");
    case CpKoi8r:
        return codecOr(codecKOI8R, "KOI8-R");
    default:
        return codecOr(codecUTF8, "UTF-8");
    }
}

void setCodec(QTextStream *stream, int n)
{
    if (stream)
        stream->setCodec(intToCodec(n));
}

namespace {

// A single-byte code page as two tables, taken once from its codec: every
// byte's character, and for every character the byte the codec writes for
// it. A codec converts each call through a converter opened for that call;
// the tables convert without one. Characters and bytes the tables do not
// hold (no round trip, surrogates) leave the conversion to the codec, so
// the result is always the codec's.
struct SingleByteTable {
    QTextCodec *codec = nullptr;
    ushort toUni[256];
    // Tells a byte without a usable character from a real zero byte, as toUni holds 0 for both.
    bool byteOk[256];
    // Needs a type wider than a byte, so that -1 stays apart from the byte values 0 to 255.
    std::vector<qint16> fromUni;  // 65536 entries, -1 where not held

    explicit SingleByteTable(QTextCodec *c) : codec(c), fromUni(65536, -1)
    {
        for (int b = 0; b < 256; ++b) {
            const QString one = c->toUnicode(QByteArray(1, char(b)));
            byteOk[b] = one.size() == 1 && !one.at(0).isSurrogate();
            toUni[b] = byteOk[b] ? one.at(0).unicode() : 0;
            // The lowest byte wins if two bytes read as the same character, and it is stored only
            // if the codec writes that very byte back. Otherwise the entry stays -1 and the codec
            // decides.
            if (byteOk[b] && fromUni[toUni[b]] < 0 && c->fromUnicode(one) == QByteArray(1, char(b)))
                fromUni[toUni[b]] = qint16(b);
        }
    }
};

// Compares codec pointers, not names: a codec object that no table was built from gets nullptr,
// and the callers then use that codec itself. The tables stay for the life of the program.
const SingleByteTable *tableFor(QTextCodec *codec)
{
    // Built once, on first use, for the three single-byte code pages.
    static const SingleByteTable *const tables[3] = {
        new SingleByteTable(QTextCodec::codecForName("Windows-1251")),
        new SingleByteTable(QTextCodec::codecForName("IBM866")),
        new SingleByteTable(QTextCodec::codecForName("KOI8-R")),
    };
    for (const SingleByteTable *t : tables) {
        if (t->codec == codec)
            return t;
    }
    return nullptr;
}

const SingleByteTable *singleByte(int n)
{
    // Turns the other pages away before tableFor, so a program that uses only UTF-8 never builds
    // the tables.
    if (n != CpWin1251 && n != CpIbm866 && n != CpKoi8r)
        return nullptr;
    return tableFor(intToCodec(n));
}

} // namespace

// One UTF-16 unit gives one byte here, so the output size is known beforehand. In page 1 the unit
// 0x0410 gives the single byte 0xC0.
QByteArray fromUnicode(int n, const QString &text)
{
    if (const SingleByteTable *t = singleByte(n)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        char *o = out.data();
        const ushort *u = reinterpret_cast<const ushort *>(text.constData());
        for (int i = 0, len = text.size(); i < len; ++i) {
            const qint16 b = t->fromUni[u[i]];
            // One character outside the table discards the bytes written so far and hands the
            // whole text to the codec, since its replacement may not be one byte long.
            if (b < 0)
                return t->codec->fromUnicode(text);
            o[i] = char(b);
        }
        return out;
    }
    return intToCodec(n)->fromUnicode(text);
}

// Looks up each byte's character and then the byte stored for that character; both must agree.
// With a single-byte page an empty range gives true.
bool bytesRoundTrip(int n, const char *p, int len)
{
    const SingleByteTable *t = singleByte(n);
    if (!t)
        return false;
    for (int i = 0; i < len; ++i) {
        const uchar b = uchar(p[i]);
        if (!t->byteOk[b] || t->fromUni[t->toUni[b]] != qint16(b))
            return false;
    }
    return true;
}

QString toUnicode(int n, const QByteArray &bytes)
{
    if (const SingleByteTable *t = singleByte(n)) {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar *o = out.data();
        const uchar *b = reinterpret_cast<const uchar *>(bytes.constData());
        for (int i = 0, len = bytes.size(); i < len; ++i) {
            // As in fromUnicode, a single byte without a table character sends the whole array to
            // the codec, not just the rest of it.
            if (!t->byteOk[b[i]])
                return t->codec->toUnicode(bytes);
            o[i] = QChar(t->toUni[b[i]]);
        }
        return out;
    }
    return intToCodec(n)->toUnicode(bytes);
}

// The match is exact and case-sensitive: "win1251" or an empty name gives UTF-8.
int scodecToInt(const QString &name)
{
    if (name == QLatin1String("WIN1251"))
        return CpWin1251;
    if (name == QLatin1String("IBM866"))
        return CpIbm866;
    if (name == QLatin1String("UTF8"))
        return CpUtf8;
    if (name == QLatin1String("KOI8-R"))
        return CpKoi8r;
    if (name == QLatin1String("PD320"))
        return CpPd320;
    return CpUtf8;
}

// Not a full inverse of scodecToInt: "PD320" is read as 5, but 5 is written as "UTF8".
QString intToScodec(int n)
{
    switch (n) {
    case CpWin1251:
        return QStringLiteral("WIN1251");
    case CpIbm866:
        return QStringLiteral("IBM866");
    case CpKoi8r:
        return QStringLiteral("KOI8-R");
    default:
        return QStringLiteral("UTF8");
    }
}

// This setter and the three after it do nothing on a null stream.
void setCodecUTF8(TextStream *ts)
{
    if (ts)
        ts->setCodec(CpUtf8);
}

void setCodecW1251(TextStream *ts)
{
    if (ts)
        ts->setCodec(CpWin1251);
}

void setCodecI866(TextStream *ts)
{
    if (ts)
        ts->setCodec(CpIbm866);
}

void setCodecKOI8R(TextStream *ts)
{
    if (ts)
        ts->setCodec(CpKoi8r);
}

// Both encoders walk the UTF-8 bytes and only look at the two-byte
// sequences of the Russian alphabet and at three-byte sequences.
static QByteArray encodeRussian(const QString &text, bool w1251)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    // A sequence of one or more input bytes gives at most one output byte, so the input size is
    // enough.
    out.reserve(in.size());
    const int n = in.size();
    for (int i = 0; i < n; ++i) {
        const uchar c = uchar(in.at(i));
        if (c == 0xD0 || c == 0xD1) {
            if (i + 1 >= n)
                break;
            const uchar b = uchar(in.at(++i));
            // The letters lie in unbroken runs, so one offset serves a run. The bytes D0 90
            // (U+0410) give 0xC0 in Windows-1251 and 0x80 in IBM866; D1 80 (U+0440) gives 0xF0 and
            // 0xE0. The letters U+0401 and U+0451 lie outside the runs and have branches of their
            // own.
            if (c == 0xD0 && b >= 0x90 && b <= 0xBF)
                out.append(char(w1251 ? b + 0x30 : b - 0x10));
            else if (c == 0xD0 && b == 0x81)
                out.append(char(w1251 ? 0xA8 : 0xF0));
            else if (c == 0xD1 && b >= 0x80 && b <= 0x8F)
                out.append(char(w1251 ? b + 0x70 : b + 0x60));
            else if (c == 0xD1 && b == 0x91)
                out.append(char(w1251 ? 0xB8 : 0xF1));
            else if (w1251)
                out.append(char(b));
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (c == 0xE2)
                out.append(char(w1251 ? 0xB9 : 0xFC));
            else if (w1251)
                out.append(char(c));
            // Steps over the two continuation bytes, which the last branch would otherwise copy as
            // characters; the loop itself steps over the lead byte.
            i += 2;
        } else {
            out.append(char(c));
        }
    }
    return out;
}

static void appendUtf8(QByteArray &out, uchar lead, uchar second)
{
    out.append(char(lead));
    out.append(char(second));
}

// The numero sign U+2116 in UTF-8; the closing zero lets append find its length.
static const char NumeroUtf8[] = "\xE2\x84\x96";

// Reverses the offsets of encodeRussian: 0xC0 minus 0x30 gives D0 90, and 0xF0 minus 0x70 gives D1
// 80. Bytes without a branch of their own are copied as they stand.
static QByteArray w1251ToUtf8(const QByteArray &bytes)
{
    QByteArray out;
    // Two bytes a character is an estimate: the numero sign takes three, and the array then grows
    // by itself.
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        if (b == 0xA8)
            appendUtf8(out, 0xD0, 0x81);
        else if (b == 0xB8)
            appendUtf8(out, 0xD1, 0x91);
        else if (b == 0xB9)
            out.append(NumeroUtf8);
        else if (b >= 0xC0 && b <= 0xEF)
            appendUtf8(out, 0xD0, uchar(b - 0x30));
        else if (b >= 0xF0)
            appendUtf8(out, 0xD1, uchar(b - 0x70));
        else
            out.append(char(b));
    }
    return out;
}

QByteArray fromUnicodeToW1251(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray out = encodeRussian(text, true);
    if (flTsDbg)
        qDebug() << "fromUnicodeToW1251 bar:" << text << out.toHex();
    return out;
}

QString fromW1251ToUnicode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const QByteArray utf = w1251ToUtf8(bytes);
    // the text ends at the first zero byte
    const QString s = QString::fromUtf8(utf.constData());
    if (flTsDbg) {
        qDebug() << "fromW1251ToUnicode:" << bytes.toHex();
        qDebug() << "fromW1251ToUnicode bar:" << utf.toHex();
        qDebug() << "fromW1251ToUnicode s:" << s;
    }
    return s;
}

// Returns the UTF-8 bytes themselves, so unlike fromW1251ToUnicode it does not end at a zero byte.
QByteArray fromBaW1251ToBaUnicode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QByteArray();
    qDebug() << "fromW1251ToUnicode:" << bytes.toHex();
    return w1251ToUtf8(bytes);
}

QByteArray fromLnW1251ToBaUnicode(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray in = text.toUtf8();
    qDebug() << "fromW1251ToUnicode line:" << text << in.toHex();
    return w1251ToUtf8(in);
}

QByteArray fromUnicodeToI866(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    return encodeRussian(text, false);
}

// The Russian letters lie in two separate blocks in IBM866: 0x80 to 0xAF become D0 90 to D0 BF,
// and 0xE0 to 0xEF become D1 80 to D1 8F.
QString fromI866ToUnicode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        if (b >= 0x80 && b <= 0xAF)
            appendUtf8(out, 0xD0, uchar(b + 0x10));
        else if (b >= 0xE0 && b <= 0xEF)
            appendUtf8(out, 0xD1, uchar(b - 0x60));
        else if (b == 0xF0)
            appendUtf8(out, 0xD0, 0x81);
        else if (b == 0xF1)
            appendUtf8(out, 0xD1, 0x91);
        else if (b == 0xFC)
            out.append(NumeroUtf8);
        else
            out.append(char(b));
    }
    // Passing a plain pointer ends the text at the first zero byte, as in fromW1251ToUnicode.
    return QString::fromUtf8(out.constData());
}

QByteArray fromUnicodeToKOI8R(const QString &)
{
    // KOI8-R texts go through the Qt codec (code page 4).
    return QByteArray();
}

// Gives an empty string for any input; toUnicode with page 4 does this conversion.
QString fromKOI8RToUnicode(const QByteArray &)
{
    return QString();
}

static const QHash<ushort, uchar> &pd320Table()
{
    // Filled once, on the first call, by the lambda run in place; later calls only read it.
    static const QHash<ushort, uchar> table = [] {
        QHash<ushort, uchar> t;
        const struct {
            ushort cap;
            uchar capByte;
            ushort small;
            uchar smallByte;
        } rows[] = {
            {0x0410, 0x41, 0x0430, 0x61}, {0x0411, 0xA0, 0x0431, 0xB2}, {0x0412, 0x42, 0x0432, 0xB3},
            {0x0413, 0xA1, 0x0433, 0xB4}, {0x0414, 0xE0, 0x0434, 0xE3}, {0x0415, 0x45, 0x0435, 0x65},
            {0x0401, 0xA2, 0x0451, 0xB5}, {0x0416, 0xA3, 0x0436, 0xB6}, {0x0417, 0xA4, 0x0437, 0xB7},
            {0x0418, 0xA5, 0x0438, 0xB8}, {0x0419, 0xA6, 0x0439, 0xB9}, {0x041A, 0x4B, 0x043A, 0xBA},
            {0x041B, 0xA7, 0x043B, 0xBB}, {0x041C, 0x4D, 0x043C, 0xBC}, {0x041D, 0x48, 0x043D, 0xBD},
            {0x041E, 0x4F, 0x043E, 0x6F}, {0x041F, 0xA8, 0x043F, 0xBE}, {0x0420, 0x50, 0x0440, 0x70},
            {0x0421, 0x43, 0x0441, 0x63}, {0x0422, 0x54, 0x0442, 0xBF}, {0x0423, 0xA9, 0x0443, 0x79},
            {0x0424, 0xAA, 0x0444, 0xAA}, {0x0425, 0x58, 0x0445, 0x78}, {0x0426, 0xE1, 0x0446, 0xE5},
            {0x0427, 0xAB, 0x0447, 0xC0}, {0x0428, 0xAC, 0x0448, 0xC1}, {0x0429, 0xE2, 0x0449, 0xE6},
            {0x042A, 0xAD, 0x044A, 0xC2}, {0x042B, 0xC3, 0x044B, 0xC3}, {0x042C, 0xAE, 0x044C, 0xC4},
            {0x042D, 0xAF, 0x044D, 0xC5}, {0x042E, 0xB0, 0x044E, 0xC6}, {0x042F, 0xB1, 0x044F, 0xC7},
        };
        for (const auto &r : rows) {
            t.insert(r.cap, r.capByte);
            t.insert(r.small, r.smallByte);
        }
        return t;
    }();
    return table;
}

// A single character is looked up first. Outside the table the first UTF-8 byte is returned, which
// for ASCII is the character's own code: "1" gives 0x31. An empty string gives 0, and a longer one
// skips the table.
int toPD320(const QString &character)
{
    if (character.size() == 1) {
        const auto it = pd320Table().constFind(character.at(0).unicode());
        if (it != pd320Table().constEnd())
            return it.value();
    }
    const QByteArray bytes = character.toUtf8();
    return bytes.isEmpty() ? 0 : uchar(bytes.at(0));
}

// Appends exactly one byte for each UTF-16 unit, so the result is as long as the text.
QByteArray fromUnicodeToPD320(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(char(toPD320(QString(c))));
    return out;
}
