#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

using Row = QMap<QString, QString>;

class SkZelmarAvt : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        milk = goods("100", "Молоко");
    }
    int automatic(const QList<QPair<QString, QString>> &more = {})
    {
        QList<QPair<QString, QString>> o{{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}};
        o += more;
        return start(o);
    }
    void card(const char *op, const QByteArray &number, int percent, int dop1 = 0)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QString::fromLatin1(op), number, percent, dop1, 0, 0, QString()), &ok, false), 0);
        ASSERT_TRUE(ok);
        chek.tovReport();
    }
    void subchek()
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creSkdNbkPiRec(QStringLiteral("SUBCHEK"), 0, QStringLiteral("SKDSUBCHEK"), 0, 0, QString()),
                       &ok, false), 0);
        ASSERT_TRUE(ok);
    }
    QByteArray rec(int op, int nth = 0)
    {
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == op && nth-- == 0)
                return r;
        }
        return QByteArray();
    }
    int piDiscount() { QByteArray r = rec(j().kopSKDPI); return r.isEmpty() ? -1 : int(TabDsr::int64FromRec(&r, j().piSkdSumma)); }
    int piPercent() { QByteArray r = rec(j().kopSKDPI); return r.isEmpty() ? -1 : TabDsr::intFromRec(&r, j().piSkdProc); }
    QByteArray milk;
};

} // namespace

// A discount card's percent over the whole receipt without conditions rows;
// a second run without a removal leaves the same single set.
TEST_F(SkZelmarAvt, CardPercentOnceHoweverOftenRun)
{
    ASSERT_EQ(automatic(), 0);
    const int a = line(milk, 10000);
    const int b = line(milk, 5000);
    card("DK", "777001", 500);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(z->vichAvtSkd(&chek, nullptr, false), 0);
        EXPECT_EQ(count(j().kopSKDPI), 1);
        EXPECT_EQ(piDiscount(), 750);
        EXPECT_EQ(piPercent(), 500);
        EXPECT_EQ(share(a), 500);
        EXPECT_EQ(share(b), 250);
        EXPECT_EQ(chek.itog, 14250);
    }
    // bonusOnly with a discount card: nothing changes
    const QByteArray before = chek.getChek();
    EXPECT_EQ(z->vichAvtSkd(&chek, nullptr, true), 0);
    EXPECT_EQ(chek.getChek(), before);
    // the removal takes the shares and the subtotal record
    z->udalSkdItg(&chek);
    EXPECT_EQ(count(j().kopSKDPI), 0);
    EXPECT_EQ(share(a), 0);
    EXPECT_EQ(kindOf(b), QString());
    EXPECT_EQ(chek.itog, 15000);
}

// "на подчек": each closed sub-receipt takes its own card's percent, its
// SUBCHEK record its sums, the subtotal record the total at percent 0;
// without a closed sub-receipt the card's percent covers the receipt.
TEST_F(SkZelmarAvt, CardPerSubReceipt)
{
    ASSERT_EQ(automatic({{QStringLiteral("Скидка по дисконтной карте"), QStringLiteral("на подчек")}}), 0);
    const int a = line(milk, 10000);
    card("DK", "777001", 500);
    subchek();
    const int b = line(milk, 20000);
    card("DK", "777002", 1000);
    subchek();
    chek.tovReport();
    EXPECT_EQ(z->vichAvtSkd(&chek, nullptr, false), 0);
    EXPECT_EQ(share(a), 500);
    EXPECT_EQ(percentOf(a), 500);
    EXPECT_EQ(share(b), 2000);
    EXPECT_EQ(percentOf(b), 1000);
    QByteArray s1 = rec(j().kopSUBCHEK, 0), s2 = rec(j().kopSUBCHEK, 1);
    EXPECT_EQ(TabDsr::int64FromRec(&s1, j().piSumma), 10000);
    EXPECT_EQ(TabDsr::intFromRec(&s1, j().piSkdProc), 500);
    EXPECT_EQ(TabDsr::int64FromRec(&s1, j().piSkdSumma), 500);
    EXPECT_EQ(TabDsr::intFromRec(&s2, j().piSkdProc), 1000);
    EXPECT_EQ(TabDsr::int64FromRec(&s2, j().piSkdSumma), 2000);
    EXPECT_EQ(count(j().kopSKDPI), 1);
    EXPECT_EQ(piDiscount(), 2500);
    EXPECT_EQ(piPercent(), 0);

    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    const int c = line(milk, 10000);
    card("DK", "777001", 500);
    const int d = line(milk, 10000);
    EXPECT_EQ(z->vichAvtSkd(&chek, nullptr, false), 0);
    EXPECT_EQ(share(c), 500);
    EXPECT_EQ(share(d), 500);
    EXPECT_EQ(piDiscount(), 1000);
}

