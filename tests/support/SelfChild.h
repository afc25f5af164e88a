#ifndef Z7_TESTS_SUPPORT_SELFCHILD_H
#define Z7_TESTS_SUPPORT_SELFCHILD_H

// Runs one test of this test program again in a fresh child process (the
// same program, filtered to the test, with Z7_SELF_CHILD set), for tests
// that change the whole process: signal handlers, the one hot-plug watcher.
// The test body asks inChild() to know which side it is on; the parent only
// checks that the child's run passed.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace z7test {

inline bool inChild()
{
    return qEnvironmentVariableIsSet("Z7_SELF_CHILD");
}

// Runs the current test in a child; its output in *output. Whether it passed.
inline bool runInChild(QByteArray *output = nullptr, int timeoutMs = 60000)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("Z7_SELF_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {filter});
    const bool done = child.waitForFinished(timeoutMs);
    const QByteArray out = child.readAll();
    if (output)
        *output = out;
    return done && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
           && out.contains("[  PASSED  ] 1 test");
}

} // namespace z7test

#endif
