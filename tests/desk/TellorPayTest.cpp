// The payment model of the open receipt: sums and counts by payment kind,
// the total record and its storno steps, the refresh of a return by receipt,
// and the payments of a receipt split between two registers; the choice of
// registers for a receipt.

#include "PayDeskTest.h"

namespace {

// Helpers that use ASSERT leave only themselves when they fail; the calling test runs on unless it
// wraps the call in ASSERT_NO_FATAL_FAILURE.
class TellorPayTest : public z7test::PayDeskTest
{
protected:
    void SetUp() override
    {
        z7test::PayDeskTest::SetUp();
        // Set after the base SetUp so that the base cannot overwrite it. Kind 2 alone is then
        // counted as non-cash unless a test assigns another list.
        nt.beznalOpl = {2};
    }
    // A sale of the goods sums (kopecks), one line each of goods A.
    void sale(const QList<int> &sums, int type = 2)
    {
        // Clearing first lets a loop call this once per case without carrying over records. The
        // header goes in before the goods, so it is record 0 and the goods start at record 1,
        // which later index-based calls rely on.
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(header(type)), 0);
        for (int s : sums)
            ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, s)), 0);
    }
    void put(const QByteArray &rec) { ASSERT_GE(desk->pjcc->putRec(rec), 0); }
    // Cash carries two sums, received and change. nal(12000, 2000) therefore stands for 10000
    // paid.
    QByteArray nal(int poluch, int sdacha)
    {
        return j().creSum2Rec(QStringLiteral("NAL"), poluch, QStringLiteral("SDACHANAL"), sdacha);
    }
    QByteArray opl(int kind, int s) { return j().creSum1Rec(QStringLiteral("OPL%1").arg(kind), s, 0); }
    // The sum field of the first record of the kind, -1 when none.
    int sumOf(JrnCurCh *c, const QString &kind, bool second = false)
    {
        // Looks at the first match only, so a doubled record goes unnoticed here; the tests count
        // kinds for that. The -1 keeps a missing record apart from one whose sum is zero.
        const int n = c->findRecKop(j().getKop(kind));
        if (n < 0)
            return -1;
        QByteArray r = c->getRec(n);
        // The cash record has the two-sum layout and needs its own field offsets; the other kinds
        // are read with the one-sum layout, where the second flag has no effect.
        if (kind == QLatin1String("NAL"))
            return static_cast<int>(TabDsr::int64FromRec(&r, second ? j().s2Summa2 : j().s2Summa));
        return static_cast<int>(TabDsr::int64FromRec(&r, j().s1Summa));
    }
};

TEST_F(TellorPayTest, SumsAndCountsByKind)
{
    struct Case {
        const char *name;
        QList<int> beznal;    // the counted non-cash kinds of the settings
        QList<QByteArray> recs;
        int summaOplat, summaBezNal, cntOplat, nomBezNal;
    };
    // In the second case 5000 cash and 7000 card make 12000 against goods of 10000. The extra 2000
    // is taken off the cash, so 10000 counts as paid while the card part stays 7000. A kind
    // outside the settings list still adds to the paid sum and the count, but not to the non-cash
    // sum.
    const QList<Case> cases{
        {"cash with change counts net", {2}, {nal(12000, 2000)}, 10000, 0, 1, 0},
        {"cash and card above the total: change off the cash", {2}, {nal(5000, 0), opl(2, 7000)}, 10000, 7000, 2, 2},
        {"kind 3 not SBP: paid, no card", {2}, {nal(5000, 0), opl(3, 3000)}, 8000, 0, 2, 0},
        {"kind 3 as SBP counts", {2, 3}, {nal(5000, 0), opl(3, 3000)}, 8000, 3000, 2, 3},
        {"card and cash", {2}, {nal(3000, 0), opl(2, 7000)}, 10000, 7000, 2, 2},
        {"kind 4 not SBP: paid, no card", {2}, {opl(4, 7000)}, 7000, 0, 1, 0},
        {"prepayment 100%", {2}, {j().crePsr(QStringLiteral("PSROPL"), 1, 10000)}, 10000, 0, 1, 0},
        {"credit only marks", {2}, {j().crePsr(QStringLiteral("PSROPL"), 6, 10000)}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nt.beznalOpl = c.beznal;
        sale({10000});
        for (const QByteArray &r : c.recs)
            put(r);
        // Runs after the last record is put, so the report covers all payments of the case.
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->summaOplat(), c.summaOplat);
        EXPECT_EQ(desk->summaBezNal(), c.summaBezNal);
        EXPECT_EQ(desk->cntOplat(), c.cntOplat);
        // A marker that no case expects as a sum: when no non-cash kind is found the call returns
        // 0 and must leave the variable untouched.
        int s = -7;
        EXPECT_EQ(desk->nomBezNalNotZero(&s), c.nomBezNal);
        EXPECT_EQ(s, c.nomBezNal == 0 ? -7 : c.summaBezNal);
    }
}

