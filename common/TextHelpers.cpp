/*
 * Joins, tests, trims and masks short texts, and offers a few small helpers for flags, digits and
 * identifiers. The functions work independently, except that testTelNom leaves its digits to
 * isAllDigits. The checks answer only true or false, so malformed input looks the same as a plain
 * mismatch.
 */
#include "common/TextHelpers.h"

#include <QDebug>
#include <QObject>
#include <QRegularExpression>
#include <QUuid>

QString strPlusNl(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\n') + b;
}

// Unlike strPlusNl, an empty b still leaves the line end behind: "x" and "" give "x\r\n".
QString appendCrNlIfNePust(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    return a + QStringLiteral("\r\n") + b;
}

QString getStrPoFlag(bool flag, const QString &a, const QString &b)
{
    return flag ? a : b;
}

QString toBigLit(bool flag, const QString &text)
{
    return flag ? text.toUpper() : text.toLower();
}

void setBoolFlag(bool *flag, bool value)
{
    if (flag)
        *flag = value;
}

bool debugQuotesAsIs(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == '"' || u == '\\')
            return false;
    }
    return true;
}

// Fills from the last digit back: 7 in width 3 writes '7', then two zeros. No ending zero is
// written, and the caller's buffer must have room for width characters.
void putZeroPadded(char **at, int value, int width)
{
    char *p = *at;
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    *at = p + width;
}

bool isStrContSl(const QString &text, const QStringList &list)
{
    if (text.isEmpty())
        return false;
    for (const QString &s : list) {
        if (text.contains(s, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString getKeyValFromSl(const QStringList &lines, const QString &key, const QString &sep)
{
    const QString prefix = key + sep;
    for (const QString &line : lines) {
        if (line.startsWith(prefix)) {
            QString v = line;
            return v.remove(prefix);
        }
    }
    return QString();
}

QStringList trailEmptyStr(const QStringList &list)
{
    // {"a", "", "b", "", ""} brings last from 4 to 2 and keeps three elements, the inner blank
    // among them; if all are empty it reaches -1 and the result is an empty list.
    int last = list.size() - 1;
    while (last >= 0 && list.at(last).isEmpty())
        --last;
    qDebug() << "trailEmptyStr:" << last << list.size();
    return list.mid(0, last + 1);
}

bool isRus(const QString &text)
{
    qDebug() << "isRus:" << text;
    const QString letters =
        QObject::tr("ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮёйцукенгшщзхъфывапролджэячсмитьбю");
    for (const QChar c : text) {
        if (letters.contains(c))
            return true;
    }
    return false;
}

bool isAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // QChar::isDigit would also accept the digits of other scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool testTelNom(const QString &text)
{
    // The length counts the plus sign, so 7 to 11 digits remain.
    if (text.length() < 8 || text.length() > 12 || !text.startsWith(QLatin1Char('+')))
        return false;
    return isAllDigits(text.mid(1));
}

bool testIPA(const QString &text)
{
    // \A and \z hold the whole text, where $ would let a final line feed through; three digits at
    // most keep toInt far from overflow.
    static const QRegularExpression re(
        QStringLiteral("\\A([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

bool eqIPA(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList pb = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pa.size() != 4 || pb.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool okA = false;
        bool okB = false;
        const int na = pa.at(i).toInt(&okA);
        const int nb = pb.at(i).toInt(&okB);
        if (!okA || !okB || na != nb)
            return false;
    }
    return true;
}

QString maskMiddle(const QString &text)
{
    // Keeping both ends of so short a text would show all of it.
    if (text.size() <= 2)
        return QString(text.size(), QLatin1Char('*'));
    return text.left(1) + QString(text.size() - 2, QLatin1Char('*')) + text.right(1);
}

QString creUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
