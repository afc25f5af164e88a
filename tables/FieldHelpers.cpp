/*
 * Sorts field type codes into classes, trims runs of one character, reads dates and times from
 * fixed-width text, and reads or sets the item list of an enumeration field. The functions keep no
 * state of their own; setting items changes the layout passed in. The get functions for dates and
 * times return the current date or time on failure, so a caller that passes a null ok cannot tell
 * a failed reading from a real one.
 */
#include "tables/FieldHelpers.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

bool isText(int type)
{
    return type == BinFldDsr::TEXT || type == BinFldDsr::TEXTLFF || type == BinFldDsr::TEXTLZ;
}

bool isDigit(int type)
{
    return type == BinFldDsr::DIGIT || type == BinFldDsr::DIGITLFF || type == BinFldDsr::DIGITLZ;
}

bool isNumber(int type)
{
    switch (type) {
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::PROCENT:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::DNINEDELI:
    case BinFldDsr::CHISLAMESJACA:
        return true;
    default:
        return false;
    }
}

bool isBcd(int type)
{
    return type == BinFldDsr::BCD || type == BinFldDsr::BCDR0 || type == BinFldDsr::BCDLF;
}

bool isDateTime(int type)
{
    switch (type) {
    case BinFldDsr::DATE:
    case BinFldDsr::TIME:
    case BinFldDsr::DATETIME:
    case BinFldDsr::TIMEHM:
    case BinFldDsr::DATETIMEHM:
    case BinFldDsr::DATEYYYY:
    case BinFldDsr::DATEDOT:
        return true;
    default:
        return false;
    }
}

namespace {

// Cuts from the end, but not below keep characters: with '0', "1200" gives "12", while "000" gives
// "0" for keep 1 and an empty text for keep 0.
template <typename S, typename C>
S trailingRun(const S &text, C ch, int keep)
{
    int n = text.size();
    while (n > keep && text.at(n - 1) == ch)
        --n;
    return text.left(n);
}

// The loop stops before the last character, so "007" gives "7" and "000" gives "0". An empty text
// comes back empty.
template <typename S, typename C>
S headingRun(const S &text, C ch)
{
    int i = 0;
    while (i < text.size() - 1 && text.at(i) == ch)
        ++i;
    return text.mid(i);
}

} // namespace

QString mtrailing(const QString &text, QChar ch) { return trailingRun(text, ch, 1); }
QString mheading(const QString &text, QChar ch) { return headingRun(text, ch); }
QByteArray mtrailing(const QByteArray &text, char ch) { return trailingRun(text, ch, 1); }
QByteArray mheading(const QByteArray &text, char ch) { return headingRun(text, ch); }
QString mtrailingz(const QString &text, QChar ch) { return trailingRun(text, ch, 0); }
QByteArray mtrailingz(const QByteArray &text, char ch) { return trailingRun(text, ch, 0); }

int dpFromNumber(const QString &text)
{
    const int n = text.count(QLatin1Char('.'));
    if (n == 0)
        return -1;
    if (n > 1)
        return -2;
    // "12.50" has 5 characters with the point at index 2, which gives 2; "12." gives 0.
    return text.size() - text.indexOf(QLatin1Char('.')) - 1;
}

int toNearEven(int n)
{
    // Integer division drops the half, so for non-negative n odd values round up: 5 gives 6, 4
    // stays 4.
    return (n + 1) / 2 * 2;
}

namespace {

QDate readDate(const QString &text, bool *ok, const QString &sep, int yearDigits)
{
    const QString s = sep.isEmpty() ? text.mid(2, 1) : sep;
    const int sl = s.size();
    // The length must fit exactly: a one-character separator and a four-digit year need 10
    // characters. Both separators must equal s, so "01.02/2024" fails even when sep is empty.
    bool good = !s.isEmpty() && text.size() == 2 * sl + 4 + yearDigits
                && text.mid(2, sl) == s && text.mid(4 + sl, sl) == s;
    QDate date;
    if (good) {
        bool okD = false, okM = false, okY = false;
        const int d = text.mid(0, 2).toInt(&okD);
        const int m = text.mid(2 + sl, 2).toInt(&okM);
        int y = text.right(yearDigits).toInt(&okY);
        if (yearDigits == 2)
            y += 2000;
        good = okD && okM && okY && QDate::isValid(y, m, d);
        if (good)
            date = QDate(y, m, d);
    }
    if (ok)
        *ok = good;
    return good ? date : QDate::currentDate();
}

} // namespace

QDate getDate_ddMMyy(const QString &text, bool *ok, const QString &sep)
{
    return readDate(text, ok, sep, 2);
}

QDate getDate_ddMMyyyy(const QString &text, bool *ok, const QString &sep)
{
    return readDate(text, ok, sep, 4);
}

QTime parseTime_HHmmss(const QString &text)
{
    // Read by hand: Qt's parser of formats goes through the local time zone,
    // which the C library checks on disk at every call, and the journals
    // read a time from every document they hold.
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return QTime();
    int v[3];
    for (int i = 0; i < 3; ++i) {
        // The digit pairs start at 0, 3 and 6. The range test admits ASCII digits only, which
        // keeps the subtraction below within 0 to 9.
        const QChar a = text.at(3 * i), b = text.at(3 * i + 1);
        if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9'))
            return QTime();
        v[i] = (a.unicode() - '0') * 10 + (b.unicode() - '0');
    }
    // "25:00:00" passes the digit tests and is refused here.
    return QTime::isValid(v[0], v[1], v[2]) ? QTime(v[0], v[1], v[2]) : QTime();
}

QTime getTime_HHmmss(const QString &text, bool *ok)
{
    const QTime t = parseTime_HHmmss(text);
    const bool good = t.isValid();
    if (ok)
        *ok = good;
    return good ? t : QTime::currentTime();
}

QTime getTime_HHmm(const QString &text, bool *ok)
{
    // "09:30" is read as "09:30:00"; a text that already has seconds becomes too long and fails.
    return getTime_HHmmss(text + QStringLiteral(":00"), ok);
}

QStringList *getEnumItems(BinTabDsr *tab, const QString &name)
{
    BinFldDsr *f = tab && tab->flds ? TabDsr::getBinFldDsr(name, tab->flds) : nullptr;
    // This is the field's own pointer, not a copy, so edits to the list show in the layout.
    return f ? f->enumTexts : nullptr;
}

bool setEnumItems(BinTabDsr *tab, const QString &name, QStringList *items)
{
    BinFldDsr *f = tab && tab->flds ? TabDsr::getBinFldDsr(name, tab->flds) : nullptr;
    if (!f)
        return false;
    f->enumTexts = items;
    // A default already set is kept, even one taken from a list set earlier.
    if (f->dflt.isEmpty() && items && !items->isEmpty())
        f->dflt = items->first();
    return true;
}
