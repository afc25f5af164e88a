/*
 * Checks the conversions between Unicode and the single-byte Cyrillic code pages, and the text
 * stream built on the same code-page numbers. The whole Russian alphabet is the common input: the
 * system's iconv supplies the expected bytes for three code pages, while PD320 is compared with
 * bytes written out here. The numbers are 1 for CP1251, 2 for CP866, 3 for UTF-8 and 4 for KOI8-R,
 * and the stream falls back to 3 for a number it does not take.
 */
#include <gtest/gtest.h>

#include "common/CodePages.h"
#include "common/TextStream.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QProcess>

namespace {

// Gives 66 letters: the 64 from U+0410 to U+044F, capitals first, then U+0401 and U+0451, which
// lie outside that run. The PD320 test depends on this order when it cuts the result at 32 and 64.
QString russianAlphabet()
{
    QString s;
    for (ushort c = 0x0410; c <= 0x044F; ++c)
        s += QChar(c);
    s += QChar(0x0401);
    s += QChar(0x0451);
    return s;
}

// The system's iconv is the reference for the byte tables.
QByteArray iconvTo(const char *charset, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("iconv"), QStringList() << QStringLiteral("-f") << QStringLiteral("UTF-8")
                                                   << QStringLiteral("-t") << QString::fromLatin1(charset));
    // The returned text has 19 bytes, not the alphabet's 66, so the size assertions of the caller
    // stop the test when iconv is not there.
    if (!p.waitForStarted(5000))
        return QByteArray("iconv did not start");
    p.write(text.toUtf8());
    // iconv reads its input to the end; with the channel left open it would go on waiting for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(5000);
    return p.readAllStandardOutput();
}

using z7test::hex;

} // namespace

