/*
 * Checks the Russian wording of numbers and of money amounts. Fixed tables pin numToText over its
 * range of 0 to 999999999 and the refusal text outside it; sumToText then adds the rouble and
 * kopeck words, which come from global pointers that AmountSettings swaps for one scope. A last
 * test rebuilds larger numbers from separately worded groups of three digits and compares them
 * with the direct result. Tests reuse one NumToText object for many calls, so state left over from
 * an earlier call would show up as a wrong text.
 */
#include <gtest/gtest.h>

#include "settings/NastrTerm.h"
#include "tables/NumToText.h"

namespace {

struct WordsCase
{
    int n;
    const char *words;
};

} // namespace

TEST(NumToText, NumbersInWordsAcrossMagnitudes)
{
    // Each non-zero text ends in a space, so groups can be joined directly; "НОЛЬ" has none. A
    // zero group is left out: 1000001 goes from the million straight to ОДИН. The group word
    // follows the last two digits, so 11000 takes ТЫСЯЧ but 21000 takes ТЫСЯЧА.
    const WordsCase cases[] = {
        {0, "НОЛЬ"},
        {1, "ОДИН "},
        {2, "ДВА "},
        {5, "ПЯТЬ "},
        {10, "ДЕСЯТЬ "},
        {11, "ОДИННАДЦАТЬ "},
        {14, "ЧЕТЫРНАДЦАТЬ "},
        {19, "ДЕВЯТНАДЦАТЬ "},
        {20, "ДВАДЦАТЬ "},
        {21, "ДВАДЦАТЬ ОДИН "},
        {40, "СОРОК "},
        {99, "ДЕВЯНОСТО ДЕВЯТЬ "},
        {100, "СТО "},
        {101, "СТО ОДИН "},
        {112, "СТО ДВЕНАДЦАТЬ "},
        {999, "ДЕВЯТЬСОТ ДЕВЯНОСТО ДЕВЯТЬ "},
        {1000, "ОДНА ТЫСЯЧА "},
        {1001, "ОДНА ТЫСЯЧА ОДИН "},
        {2000, "ДВЕ ТЫСЯЧИ "},
        {2001, "ДВЕ ТЫСЯЧИ ОДИН "},
        {3002, "ТРИ ТЫСЯЧИ ДВА "},
        {4000, "ЧЕТЫРЕ ТЫСЯЧИ "},
        {5000, "ПЯТЬ ТЫСЯЧ "},
        {10000, "ДЕСЯТЬ ТЫСЯЧ "},
        {11000, "ОДИННАДЦАТЬ ТЫСЯЧ "},
        {12345, "ДВЕНАДЦАТЬ ТЫСЯЧ ТРИСТА СОРОК ПЯТЬ "},
        {21000, "ДВАДЦАТЬ ОДНА ТЫСЯЧА "},
        {22000, "ДВАДЦАТЬ ДВЕ ТЫСЯЧИ "},
        {40000, "СОРОК ТЫСЯЧ "},
        {100000, "СТО ТЫСЯЧ "},
        {101000, "СТО ОДНА ТЫСЯЧА "},
        {111111, "СТО ОДИННАДЦАТЬ ТЫСЯЧ СТО ОДИННАДЦАТЬ "},
        {1000000, "ОДИН МИЛЛИОН "},
        {1000001, "ОДИН МИЛЛИОН ОДИН "},
        {1020000, "ОДИН МИЛЛИОН ДВАДЦАТЬ ТЫСЯЧ "},
        {2000000, "ДВА МИЛЛИОНА "},
        {5000001, "ПЯТЬ МИЛЛИОНОВ ОДИН "},
        {11000000, "ОДИННАДЦАТЬ МИЛЛИОНОВ "},
        {21001000, "ДВАДЦАТЬ ОДИН МИЛЛИОН ОДНА ТЫСЯЧА "},
        {100000000, "СТО МИЛЛИОНОВ "},
        {999999999,
         "ДЕВЯТЬСОТ ДЕВЯНОСТО ДЕВЯТЬ МИЛЛИОНОВ ДЕВЯТЬСОТ ДЕВЯНОСТО ДЕВЯТЬ ТЫСЯЧ "
         "ДЕВЯТЬСОТ ДЕВЯНОСТО ДЕВЯТЬ "},
    };
    NumToText ntt;
    for (const WordsCase &c : cases) {
        // Starts as the opposite of the expected value, so the call itself has to set it.
        bool ok = false;
        EXPECT_EQ(ntt.numToText(c.n, &ok).toStdString(), std::string(c.words)) << c.n;
        EXPECT_TRUE(ok) << c.n;
    }
}

