#include "common/MNumbersWorks.h"

#include <QLocale>

#include <cmath>

static float powerOfTen(int digits)
{
    return std::pow(10.0f, float(digits));
}

// Nearest integer, halves going up (2.5 gives 3, -2.5 gives -2).
static double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

QString MNumbersWorks::weightToLocale(double x)
{
    return QLocale().toString(x, 'f', 3);
}

QString MNumbersWorks::priceToLocale(double x)
{
    return QLocale().toString(x, 'f', 2);
}

double MNumbersWorks::roundToFractSize(double x, int digits)
{
    const float p = powerOfTen(digits);
    // The rounded value stays a double: squeezed into 32 bits, an amount of
    // more than 2^31 minor units would wrap around.
    return roundHalfUp(x * double(p)) / double(p);
}

qint64 MNumbersWorks::getIntPart(double x, int digits)
{
    const double r = roundToFractSize(x, digits);
    return qint64(std::fabs(std::trunc(r)));
}

qint64 MNumbersWorks::getFractPart(double x, int digits)
{
    if (digits <= 0)
        return 0;
    const double r = std::fabs(roundToFractSize(x, digits));
    const double frac = r - std::trunc(r);
    return qint64(roundHalfUp(frac * double(powerOfTen(digits))));
}

int MNumbersWorks::getSign(double x)
{
    return x < 0 ? 1 : 0;
}

QString MNumbersWorks::getSignToString(double x)
{
    return x < 0 ? QStringLiteral("-") : QString();
}

QString MNumbersWorks::getFixedNumberToString(qint64 n, int count, QChar fill)
{
    // No count (or a negative one, which a too small total width of
    // getFloatNumberToString gives) keeps all digits; so does a count of 19
    // and more, whose power of ten lies beyond 64 bits.
    if (count <= 0)
        return QString::number(n);
    if (count >= 19)
        return QString::number(n).rightJustified(count, fill);
    const qint64 mod = qint64(std::llround(std::pow(10.0, count)));
    return QString::number(n % mod).rightJustified(count, fill);
}

QString MNumbersWorks::getIntPartToString(double x, int width, int digits, QChar fill)
{
    return getFixedNumberToString(getIntPart(x, digits), width, fill);
}

QString MNumbersWorks::getFractPartToString(double x, int digits)
{
    if (digits <= 0)
        return QString();
    return QString::number(getFractPart(x, digits)).rightJustified(digits, QLatin1Char('0'));
}

QString MNumbersWorks::getFractPartNotNullToString(double x, int digits)
{
    if (digits <= 0)
        return QString();
    return QString::number(getFractPart(x, digits));
}

QString MNumbersWorks::getFloatNumberToString(double x, int total, int digits)
{
    return getIntPartToString(x, total - digits, digits, QLatin1Char('0')) + getFractPartToString(x, digits);
}

double MNumbersWorks::setDoubleFromString(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0.0;
}
