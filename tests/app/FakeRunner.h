#ifndef FAKERUNNER_H
#define FAKERUNNER_H

#include "MRunner.h"

#include <QFile>
#include <QMap>
#include <QStringList>

// A runner that starts nothing: it records every call, answers a scripted
// status per program and writes scripted output into the output file. It
// puts itself in place while it lives.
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
    };

    FakeRunner() { MRunner::setCurrent(this); }
    ~FakeRunner() override { MRunner::setCurrent(nullptr); }

    int run(const QString &program, const QStringList &args, const QString &outFile, int) override
    {
        calls.append(Call{program, args, outFile, false, QString(), QStringList()});
        if (!outFile.isEmpty() && output.contains(program)) {
            QFile f(outFile);
            if (f.open(QIODevice::WriteOnly))
                f.write(output.value(program));
        }
        return status.value(program, 0);
    }

    bool startDetached(const QString &program, const QStringList &args, const QString &workDir,
                       const QStringList &env) override
    {
        calls.append(Call{program, args, QString(), true, workDir, env});
        return true;
    }

    QStringList programs() const
    {
        QStringList names;
        for (const Call &c : calls)
            names << c.program;
        return names;
    }

    QList<Call> calls;
    QMap<QString, int> status;
    QMap<QString, QByteArray> output;
};

#endif