TEST(NumToText, OutOfRangeNumbers)
{
    NumToText ntt;
    // The first value is one above the largest worded number. The last is the smallest int,
    // written as a difference because 2147483648 does not fit an int literal.
    for (int n : {1000000000, -1, -2147483647 - 1}) {
        bool ok = true;
        EXPECT_EQ(ntt.numToText(n, &ok).toStdString(), "ОЧЕНЬ БОЛЬШОЕ ЧИСЛО") << n;
        EXPECT_FALSE(ok) << n;
    }
    // The working flags of a call do not leak into the next one.
    EXPECT_EQ(ntt.numToText(10, nullptr).toStdString(), "ДЕСЯТЬ ");
    // The result is dropped on purpose: the call is made for the traces that a number with
    // millions and thousands could leave in the object before the plain 5.
    ntt.numToText(3010000);
    EXPECT_EQ(ntt.numToText(5).toStdString(), "ПЯТЬ ");
}

namespace {

// Decimal places of amounts and the rouble and kopeck words for one test.
class AmountSettings
{
public:
    // Keeps the old pointers first, then aims the globals at strings owned by this object, so it
    // has to outlive the calls that read them.
    AmountSettings(int summa, const char *rub, const char *kop)
        : oldSumma(dpSumma), oldRub(dpRubli), oldKop(dpKopejki), rubText(QString::fromUtf8(rub)),
          kopText(QString::fromUtf8(kop))
    {
        dpSumma = summa;
        dpRubli = &rubText;
        dpKopejki = &kopText;
    }
    // The body runs before the member strings are destroyed, so the globals stop pointing at them
    // in time.
    ~AmountSettings()
    {
        dpSumma = oldSumma;
        dpRubli = oldRub;
        dpKopejki = oldKop;
    }

private:
    int oldSumma;
    QString *oldRub;
    QString *oldKop;
    QString rubText;
    QString kopText;
};

} // namespace

