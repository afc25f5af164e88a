// Receipt reports: reconciliation totals, keg fields, the goods report,
// merging two lines of the same goods, the split between two registers and
// by department, the readable text.

#include "ReceiptTestUtil.h"

#include "egais/EgaisTellor.h"
#include "journal/JrnFromLog.h"

using namespace z7test;

namespace {

// Builds receipt images record by record and runs the report methods of chek over them, checking
// either the bytes they return or the values they leave in chek. An image is a plain run of
// records of j().recLen bytes, so helpers cut it by position and compare the operation codes. The
// split between registers depends on a department list kept in the settings, so a test stores that
// list before asking for a part. The last test also puts records into the receipt itself, for the
// reports that are given no image.
class JrnCurChRpt : public ReceiptTest {
protected:
    QByteArray s1(const char *op, int summa) { return j().creSum1Rec(QString::fromLatin1(op), summa, 0); }
    QByteArray image(const QList<QByteArray> &recs)
    {
        QByteArray b;
        for (const QByteArray &r : recs)
            b += r;
        return b;
    }
    // Steps by whole records while the start offset is inside the image, so an empty image gives
    // an empty list. The codes alone are returned, which lets a test compare which records were
    // kept and in what order.
    QList<int> opsOf(const QByteArray &b)
    {
        QList<int> r;
        for (int i = 0; i * j().recLen < b.size(); ++i) {
            QByteArray x = b.mid(i * j().recLen, j().recLen);
            r << j().getOper(&x);
        }
        return r;
    }
    // Returns void because ASSERT_TRUE needs that. A failed write ends this helper and marks the
    // test failed, but the calling test still runs on.
    void dopDepartments(const QString &list)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), list));
    }
};

} // namespace

TEST_F(JrnCurChRpt, Reconciliation)
{
    QByteArray doc = image({header(0), s1("ITOG", 5)});
    chek.xzsReport(&doc);
    for (const TypeSum4 &s : chek.sverka) {
        EXPECT_EQ(s.kop, 0);
        EXPECT_EQ(s.nal + s.opl2 + s.opl3 + s.opl4, 0);
    }
    // With no KASNAL record the value is -1, which tells a missing cash figure from a cash of 0.
    EXPECT_EQ(chek.kasNal, -1);
    // Two PRDFR records with different sums are given on purpose: the later one stands, 300 and
    // 400, and they are not added up to 400 and 600. VPRDJR must land in a slot of its own.
    doc = image({header(0), j().creSum4Rec(QStringLiteral("PRDFR"), 100, 200, 0, 0, 0),
                 j().creSum4Rec(QStringLiteral("VPRDJR"), 7, 0, 0, 0, 0),
                 j().creSum4Rec(QStringLiteral("PRDFR"), 300, 400, 0, 5, 0), s1("KASNAL", 9900)});
    chek.xzsReport(&doc);
    EXPECT_EQ(chek.sverka[0].nal, 300);
    EXPECT_EQ(chek.sverka[0].opl2, 400);
    EXPECT_EQ(chek.sverka[0].opl4, 5);
    EXPECT_EQ(chek.sverka[3].nal, 7);
    EXPECT_EQ(chek.sverka[1].nal, 0);
    EXPECT_EQ(chek.kasNal, 9900);
}

