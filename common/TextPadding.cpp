/*
 * Pads numbers and texts with blanks to a fixed width, counted in UTF-16 code units. A number
 * passes through scaledToText for its sign and point and then through padToWidth, which
 * stringToField shares. A number too long for its field is kept whole, while a text is cut.
 */
#include "common/TextPadding.h"

namespace {

QString padToWidth(const QString &s, int width, int alignment)
{
    const int missing = width - s.length();
    if (missing <= 0)
        return s;
    if (alignment == 1)
        return s + QString(missing, QLatin1Char(' '));
    if (alignment == 2)
        return QString(missing, QLatin1Char(' ')) + s;
    if (missing == 1)
        return s + QLatin1Char(' ');
    // An odd blank goes to the right: "abc" in width 8 gets 2 before and 3 after.
    const int before = missing / 2;
    return QString(before, QLatin1Char(' ')) + s + QString(missing - before, QLatin1Char(' '));
}

} // namespace

QString scaledToText(qint64 value, int decimals)
{
    const bool neg = value < 0;
    // The magnitude as unsigned text, so the lowest 64-bit value keeps its digits.
    const quint64 mag = neg ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString s = QString::number(mag);
    if (decimals > 0) {
        // 12345 with 2 decimals becomes "123.45"; 5 with 3 has no digit left for the whole part
        // and gets "0." and two zeros in front.
        if (decimals < s.length()) {
            s.insert(s.length() - decimals, QLatin1Char('.'));
        } else {
            s = QStringLiteral("0.") + QString(decimals - s.length(), QLatin1Char('0')) + s;
        }
    }
    return neg ? QLatin1Char('-') + s : s;
}

QString intToField(qint64 value, int width, int alignment, int decimals)
{
    return padToWidth(scaledToText(value, decimals), width, alignment);
}

QString stringToField(const QString &text, int width, int alignment)
{
    // A width of 0 or less neither cuts nor pads.
    if (width > 0 && text.length() >= width)
        return text.left(width);
    return padToWidth(text, width, alignment);
}

QString alignString(const QString &text, int kind, int width)
{
    const int missing = width - text.length();
    if (missing <= 0)
        return text;
    // Only the left blanks are added, so the result stays shorter than the width.
    if (kind == 4)
        return QString(missing / 2, QLatin1Char(' ')) + text;
    if (kind == 2)
        return QString(missing, QLatin1Char(' ')) + text;
    return text;
}

QString strViklVpravoStr(int width, const QString &left, const QString &right,
                         const QString &filler)
{
    const QChar fill = filler.isEmpty() ? QLatin1Char(' ') : filler.at(0);
    const int gap = width - left.length() - right.length();
    if (gap > 0)
        return left + QString(gap, fill) + right;
    // qMax matters because left() with a negative count returns the whole text.
    return (left + right).left(qMax(width, 0));
}

QString mtrailDpZ(const QString &text)
{
    // Without a point the zeros are significant: "100" stays as it is.
    if (text.length() <= 1 || !text.contains(QLatin1Char('.')))
        return text;
    QString s = text;
    while (s.length() > 1 && s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.length() > 1 && s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString controlsAsBlanks(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return text;
}
