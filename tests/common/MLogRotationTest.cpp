/*
 * Runs MLogSystem against real files to check rotation, archiving, settings and its refusal to
 * follow links or use another account's file. A start-up calls rotateLog first, which moves the
 * old log into a file named after the day, and then setLogFileName, which attaches the new log.
 * Messages written before that are held and reach the file once it is named. Several tests
 * therefore look for the rotation's own message only after setLogFileName. The tests that change
 * the environment or ownership work on temporary folders and put the environment back.
 */
#include <gtest/gtest.h>

#include "common/MLogSystem.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using z7test::readBytes;
using z7test::writeBytes;

// Each test gets a fresh object and so an empty folder of its own. The names are only built here;
// no file is created until a test or the log writes one.
class RotationTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return tmp.filePath(name); }
    QString logFile() const { return path(QStringLiteral("app.log")); }
    // Uses today's date at each call, in the form app_2026-01-05.log, so a rotation and the checks
    // after it have to fall on the same day.
    QString dayFile() const
    {
        return path(QStringLiteral("app_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    QString dayPart(int n) const
    {
        QString d = dayFile();
        // Drops ".log" so that the number goes before the suffix: app_2026-01-05.log with 5
        // becomes app_2026-01-05_5.log.
        d.chop(4);
        return d + QStringLiteral("_%1.log").arg(n);
    }
    // Outlives the logs declared in a test body, which still write closing lines when they are
    // destroyed. The folder is deleted after them.
    QTemporaryDir tmp;
};

} // namespace

TEST_F(RotationTest, MissingLogChangesNothingButRestartsNumbering)
{
    MLogSystem log;
    // The log writes to a different file from the one rotated below, so its own text shows whether
    // the rotation touched it.
    log.setLogFileName(path(QStringLiteral("other/x.log")));
    log.logWrite(QStringLiteral("one"));
    log.logWrite(QStringLiteral("two"));
    EXPECT_EQ(log.recordNo(), 2);
    const QByteArray before = readBytes(path(QStringLiteral("other/x.log")));
    // There is nothing to move, yet the call succeeds and sets the record number back to 0.
    ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
    EXPECT_EQ(log.recordNo(), 0);
    EXPECT_FALSE(QFile::exists(dayFile()));
    EXPECT_EQ(readBytes(path(QStringLiteral("other/x.log"))), before);
}

TEST_F(RotationTest, StartUpsOfOneDayAppendToTheDayFile)
{
    QByteArray runOne;
    {
        MLogSystem run;
        // No file is named yet. The message is held in memory and lands in the new log, not in the
        // one about to be rotated.
        run.logWrite(QStringLiteral("boot one"), MLogSystem::llCreate);
        ASSERT_TRUE(run.rotateLog(logFile(), true, 14));
        run.setLogFileName(logFile());
    }
    // read after the run ended: its closing lines belong to it
    runOne = readBytes(logFile());
    EXPECT_TRUE(runOne.contains("boot one"));

    QByteArray runTwo;
    {
        MLogSystem run;
        run.logWrite(QStringLiteral("boot two"), MLogSystem::llCreate);
        ASSERT_TRUE(run.rotateLog(logFile(), true, 14));
        // Checked before the new log is attached: by now the day file holds the first run byte for
        // byte, closing lines included.
        EXPECT_EQ(readBytes(dayFile()), runOne);
        run.setLogFileName(logFile());
    }
    runTwo = readBytes(logFile());
    // the fresh log holds the new run, then the rotation's own message
    EXPECT_TRUE(runTwo.startsWith("\n*****"));
    EXPECT_TRUE(runTwo.contains("] boot two\n"));
    // The text has to match what the log writes letter for letter, spelling included.
    EXPECT_TRUE(runTwo.contains("] SystemLog: Log object destroed.\n"));
    EXPECT_TRUE(runTwo.contains("MLogSystem: Appended log to file <" + dayFile().toUtf8() + ">.\n"));

    {
        // The third run has no message of its own. It moves the second run to the day file, and
        // its log is read while the object still lives.
        MLogSystem run;
        ASSERT_TRUE(run.rotateLog(logFile(), true, 14));
        run.setLogFileName(logFile());
        const QByteArray log = readBytes(logFile());
        EXPECT_TRUE(log.contains("MLogSystem: Rotate log file.\n"));
        EXPECT_TRUE(log.contains("MLogSystem: Appended log to file <"));
    }
    const QByteArray day = readBytes(dayFile());
    // The second rotation appends without losing or adding a byte. Each of the two runs brought
    // one header block, hence two "Events:".
    EXPECT_EQ(day, runOne + runTwo);
    EXPECT_EQ(day.count("Events:"), 2);
}

// The log folder lies in the exchange folder, which the start-up hands to the
// FTP account: the next run still rotates its log and writes on.
TEST_F(RotationTest, TheLogHandedOutAtTheStartIsKeptOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the hand-out gives files to another account, which root alone may";
    {
        MLogSystem run;
        ASSERT_TRUE(run.rotateLog(logFile(), true, 14));
        run.setLogFileName(logFile());
        run.logWrite(QStringLiteral("boot one"), MLogSystem::llCreate);
    }
    const QByteArray runOne = readBytes(logFile());
    ASSERT_TRUE(runOne.contains("boot one"));
    // From here on the folder with the log belongs to the other account, as it would after a
    // start-up.
    z7test::HandOut handOut({tmp.path()});
    ASSERT_TRUE(handOut.made());
    {
        MLogSystem run;
        // The changed owner must not stop the rotation here, in contrast to the test at the end,
        // where a file given away by a plain chown is refused.
        EXPECT_TRUE(run.rotateLog(logFile(), true, 14));
        run.setLogFileName(logFile());
        run.logWrite(QStringLiteral("boot two"), MLogSystem::llCreate);
    }
    EXPECT_EQ(readBytes(dayFile()), runOne);
    EXPECT_TRUE(readBytes(logFile()).contains("boot two"));
    // the day file the hand-out gave away takes the next day's rotation too
    ASSERT_TRUE(handOut.again());
    {
        MLogSystem run;
        EXPECT_TRUE(run.rotateLog(logFile(), true, 14));
        run.setLogFileName(logFile());
    }
    EXPECT_TRUE(readBytes(dayFile()).contains("boot two"));
}

TEST_F(RotationTest, RotationWhileRunningStartsNumberingAgain)
{
    MLogSystem log;
    log.setLogFileName(logFile());
    log.logWrite(QStringLiteral("before"));
    log.logWrite(QStringLiteral("before 2"));
    // The log's own file is rotated while the log is attached. It goes on in a new file under the
    // same name, numbered from 1, where the rotation's message comes before "after".
    ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
    log.logWrite(QStringLiteral("after"));
    const QByteArray now = readBytes(logFile());
    EXPECT_FALSE(now.contains("Events:")); // no new header block
    EXPECT_TRUE(now.startsWith("000001: {1} "));
    EXPECT_TRUE(now.contains("000002: {0} "));
    EXPECT_TRUE(now.endsWith("] after\n"));
    EXPECT_TRUE(readBytes(dayFile()).contains("] before 2\n"));
}

TEST_F(RotationTest, LogStaysWhenTheDayFileCannotTakeIt)
{
    // Both files exist already, so the rotation has to append 17 bytes to a day file of 6.
    writeBytes(logFile(), QByteArray("run of yesterday\n"));
    writeBytes(dayFile(), QByteArray("early\n"));
    MLogSystem log;
    {
        // a full disk: the day file cannot grow past ten bytes
        z7test::FileSizeLimit full(10);
        EXPECT_FALSE(log.rotateLog(logFile(), true, 14)) << "the log could not go to its day file";
    }
    EXPECT_EQ(readBytes(logFile()), QByteArray("run of yesterday\n"));
    EXPECT_EQ(readBytes(dayFile()), QByteArray("early\n"));

    log.setLogFileName(logFile());
    const QByteArray text = readBytes(logFile());
    // The failure was noted while no file was attached and shows up, at level 5, once there is
    // one.
    EXPECT_TRUE(text.contains("{5} ") && text.contains("MLogSystem: Error write log file <" + dayFile().toUtf8() + ">.\n"));
    EXPECT_FALSE(text.contains("Appended log"));
}

TEST_F(RotationTest, OversizeLogBecomesDayFileAndOldDayFileANumberedPart)
{
    writeBytes(dayFile(), QByteArray("earlier today\n"));
    // Part numbers run on across days: the highest one present is 4, from another date, so today's
    // earlier file becomes part 5 and not part 1.
    writeBytes(path(QStringLiteral("app_2026-01-01_4.log")), QByteArray("old part\n"));
    writeBytes(path(QStringLiteral("app_2026-01-02_2.log")), QByteArray("old part\n"));
    {
        // a sparse file: nothing near the size limit is written
        QFile big(logFile());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte above the limit is enough to have the log renamed instead of copied. The block
        // closes the file before the rotation.
        ASSERT_TRUE(big.resize(MLogSystem::RotatePartSize + 1));
    }
    MLogSystem log;
    ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
    // A rename leaves nothing at the log's name until setLogFileName creates a new file there.
    EXPECT_FALSE(QFile::exists(logFile()));
    EXPECT_EQ(QFileInfo(dayFile()).size(), MLogSystem::RotatePartSize + 1);
    EXPECT_EQ(readBytes(dayPart(5)), QByteArray("earlier today\n"));

    log.setLogFileName(logFile());
    EXPECT_TRUE(readBytes(logFile()).contains("MLogSystem: Renamed log to file <" + dayFile().toUtf8() + ">.\n"));
}

TEST_F(RotationTest, ArchivesAFolder)
{
    const QString folder = path(QStringLiteral("logs"));
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/a.log"), QByteArray("text\n"));
    MLogSystem log;
    // The name is given without a suffix; the returned path has ".zip" added.
    const QString archive = log.archiveLogs(path(QStringLiteral("arc")), QDir(folder));
    EXPECT_EQ(archive, path(QStringLiteral("arc.zip")));
    EXPECT_GT(QFileInfo(archive).size(), 0);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), QStringList() << QStringLiteral("-l") << archive);
    // This also fails when unzip is not installed, since a process that did not start cannot
    // finish.
    ASSERT_TRUE(unzip.waitForFinished(10000));
    EXPECT_TRUE(unzip.readAllStandardOutput().contains("a.log"));

    // An empty result is the sign of failure, for a folder that does not exist as for a log that
    // has no file yet.
    EXPECT_EQ(log.archiveLogs(path(QStringLiteral("none")), QDir(path(QStringLiteral("no/such")))), QString());
    EXPECT_EQ(log.archiveAllLogs(), QString()); // no log file yet
}

