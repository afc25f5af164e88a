#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

using Fields = QMap<QString, QString>;

class SkZelmarAkc : public SkZelmarTest
{
protected:
    int promotions(const QList<Fields> &list, const char *isp1 = "признак акции")
    {
        const int rc = start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")},
                              {QStringLiteral("Использование поля 'скидка1'"), QString::fromUtf8(isp1)}});
        if (rc != 0 || !z->akcDsr)
            return rc ? rc : -1;
        EXPECT_TRUE(fk.setFile(z->akcFn, SkZelmarTest::rows(z->akcDsr, list)));
        return 0;
    }
    static Fields akc(const char *nom, const char *type, std::initializer_list<std::pair<const char *, const char *>> more = {})
    {
        Fields f{{QStringLiteral("номер акции"), QString::fromLatin1(nom)},
                 {QStringLiteral("название акции"), QStringLiteral("Акция %1").arg(QString::fromLatin1(nom))},
                 {QStringLiteral("тип акции"), QString::fromUtf8(type)}};
        for (const auto &m : more)
            f.insert(QString::fromUtf8(m.first), QString::fromUtf8(m.second));
        return f;
    }
    // Goods of code, price, "скидка1" and department.
    QByteArray item(const char *code, const char *price, const char *skd1, const char *dep = "1")
    {
        return m.goods({{QStringLiteral("код"), QString::fromLatin1(code)},
                        {QStringLiteral("название"), QStringLiteral("Товар %1").arg(QString::fromLatin1(code))},
                        {QStringLiteral("цена"), QString::fromLatin1(price)},
                        {QStringLiteral("отдел"), QString::fromLatin1(dep)},
                        {QStringLiteral("скидка1"), QString::fromLatin1(skd1)},
                        {QStringLiteral("скидка2"), QStringLiteral("1")}});
    }
    void chip(const char *bar)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("BCO"), bar, 0, 0, 0, 0, QStringLiteral("Акция")), &ok, false), 0);
        ASSERT_TRUE(ok);
    }
    int texts()
    {
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopSKDTOVTEXT)
                ++n;
        }
        return n;
    }
    // The discount of the n-th goods line (texts under lines move the
    // records after them).
    int tovShare(int n)
    {
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopTOV && n-- == 0)
                return share(i);
        }
        return -1;
    }
    void fresh()
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
    }
};

} // namespace

// N for the price of K: the free quantity goes to the lines in order; a
// line with a discount of its own counts for the total and takes no share.
TEST_F(SkZelmarAkc, NForThePriceOfK)
{
    ASSERT_EQ(promotions({akc("7", "N по цене K", {{"кол-во N", "3"}, {"кол-во K", "2"}})}), 0);
    const QByteArray g = item("7", "10.00", "7");
    const int a = line(g, 2000, 2000);
    const int b = line(g, 5000, 5000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(a), 2000);
    EXPECT_EQ(kindOf(a), QStringLiteral("SKDTOV"));
    EXPECT_EQ(share(b), 0);
    EXPECT_EQ(texts(), 1);
    // run again: the same single set
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(a), 2000);
    EXPECT_EQ(texts(), 1);

    // Exactly N bought: one of them free.
    fresh();
    const int e = line(g, 3000, 3000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(e), 1000);

    fresh();
    const int c = line(g, 2000, 2000);
    const int d = line(g, 5000, 5000);
    QByteArray r = chek.getRec(c);
    TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
    TabDsr::int64ToRec(100, &r, j().tovSkdSumma);
    chek.replRecM(c, r);
    z->curChek = &chek;
    z->ispSkd1 = 5;
    z->vichAkcSkd();
    EXPECT_EQ(share(c), 100);
    EXPECT_EQ(tovShare(1), 2000);
    Q_UNUSED(d)
}

// Chips: each discounts one unit once, earlier lines first; a promotion
// price above the price, or below zero, gives nothing; an open-ended period
// applies.
TEST_F(SkZelmarAkc, SaleForChips)
{
    const struct {
        const char *what;
        const char *akcPrice;
        QList<int> lines; // quantities in pieces
        int chips;
        QList<int> discounts;
    } cases[] = {
        {"three chips, a line of 5", "6.00", {5}, 3, {1200}},
        {"three chips, a line of 2", "6.00", {2}, 3, {800}},
        {"two lines share three chips", "6.00", {2, 2}, 3, {800, 400}},
        {"promotion price above the price", "12.00", {2}, 3, {0}},
        {"promotion price below zero", "-6.00", {2}, 3, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(promotions({akc("8", "продажа за фишки",
                                  {{"цена по акции", c.akcPrice}, {"доп. штрихкод", "2200000000001"},
                                   {"дата от", "01-01-20"}, {"дата до", "00-00-00"}})}),
                  0);
        fresh();
        const QByteArray g = item("8", "10.00", "8");
        QList<int> at;
        for (int q : c.lines)
            at << line(g, q * 1000, q * 1000);
        for (int i = 0; i < c.chips; ++i)
            chip("2200000000001");
        z->vichAvtSkd(&chek, nullptr, false);
        for (int i = 0; i < at.size(); ++i)
            EXPECT_EQ(tovShare(i), c.discounts.at(i)) << i;
    }
}

// A promotion price for the goods, with the accompanying department and
// the dates; the option not "признак акции": none computed and none removed.
TEST_F(SkZelmarAkc, PromotionPriceAndItsLimits)
{
    ASSERT_EQ(promotions({akc("9", "скидка на товар", {{"цена по акции", "8.00"}}),
                          akc("10", "скидка на товар", {{"цена по акции", "8.00"}, {"отдел сопутствующих", "7"}}),
                          akc("11", "скидка на товар", {{"цена по акции", "8.00"}, {"дата до", "01-01-20"}}),
                          akc("12", "блокирована", {{"цена по акции", "8.00"}})}),
              0);
    const int a = line(item("9", "10.00", "9"), 3000, 3000);
    const int b = line(item("10", "10.00", "10"), 1000);
    const int c = line(item("11", "10.00", "11"), 1000);
    const int d = line(item("12", "10.00", "12"), 1000);
    z->vichAvtSkd(&chek, nullptr, false);
    Q_UNUSED(b)
    Q_UNUSED(c)
    Q_UNUSED(d)
    EXPECT_EQ(share(a), 600);
    EXPECT_EQ(tovShare(1), 0);
    EXPECT_EQ(tovShare(2), 0);
    EXPECT_EQ(tovShare(3), 0);
    // a line of department 7 without a promotion brings the second in
    line(item("50", "5.00", "0", "7"), 500);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(tovShare(1), 200);

    // with another use of "скидка1" the run neither gives nor removes them
    QByteArray kept = chek.getRec(a);
    ASSERT_EQ(start({{QStringLiteral("Использование поля 'скидка1'"), QStringLiteral("-")}}), 0);
    z->udalSkdItg(&chek);
    EXPECT_EQ(chek.getRec(a), kept);
}
