// Taking a scanned mark apart, and the fiscal tags built from marks and
// goods records.
#include "KtnEnv.h"

namespace {

using KtnMarka = z7test::KtnEnv;

// Checks how KtnPrd cuts a scanned mark into GTIN, serial, price and tail, and how it packs the
// pieces into fiscal tags 1162 and 1260. Most tests are tables of marks put together from named
// parts, so the length and the position of each part can be read from the source. Marks are told
// apart by length, prefix and fixed offsets, which is why one character more or less changes the
// expected result. Options are written by start(), and the module object is shared by all rows of
// a test.
const char GS = 0x1D;
const QString kGsOpt = QStringLiteral("добавление символа GS в марку товара");
const QByteArray kGtin = "04600000000015";   // GTIN text 4600000000015

QByteArray rep(char c, int n)
{
    return QByteArray(n, c);
}

// Separators lost in scanning are put back by total length. In the 30-character mark the serial
// part ends at 24, in the 41-character one the breaks fall at 25 and 35, and in the 83-character
// one at 31 and 37.
TEST_F(KtnMarka, GroupSeparatorsAreRestoredByLength)
{
    ASSERT_TRUE(start());
    const QByteArray m30 = "01" + kGtin + "21ABC123" + "93dGVz";
    const QByteArray m41 = "01" + kGtin + "21ABCDEFG" + "8005123456" + "93dGVz";
    const QByteArray m83 = "01" + kGtin + "21" + rep('S', 13) + "91" + "EE07" + "92" + rep('k', 44);
    QByteArray m83other = m83;
    // Offset 37 is where "92" stands (16 + 15 + 6). Without it the length of 83 alone is not
    // enough, and the mark must come back unchanged.
    m83other.replace(37, 2, "xx");
    const struct {
        const char *name;
        QByteArray in, out;
    } cases[] = {
        {"30", m30, "01" + kGtin + "21ABC123" + GS + "93dGVz"},
        {"41 price", m41, "01" + kGtin + "21ABCDEFG" + GS + "8005123456" + GS + "93dGVz"},
        {"83", m83, "01" + kGtin + "21" + rep('S', 13) + GS + "91EE07" + GS + "92" + rep('k', 44)},
        {"83 no 92", m83other, m83other},
        {"29", "01" + kGtin + rep('x', 13), "01" + kGtin + rep('x', 13)},
        {"with GS", "01" + kGtin + "21ABC" + GS + "93dGVz", "01" + kGtin + "21ABC" + GS + "93dGVz"},
        {"02", "02" + kGtin + "21ABC123" + "93dGVz", "02" + kGtin + "21ABC123" + "93dGVz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(k.insGStoMarka(QString::fromLatin1(c.in)).toLatin1(), c.out) << c.name;
    // The option is changed without a new start and must already hold for the next call.
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, kGsOpt, QStringLiteral("-")));
    EXPECT_EQ(k.insGStoMarka(QString::fromLatin1(m30)).toLatin1(), m30) << "option off";
}

TEST_F(KtnMarka, KindGtinAndMaximumRetailPrice)
{
    ASSERT_TRUE(start());
    // The four characters of the price stand after 14 digits and 7 serial characters. They are a
    // base-80 number in which A is 0 and B is 1, so AABA is 80 and ABAA is 6400. Four times "?"
    // (79) gives 40959999, the largest value, and "~" is no digit, so the result is -1.
    const QByteArray pack = "04600000000015" + QByteArray("ABCDEFG") + "%1" + "dGVz";   // 14 + 7 + 4 + 4
    const auto packWith = [&](const char *price) {
        // Works on a copy, so the placeholder is still there for the next price.
        QByteArray p = pack;
        return p.replace("%1", price);
    };
    // A block has its price after 8005 as plain decimal digits, found at offset 26 behind a
    // separator. With 8005 at 24 and no separator the kind and GTIN are still recognised but no
    // price is given. Leading zeros of the GTIN are dropped, yet fourteen zeros leave a single
    // "0".
    const struct {
        const char *name;
        QByteArray mark;
        int kind;
        QByteArray gtin;
        int mrc;
    } cases[] = {
        {"pack AAAB", packWith("AAAB"), 1, "4600000000015", 1},
        {"pack AABA", packWith("AABA"), 1, "4600000000015", 80},
        {"pack ABAA", packWith("ABAA"), 1, "4600000000015", 6400},
        {"pack ????", packWith("????"), 1, "4600000000015", 79 * (80 * 80 * 80 + 80 * 80 + 80 + 1)},
        {"pack with ~", packWith("AA~B"), 1, "4600000000015", -1},
        {"block", "01" + kGtin + "21ABCDEFG" + GS + "8005123456" + GS + "93dGVz", 2, "4600000000015", 123456},
        {"block not digits", "01" + kGtin + "21ABCDEFG" + GS + "800512a456" + GS + "93dGVz", 2, "4600000000015",
         -1},
        {"8005 at 24", "01" + kGtin + "21ABCDEF" + "8005123456" + "93dGVz", 2, "4600000000015", -1},
        {"20 characters", rep('1', 20), 4, "", -1},
        {"(01)", "(01)" + kGtin + "21ABCDEFG", 4, "", -1},
        {"02 package", "02" + rep('0', 1) + rep('7', 33), 3, rep('7', 13), -1},
        {"fourteen zeros", "01" + rep('0', 14) + "21ABCDEFG", 2, "0", -1},
    };
    // All rows use the same object, so a row without a GTIN or price also shows that the values of
    // the row before are gone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(k.markaToRekv(c.mark), c.kind);
        EXPECT_EQ(k.mrkGtin, c.gtin);
        EXPECT_EQ(k.getMrc(), c.mrc);
    }
    QByteArray bar;
    EXPECT_FALSE(k.markaToBarCode("02" + rep('0', 1) + rep('7', 33), &bar));
    EXPECT_EQ(bar, rep('7', 13)) << "the package code's GTIN is still given";
    EXPECT_TRUE(k.markaToBarCode(packWith("AAAB"), &bar));
    EXPECT_EQ(bar, "4600000000015");
    // The array still holds the GTIN of the previous call, so its being empty afterwards shows
    // that a failure clears it.
    EXPECT_FALSE(k.markaToBarCode("short", &bar));
    EXPECT_TRUE(bar.isEmpty());
    k.clrMrc();
    EXPECT_EQ(k.getMrc(), -1);
}

