#ifndef Z7_TESTS_SUPPORT_FAKERUNNER_H
#define Z7_TESTS_SUPPORT_FAKERUNNER_H

// The recording runner: it starts nothing of the program's own, records
// every call (program, arguments, input, detached or not, working folder,
// environment, time-out) and answers a scripted status and output per
// program (looked up by the name as given, then by its last path part). It
// puts itself in place while it lives.
#include "common/MRunner.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <functional>

namespace z7test {

class FakeRunner : public MRunner
{
public:
    struct Call
    {
        QString program;
        QStringList args;
        QString outFile;
        bool detached = false;
        QString workDir;
        QStringList env;
        QByteArray input;
        int timeoutMs = 0;
        bool reading = false; // a long-lived program read by the caller
        bool noWindow = false; // asked to run without a console window
    };

    FakeRunner() { MRunner::setCurrent(this); }
    ~FakeRunner() override { MRunner::setCurrent(nullptr); }

    int run(const QString &program, const QStringList &args, const QString &outFile, int timeoutMs,
            const QString &workDir, const QStringList &env, bool noWindow) override
    {
        const Call c{program, args, outFile, false, workDir, env, QByteArray(), timeoutMs, false, noWindow};
        calls.append(c);
        if (!outFile.isEmpty() && (answer || hasOutput(program))) {
            QFile f(outFile);
            if (f.open(QIODevice::WriteOnly))
                f.write(answer ? answer(c) : outputOf(program));
        }
        return respond ? respond(c) : statusOf(program);
    }

    int runWithInput(const QString &program, const QStringList &args, const QByteArray &input, QByteArray *output,
                     int timeoutMs) override
    {
        const Call c{program, args, QString(), false, QString(), QStringList(), input, timeoutMs, false};
        calls.append(c);
        if (output)
            *output = answer ? answer(c) : outputOf(program);
        return respond ? respond(c) : statusOf(program);
    }

    int runOutput(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err,
                  int timeoutMs) override
    {
        const Call c{program, args, QString(), false, QString(), QStringList(), QByteArray(), timeoutMs, false};
        calls.append(c);
        QByteArray text = answer ? answer(c) : outputOf(program);
        const QByteArray errText = errors.contains(program) ? errors.value(program) : errors.value(base(program));
        if (err)
            *err = errText;
        else
            text += errText;
        if (out)
            *out = text;
        return respond ? respond(c) : statusOf(program);
    }

    // A scripted output comes from a real "printf" child; without one, the
    // start fails.
    QProcess *startReading(const QString &program, const QStringList &args, QObject *parent) override
    {
        calls.append(Call{program, args, QString(), false, QString(), QStringList(), QByteArray(), 0, true});
        if (!hasOutput(program))
            return nullptr;
        auto *proc = new QProcess(parent);
        proc->start(QStringLiteral("printf"), QStringList{QStringLiteral("%s"), QString::fromLocal8Bit(outputOf(program))});
        if (!proc->waitForStarted(5000)) {
            delete proc;
            return nullptr;
        }
        return proc;
    }

    // The caller's process runs the scripted shell lines of the program (with
    // the caller's environment and output files); without a script the start
    // fails. The environment is recorded as the process has it.
    bool startProcess(QProcess *process, const QString &program, const QStringList &args, int timeoutMs) override
    {
        calls.append(Call{program, args, QString(), false, QString(), process->processEnvironment().toStringList(),
                          QByteArray(), timeoutMs, true});
        const QString script = scripts.contains(program) ? scripts.value(program) : scripts.value(base(program));
        if (script.isEmpty())
            return false;
        process->start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script}, QIODevice::ReadWrite);
        return process->waitForStarted(5000);
    }

    bool startDetached(const QString &program, const QStringList &args, const QString &workDir,
                       const QStringList &env, qint64 *pid) override
    {
        calls.append(Call{program, args, QString(), true, workDir, env, QByteArray(), 0, false});
        if (pid)
            *pid = detachedStarts ? 4242 : 0;
        return detachedStarts;
    }

    QStringList programs() const
    {
        QStringList names;
        for (const Call &c : calls)
            names << c.program;
        return names;
    }

    QList<Call> calls;
    QMap<QString, int> status;        // status as the system's wait() gives it (exit code times 256)
    QMap<QString, QByteArray> output; // standard output of a program
    QMap<QString, QByteArray> errors; // standard error of a program (runOutput)
    bool detachedStarts = true;       // whether detached starts succeed
    QMap<QString, QString> scripts;   // shell lines a started long-lived program runs
    // When set, answers the status of each attached call in place of the map.
    std::function<int(const Call &)> respond;
    // When set, answers the output of each attached call in place of the map.
    std::function<QByteArray(const Call &)> answer;

private:
    static QString base(const QString &program) { return program.section(QLatin1Char('/'), -1); }
    int statusOf(const QString &program) const
    {
        return status.contains(program) ? status.value(program) : status.value(base(program), 0);
    }
    bool hasOutput(const QString &program) const { return output.contains(program) || output.contains(base(program)); }
    QByteArray outputOf(const QString &program) const
    {
        return output.contains(program) ? output.value(program) : output.value(base(program));
    }
};

} // namespace z7test

#endif
