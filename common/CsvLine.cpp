/*
 * Splits one line of delimited text into fields. decodeDelimiterString cuts the line from the
 * left: singlePos finds where a quoted field closes, doubleToSingleChar undoes the doubled quotes,
 * and csvToLineFeeds restores line breaks.
 */
#include "common/CsvLine.h"

// Returns the position just after the first run of c with an odd length, or 0 if there is none.
// Pairs are escaped quotes and are passed over: in a""b";x the result is 5, just after the closing
// quote.
int singlePos(char c, const QByteArray &text)
{
    int run = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == c) {
            ++run;
            continue;
        }
        if (run % 2 == 1)
            return i;
        run = 0;
    }
    // The loop judges a run only at the character after it, so a run that ends the text is handled
    // here.
    if (!text.isEmpty() && text.at(text.size() - 1) == c)
        return text.size();
    return 0;
}

QByteArray doubleToSingleChar(char c, const QByteArray &text)
{
    if (!text.contains(c))
        return text;
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != c) {
            out.append(text.at(i));
            continue;
        }
        // Keeps one of a pair and skips the other: a""b gives a"b.
        if (i + 1 < text.size() && text.at(i + 1) == c) {
            out.append(c);
            ++i;
        }
        // a single one is dropped
    }
    return out;
}

QByteArray csvToLineFeeds(const QByteArray &text)
{
    if (!text.contains('\x11'))
        return text;
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        if (ch == '\x11')
            out.append("\r\n");
        else
            out.append(ch);
    }
    return out;
}

QList<QByteArray> decodeDelimiterString(const QByteArray &line, const QString &delimiter)
{
    char delim = ';';
    // A delimiter that is not exactly one character long leaves the semicolon in force.
    if (delimiter.size() == 1)
        delim = delimiter.at(0).unicode() > 0xFF ? char(0) : char(delimiter.at(0).unicode());

    QList<QByteArray> fields;
    QByteArray rest = line;
    while (rest.contains(delim)) {
        QByteArray field;
        if (rest.startsWith('"')) {
            rest.remove(0, 1);
            const int pos = singlePos('"', rest);
            if (pos >= 1) {
                field = doubleToSingleChar('"', rest.left(pos - 1));
                // continue after the closing quote, so a delimiter inside
                // the quotes stays part of the field
                rest = rest.mid(pos);
            }
        } else {
            field = doubleToSingleChar('"', rest.left(rest.indexOf(delim)));
        }
        fields.append(csvToLineFeeds(field));
        const int at = rest.indexOf(delim);
        // The quoted field was the last one and held the delimiter itself, as in "a;b"; nothing is
        // left to split.
        if (at < 0) {
            rest.clear();
            break;
        }
        rest.remove(0, at + 1);
    }
    // The last field has no delimiter after it. An empty rest adds nothing, so "a;" gives one
    // field and "a;b" two.
    if (!rest.isEmpty()) {
        if (rest.startsWith('"'))
            rest.remove(0, 1);
        if (rest.endsWith('"'))
            rest.chop(1);
        fields.append(rest);
    }
    return fields;
}
