/*
 * Checks the text helpers for building and reading documents: escaping for XML and JSON, filling
 * placeholders, matching star patterns and looking up parameters. Many of them report through an
 * output argument besides the result, and the cases pin both, including what is left there after a
 * failure. Several cases preset the flag to the opposite of the expected value, so a call that did
 * not write it would fail. The debug-variant test works on global variables and resets them before
 * and after.
 */
#include "common/EscapeLookup.h"
#include "common/ParaStrok.h"
#include "common/Globals.h"
#include "common/SysLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EscapeXml, EscapesAllFiveCharactersOnce)
{
    struct Case { const char *in; const char *out; } cases[] = {
        { "a\"b&c", "a&quot;b&amp;c" },
        { "&quot;", "&amp;quot;" },
        { "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;" },
        { "О'Нил & сыновья", "О&apos;Нил &amp; сыновья" },
        { "", "" },
    };
    for (const auto &c : cases) {
        QString s = QString::fromUtf8(c.in);
        // Works in place and does not recognise text already escaped: &quot; becomes &amp;quot;. A
        // value must therefore pass through it once. The ampersands that the escapes bring in are
        // not escaped again.
        strToXml(&s);
        EXPECT_EQ(s, QString::fromUtf8(c.out)) << c.in;
    }
    QString amp = "a&\"<";
    strToXmlAmp(&amp);
    EXPECT_EQ(amp, "a&amp;\"<");
}

TEST(EscapeXml, SeparatorAndDle)
{
    QString s = "a,b,,c";
    sepToXml(&s, ',');
    // Two separators in a row give two marks, so the empty field between them is kept.
    EXPECT_EQ(s, "a&quot;sep&quot;b&quot;sep&quot;&quot;sep&quot;c");

    QString d = QString("a;b") + QChar(0x10) + "c";
    // A DLE already in the text becomes a space before the semicolons turn into DLE; otherwise the
    // way back would make a semicolon of it. That is why the round trip ends in "a;b c" and not in
    // the original.
    semicolToDle(&d);
    EXPECT_EQ(d, QString("a") + QChar(0x10) + "b c");
    semicolFromDle(&d);
    EXPECT_EQ(d, "a;b c");
}

TEST(EscapeJson, EncodesByTheStandard)
{
    EXPECT_EQ(stringToJsonString(""), "");
    // Control characters take the four-digit form, even those with a short escape such as \t;
    // Cyrillic letters stay as they are.
    EXPECT_EQ(stringToJsonString("a\tb"), "a\\u0009b");
    EXPECT_EQ(stringToJsonString("a\\b\"c"), "a\\\\b\\\"c");
    EXPECT_EQ(stringToJsonString(QString::fromUtf8("Хлеб\n\x1f")),
              QString::fromUtf8("Хлеб\\u000a\\u001f"));
    EXPECT_EQ(utfStringToJsonString(QString::fromUtf8("Сок \"Я\"\r")),
              QString::fromUtf8("Сок \\\"Я\\\"\\u000d"));
}

