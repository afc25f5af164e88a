#include "SkZelmarTestUtil.h"

#include "discount/SkdDesk.h"

using z7test::SkZelmarTest;

namespace {

using Fields = QMap<QString, QString>;

// The desk as the discount system sees it: the storno of a line removes it
// and runs the discount stage again, as the desk does.
class DeskDouble : public SkdDesk
{
public:
    JrnCurCh *chek = nullptr;
    Skidka *system = nullptr;
    int stornos = 0;
    int diskKartaToJrn(TypeTestDkRez, int) override { return 0; }
    int prdTov(QByteArray, int, const QByteArray &, const QString &, bool) override { return 1; }
    int prdTovT(QByteArray, int, int) override { return 1; }
    int koStrLastOpr(int n) override
    {
        ++stornos;
        chek->remRec(n);
        chek->tovReport();
        system->udalSkdItg(chek);
        return system->vichAvtSkd(chek, this, false);
    }
    QByteArray skdFindBarCode(const QByteArray &, int *count) override
    {
        *count = 0;
        return QByteArray();
    }
    void outPoditog(JrnCurCh *) override {}
    bool skdKeyLock() const override { return false; }
    void setSkdKeyLock(bool) override {}
    ActionRekv &skdActRekv() override { return rekv; }
    void setSkdDezKodPdk(const QString &) override {}
    QDate skdBegChekDate() const override { return QDate::currentDate(); }
    QTime skdBegChekTime() const override { return QTime::currentTime(); }
    ActionRekv rekv;
};

class SkZelmarBon : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        milk = goods("100", "Молоко");
        chek.setChekType(2);
    }
    // Automatic discounts with bonus payment on (payment number 3, limit
    // 50 %), the cards and the accrual scheme given.
    void bonus(const QList<Fields> &cards, const QList<Fields> &scheme = {})
    {
        ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}}), 0);
        ASSERT_TRUE(fk.setFile(z->bonOptFn, z->bonOptDsr->dfltRec));
        ASSERT_TRUE(fk.setReprToFile(z->bonOptFn, 0, QStringLiteral("оплата бонусами"), QStringLiteral("+")));
        ASSERT_TRUE(fk.setFile(z->bonKrtFn, rows(z->bonKrtDsr, cards)));
        ASSERT_TRUE(fk.setFile(z->bonNakFn, rows(z->bonNakDsr, scheme)));
        z.reset(new SkZelmar);
        ASSERT_EQ(z->init(), 0);
        z->curChek = &chek;
        desk.chek = &chek;
        desk.system = z.get();
    }
    static Fields card(const char *number, const char *phone, const char *balance)
    {
        return {{QStringLiteral("номер карты"), QString::fromLatin1(number)},
                {QStringLiteral("телефон"), QString::fromLatin1(phone)},
                {QStringLiteral("сумма накоплений"), QString::fromLatin1(balance)},
                {QStringLiteral("ФИО владельца"), QStringLiteral("Иванов И.И.")}};
    }
    void cardInChek(const char *op, int percent, int balance)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QString::fromLatin1(op), "1234567890123456", percent, balance, 0, 0, QString()), &ok,
                       false), 0);
        ASSERT_TRUE(ok);
        chek.tovReport();
    }
    void payment(int sum)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPLBON"), sum, 0), &ok, false), 0);
        ASSERT_TRUE(ok);
        chek.tovReport();
    }
    TypeWDrez wd(const char *code)
    {
        TypeWDrez w;
        w.type = QStringLiteral("бонусная карта");
        w.barcode = code;
        w.srcin = 2;
        return w;
    }
    QByteArray milk;
    DeskDouble desk;
};

} // namespace

