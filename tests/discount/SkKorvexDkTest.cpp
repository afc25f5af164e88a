// Korvex card recognition: fixed-discount ranges, the discount-card
// directory, local bonus cards and bonus-service candidates, tried in that
// order against a receipt; the named extra functions.
#include "SkKorvexTestUtil.h"

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

// Records the busy mark while a card is looked up.
class DkDesk : public KorvexDesk
{
public:
    bool skdKeyLock() const override { return lock; }
    void setSkdKeyLock(bool on) override
    {
        lock = on;
        if (on)
            ++locked;
    }
    bool lock = false;
    int locked = 0;
};

class SkKorvexDk : public SkKorvexTest
{
protected:
    int begin(const QList<std::tuple<const char *, const char *, const char *>> &more = {})
    {
        // the options of an earlier start stay in their files: all set here
        QList<std::tuple<const char *, const char *, const char *>> o{
            {"Опции бонусных скидок", "Локальные карты", "+"},
            {"Опции бонусных скидок", "GetMeBack", "-"},
            {"Опции бонусных скидок", "GetMeBack:начислять по номеру телефона", "-"},
            {"Опции", "РазрешитьФиксированныеСкидки", "0"}};
        o += more;
        const int rc = start(o);
        // fixed "200"-"299" 7 %; a row without "префикс до" matches nothing
        rows("Фикс.скидки", {{"1", "Фикс", "1", "1", "7.00", "Семь", "1", "0", "1", "0", "200", "299", "0"},
                             {"2", "Пусто", "1", "1", "9.00", "Девять", "1", "0", "1", "0", "1", "", "0"}});
        rows("Диск. карты", {{"777001", "Карта", "", "0", "1", "0", "0"},
                             {"7770020", "Друг", "Карта друга", "0", "1", "0", "0"}});
        rows("Бонус. карты", {{"5550001", "Бонус", "", "120.00", "1", "0", "89001234567"}});
        rows("Бонусы", {{"1", "Схема", "3.00", "0", "", "1"}});
        fresh();
        return rc;
    }
    void fresh()
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        chek.tovReport();
        k->curChek = &chek;
    }
    TypeTestDkRez test(const char *code, int source = 3)
    {
        TypeWDrez w;
        w.type = QStringLiteral("товар");
        w.barcode = code;
        w.srcin = source;
        return k->testDK(w, &chek, &desk);
    }
    TypeWDrez recognise(const char *code, int source = 2) { return k->typeDisc(code, source, &chek, &desk); }
    DkDesk desk;
};

} // namespace

TEST_F(SkKorvexDk, CardsByKindAndOrder)
{
    ASSERT_EQ(begin({{"Опции", "РазрешитьФиксированныеСкидки", "1"}}), 0);
    const struct {
        const char *code;
        int rc, kind, percent;
        const char *text2;
        const char *type;
    } cases[] = {
        {"2345678", 0, 0, 700, "", "дисконтная карта"},
        {"3000000", 8, 5, 0, "", "товар"},
        {"1234567", 8, 5, 0, "", "товар"},
        {"777001", 0, 0, 0, "Дисконтная карта", "дисконтная карта"},
        {"7770020", 0, 0, 0, "Карта друга", "дисконтная карта"},
        // the beginning of a card number is goods
        {"777", 8, 5, 0, "", "товар"},
        {"777002", 8, 5, 0, "", "товар"},
        {"5550001", 0, 1, 0, "Бонусная карта", "бонусная карта"},
    };
    for (const auto &c : cases) {
        const TypeTestDkRez t = test(c.code);
        EXPECT_EQ(t.code, c.rc) << c.code;
        EXPECT_EQ(t.kind, c.kind) << c.code;
        EXPECT_EQ(t.percent, c.percent) << c.code;
        EXPECT_EQ(t.text2, QString::fromUtf8(c.text2)) << c.code;
        const TypeWDrez w = recognise(c.code);
        EXPECT_EQ(w.type, QString::fromUtf8(c.type)) << c.code;
        EXPECT_EQ(w.rc, 0) << c.code;
        EXPECT_EQ(w.barcode, QByteArray(c.code)) << c.code;
        EXPECT_EQ(w.srcin, 2) << c.code;
    }
    // the bonus card carries its balance; found by telephone it has its own
    // number and source 4
    EXPECT_EQ(recognise("5550001").wgtdop, 12000);
    const TypeTestDkRez byPhone = test("89001234567", 1);
    EXPECT_EQ(byPhone.code, 0);
    EXPECT_EQ(byPhone.card, QByteArray("5550001"));
    EXPECT_EQ(byPhone.source, 4);
    // the card test never leaves the desk busy
    EXPECT_GT(desk.locked, 0);
    EXPECT_FALSE(desk.lock);
    EXPECT_EQ(k->testFixDK("2999999").code, 0);
    EXPECT_EQ(k->skdText, QStringLiteral("Семь"));
}

