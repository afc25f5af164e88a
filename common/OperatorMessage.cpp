#include "common/OperatorMessage.h"

#include "common/SysLog.h"

namespace {
OperatorMessageHook installedHook = nullptr;
}

OperatorMessageHook setOperatorMessageHook(OperatorMessageHook hook)
{
    const OperatorMessageHook old = installedHook;
    installedHook = hook;
    return old;
}

void operatorMessage(const QString &title, const QString &text)
{
    if (installedHook)
        installedHook(title, text);
    else
        SysLog::logErrT(title + QLatin1String(": ") + text);
}