TEST_F(JrnCurChRpt, GoodsReportAndMerge)
{
    QByteArray purchase = image({header(4), tov(goodsA, 1000, 6250)});
    // A receipt of type 4 gives no goods report even though it holds a goods line, while types 2
    // and 3 below give rows.
    EXPECT_TRUE(chek.chekToTovRpt(&purchase).isEmpty());
    QByteArray sale = image({header(2), tov(goodsA, 2000, 12500), tov(goodsB, 1000, 3000)});
    QByteArray ret = image({header(3), tov(goodsA, 2000, 12500), tov(goodsB, 1000, 3000)});
    const QByteArray a = chek.chekToTovRpt(&sale);
    const QByteArray b = chek.chekToTovRpt(&ret);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_EQ(a.size(), b.size());
    // Both goods lines give one row of equal length, so half of the result is the row length.
    const int len = a.size() / 2;
    for (int i = 0; i < 2; ++i) {
        QByteArray ra = a.mid(i * len, len);
        QByteArray rb = b.mid(i * len, len);
        EXPECT_EQ(TabDsr::int64FromRec(&rb, j().rptSumma), -TabDsr::int64FromRec(&ra, j().rptSumma));
        EXPECT_EQ(TabDsr::intFromRec(&rb, j().rptKolvo), -TabDsr::intFromRec(&ra, j().rptKolvo));
    }
    // Two groups of the same goods, the next one with an SKDTOV discount.
    QByteArray first = tov(goodsA, 1000, 6250);
    TabDsr::intToRec(j().kopSKDTOV, &first, j().tovSkdTip);
    TabDsr::int64ToRec(100, &first, j().tovSkdSumma);
    QByteArray second = tov(goodsA, 2000, 12500);
    TabDsr::intToRec(j().kopSKDTOV, &second, j().tovSkdTip);
    TabDsr::intToRec(500, &second, j().tovSkdProc);
    TabDsr::int64ToRec(250, &second, j().tovSkdSumma);
    QByteArray merged = chek.sumCheks(first, second);
    ASSERT_EQ(merged.size(), j().recLen);
    EXPECT_EQ(TabDsr::intFromRec(&merged, j().tovKolvo), 3000);
    EXPECT_EQ(TabDsr::int64FromRec(&merged, j().tovSumma), 18750);
    EXPECT_EQ(TabDsr::intFromRec(&merged, j().tovSkdTip), j().kopSKDTOV);
    // The two lines carry different rates, 0 and 500, so the merged line keeps none; the amounts
    // still add up, 100 + 250 = 350.
    EXPECT_EQ(TabDsr::intFromRec(&merged, j().tovSkdProc), 0);
    EXPECT_EQ(TabDsr::int64FromRec(&merged, j().tovSkdSumma), 350);
    // This is the quantity of the second line alone, not the merged 3000.
    EXPECT_EQ(chek.sumChekKolNext, 2000);
}

TEST_F(JrnCurChRpt, SplitBetweenRegisters)
{
    const QByteArray bank = j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО"));
    const QByteArray kra = j().creEGAISM(QStringLiteral("EGAISURL"), QStringLiteral("http://x"));
    const QByteArray dok = j().creDokNom(QStringLiteral("DOKNOM"), 12);
    QByteArray r = image({header(2), tov(goodsA, 1000, 6250), tov(goodsB, 1000, 3000), s1("ITOG", 9250), bank, kra, dok});
    // No departments of the additional register: every line and the bank
    // records with the main one; strong-alcohol records with the main one.
    dopDepartments(QString());
    EXPECT_TRUE(chek.filtrOtd(true, &r).isEmpty());
    EXPECT_EQ(opsOf(chek.filtrOtd(false, &r)), (QList<int>{j().kopTOV, j().kopTOV, j().kopBANKCHEK, opsOf(kra).at(0)}));
    dopDepartments(QStringLiteral("2, 5"));
    EXPECT_EQ(opsOf(chek.filtrOtd(true, &r)), QList<int>{j().kopTOV});
    // A line's register by the settings' list is the part it is split into:
    // milk (department 1) the main one, bread (2) the additional one.
    QList<int> dopList = JrnCurCh::dopFrOtdels();
    EXPECT_EQ(dopList, (QList<int>{2, 5}));
    EXPECT_FALSE(chek.getFrForTovRec(1, &dopList, &r));
    EXPECT_TRUE(chek.getFrForTovRec(2, &dopList, &r));
    // A line goes into its part byte for byte, so it can be compared with the line as it was made.
    EXPECT_EQ(chek.filtrOtd(true, &r).left(j().recLen), tov(goodsB, 1000, 3000));
    EgaisTellor eg;
    eg.priznAlk = EgaisTellor::PRIZN_DOP1;  // the replies go with the additional register
    pegaiskas = &eg;
    EXPECT_EQ(opsOf(chek.filtrOtd(true, &r)), (QList<int>{j().kopTOV, opsOf(kra).at(0)}));
    // The global points at a local object, so it is reset before that object goes out of scope.
    // The check above is an EXPECT, which lets the test reach this line even when it fails.
    pegaiskas = nullptr;
    // By department and group: the lines of it and every DOKNOM.
    EXPECT_EQ(opsOf(chek.filtrOtd(1, &r)), (QList<int>{j().kopTOV, j().kopDOKNOM}));
    // An int argument picks the overload by department, a bool the one by register. Department 7
    // has no lines here, so the DOKNOM record is all that is left.
    EXPECT_EQ(chek.filtrOtd(7, &r), dok);
    int out = 0, in = 0;
    QList<int> none;
    // With an empty list the outside count comes to 7, the number of records in r. With department
    // 2 listed it is 1 and 1, the two goods lines.
    chek.testOtd(&none, &out, &in, &r);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(in, 0);
    QList<int> two{2};
    chek.testOtd(&two, &out, &in, &r);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(in, 1);
    EXPECT_TRUE(chek.getFrForTovRec(2, &two, &r));
    EXPECT_FALSE(chek.getFrForTovRec(1, &two, &r));
    // A department missing from both the list and the receipt falls to the main register.
    EXPECT_FALSE(chek.getFrForTovRec(9, &two, &r));
    EXPECT_FALSE(chek.isDopPrn(1));
    EXPECT_EQ(chek.chekToString(&r).count(QStringLiteral("\r\n")), 7);
    JrnFromLog src;
    EXPECT_TRUE(src.init());
    QStringList reps;
    src.getReports(&reps);
    EXPECT_TRUE(reps.isEmpty());
    EXPECT_EQ(src.execReport(QStringLiteral("любой"), nullptr), 4);
}

