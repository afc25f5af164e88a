#include "common/LineSplit.h"

int blFragm(const QString &text, int start, int n)
{
    const int len = text.length();
    if (len - start <= n)
        return len;
    const int nl = text.midRef(start, n).indexOf(QLatin1Char('\n'));
    if (nl >= 0)
        return start + nl;
    for (int i = start + n; i >= start + 1; --i) {
        if (text.at(i) == QLatin1Char(' '))
            return i;
    }
    return start + n;
}

QStringList strToNeskBl(const QString &text, int n)
{
    if (text.length() <= n || n < 1)
        return QStringList{text};
    QStringList lines;
    int c = 0;
    while (text.length() - c > n) {
        const int d = blFragm(text, c, n);
        lines << text.mid(c, d - c);
        c = d;
        // The break character (a blank or a line feed) is not carried over.
        if (c < text.length() && (text.at(c) == QLatin1Char(' ') || text.at(c) == QLatin1Char('\n')))
            ++c;
    }
    lines << text.mid(c);
    return lines;
}

QStringList strToNeskLen(const QString &text, int n)
{
    if (text.length() <= n || n < 1)
        return QStringList{text};
    QStringList lines;
    int c = 0;
    while (c < text.length()) {
        lines << text.mid(c, n);
        c += n;
        if (c < text.length() && text.at(c) == QLatin1Char(' '))
            ++c;
    }
    return lines;
}

QStringList strToDve(const QString &text, int n)
{
    if (n < 1)
        return QStringList{text, QString()};
    const int firstBlank = text.indexOf(QLatin1Char(' '));
    if (firstBlank < 0 || firstBlank > n)
        return QStringList{text.left(n), text.mid(n, n)};
    QString first;
    int pos = 0;
    while (pos < text.length()) {
        const int b = text.indexOf(QLatin1Char(' '), pos);
        const int wordEnd = b < 0 ? text.length() : b;
        // A word goes in with the blank that follows it; the first word
        // goes in whenever it fits by itself.
        const int withBlank = wordEnd - pos + (b < 0 ? 0 : 1);
        if (first.length() + withBlank > n && !(first.isEmpty() && wordEnd - pos <= n))
            break;
        first += text.midRef(pos, wordEnd - pos);
        if (b < 0) {
            pos = text.length();
            break;
        }
        first += QLatin1Char(' ');
        pos = b + 1;
    }
    if (first.endsWith(QLatin1Char(' ')))
        first.chop(1);
    return QStringList{first, text.mid(pos)};
}

QStringList strToList(const QString &text, int n)
{
    if (n < 1)
        return QStringList{text};
    QStringList pieces;
    for (int c = 0; c < text.length(); c += n)
        pieces << text.mid(c, n);
    return pieces;
}
