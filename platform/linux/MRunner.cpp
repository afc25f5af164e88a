#include "MRunner.h"

#include "MRunFunction.h"

#include <QProcess>
#include <QProcessEnvironment>

static MRunner *currentRunner = nullptr;
static MRunner *defaultRunner = nullptr;

MRunner::~MRunner() = default;

int MRunner::run(const QString &program, const QStringList &args, const QString &outFile, int timeoutMs)
{
    QProcess proc;
    if (!outFile.isEmpty()) {
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.setStandardOutputFile(outFile, QIODevice::Truncate);
    } else {
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.setStandardErrorFile(QProcess::nullDevice());
    }
    const int code = MRunFunction::startAndWait(proc, program, args, timeoutMs);
    return code < 0 ? -1 : code * 256;
}

bool MRunner::startDetached(const QString &program, const QStringList &args, const QString &workDir,
                            const QStringList &env)
{
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(args);
    proc.setWorkingDirectory(workDir);
    if (!env.isEmpty()) {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : env) {
            const int eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                pe.insert(entry.left(eq), entry.mid(eq + 1));
        }
        proc.setProcessEnvironment(pe);
    }
    return proc.startDetached();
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
