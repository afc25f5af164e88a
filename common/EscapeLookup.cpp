/*
 * Converts texts for XML and JSON, reads typed values out of parsed replies, and fills
 * placeholders and star patterns. The pointer versions of the XML helpers change the text in place
 * and ignore null. Both list-based substitution functions check their input and then share
 * zamCommon, while the one taking pairs has its own loop and is more lenient about missing
 * placeholders. Values are escaped with strToXml just before they are inserted, so the template's
 * own markup stays untouched. Apart from getKeyParm, which reads a file, and setDbgVariant, which
 * changes two globals, the functions work only on their arguments and at most write to the debug
 * output.
 */
#include "common/EscapeLookup.h"

#include "common/Globals.h"
#include "common/ParaStrok.h"
#include "common/TextStream.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

// --- XML -------------------------------------------------------------------

void strToXmlAmp(QString *s)
{
    if (s)
        s->replace(QLatin1Char('&'), QLatin1String("&amp;"));
}

void strToXml(QString *s)
{
    if (!s)
        return;
    // One pass; a text without any of the five characters stays as it is.
    const QChar *p = s->constData();
    const int n = s->size();
    int i = 0;
    while (i < n && p[i] != QLatin1Char('&') && p[i] != QLatin1Char('<') && p[i] != QLatin1Char('>')
           && p[i] != QLatin1Char('"') && p[i] != QLatin1Char('\''))
        ++i;
    // Nothing to escape: the string is left without a copy or an allocation.
    if (i == n)
        return;
    QString out;
    out.reserve(n + 16);
    out.append(p, i);
    // Continues from the first special character, the part before it being copied in one go.
    // Entities go only to out and are not scanned again, so "a<b&" gives "a&lt;b&amp;" with no
    // double escaping.
    for (; i < n; ++i) {
        switch (p[i].unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += p[i]; break;
        }
    }
    *s = out;
}

QString strToXml(const QString &s)
{
    QString r = s;
    strToXml(&r);
    return r;
}

void sepToXml(QString *s, QChar sep)
{
    if (s)
        s->replace(sep, QLatin1String("&quot;sep&quot;"));
}

void semicolToDle(QString *s)
{
    if (!s)
        return;
    // A DLE already in the text has to go first, or semicolFromDle would later turn it into a
    // semicolon that was never there.
    s->replace(QChar(0x10), QLatin1Char(' '));
    s->replace(QLatin1Char(';'), QChar(0x10));
}

void semicolFromDle(QString *s)
{
    if (s)
        s->replace(QChar(0x10), QLatin1Char(';'));
}

// --- JSON ------------------------------------------------------------------

static QString jsonEscape(const QString &s)
{
    QString r;
    r.reserve(s.size() + s.size() / 8 + 2);
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\')
            r += QLatin1String("\\\\");
        else if (u == '"')
            r += QLatin1String("\\\"");
        else if (u < 0x20)
            r += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

QString stringToJsonString(const QString &s)
{
    // Character by character: the program's 8-bit form is UTF-8, whose
    // multi-byte sequences hold no byte below 0x80, so this is the same as
    // escaping its bytes, and nothing is lost under another locale.
    return jsonEscape(s);
}

QString utfStringToJsonString(const QString &s)
{
    return jsonEscape(s);
}

static int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString jsonStringToString(const QString &s)
{
    QString r;
    r.reserve(s.size());
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('\\')) {
            r += c;
            continue;
        }
        // A lone backslash at the very end is dropped.
        if (++i >= n)
            break;
        const QChar e = s.at(i);
        switch (e.unicode()) {
        case 'b': r += QChar(0x08); break;
        case 'f': r += QChar(0x0C); break;
        case 'n': r += QChar(0x0A); break;
        case 'r': r += QChar(0x0D); break;
        case 't': r += QChar(0x09); break;
        case 'u': {
            // Fewer than four characters are left after the u, so what is decoded so far is the
            // result.
            if (n - (i + 1) < 4)
                return r;
            int code = 0;
            bool good = true;
            for (int k = 1; k <= 4; ++k) {
                const int d = hexDigit(s.at(i + k));
                if (d < 0) {
                    good = false;
                    break;
                }
                code = code * 16 + d;
            }
            i += 4;
            // UTF-16 code units: a surrogate pair written as two escapes
            // becomes one character of the text.
            if (good)
                r += QChar(ushort(code));
            break;
        }
        default:
            // \" \\ \/ and anything unknown: the character itself.
            r += e;
            break;
        }
    }
    return r;
}

