// Cash in, cash out and declarations by keys, correction receipts, and the
// duplicate of the last receipt, on register doubles over the real shift
// journal.

#include "CashDeskTest.h"

#include "journal/FrTypeSmnRpt.h"
#include "support/FailingFs.h"

namespace {

using Sums = QList<QPair<int, int>>;

class TellorVvdTest : public z7test::CashDeskTest
{
protected:
    void freshShift()
    {
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        osn.reset();
        dop.reset();
        osn.viplSums.clear();
        dop.viplSums.clear();
        osn.deklCalls = dop.deklCalls = 0;
        lastFrStat = osn.st;
        doplastFrStat = dop.st;
        clearError();
    }
    // A fresh shift whose first cash-in of 200.00 opens the journal, then a
    // cash-in of 500.00 the power cuts as the journal is to take its money.
    void cashInCutBeforeTheJournal(int totalsRc)
    {
        freshShift();
        osn.totalsRc = totalsRc;
        osn.vnesSums.clear();
        type(QStringLiteral("200.00 VNES"));
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), 0);
        ASSERT_TRUE(cut.ready());
        type(QStringLiteral("500.00 VNES"));
        ASSERT_TRUE(cut.stopped());
    }
};

TEST_F(TellorVvdTest, PayoutSplitByTheMainRegistersCash)
{
    struct Case {
        long long mainCash;
        QList<int> osnPays, dopPays;
        Sums inkass;
    };
    const QList<Case> cases{
        {30000, {30000}, {70000}, {{30000, 0}, {70000, 1}}},
        {0, {}, {100000}, {{100000, 1}}},
        {500000, {100000}, {}, {{100000, 0}}},
    };
    vibor(QStringLiteral("основной+дополнительный"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mainCash);
        freshShift();
        osn.nal = c.mainCash;
        type(QStringLiteral("1000.00 VIPL"));
        EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.viplSums, c.osnPays);
        EXPECT_EQ(dop.viplSums, c.dopPays);
        EXPECT_EQ(sums(journalRecs(), QStringLiteral("INKASS")), c.inkass);
        // No detail receipt: the movements alone are journalled.
        EXPECT_EQ(osn.deklCalls + dop.deklCalls, 0);
        EXPECT_EQ(journal().count(QStringLiteral("INKASS")), journal().size());
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(desk->curOpers, kasprdopers);
    }
}

TEST_F(TellorVvdTest, CashInDetailReceiptByOption)
{
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail);
        freshShift();
        opt(QStringLiteral("чек расшифровки при внесении/выплате суммой"), detail ? QStringLiteral("+") : QStringLiteral("-"));
        type(QStringLiteral("500.00 VNES"));
        EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.vnesSums, QList<int>{50000});
        osn.vnesSums.clear();
        const QList<QByteArray> recs = journalRecs();
        EXPECT_EQ(sums(recs, QStringLiteral("RAZMEN")), (Sums{{50000, 0}}));
        // Printed or not, the document is journalled; unprinted it has no
        // number.
        EXPECT_EQ(journal(), (QStringList{"RAZMEN", "CHEKNACH", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}));
        ASSERT_FALSE(recs.isEmpty());
        EXPECT_EQ(field(recs.last(), j().kiChekNom), detail ? osn.st.lastFd : 0);
        EXPECT_EQ(osn.deklCalls, detail ? 1 : 0);
        // The shift report counts it.
        const FrTypeSmnRpt rpt = jrnsmen->getSmnRpt(ParaZI());
        ASSERT_EQ(rpt.rc, 0);
        EXPECT_EQ(rpt.reg[3].count, 1);
        EXPECT_EQ(rpt.reg[3].total, 50000);
    }
}

