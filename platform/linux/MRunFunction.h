#ifndef MRUNFUNCTION_H
#define MRUNFUNCTION_H

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// Running outside programs, always through MRunner::current() with an
// argument list, never through a shell line.
class MRunFunction : public QObject
{
public:
    // Starts the program (a bare name is found on the search path) and waits
    // up to timeoutMs for it to end. Returns its exit code; -1 when it could
    // not start, crashed, or did not end in time (it is killed then).
    [[nodiscard]] static int runSimpleExtProgramm(const QString &program, const QStringList &args, int timeoutMs);

    // As above, and hands back what the program wrote to standard output.
    [[nodiscard]] static int runExtProgrammOutput(const QString &program, const QStringList &args, int timeoutMs,
                                    QByteArray *output);

    // Starts the program detached in the current folder; its process id, or
    // -1 when the start failed.
    static qint64 runSimpleDeatachExtProgramm(const QString &program, const QStringList &args);

    // Runs the program with standard output and error merged and answers
    // what it printed, trimmed, split at every single blank (empty parts
    // kept). A program still running after timeoutMs is killed.
    static QStringList getReturnTextFromExtProgramm(const QString &program, const QStringList &args, int timeoutMs);

    // Whether the program is in the launch folder.
    [[nodiscard]] static bool verExtProgramm(const QString &program);

    // The service launchers, started detached one second later with the
    // single argument "run-from".
    [[nodiscard]] static bool runZ7Sensor();
    [[nodiscard]] static bool runZ7ScaleTester();
    [[nodiscard]] static bool runZ7SettingsEditor();

    // The folder programs are launched from: the environment variable
    // VARKODIR, or the program's own folder when it is not set.
    static QString launchFolder();
    // Starts a program of the launch folder (a relative name is taken there,
    // an absolute one as it stands) with the arguments of argsText (one per
    // line; empty gives the single argument "run-from"), VARKODIR set and the
    // launch folder as working folder. The program must exist; it is made
    // executable when needed. Detached: answers whether it started, a delay
    // above 0 waits that many seconds before the start. Attached: waits up to
    // timeoutMs (below 1: 1200000) and answers whether it ended in time with
    // status 0.
    [[nodiscard]] static bool runExtProgramm(const QString &program, const QString &argsText, bool detached, int delaySec,
                               int timeoutMs);
};

#endif
