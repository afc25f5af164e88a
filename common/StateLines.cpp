/*
 * Writes single values as name=value text and reads them back. Writers and readers share one
 * prefix and one date pattern, so both sides must use the same name and, for numbers, the same
 * decimals. A reader that finds another prefix clears ok and returns a value that could also be a
 * real one, so the caller has to look at ok.
 */
#include "common/StateLines.h"

#include "common/MoneyArith.h"
#include "common/TextHelpers.h"
#include "common/TextPadding.h"

namespace {

const QString dateTimePattern = QStringLiteral("dd-MM-yyyy hh:mm");

// The equals sign is part of what is compared: thanks to it the name sum does not match the line
// sum2=5.
QString prefixOf(const QString &name)
{
    return name + QLatin1Char('=');
}

} // namespace

QString nIntToStr(const QString &name, qint64 value, int decimals)
{
    if (decimals < 0)
        return prefixOf(name) + QString::number(value);
    QString v = scaledToText(value, decimals);
    // Zero decimals still get a point at the end; nIntFromStr then finds no digits after it (have
    // 0), while a line without a point leaves have at -1.
    if (decimals == 0)
        v += QLatin1Char('.');
    return prefixOf(name) + v;
}

qint64 nIntFromStr(const QString &line, const QString &name, int decimals, bool *ok)
{
    setBoolFlag(ok, true);
    const QString prefix = prefixOf(name);
    if (!line.startsWith(prefix)) {
        setBoolFlag(ok, false);
        return -1;
    }
    QString rest = line.mid(prefix.length());
    const int nul = rest.indexOf(QChar(0));
    if (nul >= 0)
        rest.truncate(nul);
    const int points = rest.count(QLatin1Char('.'));
    if (points > 1) {
        setBoolFlag(ok, false);
        return -1;
    }
    int have = -1;
    // The point is taken out and its place kept as a count: in 12.5 it stands at 2, so have is 4 -
    // 2 - 1 = 1 and strToInt64 gets 125 with one decimal.
    if (points == 1) {
        const int at = rest.indexOf(QLatin1Char('.'));
        have = rest.length() - at - 1;
        rest.remove(at, 1);
    }
    return strToInt64(rest, have, decimals, ok);
}

qint64 nIntFromStrDflt(const QString &line, const QString &name, int decimals, qint64 dflt, bool *ok)
{
    if (line.isEmpty()) {
        setBoolFlag(ok, true);
        return dflt;
    }
    return nIntFromStr(line, name, decimals, ok);
}

QString nStrToStr(const QString &name, const QString &text)
{
    return prefixOf(name) + text;
}

QString nStrFromStr(const QString &line, const QString &name, bool *ok)
{
    const QString prefix = prefixOf(name);
    if (!line.startsWith(prefix)) {
        setBoolFlag(ok, false);
        return QString();
    }
    setBoolFlag(ok, true);
    return line.mid(prefix.length()).trimmed();
}

QString nDatTimToStr(const QString &name, const QDateTime &time)
{
    return prefixOf(name) + time.toString(dateTimePattern);
}

// ok answers for the prefix alone: text after it that does not fit the pattern gives an invalid
// QDateTime with ok true.
QDateTime nDatTimFromStr(const QString &line, const QString &name, bool *ok)
{
    const QString prefix = prefixOf(name);
    if (!line.startsWith(prefix)) {
        setBoolFlag(ok, false);
        return QDateTime::currentDateTime();
    }
    setBoolFlag(ok, true);
    return QDateTime::fromString(line.mid(prefix.length()).trimmed(), dateTimePattern);
}

QString boolToNeqV(const QString &name, bool value)
{
    return QStringLiteral("%1=%2 ").arg(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString intToNeqV(const QString &name, int value)
{
    return QStringLiteral("%1=%2 ").arg(name).arg(value);
}
