#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

using Fields = QMap<QString, QString>;

class SkZelmarDk : public SkZelmarTest
{
protected:
    void kinds(const QList<Fields> &list) { ASSERT_TRUE(fk.setFile(z->dkFn, rows(z->dkDsr, list))); }
    static Fields kind(const char *len, const char *pref, const char *layout, const char *type = "дисконтная карта")
    {
        return {{QStringLiteral("длина"), QString::fromLatin1(len)},
                {QStringLiteral("префикс"), QString::fromLatin1(pref)},
                {QStringLiteral("раскладка"), QString::fromLatin1(layout)},
                {QStringLiteral("тип"), QString::fromUtf8(type)}};
    }
    // Automatic discounts with discount cards of the directory structure.
    int cards(const char *strukt, const QList<QPair<QString, QString>> &more = {})
    {
        QList<QPair<QString, QString>> o{{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")},
                                         {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                                         {QStringLiteral("Структура справочника ДК"), QString::fromUtf8(strukt)}};
        o += more;
        return start(o);
    }
    TypeWDrez wd(const char *code, const char *pref = "", const char *type = "дисконтная карта")
    {
        TypeWDrez w;
        w.type = QString::fromUtf8(type);
        w.barcode = code;
        w.pref = pref;
        w.srcin = 2;
        return w;
    }
};

} // namespace

// The first row whose prefix begins the code and whose length is the
// code's (or 0) gives the kind.
TEST_F(SkZelmarDk, KindByLengthAndPrefix)
{
    ASSERT_EQ(start(), 0);
    kinds({kind("13", "29", "13A"), kind("0", "2", "D4A")});
    const struct {
        QByteArray code;
        int row;
    } cases[] = {{"2900000000001", 0}, {"2901", 1}, {"2500000000001", 1}, {"3900000000001", -1}};
    for (const auto &c : cases) {
        QByteArray code = c.code;
        EXPECT_EQ(z->find(&code), c.row) << c.code.constData();
    }
    QByteArray code = "2901";
    static_cast<void>(z->find(&code)); // the case reads the prefix it took
    EXPECT_EQ(z->dkPrefiks, QStringLiteral("2"));
}

// A layout builds the card number: A takes, S and W skip, Z appends as
// many zeros as the run before it; a leading D is dropped; bad runs give
// the recognition codes 1 and 2.
TEST_F(SkZelmarDk, LayoutDecoding)
{
    const struct {
        const char *layout;
        QByteArray code;
        int rc;
        QByteArray card;
    } cases[] = {
        {"2S4A3Z", "12345678", 0, "34560000"},
        {"D4A", "12345678", 0, "1234"},
        {"2A1W2A", "12345678", 0, "1245"},
        {"4X", "12345678", 2, ""},
        {"4", "12345678", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_EQ(start(), 0);
        kinds({kind("0", "1", c.layout)});
        const TypeWDrez r = z->typeDisc(c.code, 2, nullptr, nullptr);
        EXPECT_EQ(r.rc, c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(r.barcode, c.card);
            EXPECT_EQ(r.type, QStringLiteral("дисконтная карта"));
            EXPECT_EQ(r.pref, QByteArray("1"));
        }
    }
}

// The input source must be allowed for the kind; a promotion's extra
// barcode wins over any kind; an unknown code with bonus payment off is
// goods with an empty code.
TEST_F(SkZelmarDk, SourcesPromotionsAndUnknownCodes)
{
    ASSERT_EQ(start(), 0);
    Fields k = kind("0", "77", "6A");
    k.insert(QStringLiteral("сканер"), QStringLiteral("-"));
    k.insert(QStringLiteral("клавиатура"), QStringLiteral("+"));
    kinds({k});
    EXPECT_EQ(z->typeDisc("770001", 2, nullptr, nullptr).rc, 3);
    const TypeWDrez typed = z->typeDisc("770001", 3, nullptr, nullptr);
    EXPECT_EQ(typed.rc, 0);
    EXPECT_EQ(typed.barcode, QByteArray("770001"));
    EXPECT_EQ(z->typeDisc("770001", 7, nullptr, nullptr).rc, 3);

    ASSERT_NE(z->akcDsr, nullptr);
    ASSERT_TRUE(fk.setFile(z->akcFn, rows(z->akcDsr, {{{QStringLiteral("название акции"), QStringLiteral("Осень")},
                                                       {QStringLiteral("доп. штрихкод"), QStringLiteral("770001")}}})));
    const TypeWDrez akc = z->typeDisc("770001", 3, nullptr, nullptr);
    EXPECT_EQ(akc.type, QStringLiteral("доп.штрихкод"));
    const TypeTestDkRez t = z->testDK(akc, nullptr, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.kind, 2);
    EXPECT_EQ(t.text1, QStringLiteral("Осень"));

    kinds({});
    const TypeWDrez none = z->typeDisc("1234567890123", 2, nullptr, nullptr);
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(none.type, QStringLiteral("товар"));
    EXPECT_TRUE(none.barcode.isEmpty());
}

// The card test: the directory look-up by number or prefix, the percent
// of the option, and the refusals before any search.
TEST_F(SkZelmarDk, DiscountCardTest)
{
    // "номер+процент": the number after the prefix is searched
    ASSERT_EQ(cards("номер+процент"), 0);
    ASSERT_NE(z->dknDsr, nullptr);
    ASSERT_TRUE(fk.setFile(z->dknFn, rows(z->dknDsr, {{{QStringLiteral("номер"), QStringLiteral("5")},
                                                       {QStringLiteral("процент"), QStringLiteral("3.00")}},
                                                      {{QStringLiteral("номер"), QStringLiteral("123")},
                                                       {QStringLiteral("процент"), QStringLiteral("7.50")}}})));
    TypeTestDkRez t = z->testDK(wd("29000123", "29"), &chek, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.percent, 750);
    EXPECT_EQ(z->testDK(wd("29000124", "29"), &chek, nullptr).code, 17);
    EXPECT_EQ(z->testDK(wd("29ab", "29"), &chek, nullptr).code, 17);
    // a second card: 60 before any search
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("DK"), "29000005", 300, 0, 0, 0, QString()), &ok, false), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(z->testDK(wd("29000123", "29"), &chek, nullptr).code, 60);

