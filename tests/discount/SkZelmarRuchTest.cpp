#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

using Opts = QList<QPair<QString, QString>>;

const QString maxProc = QStringLiteral("ручн:Использование поля 'скидка1'");
const QString flag = QStringLiteral("ручн:Использование поля 'скидка2'");

class SkZelmarRuch : public SkZelmarTest
{
protected:
    int piDiscount()
    {
        QByteArray r = piRecs().value(0);
        return r.isEmpty() ? -1 : static_cast<int>(TabDsr::int64FromRec(&r, j().piSkdSumma));
    }
    int piPercent()
    {
        QByteArray r = piRecs().value(0);
        return r.isEmpty() ? -1 : TabDsr::intFromRec(&r, j().piSkdProc);
    }
};

} // namespace

// A manual discount on one goods line.
TEST_F(SkZelmarRuch, OnALine)
{
    const struct {
        const char *what;
        Opts options;
        const char *name, *skd1, *skd2;
        int sum;
        int percent, amount; // asked (-1 not given)
        int rc;
        int gotPercent, gotAmount;
    } cases[] = {
        {"10 % of 123.45, half up", {}, "Молоко", "0", "0", 12345, 1000, -1, 0, 1000, 1235},
        {"capped at the goods' 5 %", {{maxProc, QStringLiteral("максимальный процент")}}, "Молоко", "5", "0", 20000,
         1000, -1, 0, 500, 1000},
        {"a maximum above the percent", {{maxProc, QStringLiteral("максимальный процент")}}, "Молоко", "15", "0",
         20000, 1000, -1, 0, 1000, 2000},
        {"50.00 lowered to the 5 % maximum", {{maxProc, QStringLiteral("максимальный процент")}}, "Молоко", "5", "0",
         20000, -1, 5000, 0, 0, 1000},
        {"by sum", {}, "Молоко", "0", "0", 20000, -1, 5000, 0, 0, 5000},
        {"the whole line", {}, "Молоко", "0", "0", 20000, -1, 20000, 0, 0, 20000},
        {"more than the line", {}, "Молоко", "0", "0", 20000, -1, 30000, 26, 0, 0},
        {"tobacco by percent", {}, "Табак", "0", "0", 20000, 1000, -1, 76, 0, 0},
        {"tobacco by sum", {}, "Табак", "0", "0", 20000, -1, 100, 76, 0, 0},
        {"the flag forbids", {{flag, QStringLiteral("флаг начисления скидки")}}, "Молоко", "0", "0", 20000, 1000, -1,
         25, 0, 0},
        {"the flag allows", {{flag, QStringLiteral("флаг начисления скидки")}}, "Молоко", "0", "1", 20000, 1000, -1, 0,
         1000, 2000},
        {"neither percent nor sum", {}, "Молоко", "0", "0", 20000, -1, -1, 21, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(manual(c.options), 0);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int n = line(goods("100", c.name, c.skd1, c.skd2), c.sum);
        EXPECT_EQ(z->vichRuchSkd(&chek, c.percent, c.amount, -1, n), c.rc);
        EXPECT_EQ(kindOf(n), c.rc == 0 ? QStringLiteral("SKDTOV") : QString());
        EXPECT_EQ(percentOf(n), c.gotPercent);
        EXPECT_EQ(share(n), c.gotAmount);
        EXPECT_EQ(chek.itog, c.sum - c.gotAmount);
    }
    EXPECT_EQ(z->vichRuchSkd(&chek, 1000, -1, -1, 0), 20);
    EXPECT_EQ(z->getErrText(20), QStringLiteral("Ошибка 20 Нет выбранного товара"));
    // only "ручная" takes manual discounts
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}}), 0);
    EXPECT_EQ(z->vichRuchSkd(&chek, 1000, -1, -1, 1), 27);
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 100, -1, -1), 27);
}

// A manual discount on the whole receipt.
TEST_F(SkZelmarRuch, OnTheReceipt)
{
    ASSERT_EQ(manual({{maxProc, QStringLiteral("максимальный процент")}, {flag, QStringLiteral("флаг начисления скидки")}}),
              0);
    const int a = line(goods("100", "Молоко", "0", "1"), 3000);
    const int b = line(goods("200", "Хлеб", "0", "1"), 7000);
    const int c = line(goods("300", "Сыр", "0", "0"), 5000); // the flag forbids: no share
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 1000, -1, -1), 0);
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(share(b), 700);
    EXPECT_EQ(kindOf(c), QString());
    ASSERT_EQ(piRecs().size(), 1);
    EXPECT_EQ(piDiscount(), 1000);
    EXPECT_EQ(piPercent(), 0);
    EXPECT_EQ(chek.itog, 14000);

    // the same discount again: one set of shares, one subtotal record
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 1000, -1, -1), 0);
    EXPECT_EQ(share(a) + share(b), 1000);
    EXPECT_EQ(piRecs().size(), 1);
    EXPECT_EQ(chek.itog, 14000);

    // by percent it replaces the discount by sum
    EXPECT_EQ(z->vichRuchSkd(&chek, 1000, -1, -1, -1), 0);
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(share(b), 700);
    EXPECT_EQ(percentOf(a), 1000);
    ASSERT_EQ(piRecs().size(), 1);
    EXPECT_EQ(piDiscount(), 1000);
    EXPECT_EQ(chek.itog, 14000);

    EXPECT_EQ(z->vichRuchSkd(&chek, -1, -1, -1, -1), 21);
    EXPECT_EQ(piRecs().size(), 1);
}

// A refused receipt discount changes nothing: the earlier discount and the
// total stay.
TEST_F(SkZelmarRuch, ARefusedReceiptDiscountKeepsTheEarlierOne)
{
    ASSERT_EQ(manual({{maxProc, QStringLiteral("максимальный процент")}}), 0);
    const int a = line(goods("100", "Молоко", "5"), 10000);
    const int b = line(goods("200", "Хлеб", "10"), 10000);
    ASSERT_EQ(z->vichRuchSkd(&chek, 300, -1, -1, -1), 0);
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(share(b), 300);
    const int total = chek.itog;
    EXPECT_EQ(total, 19400);

    // every line capped: at most 5.00 + 10.00
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 2000, -1, -1), 28);
    EXPECT_EQ(z->getErrText(28), QStringLiteral("Ошибка 28 Сумма скидки больше допустимой суммы - 15.00"));
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(share(b), 300);
    EXPECT_EQ(piRecs().size(), 1);
    EXPECT_EQ(chek.itog, total);

    // one uncapped line: its sum and the capped line's maximum
    const int c = line(goods("300", "Сыр"), 10000);
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 11501, -1, -1), 28);
    EXPECT_EQ(z->getErrText(28), QStringLiteral("Ошибка 28 Сумма скидки больше допустимой суммы - 115.00"));
    EXPECT_EQ(kindOf(c), QString());
    EXPECT_EQ(share(a), 300);
    EXPECT_EQ(z->vichRuchSkd(&chek, -1, 11500, -1, -1), 0);
    // the subtotal record moved to the end: the shares by their kind
    int shares = 0, lines = 0;
    for (int i = 0; i < chek.getRecCount(); ++i)
        if (kindOf(i) == QStringLiteral("SKDPITOV")) {
            shares += share(i);
            ++lines;
        }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(shares, 11500);
    EXPECT_EQ(piDiscount(), 11500);
}
