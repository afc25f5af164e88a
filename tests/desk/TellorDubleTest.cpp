// The merging of goods lines that carry one marking code into the first,
// with the text records of each sale as goods text or as comments.

#include "CardMarkDeskTest.h"

namespace {

using z7test::CardMarkDeskTest;

// The tests build receipts directly from journal records, without scanning, then run the desk's
// merging steps and compare the record kinds, totals and texts that remain.
class TellorDubleTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        setGoods({{"10", "4600000000017", "Пиво", "70.00"}, {"20", "4600000000024", "Хлеб", "30.00"}});
    }
    // Quantity is in thousandths and the sum in hundredths: 500 and 3500 mean 0.500 at 70.00,
    // which is 35.00. The sum is not calculated here, so the caller must keep it in step with the
    // price. Any code but "10" becomes bread.
    QByteArray line(const char *code, int kolvo, int sum)
    {
        const bool beer = qstrcmp(code, "10") == 0;
        const QByteArray g = goodsRec({QString::fromLatin1(code), QString(),
                                       beer ? QStringLiteral("Пиво") : QStringLiteral("Хлеб"),
                                       beer ? QStringLiteral("70.00") : QStringLiteral("30.00")});
        return j().creTovRec(QStringLiteral("TOV"), kolvo, sum, g);
    }
    QByteArray mark(const char *m) { return j().creEGAIST(QStringLiteral("TOVKTN"), km.flAll, QString::fromLatin1(m)); }
    void receipt(const QByteArray &recs)
    {
        bool ok = false;
        // Replaces zero records at the end, which appends the whole block of joined records in one
        // go.
        desk->pjcc->replRecsOnRecs(desk->pjcc->getRecCount(), 0, recs, &ok);
        ASSERT_TRUE(ok);
    }
    // The caller's run over the line at c.
    void merge(int c, const QByteArray &m)
    {
        int cnt = 0;
        // The line's group of records has to be loaded before sumFirstDuble runs. After that the
        // desk moves sumNextBeg on, and a result of 1 means the search continues. The record count
        // is read again each round because merging changes it.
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
            // Matches both TOVTEXT and CMTTEXT; the kind stays in front of the text so a test can
            // tell which was written.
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
        // Seven records become nine: the second and third beer lines go with their marks, and each
        // of the three sales leaves two texts. The first sale's texts follow its mark, and the
        // others stay where those sales stood, after the bread.
        EXPECT_EQ(kinds(desk->pjcc), (QStringList{"TOV", "TOVKTN", k, k, "TOV", k, k, k, k})) << opt;
        QByteArray first = desk->pjcc->getRec(0);
        // 500 + 300 + 200 gives 1000, and 3500 + 2100 + 1400 gives 7000; the bread's 3000 must not
        // get in.
        EXPECT_EQ(TabDsr::intFromRec(&first, j().tovKolvo), 1000) << opt;
        EXPECT_EQ(TabDsr::int64FromRec(&first, j().tovSumma), 7000) << opt;
        EXPECT_EQ(texts(), (QStringList{k + " ---Пиво", k + " ---70.00*0.500=35.00", k + " ---Пиво",
                                        k + " ---70.00*0.300=21.00", k + " ---Пиво", k + " ---70.00*0.200=14.00"}))
            << opt;
    }
}

TEST_F(TellorDubleTest, MergedSalesPrintAsGoodsTextUntilTheOptionIsSet)
{
    // The keg option left empty prints the merged sales.
    receipt(line("10", 500, 3500) + mark("MARK1") + line("10", 300, 2100) + mark("MARK1"));
    merge(0, "MARK1");
    EXPECT_EQ(kinds(desk->pjcc), (QStringList{"TOV", "TOVKTN", "TOVTEXT", "TOVTEXT", "TOVTEXT", "TOVTEXT"}));
}

TEST_F(TellorDubleTest, MarkOnOneLineLeavesTheReceipt)
{
    receipt(line("10", 500, 3500) + mark("MARK1") + line("10", 300, 2100) + mark("MARK2"));
    const QStringList before = kinds(desk->pjcc);
    int cnt = 0;
    desk->sumGrpCur = desk->pjcc->getSubkopChek(0, &cnt);
    // Called directly because merge() does not pass on the result. 0 means no other line carries
    // the mark, and then not even the first line gets texts.
    EXPECT_EQ(desk->sumFirstDuble(0, "MARK1"), 0);
    EXPECT_EQ(kinds(desk->pjcc), before);
}

} // namespace
