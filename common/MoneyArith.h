#ifndef Z7_COMMON_MONEYARITH_H
#define Z7_COMMON_MONEYARITH_H

#include <QString>
#include <QtGlobal>

// Fixed-point arithmetic of amounts, quantities and rates.
// Amounts are in minor units (kopecks), quantities in units of the quantity
// scale (1000 for three decimals, read from the terminal settings at every
// call), rates in hundredths of a percent (10000 = 100 %). Products are formed
// in 64 bits; a negative product is truncated toward zero by every rounding
// kind. A zero divisor gives 0.

// Rounding kinds of cenaUMNkolvo and sumDIVkolvo.
enum RoundKind {
    roundHalfUp = 0,    // one added when 2r >= divisor
    roundUpFrom6 = 1,   // one added when 5r >= 3 x divisor (0.6 and up)
    roundDown = 2,      // never (so is every unknown kind)
    roundUp = 3         // one added when r > 0
};

// Largest line amount that cenaUMNkolvo gives.
const qint64 sumCap = 999999999;

// Integer standing for one whole unit of quantity: the scale the terminal
// settings hold, or 10 to the power dpKolvo before they exist.
[[nodiscard]] int kolvoScale();
// Source of the settings' scale, installed by the terminal settings (a
// negative answer while there are none), so this floor reads them without
// including them.
using KolvoScaleSource = int (*)();
extern KolvoScaleSource kolvoScaleSource;

// 10 to the power n (1 for n <= 0).
[[nodiscard]] int pwr10(int n);

[[nodiscard]] int cenaUMNkolvo(int price, int kolvo, bool *ok = nullptr, int kind = roundHalfUp);
// An amount formed in 64 bits, held inside what an int holds: beyond
// plus or minus the largest int it stays at that bound.
[[nodiscard]] int clampSum(qint64 v);
[[nodiscard]] int sumDIVkolvo(int sum, int kolvo, int kind = roundHalfUp);
[[nodiscard]] int kolvoUMNkolvo(int a, int b);
[[nodiscard]] int kolvoDIVkolvo(int a, int b);
[[nodiscard]] int int_kolvoDIVkolvo(int a, int b);

[[nodiscard]] int procAOfB(int a, int b);
[[nodiscard]] int procOfSum(int sum, int proc);
[[nodiscard]] int umnogRazd(int a, int b, int c);
[[nodiscard]] int umnogRazdCei(int a, int b, int c);
qint64 umnogRazdTrunc(int a, int b, int c);
[[nodiscard]] int nlgOfSum(int sum, int stavka);
[[nodiscard]] int nlgOfSumNlgs(int sum, int stavki, int stavka);

[[nodiscard]] int sumDIVUMNint(int a, int b);
[[nodiscard]] int round05(float x);
quint8 intToBcd(int n);
[[nodiscard]] int setIntOtDo(int from, int to, int value, int dflt);
[[nodiscard]] bool testIntOtDo(int from, int to, int value);

// Digits with `have` decimals rescaled to `want` decimals (-1: as they stand).
qint64 strToInt64(const QString &digits, int have, int want, bool *ok = nullptr);
qint64 uintToInt64(int n);
[[nodiscard]] bool isOdd(int n);
[[nodiscard]] int DigToInt(char c);
[[nodiscard]] bool isDig(char c);

#endif
