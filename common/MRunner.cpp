#include "common/MRunner.h"

#include <QProcess>
#include <QProcessEnvironment>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

static MRunner *currentRunner = nullptr;
static MRunner *defaultRunner = nullptr;

MRunner::~MRunner() = default;

namespace {

void setEnvironment(QProcess &proc, const QStringList &env)
{
    if (env.isEmpty())
        return;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : env) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            pe.insert(entry.left(eq), entry.mid(eq + 1));
    }
    proc.setProcessEnvironment(pe);
}

} // namespace

int MRunner::startAndWait(QProcess &proc, const QString &program, const QStringList &args, int timeoutMs)
{
    proc.start(program, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(timeoutMs))
        return -1;
    return waitEnd(proc, timeoutMs);
}

int MRunner::waitEnd(QProcess &proc, int timeoutMs)
{
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(1000);
        return -1;
    }
    if (proc.exitStatus() != QProcess::NormalExit)
        return -1;
    return proc.exitCode();
}

int MRunner::run(const QString &program, const QStringList &args, const QString &outFile, int timeoutMs,
                 const QString &workDir, const QStringList &env, bool noWindow)
{
    QProcess proc;
#ifdef Q_OS_WIN
    if (noWindow)
        proc.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *a) { a->flags |= CREATE_NO_WINDOW; });
#else
    Q_UNUSED(noWindow)
#endif
    if (!workDir.isEmpty())
        proc.setWorkingDirectory(workDir);
    setEnvironment(proc, env);
    if (!outFile.isEmpty()) {
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.setStandardOutputFile(outFile, QIODevice::Truncate);
    } else {
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.setStandardErrorFile(QProcess::nullDevice());
    }
    const int code = MRunner::startAndWait(proc, program, args, timeoutMs);
    return code < 0 ? -1 : code * 256;
}

int MRunner::runWithInput(const QString &program, const QStringList &args, const QByteArray &input,
                          QByteArray *output, int timeoutMs)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start(program, args, QIODevice::ReadWrite);
    if (!proc.waitForStarted(timeoutMs))
        return -1;
    if (!input.isEmpty())
        proc.write(input);
    proc.closeWriteChannel();
    const int code = MRunner::waitEnd(proc, timeoutMs);
    if (code >= 0 && output)
        *output = proc.readAllStandardOutput();
    return code < 0 ? -1 : code * 256;
}

int MRunner::runOutput(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err,
                       int timeoutMs)
{
    QProcess proc;
    proc.setProcessChannelMode(err ? QProcess::SeparateChannels : QProcess::MergedChannels);
    proc.start(program, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(timeoutMs))
        return -1;
    const int code = MRunner::waitEnd(proc, timeoutMs);
    if (code >= 0) {
        if (out)
            *out = proc.readAllStandardOutput();
        if (err)
            *err = proc.readAllStandardError();
    }
    return code < 0 ? -1 : code * 256;
}

QProcess *MRunner::startReading(const QString &program, const QStringList &args, QObject *parent)
{
    auto *proc = new QProcess(parent);
    proc->setProcessChannelMode(QProcess::SeparateChannels);
    proc->start(program, args, QIODevice::ReadWrite);
    if (!proc->waitForStarted(5000)) {
        delete proc;
        return nullptr;
    }
    return proc;
}

bool MRunner::startProcess(QProcess *process, const QString &program, const QStringList &args, int timeoutMs)
{
    process->start(program, args, QIODevice::ReadWrite);
    return process->waitForStarted(timeoutMs);
}

bool MRunner::startDetached(const QString &program, const QStringList &args, const QString &workDir,
                            const QStringList &env, qint64 *pid)
{
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(args);
    proc.setWorkingDirectory(workDir);
    setEnvironment(proc, env);
    return proc.startDetached(pid);
}

MRunner *MRunner::current()
{
    static MRunner plain;
    if (currentRunner)
        return currentRunner;
    return defaultRunner ? defaultRunner : &plain;
}

void MRunner::setDefault(MRunner *runner)
{
    defaultRunner = runner;
}

void MRunner::setCurrent(MRunner *runner)
{
    currentRunner = runner;
}
