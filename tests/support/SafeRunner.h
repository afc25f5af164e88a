#ifndef Z7_TESTS_SUPPORT_SAFERUNNER_H
#define Z7_TESTS_SUPPORT_SAFERUNNER_H

// The test programs' default runner: outside programs run as in the
// program, except those that would set the machine's clock or switch it off,
// which answer success without running. A test that checks such a call puts
// its own runner in place.
#include "MRunner.h"

#include <QStringList>

namespace z7test {

class SafeRunner : public MRunner
{
public:
    int run(const QString &program, const QStringList &args, const QString &outFile = QString(),
            int timeoutMs = 120000) override
    {
        static const QStringList machine{QStringLiteral("date"),     QStringLiteral("hwclock"),
                                         QStringLiteral("reboot"),   QStringLiteral("poweroff"),
                                         QStringLiteral("shutdown"), QStringLiteral("halt")};
        const QString name = program.section(QLatin1Char('/'), -1);
        if (machine.contains(name))
            return 0;
        return MRunner::run(program, args, outFile, timeoutMs);
    }
    bool startDetached(const QString &program, const QStringList &args, const QString &workDir,
                       const QStringList &env = QStringList()) override
    {
        const QString name = program.section(QLatin1Char('/'), -1);
        if (name == QLatin1String("reboot") || name == QLatin1String("poweroff"))
            return true;
        return MRunner::startDetached(program, args, workDir, env);
    }
};

} // namespace z7test

#endif
