#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

using Row = QMap<QString, QString>;

// A subtotal row by its own percent that applies whenever nothing else is
// set: quantity 1, no card needed.
Row row(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    Row r{{QStringLiteral("тип"), QStringLiteral("1")},
          {QStringLiteral("количество"), QStringLiteral("1")},
          {QStringLiteral("диск.карта"), QStringLiteral("не имеет значения")},
          {QStringLiteral("источник скидки"), QStringLiteral("процент")},
          {QStringLiteral("процент"), QStringLiteral("10.00")}};
    for (const auto &f : fields)
        r.insert(QString::fromUtf8(f.first), QString::fromUtf8(f.second));
    return r;
}

class SkZelmarUsl : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        plain = goods("100", "Молоко");
    }
    int sumOfShares()
    {
        int s = 0;
        for (int i = 0; i < chek.getRecCount(); ++i)
            if (kindOf(i) == QStringLiteral("SKDPITOV"))
                s += share(i);
        return s;
    }
    int piDiscount(int i = 0)
    {
        QByteArray r = piRecs().value(i);
        return r.isEmpty() ? -1 : static_cast<int>(TabDsr::int64FromRec(&r, j().piSkdSumma));
    }
    QByteArray plain;
};

} // namespace

// A receipt discount spread over the lines: cumulative half-up shares, the
// last line takes the remainder; lines capped below the percent asked take
// their own maximum.
TEST_F(SkZelmarUsl, SpreadingToTheKopeck)
{
    ASSERT_EQ(start(), 0);
    const struct {
        const char *what;
        QList<QPair<const char *, int>> lines; // "скидка1", sum
        int percent;                           // -1: a discount by sum
        int sum;
        QList<int> shares;
        QList<int> percents;
        int pi;                                // the subtotal record's discount, -1 none
    } cases[] = {
        {"three uncapped lines, 100.00 by sum", {{"0", 10000}, {"0", 20000}, {"0", 30001}}, -1, 10000,
         {1667, 3333, 5000}, {0, 0, 0}, 10000},
        {"a maximum of 5 % below the 10 % asked", {{"5", 10000}, {"0", 20000}}, 1000, -1, {500, 2000}, {500, 1000},
         2500},
        {"a maximum of 15 % above the 10 % asked", {{"15", 10000}, {"0", 20000}}, 1000, -1, {1000, 2000},
         {1000, 1000}, 3000},
        {"every maximum at or above the percent", {{"10", 10001}, {"20", 20000}}, 1000, -1, {1000, 2000},
         {1000, 1000}, 3000},
        {"every maximum below the percent", {{"5", 10000}, {"3", 20000}}, 1000, -1, {500, 600}, {500, 300}, 1100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        QList<int> at;
        for (const auto &l : c.lines)
            at << line(goods("100", "Молоко", l.first), l.second);
        z->ispSkd1 = 3;
        z->ispSkd2 = 0;
        z->vichChekBasSumPi(c.percent);
        z->skdProc = c.percent < 0 ? 0 : c.percent;
        z->skdSum = c.percent < 0 ? c.sum : procOfSum(z->sumBase, c.percent);
        if (c.percent < 0) {
            z->sumBase += z->sumMaxBase;
            z->cntBase += z->cntMaxBase;
        }
        z->skdPiToChek(c.percent, c.sum);
        for (int i = 0; i < at.size(); ++i) {
            EXPECT_EQ(kindOf(at[i]), QStringLiteral("SKDPITOV")) << i;
            EXPECT_EQ(share(at[i]), c.shares.value(i)) << i;
            EXPECT_EQ(percentOf(at[i]), c.percents.value(i)) << i;
        }
        ASSERT_EQ(piRecs().size(), 1);
        EXPECT_EQ(piDiscount(), c.pi);
    }
}

// No line takes a share: nothing is spread, no record is written, no
// division by zero.
TEST_F(SkZelmarUsl, NothingToSpreadOn)
{
    ASSERT_EQ(start(), 0);
    z->ispSkd2 = 1; // "скидка2" 0: no discount for the goods
    const int n = line(goods("100", "Молоко", "0", "0"), 10000);
    z->vichChekBasSumPi(-1);
    EXPECT_EQ(z->sumBase, 0);
    EXPECT_EQ(z->cntNoBase, 1);
    z->skdSum = 5000;
    z->skdPiToChek(-1, 5000);
    EXPECT_EQ(kindOf(n), QString());
    EXPECT_TRUE(piRecs().isEmpty());
}

// Which lines take part: tobacco never, a promotion line only while
// "скидка1" is no promotion sign.
TEST_F(SkZelmarUsl, LinesThatTakePart)
{
    ASSERT_EQ(start(), 0);
    line(goods("100", "Молоко"), 10000);
    line(goods("300", "Табак"), 40000);
    const int promo = line(goods("200", "Сыр", "1"), 20000);
    QByteArray r = chek.getRec(promo);
    TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
    TabDsr::int64ToRec(500, &r, j().tovSkdSumma);
    chek.replRecM(promo, r);
    const struct {
        int ispSkd1;
        int base, noBase;
    } cases[] = {{5, 10000, 20000}, {0, 30000, 0}};
    for (const auto &c : cases) {
        z->ispSkd1 = c.ispSkd1;
        z->vichChekBasSumPi(-1);
        EXPECT_EQ(z->sumBase, c.base) << c.ispSkd1;
        EXPECT_EQ(z->sumNoBase, c.noBase) << c.ispSkd1;
    }
    QByteArray line0 = chek.getRec(promo);
    EXPECT_EQ(z->getTovSumWithSkd(&line0), 19500);
}

// One conditions row against the receipt's date, start time, weekday, sum
// and card.
TEST_F(SkZelmarUsl, ARowApplies)
{
    ASSERT_EQ(conditions({row({{"дата до", "31-12-25"}}),
                          row({{"время от", "22:00"}, {"время до", "02:00"}}),
                          row({{"время от", "00:00"}, {"время до", "00:00"}}),
                          row({{"дни недели", "6,7"}}),
                          row({{"дни недели", "6, 7"}}),
                          row({{"сумма", "1000.00"}}),
                          row({{"диск.карта", "должна быть"}}),
                          row({{"количество", "0"}}),
                          row({{"тип", "2"}})}),
              0);
    ASSERT_EQ(z->uslCount, 9);
    const QDate sat(2026, 12, 19), sun(2026, 12, 20), fri(2026, 12, 18);
    const struct {
        int row;
        QDate date;
        QTime time;
        int base;
        const char *card; // "" none, "DK" or "BK"
        int applies;
    } cases[] = {
        {0, QDate(2025, 12, 31), QTime(12, 0), 0, "", 1},
        {0, QDate(2026, 1, 1), QTime(12, 0), 0, "", 0},
        {1, fri, QTime(23, 30), 0, "", 1},
        {1, fri, QTime(1, 15), 0, "", 1},
        {1, fri, QTime(12, 0), 0, "", 0},
        {2, fri, QTime(12, 0), 0, "", 1},
        {2, fri, QTime(23, 59), 0, "", 1},
        {3, sat, QTime(12, 0), 0, "", 1},
        {3, sun, QTime(12, 0), 0, "", 1},
        {3, fri, QTime(12, 0), 0, "", 0},
        {4, sat, QTime(12, 0), 0, "", 1},
        {4, sun, QTime(12, 0), 0, "", 1}, // FIXED: a blank after the comma no longer drops the days after it
        {4, fri, QTime(12, 0), 0, "", 0},
        {5, fri, QTime(12, 0), 99999, "", 0},
        {5, fri, QTime(12, 0), 100000, "", 1},
        {6, fri, QTime(12, 0), 0, "", 0},
        {6, fri, QTime(12, 0), 0, "BK", 0},
        {6, fri, QTime(12, 0), 0, "DK", 1},
        {7, fri, QTime(12, 0), 0, "", 0},
        {8, fri, QTime(12, 0), 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 %2 %3 %4").arg(c.row).arg(c.date.toString()).arg(c.time.toString()).arg(QString::fromLatin1(c.card)).toStdString());
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        if (*c.card) {
            bool ok = false;
            ASSERT_GE(chek.putNewRec(j().creDK(QString::fromLatin1(c.card), "1234567", 500, 0, 0, 0, QString()), &ok, false), 0);
            ASSERT_TRUE(ok);
        }
        chek.tovReport();
        z->chekDate = c.date;
        z->chekTime = c.time;
        z->uslBaseSum = c.base;
        EXPECT_EQ(z->vichUslSkdTu(1, c.row), c.applies);
    }
    // the row that applies tells its source, percent and text
    z->chekDate = fri;
    ASSERT_EQ(z->vichUslSkdTu(1, 2), 1);
    EXPECT_EQ(z->curUslIst, z->ndxIstProc);
    EXPECT_EQ(z->curUslProc, 1000);
    EXPECT_EQ(z->vichKolUslSkdTu(2, 8), 1000);
    EXPECT_EQ(z->vichKolUslSkdTu(1, 8), 0);
}

// Among the subtotal rows the one giving most wins, the first of equals;
// its discount is spread and summed in one subtotal record.
TEST_F(SkZelmarUsl, TheBestSubtotalRow)
{
    const struct {
        const char *p1, *p2;
        int chosen;
        int discount;
    } cases[] = {{"5.00", "7.00", 1, 7000}, {"7.00", "7.00", 0, 7000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.p1);
        ASSERT_EQ(conditions({row({{"процент", c.p1}, {"текст", "Скидка 1"}}),
                              row({{"процент", c.p2}, {"текст", "Скидка 2"}})}),
                  0);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int a = line(plain, 40000);
        const int b = line(goods("200", "Хлеб"), 60000);
        z->chekDate = QDate(2026, 12, 18);
        z->chekTime = QTime(12, 0);
        z->vichChekBasSumPi(0);
        EXPECT_EQ(z->vichUslSkdPi(), c.chosen);
        EXPECT_EQ(z->uslMaxSkd, c.discount);
        EXPECT_EQ(z->skdText, QString::fromUtf8(c.chosen ? "Скидка 2" : "Скидка 1"));
        z->skdSum = z->uslMaxSkd;
        z->skdProc = z->uslProc;
        z->skdUslPiToChek(z->uslProc);
        EXPECT_EQ(share(a), 2800);
        EXPECT_EQ(share(b), 4200);
        ASSERT_EQ(piRecs().size(), 1);
        EXPECT_EQ(piDiscount(), 7000);
    }
}

// A subtotal row by percent over lines with a maximum percent: a line capped
// below the row's percent takes its own maximum, every other line the row's
// percent of its own sum; the capped lines' sums never swell the others'
// shares, and no line is discounted beyond its sum.
TEST_F(SkZelmarUsl, SubtotalRowOverCappedLines)
{
    const struct {
        const char *what;
        QList<QPair<const char *, int>> lines; // "скидка1", sum
        QList<int> shares;
        int pi;
    } cases[] = {
        {"a large capped line and a small free one", {{"5", 100000}, {"0", 10000}}, {5000, 5000}, 10000},
        {"a maximum above the row's percent", {{"60", 20000}, {"0", 10000}, {"10", 30000}}, {10000, 5000, 3000},
         18000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(conditions({row({{"процент", "50.00"}})}), 0);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        QList<int> at;
        for (const auto &l : c.lines)
            at << line(goods("100", "Молоко", l.first), l.second);
        z->ispSkd1 = 3;
        z->ispSkd2 = 0;
        z->chekDate = QDate(2026, 12, 18);
        z->chekTime = QTime(12, 0);
        z->vichAvtSkdPi();
        for (int i = 0; i < at.size(); ++i) {
            EXPECT_EQ(kindOf(at[i]), QStringLiteral("SKDPITOV")) << i;
            EXPECT_EQ(share(at[i]), c.shares.value(i)) << i;
        }
        ASSERT_EQ(piRecs().size(), 1);
        EXPECT_EQ(piDiscount(), c.pi);
    }
}

// Rows by the goods' "доп.цена": a line whose additional price is missing
// takes no discount, not its whole sum.
TEST_F(SkZelmarUsl, AdditionalPriceSource)
{
    ASSERT_EQ(conditions({row({{"источник скидки", "доп.цена"}})}), 0);
    line(goods("100", "Молоко", "0", "0", "80.00"), 20000, 2000); // 2 x 80.00 against 200.00
    line(goods("200", "Хлеб", "0", "0", "0.00"), 30000);
    z->chekDate = QDate(2026, 12, 18);
    z->vichChekBasSumPi(0);
    EXPECT_EQ(z->vichUslSkdPi(), 0);
    EXPECT_EQ(z->uslMaxSkd, 4000);
    z->skdUslPiToChek(0);
    ASSERT_EQ(piRecs().size(), 1);
    EXPECT_EQ(piDiscount(), 4000);
}

// Goods rows ("скидка2" as the condition type): the quantity is counted
// over every line of the goods.
TEST_F(SkZelmarUsl, GoodsRows)
{
    ASSERT_EQ(conditions({row({{"тип", "2"}, {"количество", "3"}, {"текст", "Три по цене"}})}), 0);
    const QByteArray cheese = goods("500", "Сыр", "0", "2");
    const struct {
        QList<int> kolvo;
        bool discounted;
    } cases[] = {{{1000, 2000}, true}, {{2000}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kolvo.size());
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        QList<int> at;
        for (int k : c.kolvo)
            at << line(cheese, k / 10, k);
        line(plain, 5000); // another goods: no row for it
        z->ispSkd2 = 2;
        z->chekDate = QDate(2026, 12, 18);
        z->vichAvtSkdUslPi();
        int discounted = 0, texts = 0, total = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopSKDTOVTEXT)
                ++texts;
            if (kindOf(i) == QStringLiteral("SKDTOV")) {
                ++discounted;
                total += share(i);
                EXPECT_EQ(percentOf(i), 1000);
            }
        }
        EXPECT_EQ(discounted, c.discounted ? c.kolvo.size() : 0);
        EXPECT_EQ(texts, c.discounted ? c.kolvo.size() : 0);
        if (c.discounted) {
            EXPECT_EQ(total, 30);
            ASSERT_EQ(piRecs().size(), 1);
            EXPECT_EQ(piDiscount(), 30);
            QByteArray pi = piRecs().first();
            EXPECT_EQ(TabDsr::stringFromRec(&pi, j().piSkdText, QString()).trimmed(),
                      QStringLiteral("Общая скидка по чеку"));
        } else {
            EXPECT_TRUE(piRecs().isEmpty());
        }
    }
}

// A goods row's "сумма" is compared with the sums of the receipt's lines
// that take part, never with a value left from another calculation.
TEST_F(SkZelmarUsl, GoodsRowsMinimumSum)
{
    ASSERT_EQ(conditions({row({{"тип", "2"}, {"сумма", "100.00"}})}), 0);
    const QByteArray cheese = goods("500", "Сыр", "0", "2");
    const struct {
        int other;
        int discount;
    } cases[] = {{4999, 0}, {5000, 500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.other);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int n = line(cheese, 5000);
        line(goods("100", "Молоко", "0", "3"), c.other); // a type without a row: in the base, no discount
        z->ispSkd2 = 2;
        z->uslBaseSum = 1000000; // a value from an earlier calculation
        z->chekDate = QDate(2026, 12, 18);
        z->vichAvtSkdUslPi();
        EXPECT_EQ(share(n), c.discount);
    }
}

// A discount spread over the records of one sub-receipt, then summed in one
// subtotal record of the receipt.
TEST_F(SkZelmarUsl, SubReceipts)
{
    ASSERT_EQ(start(), 0);
    QByteArray image = tov(plain, 1000, 10000) + tov(goods("200", "Хлеб"), 1000, 30000);
    z->vichChekBasSumPi(-1, &image);
    EXPECT_EQ(z->sumBase, 40000);
    z->skdSum = 1000;
    z->skdProc = 0;
    z->skdPiToSubChek(-1, 1000, &image);
    const int len = j().recLen;
    QByteArray first = image.mid(0, len), second = image.mid(len, len);
    EXPECT_EQ(TabDsr::int64FromRec(&first, j().tovSkdSumma), 250);
    EXPECT_EQ(TabDsr::int64FromRec(&second, j().tovSkdSumma), 750);
    EXPECT_TRUE(piRecs().isEmpty());
    line(plain, 10000);
    z->addSkdPiToChek(1000);
    ASSERT_EQ(piRecs().size(), 1);
    z->skdSum = 0;
    z->addSkdPiToChek(0);
    EXPECT_TRUE(piRecs().isEmpty());
}