TEST_F(KtnMarka, TailIdentityAndTheCodeForARegister)
{
    ASSERT_TRUE(start());
    const QString gs(QChar(0x1D));
    const QString tail = QStringLiteral("0104600000000015") + QStringLiteral("21ABC123") + gs + QStringLiteral("93dGVz");
    // The tail is removed together with its separator. In the next line the separator has nothing
    // behind it, and the text stays as it is.
    EXPECT_EQ(k.delKS(tail), QStringLiteral("010460000000001521ABC123"));
    EXPECT_EQ(k.delKS(QStringLiteral("010460000000001521ABC") + gs), QStringLiteral("010460000000001521ABC") + gs);
    EXPECT_EQ(KtnPrd::delGS(tail), QStringLiteral("010460000000001521ABC12393dGVz"));
    EXPECT_EQ(KtnPrd::markaToKodIdent(tail), QStringLiteral("010460000000001521ABC123"));
    // Without a separator, a 29-character mark is cut to its first 21 characters, the 14 digits
    // and 7 serial characters.
    EXPECT_EQ(KtnPrd::markaToKodIdent(QString(29, QLatin1Char('7'))), QString(21, QLatin1Char('7')));

    // Twelve digits fit no known form and give an empty string, while the thirteen digits below
    // pass through unchanged.
    EXPECT_EQ(k.markaToKodTovara(QStringLiteral("460000000001"), true, true), QString());
    EXPECT_EQ(k.markaToKodTovara(QStringLiteral("4600000000015"), true, true), QStringLiteral("4600000000015"));
    EXPECT_EQ(k.markaToKodTovara(QStringLiteral("01-234567-ABCDEFGHIJK"), true, true),
              QStringLiteral("01-234567-ABCDEFGHIJK"));
    EXPECT_EQ(k.markaToKodTovara(tail, false, true), QStringLiteral("010460000000001521ABC123"));
    const QString noGs = QStringLiteral("0104600000000015") + QStringLiteral("21ABCDEF") + QStringLiteral("8005123456")
                         + QStringLiteral("93dGVz");
    // The second argument asks for missing separators and the third for the tail to be cut. Here
    // the breaks are added at 24 and 34, and with both set the text ends after the price.
    EXPECT_EQ(k.markaToKodTovara(noGs, true, false),
              QStringLiteral("010460000000001521ABCDEF") + gs + QStringLiteral("8005123456") + gs
                  + QStringLiteral("93dGVz"));
    EXPECT_EQ(k.markaToKodTovara(noGs, true, true),
              QStringLiteral("010460000000001521ABCDEF") + gs + QStringLiteral("8005123456"));
}

