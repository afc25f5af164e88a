// Payment-kind and automatic-printing options: row matching by receipt type
// and payment number, the answers without a matching row, and the cashless
// payment list.
#include "NastrTermTestUtil.h"

using namespace z7test;

namespace {

// Checks options that are chosen by a row of a table: rows are tried in order, and the first one
// that fits the receipt type, and the payment number where there is one, gives the answer. The
// tests replace whole tables with setRows and then ask the same NastrTerm again, since these
// getters follow the file. The cashless payment list is built in init instead, so its test makes
// new objects. These numbers are the receipt types passed to the getters; the rows name them by
// text, or "любой" for all.
const int prd = 2, vprd = 3, pkp = 4, vpkp = 5;

class NastrTermPaymentTest : public NastrTermEnv {
protected:
    void SetUp() override
    {
        NastrTermEnv::SetUp();
        ASSERT_TRUE(nt.init());
    }
    QString kre() const { return QStringLiteral("Оплата по кредитной карте"); }
    NastrTerm nt;
};

TEST_F(NastrTermPaymentTest, CardOptionsWithoutMatchingRow)
{
    // Each variable starts with a value other than the fallback expected for it, so the checks
    // show that the call wrote it. otrezka has no fallback and must keep its true.
    int kol = -5;
    bool podtv = true, nefisk = true, vChek = false, otrezka = true;
    // No file at all, then an empty file.
    EXPECT_FALSE(nt.getKreKrtOpt(2, prd, &kol, &podtv, &nefisk, &vChek, &otrezka));
    EXPECT_EQ(kol, 2);
    EXPECT_FALSE(podtv);
    EXPECT_FALSE(nefisk);
    EXPECT_TRUE(vChek);
    EXPECT_TRUE(otrezka);  // left as it was
    ASSERT_TRUE(setRows(kre(), {}));
    kol = 0;
    EXPECT_FALSE(nt.getKreKrtOpt(2, prd, &kol, &podtv, &nefisk, &vChek));
    EXPECT_EQ(kol, 2);
    EXPECT_TRUE(logged(QStringLiteral("NastrTerm::/getKreKrtOpt: false")));
}

TEST_F(NastrTermPaymentTest, CardOptionsFirstMatchingRowAnswers)
{
    // The texts follow the field order, starting with receipt type and payment number. A sale with
    // payment 2 passes over the first row because of its 3 and takes the second, which gives 3 for
    // kol.
    ASSERT_TRUE(setRows(kre(), {{"любой", "3", "1", "-", "+", "+", "-"},
                                {"продажа", "2", "3", "+", "-", "-", "+"}}));
    int kol = 0;
    bool podtv = false, nefisk = false, vChek = false, otrezka = false;
    ASSERT_TRUE(nt.getKreKrtOpt(2, prd, &kol, &podtv, &nefisk, &vChek, &otrezka));
    EXPECT_EQ(kol, 3);
    EXPECT_TRUE(podtv);
    EXPECT_FALSE(nefisk);
    EXPECT_FALSE(vChek);
    EXPECT_TRUE(otrezka);

    ASSERT_TRUE(nt.getKreKrtOpt(3, vpkp, &kol, &podtv, &nefisk, &vChek, &otrezka));
    EXPECT_EQ(kol, 1);
    EXPECT_FALSE(podtv);
    EXPECT_TRUE(nefisk);
    EXPECT_TRUE(vChek);
    EXPECT_FALSE(otrezka);

    // Payment 2 on a purchase: no row.
    EXPECT_FALSE(nt.getKreKrtOpt(2, pkp, &kol, &podtv, &nefisk, &vChek, nullptr));
    EXPECT_EQ(kol, 2);

    // An edit of the table is seen at the next call.
    ASSERT_TRUE(set(kre(), QStringLiteral("тип чека"), QStringLiteral("покупка"), 1));
    EXPECT_TRUE(nt.getKreKrtOpt(2, pkp, &kol, &podtv, &nefisk, &vChek, nullptr));
    EXPECT_EQ(kol, 3);
}

TEST_F(NastrTermPaymentTest, ItemIndexOutsideItsListMatchesNothing)
{
    ASSERT_TRUE(setRows(kre(), {{"любой", "2"}}));
    const QString fn = nastrFile(kre());
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("номер оплаты"), 7));
    int kol = 0;
    bool p = false, n = false, v = false;
    EXPECT_FALSE(nt.getKreKrtOpt(2, prd, &kol, &p, &n, &v));
    // Item 0 goes back into the payment number, so that the second call is decided by the receipt
    // type, whose index 9 is outside its list.
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("номер оплаты"), 0));
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("тип чека"), 9));
    EXPECT_FALSE(nt.getKreKrtOpt(2, prd, &kol, &p, &n, &v));
}

