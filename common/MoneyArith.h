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
int kolvoScale();
// Source of the settings' scale, installed by the terminal settings (a
// negative answer while there are none), so this floor reads them without
// including them.
using KolvoScaleSource = int (*)();
extern KolvoScaleSource kolvoScaleSource;

// 10 to the power n (1 for n <= 0).
int pwr10(int n);

int cenaUMNkolvo(int price, int kolvo, bool *ok = nullptr, int kind = roundHalfUp);
// An amount formed in 64 bits, held inside what an int holds: beyond
// plus or minus the largest int it stays at that bound.
int clampSum(qint64 v);
int sumDIVkolvo(int sum, int kolvo, int kind = roundHalfUp);
int kolvoUMNkolvo(int a, int b);
int kolvoDIVkolvo(int a, int b);
int int_kolvoDIVkolvo(int a, int b);

int procAOfB(int a, int b);
int procOfSum(int sum, int proc);
int umnogRazd(int a, int b, int c);
int umnogRazdCei(int a, int b, int c);
qint64 umnogRazdTrunc(int a, int b, int c);
int nlgOfSum(int sum, int stavka);
int nlgOfSumNlgs(int sum, int stavki, int stavka);

int sumDIVUMNint(int a, int b);
int round05(float x);
quint8 intToBcd(int n);
int setIntOtDo(int from, int to, int value, int dflt);
bool testIntOtDo(int from, int to, int value);

// Digits with `have` decimals rescaled to `want` decimals (-1: as they stand).
qint64 strToInt64(const QString &digits, int have, int want, bool *ok = nullptr);
qint64 uintToInt64(int n);
bool isOdd(int n);
int DigToInt(char c);
bool isDig(char c);

#endif
