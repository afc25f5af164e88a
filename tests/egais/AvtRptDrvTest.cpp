// The automatic-run driver: the status file read back, the waits and their
// elapsed time, stop and exit, the messages and the protocol file, and the
// stock object's own differences.
#include "egais/AvtRptDouble.h"
#include "egais/stock/EgaisZalSkladOst.h"

#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace z7test;

namespace {

// Runs the driver without real time: ticks are counted but last 0 ms, and the clock stands at
// 10:15:42, which the texts and files show as 10:15.
class AvtRptDrvTest : public ::testing::Test
{
protected:
    AvtRptDrvTest()
    {
        // The services pointer is global, so the guard has to take its value before the double
        // replaces it.
        g.keep(AvtRptServices::services);
        AvtRptServices::services = &ws;
        drv.tickMs = 0;
        drv.clock = [this] { return now; };
        drv.avtStatFfn = g.path(QStringLiteral("ostalk/stat.txt"));
        drv.avtProtFfn = g.path(QStringLiteral("ostalk/prot.txt"));
        QDir().mkpath(g.path(QStringLiteral("ostalk")));
    }
    GlobalsGuard g;
    AvtRptServicesDouble ws;
    SetAvtRptExecWin drv;
    QDateTime now{QDate(2024, 3, 16), QTime(10, 15, 42)};
};

} // namespace