// A card is found by its whole number or, for ten characters, its whole
// telephone; the accrual percent follows the balance by the scheme.
TEST_F(SkZelmarBon, CardLookUpAndScheme)
{
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z->testDK(wd("1234567890123456"), nullptr, nullptr).code, 65);

    bonus({card("1234567890123456", "9161234567", "7500.00"), card("5555555555", "9160000000", "4999.99")},
          {{{QStringLiteral("процент накопления"), QStringLiteral("3.00")}, {QStringLiteral("сумма накоплений"), QStringLiteral("0.00")}},
           {{QStringLiteral("процент накопления"), QStringLiteral("7.00")}, {QStringLiteral("сумма накоплений"), QStringLiteral("10000.00")}},
           {{QStringLiteral("процент накопления"), QStringLiteral("5.00")}, {QStringLiteral("сумма накоплений"), QStringLiteral("5000.00")}}});
    const struct {
        const char *code;
        int rc;
        int balance;
        int percent;
    } cases[] = {
        {"1234567890123456", 0, 750000, 500},
        {"9161234567", 0, 750000, 500},
        {"9160000000", 0, 499999, 300},
        {"123456789", 69, 0, 0},
        {"12345678901", 69, 0, 0},
        {"9999999999", 69, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const TypeTestDkRez t = z->testDK(wd(c.code), nullptr, nullptr);
        EXPECT_EQ(t.code, c.rc);
        EXPECT_EQ(t.kind, 1);
        if (c.rc == 0) {
            EXPECT_EQ(t.value1, c.balance);
            EXPECT_EQ(t.percent, c.percent);
        }
    }
    // an unknown code of no kind offered as a bonus card
    const TypeWDrez r = z->typeDisc("9161234567", 3, nullptr, nullptr);
    EXPECT_EQ(r.type, QStringLiteral("бонусная карта"));
    EXPECT_EQ(r.wgtdop, 750000);
    EXPECT_EQ(z->procBonKrt(0), 300);

    bonus({}, {});
    EXPECT_EQ(z->procBonKrt(1000000), 0);
}

// The payment: the limits, a second request adding to the first, the
// refusals, and the shares the run writes.
TEST_F(SkZelmarBon, PaymentAndLimits)
{
    bonus({});
    const int a = line(milk, 60000);
    cardInChek("BK", 0, 100000);
    EXPECT_EQ(z->virtOpl(&chek, 3, 50000, &desk), 0);
    EXPECT_EQ(chek.oplBon, 30000);
    EXPECT_EQ(share(a), 30000);
    EXPECT_EQ(count(j().kopOPLBON), 1);

    // a wrong payment number leaves the earlier payment
    EXPECT_EQ(z->virtOpl(&chek, 4, 1000, &desk), 15);
    EXPECT_EQ(chek.oplBon, 30000);
    EXPECT_EQ(share(a), 30000);

    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    const int b = line(milk, 60000);
    cardInChek("BK", 0, 100000);
    EXPECT_EQ(z->virtOpl(&chek, 3, 10000, &desk), 0);
    EXPECT_EQ(z->virtOpl(&chek, 3, 10000, &desk), 0);
    EXPECT_EQ(chek.oplBon, 20000);
    EXPECT_EQ(count(j().kopOPLBON), 1);
    EXPECT_EQ(share(b), 20000);

    // a discount card: 53; another receipt type: 67
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    line(milk, 60000);
    cardInChek("DK", 500, 0);
    EXPECT_EQ(z->virtOpl(&chek, 3, 10000, &desk), 53);
    chek.setChekType(3);
    EXPECT_EQ(z->virtOpl(&chek, 3, 10000, &desk), 67);
    EXPECT_EQ(count(j().kopOPLBON), 0);
}

// A payment rounded up to whole roubles never goes above the card's
// balance: what is rounded up past it is rounded down.
TEST_F(SkZelmarBon, RoundedPaymentStaysWithinTheBalance)
{
    bonus({});
    z->okrZnak = 2;
    z->okrTip = 0; // "1-4->0,5-9->10"
    const struct {
        int balance, asked, paid;
    } cases[] = {{10060, 50000, 10000}, {10060, 10060, 10000}, {10040, 50000, 10000}, {10000, 5060, 5100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.balance);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int a = line(milk, 60000);
        cardInChek("BK", 0, c.balance);
        ASSERT_EQ(z->virtOpl(&chek, 3, c.asked, &desk), 0);
        EXPECT_EQ(chek.oplBon, c.paid);
        EXPECT_EQ(share(a), c.paid);
    }
}

