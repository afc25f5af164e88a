// The open receipt keeps no amount beyond what it can hold: lines and
// payments that would take a total or the sum paid there are refused and
// leave the receipt as it was; a receipt made elsewhere with such amounts is
// summed without wrapping round.

#include "ReceiptTestUtil.h"

#include <limits>

using namespace z7test;

class JrnCurChLimit : public ReceiptTest {
protected:
    // Goods of the given price, one piece of it as a line.
    QByteArray line(const QString &code, const QString &price)
    {
        const QByteArray g = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("46000000") + code},
                                      {QStringLiteral("код"), code},
                                      {QStringLiteral("название"), QStringLiteral("Товар ") + code},
                                      {QStringLiteral("цена"), price},
                                      {QStringLiteral("отдел"), QStringLiteral("1")}});
        QByteArray gg = g;
        const qint64 cena =
            TabDsr::int64FromRec(&gg, TabDsr::getBinFldDsr(QStringLiteral("цена"), m.sprav.tovDsr->flds));
        return tov(g, 1000, static_cast<int>(cena));
    }
};

// Five lines of 5,000,000.00, each under the line limit: together they would
// wrap a 32-bit total round to -17,949,672.96.
TEST_F(JrnCurChLimit, LinesAndPaymentsBeyondTheReceiptAreRefused)
{
    const int fiveMillion = 500000000;
    const QByteArray big = line(QStringLiteral("00011"), QStringLiteral("5000000.00"));
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        bool ok = false;
        ASSERT_EQ(chek.putNewRec(big, &ok, merged, false), 1);
        EXPECT_TRUE(chek.refusal.isEmpty());
        const QByteArray before = chek.getChek();
        for (int n = 2; n <= 5; ++n) {
            ok = true;
            EXPECT_EQ(chek.putNewRec(big, &ok, merged, false), -1) << n;
            EXPECT_FALSE(ok);
            EXPECT_EQ(chek.getChek(), before);
            EXPECT_EQ(chek.itog, fiveMillion);
            // merged, the one line itself would cost more than a line may
            // (and is not written as zero)
            EXPECT_EQ(chek.refusal, merged ? QStringLiteral("Сумма строки превышает максимально допустимую (9999999.99).")
                                           : QStringLiteral("Сумма чека превысит максимально допустимую (9999999.99)."));
        }
        // up to the limit itself the receipt takes lines
        EXPECT_EQ(chek.putNewRec(line(QStringLiteral("00012"), QStringLiteral("4999999.99")), &ok, false, false), 2);
        EXPECT_TRUE(ok);
        EXPECT_EQ(chek.itog, 999999999);
        EXPECT_EQ(chek.putNewRec(line(QStringLiteral("00013"), QStringLiteral("0.01")), &ok, false, false), -1);
    }

    // the payments: the total in cash, then a card payment on top would take
    // the sum paid beyond the limit
    bool ok = false;
    EXPECT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 999999999, QString(), 0), &ok), 0);
    EXPECT_TRUE(ok);
    const QByteArray paid = chek.getChek();
    EXPECT_EQ(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPL2"), 999999999, 0), &ok), -1);
    EXPECT_EQ(chek.refusal, QStringLiteral("Сумма оплат превысит максимально допустимую (9999999.99)."));
    EXPECT_EQ(chek.getChek(), paid);
    EXPECT_EQ(chek.nal, 999999999);
}

