// Gifts of the bonus service: the gift code asked and redeemed, the gift
// goods sold and discounted down to 1.00.

#include "CardMarkDeskTest.h"

namespace {

using z7test::CardMarkDeskTest;

// The bonus service: in use unless off, redeeming a gift as the goods code.
class GiftSkidka : public z7test::ScriptSkidka
{
public:
    bool inUse = true;
    int redeemRc = 0;
    QString gift;
    QStringList args;
    // GetMeBack only answers whether the service is in use, 5 standing for a refusal. Any other
    // name is taken as the redemption, which hands the goods code to the desk only when redeemRc
    // is 0. Names and arguments are logged in both cases.
    int dopFunc(JrnCurCh *, SkdDesk *desk, const QString &name, const QString &arg) override
    {
        calls << QStringLiteral("dopFunc ") + name;
        args << arg;
        if (name == QLatin1String("GetMeBack"))
            return inUse ? 0 : 5;
        if (redeemRc == 0)
            desk->setSkdDezKodPdk(gift);
        return redeemRc;
    }
};

class TellorGiftTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        skidka = &gs;
        // The first three prices lie just below, exactly at and above the 1.00 floor.
        setGoods({{"31", "4600000000031", "Конфета", "0.99"},
                  {"32", "4600000000048", "Сок", "1.00"},
                  {"33", "4600000000055", "Шоколад", "5.00"},
                  {"10", "4600000000017", "Пиво", "70.00"}});
    }
    // The answer is queued before koHandle because the code is asked for while that call is
    // running. An empty code stands for the cashier pressing SBROS at the prompt.
    void gift(const QByteArray &code)
    {
        if (code.isEmpty())
            answers({[this]() { type(QStringLiteral("SBROS")); }});
        else
            answers({[this, code]() { scan(code); }});
        ASSERT_EQ(desk->koHandle(QStringLiteral("GMBGIFT")), 0);
        stopAnswers();
    }
    GiftSkidka gs;
};

TEST_F(TellorGiftTest, GiftDiscountedDownToOneRouble)
{
    const struct {
        const char *code;
        int type;  // -1: the line keeps no discount type
        // In hundredths: 5.00 less 400 leaves 1.00. At 1.00 the discount is 0 but the line is
        // still marked SKDTOV, while 0.99 is already under the floor and gets no mark.
        int discount;
    } cases[] = {{"31", -1, 0}, {"32", 1, 0}, {"33", 1, 400}};
    for (const auto &c : cases) {
        newReceipt();
        gs.gift = QString::fromLatin1(c.code);
        gift("GIFT-777");
        EXPECT_EQ(err(), QString()) << c.code;
        EXPECT_EQ(gs.args.last(), QStringLiteral("GIFT-777"));
        QByteArray line = rec(QStringLiteral("TOV"));
        ASSERT_FALSE(line.isEmpty()) << c.code;
        const int tip = TabDsr::intFromRec(&line, j().tovSkdTip);
        if (c.type < 0)
            EXPECT_NE(tip, j().getKop(QStringLiteral("SKDTOV"))) << c.code;
        else
            EXPECT_EQ(tip, j().getKop(QStringLiteral("SKDTOV"))) << c.code;
        EXPECT_EQ(TabDsr::int64FromRec(&line, j().tovSkdSumma), c.discount) << c.code;
    }
}

TEST_F(TellorGiftTest, RefusalsAskNothingMore)
{
    gs.inUse = false;
    gift("GIFT-1");
    EXPECT_EQ(err(), QStringLiteral("Подарок по бонусной карте / бонусная карта не используется"));
    EXPECT_EQ(gs.calls, QStringList{"dopFunc GetMeBack"});
    gs.inUse = true;
    gs.calls.clear();
    newReceipt();
    const bool dbg = flDbg;
    // Set to a known value first, so the later check can tell that the command restored it.
    flDbg = false;
    gift(QByteArray());
    EXPECT_EQ(err(), QStringLiteral("Подарок по бонусной карте / Отказ от ввода кода подарка"));
    // Cancelling the prompt stops the command before the redemption, so the usage query stays the
    // only call.
    EXPECT_EQ(gs.calls, QStringList{"dopFunc GetMeBack"});
    EXPECT_FALSE(flDbg) << "the debug log is put back";
    flDbg = dbg;
    newReceipt();
    gs.redeemRc = 7;
    gift("GIFT-2");
    EXPECT_EQ(err(), QStringLiteral("Подарок по бонусной карте / ошибка скидки 7"));
    // The service's own code 7 reaches both the message and lastErrCode, and no goods line is
    // added.
    EXPECT_EQ(desk->lastErrCode, 7);
    EXPECT_EQ(rec(QStringLiteral("TOV")), QByteArray());
}

} // namespace