TEST_F(TellorPayTest, NamesAndRecordKinds)
{
    desk->oplName1 = QStringLiteral("НАЛИЧНЫЕ");
    desk->oplName2 = QStringLiteral("КАРТА");
    desk->oplName4 = QStringLiteral("ПОДАРОЧНЫЙ СЕРТИФИКАТ");
    // Kinds 0 and 1 share the cash record, so a kind cannot be recovered from a record name alone.
    const QList<QPair<int, QString>> opr{{0, "NAL"}, {1, "NAL"}, {2, "OPL2"}, {3, "OPL3"}, {4, "OPL4"}};
    for (const auto &p : opr)
        EXPECT_EQ(Tellor::oplOpr(p.first), p.second) << p.first;
    // A kind with no name of its own falls back to the first name, the cash one.
    EXPECT_EQ(desk->oplName(7), QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_EQ(desk->oplName(2), QStringLiteral("КАРТА"));
    EXPECT_EQ(desk->oplName(4), QStringLiteral("ПОДАРОЧНЫЙ СЕРТИФИКАТ"));
    EXPECT_TRUE(desk->isBezNalZero(9));
}

TEST_F(TellorPayTest, PutItogAndStornoSteps)
{
    sale({6000, 4000});
    // With -1 passed the total is taken from the goods lines, here 6000 + 4000 = 10000, and both
    // total records get it.
    desk->putItog(-1);
    EXPECT_EQ(sumOf(desk->pjcc, "ITOG"), 10000);
    EXPECT_EQ(sumOf(desk->pjcc, "ITOGFR"), 10000);
    desk->putItog(-1);  // rewritten, never doubled
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("ITOG")), 1);
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("ITOGFR")), 1);

    put(opl(2, 3000));
    desk->koStrItogIfNoOpl();  // a payment is there: the total stays
    EXPECT_GE(sumOf(desk->pjcc, "ITOG"), 0);
    desk->koStrNalIfNoBeznal();
    put(nal(7000, 0));
    desk->koStrNalIfNoBeznal();  // a card payment is there: the cash stays
    EXPECT_EQ(sumOf(desk->pjcc, "NAL"), 7000);
    // The steps depend on one another: the cash can go only once the card part is gone, and the
    // total only once no payment is left. In another order the conditional calls would leave their
    // records in place.
    desk->koStrBeznal();
    EXPECT_EQ(sumOf(desk->pjcc, "OPL2"), -1);
    desk->koStrNalIfNoBeznal();
    EXPECT_EQ(sumOf(desk->pjcc, "NAL"), -1);
    desk->koStrItogIfNoOpl();
    EXPECT_EQ(sumOf(desk->pjcc, "ITOG"), -1);

    desk->putItog(-1);
    put(nal(7000, 0));
    put(opl(2, 3000));
    desk->koStrItog();
    // The storno removes the cash, the card part and ITOG, but ITOGFR outlives it.
    EXPECT_EQ(kinds(desk->pjcc), (QStringList{"CHEKNACH", "TOV", "TOV", "ITOGFR"}));

    // A line changed at the payment stage: the cash goes, the total follows.
    desk->putItog(-1);
    put(nal(10000, 0));
    put(opl(2, 100));
    // Record 0 is the header and 1 and 2 are the goods, so this drops the 4000 line and leaves
    // 6000.
    desk->pjcc->remRec(2);
    desk->itgOpl();
    EXPECT_EQ(sumOf(desk->pjcc, "NAL"), -1);
    // Unlike the cash, the card part survives the change of goods, and the total is written anew
    // from the remaining line. ITOGFR is dropped, not recalculated.
    EXPECT_EQ(sumOf(desk->pjcc, "OPL2"), 100);
    EXPECT_EQ(sumOf(desk->pjcc, "ITOG"), 6000);
    EXPECT_EQ(sumOf(desk->pjcc, "ITOGFR"), -1);
}

