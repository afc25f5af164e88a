#include "SkKorvexTestUtil.h"

using z7test::SkKorvexTest;

namespace {

class SkdAltVich : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(startEngines(), 0);
        a = k->skdAlt;
    }
    void rules(const QList<QStringList> &list) { rows("Альт.скидки:скидки", list); }
    int vich() { return a->vichSkd(&chek); }
    void udal() { a->udalSkd(&chek); }
    int price(int n) { return tovInt(n, j().jtCena); }
    int sum(int n) { return tovInt(n, j().tovSumma); }
    int skd(int n) { return tovInt(n, j().tovSkdSumma); }
    int skdTip(int n) { return tovInt(n, j().tovSkdTip); }
    SkdAlt *a = nullptr;
};

// Rule lists: kind 1 "X at price"; kind 2 "X:количество of X gives Y:процент on Y".
QStringList price1(const char *x, const char *p, const char *bon = "0")
{
    return {"1", bon, x, "1", p};
}
QStringList pct2(const char *x, const char *need, const char *y, const char *pct, const char *bon = "0")
{
    return {"2", bon, x, need, "0", "0", y, "0", "0", pct};
}

} // namespace

TEST_F(SkdAltVich, EmptyTableLeavesTheReceipt)
{
    line(item("1", "100.00"), 2000);
    const QByteArray before = chek.getChek();
    EXPECT_EQ(vich(), 0);
    udal();
    EXPECT_EQ(chek.getChek(), before);
}

TEST_F(SkdAltVich, AlternativePriceAndItsRemoval)
{
    rules({price1("1", "80.00")});
    line(item("1", "100.00"), 2000);
    line(item("2", "50.00"));
    ASSERT_EQ(vich(), 0);
    ASSERT_EQ(vich(), 0);
    EXPECT_EQ(price(0), 8000);
    EXPECT_EQ(sum(0), 16000);
    EXPECT_EQ(sum(1), 5000);
    ASSERT_EQ(count("ALTCENA"), 1);
    EXPECT_EQ(count("SKDALT"), 1);
    QByteArray alt = firstOf("ALTCENA");
    EXPECT_EQ(TabDsr::int64FromRec(&alt, j().s2Summa), 10000);
    EXPECT_EQ(TabDsr::int64FromRec(&alt, j().s2Summa2), 8000);
    QByteArray rec = chek.getRec(tovAt(0));
    EXPECT_FALSE(a->textSkd(&chek, QStringLiteral("$$$ALTC"), rec).isEmpty());
    EXPECT_EQ(a->textSkd(&chek, QStringLiteral("$$$ALTB"), rec), a->textSkd(&chek, QStringLiteral("$$$ALTC"), rec));
    QByteArray other = chek.getRec(tovAt(1));
    EXPECT_TRUE(a->textSkd(&chek, QStringLiteral("$$$ALTC"), other).isEmpty());
    EXPECT_TRUE(a->isAltSkd(&chek));
    udal();
    EXPECT_EQ(price(0), 10000);
    EXPECT_EQ(sum(0), 20000);
    EXPECT_EQ(count("ALTCENA") + count("SKDALT"), 0);
    EXPECT_FALSE(a->isAltSkd(&chek));
}

// The receipt view's discount of a line: kind 1 the price less the rule's
// price; kind 2 the price less the line's discounted price per unit.
TEST_F(SkdAltVich, ReceiptViewShowsTheLinesOwnDiscount)
{
    const struct {
        QStringList rule;
        int yKolvo;
        const char *text;
    } cases[] = {{price1("2", "40.00"), 1000, "10.00"},
                 {pct2("1", "1", "2", "10.00"), 1000, "5.00"},
                 {pct2("1", "1", "2", "10.00"), 2000, "5.00"},
                 {pct2("1", "1", "2", "10.00", "1"), 1000, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule.join(QLatin1Char(';')).toStdString() + " " + std::to_string(c.yKolvo));
        rules({c.rule});
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        line(item("1", "10.00"));
        line(item("2", "50.00"), c.yKolvo);
        if (c.rule.value(1) == QLatin1String("1"))
            card("BK", 0, 1);
        vich();
        ASSERT_EQ(count("SKDALT"), 1);
        QByteArray rec = chek.getRec(tovAt(1));
        EXPECT_EQ(a->textSkd(&chek, QStringLiteral("$$$ALTC"), rec), QString::fromLatin1(c.text));
    }
}

