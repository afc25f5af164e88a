// The desktop build's platform services against the double of their
// Windows calls and the recording runner; nothing here reaches Windows.
#include "MModem.h"
#include "MSystemFunction.h"
#include "MUpTime.h"
#include "MVersionFunction.h"
#include "MWindowsFunction.h"
#include "WinPlatform.h"
#include "WinSysDouble.h"

#include "support/FakeRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using z7test::FakeRunner;
using z7test::WinSysDouble;

namespace {

TEST(WinSystem, WindowsVersionNames)
{
    struct Case {
        int v;
        const char *name;
    } cases[] = {{0x0030, "Windows XP"}, {0x00B0, "Windows 8.1"}, {0x0090, "Windows 7, Windows Server 2008 R2"},
                 {0x0F00, "Windows CE Based"}, {192, "unknown (192)"}};
    // The last row, 192, is no listed version: the text then carries the number in decimal.
    for (const Case &c : cases)
        EXPECT_EQ(MVersionFunction::osName(c.v), QString::fromLatin1(c.name)) << c.v;
    EXPECT_EQ(MVersionFunction::getOSName().size(), 1);
}

TEST(WinSystem, ErrorTexts)
{
    WinSysDouble w;
    // One raw text shows the difference between the two functions: SysErrorMessage turns every run
    // of blanks and line breaks into one blank, errorToString trims the ends and keeps the inside
    // as it came.
    w.messages[5] = QStringLiteral("  Access   is\r\ndenied.\r\n");
    EXPECT_EQ(MSystemFunction::SysErrorMessage(5), QStringLiteral("Access is denied."));
    // Flags are in hexadecimal here. This function asks for language 1033 and 1024 characters,
    // while errorToString below passes 0 for both.
    EXPECT_EQ(w.calls.last(), QStringLiteral("FormatMessageW(3200, 5, 1033, 1024)"));
    EXPECT_EQ(MWindowsFunction::errorToString(5), QStringLiteral("Access   is\r\ndenied."));
    EXPECT_EQ(w.calls.last(), QStringLiteral("FormatMessageW(1300, 5, 0, 0)"));
    // A code without text.
    EXPECT_EQ(MSystemFunction::SysErrorMessage(77777), QString());
    EXPECT_EQ(MWindowsFunction::errorToString(77777), QStringLiteral("Unknown Error 77777"));
    // A negative code is shown as the unsigned 32-bit number with the same bits, so -1 reads
    // 4294967295.
    EXPECT_EQ(MWindowsFunction::errorToString(-1), QStringLiteral("Unknown Error 4294967295"));
}

TEST(WinSystem, TheClockAndTheEndOfWindows)
{
    // The 700 milliseconds are there to be dropped: the time handed to Windows must have 0 in that
    // field and still second 15, not 16.
    const QDateTime when(QDate(2026, 12, 19), QTime(10, 30, 15, 700));
    {
        WinSysDouble w;
        // Without a token the work stops at once: the clock is not set, and exitWindows returns
        // the error code, here 5.
        w.tokenOpens = false;
        w.lastError = 5;
        EXPECT_FALSE(MWindowsFunction::setLocalTime(when));
        EXPECT_FALSE(w.calls.contains(QStringLiteral("SetLocalTime")));
        EXPECT_EQ(MWindowsFunction::exitWindows(true), 5);
    }
    {
        // The privilege is left unassigned (ERROR_NOT_ALL_ASSIGNED).
        WinSysDouble w;
        // AdjustTokenPrivileges still returns true here, so the failure is visible in GetLastError
        // alone. Code that trusted the return value would go on to set the clock.
        w.lastError = 1300;
        EXPECT_FALSE(MWindowsFunction::setLocalTime(when));
        // Comparing the whole log proves two things at once: SetLocalTime was not reached, and the
        // token handle was closed although the request failed.
        EXPECT_EQ(w.calls, (QStringList{QStringLiteral("OpenProcessToken(28)"),
                                        QStringLiteral("LookupPrivilegeValueW(SeSystemtimePrivilege)"),
                                        QStringLiteral("AdjustTokenPrivileges(20)"), QStringLiteral("CloseHandle")}));
        EXPECT_EQ(MWindowsFunction::powerOff(), 1300);
        // Ending Windows needs another privilege than setting the clock, so it has to be looked up
        // by its own name.
        EXPECT_TRUE(w.calls.contains(QStringLiteral("LookupPrivilegeValueW(SeShutdownPrivilege)")));
        // filter matches by substring, so an exit request with whatever flags would be found; none
        // may be there.
        EXPECT_FALSE(w.calls.filter(QStringLiteral("ExitWindowsEx")).size());
    }
    // Made after the doubles above are gone, because the destructor of each leaves no current API.
    // With lastError at 0 the privilege counts as assigned.
    WinSysDouble w;
    EXPECT_TRUE(MWindowsFunction::setLocalTime(when));
    EXPECT_EQ(w.setTime.year, 2026);
    EXPECT_EQ(w.setTime.month, 12);
    EXPECT_EQ(w.setTime.day, 19);
    EXPECT_EQ(w.setTime.hour, 10);
    EXPECT_EQ(w.setTime.minute, 30);
    EXPECT_EQ(w.setTime.second, 15);
    EXPECT_EQ(w.setTime.milliseconds, 0);
    EXPECT_EQ(MWindowsFunction::reboot(), 0);
    // An accepted request returns 0. Reboot and exitWindows(false) differ in the flags, 2 against
    // 8, and both give reason 0.
    EXPECT_EQ(w.calls.last(), QStringLiteral("ExitWindowsEx(2, 0)"));
    EXPECT_EQ(MWindowsFunction::exitWindows(false), 0);
    EXPECT_EQ(w.calls.last(), QStringLiteral("ExitWindowsEx(8, 0)"));
    // A refused request answers the error GetLastError gives after it.
    struct Refuser : WinSysDouble {
        bool asked = false;
        // Answers 0 while the privilege is being checked and 1190 once the exit request was made.
        // An error read too early would therefore come out as 0, not 1190.
        std::uint32_t GetLastError() override { return asked ? 1190 : 0; }
        // Assigns and negates in one step: asked becomes true and the call returns false, a
        // refusal.
        bool ExitWindowsEx(std::uint32_t, std::uint32_t) override { return !(asked = true); }
    } r;
    // r was constructed last and has replaced w as the current API.
    EXPECT_EQ(MWindowsFunction::exitWindows(true), 1190);
}

TEST(WinSystem, FileVersionUptimeDiskAndMemory)
{
    WinSysDouble w;
    EXPECT_EQ(MVersionFunction::getFileVersion(QStringLiteral("C:\\z7tellor.exe")), QStringLiteral("1.2.3.4"));
    // A block without the expected signature is not taken for version data, and the answer is an
    // empty string. A version size of 0, below, ends the same way.
    w.version.signature = 0x12345678;
    EXPECT_EQ(MVersionFunction::getFileVersion(QStringLiteral("C:\\z7tellor.exe")), QString());
    w.version.signature = 0xFEEF04BDu;
    w.versionSize = 0;
    EXPECT_EQ(MVersionFunction::getFileVersion(QStringLiteral("C:\\z7tellor.exe")), QString());

    struct Case {
        // Milliseconds since the start. 90061 * 1000 + 999 is 86400 + 3600 + 60 + 1 seconds and a
        // rest that is dropped: 1 day, 1 hour, 1 minute, 1 second. The last row is 4323723000 ms,
        // above the 32-bit limit of 4294967296; cut to 32 bits it would come out below 8 hours.
        std::uint64_t ticks;
        int days, hours, minutes, seconds;
    } cases[] = {{3599 * 1000, 0, 0, 59, 59}, {3600 * 1000, 0, 1, 0, 0}, {90061 * 1000 + 999, 1, 1, 1, 1},
                 // FIXED: the 32-bit count wrapped at 49.7 days back to 0
                 {50ull * 86400 * 1000 + 3723 * 1000, 50, 1, 2, 3}};
    for (const Case &c : cases) {
        w.ticks = c.ticks;
        MUpTime u;
        EXPECT_TRUE(u.refreshUpTimeData());
        EXPECT_EQ(u.upDay, c.days) << c.ticks;
        EXPECT_EQ(u.upHour, c.hours) << c.ticks;
        EXPECT_EQ(u.upMin, c.minutes) << c.ticks;
        EXPECT_EQ(u.upSec, c.seconds) << c.ticks;
    }

    // The volume's free bytes (not the caller's share) and its total.
    EXPECT_EQ(WinPlatform::freeSpace(QStringLiteral("C:\\Tellor")), 200000);
    EXPECT_EQ(WinPlatform::totalSpace(QStringLiteral("C:\\Tellor")), 500000);
    // A volume that can't be queried answers 0 for both sizes, so a caller can't tell it from a
    // full one by the free space alone.
    EXPECT_EQ(WinPlatform::freeSpace(QStringLiteral("Q:\\nowhere")), 0);
    EXPECT_EQ(WinPlatform::totalSpace(QStringLiteral("Q:\\nowhere")), 0);
    // Bytes are divided by 1024: 3 GiB give 3145728 and 8 GiB give 8388608, which fit an int,
    // whereas the byte counts would not.
    EXPECT_EQ(WinPlatform::freeMemoryKb(), int((3ull << 30) >> 10));
    EXPECT_EQ(WinPlatform::totalMemoryKb(), int((8ull << 30) >> 10));
    EXPECT_TRUE(w.calls.contains(QStringLiteral("GlobalMemoryStatusEx(64)")));
}

TEST(WinSystem, LogArchivesOnlyWithTheInstalledArchiver)
{
    QTemporaryDir pf, logs;
    // The environment belongs to the whole process, so the old value is kept here and put back at
    // the end of the test.
    const QByteArray keptPf = qgetenv("ProgramFiles");
    qputenv("ProgramFiles", pf.path().toLocal8Bit());
    FakeRunner runner;
    // No archiver installed: nothing runs, not even a bare "7z.exe".
    EXPECT_EQ(WinPlatform::archiveLogs(QStringLiteral("x"), QDir(logs.path())), QString());
    EXPECT_TRUE(runner.calls.isEmpty());

    QDir().mkpath(pf.path() + QStringLiteral("/7-Zip"));
    QFile exe(pf.path() + QStringLiteral("/7-Zip/7z.exe"));
    // An empty file is enough: the archiver is looked for by its presence, and the runner records
    // the command without starting it.
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    const QString sevenZip = QDir::toNativeSeparators(pf.path() + QStringLiteral("/7-Zip/7z.exe"));
    EXPECT_EQ(WinPlatform::archiveLogs(QStringLiteral("x"), QDir(logs.path()), 50), QStringLiteral("x.7z"));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls.at(0).program, sevenZip);
    // The archive name, extension added, comes before the files to pack, and paths use native
    // separators.
    EXPECT_EQ(runner.calls.at(0).args,
              (QStringList{QStringLiteral("a"), QStringLiteral("-ssw"), QStringLiteral("-r"), QStringLiteral("-mx=9"),
                           QStringLiteral("x.7z"), QDir::toNativeSeparators(logs.path() + QStringLiteral("/*.*"))}));
    // The third argument of archiveLogs reaches the runner unchanged as the time limit.
    EXPECT_EQ(runner.calls.at(0).timeoutMs, 50);
    // An archiver that outlasts its wait is killed: no archive.
    runner.respond = [](const FakeRunner::Call &) { return -1; };
    EXPECT_EQ(WinPlatform::archiveLogs(QStringLiteral("x"), QDir(logs.path()), 50), QString());
    // FIXED: an archiver that ended on a fatal error gave the name of an
    // archive it never wrote; its warning (exit code 1) still has one.
    struct Exit {
        int code;
        const char *archive;
    } exits[] = {{1, "x.7z"}, {2, ""}, {7, ""}, {255, ""}};
    for (const Exit &e : exits) {
        // The runner's answer carries the exit code above the low byte, so code 2 is given as 512.
        // Code 1 arrives as 256 and still counts as an archive; 2, 7 and 255 give an empty name.
        runner.respond = [&e](const FakeRunner::Call &) { return e.code * 256; };
        EXPECT_EQ(WinPlatform::archiveLogs(QStringLiteral("x"), QDir(logs.path()), 50), QString::fromLatin1(e.archive))
            << e.code;
    }
    // Back to the runner's own answer, the one the first successful archive above was made with.
    runner.respond = nullptr;