// A part of any non-cash kind holds the total as a card part does, and the
// storno of the total with its payments takes back every kind: none stays
// in a receipt back at its goods.
TEST_F(TellorPayTest, EveryNonCashKindHoldsAndLeavesWithTheTotal)
{
    for (int kind = 2; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_NO_FATAL_FAILURE(sale({6000, 4000}));
        desk->putItog(-1);
        ASSERT_NO_FATAL_FAILURE(put(opl(kind, 3000)));
        // The settings list holds only kind 2 here, so for kinds 3 and 4 the total must be held by
        // the payment record itself, whether or not the kind counts as non-cash.
        desk->koStrItogIfNoOpl();
        EXPECT_EQ(sumOf(desk->pjcc, "ITOG"), 10000);
        ASSERT_NO_FATAL_FAILURE(put(nal(7000, 0)));
        desk->koStrItog();
        EXPECT_EQ(kinds(desk->pjcc), (QStringList{"CHEKNACH", "TOV", "TOV", "ITOGFR"}));
    }
}

TEST_F(TellorPayTest, ReturnByReceiptRefreshesItsPayments)
{
    struct Case {
        int total, cash, card;     // new total, remembered cash and non-cash
        int newCash, newCard;
    };
    // A new total below the old payments shrinks both parts in proportion: 30000 + 70000 against
    // 50000 gives 15000 + 35000. With 10001 the cash share 3000.3 becomes 3000 and the card gets
    // 7001, so the parts still add up to the total. A new total above the old payments, 120000,
    // leaves them as they were.
    const QList<Case> cases{{50000, 30000, 70000, 15000, 35000},
                            {120000, 30000, 70000, 30000, 70000},
                            {50000, 60000, 0, 50000, -1},
                            {50000, 0, 70000, -1, 50000},
                            {10001, 30000, 70000, 3000, 7001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        sale({c.total}, 3);
        // A zero part gets no record at all, and the refresh must not create one; hence -1 and not
        // 0 in the expected values.
        if (c.cash)
            put(nal(c.cash, 0));
        if (c.card)
            put(opl(2, c.card));
        put(j().creSum1Rec(QStringLiteral("ITOG"), c.cash + c.card, 0));
        // The remembered sums live on the desk, not in the journal that sale() clears, so both are
        // set for each case, zeros included.
        desk->vcNalSumma = c.cash;
        desk->vcBezNalSumma = c.card;
        desk->vcItgOpl();
        EXPECT_EQ(sumOf(desk->pjcc, "NAL"), c.newCash);
        EXPECT_EQ(sumOf(desk->pjcc, "NAL", true), c.newCash < 0 ? -1 : 0);
        EXPECT_EQ(sumOf(desk->pjcc, "OPL2"), c.newCard);
        EXPECT_EQ(sumOf(desk->pjcc, "ITOG"), c.total);
    }
}

TEST_F(TellorPayTest, SplitPaymentsOverTwoRegisters)
{
    struct Case {
        const char *name;
        int dopTotal;
        QList<QByteArray> recs;
        // Kind 4 stands before kind 3 in these lists, and the comparisons below build theirs in
        // the same order.
        QList<int> osn, dop;    // cash, kind 2, kind 4, kind 3 of each part
    };
    // The additional part is filled first, non-cash before cash, and the main part takes the rest.
    // With 70000 cash and 30000 card, a part of 40000 gets the whole card sum and 10000 cash,
    // leaving 60000 cash. A non-cash sum above the part is itself divided: 50000 of kind 3 gives
    // 40000 and 10000.
    const QList<Case> cases{
        {"cash covers the additional part", 40000, {nal(100000, 0)}, {60000, 0, 0, 0}, {40000, 0, 0, 0}},
        {"card first, then cash", 40000, {nal(70000, 0), opl(2, 30000)}, {60000, 0, 0, 0}, {10000, 30000, 0, 0}},
        {"card larger than the part", 40000, {opl(2, 100000)}, {0, 60000, 0, 0}, {0, 40000, 0, 0}},
        {"kind 4 covers it", 40000, {nal(60000, 0), opl(4, 40000)}, {60000, 0, 0, 0}, {0, 0, 40000, 0}},
        {"kind 3 covers part of it", 40000, {opl(3, 100), nal(99900, 0)}, {60000, 0, 0, 0}, {39900, 0, 0, 100}},
        {"kind 3 above the part", 40000, {opl(3, 50000), nal(50000, 0)}, {50000, 0, 0, 10000}, {0, 0, 0, 40000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The goods here are only the main part's, while the payments cover the full 100000; the
        // additional part's goods go straight into its own journal.
        sale({100000 - c.dopTotal});
        for (const QByteArray &r : c.recs)
            put(r);
        desk->pojcc->clear();
        desk->pdjcc->clear();
        ASSERT_GE(desk->pdjcc->putRec(header()), 0);
        ASSERT_GE(desk->pdjcc->putRec(tov(goodsB, 1000, c.dopTotal)), 0);
        desk->ustChekOpl();
        desk->pojcc->tovReport();
        desk->pdjcc->tovReport();
        EXPECT_EQ((QList<int>{desk->pojcc->poluch, desk->pojcc->opl2, desk->pojcc->opl4, desk->pojcc->opl3}), c.osn);
        EXPECT_EQ((QList<int>{desk->pdjcc->poluch, desk->pdjcc->opl2, desk->pdjcc->opl4, desk->pdjcc->opl3}), c.dop);
    }
}

TEST_F(TellorPayTest, RegisterChoice)
{
    QList<int> dopOtd{2};
    nt.otdelDopFr = &dopOtd;
    struct Case {
        const char *vibor, *nalRow, *bnRow;
        bool dopFr, cash, card;
        QList<int> depts;     // the departments of the goods lines (goods A 1, goods B 2)
        // The expected result: 1 is the main register, 2 the additional one, 3 both by
        // departments, and 0 a refusal.
        int mode;
        bool allowed;
        const char *error;
    };
    const char *osnR = "основной ФР", *dopR = "дополнительный ФР", *vibR = "выбранный ФР";
    // A payment row naming a fixed register overrides the departments: with cash on the main and
    // card on the additional one, a card receipt goes to 2 even with goods of both departments.
    // Paying with both kinds would then need two registers at once and is refused. Where the row
    // leaves the choice open, the departments decide, so goods of department 2 alone give 2, not
    // 3.
    const QList<Case> cases{
        {"основной+дополнительный", vibR, vibR, false, true, false, {1, 2}, 1, true, ""},
        {"только основной", vibR, vibR, true, true, false, {1, 2}, 1, true, ""},
        {"только дополнительный", vibR, vibR, true, true, false, {1}, 2, true, ""},
        {"основной+дополнительный", vibR, vibR, true, true, true, {1, 2}, 3, true, ""},
        {"основной+дополнительный", vibR, vibR, true, true, false, {2}, 2, true, ""},
        {"основной+дополнительный", osnR, dopR, true, true, false, {1, 2}, 1, true, ""},
        {"основной+дополнительный", osnR, dopR, true, false, true, {1, 2}, 2, true, ""},
        {"основной+дополнительный", osnR, dopR, true, true, true, {1, 2}, 0, false,
         "Смешанная или неполная оплата запрещена."},
        {"основной+дополнительный", vibR, osnR, true, true, false, {1, 2}, 3, true, ""},
        {"основной+дополнительный", vibR, osnR, true, false, true, {2}, 1, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3 dop=%4 cash=%5 card=%6")
                         .arg(c.vibor, c.nalRow, c.bnRow)
                         .arg(c.dopFr).arg(c.cash).arg(c.card).toStdString());
        // All three settings are rewritten for every case, so none is inherited from the case
        // before.
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QString::fromUtf8(c.vibor)));
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("оплата наличными"), QString::fromUtf8(c.nalRow)));
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("оплата безналичными"), QString::fromUtf8(c.bnRow)));
        // Without an additional register the result is 1, even when the settings ask for both.
        dopfiscReg = c.dopFr ? &dop : nullptr;
        desk->koCancel(QString());
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(header()), 0);
        for (int d : c.depts)
            ASSERT_GE(desk->pjcc->putRec(tov(d == 1 ? goodsA : goodsB, 1000, 1000)), 0);
        bool byOtd = false, allowed = false;
        EXPECT_EQ(desk->getRecCountForFr(&byOtd, c.cash, c.card, &allowed), c.mode);
        EXPECT_EQ(allowed, c.allowed);
        // The case after the refused one expects an empty text, so an error must not outlive its
        // receipt.
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.error));
        // The suffix follows the presence of the additional register, not the choice made: it is
        // set even when the main register alone is chosen.
        EXPECT_EQ(desk->frSufDop, c.dopFr ? QStringLiteral(" на доп. ФР") : QString());
    }
    // The pointer leads to a list local to this test, so it is detached before the list is
    // destroyed.
    nt.otdelDopFr = nullptr;
}

} // namespace

