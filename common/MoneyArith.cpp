#include "common/MoneyArith.h"

#include "common/Globals.h"
#include "common/TextHelpers.h"

#include <QDebug>
#include <limits>

namespace {

// Quotient of p / d with the rounding kind applied. The remainder keeps the
// sign of the dividend; one is only ever added, so a negative quotient stays
// truncated toward zero. A negative divisor is moved to the dividend first,
// so an exact quotient is never rounded.
qint64 divRound(qint64 p, qint64 d, int kind)
{
    if (d == 0)
        return 0;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    const qint64 q = p / d;
    const qint64 r = p % d;
    bool add = false;
    switch (kind) {
    case roundHalfUp:
        add = 2 * r >= d;
        break;
    case roundUpFrom6:
        add = 5 * r >= 3 * d;
        break;
    case roundUp:
        add = r > 0;
        break;
    default:
        break;
    }
    return add ? q + 1 : q;
}

} // namespace

KolvoScaleSource kolvoScaleSource = nullptr;

int pwr10(int n)
{
    int r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

int kolvoScale()
{
    // Before the terminal settings exist the scale follows the quantity decimals.
    const int scale = kolvoScaleSource ? kolvoScaleSource() : -1;
    return scale >= 0 ? scale : pwr10(dpKolvo);
}

int kolvoUMNkolvo(int a, int b)
{
    const int s = kolvoScale();
    if (a == s)
        return b;
    if (b == s)
        return a;
    return static_cast<int>(divRound(qint64(a) * b, s, roundHalfUp));
}

int cenaUMNkolvo(int price, int kolvo, bool *ok, int kind)
{
    const int s = kolvoScale();
    if (kolvo == s) {
        if (ok)
            *ok = true;
        return price;
    }
    const qint64 q = divRound(qint64(price) * kolvo, s, kind);
    if (q > sumCap) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return clampSum(q);
}

int clampSum(qint64 v)
{
    const qint64 top = std::numeric_limits<int>::max();
    return static_cast<int>(qBound(-top, v, top));
}

int sumDIVkolvo(int sum, int kolvo, int kind)
{
    const int s = kolvoScale();
    if (kolvo == s)
        return sum;
    return clampSum(divRound(qint64(s) * sum, kolvo, kind));
}

int kolvoDIVkolvo(int a, int b)
{
    const int s = kolvoScale();
    if (b == s)
        return a;
    if (b < s || a < b || a < s)
        return 0;
    return static_cast<int>(qint64(a) * s / b);
}

int int_kolvoDIVkolvo(int a, int b)
{
    if (b == 0)
        return 0;
    if (a < 0)
        return -1;
    return a / b;
}

int procAOfB(int a, int b)
{
    return static_cast<int>(divRound(qint64(a) * 10000, b, roundHalfUp));
}

int procOfSum(int sum, int proc)
{
    return static_cast<int>(divRound(qint64(sum) * proc, 10000, roundHalfUp));
}

int umnogRazd(int a, int b, int c)
{
    return static_cast<int>(divRound(qint64(a) * b, c, roundHalfUp));
}

int umnogRazdCei(int a, int b, int c)
{
    return static_cast<int>(divRound(qint64(a) * b, c, roundUp));
}

qint64 umnogRazdTrunc(int a, int b, int c)
{
    return divRound(qint64(a) * b, c, roundDown);
}

int nlgOfSum(int sum, int stavka)
{
    return static_cast<int>(divRound(qint64(sum) * stavka, 10000 + qint64(stavka), roundHalfUp));
}

int nlgOfSumNlgs(int sum, int stavki, int stavka)
{
    return static_cast<int>(divRound(qint64(sum) * stavka, 10000 + qint64(stavki), roundHalfUp));
}

int sumDIVUMNint(int a, int b)
{
    int rez = a;
    if (b != 1 && b != 0 && !(b == -1 && a == std::numeric_limits<int>::min()))
        rez = (a / b) * b;
    qDebug() << "sumDIVUMNint:" << b << a << rez;
    return rez;
}

int round05(float x)
{
    const int n = static_cast<int>(x);
    return (x - n >= 0.5f) ? n + 1 : n;
}

quint8 intToBcd(int n)
{
    return static_cast<quint8>((n % 10) + (n / 10) * 16);
}

int setIntOtDo(int from, int to, int value, int dflt)
{
    return testIntOtDo(from, to, value) ? value : dflt;
}

bool testIntOtDo(int from, int to, int value)
{
    return from <= value && value <= to;
}

qint64 strToInt64(const QString &digits, int have, int want, bool *ok)
{
    auto fail = [ok]() -> qint64 {
        if (ok)
            *ok = false;
        return 0;
    };
    // A whole signed decimal number: no point, no blanks.
    int start = 0;
    if (!digits.isEmpty() && (digits.at(0) == QLatin1Char('-') || digits.at(0) == QLatin1Char('+')))
        start = 1;
    if (!isAllDigits(digits.mid(start)))
        return fail();
    bool parsed = false;
    qint64 v = digits.toLongLong(&parsed, 10);
    if (!parsed)
        return fail();
    if (want != -1) {
        if (have != 0 && have != -1) {
            if (want < have)
                return fail();
            want -= have;
        }
        for (int i = 0; i < want; ++i) {
            if (v > std::numeric_limits<qint64>::max() / 10 || v < std::numeric_limits<qint64>::min() / 10)
                return fail();
            v *= 10;
        }
    }
    if (ok)
        *ok = true;
    return v;
}

qint64 uintToInt64(int n)
{
    const quint32 u = static_cast<quint32>(n);
    qDebug() << "uintToInt64:" << n << QString::number(u);
    return static_cast<qint64>(u);
}

bool isOdd(int n)
{
    return (n & 1) != 0;
}

int DigToInt(char c)
{
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

bool isDig(char c)
{
    return c >= '0' && c <= '9';
}