TEST_F(SkKorvexDk, ReceiptRefusesASecondCardAndDelivery)
{
    ASSERT_EQ(begin({{"Опции", "РазрешитьФиксированныеСкидки", "1"}}), 0);
    card("DK", 0, 0);
    for (const char *code : {"2345678", "777001", "5550001"})
        EXPECT_EQ(test(code).code, 31) << code;
    // during goods entry a second card is a card error while fixed discounts
    // are allowed, and goods while they are not
    TypeWDrez w = recognise("777001");
    EXPECT_EQ(w.type, QStringLiteral("карта"));
    EXPECT_EQ(w.rc, 31);
    ASSERT_EQ(begin(), 0);
    card("DK", 0, 0);
    EXPECT_EQ(test("777001").code, 31);
    EXPECT_EQ(test("777001").kind, 5);
    EXPECT_EQ(recognise("777001").type, QStringLiteral("товар"));

    ASSERT_EQ(begin({{"Опции", "РазрешитьФиксированныеСкидки", "1"}}), 0);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDokNom(QStringLiteral("DOSTNOM"), 5), &ok, false), 0);
    ASSERT_TRUE(ok);
    chek.tovReport();
    ASSERT_GE(chek.dostNom, 0);
    for (const char *code : {"2345678", "777001", "5550001"})
        EXPECT_EQ(test(code).code, 91) << code;
}

TEST_F(SkKorvexDk, BonusServiceCandidates)
{
    // the service on but its client not ready (no account, no domain): a
    // 9-character code is its candidate and refused with 46; 10 characters
    // only by telephone
    ASSERT_EQ(begin({{"Опции бонусных скидок", "GetMeBack", "+"}}), 0);
    EXPECT_EQ(test("123456789").code, 46);
    EXPECT_EQ(test("123456789").kind, 6);
    const TypeWDrez w = recognise("123456789");
    EXPECT_EQ(w.type, QStringLiteral("карта"));
    EXPECT_EQ(w.rc, 46);
    EXPECT_EQ(test("9001234567").code, 8);
    ASSERT_EQ(begin({{"Опции бонусных скидок", "GetMeBack", "+"},
                     {"Опции бонусных скидок", "GetMeBack:начислять по номеру телефона", "+"}}),
              0);
    EXPECT_EQ(test("9001234567").code, 46);
    // without the service the code goes to the local cards
    ASSERT_EQ(begin(), 0);
    EXPECT_EQ(test("123456789").code, 8);
    EXPECT_EQ(recognise("123456789").type, QStringLiteral("товар"));
}

TEST_F(SkKorvexDk, ExtraFunctionsAndTexts)
{
    ASSERT_EQ(begin(), 0);
    const struct {
        const char *function;
        int off, on;
    } cases[] = {
        {"GetMeBack", 73, 46},
        {"GetMeBack:получение подарка", 0, 146},
        {"GetMeBack:отладка", 0, 146},
        {"GetMeBack:размер очереди транзакций", 0, 0},
        {"GetMeBack:отправка очереди транзакций", 0, 46},
        {"Нет такой функции", 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(k->dopFunc(&chek, &desk, QString::fromUtf8(c.function), QStringLiteral("77")), c.off) << c.function;
    // on, but not ready without its domain; the ready client is tested
    // against its peer in SkKorvexDezTest
    ASSERT_EQ(begin({{"Опции бонусных скидок", "GetMeBack", "+"}}), 0);
    for (const auto &c : cases)
        EXPECT_EQ(k->dopFunc(&chek, &desk, QString::fromUtf8(c.function), QStringLiteral("77")), c.on) << c.function;
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Акции:поиск"), QString()), 1);

    bool ok = false;
    QByteArray bk = j().creDK(QStringLiteral("BK"), "5550001", 0, 12000, 345, 3, QStringLiteral("Бонус"));
    EXPECT_EQ(k->dkText(&chek, QStringLiteral("$$$SKD1"), bk), QStringLiteral("Чек:3.45"));
    EXPECT_EQ(k->dkText(&chek, QStringLiteral("$$$SKD2"), bk), QStringLiteral("120.00"));
    QByteArray dk = j().creDK(QStringLiteral("DK"), "777001", 0, 12000, 345, 3, QStringLiteral("Карта"));
    EXPECT_TRUE(k->dkText(&chek, QStringLiteral("$$$SKD1"), dk).isEmpty());
    Q_UNUSED(ok);
    // every code is goods without a receipt
    EXPECT_EQ(k->typeAvt("777001", 3).type, QStringLiteral("товар"));
}
