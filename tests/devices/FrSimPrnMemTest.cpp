// The software register's NVRAM file: what it reads from files written by
// it, by older versions and damaged ones, and the shift totals it reports.
#include "FrSimTestUtil.h"

#include "support/FsyncLog.h"

#include <QFileInfo>

using namespace z7test;

namespace {

class FrSimMem : public FrSimEnv {
protected:
    // A started register whose NVRAM file is then replaced by a fixture.
    int loadFixture(MemFrSim &fr, const char *file)
    {
        start(&fr);
        writeBytes(fr.nvramPath(), fixture(QStringLiteral("frsim_nvram"), QString::fromLatin1(file)));
        return fr.loadNVram();
    }
};

} // namespace

TEST_F(FrSimMem, FilesOfEveryShape)
{
    struct Case { const char *file; int rc; int lastZ; int tekSmena; int kolprdnal; };
    const Case cases[] = {
        {"good.nvr", 0, 6, 7, 2},
        {"oldcounts.nvr", 0, 6, 7, 0},    // lines 45 to 52 empty: counts 0
        {"short.nvr", 5, 6, 7, 2},        // ends after line 53
        {"wrongkey.nvr", 0, -1, 0, 2},    // line 3 of another key
        {"nokey_value.nvr", 0, 0, 1, 2},  // "lastZ=" without a value
    };
    for (const Case &c : cases) {
        MemFrSim fr;
        EXPECT_EQ(loadFixture(fr, c.file), c.rc) << c.file;
        EXPECT_EQ(fr.r.lastZ, c.lastZ) << c.file;
        EXPECT_EQ(fr.r.tekSmena, c.tekSmena) << c.file;
        EXPECT_EQ(fr.r.kolprdnal, c.kolprdnal) << c.file;
    }
}

TEST_F(FrSimMem, ValuesAndTheirFallbacks)
{
    MemFrSim fr;
    ASSERT_EQ(loadFixture(fr, "values.nvr"), 0);
    EXPECT_EQ(fr.r.itgsum, -1);              // -0.01 as written
    EXPECT_EQ(fr.r.lastFd, 1);               // lastFd=-1
    EXPECT_EQ(fr.r.sumnal, 150);             // 1.5
    EXPECT_EQ(fr.r.sumopl2, 0);              // 1.505: more decimals than kept
    EXPECT_EQ(fr.r.sumopl3, 200);            // 2
    EXPECT_EQ(fr.r.kasfio, QStringLiteral("Иванова"));
    EXPECT_EQ(fr.r.begsmeni, QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
}

// A file the previous version wrote (no format line after "frfn") holds
// the grand total and the drawer below zero in full, as this one does: they
// read back as written, not as their lower 32 bits, and stay so once the
// file is written again with the format line.
TEST_F(FrSimMem, AFileOfThePreviousVersionReadsAmountsBelowZeroAsWritten)
{
    MemFrSim fr;
    ASSERT_EQ(loadFixture(fr, "previous_negative.nvr"), 0);
    EXPECT_EQ(fr.r.itgsum, -21352);
    EXPECT_EQ(fr.r.sumkasnal, -10000);
    ASSERT_EQ(fr.saveNVram(), 0);
    ASSERT_TRUE(QString::fromUtf8(readBytes(fr.nvramPath())).endsWith(QStringLiteral("\r\nformat=2\r\n")));
    ASSERT_EQ(fr.loadNVram(), 0);
    EXPECT_EQ(fr.r.itgsum, -21352);
    EXPECT_EQ(fr.r.sumkasnal, -10000);
}

TEST_F(FrSimMem, WrittenFileReadsBack)
{
    MemFrSim fr;
    ASSERT_EQ(loadFixture(fr, "good.nvr"), 0);
    ASSERT_EQ(fr.saveNVram(), 0);
    QString text = QString::fromUtf8(readBytes(fr.nvramPath()));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 57);   // 55 lines and the format line, each ended by CR LF
    EXPECT_EQ(lines.at(43), QStringLiteral("17-12-2026 10:00"));   // when written
    EXPECT_EQ(lines.at(55), QStringLiteral("format=2"));
    lines[43] = QStringLiteral("17-12-2026 09:05");
    lines.removeAt(55);
    EXPECT_EQ(lines.join(QStringLiteral("\r\n")).toUtf8(), fixture(QStringLiteral("frsim_nvram"), QStringLiteral("good.nvr")));
    MemFrSim other;
    start(&other);
    writeBytes(other.nvramPath(), readBytes(fr.nvramPath()));
    ASSERT_EQ(other.loadNVram(), 0);
    EXPECT_EQ(other.r.tekPrd, 3);
    EXPECT_EQ(other.r.tekVpok, 3);
    EXPECT_EQ(other.r.sumkasnal, 150000);
    EXPECT_EQ(other.inn, QStringLiteral("7700000000"));
}

