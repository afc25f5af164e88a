// Power cuts during sales: this test program, re-run as a child, sells on
// the software register over a shared work folder until it is killed
// (SIGKILL) at a random moment. After each kill the desk is opened again on
// the same folder (the receipts left in registration settled, the open
// receipt loaded back), and then no receipt is lost or registered twice:
// the register counts exactly the journal's receipts, its totals are the
// journal's, and the text journal holds a line for every record.
//
// The suite runs a short series; a long one by hand:
//     Z7_DESKCUT_TRIALS=200 build/tests/test_desk --gtest_filter='TellorPowerCut*'

#include "SimSaleDeskTest.h"

#include "support/KillChild.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const char *const kDirVar = "Z7_DESKCUT_DIR";

class TellorPowerCutTest : public z7test::SimSaleDeskTest
{
protected:
    // The work folder's "dat" becomes the shared one (the first process
    // gives it its own files), and the journal and register read it again.
    void useShared(const QString &shared)
    {
        ASSERT_TRUE(z7test::useSharedDat(work.path(), shared));
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_EQ(fr.init(p), 0);
        lastFrStat = fr.stat(QStringLiteral("test"));
    }
    // The desk opening: receipts left in registration settled, the open
    // receipt loaded back.
    void reopen()
    {
        desk->pjcc->clear();
        desk->chekStat = 0;
        desk->testChekPriOtkr(0);
        desk->pjcc->clear();
        if (desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))) && desk->pjcc->getRecCount() > 0) {
            desk->chekStat = 1;
            desk->chekType = desk->chekTip = desk->pjcc->chekType;
        }
        clearError();
    }
    // The sale receipts of the journal, counted and summed by kind.
    struct Totals {
        int count = 0, total = 0, nal = 0, opl2 = 0, opl4 = 0;
    };
    Totals journalTotals()
    {
        Totals t;
        EXPECT_EQ(js.itgReport(ParaZI(0, 0), true), 0);
        t.count = 0;
        int type = 0;
        for (QByteArray x : journalRecs()) {
            const QString k = kind(x);
            if (k == QLatin1String("CHEKNACH"))
                type = TabDsr::intFromRec(&x, j().kiChekType);
            else if (k == QLatin1String("CHEKKON") && type == 2)
                ++t.count;
        }
        t.total = js.itgPrd.total;
        t.nal = js.itgPrd.nal;
        t.opl2 = js.itgPrd.opl2;
        t.opl4 = js.itgPrd.opl4;
        return t;
    }
};

// The child: sells until it is killed (or for 30 s at most).
TEST_F(TellorPowerCutTest, ChildLoop)
{
    const QString shared = qEnvironmentVariable(kDirVar);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by TellorPowerCutTest.NoReceiptLostOrRegisteredTwice";
    ASSERT_NO_FATAL_FAILURE(useShared(shared));
    reopen();
    QFile progress(shared + QStringLiteral("/progress.txt"));
    ASSERT_TRUE(progress.open(QIODevice::Append | QIODevice::Unbuffered));
    progress.write("S\n");
    const char *const pays[] = {"100.00 ITOG", "OPL2", "OPL4", "50 ITOG OPL4"};
    QElapsedTimer limit;
    limit.start();
    for (int i = 0; limit.elapsed() < 30000; ++i) {
        scan("4600000000017");
        scan("4600000000024");
        type(QString::fromLatin1(pays[i % 4]));
        if (desk->pjcc->getRecCount() > 0) {
            // A receipt left open by the cut before (in payment, say) is
            // cancelled.
            desk->koCancel(QStringLiteral("test"));
            clearError();
            ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        }
        desk->koCancel(QStringLiteral("test"));
        clearError();
        progress.write("E\n");
    }
}

TEST_F(TellorPowerCutTest, NoReceiptLostOrRegisteredTwice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int trials = z7test::killTrials("Z7_DESKCUT_TRIALS", 10);
    QRandomGenerator rng(20261218);
    bool shared = false;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        const QString progress = dir.filePath(QStringLiteral("progress.txt"));
        QFile::remove(progress);
        // Killed once it sells, a random time later.
        const bool running = z7test::killChildLater(QStringLiteral("TellorPowerCutTest.ChildLoop"), kDirVar, dir.path(),
                                                    progress, rng.bounded(1000, 1500000));
        ASSERT_TRUE(running) << "the child ended by itself";
        if (!shared) {
            ASSERT_NO_FATAL_FAILURE(useShared(dir.path()));
            shared = true;
        } else {
            ASSERT_TRUE(js.init());
            TypeDopOborudFrParam p;
            p.isMain = true;
            ASSERT_EQ(fr.init(p), 0);
            lastFrStat = fr.stat(QStringLiteral("test"));
        }
        reopen();
        const Totals jt = journalTotals();
        EXPECT_EQ(fr.r.kolprd, jt.count) << "receipts on the register and in the journal";
        EXPECT_EQ(fr.r.sumprd, jt.total);
        EXPECT_EQ(fr.r.sumnal, jt.nal);
        EXPECT_EQ(fr.r.sumopl2, jt.opl2);
        EXPECT_EQ(fr.r.sumopl4, jt.opl4);
        // The text journal: a line for every record.
        const int recs = journalRecs().size();
        EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("pkm.jrn.txt"))).count("\r\n"), recs);
        if (HasFailure())
            break;
        desk->pjcc->clear();  // in memory only: the child loads it again
    }
    std::printf("desk power cuts: %d trials, %d receipts registered\n", trials, fr.r.kolprd);
}

} // namespace