// A register that numbers no cash documents takes a cash-in, and the power
// goes before the journal has its money. At the start its number tells
// nothing. Once the mark said the register took it, the journal gets its
// money and its document once, the register's totals told or not; cut
// before the mark said so, its shift's cash-ins beyond the journal's by the
// amount say it took it, and a register that tells no totals cannot say:
// the document stays open in registration for the cashier to check, never
// dropped as not done.
TEST_F(TellorVvdTest, ACashInCutOnARegisterThatNumbersNoCashDocuments)
{
    const QString done = QStringLiteral("Внесение 500.00 выполнено на ФР до перезапуска кассы и записано в журнал смены.");
    const struct {
        bool marked;  // the mark said the register took it (the power went a write later)
        int totalsRc;
        bool journalled;
    } cases[] = {
        {true, 0, true},
        {true, -1, true},
        {false, 0, true},
        {false, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marked ? "the mark says the register took it" : "the mark not yet updated");
        SCOPED_TRACE(c.totalsRc);
        ASSERT_NO_FATAL_FAILURE(cashInCutBeforeTheJournal(c.totalsRc));
        ASSERT_EQ(osn.vnesSums, (QList<int>{20000, 50000})) << "the register took it";
        if (!c.marked) {
            // The disk as it stood one write earlier: the mark without the
            // money record that says the register took it.
            const QByteArray file = z7test::readBytes(dat(QStringLiteral("curchek.jrn")));
            ASSERT_EQ(file.size(), 6 * j().recLen);
            ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("curchek.jrn")), file.left(5 * j().recLen)));
        }
        ASSERT_TRUE(jrnsmen->init());
        desk->pjcc->clear();
        desk->chekStat = 0;
        clearError();
        desk->vvdRegBack();
        desk->pjcc->clear();
        if (c.journalled) {
            EXPECT_EQ(desk->lastErrText, done);
            EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")), (Sums{{20000, 0}, {50000, 0}}));
            const FrTypeSmnRpt rpt = jrnsmen->getSmnRpt(ParaZI());
            ASSERT_EQ(rpt.rc, 0);
            EXPECT_EQ(rpt.reg[3].count, 2);
            EXPECT_EQ(rpt.reg[3].total, 70000);
            EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))), QByteArray());
        } else {
            EXPECT_EQ(desk->lastErrText, QString()) << "nothing said done or not done";
            EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")), (Sums{{20000, 0}}));
            ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
            EXPECT_GE(desk->pjcc->findRecKop(j().kopCHEKREGNACH), 0) << "left in registration";
            desk->pjcc->clear();
        }
        EXPECT_EQ(osn.vnesSums, (QList<int>{20000, 50000})) << "the register asked once";
    }
}

// A cash-in whose money the journal took, but the disk refused the mark's
// update that says so, and the power went as its document was journalled:
// torn in its first record (none of it kept) or in its second (the
// journal's start finishes the document it began). The start finds the
// mark without the money: the register's cash-ins level with the journal's
// and the money at the mark's place say the register took it, and the
// document is in the journal once, journalled by the start only where it
// does not follow the money.
TEST_F(TellorVvdTest, ACashInWhoseMarkMissesItsMoneyIsJournalledOnceAfterTheCut)
{
    const QString done = QStringLiteral("Внесение 500.00 выполнено на ФР до перезапуска кассы и записано в журнал смены.");
    const int len = j().recLen;
    for (const quint64 at : {quint64(len + len / 3), quint64(2 * len + len / 3)}) {
        SCOPED_TRACE(at);
        freshShift();
        osn.totalsRc = 0;
        osn.vnesSums.clear();
        type(QStringLiteral("200.00 VNES"));
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        {
            z7test::DiskStopsMidWrite cut(dat(QStringLiteral("pkm.jrn")), at);
            ASSERT_TRUE(cut.ready());
            type(QStringLiteral("500.00 VNES"));
        }
        ASSERT_EQ(osn.vnesSums, (QList<int>{20000, 50000})) << "the register took it";
        // The mark as the refused update left it: without the money record.
        const QByteArray file = z7test::readBytes(dat(QStringLiteral("curchek.jrn")));
        ASSERT_EQ(file.size(), 6 * len);
        ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("curchek.jrn")), file.left(5 * len)));
        ASSERT_TRUE(jrnsmen->init());
        desk->pjcc->clear();
        desk->chekStat = 0;
        clearError();
        desk->vvdRegBack();
        desk->pjcc->clear();
        EXPECT_EQ(desk->lastErrText, done);
        EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")), (Sums{{20000, 0}, {50000, 0}}));
        const FrTypeSmnRpt rpt = jrnsmen->getSmnRpt(ParaZI());
        ASSERT_EQ(rpt.rc, 0);
        EXPECT_EQ(rpt.reg[3].count, 2) << journal().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(rpt.reg[3].total, 70000);
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))), QByteArray());
        EXPECT_EQ(osn.vnesSums, (QList<int>{20000, 50000})) << "the register asked once";
    }
}