TEST_F(JrnCurChRpt, KegAndBankTexts)
{
    const QByteArray keg = j().creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("KEG00017"),
                                         QStringLiteral("50.000"), QStringLiteral("12.500"), QStringLiteral("31-12-27"));
    QByteArray r = image({header(2), j().creREKVORG(QStringLiteral("REKVORG"), QStringLiteral("770000000001"),
                                                    QStringLiteral("770001001")),
                          keg, j().creKEGDOC(QStringLiteral("KEGADDDOC"), 3, 0, QStringLiteral("принят"))});
    chek.kegReport(&r);
    EXPECT_EQ(chek.kegDate, QStringLiteral("16.12.2026"));
    EXPECT_EQ(chek.kegDateIso, QStringLiteral("2026-12-16"));
    EXPECT_EQ(chek.kegChekType, QStringLiteral("2"));
    EXPECT_EQ(chek.kegInn, QStringLiteral("770000000001"));
    EXPECT_EQ(chek.kegCode, QStringLiteral("KEG00017"));
    EXPECT_TRUE(chek.kegAdd);
    // The day comes in as 31-12-27 and is turned round with the century added.
    EXPECT_EQ(chek.kegBestBeforeIso, QStringLiteral("2027-12-31"));
    EXPECT_EQ(chek.kegDocMode, QStringLiteral("3"));
    EXPECT_EQ(chek.kegDocText, QStringLiteral("принят"));
    // beznalReport takes no image and reads the receipt, so these records are put into chek.
    for (const QByteArray &x : {header(2), j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("А")), s1("OPL2", 500),
                                j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("Б"))})
        ASSERT_GE(chek.putRec(x), 0);
    EXPECT_EQ(chek.beznalReport(), 4);
    EXPECT_EQ(chek.bankTexts, (QStringList{QStringLiteral("А"), QStringLiteral("Б")}));
    EXPECT_EQ(chek.opl2, 500);
    // The search goes by the value of the named field, so it passes the first BANKCHEK record and
    // returns the second. An unknown field name gives an empty result.
    EXPECT_EQ(chek.kopValReport(j().kopBANKCHEK, QStringLiteral("текст"), QStringLiteral("Б")),
              j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("Б")));
    EXPECT_TRUE(chek.kopValReport(j().kopBANKCHEK, QStringLiteral("нет"), QStringLiteral("Б")).isEmpty());
}
