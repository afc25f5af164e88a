// Cash movement and cash report receipts: what the register did and only
// that reaches the shift journal, in the order the back office reads it.

#include "ReportsTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "common/MoneyArith.h"
#include "tables/FileKesh.h"

#include "support/CutDisk.h"

namespace {

// A register whose drawer, payouts, deposits and breakdown documents are
// scripted; a document it makes moves its receipt number.
class NalFr : public z7test::RptFr
{
public:
    // The drawer lives as long as the fixture, so the rows of a table test share it. After payouts
    // of 50000 and 1000 it holds 49000, and the row asking for 900000 gets code 41.
    long long nal = 100000;
    // Zero lets the document through; another value comes back as its rc. deklCalls counts refused
    // breakdowns too, since it is raised before the code is looked at.
    int viplRc = 0, vnesRc = 0, deklRc = 0, deklCalls = 0;
    QList<int> moved;
    int testVipl(int summa) override { return summa <= nal ? 0 : 41; }
    FrTypeDokRez vipl(int summa, JrnCurCh *) override { return doc(viplRc, -summa); }
    FrTypeDokRez vnes(int summa, JrnCurCh *) override { return doc(vnesRc, summa); }
    // A breakdown passes a zero sum: it takes a receipt number but leaves nal and moved alone.
    FrTypeDokRez dekl(JrnCurCh *) override
    {
        ++deklCalls;
        return doc(deklRc, 0);
    }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }

private:
    // The sum is signed, negative for a payout. A refused document returns before anything
    // changes, so neither the counter nor the drawer moves.
    FrTypeDokRez doc(int rc, int summa)
    {
        FrTypeDokRez r;
        r.rc = rc;
        if (rc == 0) {
            ++st.lastChek;
            r.dokNom = st.lastChek;
            if (summa) {
                moved << summa;
                nal += summa;
            }
        }
        return r;
    }
};

class KasAdmRptNalTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kadmwork.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
        fiscReg = &fr;
        ASSERT_TRUE(adm.init());
        // The counters start far apart, so a receipt number taken from the wrong register shows up
        // in the comparison.
        fr.st.lastChek = 10;
        dfr.st.lastChek = 50;
        lastFrStat = fr.st;
        doplastFrStat = dfr.st;
    }
    void option(bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("чек расшифровки при внесении/выплате суммой"),
                         on ? QStringLiteral("+") : QStringLiteral("-")));
    }
    // rec is taken by value because int64FromRec wants a pointer to a modifiable record, while
    // callers hold const ones.
    qint64 field(QByteArray rec, BinFldDsr *f) { return TabDsr::int64FromRec(&rec, f); }

    KasAdmRpt adm;
    NalFr fr, dfr;
};

