// The duplicate of a receipt whose alcohol EGAIS acknowledged prints the EGAIS
// slip again on the same register; a goods receipt, a receipt without the
// acknowledgement or a desk without EGAIS sale prints none. The open receipt
// the slip borrows is empty again afterwards, a slip the register refuses
// included.

#include "KegDeskTest.h"

#include "support/FailingFs.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace {

class KvitFr : public ScriptFr
{
public:
    int kvit = 0, povt = 0;
    int kvitRecs = 0, kvitRc = 0;
    int printEgaisKvit(JrnCurCh *chek) override
    {
        ++kvit;
        kvitRecs = chek ? chek->getRecCount() : 0;
        return kvitRc;
    }
    QPair<int, int> povtChek(JrnCurCh *) override
    {
        ++povt;
        return qMakePair(0, 0);
    }
    QPair<int, int> tovChek(JrnCurCh *) override { return qMakePair(0, 0); }
};

class TellorPovtKvitTest : public z7test::KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        egaisSale();
        fr.st = osn.st;
        fiscReg = &fr;
    }
    void TearDown() override
    {
        fiscReg = &osn;
        KegDeskTest::TearDown();
    }
    // A bottle sold for cash and registered.
    void soldBottle()
    {
        ASSERT_NO_FATAL_FAILURE(paidBottle());
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << err().toStdString();
    }

    KvitFr fr;
};

TEST_F(TellorPovtKvitTest, TheDuplicateOfAnAcknowledgedReceiptPrintsItsSlipAgain)
{
    const struct {
        const char *what;
        bool egaisOn, acknowledged;
        const char *key;
        int slips;
    } cases[] = {
        {"duplicate", true, true, "LASTPOVTCHEK", 1},
        {"goods receipt", true, true, "LASTTOVCHEK", 0},
        {"not acknowledged", true, false, "LASTPOVTCHEK", 0},
        {"no EGAIS sale at the desk", false, true, "LASTPOVTCHEK", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        desk->egaisKasOk = true;
        // Reported by the module, or nothing to report without the control.
        eg.kontrKra = c.acknowledged;
        soldBottle();
        desk->egaisKasOk = c.egaisOn;
        fr.kvit = fr.povt = 0;
        const int journalSize = journal().size();
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(c.key)), 0);
        EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
        EXPECT_EQ(fr.povt, QByteArray(c.key) == "LASTPOVTCHEK" ? 1 : 0);
        EXPECT_EQ(fr.kvit, c.slips);
        if (c.slips) {
            EXPECT_GT(fr.kvitRecs, 2) << "the slip is printed from the whole receipt";
        }
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        // Only the copy's note reaches the journal.
        EXPECT_EQ(journal().size(), journalSize + 1);
        EXPECT_EQ(journal().last(), QStringLiteral("NFSKCHEK"));
    }
}

// The slip the register refuses is the register's error on the screen and in
// the shift journal; the receipt it borrowed leaves nothing open behind it.
TEST_F(TellorPovtKvitTest, ASlipTheRegisterRefusesLeavesNoReceiptOpen)
{
    eg.kontrKra = true;
    soldBottle();
    fr.kvit = 0;
    fr.kvitRc = 5;
    ASSERT_EQ(desk->koHandle(QStringLiteral("LASTPOVTCHEK")), 0);
    EXPECT_EQ(fr.kvit, 1);
    EXPECT_EQ(desk->lastErrCode, 5);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList logged = journal();
    ASSERT_GE(logged.size(), 2);
    EXPECT_EQ(logged.mid(logged.size() - 2), (QStringList{"FRERR", "NFSKCHEK"}));
    desk->koCancel(QString());
    fr.kvitRc = 0;
    ASSERT_NO_FATAL_FAILURE(bottle());
    EXPECT_EQ(kinds(desk->pjcc).first(), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), -1);
}

// The copies borrow the open receipt: register errors waiting alone there
// are no receipt open to them. They go to the journal ahead of the copy;
// while the journal refuses them the copy is refused and they wait on.
TEST_F(TellorPovtKvitTest, RegisterErrorsWaitingAloneGoToTheJournalBeforeTheCopy)
{
    eg.kontrKra = true;
    soldBottle();
    for (const bool journalBack : {false, true}) {
        SCOPED_TRACE(journalBack ? "journal back" : "journal refusing");
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
        fr.kvit = fr.povt = 0;
        desk->lastErrCode = 0;
        const QStringList before = journal();
        if (!journalBack) {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            ASSERT_EQ(desk->koHandle(QStringLiteral("LASTPOVTCHEK")), 0);
            EXPECT_EQ(desk->lastErrText,
                      QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
            EXPECT_EQ(fr.povt, 0);
            EXPECT_EQ(kinds(desk->pjcc), QStringList{QStringLiteral("FRERR")}) << "the error waits on";
            continue;
        }
        ASSERT_EQ(desk->koHandle(QStringLiteral("LASTPOVTCHEK")), 0);
        EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
        EXPECT_EQ(fr.povt, 1);
        EXPECT_EQ(fr.kvit, 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(journal(), before + (QStringList{QStringLiteral("FRERR"), QStringLiteral("NFSKCHEK")}));
    }
}

} // namespace