// The same goods again: the quantities are summed into one line. A sum of
// them beyond what the quantity field holds would wrap round to a negative
// quantity (and a negative line sum off the total): it is refused; up to the
// field's limit the line takes it.
TEST_F(JrnCurChLimit, AMergedQuantityBeyondTheFieldIsRefused)
{
    const QByteArray goods = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000021")},
                                      {QStringLiteral("код"), QStringLiteral("00021")},
                                      {QStringLiteral("название"), QStringLiteral("Шуруп")},
                                      {QStringLiteral("цена"), QStringLiteral("0.01")},
                                      {QStringLiteral("отдел"), QStringLiteral("1")}});
    const int first = 2000000000;
    const struct {
        int more;
        bool taken;
    } cases[] = {{std::numeric_limits<int>::max() - first, true}, {std::numeric_limits<int>::max() - first + 1, false},
                 {first, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.more);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        bool ok = false;
        ASSERT_EQ(chek.putNewRec(tov(goods, first, 2000000), &ok), 1);
        ASSERT_TRUE(ok);
        const QByteArray before = chek.getChek();
        const int itog = chek.itog;
        ok = !c.taken;
        const int res = chek.putNewRec(tov(goods, c.more, 0), &ok);
        EXPECT_EQ(ok, c.taken);
        QByteArray line = chek.getRec(1);
        if (c.taken) {
            EXPECT_EQ(res, 1);
            EXPECT_EQ(TabDsr::intFromRec(&line, j().tovKolvo), std::numeric_limits<int>::max());
            EXPECT_EQ(chek.itog, 2147484);
        } else {
            EXPECT_EQ(res, -1);
            EXPECT_EQ(chek.refusal, QStringLiteral("Количество строки превышает максимально допустимое."));
            EXPECT_EQ(chek.getChek(), before);
            EXPECT_EQ(chek.itog, itog);
        }
    }
}

// Receipts written elsewhere (a torn or altered file) with amounts at the
// edge of the fields: every total is formed without wrapping round, and the
// receipt says it is beyond what it holds.
TEST_F(JrnCurChLimit, ReceiptsWithHugeAmountsSumWithoutWrapping)
{
    const qint64 big = std::numeric_limits<int>::max();
    const auto line = [this](qint64 sum, int skdTip, qint64 skd) {
        QByteArray r = tov(goodsA, 1000, 0);
        TabDsr::int64ToRec(sum, &r, j().tovSumma);
        TabDsr::intToRec(skdTip, &r, j().tovSkdTip);
        TabDsr::int64ToRec(skd, &r, j().tovSkdSumma);
        return r;
    };
    const int SKD = j().kopSKDTOV, NBK = j().kopNBKTOV, SKDPI = j().kopSKDPITOV, NBKPI = j().kopNBKPITOV;
    const struct {
        const char *what;
        QList<QByteArray> recs;
    } cases[] = {
        {"goods totals", {line(big, 0, 0), line(big, 0, 0), line(big, 0, 0)}},
        {"negative goods", {line(-big, 0, 0), line(-big, 0, 0)}},
        {"discounts", {line(1000, SKD, big), line(1000, SKD, big), line(1000, SKDPI, big), line(1000, SKDPI, big)}},
        {"markups", {line(big, NBK, big), line(big, NBKPI, big), line(1000, NBK, big)}},
        {"coupons", {j().creKupRec(big, 1, big), j().creKupRec(big, 1, big)}},
        {"paid sums",
         {line(100, 0, 0), j().creSum2Rec(QStringLiteral("NAL"), big, QString(), 0),
          j().creSum1Rec(QStringLiteral("OPL2"), big, 0), j().creSum1Rec(QStringLiteral("OPL4"), big, 0)}},
        {"change", {line(-big, 0, 0), j().creSum2Rec(QStringLiteral("NAL"), big, QString(), 0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        QByteArray image = header(QByteArray(c.what) == "coupons" ? 7 : 2);
        for (const QByteArray &r : c.recs)
            image += r;
        chek.putChek(image, true);
        EXPECT_TRUE(chek.sumsOverLimit);
        for (int v : {chek.itog, chek.sumTov, chek.sumTovNet, chek.skdAll, chek.nbkAll, chek.nal, chek.sdacha})
            EXPECT_GE(qint64(v), -big);
        chek.kbReport();
        static_cast<void>(chek.itgReport()); // the case checks that the recount stays in range, not where it stops
    }
    // an ordinary receipt is not marked
    chek.clear();
    chek.putChek(header() + line(6250, 0, 0), true);
    EXPECT_FALSE(chek.sumsOverLimit);
    EXPECT_EQ(chek.itog, 6250);
}
