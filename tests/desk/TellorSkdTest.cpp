// Manual and automatic discounts at the desk against a scripted discount
// system: zero values refused before the system is asked, the target (the
// current goods line or the whole receipt), the system's refusals, and the
// automatic discounts computed at the subtotal or on every operation.

#include "CardMarkDeskTest.h"

namespace {

using z7test::CardMarkDeskTest;

class TellorSkdTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        setGoods({{"10", "4600000000017", "Молоко", "62.50"}});
        sk.skdType = 1;
    }
    int tovRec()
    {
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == j().kopTOV)
                return i;
        }
        return -1;
    }
    QStringList ruchCalls() const { return sk.calls.filter(QStringLiteral("vichRuchSkd")); }
};

TEST_F(TellorSkdTest, ZeroValuesAreRefusedBeforeTheSystemIsAsked)
{
    scan("4600000000017");
    ASSERT_EQ(err(), QString());
    const struct {
        const char *keys;
        const char *error;
    } cases[] = {{"0 -%", "Ручная скидка / Нулевой процент."},
                 {"0 -$", "Ручная скидка / Нулевая сумма."},
                 {"0 -#", "Ручная скидка / Нулевой номер скидки."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        reset();
        sk.calls.clear();
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        EXPECT_TRUE(ruchCalls().isEmpty());
    }
}

TEST_F(TellorSkdTest, TargetIsTheLineOrAfterCancelTheReceipt)
{
    scan("4600000000017");
    ASSERT_EQ(err(), QString());
    const int line = tovRec();
    ASSERT_GE(line, 0);
    sk.calls.clear();
    type(QStringLiteral("5 -$"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(ruchCalls(), QStringList{QStringLiteral("vichRuchSkd -1 500 -1 %1").arg(line)});
    // After the generic cancel the discount goes to the whole receipt.
    type(QStringLiteral("SBROS"));
    sk.calls.clear();
    type(QStringLiteral("10 -%"));
    EXPECT_EQ(ruchCalls(), QStringList{QStringLiteral("vichRuchSkd 1000 -1 -1 -1")});
    sk.calls.clear();
    type(QStringLiteral("SBROS 3 -#"));
    EXPECT_EQ(ruchCalls(), QStringList{QStringLiteral("vichRuchSkd -1 -1 3 -1")});
    // The system refuses with its own text.
    sk.ruchRc = 21;
    type(QStringLiteral("SBROS 3 -#"));
    EXPECT_EQ(err().toStdString(), "Ручная скидка / ошибка скидки 21");
    // Without the right nothing is asked.
    right(QStringLiteral("ручная скидка"), QStringLiteral("-"));
    type(QStringLiteral("SBROS"));
    sk.calls.clear();
    type(QStringLiteral("3 -#"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ручная скидка"));
    EXPECT_TRUE(ruchCalls().isEmpty());
}

TEST_F(TellorSkdTest, NoLineUnderTheCursor)
{
    desk->avtOtkaz = false;
    desk->curRow = 5;
    desk->vvSumma = 100;
    ASSERT_EQ(desk->koRuchSkdSumma(), 0);
    EXPECT_EQ(err().toStdString(), "Ручная скидка с товара / Нет выбранного товара.");
    EXPECT_TRUE(ruchCalls().isEmpty());
}

TEST_F(TellorSkdTest, AutomaticDiscounts)
{
    // A system of manual discounts: nothing automatic is asked.
    scan("4600000000017");
    EXPECT_EQ(desk->vichSkdAvt(), 0);
    desk->udalSkdAvt();
    EXPECT_TRUE(sk.calls.filter(QStringLiteral("vichAvtSkd")).isEmpty());
    EXPECT_TRUE(sk.calls.filter(QStringLiteral("udalSkdItg")).isEmpty());

    // Automatic: a sale recomputes them after the line.
    sk.skdType = 2;
    sk.calls.clear();
    scan("4600000000017");
    EXPECT_EQ(sk.calls.filter(QStringLiteral("vichAvtSkd")), QStringList{"vichAvtSkd 1"});

    // "по подитогу": interim until the subtotal, final after it; the cursor
    // leaves the lines.
    const struct {
        const char *option;
        bool pi;
        const char *call;
        bool cursorMoves;
    } cases[] = {{"по подитогу", false, "vichAvtSkd 1", true},
                 {"по подитогу", true, "vichAvtSkd 0", true},
                 {"по каждой операции", false, "vichAvtSkd 0", false},
                 {"по каждой операции", true, "vichAvtSkd 0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.option)).arg(c.pi).toStdString());
        option(QStringLiteral("вычисление скидки"), QString::fromUtf8(c.option));
        sk.calls.clear();
        desk->flPi = c.pi;
        desk->curRow = 1;
        EXPECT_EQ(desk->vichSkdAvt(), 0);
        EXPECT_EQ(sk.calls, QStringList{QString::fromUtf8(c.call)});
        EXPECT_EQ(desk->curRow, c.cursorMoves ? -1 : 1);
    }
    // An error of the system is shown; the continue code is not.
    reset();
    sk.avtRc = 8;
    EXPECT_EQ(desk->vichSkdAvt(), 1);
    EXPECT_EQ(err().toStdString(), "Автоматическая скидка / ошибка скидки 8");
    EXPECT_EQ(desk->lastErrCode, 8);
    reset();
    sk.avtRc = -1;
    EXPECT_EQ(desk->vichSkdAvt(), -1);
    EXPECT_EQ(desk->lastErrCode, 0);
    // The receipt-level discounts go away, and the cursor with them.
    sk.calls.clear();
    desk->curRow = 1;
    desk->udalSkdAvt();
    EXPECT_EQ(sk.calls, QStringList{"udalSkdItg"});
    EXPECT_EQ(desk->curRow, -1);
}

TEST_F(TellorSkdTest, ManualDiscountOnTheCurrentLineKeepsTheSubtotalDiscounts)
{
    const int tov = j().kopTOV;
    desk->avtOtkaz = false;
    EXPECT_TRUE(desk->isRuchSkdTov(tov, QStringLiteral("-%")));
    EXPECT_TRUE(desk->isRuchSkdTov(tov, QStringLiteral("-#")));
    EXPECT_FALSE(desk->isRuchSkdTov(tov, QStringLiteral("TOVAR")));
    EXPECT_FALSE(desk->isRuchSkdTov(j().getKop(QStringLiteral("DK")), QStringLiteral("-%")));
    desk->avtOtkaz = true;
    EXPECT_FALSE(desk->isRuchSkdTov(tov, QStringLiteral("-$")));
}

} // namespace