// Nor past the payment limit: half of 601.25 is 300.63, and the whole
// roubles rounded up from it would be 301.00. A payment rounded up within
// the limit stays rounded up; so does it when the run recomputes it.
TEST_F(SkZelmarBon, RoundedPaymentStaysWithinThePaymentLimit)
{
    bonus({});
    z->okrZnak = 2;
    z->okrTip = 0; // "1-4->0,5-9->10"
    const struct {
        int asked, paid;
    } cases[] = {{100000, 30000}, {30063, 30000}, {29060, 29100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int a = line(milk, 60125);
        cardInChek("BK", 0, 500000);
        ASSERT_EQ(z->virtOpl(&chek, 3, c.asked, &desk), 0);
        EXPECT_EQ(chek.oplBon, c.paid);
        EXPECT_EQ(share(a), c.paid);
        ASSERT_EQ(z->vichAvtSkd(&chek, &desk, false), 0);
        EXPECT_EQ(chek.oplBon, c.paid);
        EXPECT_EQ(chek.itog, 60125 - c.paid);
    }
}

// Spreading the payment: cumulative shares, a line keeps one rouble and one
// that cannot takes none, tobacco takes none and does not count; the
// payment is lowered to what was given.
TEST_F(SkZelmarBon, SpreadingThePayment)
{
    bonus({});
    const struct {
        const char *what;
        QList<QPair<const char *, int>> lines; // name, sum
        int pay;
        QList<int> shares;
        int paid;
    } cases[] = {
        {"three lines", {{"Молоко", 10000}, {"Хлеб", 10000}, {"Сыр", 5000}}, 12500, {5000, 5000, 2500}, 12500},
        {"a line keeps a rouble", {{"Молоко", 1000}}, 1000, {900}, 900},
        {"a line below a rouble", {{"Молоко", 80}}, 80, {0}, 0},
        {"tobacco apart", {{"Табак", 10000}, {"Молоко", 10000}}, 5000, {0, 5000}, 5000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        QList<int> at;
        for (const auto &l : c.lines)
            at << line(goods("100", l.first), l.second);
        payment(c.pay);
        z->curChek = &chek;
        z->vichChekBasSumPiBon(nullptr);
        z->skdPiToChekBon();
        for (int i = 0; i < at.size(); ++i)
            EXPECT_EQ(share(at.at(i)), c.shares.at(i)) << i;
        EXPECT_EQ(chek.oplBon, c.paid);
        EXPECT_EQ(count(j().kopOPLBON), c.paid ? 1 : 0);
    }
}

// The run with a bonus card and no conditions rows writes only the
// accrual; the storno of the payment inside the run re-enters nothing.
TEST_F(SkZelmarBon, RunWritesTheAccrualOnce)
{
    bonus({});
    const int a = line(milk, 15000);
    cardInChek("BK", 300, 100000);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(z->vichAvtSkd(&chek, &desk, false), 0);
        EXPECT_EQ(chek.dkDop2, 400);
        EXPECT_EQ(count(j().kopTEXTM), 1);
        EXPECT_EQ(count(j().kopSKDPI), 0);
        EXPECT_EQ(share(a), 0);
    }
    EXPECT_EQ(z->virtOpl(&chek, 3, 5000, &desk), 0);
    EXPECT_EQ(chek.oplBon, 5000);
    EXPECT_EQ(share(a), 5000);
    // the receipt saved and read back as the desk's recovery does: the
    // next run gives the same shares and one payment
    const QString saved = work.path() + QStringLiteral("/dat/chek.sav");
    ASSERT_TRUE(chek.unload(saved));
    chek.clear();
    ASSERT_TRUE(chek.load(saved));
    chek.setChekType(2);
    chek.tovReport();
    EXPECT_EQ(chek.oplBon, 5000);
    const int stornos = desk.stornos;
    EXPECT_EQ(z->vichAvtSkd(&chek, &desk, false), 0);
    EXPECT_GT(desk.stornos, stornos);
    EXPECT_EQ(count(j().kopOPLBON), 1);
    EXPECT_EQ(count(j().kopSKDPI), 1);
    EXPECT_EQ(share(a), 5000);
    EXPECT_EQ(count(j().kopTEXTM), 1);
}