    // The whole log folder, into the temporary folder.
    EXPECT_EQ(WinPlatform::archiveAllLogs(QString(), QDateTime::currentDateTime()), QString());
    // Single-digit hour parts show the padding in the file name: 10:05:09 becomes 10-05-09. The
    // time is passed in, so the name can be foretold exactly.
    const QDateTime now(QDate(2026, 12, 19), QTime(10, 5, 9));
    const QString all = WinPlatform::archiveAllLogs(logs.path() + QStringLiteral("/z7tellor.log"), now);
    EXPECT_EQ(all, QDir(QDir::tempPath()).filePath(QStringLiteral("Z7Tellor_19-12-2026_10-05-09_logs.7z")));
    qputenv("ProgramFiles", keptPf);
}

TEST(WinSystem, TheDesktopModemDialsNothing)
{
    MModem m;
    EXPECT_EQ(m.apn, QStringLiteral("internet"));
    m.dialWaitMs = 20;
    int up = 0, down = 0;
    QObject::connect(&m, &MModem::linkUp, [&] { ++up; });
    QObject::connect(&m, &MModem::linkDown, [&] { ++down; });
    EXPECT_EQ(m.modemDial(), -2);   // no number, no port
    m.port = QStringLiteral("COM4");
    // The number is checked before the port: a port alone still gives -2, and a number without a
    // port gives -3. Neither refusal may signal linkUp, which the counter confirms below.
    EXPECT_EQ(m.modemDial(), -2);
    m.dialNo = QStringLiteral("*99#");
    m.port.clear();
    EXPECT_EQ(m.modemDial(), -3);
    EXPECT_EQ(up, 0);
    m.port = QStringLiteral("COM4");
    // With both set the answer is 0 and linkUp comes once, before modemDial returns.
    EXPECT_EQ(m.modemDial(), 0);
    EXPECT_EQ(up, 1);
    m.modemHangup();
    EXPECT_EQ(down, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Own main, because the Qt application object has to exist before the tests run and must
    // outlive them.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
