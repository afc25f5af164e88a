#include "MLinuxFunction.h"

#include "MRunFunction.h"

static QString commandOutput(const QString &program, const QStringList &args)
{
    QByteArray out;
    MRunFunction::runExtProgrammOutput(program, args, 1000, &out);
    return QString::fromLocal8Bit(out).simplified().trimmed();
}

QString MLinuxFunction::getHostName()
{
    return commandOutput(QStringLiteral("hostname"), QStringList());
}

QString MLinuxFunction::getUserName()
{
    return commandOutput(QStringLiteral("id"), QStringList() << QStringLiteral("-u") << QStringLiteral("-n"));
}
