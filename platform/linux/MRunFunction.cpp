#include "MRunFunction.h"

#include "common/MRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace {

int exitCode(int status)
{
    return status < 0 ? -1 : status / 256;
}

// Text up to its first zero byte.
QByteArray untilZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

int MRunFunction::runSimpleExtProgramm(const QString &program, const QStringList &args, int timeoutMs)
{
    return exitCode(MRunner::current()->run(program, args, QString(), timeoutMs));
}

int MRunFunction::runExtProgrammOutput(const QString &program, const QStringList &args, int timeoutMs,
                                       QByteArray *output)
{
    return exitCode(MRunner::current()->runWithInput(program, args, QByteArray(), output, timeoutMs));
}

qint64 MRunFunction::runSimpleDeatachExtProgramm(const QString &program, const QStringList &args)
{
    qint64 pid = 0;
    if (!MRunner::current()->startDetached(program, args, QDir::currentPath(), QStringList(), &pid) || pid <= 0)
        return -1;
    return pid;
}

QStringList MRunFunction::getReturnTextFromExtProgramm(const QString &program, const QStringList &args,
                                                       int timeoutMs)
{
    QTemporaryFile out;
    QByteArray text;
    if (out.open()) {
        out.close();
        static_cast<void>(MRunner::current()->run(program, args, out.fileName(), timeoutMs)); // the output is the answer
        QFile f(out.fileName());
        if (f.open(QIODevice::ReadOnly))
            text = f.readAll();
    }
    return QString::fromLocal8Bit(untilZero(text.trimmed())).split(QLatin1Char(' '));
}

bool MRunFunction::verExtProgramm(const QString &program)
{
    return QFileInfo(QDir(launchFolder()).absoluteFilePath(program)).isFile();
}

bool MRunFunction::runZ7Sensor()
{
    return runExtProgramm(QStringLiteral("launchz7sensor"), QString(), true, 1, -1);
}

bool MRunFunction::runZ7ScaleTester()
{
    return runExtProgramm(QStringLiteral("launchz7tester"), QString(), true, 1, -1);
}

bool MRunFunction::runZ7SettingsEditor()
{
    return runExtProgramm(QStringLiteral("launchz7settings"), QString(), true, 1, -1);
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
    QStringList args = argsText.isEmpty() ? QStringList{QStringLiteral("run-from")}
                                          : argsText.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    MRunner *runner = MRunner::current();
    const QStringList env{QStringLiteral("VARKODIR=") + folder};
    if (detached) {
        if (delaySec > 0) {
            // the delay is kept by "sleep" in front of the program: every
            // value is an argument of the shell, none is pasted into its line,
            // and no script file is written
            return runner->startDetached(QStringLiteral("sh"),
                                         QStringList{QStringLiteral("-c"), QStringLiteral("sleep \"$0\"; exec \"$@\""),
                                                     QString::number(delaySec), path}
                                             + args,
                                         folder, env);
        }
        return runner->startDetached(path, args, folder, env);
    }
    return runner->run(path, args, QString(), timeoutMs < 1 ? 1200000 : timeoutMs, folder, env) == 0;
}