// A sub-receipt whose line is capped at its maximum percent: its SUBCHEK
// record and the subtotal record carry what the lines were given, the
// capped line's maximum included.
TEST_F(SkZelmarAvt, CappedLineInASubReceipt)
{
    ASSERT_EQ(automatic({{QStringLiteral("Скидка по дисконтной карте"), QStringLiteral("на подчек")},
                         {QStringLiteral("Использование поля 'скидка1'"), QStringLiteral("максимальный процент")}}),
              0);
    const int a = line(goods("100", "Молоко", "5"), 10000);
    const int b = line(milk, 10000);
    card("DK", "777001", 1000);
    subchek();
    chek.tovReport();
    EXPECT_EQ(z->vichAvtSkd(&chek, nullptr, false), 0);
    EXPECT_EQ(share(a), 500);
    EXPECT_EQ(share(b), 1000);
    QByteArray s1 = rec(j().kopSUBCHEK, 0);
    EXPECT_EQ(TabDsr::int64FromRec(&s1, j().piSkdSumma), 1500);
    EXPECT_EQ(piDiscount(), 1500);
    EXPECT_EQ(chek.itog, 18500);
}

// The removal takes the bonus texts (two in a row) and the explanations of
// goods discounts, and keeps other texts and the bonus payment.
TEST_F(SkZelmarAvt, RemovalOfTextsKeepsThePayment)
{
    ASSERT_EQ(automatic(), 0);
    ASSERT_NE(z->textmBonus, 0);
    line(milk, 10000);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creTXTM(QStringLiteral("TEXTM"), z->textmBonus, QStringLiteral("Бонусов к начислению: 1.00")),
                   &ok, false), 0);
    ASSERT_GE(chek.putNewRec(j().creTXTM(QStringLiteral("TEXTM"), z->textmBonus, QStringLiteral("Бонусов к начислению: 2.00")),
                   &ok, false), 0);
    const int other = j().getTextmTip(QStringLiteral("11OBED"));
    ASSERT_GE(chek.putNewRec(j().creTXTM(QStringLiteral("TEXTM"), other, QStringLiteral("держать")), &ok, false), 0);
    ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPLBON"), 500, 0), &ok, false), 0);
    ASSERT_EQ(count(j().kopTEXTM), 3) << other << " " << z->textmBonus << " " << z->textmSkdBonus;
    z->udalSkdItg(&chek);
    EXPECT_EQ(count(j().kopTEXTM), 1);
    EXPECT_EQ(count(j().kopOPLBON), 1);
}

// Saving "Поля" empties the conditions; saving "Условия" takes the rows at
// once, without a restart.
TEST_F(SkZelmarAvt, SavedTablesApplyAtOnce)
{
    const Row r{{QStringLiteral("тип"), QStringLiteral("1")},
                {QStringLiteral("количество"), QStringLiteral("1")},
                {QStringLiteral("диск.карта"), QStringLiteral("не имеет значения")},
                {QStringLiteral("источник скидки"), QStringLiteral("процент")},
                {QStringLiteral("процент"), QStringLiteral("10.00")}};
    ASSERT_EQ(conditions({r, r}), 0);
    ASSERT_EQ(z->uslCount, 2);
    const int a = line(milk, 10000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(a), 1000);

    SkdTabRez res = z->resetTab(prefix() + QStringLiteral("Поля"));
    EXPECT_EQ(res.first, 0);
    EXPECT_EQ(res.second, QStringLiteral("Таблица <%1> сохранена.").arg(prefix() + QStringLiteral("Поля")));
    EXPECT_EQ(z->uslCount, 0);
    EXPECT_EQ(fk.fileSize(z->uslFn, false), 0);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(a), 0);

    QByteArray row = z->uslDsr->dfltRec;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        ASSERT_TRUE(TabDsr::reprToRec(it.value(), &row, z->uslDsr, it.key()));
    ASSERT_TRUE(fk.setFile(z->uslFn, row));
    EXPECT_EQ(z->resetTab(prefix() + QStringLiteral("Условия")).first, 0);
    EXPECT_EQ(z->uslCount, 1);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(share(a), 1000);
}

// A goods row of the conditions that stops applying (quantity 3, a storno
// leaves 2) leaves no discount behind on the next run.
TEST_F(SkZelmarAvt, GoodsRowThatStopsApplying)
{
    const Row r{{QStringLiteral("тип"), QStringLiteral("2")},
                {QStringLiteral("количество"), QStringLiteral("3")},
                {QStringLiteral("диск.карта"), QStringLiteral("не имеет значения")},
                {QStringLiteral("источник скидки"), QStringLiteral("процент")},
                {QStringLiteral("процент"), QStringLiteral("10.00")},
                {QStringLiteral("текст"), QStringLiteral("три и больше")}};
    ASSERT_EQ(conditions({r}, {{QStringLiteral("Использование поля 'скидка2'"), QStringLiteral("условие скидки")}}), 0);
    const QByteArray cheese = goods("200", "Сыр", "0", "2");
    const int a = line(cheese, 3000, 3000);
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(kindOf(a), QStringLiteral("SKDTOV"));
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(count(j().kopSKDTOVTEXT), 1);
    // the storno leaves 2
    QByteArray rr = chek.getRec(a);
    TabDsr::intToRec(2000, &rr, j().tovKolvo);
    TabDsr::int64ToRec(2000, &rr, j().tovSumma);
    chek.replRecM(a, rr);
    chek.tovReport();
    z->vichAvtSkd(&chek, nullptr, false);
    EXPECT_EQ(kindOf(a), QString());
    EXPECT_EQ(share(a), 0);
    EXPECT_EQ(count(j().kopSKDTOVTEXT), 0);
    EXPECT_EQ(count(j().kopSKDPI), 0);
}