TEST_F(KtnMarka, Tag1162FromEveryLayout)
{
    ASSERT_TRUE(start());
    // The number 4600000000015 as six bytes, highest first. Shorter codes are filled with zero
    // bytes in front, as in the EAN-8 row.
    const QByteArray gtinBytes = QByteArray::fromHex("042F055DB00F");
    // For bar codes the value starts with "E" and the digit count, for marks with "DM". The serial
    // follows the GTIN, then the price characters if there are any; in the row without separators
    // the 8005 itself is left out. A refused mark gives its first 30 characters, or nothing when
    // it is too short to be one.
    const struct {
        const char *name;
        QByteArray mark;
        bool ok;
        QByteArray value;
    } cases[] = {
        {"EAN-13", "4600000000015", true, QByteArray::fromHex("450D") + gtinBytes},
        {"EAN-13 with a letter", "460000000001A", false, "460000000001A"},
        {"EAN-8", "46000007", true, QByteArray::fromHex("4508") + QByteArray::fromHex("000002BDE787")},
        {"pack", "04600000000015ABCDEFGAAABdGVz", true, "DM" + gtinBytes + "ABCDEFGAAAB  "},
        {"21 characters", "04600000000015ABCDEFG", true, "DM" + gtinBytes + "ABCDEFG  "},
        {"AI 01 with GS", "01" + kGtin + "21" + rep('S', 13) + GS + "91EE07" + GS + "92" + rep('k', 44), true,
         "DM" + gtinBytes + rep('S', 13)},
        {"AI 01 without GS", "01" + kGtin + "21ABCDEF" + "8005123456" + "93dGVz", true,
         "DM" + gtinBytes + "ABCDEF" + "123456"},
        {"AI 01 without 21", "01" + kGtin + "91ABCDEFGHIJKLMNOPQRSTUVWXYZ", false,
         ("01" + kGtin + "91ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(30)},
        {"package", "02" + kGtin + rep('1', 20), false, "02" + kGtin + rep('1', 14)},
        {"not a mark", "short", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so a row passes only if the method replaces the content, also when it
        // returns false.
        QByteArray v("junk");
        EXPECT_EQ(k.markaTo1162(c.mark, &v), c.ok);
        EXPECT_EQ(v.toHex(' '), c.value.toHex(' '));
    }
    QByteArray tlv;
    EXPECT_FALSE(k.markaToTLV1162(QStringLiteral("short"), &tlv));
    // The tag is still written on failure, with a length of zero. The number 1162 is 048A in hex
    // and stands low byte first.
    EXPECT_EQ(tlv, QByteArray::fromHex("8A040000"));
    EXPECT_TRUE(k.markaToTLV1162(QStringLiteral("4600000000015"), &tlv));
    // The length is 8: two bytes of prefix and six of number.
    EXPECT_EQ(tlv, QByteArray::fromHex("8A040800450D") + gtinBytes);
    EXPECT_EQ(KtnPrd::test21(QStringLiteral("21ABCDEFGH8005123456")),
              (QStringList{QStringLiteral("21ABCDEFGH"), QStringLiteral("8005123456")}))
        << "a price at 10";
    EXPECT_TRUE(KtnPrd::test21(QStringLiteral("91ABC")).isEmpty());
}

TEST_F(KtnMarka, Tag1260AndTheSubjectOfPayment)
{
    ASSERT_TRUE(start({{QStringLiteral("признак марочной продукции"), QStringLiteral("поле 'отдел' в справ.товаров")},
                       {QStringLiteral("признак акцизной продукции"), QStringLiteral("поле 'доп_1' в справ.товаров")}}));
    const QByteArray t = k.tlv1260(QStringLiteral("UUID=1&Time=2"));
    // 4 bytes for the outer head, 29 for tags 1262 to 1264, 4 for the head of 1265 and 13 for its
    // text. The outer length is therefore 46, the 2E in the next line.
    ASSERT_EQ(t.size(), 50);
    EXPECT_TRUE(t.startsWith(QByteArray::fromHex("EC042E00EE040300303330EF040A00")));
    EXPECT_TRUE(t.endsWith(QByteArray::fromHex("F1040D00") + "UUID=1&Time=2"));
    EXPECT_EQ(k.tag1260Val, t.mid(4));

    // The local name hides the fixture's own goods(), hence the call through this.
    const auto goods = [this](int dept, int dop1) {
        return this->goods({{QStringLiteral("отдел"), QString::number(dept)}, {QStringLiteral("доп_1"), QString::number(dop1)}});
    };
    // Department 30000 makes goods marked and a 1 in доп_1 makes them excise. The two together
    // give 31, not 2 or 33, and the alcohol flag gives 30 for goods that have neither sign.
    const struct {
        const char *name;
        int dept, dop1;
        bool alk;
        int ppr;
    } cases[] = {
        {"alcohol", 5, 0, true, 30},  {"excise", 5, 1, false, 2}, {"marked excise", 30000, 1, false, 31},
        {"marked", 30000, 0, false, 33}, {"neither", 5, 0, false, 1},
    };
    for (const auto &c : cases) {
        QByteArray g = goods(c.dept, c.dop1);
        EXPECT_EQ(k.getPPR(&g, c.alk), c.ppr) << c.name;
    }
    // The excise department list.
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, QStringLiteral("признак акцизной продукции"), QStringLiteral("поле 'отдел' в справ.товаров")));
    ASSERT_TRUE(fk.setReprToFile(k.optFn, 0, QStringLiteral("акцизные товары:номера отделов/знач. поля"), QStringLiteral("5")));
    // The module is started again so that it works with the changed source of the excise sign and
    // the new list.
    ASSERT_TRUE(k.init());
    QByteArray g = goods(5, 0);
    // The same department 5 without the доп_1 sign gave 1 above; now the list alone makes it
    // excise.
    EXPECT_EQ(k.getPPR(&g, false), 2);
}

} // namespace
