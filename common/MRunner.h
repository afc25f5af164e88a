#ifndef MRUNNER_H
#define MRUNNER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

// The one way the terminal services start outside programs. Programs are
// started with an argument list, never through a shell line; output goes
// to a file that the process itself writes. Tests put their own runner in
// place with setCurrent, so no test reboots the machine or sets its clock.
class MRunner
{
public:
    virtual ~MRunner();

    // Runs the program and waits for it. Standard output and standard error
    // go to outFile when it is given (the file is replaced). Answers the
    // status in the form the system's wait() gives it: the exit code times
    // 256; -1 when the program could not start, crashed or did not end in
    // timeoutMs (it is killed then).
    // workDir and env ("NAME=value" entries added to the program's own
    // environment) are taken when given. noWindow asks that a console
    // program gets no console window of its own (acted on under Windows).
    [[nodiscard]] virtual int run(const QString &program, const QStringList &args, const QString &outFile = QString(),
                    int timeoutMs = 120000, const QString &workDir = QString(),
                    const QStringList &env = QStringList(), bool noWindow = false);

    // Runs the program with the bytes on its standard input and hands back
    // what it wrote to standard output (standard error is dropped). The
    // status as run() answers it.
    [[nodiscard]] virtual int runWithInput(const QString &program, const QStringList &args, const QByteArray &input,
                             QByteArray *output, int timeoutMs = 120000);

    // Runs the program and hands back its standard output in *out and its
    // standard error in *err; with err null, standard error goes into *out
    // as well. The status as run() answers it.
    [[nodiscard]] virtual int runOutput(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err,
                          int timeoutMs = 120000);

    // Starts a long-lived program whose output the caller reads (a daemon
    // that reports on its standard output); the process belongs to parent.
    // Null when it did not start.
    virtual QProcess *startReading(const QString &program, const QStringList &args, QObject *parent);

    // Starts a long-lived program on the caller's own process object, which
    // keeps what the caller set on it (environment, output files, signals);
    // waits up to timeoutMs for the start. Whether it started.
    [[nodiscard]] virtual bool startProcess(QProcess *process, const QString &program, const QStringList &args,
                              int timeoutMs = 30000);

    // Starts the program detached in workDir with extra environment entries
    // ("NAME=value"); answers whether it started, its process id in *pid.
    [[nodiscard]] virtual bool startDetached(const QString &program, const QStringList &args, const QString &workDir,
                               const QStringList &env = QStringList(), qint64 *pid = nullptr);

    // Starts the prepared process and waits up to timeoutMs for it to end.
    // Answers its exit code; -1 when it could not start, crashed, or did not
    // end in time (it is killed then).
    [[nodiscard]] static int startAndWait(QProcess &proc, const QString &program, const QStringList &args, int timeoutMs);
    // Waits up to timeoutMs for the started process to end; its exit code,
    // or -1 when it crashed or was killed at the time-out.
    [[nodiscard]] static int waitEnd(QProcess &proc, int timeoutMs);

    // The runner in use; a plain runner until setCurrent names another.
    static MRunner *current();
    // Puts a runner in place (not owned); null brings the default one back.
    static void setCurrent(MRunner *runner);
    // The runner used when none is put in place: the plain one, or the one
    // named here (not owned; null brings the plain one back).
    static void setDefault(MRunner *runner);
};

#endif
