#include "common/OperatorMessage.h"

#include "common/SysLog.h"

namespace {
OperatorMessageHook installedHook = nullptr;
OperatorQuestionHook questionHook = nullptr;
}

OperatorQuestionHook setOperatorQuestionHook(OperatorQuestionHook hook)
{
    const OperatorQuestionHook old = questionHook;
    questionHook = hook;
    return old;
}

bool operatorQuestion(const QString &title, const QString &text, bool noHook)
{
    if (questionHook)
        return questionHook(title, text);
    SysLog::logText(title + QLatin1String(": ") + text + (noHook ? QLatin1String(" Да") : QLatin1String(" Нет")));
    return noHook;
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