namespace {

TEST_F(TellorPayTest, SplitReceiptParts)
{
    QList<int> dopOtd{2};
    nt.otdelDopFr = &dopOtd;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    sale({6000});
    put(j().creSnoRec(QStringLiteral("SNO"), 1, 0));
    // The last argument ties the record to a part: 0 ends up as snoMain of the main part, 1 as
    // snoDop of the additional one.
    put(j().creSnoRec(QStringLiteral("SNO"), 4, 1));
    put(j().creDokNom(QStringLiteral("DOSTNOM"), 41));
    put(tov(goodsB, 1000, 4000));
    put(nal(100000, 0));
    desk->chekNaDva(true);
    // Reads the register index from the header, record 0 of each part.
    const auto fr = [this](JrnCurCh *c) {
        QByteArray r = c->getRec(0);
        return TabDsr::intFromRec(&r, j().kiFr);
    };
    EXPECT_EQ(fr(desk->pojcc), 0);
    EXPECT_EQ(fr(desk->pdjcc), 1);
    desk->pojcc->tovReport();
    desk->pdjcc->tovReport();
    EXPECT_EQ(desk->pojcc->dostNom, 41);
    // The receipt has one such number, 41; the main part keeps it and the additional part gets the
    // next one.
    EXPECT_EQ(desk->pdjcc->dostNom, 42);
    EXPECT_EQ(desk->pojcc->snoMain, 1);
    EXPECT_EQ(desk->pdjcc->snoDop, 4);
    EXPECT_EQ(sumOf(desk->pojcc, "ITOG"), 6000);
    EXPECT_EQ(sumOf(desk->pdjcc, "ITOG"), 4000);
    EXPECT_EQ(sumOf(desk->pdjcc, "ITOGFR"), 4000);
    // The additional part receives exactly its total, 4000, and everything above it stays with the
    // main part: 100000 - 4000 = 96000, although its goods cost 6000.
    EXPECT_EQ(desk->pojcc->poluch, 96000);
    EXPECT_EQ(desk->pdjcc->poluch, 4000);
    EXPECT_EQ(desk->psjcc->getRecCount(), desk->pjcc->getRecCount());
    // After the split the desk still reports the whole receipt, 6000 + 4000.
    EXPECT_EQ(desk->getItogFr(), 10000);
    nt.otdelDopFr = nullptr;
}

} // namespace