// zip and split of our own, first on the search path: the archive comes out
// above the piece size (a sparse file), and split fails or cuts it; then
// zip fails.
TEST_F(RotationTest, ArchivingWithToolsThatFailOrCut)
{
    const QString bin = path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    writeBytes(bin + QStringLiteral("/zip"), QByteArray("#!/bin/sh\ntruncate -s 50000001 \"$2\"\n"));
    writeBytes(bin + QStringLiteral("/split"), QByteArray("#!/bin/sh\nexit 1\n"));
    for (const char *name : {"zip", "split"})
        QFile::setPermissions(bin + QLatin1Char('/') + QLatin1String(name),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The own folder goes in front, so zip and split are found there first while other tools such
    // as truncate still come from the old path.
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);
    MLogSystem log;

    // When split fails, the whole archive must stay and its name is still returned.
    const QString kept = log.archiveLogs(path(QStringLiteral("kept")), QDir(bin));
    EXPECT_EQ(kept, path(QStringLiteral("kept.zip")));
    EXPECT_TRUE(QFile::exists(kept));

    // The sixth argument is the prefix of the pieces, here cut.zip. with its final dot, so the
    // piece is cut.zip.aaa. After a successful split the whole archive is removed.
    writeBytes(bin + QStringLiteral("/split"), QByteArray("#!/bin/sh\ntouch \"$6\"aaa\n"));
    const QString cut = log.archiveLogs(path(QStringLiteral("cut")), QDir(bin));
    EXPECT_FALSE(QFile::exists(cut));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("cut.zip.aaa"))));

    // a failed archive of all logs leaves no private folder behind
    writeBytes(bin + QStringLiteral("/zip"), QByteArray("#!/bin/sh\nexit 12\n"));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const QString temp = path(QStringLiteral("temp"));
    QDir().mkpath(temp);
    // Temporary folders are now created below this one, so anything left behind can be seen.
    qputenv("TMPDIR", temp.toLocal8Bit());
    // With a file name set, the empty results below come from the failing zip and not from a log
    // without a file.
    log.setLogFileName(path(QStringLiteral("logs/app.log")));
    EXPECT_EQ(log.archiveAllLogs(), QString());
    EXPECT_EQ(log.archiveSystemLogs(), QString());
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // A null value means that the variable was not set. It is then removed, since setting it to an
    // empty text would not be the same.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    qputenv("PATH", oldPath);
}

