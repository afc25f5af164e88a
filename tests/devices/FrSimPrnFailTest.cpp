// Real failing writes on the software register: a document whose save or
// print fails leaves its files and registers as before, so a retry counts
// once; a Z report that fails leaves the shift open and the fiscal memory as
// long as it was, and a power cut inside a Z never leaves a record of the
// shift the NVRAM still has open.
#include "FrSimTestUtil.h"

#include "support/CutDisk.h"
#include "support/KillChild.h"

#include <QTemporaryDir>

using namespace z7test;

namespace {

class FrSimFail : public FrSimEnv {
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        ASSERT_EQ(start(&fr), 1);
        ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    }
    QByteArray nvram() const { return readBytes(fr.nvramPath()); }
    MemFrSim fr;
};

} // namespace

TEST_F(FrSimFail, SaleWhoseSaveFailsCountsOnceOnRetry)
{
    ASSERT_EQ(fr.setOpt(QStringLiteral("Печать чека"), QStringLiteral("не печатать")), 0);
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
    const QByteArray before = nvram();
    const FrSimRegs regs = fr.r;
    JrnCurCh *chek = receipt(2, 70000, 70000, 100000);
    {
        FileSizeLimit limit(200);
        EXPECT_EQ(fr.itog(chek).rc, 6);
    }
    EXPECT_EQ(nvram(), before);
    EXPECT_EQ(fr.r.lastChek, regs.lastChek);
    EXPECT_EQ(fr.r.sumkasnal, regs.sumkasnal);
    EXPECT_EQ(fr.r.kolprd, 0);
    EXPECT_EQ(fr.r.chekStat, 1);
    const FrTypeItogRez rez = fr.itog(chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.sdacha, 30000);
    EXPECT_EQ(fr.r.kolprd, 1);
    EXPECT_EQ(fr.r.sumkasnal, 70000);
    EXPECT_EQ(fr.r.lastChek, regs.lastChek + 1);
}

TEST_F(FrSimFail, CashInWhoseSaveFailsChangesNothing)
{
    const QByteArray before = nvram();
    {
        FileSizeLimit limit(200);
        EXPECT_EQ(fr.vnes(10000, receipt(7, 10000, 10000, 10000)).rc, 6);
        EXPECT_EQ(fr.vipl(0, receipt(8, 0, 0, 0)).rc, 6);
    }
    EXPECT_EQ(fr.r.sumkasnal, 0);
    EXPECT_EQ(fr.r.kolvnes, 0);
    EXPECT_EQ(fr.r.kolvipl, 0);
    EXPECT_EQ(nvram(), before);
}

// A memory save whose folder's sync alone failed has put the new state in
// place: the cash-in is counted, said to be, and read back by a start (the
// desk journals what the register says it counted). One whose file never
// took the state changes nothing.
TEST_F(FrSimFail, ACashInWhoseMemoryIsInPlaceWithItsFolderUnsyncedCounts)
{
    const QString rel = QDir(g.path(QString())).relativeFilePath(fr.nvramPath());
    const QString folderSync = QStringLiteral("sync ") + QFileInfo(rel).path();
    const QString fileSync = QStringLiteral("sync ") + rel + QStringLiteral(".z7save");
    for (const QString &failing : {folderSync, fileSync}) {
        SCOPED_TRACE(failing.toStdString());
        const bool inPlace = failing == folderSync;
        const QByteArray before = nvram();
        const FrSimRegs regs = fr.r;
        int rc = -1;
        {
            CutDisk disk(g.path(QString()));
            ASSERT_TRUE(disk.ready());
            disk.onChange = [&disk, &failing](int k) {
                if (disk.changes().constLast() == failing)
                    disk.cutAt(k, Tear::TornOn);
            };
            disk.count();
            rc = fr.vnes(10000, receipt(7, 10000, 10000, 10000)).rc;
            ASSERT_TRUE(disk.stopped()) << disk.changes().join(QStringLiteral(", ")).toStdString();
        }
        EXPECT_EQ(rc, inPlace ? 0 : 6);
        EXPECT_EQ(fr.r.kolvnes, regs.kolvnes + (inPlace ? 1 : 0));
        EXPECT_EQ(fr.r.sumkasnal, regs.sumkasnal + (inPlace ? 10000 : 0));
        if (!inPlace) {
            EXPECT_EQ(nvram(), before);
        }
        MemFrSim again;
        ASSERT_EQ(start(&again), 0);
        EXPECT_EQ(again.r.kolvnes, fr.r.kolvnes);
        EXPECT_EQ(again.r.sumkasnal, fr.r.sumkasnal);
    }
}