namespace {

// A prepayment of a split receipt is divided like its other payments: each
// part is paid once, to its total, and the parts' prepayments and cash add
// up to the receipt's.
TEST_F(TellorPayTest, SplitPrepaymentPaysEachPartOnce)
{
    QList<int> dopOtd{2};
    nt.otdelDopFr = &dopOtd;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    struct Case {
        const char *name;
        QList<QByteArray> recs;
        int prepaid, cash;    // of the whole receipt; cash received less change
    };
    // In the last case 10000 received less 3000 change is 7000 cash, which with the 3000 prepaid
    // makes the receipt's 10000.
    const QList<Case> cases{
        {"prepaid 100%", {j().crePsr(QStringLiteral("PSROPL"), 1, 10000)}, 10000, 0},
        {"cash, then the rest prepaid", {nal(2000, 0), j().crePsr(QStringLiteral("PSROPL"), 2, 8000)}, 8000, 2000},
        {"a prepayment, then cash with change", {j().crePsr(QStringLiteral("PSROPL"), 2, 3000), nal(10000, 3000)}, 3000,
         7000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sale({6000});
        put(tov(goodsB, 1000, 4000));
        for (const QByteArray &r : c.recs)
            put(r);
        // The part journals are not cleared between cases here, so the split itself has to start
        // them afresh, or the totals below would grow with each case.
        desk->chekNaDva(true);
        int prepaid = 0, cash = 0;
        for (JrnCurCh *part : {desk->pojcc, desk->pdjcc}) {
            part->tovReport();
            // Holds for each part separately, so an overpaid part cannot hide behind an underpaid
            // one. The sum is taken in 64 bits so that it cannot overflow.
            EXPECT_EQ(qint64(part->predopl) + part->nal, part->itog) << "a part paid to its total";
            prepaid += part->predopl;
            cash += part->nal;
        }
        EXPECT_EQ(desk->pojcc->itog, 6000);
        EXPECT_EQ(desk->pdjcc->itog, 4000);
        // Only the sums over both parts are fixed; how the prepayment is shared between them is
        // left open.
        EXPECT_EQ(prepaid, c.prepaid);
        EXPECT_EQ(cash, c.cash);
    }
    nt.otdelDopFr = nullptr;
}

} // namespace
