#include <gtest/gtest.h>

#include "common/TextHelpers.h"

#include <QDebug>
#include <QRegularExpression>

#include <cstdio>

TEST(TextHelpers, JoiningAndFlags)
{
    EXPECT_EQ(strPlusNl("", "b"), "b");
    EXPECT_EQ(strPlusNl("a", ""), "a");
    EXPECT_EQ(strPlusNl("a", "b"), "a\nb");
    EXPECT_EQ(appendCrNlIfNePust("", "b"), "b");
    EXPECT_EQ(appendCrNlIfNePust("a", ""), "a\r\n");
    EXPECT_EQ(toBigLit(true, QString::fromUtf8("Абв")), QString::fromUtf8("АБВ"));
    EXPECT_EQ(toBigLit(false, QString::fromUtf8("Абв")), QString::fromUtf8("абв"));
    EXPECT_EQ(getStrPoFlag(false, "a", "b"), "b");
    bool flag = false;
    setBoolFlag(&flag, true);
    EXPECT_TRUE(flag);
    setBoolFlag(nullptr, true);  // no flag to set: nothing happens
}

// A text told to be written as it stands between quotes is what the debug
// stream writes for it; the others are left to the stream.
TEST(TextHelpers, TextsTheDebugStreamQuotesAsTheyStand)
{
    const struct {
        const char *text;
        bool asIs;
    } cases[] = {{"", true},        {"4600000000015", true}, {" a~b ", true},   {"a\"b", false},
                 {"a\\b", false},  {"a\tb", false},         {"a\x7f", false}, {"код", false}};
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(debugQuotesAsIs(text), c.asIs) << c.text;
        QString streamed;
        QDebug(&streamed).nospace() << text;
        if (c.asIs) {
            EXPECT_EQ(streamed, QLatin1Char('"') + text + QLatin1Char('"')) << c.text;
        }
    }
}

// The digits written are those of printf's "%0<width>d", in place of the
// ones before them and not past their width.
TEST(TextHelpers, ZeroPaddedDigits)
{
    const struct {
        int value, width;
    } cases[] = {{0, 2}, {5, 2}, {9, 2}, {10, 2}, {59, 2}, {99, 2}, {0, 3}, {7, 3}, {999, 3},
                 {1, 4}, {2027, 4}, {9999, 4}, {0, 6}, {42, 6}, {999999, 6}};
    for (const auto &c : cases) {
        char want[16];
        const int n = std::snprintf(want, sizeof want, "%0*d", c.width, c.value);
        char got[16];
        std::fill(std::begin(got), std::end(got), '#');
        got[0] = '>';
        char *at = got + 1;
        putZeroPadded(&at, c.value, c.width);
        EXPECT_EQ(at - got, c.width + 1) << c.value;
        EXPECT_EQ(std::string(got, size_t(c.width + 2)), '>' + std::string(want, size_t(n)) + '#') << c.value;
    }
}

TEST(TextHelpers, ListSearches)
{
    EXPECT_TRUE(isStrContSl(QString::fromUtf8("Пиво светлое"), {"вино", QString::fromUtf8("ПИВО")}));
    EXPECT_FALSE(isStrContSl("", {""}));
    EXPECT_FALSE(isStrContSl("milk", {"beer"}));

    const QStringList lines{"port=1", "host:a:host:b", "host:c"};
    EXPECT_EQ(getKeyValFromSl(lines, "host", ":"), "a:b");
    EXPECT_EQ(getKeyValFromSl(lines, "Host", ":"), "");
    EXPECT_EQ(getKeyValFromSl(lines, "port", "="), "1");

    EXPECT_EQ(trailEmptyStr({"a", "", ""}), QStringList{"a"});
    EXPECT_EQ(trailEmptyStr({"a", "b"}), (QStringList{"a", "b"}));
    EXPECT_EQ(trailEmptyStr({"", ""}), QStringList());
    EXPECT_EQ(trailEmptyStr({"", "a", ""}), (QStringList{"", "a"}));
}

TEST(TextHelpers, TextTests)
{
    EXPECT_TRUE(isRus(QString::fromUtf8("abc ё")));
    EXPECT_TRUE(isRus(QString::fromUtf8("Ж")));
    EXPECT_FALSE(isRus("abc 123"));
    EXPECT_FALSE(isRus(QString::fromUtf8("Ї")));  // Ukrainian letter, not Russian

    EXPECT_TRUE(isAllDigits("0123456789"));
    EXPECT_FALSE(isAllDigits(""));
    EXPECT_FALSE(isAllDigits("12 3"));
    EXPECT_FALSE(isAllDigits("-12"));
    EXPECT_FALSE(isAllDigits(QString::fromUtf8("12٣")));  // a digit of another script

    EXPECT_TRUE(testTelNom("+79161234567"));
    EXPECT_TRUE(testTelNom("+1234567"));
    EXPECT_FALSE(testTelNom("9161234567"));
    EXPECT_FALSE(testTelNom("+791612345678"));
    EXPECT_FALSE(testTelNom("+7916-23456"));
    EXPECT_FALSE(testTelNom("+123456"));

    EXPECT_TRUE(testIPA("192.168.0.1"));
    EXPECT_TRUE(testIPA("255.255.255.255"));
    EXPECT_FALSE(testIPA("256.1.1.1"));
    EXPECT_FALSE(testIPA("1.2.3"));
    EXPECT_FALSE(testIPA("1.2.3.4 "));
    EXPECT_FALSE(testIPA("1.2.3.4.5"));

    EXPECT_TRUE(eqIPA("10.0.0.1", "10.000.0.01"));
    EXPECT_FALSE(eqIPA("10.0.0.1", "10.0.0.2"));
    EXPECT_FALSE(eqIPA("10.0.0", "10.0.0"));
    EXPECT_FALSE(eqIPA("a.b.c.d", "a.b.c.d"));

    const QString u = creUUID();
    EXPECT_TRUE(QRegularExpression("\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z")
                    .match(u)
                    .hasMatch())
        << u.toStdString();
    EXPECT_NE(u, creUUID());
}