TEST(EscapeJson, DecodesByTheStandard)
{
    struct Case { const char *in; const char *out; } cases[] = {
        { "\\u0041", "A" },
        { "\\u0410\\u0431", "Аб" },
        { "a\\nb\\tc\\r", "a\nb\tc\r" },
        { "\\\"q\\\" \\\\ \\/", "\"q\" \\ /" },
        { "\\b\\f", "\b\f" },
        { "\\ud83d\\ude00", "\xF0\x9F\x98\x80" },
        { "x\\uzz12y", "xy" },     // not hexadecimal: the escape is dropped
        { "x\\u12", "x" },         // ends inside the escape
        { "x\\q", "xq" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonStringToString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    const QString text = QString::fromUtf8("Кефир \"1%\"\\\t\x01 €");
    EXPECT_EQ(jsonStringToString(stringToJsonString(text)), text);
}

TEST(EscapeJson, Getters)
{
    QMap<QString, QVariant> m;
    m["d"] = "2024-03-05T10:20:30";
    m["bad"] = "05.03.2024";
    m["l"] = QVariantList{ 1, "x" };
    m["s"] = QString::fromUtf8("тест");
    m["b"] = true;
    m["i"] = 42;
    bool ok = false;
    // Only the date getter is given a flag; the other getters answer a missing key with 0, an
    // empty string or an empty list.
    EXPECT_EQ(jsonGetDateTimeRpl(m, "d", &ok), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_TRUE(ok);
    jsonGetDateTimeRpl(m, "bad", &ok);
    EXPECT_FALSE(ok);
    jsonGetDateTimeRpl(m, "none", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(jsonGetListRpl(m, "l").size(), 2);
    EXPECT_EQ(jsonGetStrRpl(m, "s"), QString::fromUtf8("тест"));
    EXPECT_TRUE(jsonGetBoolRpl(m, "b"));
    EXPECT_EQ(jsonGetIntRpl(m, "i"), 42);
    EXPECT_EQ(jsonGetIntRpl(m, "none"), 0);
    EXPECT_EQ(jsonGetStrRpl(m, "none"), "");
    EXPECT_TRUE(jsonGetListRpl(m, "none").isEmpty());
}

TEST(Substitution, ListsOfPlaceholders)
{
    bool ok = false;
    // A placeholder is replaced wherever it occurs, here %1 twice. The last argument turns on XML
    // escaping of the values.
    EXPECT_EQ(zamPoSpisku("<a>%1</a><b>%2</b>%1", { "%1", "%2" }, { "x", "y" }, &ok, false),
              "<a>x</a><b>y</b>x");
    EXPECT_TRUE(ok);

    // A missing placeholder: the others are still replaced.
    EXPECT_EQ(zamPoSpisku("<a>%1</a>", { "%1", "%2" }, { "x", "y" }, &ok, false), "<a>x</a>");
    EXPECT_FALSE(ok);

    // A value that brings a placeholder in.
    EXPECT_EQ(zamPoSpisku("%1 %2", { "%1", "%2" }, { "%2", "y" }, &ok, false), "y y");
    EXPECT_TRUE(ok);
    // In the other order %2 is already done when %1 brings it in again, so it stays in the result
    // and the flag is false.
    EXPECT_EQ(zamPoSpisku("%2 %1", { "%2", "%1" }, { "y", "%2" }, &ok, false), "y %2");
    EXPECT_FALSE(ok);

    // Unusable inputs.
    ok = true;
    EXPECT_EQ(zamPoSpisku("", { "%1" }, { "x" }, &ok, false), "");
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(zamPoSpisku("%1", { "%1" }, { "x", "y" }, &ok, false), "");
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(zamPoSpisku("%1", {}, {}, &ok, false), "");
    EXPECT_FALSE(ok);

    // Escaped values cannot inject elements into the document.
    EXPECT_EQ(zamPoSpisku("<n>%1</n>", { "%1" }, { QString::fromUtf8("Пиво \"<x/>\" & 'Ко'") },
                          &ok, true),
              QString::fromUtf8("<n>Пиво &quot;&lt;x/&gt;&quot; &amp; &apos;Ко&apos;</n>"));
    EXPECT_TRUE(ok);
}

TEST(Substitution, Pairs)
{
    bool ok = false;
    const QList<ParaStrok> pairs{ { "%NAME%", QString::fromUtf8("Сыр <Российский>") },
                                  { "%MISSING%", "x" } };
    EXPECT_EQ(zamPoSpisku("<n>%NAME%</n>", pairs, &ok, true),
              QString::fromUtf8("<n>Сыр &lt;Российский&gt;</n>"));
    EXPECT_TRUE(ok);   // a missing placeholder is only reported
    // %A% becomes %B%, which the second pair turns back into %A%; a placeholder left in the result
    // clears the flag.
    EXPECT_EQ(zamPoSpisku("%A%", { { "%A%", "%B%" }, { "%B%", "%A%" } }, &ok, false), "%A%");
    EXPECT_FALSE(ok);
    ok = false;
    // An empty template counts as success here, unlike in the form with two lists.
    EXPECT_EQ(zamPoSpisku("", pairs, &ok, false), "");
    EXPECT_TRUE(ok);
}

TEST(Substitution, StarVariant)
{
    bool ok = false;
    // %* uses up its value without placing it: a goes to %1, b is skipped, c goes to %2. The spare
    // d does no harm, but too few values, as below, give an empty result and a false flag.
    EXPECT_EQ(zamPoSpiskuStar("%1-%2", { "%1", "%*", "%2" }, { "a", "b", "c", "d" }, &ok, false),
              "a-c");
    EXPECT_TRUE(ok);
    EXPECT_EQ(zamPoSpiskuStar("%1", { "%1", "%2" }, { "a" }, &ok, false), "");
    EXPECT_FALSE(ok);
}

TEST(StarPattern, MatchAndBuild)
{
    QString part = "unchanged";
    EXPECT_TRUE(getStarObr("abc123.txt", "abc*.txt", &part));
    EXPECT_EQ(part, "123");
    part = "unchanged";
    EXPECT_FALSE(getStarObr("abc123.txt", "abc*.dat", &part));
    // A pattern without a star fails even when it equals the name.
    EXPECT_FALSE(getStarObr("abc123.txt", "abc123.txt", &part));
    // The parts before and after the star may not overlap: ab and bc need four characters and the
    // name has three.
    EXPECT_FALSE(getStarObr("abc", "ab*bc", &part));
    // A failed match leaves the output argument untouched.
    EXPECT_EQ(part, "unchanged");
    EXPECT_TRUE(getStarObr("abcdef", "abc*", &part));
    EXPECT_EQ(part, "def");
    // The star may also stand for nothing.
    EXPECT_TRUE(getStarObr("abc.txt", "abc*.txt", &part));
    EXPECT_EQ(part, "");

    QString name;
    // The same text goes in for each star; a pattern with no star is refused.
    EXPECT_TRUE(zamStarObr("r*_*.xml", "7", &name));
    EXPECT_EQ(name, "r7_7.xml");
    EXPECT_FALSE(zamStarObr("r.xml", "7", &name));

    EXPECT_EQ(getStarCnt("abc"), 0);
    EXPECT_EQ(getStarCnt("a*c"), 1);
    EXPECT_EQ(getStarCnt("a*b*c"), 2);
}

TEST(Parameters, PairOfInts)
{
    struct Case { const char *in; int a; int b; bool ok; } cases[] = {
        { "3,4", 3, 4, true },
        { "3", 0, 0, false },
        { "3,4,5", 0, 0, false },
        { "3,x", 3, 0, false },
        { "-2,10", -2, 10, true },
        { "", 0, 0, false },
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        const QPair<int, int> p = getPara(QString::fromUtf8(c.in), &ok);
        EXPECT_EQ(p.first, c.a) << c.in;
        EXPECT_EQ(p.second, c.b) << c.in;
        EXPECT_EQ(ok, c.ok) << c.in;
    }
}

TEST(Parameters, KeyInTextFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fn = dir.filePath("out.txt");
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  inet addr:10.0.0.1  Bcast:10.0.0.255\n"
            "other line\n"
            "inet addr:192.168.1.5 Mask\n"
            "inet addr:  172.16.0.9\n");
    // Closed first, so that the buffered text is on disk when the lookup opens the file by name.
    f.close();
    // The last argument picks the matching line, counted from 1; lines without the key do not
    // count. Spaces after the key are skipped and the value ends at the next space.
    EXPECT_EQ(getKeyParm(fn, "inet addr:", 1), "10.0.0.1");
    EXPECT_EQ(getKeyParm(fn, "inet addr:", 2), "192.168.1.5");
    // Both 0 and a number past the last match give the last matching line.
    EXPECT_EQ(getKeyParm(fn, "inet addr:", 0), "172.16.0.9");
    EXPECT_EQ(getKeyParm(fn, "inet addr:", 9), "172.16.0.9");
    EXPECT_EQ(getKeyParm(fn, "nothing", 1), "");
    EXPECT_EQ(getKeyParm(dir.filePath("missing"), "inet addr:", 1), "");
}

TEST(Parameters, DebugVariantLines)
{
    dbgVariant.clear();
    flDbgVariant = false;
    setDbgVariant("one", false);
    EXPECT_FALSE(flDbgVariant);
    setDbgVariant("two", true);
    EXPECT_TRUE(flDbgVariant);
    // The flag stays set once a call has passed true; a later false does not clear it.
    setDbgVariant("three", false);
    EXPECT_TRUE(flDbgVariant);
    EXPECT_EQ(dbgVariant, "one\r\ntwo\r\nthree");
    dbgVariant.clear();
    flDbgVariant = false;
}