TEST_F(FrSimFail, FailedZKeepsTheShiftAndTheFiscalMemory)
{
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    const QByteArray before = nvram();
    {
        FileSizeLimit limit(400);
        EXPECT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 6);
    }
    EXPECT_EQ(readBytes(fr.fpPath()).size(), 0);
    EXPECT_EQ(fr.r.smenaStat, 1);
    EXPECT_EQ(fr.r.lastZ, 0);
    EXPECT_EQ(fr.r.tekSmena, 1);
    EXPECT_EQ(fr.r.sumprd, 10000);
    EXPECT_EQ(fr.r.itgsum, 0);
    EXPECT_EQ(nvram(), before);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    EXPECT_EQ(fr.r.lastZ, 1);
    EXPECT_TRUE(readBytes(fr.fpPath()).startsWith("lastZ=1\r\n"));
}

TEST_F(FrSimFail, LeftoverRecordOfTheClosingShiftIsReplaced)
{
    // A Z of shift 1 reached the fiscal memory but never the NVRAM file.
    writeBytes(fr.fpPath(), fixture(QStringLiteral("frsim_fpz"), QStringLiteral("leftover.fpz")));
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    const QString fpz = QString::fromUtf8(readBytes(fr.fpPath()));
    EXPECT_EQ(fpz.count(QStringLiteral("lastZ=")), 1);
    EXPECT_TRUE(fpz.contains(QStringLiteral("sumprd=100.00")));
}