TEST_F(RotationTest, ArchiveOfAllLogsGoesToAPrivateFolder)
{
    MLogSystem log;
    log.setLogFileName(path(QStringLiteral("logs/app.log")));
    log.logWrite(QStringLiteral("line"));
    const QString archive = log.archiveAllLogs();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(QStringLiteral("Z7Tellor_")));
    EXPECT_TRUE(archive.endsWith(QStringLiteral("_logs.zip")));
    const QFileInfo folder(QFileInfo(archive).absolutePath());
    // Keeps just the three listed permission bits; none may be set, so other accounts cannot read
    // the archive's folder.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // The folder lies outside the fixture's own and archiveAllLogs leaves it to its caller, so the
    // test has to remove it.
    QDir(folder.absoluteFilePath()).removeRecursively();
}

TEST_F(RotationTest, SettingsGroup)
{
    QSettings settings(path(QStringLiteral("s.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Logging/LogPath"), path(QStringLiteral("cfg")));
    settings.setValue(QStringLiteral("Logging/LogMaxEvent"), 2);
    MLogSystem log;
    // Reading the group also attaches the log file, so the lines about it can be read back at
    // once.
    log.setLogSystemParams(settings, true);
    EXPECT_EQ(QFileInfo(log.logFileName()).absolutePath(), path(QStringLiteral("cfg")));
    EXPECT_EQ(log.minLevel(), 2);
    const QByteArray text = readBytes(log.logFileName());
    EXPECT_TRUE(text.contains("] Log enabled.\n"));
    EXPECT_TRUE(text.contains("] Log filename: <"));
    // LogMaxEvent acts as a lower bound: with 2 set, a message of this level is dropped.
    log.logWrite(QStringLiteral("low level"), MLogSystem::llInformation);
    EXPECT_FALSE(readBytes(log.logFileName()).contains("low level"));

    QSettings off(path(QStringLiteral("off.ini")), QSettings::IniFormat);
    off.setValue(QStringLiteral("Logging/EnableLog"), false);
    MLogSystem quiet;
    quiet.setLogSystemParams(off, true);
    EXPECT_TRUE(quiet.logOptions().contains(MLogSystem::loNoLog));
}

// The banners act on the process's own log, so they run in a child process.
TEST(MLogBannersDeathTest, EndBannerClosesTheLog)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    QTemporaryDir tmp;
    const QString name = tmp.filePath(QStringLiteral("end.log"));
    // The child works on the shared instance, which logAppEndWork closes for good, so a later
    // error line must not appear. A failed EXPECT in the child would not reach the parent, so the
    // checks are gathered into one flag and passed on as the exit code.
    EXPECT_EXIT(
        {
            MLogSystem &log = MLogSystem::instance();
            MLogSystem::Options opts = log.logOptions();
            opts.remove(MLogSystem::loLogHeader);
            log.setLogOptions(opts);
            log.setLogFileName(name);
            logAppStartWork();
            logAppEndWork(3);
            log.logWrite(QStringLiteral("ignored"), MLogSystem::llError);
            const QByteArray text = readBytes(name);
            const bool ok = text.contains("] logAppStartWork: Boot start.\n")
                            && text.contains("{2} [") && text.contains("] logAppStartWork: Starting programm...\n")
                            && text.contains("{3} [") && text.contains("] logAppEndWork: Return code: 3\n")
                            && !text.contains("ignored");
            // the child runs the test body again with a folder of its own,
            // and exit skips the destructors of the body's locals
            tmp.remove();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A link planted at the log's name (before the start, or swapped in while
// the program runs) and one at the day file's name: the secret file they
// point to is neither read into the log nor written to.
TEST_F(RotationTest, PlantedLinksNeitherLeakNorWriteTheirTarget)
{
    QTemporaryDir secretDir;
    const QString secret = secretDir.filePath(QStringLiteral("pkm.ksr"));
    const QByteArray codes("Кассир=1111\nАдмин=5555\nСисАдмин=9999\n");
    writeBytes(secret, codes);
    // Reads the log and the day file together, because rotation moves text from one to the other
    // and a leak could show in either.
    const auto logText = [this]() {
        return QString::fromUtf8(readBytes(logFile()) + readBytes(dayFile()));
    };

    // A link at the log's name could have the rotation copy the codes into the day file; one at
    // the day file's name could have it append the log to the secret file.
    for (const char *planted : {"log", "day"}) {
        SCOPED_TRACE(planted);
        // The round before leaves both files, and a link cannot be made over an existing name.
        QFile::remove(logFile());
        QFile::remove(dayFile());
        ASSERT_TRUE(QFile::link(secret, QString::fromLatin1(planted) == QLatin1String("log") ? logFile() : dayFile()));
        MLogSystem log;
        ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
        log.setLogFileName(logFile());
        log.logWrite(QStringLiteral("after start"));
        // Rotates a second time, now with the log's own file in place of the link, to show that
        // normal work goes on.
        ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
        log.logWrite(QStringLiteral("after rotation"));
        EXPECT_EQ(readBytes(secret), codes);
        EXPECT_FALSE(logText().contains(QStringLiteral("1111")));
        EXPECT_TRUE(logText().contains(QStringLiteral("after rotation")));
        EXPECT_FALSE(QFileInfo(logFile()).isSymLink());
        EXPECT_FALSE(QFileInfo(dayFile()).isSymLink());
    }

    // swapped in while the program runs: the next line goes to a new file
    // of the log's own
    MLogSystem log;
    log.setLogFileName(logFile());
    log.logWrite(QStringLiteral("first line"));
    // The log may still hold the removed file open, so it has to look at what is now at the name
    // before it writes the next line.
    ASSERT_TRUE(QFile::remove(logFile()));
    ASSERT_TRUE(QFile::link(secret, logFile()));
    log.logWrite(QStringLiteral("next line"));
    EXPECT_EQ(readBytes(secret), codes);
    EXPECT_FALSE(QFileInfo(logFile()).isSymLink());
    EXPECT_TRUE(QString::fromUtf8(readBytes(logFile())).contains(QStringLiteral("next line")));
    ASSERT_TRUE(log.rotateLog(logFile(), true, 14));
    EXPECT_FALSE(logText().contains(QStringLiteral("1111")));
}

// A plain file at the log's name that another account owns (made while the
// folder was open to it) is neither written nor rotated into the day file.
TEST_F(RotationTest, LogFileOfAnotherAccountIsRefused)
{
    writeBytes(logFile(), QByteArray("planted by another account\n"));
    // The owner is changed only when running as root; otherwise the first condition already leads
    // to the skip.
    if (::geteuid() != 0 || ::chown(QFile::encodeName(logFile()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "needs the right to give a file away";
    MLogSystem log;
    EXPECT_FALSE(log.rotateLog(logFile(), true, 14)) << "a file of another account is not rotated";
    log.setLogFileName(logFile());
    // The line is dropped: the file keeps exactly its old bytes although its name was set as the
    // log.
    log.logWrite(QStringLiteral("secret line"));
    EXPECT_EQ(readBytes(logFile()), QByteArray("planted by another account\n"));
    EXPECT_FALSE(QString::fromUtf8(readBytes(dayFile())).contains(QStringLiteral("planted")));
}