TEST_F(KasAdmRptNalTest, RegisterAnswersDecideTheJournal)
{
    const QStringList payout{"INKASS", "CHEKNACH", "DOSTCHEK", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"};
    struct Case {
        const char *what;
        bool vipl, main, detail;
        int summa, dokNom, viplRc, vnesRc, deklRc;
        int rc;
        QStringList kinds;  // journalled by the call
        const char *msg;    // part of the last message
    };
    // Each row gives the direction, register, breakdown option, sum and delivery number, then the
    // three scripted codes, then the expected result. In "breakdown refused" the code is 6, yet
    // the payout's records are still expected: the money has already moved.
    const QList<Case> cases{
        {"payout within the drawer", true, true, false, 50000, 7, 0, 0, 0, 0, payout, ""},
        {"no delivery number", true, true, false, 1000, -1, 0, 0, 0, 0,
         {"INKASS", "CHEKNACH", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}, ""},
        {"deposit on the additional", false, false, false, 2000, 8, 0, 0, 0, 0,
         {"RAZMEN", "CHEKNACH", "DOSTCHEK", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}, ""},
        {"payout beyond the drawer", true, true, false, 900000, 7, 0, 0, 0, 41, {}, "ФР. ошибка 41"},
        {"payout refused", true, true, false, 100, 7, 3, 0, 0, 3, {}, "ФР. ошибка 3"},
        {"deposit refused", false, false, false, 100, 7, 0, 5, 0, 5, {}, "Доп. ФР. ошибка 5"},
        {"breakdown printed", true, true, true, 300, 9, 0, 0, 0, 0, payout, ""},
        {"breakdown refused", true, true, true, 300, 9, 0, 0, 6, 6, payout, "Чек расшифровки не напечатан"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        twoRegisters("основной+дополнительный");
        dopfiscReg = &dfr;
        fiscReg = &fr;
        // Payout codes go to fr and deposit codes to dfr, because the table pays out on the main
        // register and deposits on the additional one. A refused deposit on the main register
        // would need fr.vnesRc set here as well.
        fr.viplRc = c.viplRc;
        dfr.vnesRc = c.vnesRc;
        fr.deklRc = c.deklRc;
        option(c.detail);
        // The journal keeps growing across the rows, so each row compares just what lies past this
        // mark.
        const int before = journal().size();
        const int deklBefore = fr.deklCalls;
        const int rc = adm.chekViplNal(nullptr, c.summa, c.main, c.dokNom, true, c.vipl ? 8 : 7);
        EXPECT_EQ(rc, c.rc);
        EXPECT_TRUE(adm.getLastMsg().contains(QString::fromUtf8(c.msg))) << adm.getLastMsg().toStdString();
        // contains() is true for an empty string, so a row that expects no message needs this
        // separate check.
        if (!*c.msg) {
            EXPECT_TRUE(adm.getLastMsg().isEmpty()) << adm.getLastMsg().toStdString();
        }
        EXPECT_EQ(journal().mid(before), c.kinds);
        // One breakdown is expected when the option is on and the payout went through. A refused
        // breakdown still counts as one attempt.
        EXPECT_EQ(fr.deklCalls - deklBefore, c.detail && c.rc != 41 && c.viplRc == 0 ? 1 : 0);
        // A refused movement leaves no records, and recs.first() below needs at least one.
        if (c.kinds.isEmpty())
            continue;
        const QList<QByteArray> recs = journalRecs().mid(before);
        const int fri = c.main ? 0 : 1;
        EXPECT_EQ(field(recs.first(), j().s1Summa), c.summa);
        EXPECT_EQ(field(recs.first(), j().s1Fr), fri);
        // Records 1 and last are CHEKNACH and CHEKKON; the money record stands before them at 0.
        for (const QByteArray &h : {recs.at(1), recs.last()}) {
            EXPECT_EQ(field(h, j().kiChekType), c.vipl ? 8 : 7);
            EXPECT_EQ(field(h, j().kiFr), fri);
            // The register's receipt number after the movement, plus one.
            EXPECT_EQ(field(h, j().kiChekNom), (c.main ? fr : dfr).st.lastChek + 1);
        }
        // The movement is recorded as one note of the full amount: for 50000 the nominal is 50000
        // and the quantity is 1000, which is one unit at kolvoScale().
        const QByteArray kup = recs.at(c.kinds.indexOf(QStringLiteral("KUPNOM")));
        EXPECT_EQ(field(kup, j().kupKolvo), kolvoScale());
        EXPECT_EQ(field(kup, j().kupNominal), c.summa);
        // Both totals carry register 0 even when the movement was on the additional register,
        // unlike the money record and the receipt's ends.
        for (const QString &k : {QStringLiteral("ITOG"), QStringLiteral("ITOGFR")})
            EXPECT_EQ(field(recs.at(c.kinds.indexOf(k)), j().s1Fr), 0);
        if (c.dokNom != -1) {
            EXPECT_EQ(field(recs.at(2), j().dokNomer), c.dokNom);
        }
    }
    EXPECT_EQ(kolvoScale(), 1000);
}

// The desk's receipt arrives with a record already in it. Seven new journal records, as many as a
// payout with a delivery number makes, show that this leftover is not journalled on top.
TEST_F(KasAdmRptNalTest, TheDesksReceiptIsUsedAndEmptied)
{
    JrnCurCh desk;
    JCCRepr deskStore;
    ASSERT_TRUE(desk.init(j().recLen, 50, &deskStore, QStringLiteral("desk"), 0));
    ASSERT_GE(desk.putRec(adm.creKasIdfRec(QStringLiteral("CHEKNACH"), 8, true)), 0);
    const int before = journal().size();
    EXPECT_EQ(adm.chekViplNal(&desk, 500, true, 3, true, 8), 0);
    EXPECT_EQ(desk.getRecCount(), 0);
    EXPECT_EQ(journal().size() - before, 7);
    EXPECT_EQ(fr.moved, (QList<int>{-500}));
}

// The disk fails the money record's write (torn, its cut back refused too)
// and goes on: the record goes ahead of its document, none left out.
TEST_F(KasAdmRptNalTest, AMoneyRecordTheJournalRefusedGoesAheadOfItsDocument)
{
    // The journal there, its first write of the movement is the money record.
    ASSERT_TRUE(adm.chekRptNal(100));
    for (const bool vipl : {false, true}) {
        SCOPED_TRACE(vipl ? "payout" : "deposit");
        const int before = journal().size();
        {
            z7test::CutDisk disk(dat(QString()));
            ASSERT_TRUE(disk.ready());
            disk.count();
            disk.cutAt(1, z7test::Tear::TornOn);
            EXPECT_EQ(adm.chekViplNal(nullptr, 2000, true, 7, true, vipl ? 8 : 7), 0) << adm.getLastMsg().toStdString();
            EXPECT_TRUE(disk.stopped());
            // This proves that the cut fell on a write to the journal; had it hit another file,
            // the order checked below would say nothing about a refused money record.
            EXPECT_EQ(disk.changes().value(0), QStringLiteral("write pkm.jrn 86"));
        }
        // The journal is read after the inner block has ended the life of the disk object. All
        // seven kinds must be there in their usual order, money record first.
        EXPECT_EQ(journal().mid(before),
                  (QStringList{vipl ? "INKASS" : "RAZMEN", "CHEKNACH", "DOSTCHEK", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}));
        // The refused write is made good without a trace for the cashier: the call returns 0 and
        // leaves no message.
        EXPECT_TRUE(adm.getLastMsg().isEmpty()) << adm.getLastMsg().toStdString();
    }
}

// A cash report puts its sum in RPTNAL between two records of receipt type 25. It is a journal
// entry alone, so fr.moved must stay empty.
TEST_F(KasAdmRptNalTest, CashReportReceipt)
{
    const int before = journal().size();
    ASSERT_TRUE(adm.chekRptNal(12345));
    EXPECT_EQ(journal().mid(before), (QStringList{"CHEKNACH", "RPTNAL", "CHEKKON"}));
    const QList<QByteArray> recs = journalRecs().mid(before);
    EXPECT_EQ(field(recs.at(0), j().kiChekType), 25);
    EXPECT_EQ(field(recs.at(1), j().s1Summa), 12345);
    EXPECT_EQ(field(recs.at(2), j().kiChekType), 25);
    EXPECT_TRUE(fr.moved.isEmpty());
}

} // namespace