// A cash-in cut before the journal took its money, the administrator's
// cash-in of the same amount on the same register journalled at its place
// between the start and the opening: alike to the letter, the
// administrator's money is not taken for the desk's. The register took the
// desk's (the mark says so, or its cash-ins tell): journalled once beside
// the administrator's. It did not: not said done, the cashier told to do it
// again.
TEST_F(TellorVvdTest, ACashInCutBeforeItsMoneyIsNotTakenForTheAdministratorsAlike)
{
    const int len = j().recLen;
    const QString done = QStringLiteral("Внесение 500.00 выполнено на ФР до перезапуска кассы и записано в журнал смены.");
    const QString notDone = QStringLiteral("Внесение 500.00 не выполнено на ФР. Выполните его снова.");
    const struct {
        const char *name;
        bool marked, took;
    } cases[] = {
        {"the mark says the register took it", true, true},
        {"the register's cash-ins say it took it", false, true},
        {"the register never took it", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(cashInCutBeforeTheJournal(0));
        ASSERT_EQ(osn.vnesSums, (QList<int>{20000, 50000}));
        if (!c.took)
            osn.vnesSums.removeLast();  // the power went before the register was asked
        if (!c.marked) {
            const QByteArray file = z7test::readBytes(dat(QStringLiteral("curchek.jrn")));
            ASSERT_EQ(file.size(), 6 * len);
            ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("curchek.jrn")), file.left(5 * len)));
        }
        ASSERT_TRUE(jrnsmen->init());
        // The administrator's cash-in of 500.00 on the main register.
        const QByteArray admin = j().creSum1Rec(QStringLiteral("RAZMEN"), 50000, 0)
                                 + desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 0, 7, true)
                                 + desk->creKasIdfRec(QStringLiteral("CHEKKON"), 0, 7, true);
        ASSERT_TRUE(jrnsmen->putRec(admin));
        osn.vnesSums << 50000;
        desk.reset();
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        lastFrStat = osn.st;
        desk->vvdRegBack();
        desk->pjcc->clear();
        EXPECT_EQ(desk->lastErrText, c.took ? done : notDone);
        EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")),
                  c.took ? (Sums{{20000, 0}, {50000, 0}, {50000, 0}}) : (Sums{{20000, 0}, {50000, 0}}));
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("curchek.jrn"))), QByteArray());
    }
}

