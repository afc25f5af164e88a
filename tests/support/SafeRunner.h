#ifndef Z7_TESTS_SUPPORT_SAFERUNNER_H
#define Z7_TESTS_SUPPORT_SAFERUNNER_H

// The test programs' default runner: outside programs run as in the
// program, except those that would change the machine (its clock, power,
// mounts, host name, passwords, routes, interfaces and network services),
// which answer success without running. A test that checks such a call puts
// the recording runner in place.
#include "common/MRunner.h"

#include <QStringList>

namespace z7test {

class SafeRunner : public MRunner
{
public:
    // Whether the program is one the guard keeps from running.
    static bool kept(const QString &program)
    {
        static const QStringList machine{
            QStringLiteral("date"),          QStringLiteral("hwclock"),       QStringLiteral("reboot"),
            QStringLiteral("poweroff"),      QStringLiteral("shutdown"),      QStringLiteral("halt"),
            QStringLiteral("mount"),         QStringLiteral("umount"),        QStringLiteral("mount.exfat"),
            QStringLiteral("mount.ntfs-3g"), QStringLiteral("hostnamectl"),   QStringLiteral("passwd"),
            QStringLiteral("z7_settime.sh"), QStringLiteral("z7_poweroff.sh"), QStringLiteral("pppd"),
            QStringLiteral("route"),         QStringLiteral("ip"),            QStringLiteral("ifconfig"),
            QStringLiteral("systemctl"),     QStringLiteral("wpa_cli"),       QStringLiteral("S40network"),
            QStringLiteral("S41wifi"),       QStringLiteral("S45ifplugd")};
        return machine.contains(program.section(QLatin1Char('/'), -1));
    }
    // Programs kept from running, in the order they were asked for.
    QStringList keptCalls;

    int run(const QString &program, const QStringList &args, const QString &outFile = QString(),
            int timeoutMs = 120000, const QString &workDir = QString(),
            const QStringList &env = QStringList(), bool noWindow = false) override
    {
        if (kept(program)) {
            keptCalls << program;
            return 0;
        }
        return MRunner::run(program, args, outFile, timeoutMs, workDir, env, noWindow);
    }
    int runWithInput(const QString &program, const QStringList &args, const QByteArray &input, QByteArray *output,
                     int timeoutMs = 120000) override
    {
        if (kept(program)) {
            keptCalls << program;
            if (output)
                output->clear();
            return 0;
        }
        return MRunner::runWithInput(program, args, input, output, timeoutMs);
    }
    int runOutput(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err,
                  int timeoutMs = 120000) override
    {
        if (kept(program)) {
            keptCalls << program;
            if (out)
                out->clear();
            if (err)
                err->clear();
            return 0;
        }
        return MRunner::runOutput(program, args, out, err, timeoutMs);
    }
    QProcess *startReading(const QString &program, const QStringList &args, QObject *parent) override
    {
        if (kept(program)) {
            keptCalls << program;
            return nullptr;
        }
        return MRunner::startReading(program, args, parent);
    }
    bool startProcess(QProcess *process, const QString &program, const QStringList &args,
                      int timeoutMs = 30000) override
    {
        if (kept(program)) {
            keptCalls << program;
            return false;
        }
        return MRunner::startProcess(process, program, args, timeoutMs);
    }
    bool startDetached(const QString &program, const QStringList &args, const QString &workDir,
                       const QStringList &env = QStringList(), qint64 *pid = nullptr) override
    {
        if (kept(program)) {
            keptCalls << program;
            return true;
        }
        return MRunner::startDetached(program, args, workDir, env, pid);
    }
};

} // namespace z7test

#endif
