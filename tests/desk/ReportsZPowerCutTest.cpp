// Power cuts during the shift close: this test program, re-run as a child,
// opens a shift on the software register, sells a receipt and closes the
// shift (the register's Z, then the shift journal's close) over a shared
// work folder until it is killed (SIGKILL) at a random moment. After each
// kill the desk's opening step for a journal left open over a closed
// register shift runs (the missing Z records added, the journal closed), and
// then every closed register shift has its closed journal with exactly one
// "ZOTCH" of the register, and no journal stays open over a closed shift.
//
// The suite runs a short series; a long one by hand:
//     Z7_ZCUT_TRIALS=200 build/tests/test_desk --gtest_filter='ReportsZPowerCut*'

#include "SimSaleDeskTest.h"

#include "../journal/JrnFileKinds.h"

#include "admin/Reports.h"
#include "support/KillChild.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

const char *const kDirVar = "Z7_ZCUT_DIR";

class ReportsZPowerCutTest : public z7test::SimSaleDeskTest
{
protected:
    void useShared(const QString &shared)
    {
        ASSERT_TRUE(z7test::useSharedDat(work.path(), shared));
        ASSERT_NO_FATAL_FAILURE(again());
    }
    // The journal and the register read the shared folder again.
    void again()
    {
        ASSERT_TRUE(js.init());
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(fr.init(p), 1);
        lastFrStat = fr.stat(QStringLiteral("test"));
        js.setCurZ(lastFrStat.lastShift + 1);
    }
    // The desk's opening over a journal left open on a closed register
    // shift.
    void opening()
    {
        lastFrStat = fr.stat(QStringLiteral("test"));
        if (lastFrStat.shiftState == 0 && js.smenaOpened()) {
            EXPECT_EQ(rpt.avarJrnZrpt(1).code, 0);
            ++completed;
        }
    }
    // The closed journals by shift number: the count of the register's
    // "ZOTCH" in each.
    QMap<int, int> closedJournals()
    {
        QMap<int, int> out;
        for (const QString &f : QDir(dat(QString())).entryList(QStringList{QStringLiteral("01??????.jrn")}, QDir::Files))
            out[f.mid(2, 6).toInt()] = z7test::jrnFileKinds(dat(f), j()).count(QStringLiteral("ZOTCH"));
        return out;
    }
    Reports rpt;
    int completed = 0;
};

// The child: opens, sells and closes until it is killed (or for 30 s).
TEST_F(ReportsZPowerCutTest, ChildLoop)
{
    const QString shared = qEnvironmentVariable(kDirVar);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by ReportsZPowerCutTest.EveryClosedShiftHasOneZInAClosedJournal";
    ASSERT_NO_FATAL_FAILURE(useShared(shared));
    opening();
    QFile progress(shared + QStringLiteral("/progress.txt"));
    ASSERT_TRUE(progress.open(QIODevice::Append | QIODevice::Unbuffered));
    progress.write("S\n");
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30000) {
        lastFrStat = fr.stat(QStringLiteral("test"));
        if (lastFrStat.shiftState == 0) {
            ASSERT_EQ(fr.smenaOtkr(1, QStringLiteral("Кассир"), true), 0);
            js.setCurZ(lastFrStat.lastShift + 1);
            ASSERT_TRUE(js.putRec(desk->creKasIdfRec(QStringLiteral("SMNOTKR"), lastFrStat.lastChek + 1, 6, true)));
            lastFrStat = fr.stat(QStringLiteral("test"));
        }
        scan("4600000000017");
        type(QStringLiteral("100.00 ITOG"));
        desk->koCancel(QStringLiteral("test"));
        clearError();
        rpt.zReport(1, nullptr);
        progress.write("E\n");
    }
}

TEST_F(ReportsZPowerCutTest, EveryClosedShiftHasOneZInAClosedJournal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int trials = z7test::killTrials("Z7_ZCUT_TRIALS", 8);
    QRandomGenerator rng(20261218);
    bool shared = false;
    int first = -1;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        const QString progress = dir.filePath(QStringLiteral("progress.txt"));
        QFile::remove(progress);
        const bool running = z7test::killChildLater(QStringLiteral("ReportsZPowerCutTest.ChildLoop"), kDirVar,
                                                    dir.path(), progress, rng.bounded(1000, 800000));
        ASSERT_TRUE(running) << "the child ended by itself";
        if (!shared) {
            ASSERT_NO_FATAL_FAILURE(useShared(dir.path()));
            shared = true;
        } else {
            ASSERT_NO_FATAL_FAILURE(again());
        }
        opening();
        // Twice changes nothing.
        const QMap<int, int> once = closedJournals();
        opening();
        EXPECT_EQ(closedJournals(), once);
        if (first < 0 && !once.isEmpty())
            first = once.firstKey();
        EXPECT_FALSE(lastFrStat.shiftState == 0 && js.smenaOpened()) << "a journal open over a closed shift";
        // Every shift the register closed since the first has its journal
        // with one Z of the register.
        for (int z = first; first >= 0 && z <= lastFrStat.lastShift; ++z)
            EXPECT_EQ(once.value(z, -1), 1) << "shift " << z;
        if (HasFailure())
            break;
    }
    std::printf("close power cuts: %d trials, %d closes completed at the opening, register shift %d\n", trials,
                completed, lastFrStat.lastShift);
}

} // namespace
