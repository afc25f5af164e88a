#include <gtest/gtest.h>

#include "MLinuxFunction.h"
#include "MRunFunction.h"

#include <QElapsedTimer>
#include <QProcess>

TEST(MRunFunctionTest, ExitCodesAndTimeLimit)
{
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("sh"),
                                                 QStringList() << QStringLiteral("-c") << QStringLiteral("exit 3"), 5000),
              3);
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("true"), QStringList(), 5000), 0);
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("/no/such/program"), QStringList(), 1000), -1);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(MRunFunction::runSimpleExtProgramm(QStringLiteral("sleep"), QStringList() << QStringLiteral("10"), 200), -1);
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
    EXPECT_EQ(MLinuxFunction::getUserName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
    const QString host = MLinuxFunction::getHostName();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_FALSE(host.contains(QLatin1Char('\n')));
}