    // "номер" takes the option's percent, 0 when it is empty
    chek.clear();
    ASSERT_EQ(cards("номер"), 0);
    ASSERT_TRUE(fk.setFile(z->dknFn, rows(z->dknDsr, {{{QStringLiteral("номер"), QStringLiteral("123")}}})));
    t = z->testDK(wd("29000123", "29"), nullptr, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.percent, 0);

    // "префикс+процент": the prefix itself is the key
    ASSERT_EQ(cards("префикс+процент"), 0);
    ASSERT_TRUE(fk.setFile(z->dknFn, rows(z->dknDsr, {{{QStringLiteral("префикс"), QStringLiteral("777")},
                                                       {QStringLiteral("процент"), QStringLiteral("5.00")}}})));
    t = z->testDK(wd("777001", "777"), nullptr, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.percent, 500);
    EXPECT_EQ(z->testDK(wd("778001", "778"), nullptr, nullptr).code, 17);

    // without a directory: the option's percent
    ASSERT_EQ(cards("отсутствует", {{QStringLiteral("Процент скидки по дисконтной карте"), QStringLiteral("4.00")}}), 0);
    t = z->testDK(wd("777001", "777"), nullptr, nullptr);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.percent, 400);

    // cards not used: 1; manual discounts with a directory: 58
    ASSERT_EQ(start({{QStringLiteral("Дисконтная карта"), QStringLiteral("не используется")}}), 0);
    EXPECT_EQ(z->testDK(wd("777001", "777"), nullptr, nullptr).code, 1);
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("ручная")},
                     {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                     {QStringLiteral("Структура справочника ДК"), QStringLiteral("номер+процент")}}),
              0);
    EXPECT_EQ(z->poiskDK(wd("29000123", "29")).code, 58);
}

// The receipt view's texts of card records.
TEST_F(SkZelmarDk, CardTexts)
{
    ASSERT_EQ(start(), 0);
    QByteArray dk0 = j().creDK(QStringLiteral("DK"), "1", 0, 0, 0, 0, QString());
    QByteArray dk10 = j().creDK(QStringLiteral("DK"), "1", 1000, 0, 0, 0, QString());
    QByteArray bk = j().creDK(QStringLiteral("BK"), "1", 300, 150000, 1234, 2, QString());
    QByteArray k11 = j().creDK(QStringLiteral("K11B"), "1", 0, 25, 2, 0, QString());
    EXPECT_TRUE(z->dkText(&chek, QStringLiteral("$$$SKD1"), dk0).isEmpty());
    EXPECT_EQ(z->dkText(&chek, QStringLiteral("$$$SKD1"), dk10),
              TabDsr::int64ToStr(1000, BinFldDsr::PROCENT, QString()));
    EXPECT_TRUE(z->dkText(&chek, QStringLiteral("$$$SKD2"), dk10).isEmpty());
    EXPECT_EQ(z->dkText(&chek, QStringLiteral("$$$SKD1"), bk), QStringLiteral("Чек:12.34"));
    EXPECT_EQ(z->dkText(&chek, QStringLiteral("$$$SKD2"), bk), QStringLiteral("1500.00"));
    EXPECT_EQ(z->dkText(&chek, QStringLiteral("$$$SKD1"), k11), QStringLiteral("Ч:2"));
    EXPECT_EQ(z->dkText(&chek, QStringLiteral("$$$SKD2"), k11), QStringLiteral("К:25"));
}
