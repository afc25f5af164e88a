/*
 * Runs real programs through the helpers and compares exit codes, captured output and time limits
 * with known results. The two fronts report an exit code differently: the MRunFunction calls give
 * it plainly, while the runner's fed run gives it multiplied by 256. A program that can't be
 * started is -1 in both.
 */
#include <gtest/gtest.h>

#include "MLinuxFunction.h"
#include "MRunFunction.h"
#include "common/MRunner.h"

#include <QElapsedTimer>
#include <QProcess>

TEST(MRunFunctionTest, ExitCodesAndTimeLimit)
{
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("sh"),
                                                 QStringList() << QStringLiteral("-c") << QStringLiteral("exit 3"), 5000),
              3);
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("true"), QStringList(), 5000), 0);
    // A program that does not exist gives -1, the same answer as a run stopped by its time limit
    // below.
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("/no/such/program"), QStringList(), 1000), -1);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("sleep"), QStringList() << QStringLiteral("10"), 200), -1);
    // The sleep would take 10 seconds, so staying under 3 shows the 200 ms limit ended the wait.
    EXPECT_LT(clock.elapsed(), 3000);

    // arguments reach the program as they are, never through a shell
    QByteArray out;
    EXPECT_EQ(MRunFunction::runExtProgrammOutput(QStringLiteral("echo"), QStringList() << QStringLiteral("a;b $(x)"),
                                                 5000, &out),
              0);
    EXPECT_EQ(out, QByteArray("a;b $(x)\n"));
}

TEST(MLinuxFunctionTest, HostAndUserNames)
{
    QProcess id;
    id.start(QStringLiteral("id"), QStringList() << QStringLiteral("-un"));
    ASSERT_TRUE(id.waitForFinished(5000));
    // The `id` output ends in a newline, which must be trimmed before the comparison.
    EXPECT_EQ(MLinuxFunction::getUserName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
    const QString host = MLinuxFunction::getHostName();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_FALSE(host.contains(QLatin1Char('\n')));
}

// The runner's fed run and its long-lived start, on real programs.
TEST(MRunnerTest, InputOutputAndLongLivedPrograms)
{
    MRunner *runner = MRunner::current();
    QByteArray out;
    EXPECT_EQ(runner->runWithInput(QStringLiteral("cat"), QStringList(), QByteArray("pw\npw\n"), &out, 5000), 0);
    EXPECT_EQ(out, QByteArray("pw\npw\n"));
    // Exit code 2 comes back as a wait status: 2 * 256 = 512.
    EXPECT_EQ(runner->runWithInput(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("echo e >&2; exit 2")},
                                   QByteArray(), &out, 5000),
              512);
    // The earlier "pw" lines are gone and the text sent to stderr is not mixed in.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(runner->runWithInput(QStringLiteral("/no/such/program"), QStringList(), QByteArray(), &out, 1000), -1);

    QObject owner;
    QProcess *daemon = runner->startReading(QStringLiteral("sh"),
                                            QStringList{QStringLiteral("-c"), QStringLiteral("echo CONNECT; read x")},
                                            &owner);
    ASSERT_NE(daemon, nullptr);
    EXPECT_EQ(daemon->parent(), &owner);
    ASSERT_TRUE(daemon->waitForReadyRead(5000));
    EXPECT_EQ(daemon->readLine(), QByteArray("CONNECT\n"));
    // The shell is blocked in `read x`; this line lets it finish.
    daemon->write("end\n");
    EXPECT_TRUE(daemon->waitForFinished(5000));
    EXPECT_EQ(runner->startReading(QStringLiteral("/no/such/program"), QStringList(), &owner), nullptr);
}