TEST_F(NastrTermPaymentTest, SbpAndBonusPaymentsByReceiptType)
{
    const QString sbp = QStringLiteral("Оплата по СБП");
    BinTabDsr *dsr = nastrDsr(sbp);
    // The default row: ("продажа", "4").
    ASSERT_TRUE(fk.setFile(nastrFile(sbp), dsr->dfltRec));
    EXPECT_TRUE(nt.getSbpOpt(4, prd));
    EXPECT_FALSE(nt.getSbpOpt(4, vprd));
    EXPECT_FALSE(nt.getSbpOpt(2, prd));
    EXPECT_EQ(nt.getSbpOpl(), 4);
    EXPECT_TRUE(logged(QStringLiteral("NastrTerm::getSbpOpt fl: true true")));

    const QString bon = QStringLiteral("Оплата по бонусной карте");
    EXPECT_FALSE(nt.getBonKrtOpt(2, prd));
    EXPECT_EQ(nt.getBonOpl(), 0);
    ASSERT_TRUE(setRows(bon, {{"возврат покупки", "3"}, {"любой", "2"}}));
    EXPECT_TRUE(nt.getBonKrtOpt(3, vpkp));
    EXPECT_FALSE(nt.getBonKrtOpt(3, pkp));
    EXPECT_TRUE(nt.getBonKrtOpt(2, pkp));
    // Without a receipt to match, the number comes from the first row: 3, not the 2 of the "любой"
    // row.
    EXPECT_EQ(nt.getBonOpl(), 3);
}

TEST_F(NastrTermPaymentTest, CashlessPaymentList)
{
    // No SBP table: 2 only.
    EXPECT_EQ(nt.beznalOpl, (QList<int>{2}));

    const QString sbp = QStringLiteral("Оплата по СБП");
    ASSERT_TRUE(setRows(sbp, {{"любой", "3"}}));
    // A second object is needed because the list is built by init; nt was initialised in SetUp,
    // before this table had a row.
    NastrTerm withSbp;
    ASSERT_TRUE(withSbp.init());
    EXPECT_EQ(withSbp.beznalOpl, (QList<int>{2, 3}));
    EXPECT_TRUE(logged(QStringLiteral("NastrTerm::initKreKrt: (2,3,4) (2,3)")));

    // SBP on payment 2 does not list payment 2 twice.
    ASSERT_TRUE(setRows(sbp, {{"любой", "2"}}));
    NastrTerm sameNumber;
    ASSERT_TRUE(sameNumber.init());
    EXPECT_EQ(sameNumber.beznalOpl, (QList<int>{2}));

    // Taken at start-up only.
    ASSERT_TRUE(setRows(sbp, {{"любой", "4"}}));
    EXPECT_EQ(withSbp.beznalOpl, (QList<int>{2, 3}));
}

TEST_F(NastrTermPaymentTest, AutomaticPrintingByReceiptType)
{
    const QString apc = QStringLiteral("Автоматическая печать чеков");
    // init made the table with its default row: any receipt, no copies.
    int povt = -1, tov = -1;
    bool podtv = true;
    EXPECT_TRUE(nt.getApcOpt(prd, &povt, &tov, &podtv));
    EXPECT_EQ(povt, 0);
    EXPECT_EQ(tov, 0);
    EXPECT_FALSE(podtv);

    ASSERT_TRUE(setRows(apc, {{"продажа", "1", "0", "-"}, {"любой", "2", "1", "+"}}));
    EXPECT_TRUE(nt.getApcOpt(pkp, &povt, &tov, &podtv));
    EXPECT_EQ(povt, 2);
    EXPECT_EQ(tov, 1);
    EXPECT_TRUE(podtv);
    // Both rows fit a sale, and the earlier one wins: 1 and 0, not the 2 and 1 of "любой". A
    // general row placed first would hide the rows after it.
    EXPECT_TRUE(nt.getApcOpt(prd, &povt, &tov, &podtv));
    EXPECT_EQ(povt, 1);
    EXPECT_EQ(tov, 0);

    ASSERT_TRUE(setRows(apc, {{"возврат продажи", "1", "1", "+"}}));
    // The value 9 marks the outputs as untouched. Unlike getKreKrtOpt, which fills in fallbacks,
    // getApcOpt writes nothing when no row fits, so its caller must set the variables beforehand.
    povt = tov = 9;
    podtv = true;
    EXPECT_FALSE(nt.getApcOpt(prd, &povt, &tov, &podtv));
    EXPECT_EQ(povt, 9);  // untouched
    EXPECT_EQ(tov, 9);
    EXPECT_TRUE(podtv);
}

TEST_F(NastrTermPaymentTest, PaymentNamesAndFontScales)
{
    const QString sa = QStringLiteral("Опции системного администратора");
    // The spaces around the name are there to show that the getter trims them.
    ASSERT_TRUE(set(sa, QStringLiteral("название оплаты OPL2 для чека"), QStringLiteral("  КАРТОЙ ")));
    ASSERT_TRUE(set(sa, QStringLiteral("название оплаты OPL4 для чека"), QStringLiteral("QR")));
    // The digit in the getter's name follows the kind of table: For1 reads the scale for
    // single-row tables and For0 the one for multi-row tables. The different values 12 and 8 would
    // expose a swap.
    ASSERT_TRUE(set(sa, QStringLiteral("масштаб шрифта для однорядовых таблиц"), QStringLiteral("12")));
    ASSERT_TRUE(set(sa, QStringLiteral("масштаб шрифта для многорядовых таблиц"), QStringLiteral("8")));
    EXPECT_EQ(nt.getChekForOPL2(), QStringLiteral("КАРТОЙ"));
    EXPECT_EQ(nt.getChekForOPL4(), QStringLiteral("QR"));
    EXPECT_EQ(nt.getPointSizeFor1(), 12);
    EXPECT_EQ(nt.getPointSizeFor0(), 8);
}

} // namespace
