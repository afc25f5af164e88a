#ifndef MRUNFUNCTION_H
#define MRUNFUNCTION_H

#include <QString>
#include <QStringList>

class QProcess;

// Running outside programs. Programs are always started with an argument
// list, never through a shell line.
class MRunFunction
{
public:
    // Starts the program and waits up to timeoutMs for it to end.
    // Returns its exit code; -1 when it could not start, crashed, or did
    // not end in time (it is killed then).
    static int runSimpleExtProgramm(const QString &program, const QStringList &args, int timeoutMs);

    // As above, and hands back what the program wrote to standard output.
    static int runExtProgrammOutput(const QString &program, const QStringList &args, int timeoutMs,
                                    QByteArray *output);

    // Starts the prepared process and waits up to timeoutMs for it to end.
    // Answers its exit code; -1 when it could not start, crashed, or did not
    // end in time (it is killed then).
    static int startAndWait(QProcess &proc, const QString &program, const QStringList &args, int timeoutMs);

    // The folder programs are launched from: the environment variable
    // VARKODIR, or the program's own folder when it is not set.
    static QString launchFolder();
    // Starts a program of the launch folder with the arguments of argsText
    // (one per line; empty gives the single argument "run-from"), VARKODIR
    // set and the launch folder as working folder. The program must exist
    // there; it is made executable when needed. Detached: answers whether it
    // started; otherwise waits up to timeoutMs (below 1: 1200000) and answers
    // whether it ended in time with status 0. A delay above 0 waits that many
    // seconds before a detached start.
    static bool runExtProgramm(const QString &program, const QString &argsText, bool detached, int delaySec,
                               int timeoutMs);
};

#endif