// Kind 2 needs the quantity of X over all its lines (a unit of measure
// counting its factor); a line with its own discount is never X but is Y.
TEST_F(SkdAltVich, PercentOnYForEnoughOfX)
{
    rules({pct2("1", "3", "2", "10.00")});
    const struct {
        QList<int> xLines;
        int unitFactor;
        int yDiscount;
        const char *yPrice;
    } cases[] = {{{1000, 2000}, 0, 500, "50.00"},
                 {{2000}, 0, 0, "50.00"},
                 {{1000}, 3000, 500, "50.00"},
                 {{1000, 2000}, 0, 501, "50.05"}};  // 5.005 rounded half up
    for (const auto &c : cases) {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        for (int q : c.xLines) {
            const int n = line(item("1", "10.00"), q);
            if (c.unitFactor) {
                bool ok = false;
                chek.insRecIfTovSubkopMis(n, j().creTovRec(QStringLiteral("EDIZMTOV"), c.unitFactor, 0, item("1", "10.00")), &ok);
                ASSERT_TRUE(ok);
            }
        }
        line(item("2", c.yPrice));
        vich();
        const int y = static_cast<int>(c.xLines.size());
        EXPECT_EQ(skd(y), c.yDiscount) << c.xLines.size() << " " << c.unitFactor;
        EXPECT_EQ(skdTip(y), c.yDiscount ? j().kopSKDTOV : 0);
    }
    // X with a manual discount of its own does not count; Y with one takes
    // the rule's.
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    auto manual = [&](int n) {
        QByteArray r = chek.getRec(n);
        TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
        TabDsr::int64ToRec(100, &r, j().tovSkdSumma);
        chek.replRecM(n, r);
    };
    manual(line(item("1", "10.00"), 3000));
    line(item("2", "50.00"));
    vich();
    EXPECT_EQ(skd(1), 0);
    rules({pct2("1", "3", "2", "10.00")});
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    line(item("1", "10.00"), 3000);
    manual(line(item("2", "50.00")));
    vich();
    EXPECT_EQ(skd(1), 500);
    // X taken back: the discounts recomputed leave Y without one.
    udal();
    EXPECT_EQ(skd(1), 0);
    EXPECT_EQ(skdTip(1), 0);
    chek.remRec(tovAt(0));
    vich();
    EXPECT_EQ(skd(0), 0);
}

// A bonus-card rule waits for a bonus card and then gives cashback, no
// discount; cashback follows the line's amount.
TEST_F(SkdAltVich, BonusRulesGiveCashback)
{
    rules({pct2("1", "1", "2", "5.00", "1")});
    line(item("1", "10.00"));
    line(item("2", "200.00"));
    vich();
    EXPECT_EQ(count("CASHBACK") + count("SKDALT"), 0);
    card("BK", 0, 1);
    vich();
    vich();
    ASSERT_EQ(count("CASHBACK"), 1);
    EXPECT_EQ(skd(1), 0);
    QByteArray cb = firstOf("CASHBACK");
    EXPECT_EQ(TabDsr::int64FromRec(&cb, j().stpBonus), 1000);
    QByteArray r = chek.getRec(tovAt(1));
    TabDsr::int64ToRec(10000, &r, j().tovSumma);
    chek.replRecM(tovAt(1), r);
    bool changed = false;
    static_cast<void>(a->vichBonCashback(&chek, &changed)); // the case reads what changed
    EXPECT_TRUE(changed);
    cb = firstOf("CASHBACK");
    EXPECT_EQ(TabDsr::int64FromRec(&cb, j().stpBonus), 500);
    udal();
    EXPECT_EQ(count("CASHBACK") + count("SKDALT"), 0);
}

// A keg sold by volume gets the rule's price for its volume; tobacco at its
// maximum retail price is never changed.
TEST_F(SkdAltVich, KegsAndTobacco)
{
    rules({price1("4661", "150.00"), price1("4662", "10.00")});
    line(item("61", "200.00", "Пиво светлое"), 1500);
    line(item("62", "120.00", "Табак"));
    vich();
    EXPECT_NEAR(sum(0), 15000, 1);
    EXPECT_EQ(sum(1), 12000);
    EXPECT_EQ(price(1), 12000);
}

// A bonus payment is refused while the receipt carries alternative
// discounts; an empty payment is left alone.
TEST_F(SkdAltVich, BonusPaymentWithAlternativeDiscounts)
{
    rules({price1("1", "80.00")});
    line(item("1", "100.00"));
    vich();
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPLBON"), 0, 0), &ok, false), 0);
    EXPECT_EQ(a->vichBonSkd(&chek), 0);
    EXPECT_EQ(count("OPLBON"), 1);
    chek.remRec(chek.findRecKop(j().kopOPLBON));
    ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPLBON"), 500, 0), &ok, false), 0);
    EXPECT_EQ(a->vichBonSkd(&chek), 9);
    EXPECT_EQ(count("OPLBON"), 0);
    EXPECT_EQ(a->getErrText(9), QStringLiteral("Запрещена оплата бонусами."));
    EXPECT_EQ(a->testSkdForGrps({}), 10);
}
