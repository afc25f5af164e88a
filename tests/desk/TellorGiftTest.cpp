// Gifts of the bonus service: the gift code asked and redeemed, the gift
// goods sold and discounted down to 1.00; and the merging of lines that
// carry one marking code into the first, with the text records of each sale.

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
    int dopFunc(JrnCurCh *, Tellor *desk, const QString &name, const QString &arg) override
    {
        calls << QStringLiteral("dopFunc ") + name;
        args << arg;
        if (name == QLatin1String("GetMeBack"))
            return inUse ? 0 : 5;
        if (redeemRc == 0)
            desk->dezKodPdk = gift;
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
        setGoods({{"31", "4600000000031", "Конфета", "0.99"},
                  {"32", "4600000000048", "Сок", "1.00"},
                  {"33", "4600000000055", "Шоколад", "5.00"},
                  {"10", "4600000000017", "Пиво", "70.00"}});
    }
    void gift(const QByteArray &code)
    {
        if (code.isEmpty())
            answers({[this]() { type(QStringLiteral("SBROS")); }});
        else
            answers({[this, code]() { scan(code); }});
        desk->koHandle(QStringLiteral("GMBGIFT"));
        stopAnswers();
    }
    GiftSkidka gs;
};

TEST_F(TellorGiftTest, GiftDiscountedDownToOneRouble)
{
    const struct {
        const char *code;
        int type;  // -1: the line keeps no discount type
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
    flDbg = false;
    gift(QByteArray());
    EXPECT_EQ(err(), QStringLiteral("Подарок по бонусной карте / Отказ от ввода кода подарка"));
    EXPECT_EQ(gs.calls, QStringList{"dopFunc GetMeBack"});
    EXPECT_FALSE(flDbg) << "the debug log is put back";
    flDbg = dbg;
    newReceipt();
    gs.redeemRc = 7;
    gift("GIFT-2");
    EXPECT_EQ(err(), QStringLiteral("Подарок по бонусной карте / ошибка скидки 7"));
    EXPECT_EQ(desk->lastErrCode, 7);
    EXPECT_EQ(rec(QStringLiteral("TOV")), QByteArray());
}

class TellorDubleTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        setGoods({{"10", "4600000000017", "Пиво", "70.00"}, {"20", "4600000000024", "Хлеб", "30.00"}});
        km.initTvlTypes();
    }
    QByteArray line(const char *code, int kolvo, int sum)
    {
        const bool beer = qstrcmp(code, "10") == 0;
        const QByteArray g = goodsRec({QString::fromLatin1(code), QString(),
                                       beer ? QStringLiteral("Пиво") : QStringLiteral("Хлеб"),
                                       beer ? QStringLiteral("70.00") : QStringLiteral("30.00")});
        return j().creTovRec(QStringLiteral("TOV"), kolvo, sum, g);
    }
    QByteArray mark(const char *m) { return j().creEGAIST(QStringLiteral("TOVKTN"), km.tipKTNALL, QString::fromLatin1(m)); }
    void receipt(const QByteArray &recs)
    {
        bool ok = false;
        desk->pjcc->replRecsOnRecs(desk->pjcc->getRecCount(), 0, recs, &ok);
        ASSERT_TRUE(ok);
    }
    // The caller's run over the line at c.
    void merge(int c, const QByteArray &m)
    {
        int cnt = 0;
        desk->sumGrpCur = desk->pjcc->getSubkopChek(c, &cnt);
        int r = desk->sumFirstDuble(c, m);
        while (r == 1 && desk->sumNextBeg < desk->pjcc->getRecCount())
            r = desk->sumNextDuble(desk->sumNextBeg, m);
    }
    QStringList texts()
    {
        QStringList r;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            const QString k = j().getStrKop(j().getOper(&x));
            if (k.endsWith(QLatin1String("TEXT")))
                r << k + QLatin1Char(' ') + TabDsr::stringFromRec(&x, j().txtText, QString());
        }
        return r;
    }
};

TEST_F(TellorDubleTest, ThreeSalesOfOneMarkMergeIntoTheFirst)
{
    for (const char *opt : {"+", "-"}) {
        newReceipt();
        km.setKegPrdOpt(QStringLiteral("сжатый чек: печать подсуммированных позиций"), QString::fromLatin1(opt));
        receipt(line("10", 500, 3500) + mark("MARK1") + line("20", 1000, 3000) + line("10", 300, 2100)
                + mark("MARK1") + line("10", 200, 1400) + mark("MARK1"));
        merge(0, "MARK1");
        const QString k = qstrcmp(opt, "+") == 0 ? QStringLiteral("TOVTEXT") : QStringLiteral("CMTTEXT");
        EXPECT_EQ(kinds(desk->pjcc), (QStringList{"TOV", "TOVKTN", k, k, "TOV", k, k, k, k})) << opt;
        QByteArray first = desk->pjcc->getRec(0);
        EXPECT_EQ(TabDsr::intFromRec(&first, j().tovKolvo), 1000) << opt;
        EXPECT_EQ(TabDsr::int64FromRec(&first, j().tovSumma), 7000) << opt;
        EXPECT_EQ(texts(), (QStringList{k + " ---Пиво", k + " ---70.00*0.500=35.00", k + " ---Пиво",
                                        k + " ---70.00*0.300=21.00", k + " ---Пиво", k + " ---70.00*0.200=14.00"}))
            << opt;
    }
}

TEST_F(TellorDubleTest, MarkOnOneLineLeavesTheReceipt)
{
    receipt(line("10", 500, 3500) + mark("MARK1") + line("10", 300, 2100) + mark("MARK2"));
    const QStringList before = kinds(desk->pjcc);
    int cnt = 0;
    desk->sumGrpCur = desk->pjcc->getSubkopChek(0, &cnt);
    EXPECT_EQ(desk->sumFirstDuble(0, "MARK1"), 0);
    EXPECT_EQ(kinds(desk->pjcc), before);
}

} // namespace
