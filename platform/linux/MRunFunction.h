#ifndef MRUNFUNCTION_H
#define MRUNFUNCTION_H

#include <QString>
#include <QStringList>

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
};

#endif