TEST_F(FrSimFail, PaperOutDuringCashInChangesNoRegister)
{
    FrSimul sim;
    FakeTape tape;
    FrSimul::tapeFactory = [&tape] { return static_cast<FrSimulTape *>(&tape); };
    ASSERT_LE(start(&sim), 1);
    FrSimul::tapeFactory = nullptr;
    ASSERT_EQ(sim.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    const QByteArray before = readBytes(sim.nvramPath());
    tape.paper = QStringLiteral("1");
    EXPECT_EQ(sim.vnes(10000, receipt(7, 10000, 10000, 10000)).rc, 14);
    EXPECT_EQ(sim.r.sumkasnal, 0);
    EXPECT_EQ(sim.r.kolvnes, 0);
    EXPECT_EQ(readBytes(sim.nvramPath()), before);
    EXPECT_EQ(sim.stat(QString()).rc, 14);
    ASSERT_EQ(sim.term(nullptr), 0);
}

// A receipt left open by a paper out is the register's memory's, as a real
// register holds it: a restart finds it open, of its kind, nothing of it
// counted; its cancel closes it for the next start too.
TEST_F(FrSimFail, AReceiptLeftOpenByAPaperOutOutlivesARestart)
{
    ASSERT_EQ(fr.vnes(50000, receipt(7, 50000, 50000, 50000)).rc, 0);
    const FrSimRegs regs = fr.r;
    fr.askRetry = [](const QString &, const QString &) { return false; };
    fr.failAt = int(fr.lines.size()) + 2;  // the paper ends inside the receipt
    EXPECT_EQ(fr.itog(receipt(3, 10000, 10000, 10000)).rc, 14);
    fr.failAt = -1;
    {
        MemFrSim again;
        ASSERT_EQ(start(&again), 0);
        const FrTypeStat st = again.stat(QStringLiteral("test"));
        EXPECT_EQ(st.chekState, 1);
        EXPECT_EQ(st.chekType, 3);
        EXPECT_EQ(st.lastChek, regs.lastChek);
        EXPECT_EQ(again.r.sumvprd, regs.sumvprd);
        EXPECT_EQ(again.r.sumkasnal, regs.sumkasnal);
        ASSERT_EQ(again.otmena(receipt(3, 10000, 10000, 10000)), 0);
    }
    MemFrSim after;
    ASSERT_EQ(start(&after), 0);
    EXPECT_EQ(after.stat(QStringLiteral("test")).chekState, 0);
    EXPECT_EQ(after.r.kolotm, regs.kolotm + 1);
    EXPECT_EQ(after.r.sumotm, regs.sumotm + 10000);
}

TEST_F(FrSimFail, SimulatorHookAnswersAfterRegistration)
{
    FrSimul sim;
    ASSERT_LE(start(&sim), 1);
    writeBytes(dat(QStringLiteral("frsimul1.dbg")), "54\n");
    EXPECT_EQ(sim.itog(receipt(2, 100, 100, 100)).rc, 0);   // switch off: no hook
    enFrDbg = true;
    EXPECT_EQ(sim.itog(receipt(2, 100, 100, 100)).rc, 54);
    EXPECT_EQ(sim.r.kolprd, 2);
    EXPECT_TRUE(readBytes(sim.nvramPath()).startsWith("lastChek=2\r\n"));
}

// A line the disk takes none or a part of is not printed: the tape keeps
// none of it, and the next line starts a line of its own.
TEST_F(FrSimFail, LineThatMissesThePrintFileRegistersNothing)
{
    for (const qint64 room : {300, 303}) {
        SCOPED_TRACE(room);
        FileFrSim file;
        ASSERT_LE(start(&file), 1);
        ASSERT_TRUE(writeBytes(file.tapePath(), QByteArray(300, ' ')));
        file.askRetry = [](const QString &, const QString &) { return false; };
        const QByteArray before = readBytes(file.nvramPath());
        {
            FileSizeLimit limit(room);
            EXPECT_EQ(file.printLine(QStringLiteral("СТРОКА"), 1), 15);
            EXPECT_EQ(file.itog(receipt(2, 100, 100, 100)).rc, 15);
        }
        EXPECT_EQ(file.r.kolprd, 0);
        EXPECT_EQ(file.r.lastChek, 0);
        EXPECT_EQ(readBytes(file.nvramPath()), before);
        const QByteArray kept(300, ' ');
        EXPECT_TRUE(readBytes(file.tapePath()).startsWith(kept));
        EXPECT_EQ(readBytes(file.tapePath()).mid(300).toStdString(), "");
        ASSERT_EQ(file.printLine(QStringLiteral("СТРОКА"), 1), 0);
        EXPECT_TRUE(readBytes(file.tapePath()).startsWith(kept));
        EXPECT_EQ(readBytes(file.tapePath()).mid(300).toStdString(), "pl0_32|СТРОКА|\r\n");
    }
}

// A cancellation is saved like any document, and a restart with the shift
// open keeps the shift's cashier on the register's reports.
TEST_F(FrSimFail, CancellationAndCashierSurviveARestart)
{
    fr.r.chekStat = 1;
    {
        FileSizeLimit limit(200);
        EXPECT_EQ(fr.otmena(receipt(2, 5000, 5000, 5000)), 6);
    }
    EXPECT_EQ(fr.r.chekStat, 1) << "not saved, not cancelled";
    EXPECT_EQ(fr.r.kolotm, 0);
    EXPECT_EQ(fr.otmena(receipt(2, 5000, 5000, 5000)), 0);
    MemFrSim again;
    ASSERT_EQ(start(&again), 0);
    EXPECT_EQ(again.r.chekStat, 0);
    EXPECT_EQ(again.r.kolotm, 1);
    EXPECT_EQ(again.r.sumotm, 5000);
    ASSERT_EQ(again.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    EXPECT_TRUE(again.lines.filter(QStringLiteral("Иванова")).size() > 0) << again.lines.join('\n').toStdString();
}

namespace {

// The numbers of the fiscal memory's records, in order.
QList<int> fpNumbers(const QByteArray &fpz)
{
    QList<int> l;
    for (const QByteArray &line : fpz.split('\n'))
        if (line.startsWith("lastZ="))
            l << line.mid(6).trimmed().toInt();
    return l;
}

const char kCutDir[] = "Z7_FRSIM_ZCUT_DIR";

} // namespace

// The files a cut between the Z's fiscal-memory record and its NVRAM leave:
// the record of shift 2 and an NVRAM with shift 2 open. The restart drops
// the record; the next Z writes it once, with the whole shift.
TEST_F(FrSimFail, RestartAfterACutInsideTheZDropsTheRecordOfTheOpenShift)
{
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    ASSERT_EQ(fr.itog(receipt(2, 25000, 25000, 25000)).rc, 0);
    const QByteArray open = nvram();
    const QByteArray fpBefore = readBytes(fr.fpPath());
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    ASSERT_EQ(fpNumbers(readBytes(fr.fpPath())), (QList<int>{1, 2}));
    ASSERT_TRUE(writeBytes(fr.nvramPath(), open));

    MemFrSim again;
    ASSERT_EQ(start(&again), 0);
    EXPECT_EQ(again.r.smenaStat, 1);
    EXPECT_EQ(again.r.lastZ, 1);
    EXPECT_EQ(readBytes(again.fpPath()), fpBefore);
    ASSERT_EQ(again.sumFpZ(true, 1, 2, QDate(), QDate()), 0);
    EXPECT_EQ(again.foZDo, 1);
    EXPECT_EQ(again.foPrd, 10000);
    // The rest of a record cut inside a line goes too.
    ASSERT_TRUE(writeBytes(again.fpPath(), fpBefore + "lastZ=2\r\ndatesm"));
    MemFrSim third;
    ASSERT_EQ(start(&third), 0);
    EXPECT_EQ(readBytes(third.fpPath()), fpBefore);

    ASSERT_EQ(third.itog(receipt(2, 5000, 5000, 5000)).rc, 0);
    ASSERT_EQ(third.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    const QByteArray fpz = readBytes(third.fpPath());
    EXPECT_EQ(fpNumbers(fpz), (QList<int>{1, 2}));
    EXPECT_TRUE(fpz.endsWith("sumprd=300.00\r\nsumvprd=0.00\r\nsumpok=0.00\r\nsumvpok=0.00\r\n"));
    // A closed shift keeps the fiscal memory as it is.
    MemFrSim fourth;
    ASSERT_EQ(start(&fourth), 0);
    EXPECT_EQ(readBytes(fourth.fpPath()), fpz);
}

// A register whose open shift's fiscal memory cannot be opened to drop what
// a cut-short Z left there does not start: its next Z could not be written
// either, and a record of the open shift would stay.
TEST_F(FrSimFail, AStartThatCannotMendTheFiscalMemoryFails)
{
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    ASSERT_TRUE(QDir().mkpath(fr.fpPath()));   // no file that opens for writing
    MemFrSim again;
    EXPECT_EQ(start(&again), 7);
    ASSERT_TRUE(QDir(fr.fpPath()).removeRecursively());
    MemFrSim third;
    EXPECT_EQ(start(&third), 0);
}

// The child of the power-cut series: sells, closes and opens shifts until
// it is killed.
TEST_F(FrSimFail, ChildClosesShiftsForever)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by APowerCutInsideAZLeavesNoRecordOfAnOpenShift";
    ASSERT_TRUE(useSharedDat(g.workDir(), shared));
    bool started = false;
    for (;;) {
        ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
        ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
        ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
        if (!started)
            started = writeBytes(shared + QStringLiteral("/progress"), "S\n");
    }
}

// Power cuts at spread moments of a register closing shift after shift:
// after the restart its fiscal memory holds the closed shifts 1 to lastZ,
// each once, and never the shift the NVRAM has open.
TEST_F(FrSimFail, APowerCutInsideAZLeavesNoRecordOfAnOpenShift)
{
    const int trials = killTrials("Z7_FRSIM_ZCUT_TRIALS", 12);
    int restarted = 0;
    for (int t = 0; t < trials; ++t) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        killChildLater(QStringLiteral("FrSimFail.ChildClosesShiftsForever"), kCutDir, dir.path(),
                       dir.path() + QStringLiteral("/progress"), 3000 + 15000 * t);
        const QString from = dir.path() + QStringLiteral("/dat/");
        const QByteArray nv = readBytes(from + QFileInfo(fr.nvramPath()).fileName());
        if (nv.isEmpty())
            continue;   // cut before the register had its memory
        // The register starts again on the files the cut left.
        ASSERT_TRUE(writeBytes(fr.nvramPath(), nv));
        ASSERT_TRUE(writeBytes(fr.fpPath(), readBytes(from + QFileInfo(fr.fpPath()).fileName())));
        MemFrSim again;
        ASSERT_EQ(start(&again), 0) << "trial " << t;
        ++restarted;
        QList<int> want;
        for (int z = 1; z <= again.r.lastZ; ++z)
            want << z;
        EXPECT_EQ(fpNumbers(readBytes(again.fpPath())), want)
            << "trial " << t << ", shift open: " << again.r.smenaStat;
    }
    EXPECT_GT(restarted, 0) << "no cut ever left a register";
}
