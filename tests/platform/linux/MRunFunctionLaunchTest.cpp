/*
 * Checks how programs are started from the folder named by VARKODIR: detached after a delay,
 * attached with a time-out, and with their output collected. While a FakeRunner lives, it records
 * calls and answers them without starting anything, so exact command lines are checked with one.
 * Exit status, timing and argument passing are checked without it, on real shell scripts. Each
 * LaunchFolder redirects VARKODIR for its own scope, so it has to exist before a launcher is
 * called.
 */
#include <gtest/gtest.h>

#include "support/FakeRunner.h"
#include "support/TestFiles.h"

#include "MRunFunction.h"
#include "common/FileUtils.h"
#include "MSystemFunction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>

namespace {

// VARKODIR pointed at a temporary launch folder while it lives.
class LaunchFolder
{
public:
    // The members are initialised before the body runs, so the outer value is saved before
    // qputenv() replaces it.
    LaunchFolder()
        : had(qEnvironmentVariableIsSet("VARKODIR"))
        , saved(qgetenv("VARKODIR"))
    {
        qputenv("VARKODIR", QFile::encodeName(dir.path()));
    }
    // VARKODIR is put back first; the temporary folder is deleted afterwards, with its member.
    ~LaunchFolder()
    {
        if (had)
            qputenv("VARKODIR", saved);
        else
            qunsetenv("VARKODIR");
    }
    // A shell script of the folder, written without the executable bit.
    QString script(const QString &name, const QByteArray &body) const
    {
        const QString path = dir.filePath(name);
        z7test::writeBytes(path, "#!/bin/sh\n" + body);
        // Leaves the launcher to set the executable bit itself, which the detached test then
        // checks.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    QTemporaryDir dir;

private:
    bool had;
    QByteArray saved;
};

// Polls until the file has content or the time is up. A missing file has size 0 and counts as not
// ready.
bool waitForFile(const QString &path, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Size is tested rather than existence, because the shell creates the file before the
        // script's output is in it. A new QFileInfo each time avoids a cached size.
        if (QFileInfo(path).size() > 0) {
            // A short pause for a write that may still be going on.
            QThread::msleep(50);
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace

TEST(LaunchersTest, DelayedDetachedStartWritesNoScript)
{
    LaunchFolder folder;
    // The wait is the shell's own ("sleep"): no script is written, neither
    // beside the launchers nor in the program's temporary folder.
    const QStringList tmpBefore = QDir(getTmpDir()).entryList(QDir::Files | QDir::Hidden);
    const struct {
        bool (*start)();
        const char *program;
    } cases[] = {{&MRunFunction::runZ7Sensor, "launchz7sensor"},
                 {&MRunFunction::runZ7ScaleTester, "launchz7tester"},
                 {&MRunFunction::runZ7SettingsEditor, "launchz7settings"}};
    for (const auto &c : cases) {
        // A new runner for each launcher, so its call list starts empty and the count of 1 holds.
        z7test::FakeRunner runner;
        const QString path = folder.dir.filePath(QString::fromLatin1(c.program));
        // a missing launcher runs nothing
        QFile::remove(path);
        EXPECT_FALSE(c.start()) << c.program;
        EXPECT_TRUE(runner.calls.isEmpty()) << c.program;

        folder.script(QString::fromLatin1(c.program), "exit 0\n");
        EXPECT_TRUE(c.start()) << c.program;
        ASSERT_EQ(runner.calls.size(), 1);
        const z7test::FakeRunner::Call &call = runner.calls[0];
        EXPECT_TRUE(call.detached);
        EXPECT_EQ(call.program, QStringLiteral("sh"));
        // After "sh -c" and the command text, the next word becomes $0 and the rest "$@". Here $0
        // is "1", giving "sleep 1", and then the launcher replaces the shell with "run-from" as
        // its argument. Nothing is pasted into the command text, so no quoting is needed.
        EXPECT_EQ(call.args, (QStringList{QStringLiteral("-c"), QStringLiteral("sleep \"$0\"; exec \"$@\""),
                                          QStringLiteral("1"), path, QStringLiteral("run-from")}));
        EXPECT_EQ(call.workDir, folder.dir.path());
        EXPECT_EQ(call.env, QStringList{QStringLiteral("VARKODIR=") + folder.dir.path()});
        EXPECT_TRUE(QFileInfo(path).isExecutable());

        // A start that the runner refuses must come back as false.
        runner.detachedStarts = false;
        EXPECT_FALSE(c.start()) << c.program;
    }
    EXPECT_EQ(QDir(getTmpDir()).entryList(QDir::Files | QDir::Hidden), tmpBefore);
    // The listing is sorted by name, hence settings before tester; any further file would break
    // the match.
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("launchz7sensor"), QStringLiteral("launchz7settings"),
                           QStringLiteral("launchz7tester")}));
}

// The delayed start on the system: the shell waits, then the launcher gets
// its arguments as they stand.
TEST(LaunchersTest, DelayedStartRunsTheLauncherWithItsArguments)
{
    LaunchFolder folder;
    const QString out = folder.dir.filePath(QStringLiteral("out.txt"));
    // Writes the argument count, the first two arguments and the working folder, separated by
    // bars.
    folder.script(QStringLiteral("launchtest"),
                  "printf '%s|%s|%s|%s' \"$#\" \"$1\" \"$2\" \"$(pwd)\" > \"$VARKODIR/out.txt\"\n");
    QElapsedTimer t;
    t.start();
    // The text splits at the newline into two arguments. The shell characters in them must arrive
    // literally.
    ASSERT_TRUE(MRunFunction::runExtProgramm(QStringLiteral("launchtest"), QStringLiteral("a;b $(touch x)\n'c'"), true,
                                             1, -1));
    ASSERT_TRUE(waitForFile(out, 5000));
    // The lower bound shows that the one-second delay took place, with some tolerance.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(z7test::readBytes(out), "2|a;b $(touch x)|'c'|" + QFile::encodeName(folder.dir.path()));
    // Had a shell evaluated the argument, "touch x" would have made this file in the working
    // folder.
    EXPECT_FALSE(QFile::exists(folder.dir.filePath(QStringLiteral("x"))));
}

TEST(LaunchersTest, AttachedRunsAnswerByStatusAndTime)
{
    LaunchFolder folder;
    // The output path is relative, so the file lands in the launch folder only if that is the
    // working folder.
    folder.script(QStringLiteral("ok"), "printf '%s|%s|%s|%s' \"$#\" \"$2\" \"$VARKODIR\" \"$(pwd)\" > out.txt\n");
    folder.script(QStringLiteral("fails"), "exit 1\n");
    // With exec, sleep takes over the shell's process, so ending that process leaves no sleep
    // behind.
    folder.script(QStringLiteral("hangs"), "exec sleep 10\n");

    // lines are arguments, an empty line too; the child sees the launch folder
    EXPECT_TRUE(MRunFunction::runExtProgramm(QStringLiteral("ok"), QStringLiteral("one\n\nthree"), false, 0, 5000));
    const QByteArray dir = QFile::encodeName(folder.dir.path());
    // Three arguments with the second one empty give "3||": the blank line was not dropped.
    EXPECT_EQ(z7test::readBytes(folder.dir.filePath(QStringLiteral("out.txt"))), "3||" + dir + "|" + dir);

    EXPECT_FALSE(MRunFunction::runExtProgramm(QStringLiteral("fails"), QString(), false, 0, 5000));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(MRunFunction::runExtProgramm(QStringLiteral("hangs"), QString(), false, 0, 300));
    // Well under the script's ten seconds, so the 300 ms limit ended the run.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(MRunFunction::runExtProgramm(QStringLiteral("missing"), QString(), false, 0, 300));

    // the whole time-out below 1 is twenty minutes
    z7test::FakeRunner runner;
    // From here the runner answers, so the script is not started again.
    EXPECT_TRUE(MRunFunction::runExtProgramm(QStringLiteral("ok"), QString(), false, 0, -1));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_FALSE(runner.calls[0].detached);
    // 20 minutes x 60 s x 1000 ms = 1200000.
    EXPECT_EQ(runner.calls[0].timeoutMs, 1200000);
    // Empty parameters are replaced by the single argument "run-from"; given ones are passed
    // without it, as the count of 3 above shows.
    EXPECT_EQ(runner.calls[0].args, QStringList{QStringLiteral("run-from")});
    EXPECT_EQ(runner.calls[0].workDir, folder.dir.path());
}

TEST(LaunchersTest, LaunchFolderAndProgramChecks)
{
    {
        LaunchFolder folder;
        EXPECT_EQ(MRunFunction::launchFolder(), folder.dir.path());
        folder.script(QStringLiteral("launchz7tester"), "exit 0\n");
        EXPECT_TRUE(MRunFunction::verExtProgramm(QStringLiteral("launchz7tester")));
        EXPECT_FALSE(MRunFunction::verExtProgramm(QStringLiteral("launchz7sensor")));
    }
    // Saved by hand, because LaunchFolder would set the variable and this part needs it unset.
    const bool had = qEnvironmentVariableIsSet("VARKODIR");
    const QByteArray saved = qgetenv("VARKODIR");
    qunsetenv("VARKODIR");
    EXPECT_EQ(MRunFunction::launchFolder(), QCoreApplication::applicationDirPath());
    // The test program itself is a file certain to be in the fallback folder.
    EXPECT_TRUE(MRunFunction::verExtProgramm(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    // If it was unset before, it already is again.
    if (had)
        qputenv("VARKODIR", saved);
}

TEST(ProgramOutputTest, TextsProcessIdsAndErrorMessages)
{
    {
        z7test::FakeRunner runner;
        runner.output.insert(QStringLiteral("lsusb"), "a  b\n");
        // Two spaces leave an empty entry between "a" and "b", and the final newline is dropped.
        EXPECT_EQ(MRunFunction::getReturnTextFromExtProgramm(QStringLiteral("lsusb"), QStringList(), 1000),
                  (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
        // No output gives one empty string, not an empty list.
        EXPECT_EQ(MRunFunction::getReturnTextFromExtProgramm(QStringLiteral("quiet"), QStringList(), 1000),
                  QStringList{QString()});
        // 4242 is the process id the runner reports; a failed start gives -1 instead.
        EXPECT_EQ(MRunFunction::runSimpleDeatachExtProgramm(QStringLiteral("x"), QStringList()), 4242);
        runner.detachedStarts = false;
        EXPECT_EQ(MRunFunction::runSimpleDeatachExtProgramm(QStringLiteral("x"), QStringList()), -1);
    }
    // on the system: standard error is merged, a hanging program is killed
    EXPECT_EQ(MRunFunction::getReturnTextFromExtProgramm(
                  QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2")}, 5000),
              (QStringList{QStringLiteral("out\nerr")}));
    QElapsedTimer t;
    t.start();
    // What was printed before the time-out is still returned.
    EXPECT_EQ(MRunFunction::getReturnTextFromExtProgramm(
                  QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("echo early; exec sleep 10")},
                  300),
              QStringList{QStringLiteral("early")});
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(MRunFunction::runSimpleDeatachExtProgramm(QStringLiteral("/no/such/program"), QStringList()), -1);
    EXPECT_GT(MRunFunction::runSimpleDeatachExtProgramm(QStringLiteral("true"), QStringList()), 0);

    EXPECT_EQ(MSystemFunction::SysErrorMessage(ENOENT), QString::fromLocal8Bit(std::strerror(ENOENT)));
    // An unknown error number must still give some text.
    EXPECT_FALSE(MSystemFunction::SysErrorMessage(99999).isEmpty());
}