// A saved state outlives a power cut: the new file is on the disk before it
// takes the name, and the name is on the disk before the save returns.
TEST_F(FrSimMem, SavedStateIsOnTheDiskWithItsName)
{
    MemFrSim fr;
    ASSERT_EQ(loadFixture(fr, "good.nvr"), 0);
    fr.r.sumkasnal += 100;
    const QString folder = QFileInfo(QFileInfo(fr.nvramPath()).path()).canonicalFilePath();
    ASSERT_FALSE(folder.isEmpty());
    QStringList synced;
    {
        FsyncLog log;
        ASSERT_EQ(fr.saveNVram(), 0);
        synced = log.synced();
    }
    const QString all = synced.join(QLatin1Char(' '));
    ASSERT_GE(synced.size(), 2) << all.toStdString();
    EXPECT_TRUE(synced.at(synced.size() - 2).startsWith(folder + QLatin1Char('/'))) << all.toStdString();
    EXPECT_EQ(synced.last(), folder) << all.toStdString();
    MemFrSim other;
    start(&other);
    ASSERT_EQ(other.loadNVram(), 0);
    EXPECT_EQ(other.r.sumkasnal, 150100);
}

TEST_F(FrSimMem, ShiftTotalsByKind)
{
    MemFrSim fr;
    ASSERT_EQ(loadFixture(fr, "good.nvr"), 0);
    const FrTypeSmenaItogi sale = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(sale.count, 2);
    EXPECT_EQ(sale.total, 1000);
    EXPECT_EQ(sale.counts[0], 2);
    const FrTypeSmenaItogi cashIn = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(cashIn.sums[0], 1000);
    EXPECT_EQ(cashIn.sums[1], 0);
    const FrTypeSmenaItogi other = fr.getSmenaItogi(6, nullptr);
    EXPECT_EQ(other.type, 6);
    EXPECT_EQ(other.count + other.total + other.sums[0], 0);
}

namespace {
QStringList *capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    if (capturedLog)
        capturedLog->append(msg);
}
} // namespace

// The inspector's login text and the fiscalisation password never reach
// the log of the register.
TEST_F(FrSimMem, TheFiscalReportsLogNoSecrets)
{
    MemFrSim fr;
    start(&fr);
    QStringList log;
    capturedLog = &log;
    QtMessageHandler old = qInstallMessageHandler(captureLog);
    EXPECT_EQ(fr.fiscaliz(QStringLiteral("LOGIN13579"), QStringLiteral("PASS24680"), QStringLiteral("RNM"),
                          QStringLiteral("INN")),
              50);
    // A new memory holds no shift: the reports log their request and answer
    // 51, "reading the fiscal memory".
    EXPECT_EQ(fr.fiscRptSmen(QStringLiteral("LOGIN13579"), 1, 2, true), 51);
    EXPECT_EQ(fr.fiscRptDat(QStringLiteral("LOGIN13579"), QDate(2026, 12, 1), QDate(2026, 12, 2), false), 51);
    qInstallMessageHandler(old);
    capturedLog = nullptr;
    ASSERT_FALSE(log.isEmpty());
    const QString all = log.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("LOGIN13579")));
    EXPECT_FALSE(all.contains(QStringLiteral("PASS24680")));
}

// A text the register keeps (the cashier's name from the cashier directory,
// the INN and the FN number of the requisites) with a line break inside
// goes into its one line of the NVRAM file: after a restart the open shift
// is there with its sale, not rebuilt by the emergency reset.
TEST_F(FrSimMem, ALineBreakInsideAKeptTextLeavesTheFileWhole)
{
    const QString crlf = QStringLiteral("\r\n");
    MemFrSim fr;
    ASSERT_EQ(start(&fr), 1);   // a new register
    ASSERT_EQ(fr.smenaOtkr(5, QStringLiteral("Петрова") + crlf + QStringLiteral("Анна"), true), 0);
    fr.inn = QStringLiteral("77000") + crlf + QStringLiteral("00000");
    fr.fnNumber = QStringLiteral("9999") + crlf;
    ASSERT_EQ(fr.itog(receipt(2, 70000, 70000, 70000)).rc, 0);
    const QStringList lines = QString::fromUtf8(readBytes(fr.nvramPath())).split(crlf);
    ASSERT_EQ(lines.size(), 57) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.at(5), QStringLiteral("kasfio=Петрова  Анна"));

    MemFrSim again;
    ASSERT_EQ(start(&again), 0);
    EXPECT_EQ(again.r.smenaStat, 1);
    EXPECT_EQ(again.r.kolprd, 1);
    EXPECT_EQ(again.r.sumprd, 70000);
    EXPECT_EQ(again.r.sumkasnal, 70000);
    EXPECT_EQ(again.r.kasfio, QStringLiteral("Петрова  Анна"));
    EXPECT_EQ(again.tellorNom, 5);
}