QDateTime jsonGetDateTimeRpl(QMap<QString, QVariant> map, const QString &key, bool *ok)
{
    // The map is a copy, so the entry that operator[] adds for an absent key never reaches the
    // caller's map. The text must fit the format exactly; one with milliseconds or a zone suffix
    // gives an invalid date.
    const QDateTime dt = QDateTime::fromString(map[key].toString(),
                                               QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (ok)
        *ok = dt.isValid();
    return dt;
}

QList<QVariant> jsonGetListRpl(QMap<QString, QVariant> map, const QString &key)
{
    return map[key].toList();
}

QString jsonGetStrRpl(QMap<QString, QVariant> map, const QString &key)
{
    return map[key].toString();
}

bool jsonGetBoolRpl(QMap<QString, QVariant> map, const QString &key)
{
    return map[key].toBool();
}

int jsonGetIntRpl(QMap<QString, QVariant> map, const QString &key)
{
    // A value that does not convert gives 0 too, the same as an absent key; the overload with ok
    // tells the two apart.
    return map[key].toInt();
}

// Here ok must not be null. An absent key returns 0 with ok true before any conversion; "7" gives
// 7, while "1.5" or an empty text gives 0 with ok false.
int jsonGetIntRpl(QMap<QString, QVariant> map, const QString &key, bool *ok)
{
    *ok = true;
    if (!map.contains(key))
        return 0;
    // the parsed reply holds a number as its digits
    const int v = map.value(key).toString().toInt(ok);
    return *ok ? v : 0;
}

qint64 jsonGetInt64Rpl(QMap<QString, QVariant> map, const QString &key)
{
    return map[key].toLongLong();
}

// --- Substitution lists ----------------------------------------------------

static QString zamCommon(const QString &text, const QStringList &plh, const QStringList &vals,
                         bool *ok, bool escape, bool star)
{
    // Callers guarantee at least as many values as placeholders, since vals is indexed by the
    // position in plh. Replacements run in list order over the growing result, so order matters:
    // with "%1" ahead of "%10", the text "%10" becomes the first value followed by 0, and "%10"
    // then counts as missing. A placeholder listed twice also counts as missing the second time.
    bool good = true;
    QString r = text;
    for (int i = 0; i < plh.size(); ++i) {
        const QString &p = plh.at(i);
        // The value at this index is passed over with it, so later placeholders keep their own
        // values.
        if (star && p == QLatin1String("%*"))
            continue;
        // An empty placeholder is in no template (replacing it would put the
        // value between every two characters).
        if (p.isEmpty() || !r.contains(p)) {
            good = false;
            continue;
        }
        QString v = vals.at(i);
        if (escape)
            strToXml(&v);
        r.replace(p, v);
    }
    // A second pass is needed because a value may itself bring in a placeholder already handled:
    // if the value for "%2" contains "%1", that "%1" stays in the result and makes good false.
    for (const QString &p : plh) {
        if (star && p == QLatin1String("%*"))
            continue;
        if (!p.isEmpty() && r.contains(p)) {
            good = false;
            break;
        }
    }
    if (ok)
        *ok = good;
    return r;
}

QString zamPoSpisku(const QString &text, const QStringList &plh, const QStringList &vals,
                    bool *ok, bool escape)
{
    if (plh.size() != vals.size())
        qDebug() << "zamPoSpisku !=:" << plh.size() << vals.size();
    if (text.isEmpty() || plh.isEmpty() || plh.size() != vals.size()) {
        if (ok)
            *ok = false;
        return QString();
    }
    return zamCommon(text, plh, vals, ok, escape, false);
}

QString zamPoSpisku(const QString &text, const QList<ParaStrok> &pairs, bool *ok, bool escape)
{
    if (ok)
        *ok = true;
    // Unlike the list versions, this leaves ok true for unusable input, so a caller has to look at
    // the empty result.
    if (text.isEmpty() || pairs.isEmpty())
        return QString();
    QString r = text;
    for (const ParaStrok &p : pairs) {
        if (p.str1.isEmpty() || !r.contains(p.str1)) {
            qDebug() << "zamPoSpisku net:" << p.str1;
            // The pair is skipped without touching ok.
            continue;
        }
        QString v = p.str2;
        if (escape)
            strToXml(&v);
        r.replace(p.str1, v);
    }
    for (const ParaStrok &p : pairs) {
        if (!p.str1.isEmpty() && r.contains(p.str1)) {
            qDebug() << "zamPoSpisku est:" << p.str1;
            if (ok)
                *ok = false;
        }
    }
    return r;
}

QString zamPoSpiskuStar(const QString &text, const QStringList &plh, const QStringList &vals,
                        bool *ok, bool escape)
{
    if (vals.size() < plh.size())
        qDebug() << "zamPoSpiskuStar !=:" << plh.size() << vals.size();
    // Surplus values are accepted and ignored; only a shortage is refused, as it would index past
    // the end of vals.
    if (text.isEmpty() || plh.isEmpty() || vals.size() < plh.size()) {
        if (ok)
            *ok = false;
        return QString();
    }
    return zamCommon(text, plh, vals, ok, escape, true);
}

// --- Star patterns ---------------------------------------------------------

bool getStarObr(const QString &name, const QString &pattern, QString *part)
{
    // Only the first star is a wildcard. A second one falls into the suffix and has to stand in
    // the name literally.
    const int star = pattern.indexOf(QLatin1Char('*'));
    if (star < 0)
        return false;
    const QString prefix = pattern.left(star);
    const QString suffix = pattern.mid(star + 1);
    // The prefix and the suffix may not overlap in the name.
    if (name.size() < prefix.size() + suffix.size())
        return false;
    if (!name.startsWith(prefix))
        return false;
    if (!suffix.isEmpty() && !name.endsWith(suffix))
        return false;
    // For "abc12.txt" and "abc*.txt" this takes 9 - 3 - 4 = 2 characters from position 3, giving
    // "12". The part is empty when the star covers nothing.
    if (part)
        *part = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return true;
}

bool zamStarObr(const QString &pattern, const QString &value, QString *name)
{
    if (!pattern.contains(QLatin1Char('*')))
        return false;
    if (name) {
        QString r = pattern;
        // Every star receives the value, not just the first.
        r.replace(QLatin1Char('*'), value);
        *name = r;
    }
    return true;
}

int getStarCnt(const QString &pattern)
{
    const int first = pattern.indexOf(QLatin1Char('*'));
    if (first < 0)
        return 0;
    // 2 stands for two or more stars.
    return first == pattern.lastIndexOf(QLatin1Char('*')) ? 1 : 2;
}

// --- Parameters ------------------------------------------------------------

QPair<int, int> getPara(const QString &text, bool *ok)
{
    QPair<int, int> r(0, 0);
    bool good = false;
    const QStringList parts = text.split(QLatin1Char(','));
    // "3,x" keeps (3, 0) with ok false, while "1,2,3" splits into three parts and leaves (0, 0).
    if (parts.size() == 2) {
        bool ok1 = false, ok2 = false;
        const int a = parts.at(0).toInt(&ok1, 10);
        const int b = parts.at(1).toInt(&ok2, 10);
        if (ok1)
            r.first = a;
        if (ok2)
            r.second = b;
        good = ok1 && ok2;
    }
    if (ok)
        *ok = good;
    return r;
}

QString getKeyParm(const QString &fileName, const QString &key, int n)
{
    QFile f(fileName);
    // An empty key would match at the start of every line, so it is refused.
    if (key.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QString value;
    int count = 0;
    while (!textAtEnd(in)) {
        const QString line = in.readLine().trimmed();
        // The key may stand anywhere in the line, even inside a longer word.
        const int pos = line.indexOf(key);
        if (pos < 0)
            continue;
        // With the key "PORT=", the line "PORT= 5 x" gives "5 x" here and "5" after the cut at the
        // blank. A later match overwrites the value, even with an empty one.
        value = line.mid(pos + key.size()).trimmed();
        for (int k = 0; k < value.size(); ++k) {
            if (value.at(k).isSpace()) {
                value.truncate(k);
                break;
            }
        }
        // count is at least 1 here, so n of 0 or less never stops the loop and the last match
        // wins.
        if (++count == n)
            break;
    }
    return value;
}

void setDbgVariant(const QString &text, bool flag)
{
    // A false flag leaves flDbgVariant as it was; it is not cleared here.
    if (flag)
        flDbgVariant = true;
    if (!dbgVariant.isEmpty())
        dbgVariant += QLatin1String("\r\n");
    dbgVariant += text;
}
