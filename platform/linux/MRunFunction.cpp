#include "MRunFunction.h"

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
    proc.start(program, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(timeoutMs))
        return -1;
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(1000);
        return -1;
    }
    if (output)
        *output = proc.readAllStandardOutput();
    if (proc.exitStatus() != QProcess::NormalExit)
        return -1;
    return proc.exitCode();
}