TEST_F(AvtRptDrvTest, StatusFileReadsBackAsATable)
{
    // Steps of a run that knows no 35.
    drv.setSiAvtZaprStat({10, 11, 12, 20, 21, 22, 30, 31, 32, 33, 40, 41});
    // The file holds the date, the step and the end code. A step outside the list, such as 35 or
    // x, becomes 0. A stored 3 is read as 4, because a run still marked as going was broken off.
    // With the date alone, the step in memory stays and the code is 4; with no file the run starts
    // at step 0 with code 3.
    const struct {
        const char *file;
        const char *date;
        int step, code;
    } cases[] = {
        {"16-03-2024 10:15\r\n33\r\n1", "16-03-2024 10:15", 33, 1},
        {"16-03-2024 10:15\r\n35\r\n1", "16-03-2024 10:15", 0, 1},
        {"16-03-2024 10:15\r\n33\r\n3", "16-03-2024 10:15", 33, 4},
        {"16-03-2024 10:15\r\nx\r\n2", "16-03-2024 10:15", 0, 2},
        {"16-03-2024 10:15", "16-03-2024 10:15", 12, 4},
        {nullptr, "", 0, 3},
        // FIXED: a status that cannot be read starts the run anew instead
        // of going on from the step in memory.
        {"unreadable", "", 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        QFile::remove(drv.avtStatFfn);
        std::unique_ptr<FailingPath> unreadable;
        if (c.file && QByteArray(c.file) == "unreadable")
            unreadable.reset(new FailingPath(drv.avtStatFfn, FsFailure::FolderInPlace));
        else if (c.file)
            writeBytes(drv.avtStatFfn, c.file);
        // Known values are set before each read, so a step of 12 afterwards proves that memory was
        // kept.
        drv.avtStatDate.clear();
        drv.avtStepNo = 12;
        drv.rdStatAvtZapr();
        EXPECT_EQ(drv.avtStatDate, QString::fromLatin1(c.date));
        EXPECT_EQ(drv.avtStepNo, c.step);
        EXPECT_EQ(drv.avtEndCode, c.code);
    }
    // Written and read back whole.
    drv.setStateAvt(20, true);
    // The last line has no line break after it. The code 3 written here would come back as 4, as
    // in the table above.
    EXPECT_EQ(readBytes(drv.avtStatFfn), QByteArray("16-03-2024 10:15\r\n20\r\n3"));
    // Names are matched to steps by position: 10 is the first step, so it gets the first name.
    drv.setSlAvtZaprStat({QStringLiteral("десять")});
    drv.avtStepNo = 10;
    EXPECT_EQ(drv.getAvtname(), QStringLiteral("десять"));
    writeBytes(drv.avtStatFfn, "01-01-2024 00:00\r\n41\r\n0");
    // Step 41 stands twelfth in the list given above, counted from one.
    EXPECT_EQ(drv.setAvtFromZapr(), 12);
}

TEST_F(AvtRptDrvTest, WaitsCountTicksAndElapsedTime)
{
    ASSERT_TRUE(drv.setWin(nullptr, QString(), QString(), QStringLiteral("Прогон"), nullptr, true));
    // A second is five ticks, so 20 s make 100. A negative wait takes the default, whose 150 ticks
    // are 30 s.
    const struct {
        int sec, ticks;
    } cases[] = {{-1, 150}, {0, 0}, {20, 100}};
    for (const auto &c : cases) {
        drv.ticks = 0;
        QTime t(0, 0);
        drv.zadergka(QStringLiteral("Ожидание"), &t, c.sec);
        EXPECT_EQ(drv.ticks, c.ticks) << c.sec;
    }
    // The caller's QTime carries the elapsed time from call to call. It grows by the length of the
    // waits, not by the clock: a wait of 0 leaves 00:00, and three of 30 s add up to 01:30.
    QTime t(0, 0);
    drv.zadergka(QStringLiteral("Ожидание"), &t, 0);
    EXPECT_EQ(ws.last->label(QStringLiteral("State")), QStringLiteral("Ожидание: 00:00"));
    for (int i = 0; i < 3; ++i)
        drv.zadergka(QStringLiteral("Ожидание"), &t, 30);
    EXPECT_EQ(ws.last->label(QStringLiteral("State")), QStringLiteral("Ожидание: 01:30"));
}

TEST_F(AvtRptDrvTest, StopEndsTheWaitAtTheNextTickAndAfterTheEndCloses)
{
    // Starts as true to show that setWin() clears the caller's flag; the stop button sets it again
    // later.
    bool callerStop = true;
    ASSERT_TRUE(drv.setWin(nullptr, drv.avtProtFfn, drv.avtStatFfn, QStringLiteral("Прогон"), &callerStop, true));
    EXPECT_FALSE(callerStop);
    EXPECT_EQ(ws.last->label(QStringLiteral("ExecTime")), QStringLiteral("10:15"));
    drv.setStateMsg(QStringLiteral("Шаг 1"), QStringLiteral("Начало"), 10, true);
    // The timer can fire only when the wait handles events, so the stop arrives within the first
    // tick and the other 149 are dropped.
    QTimer::singleShot(0, [this] { ws.stop(); });
    drv.ticks = 0;
    QTime t(0, 0);
    drv.zadergka(QStringLiteral("Ожидание"), &t, 30);
    EXPECT_EQ(drv.ticks, 1);
    EXPECT_TRUE(callerStop);
    EXPECT_TRUE(drv.flagAvtOstanov);
    drv.setStateEnd(2, true);
    // The end of the run leaves the window open with its messages; the next press of stop is what
    // closes it.
    EXPECT_EQ(ws.alive, 1);
    EXPECT_EQ(ws.last->msgText(), QStringLiteral("10:15 Начало\r\n10:15 Останов. Ожидание конца операции\r\n"
                                                 "10:15 Отчёт остановлен."));
    EXPECT_EQ(readBytes(drv.avtProtFfn), ws.last->msgText().toUtf8());
    // Step 10 was set by setStateMsg(), and the end code 2 by setStateEnd().
    EXPECT_EQ(readBytes(drv.avtStatFfn), QByteArray("16-03-2024 10:15\r\n10\r\n2"));
    ws.stop();
    EXPECT_EQ(ws.alive, 0);
    EXPECT_FALSE(drv.avtRptExecWinOk);
}

TEST_F(AvtRptDrvTest, MessagesAndEndTexts)
{
    ASSERT_TRUE(drv.setWin(nullptr, drv.avtProtFfn, QString(), QStringLiteral("Прогон"), nullptr, false));
    EXPECT_FALSE(ws.ostanov);
    drv.addMsgAvtRptExeWin(QStringLiteral("без времени"), false);
    // An empty message adds nothing, not even the time that was asked for.
    drv.addMsgAvtRptExeWin(QString(), true);
    EXPECT_EQ(ws.last->msgText(), QStringLiteral("без времени"));
    EXPECT_EQ(ws.last->label(QStringLiteral("Report")), QStringLiteral("без времени"));
    // Exit while the run goes only asks it to end.
    drv.setStateAvt(1, false);
    ws.exit();
    EXPECT_EQ(ws.alive, 1);
    EXPECT_TRUE(drv.flagAvtOstanov);
    for (int code : {0, 1, 2, 7}) {
        drv.setStateEnd(code, false);
        EXPECT_TRUE(ws.last->msgText().endsWith(SetAvtRptExecWin::endText(code)));
    }
    EXPECT_EQ(SetAvtRptExecWin::endText(7), QStringLiteral("???"));
    ws.build = false;
    EXPECT_FALSE(drv.setWin(nullptr, QString(), QString(), QString(), nullptr, true));
}

TEST_F(AvtRptDrvTest, StockObjectWaitsNotAtAllOnceStoppedAndTakesTheStartChoice)
{
    EgaisZalSkladOst zso;
    zso.avt.tickMs = 0;
    ASSERT_TRUE(zso.setAvtRptExecWin(nullptr));
    EXPECT_TRUE(ws.ostanov);
    QTime t(0, 0);
    zso.avt.ticks = 0;
    zso.alkAvtZadergka(QStringLiteral("Ожидание"), &t, 1);
    EXPECT_EQ(zso.avt.ticks, 5);
    // The run is marked as going by hand, so that slAvtOstanov() below is a request to end it.
    zso.avt.avtEndCode = SetAvtRptExecWin::Running;
    zso.slAvtOstanov();
    zso.avt.ticks = 0;
    zso.alkAvtZadergka(QStringLiteral("Ожидание"), &t, 30);
    // A stop asked for before the wait leaves no tick at all, where 30 s would take 150.
    EXPECT_EQ(zso.avt.ticks, 0);
    const struct {
        const char *key;
        int result;
    } cases[] = {{"NACHAT", 0}, {"PRODOLGIT", 1}, {"OTMENIT", 2}, {"UP", 3}};
    for (const auto &c : cases) {
        // Set again in each pass, since NACHAT puts the step back to 0 while the other keys must
        // leave the 5.
        zso.avt.avtStepNo = 5;
        zso.slAvtRptZapr(QString::fromLatin1(c.key));
        EXPECT_EQ(zso.avtResult, c.result) << c.key;
        EXPECT_EQ(zso.avt.avtStepNo, c.result == 0 ? 0 : 5);
    }
}

// A status write killed at any moment leaves the old or the new three lines.
TEST(AvtRptPowerCut, StatusFileIsOldOrNewAfterAKill)
{
    // The same test runs in two processes: with this variable set it is the child that writes,
    // without it the parent that kills and checks.
    const char *var = "Z7_AVTSTAT_DIR";
    if (qEnvironmentVariableIsSet(var)) {
        // The child: rewrites the status file until it is killed.
        const QString dir = qEnvironmentVariable(var);
        SetAvtRptExecWin d;
        d.avtStatFfn = dir + QStringLiteral("/stat.txt");
        writeBytes(dir + QStringLiteral("/progress"), "S\n");
        for (int i = 0;; ++i) {
            // The step alternates between 22 and 11, so each write changes the file and the parent
            // can name both allowed contents.
            d.avtStepNo = i % 2 ? 11 : 22;
            d.avtEndCode = 3;
            d.wrStatAvtZapr();
        }
    }
    QTemporaryDir shared;
    int seen = 0;
    for (int trial = 0; trial < killTrials("Z7_AVTSTAT_TRIALS", 6); ++trial) {
        QFile::remove(shared.filePath(QStringLiteral("progress")));
        // Each trial waits longer than the last, from 1000 up to 16000 with six trials, so the
        // kills fall at different points of the writing.
        killChildLater(QStringLiteral("AvtRptPowerCut.*"), var, shared.path(), shared.filePath(QStringLiteral("progress")),
                       1000 + 3000 * trial);
        const QByteArray text = readBytes(shared.filePath(QStringLiteral("stat.txt")));
        // The child may be killed before its first write, and such a trial proves nothing. A file
        // that exists but is empty is not skipped: it fails the count of lines.
        if (text.isEmpty() && !QFileInfo::exists(shared.filePath(QStringLiteral("stat.txt"))))
            continue;
        ++seen;
        const QList<QByteArray> lines = text.split('\n');
        ASSERT_EQ(lines.size(), 3) << text.constData();
        EXPECT_TRUE(lines.at(1) == "11\r" || lines.at(1) == "22\r") << text.constData();
        EXPECT_EQ(lines.at(2), QByteArray("3"));
    }
    // Without this the test would pass even if no trial had found a status file.
    EXPECT_GT(seen, 0);
}