TEST(NumToText, AmountsInWords)
{
    AmountSettings s(2, "руб.", "коп.");
    NumToText ntt;
    struct Case
    {
        int amount;
        int decimals;
        const char *text;
    };
    // The amount splits at the given decimals: 12345 is 123 and 45 with two, 12 and 345 with
    // three, though dpSumma stays 2. Kopecks are padded to two digits in both cases, so 12005 with
    // three gives 05. The double space is the number's own trailing space plus a separator; "НОЛЬ"
    // shows just one. The smallest int still gives its 48 kopecks, although its negation does not
    // fit an int.
    const Case cases[] = {
        {12345, 2, "СТО ДВАДЦАТЬ ТРИ  руб. 45 коп."},
        {0, 2, "НОЛЬ руб. 00 коп."},
        {-150, 2, "-ОДИН  руб. 50 коп."},
        {5, 2, "НОЛЬ руб. 05 коп."},
        {100, 2, "ОДИН  руб. 00 коп."},
        {200100, 2, "ДВЕ ТЫСЯЧИ ОДИН  руб. 00 коп."},
        {2147483647, 2, "ДВАДЦАТЬ ОДИН МИЛЛИОН ЧЕТЫРЕСТА СЕМЬДЕСЯТ ЧЕТЫРЕ ТЫСЯЧИ "
                        "ВОСЕМЬСОТ ТРИДЦАТЬ ШЕСТЬ  руб. 47 коп."},
        {-2147483647 - 1, 2, "-ДВАДЦАТЬ ОДИН МИЛЛИОН ЧЕТЫРЕСТА СЕМЬДЕСЯТ ЧЕТЫРЕ ТЫСЯЧИ "
                             "ВОСЕМЬСОТ ТРИДЦАТЬ ШЕСТЬ  руб. 48 коп."},
        {12345, 3, "ДВЕНАДЦАТЬ  руб. 345 коп."},
        {12005, 3, "ДВЕНАДЦАТЬ  руб. 05 коп."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ntt.sumToText(c.amount, c.decimals).toStdString(), std::string(c.text)) << c.amount;
}

// Without decimals the text stops after the rouble word and a space, and a number too big for
// words still gets that word. The setting words are used as given, not inflected: 21 is followed
// by "рублей". The inner blocks restore the first settings before the second are made.
TEST(NumToText, AmountsWithoutKopecksAndOtherWords)
{
    {
        AmountSettings s(0, "руб.", "коп.");
        NumToText ntt;
        EXPECT_EQ(ntt.sumToText(12345, 0).toStdString(), "ДВЕНАДЦАТЬ ТЫСЯЧ ТРИСТА СОРОК ПЯТЬ  руб. ");
        EXPECT_EQ(ntt.sumToText(1234567890, 0).toStdString(), "ОЧЕНЬ БОЛЬШОЕ ЧИСЛО руб. ");
    }
    {
        AmountSettings s(2, "рублей", "копеек");
        NumToText ntt;
        EXPECT_EQ(ntt.sumToText(2101, 2).toStdString(), "ДВАДЦАТЬ ОДИН  рублей 01 копеек.");
    }
}

namespace {

// Form of the group word by the last two digits: 0 after 1, 1 after 2-4, 2 otherwise.
int formOf(int k)
{
    // The teens are tested before the last digit: 111 gives 11 and form 2, although it ends in 1,
    // while 21 gives form 0 and 22 form 1.
    const int t = k % 100;
    if (t >= 11 && t <= 19)
        return 2;
    const int d = k % 10;
    return d == 1 ? 0 : (d >= 2 && d <= 4 ? 1 : 2);
}

} // namespace

// The words below a thousand come from numToText itself, so this checks how groups are joined and
// inflected, not those words.
TEST(NumToText, GroupsComposeByTheRussianRules)
{
    NumToText ntt;
    const char *thousand[] = {"ТЫСЯЧА ", "ТЫСЯЧИ ", "ТЫСЯЧ "};
    const char *million[] = {"МИЛЛИОН ", "МИЛЛИОНА ", "МИЛЛИОНОВ "};
    // A zero group adds nothing here, whereas numToText(0) would put "НОЛЬ" into the middle of a
    // number.
    auto units = [&](int k) { return k == 0 ? QString() : ntt.numToText(k); };
    // Thousands are feminine: the masculine ОДИН and ДВА at the end become ОДНА and ДВЕ.
    auto thousands = [&](int k) {
        if (k == 0)
            return QString();
        QString w = ntt.numToText(k);
        // The trailing space in the pattern matters: it matches a final ОДИН, as in 21, but not
        // ОДИННАДЦАТЬ. The cut lengths 5 and 4 include that space.
        if (w.endsWith(QString::fromUtf8("ОДИН ")))
            w = w.left(w.length() - 5) + QString::fromUtf8("ОДНА ");
        else if (w.endsWith(QString::fromUtf8("ДВА ")))
            w = w.left(w.length() - 4) + QString::fromUtf8("ДВЕ ");
        return w + QString::fromUtf8(thousand[formOf(k)]);
    };
    // Millions are masculine, so ОДИН and ДВА stay as they are.
    auto millions = [&](int k) { return k == 0 ? QString() : ntt.numToText(k) + QString::fromUtf8(million[formOf(k)]); };

    for (int k = 1; k <= 999; ++k) {
        EXPECT_EQ(ntt.numToText(k * 1000), thousands(k)) << k;
        EXPECT_EQ(ntt.numToText(k * 1000000), millions(k)) << k;
    }
    // Mixed groups, with the zero groups in between.
    const int parts[] = {0, 1, 2, 4, 5, 10, 11, 12, 19, 20, 21, 22, 100, 101, 111, 112, 200, 999};
    // The 18 values in three positions reach 999999999 at most, which is still in range.
    for (int a : parts)
        for (int b : parts)
            for (int c : parts) {
                const int n = a * 1000000 + b * 1000 + c;
                // Zero has no groups, so the composed text would be empty while numToText gives
                // "НОЛЬ".
                if (n == 0)
                    continue;
                EXPECT_EQ(ntt.numToText(n), millions(a) + thousands(b) + units(c)) << n;
            }
}
