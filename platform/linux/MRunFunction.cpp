#include "MRunFunction.h"

#include "MRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

int MRunFunction::runSimpleExtProgramm(const QString &program, const QStringList &args, int timeoutMs)
{
    return runExtProgrammOutput(program, args, timeoutMs, nullptr);
}

int MRunFunction::runExtProgrammOutput(const QString &program, const QStringList &args, int timeoutMs,
                                       QByteArray *output)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    const int code = startAndWait(proc, program, args, timeoutMs);
    if (code >= 0 && output)
        *output = proc.readAllStandardOutput();
    return code;
}

int MRunFunction::startAndWait(QProcess &proc, const QString &program, const QStringList &args, int timeoutMs)
{
    proc.start(program, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(timeoutMs))
        return -1;
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(1000);
        return -1;
    }
    if (proc.exitStatus() != QProcess::NormalExit)
        return -1;
    return proc.exitCode();
}

QString MRunFunction::launchFolder()
{
    const QString env = qEnvironmentVariable("VARKODIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

bool MRunFunction::runExtProgramm(const QString &program, const QString &argsText, bool detached, int delaySec,
                                  int timeoutMs)
{
    const QString folder = launchFolder();
    const QString path = QDir(folder).absoluteFilePath(program);
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return false;
    if (!fi.isExecutable())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                        | QFileDevice::ExeOther);
    QStringList args = argsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (args.isEmpty())
        args << QStringLiteral("run-from");
    MRunner *runner = MRunner::current();
    const QStringList env{QStringLiteral("VARKODIR=") + folder};
    if (detached) {
        if (delaySec > 0) {
            // the delay is kept by "sleep" in front of the program, with no
            // script and no shell
            return runner->startDetached(QStringLiteral("sh"),
                                         QStringList{QStringLiteral("-c"), QStringLiteral("sleep \"$0\"; exec \"$@\""),
                                                     QString::number(delaySec), path}
                                             + args,
                                         folder, env);
        }
        return runner->startDetached(path, args, folder, env);
    }
    return runner->run(path, args, QString(), timeoutMs < 1 ? 1200000 : timeoutMs) == 0;
}