TEST_F(TellorVvdTest, DeclarationOfThreeBanknoteLines)
{
    type(QStringLiteral("DEKL"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->curOpers, kasvvdopers);
    type(QStringLiteral("3 UMNOG 5000.00 ITOG 2 UMNOG 1000.00 ITOG 7 UMNOG 100.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.deklCalls, 1);
    const QList<QByteArray> recs = journalRecs();
    EXPECT_EQ(journal(), (QStringList{"CHEKNACH", "KUPNOM", "KUPNOM", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"}));
    QList<QList<int>> kup;
    for (const QByteArray &r : recs)
        if (kind(r) == QLatin1String("KUPNOM"))
            kup << QList<int>{field(r, j().kupSumma), field(r, j().kupKolvo) / kolvoScale(), field(r, j().kupNominal)};
    EXPECT_EQ(kup, (QList<QList<int>>{{1500000, 3, 500000}, {200000, 2, 100000}, {70000, 7, 10000}}));
    EXPECT_EQ(sums(recs, QStringLiteral("ITOG")), (Sums{{1770000, 0}}));
    // The printed document's number heads and ends it.
    ASSERT_FALSE(recs.isEmpty());
    EXPECT_EQ(field(recs.first(), j().kiChekNom), osn.st.lastFd);
    EXPECT_EQ(field(recs.last(), j().kiChekNom), osn.st.lastFd);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// A line that takes the document beyond the largest amount a receipt holds
// is refused: the register takes what the lines add up to.
TEST_F(TellorVvdTest, ALineBeyondTheLargestAmountIsRefused)
{
    ASSERT_EQ(desk->koVnesRpt(), 0) << desk->lastErrText.toStdString();
    type(QStringLiteral("6000000.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    for (const char *line : {"6000000.00 ITOG", "2 UMNOG 2000000.00 ITOG"}) {
        SCOPED_TRACE(line);
        clearError();
        type(QString::fromLatin1(line));
        // FIXED: the line was taken and the total cut to the largest amount.
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Сумма превышает максимально допустимую."));
        EXPECT_EQ(desk->pjcc->itog, 600000000);
    }
    clearError();
    type(QStringLiteral("ITOG"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, QList<int>{600000000});
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("RAZMEN")), (Sums{{600000000, 0}}));
}

TEST_F(TellorVvdTest, Corrections)
{
    // Two registers in use: refused before anything is printed.
    vibor(QStringLiteral("основной+дополнительный"));
    for (const char *k : {"100.00 KORRPRIH", "100.00 KORRRASH"}) {
        clearError();
        type(QString::fromLatin1(k));
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Установите только основной ФР или только дополнительный ФР"));
    }
    EXPECT_TRUE(osn.korrSums.isEmpty());
    EXPECT_TRUE(dop.korrSums.isEmpty());
    EXPECT_TRUE(journal().isEmpty());
    // A register error: the journal gets none of the correction.
    vibor(QStringLiteral("только основной"));
    clearError();
    osn.korrRc = 5;
    type(QStringLiteral("100.00 KORRPRIH"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("ошибка 5"));
    QStringList k = journal();
    k.removeAll(QStringLiteral("FRERR"));
    EXPECT_TRUE(k.isEmpty()) << k.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // Registered: start, the correction and its end.
    osn.korrRc = 0;
    type(QStringLiteral("SBROS 100.00 KORRRASH"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.korrSums, QList<int>{10000});
    k = journal();
    k.removeAll(QStringLiteral("FRERR"));
    EXPECT_EQ(k, (QStringList{"CHEKNACH", "KORRRASH", "CHEKKON"}));
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("KORRRASH")), (Sums{{10000, 0}}));
}

TEST_F(TellorVvdTest, DuplicateOfTheLastReceipt)
{
    receipt(100000);
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    type(QStringLiteral("POVTCHEK"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.povtCalls, 1);
    EXPECT_EQ(journal().last(), QStringLiteral("NFSKCHEK"));
    // A failed total deletes the copies: nothing to print afterwards.
    receipt(50000);
    osn.itogRc = 12;
    type(QStringLiteral("ITOG"));
    EXPECT_NE(desk->lastErrCode, 0);
    desk->pjcc->clear();
    desk->getJccStat();
    type(QStringLiteral("SBROS POVTCHEK"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.povtCalls, 1);
    // With a receipt open the copy is refused.
    receipt(50000);
    type(QStringLiteral("POVTCHEK"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    EXPECT_EQ(osn.povtCalls, 1);
}

} // namespace
