#ifndef Z7_TESTS_SUPPORT_KILLCHILD_H
#define Z7_TESTS_SUPPORT_KILLCHILD_H

// A power cut of a test child: this test program is run again with a
// gtest filter and one environment variable naming a shared folder; once
// the child has written "S\n" to its progress file it is killed (SIGKILL)
// the given time later. The answer is whether it was still running then.

#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace z7test {

// The number of kills of a series: the environment variable's, else the
// suite's own.
inline int killTrials(const char *var, int suite)
{
    return qEnvironmentVariableIsSet(var) ? qEnvironmentVariableIntValue(var) : suite;
}

inline bool killChildLater(const QString &filter, const char *dirVar, const QString &dir, const QString &progress,
                           unsigned long delayUs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(dirVar), dir);
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(5000))
        return false;
    QElapsedTimer wait;
    wait.start();
    while (!readBytes(progress).contains("S\n") && wait.elapsed() < 20000 && child.state() == QProcess::Running)
        QThread::msleep(2);
    QThread::usleep(delayUs);
    const bool running = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished(5000);
    return running;
}

// The work folder's "dat" becomes the shared folder's one: the first
// process gives it its own files, a later one drops its own and links it.
inline bool useSharedDat(const QString &work, const QString &shared)
{
    const QString mine = work + QStringLiteral("/dat");
    const QString theirs = shared + QStringLiteral("/dat");
    if (!QFileInfo::exists(theirs)) {
        if (!QDir().rename(mine, theirs))
            return false;
    } else if (!QDir(mine).removeRecursively()) {
        return false;
    }
    return QFile::link(theirs, mine);
}

} // namespace z7test

#endif