TEST(CodePages, AlphabetMatchesIconvAndRoundTrips)
{
    const QString abc = russianAlphabet();
    const QByteArray cp1251 = iconvTo("CP1251", abc);
    const QByteArray cp866 = iconvTo("CP866", abc);
    const QByteArray koi8 = iconvTo("KOI8-R", abc);
    // One byte per letter; a missing or failed iconv shows up here, before the contents are
    // compared.
    ASSERT_EQ(cp1251.size(), abc.size());
    ASSERT_EQ(cp866.size(), abc.size());
    ASSERT_EQ(koi8.size(), abc.size());

    // the program's own converters
    EXPECT_EQ(fromUnicodeToW1251(abc).toHex(), cp1251.toHex());
    EXPECT_EQ(fromUnicodeToI866(abc).toHex(), cp866.toHex());
    EXPECT_EQ(fromW1251ToUnicode(cp1251), abc);
    EXPECT_EQ(fromI866ToUnicode(cp866), abc);
    EXPECT_EQ(fromBaW1251ToBaUnicode(cp1251), abc.toUtf8());

    // the Qt codecs by code-page number
    EXPECT_EQ(fromUnicode(1, abc).toHex(), cp1251.toHex());
    EXPECT_EQ(fromUnicode(2, abc).toHex(), cp866.toHex());
    EXPECT_EQ(fromUnicode(4, abc).toHex(), koi8.toHex());
    EXPECT_EQ(fromUnicode(3, abc), abc.toUtf8());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(toUnicode(n, fromUnicode(n, abc)), abc) << n;
    // A character that CP1251 lacks becomes a question mark.
    EXPECT_EQ(fromUnicode(1, QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST(CodePages, NumeroSignAndBytesOutsideTheAlphabet)
{
    const QString text = QStringLiteral("\u0401\u0436 \u2116");
    EXPECT_EQ(fromUnicodeToW1251(text), hex("a8e620b9"));
    EXPECT_EQ(fromUnicodeToI866(text), hex("f0a620fc"));
    EXPECT_EQ(iconvTo("CP1251", QStringLiteral("\u2116")), hex("b9"));
    EXPECT_EQ(iconvTo("CP866", QStringLiteral("\u2116")), hex("fc"));
    EXPECT_EQ(fromW1251ToUnicode(hex("b9")), QStringLiteral("\u2116"));
    EXPECT_EQ(fromI866ToUnicode(hex("fc")), QStringLiteral("\u2116"));

    // every character of U+2000..U+2FFF is taken for the numero sign
    EXPECT_EQ(fromUnicodeToW1251(QStringLiteral("\u2014")), hex("b9"));
    EXPECT_EQ(fromUnicodeToI866(QStringLiteral("\u2014")), hex("fc"));
    // Outside the Cyrillic and numero ranges the character goes through as its UTF-8 bytes, so one
    // character gives two bytes here.
    EXPECT_EQ(fromUnicodeToI866(QStringLiteral("\u00e9")), hex("c3a9"));
    // U+0400 is dropped by the CP866 converter, while the CP1251 one below still gives a byte for
    // it.
    EXPECT_EQ(fromUnicodeToI866(QStringLiteral("\u0400")), QByteArray());
    EXPECT_EQ(fromUnicodeToW1251(QStringLiteral("\u0400")), hex("80"));
    // the decoded text ends at a zero byte
    EXPECT_EQ(fromW1251ToUnicode(hex("c000c1")), QStringLiteral("\u0410"));
    EXPECT_TRUE(fromUnicodeToW1251(QString()).isEmpty());
    EXPECT_TRUE(fromW1251ToUnicode(QByteArray()).isEmpty());
    EXPECT_TRUE(fromUnicodeToKOI8R(QStringLiteral("abc")).isEmpty());
    EXPECT_TRUE(fromKOI8RToUnicode(QByteArray("abc")).isEmpty());
}

TEST(CodePages, Pd320Table)
{
    const QString abc = russianAlphabet();
    const QByteArray all = fromUnicodeToPD320(abc);
    ASSERT_EQ(all.size(), abc.size());
    const QByteArray capitals = hex("41a042a1e045a3a4a5a64ba74d484fa85043"
                                    "54a9aa58e1abace2adc3aeafb0b1");
    const QByteArray smalls = hex("61b2b3b4e365b6b7b8b9babbbcbd6fbe7063"
                                  "bf79aa78e5c0c1e6c2c3c4c5c6c7");
    EXPECT_EQ(all.left(32).toHex(), capitals.toHex());
    EXPECT_EQ(all.mid(32, 32).toHex(), smalls.toHex());
    EXPECT_EQ(uchar(all.at(64)), 0xA2); // Ё
    EXPECT_EQ(uchar(all.at(65)), 0xB5); // ё

    // The capital and the small letter share one code, so PD320 text cannot be turned back into
    // Unicode without loss of case.
    EXPECT_EQ(toPD320(QStringLiteral("\u0424")), 0xAA);
    EXPECT_EQ(toPD320(QStringLiteral("\u0444")), 0xAA);
    EXPECT_EQ(toPD320(QStringLiteral("Q")), 0x51);
    EXPECT_EQ(toPD320(QString()), 0);
    // Only the first character counts, and an empty string gives 0.
    EXPECT_EQ(toPD320(QStringLiteral("ab")), 0x61);
    EXPECT_EQ(toPD320(QStringLiteral("\u00e9")), 0xC3);
}

TEST(CodePages, NamesAndNumbers)
{
    EXPECT_EQ(scodecToInt(QStringLiteral("utf8")), 3);
    // Names are matched by the program's own spelling: this one is unknown and falls back to 3,
    // while WIN1251 gives 1.
    EXPECT_EQ(scodecToInt(QStringLiteral("Windows-1251")), 3);
    EXPECT_EQ(scodecToInt(QString()), 3);
    EXPECT_EQ(scodecToInt(QStringLiteral("WIN1251")), 1);
    EXPECT_EQ(scodecToInt(QStringLiteral("IBM866")), 2);
    EXPECT_EQ(scodecToInt(QStringLiteral("KOI8-R")), 4);
    EXPECT_EQ(scodecToInt(QStringLiteral("PD320")), 5);
    // PD320 has a number by name, but 5 does not lead back to the name: the reverse lookup gives
    // UTF8, as it does for -1.
    EXPECT_EQ(intToScodec(scodecToInt(QStringLiteral("PD320"))), QStringLiteral("UTF8"));
    EXPECT_EQ(intToScodec(2), QStringLiteral("IBM866"));
    EXPECT_EQ(intToScodec(-1), QStringLiteral("UTF8"));
    EXPECT_EQ(testCodec(0), 3);
    EXPECT_EQ(testCodec(4), 4);
    EXPECT_EQ(testCodec(5), 3);
}

TEST(TextStreamTest, CodePageOfTheStream)
{
    // None of these is a code page the stream takes, not even the 5 of PD320, so each gives UTF-8.
    for (int cp : {5, 0, 17}) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TextStream ts(&buf, cp);
        EXPECT_EQ(ts.codePage(), 3);
        ts.writeText(QStringLiteral("\u0416"));
        EXPECT_EQ(buf.data(), QByteArray("\xD0\x96"));
    }
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TextStream ts(&buf, 1);
    EXPECT_EQ(ts.writeText(QString()), 0);
    EXPECT_EQ(ts.writeTextCrLf(QString()), 2);
    // The result counts the bytes written, line end included: 3 letters in CP1251 and 2 for CR LF.
    EXPECT_EQ(ts.writeTextCrLf(QStringLiteral("\u0416\u0435\u0441")), 5);
    EXPECT_EQ(buf.data(), hex("0d0ac6e5f10d0a"));
    buf.close();

    buf.open(QIODevice::ReadOnly);
    TextStream in(&buf, 1);
    // The first line is the empty one written above; its CR LF is not part of the result.
    EXPECT_EQ(in.readLine(), QString());
    EXPECT_EQ(in.readLine(), QStringLiteral("\u0416\u0435\u0441"));
    EXPECT_TRUE(in.atEnd());
}

TEST(TextStreamTest, StringStream)
{
    QString s;
    TextStream ts(&s, 2);
    ts.writeText(QStringLiteral("a"));
    ts.writeTextCrLf(QStringLiteral("b"));
    EXPECT_EQ(s, QStringLiteral("ab\r\n"));
}
