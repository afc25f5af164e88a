#ifndef Z7_COMMON_OPERATORMESSAGE_H
#define Z7_COMMON_OPERATORMESSAGE_H

// A message the model shows to the operator and waits to be acknowledged.
// The model never includes window code: the window floor installs the hook
// that puts up the message window (ui/OperatorMessageWin). Without a hook
// (a program or test without windows) the message goes to the error log.

#include <QString>

using OperatorMessageHook = void (*)(const QString &title, const QString &text);

// Installs the hook (null removes it); returns the one installed before.
OperatorMessageHook setOperatorMessageHook(OperatorMessageHook hook);

// Shows title and text to the operator and returns once acknowledged.
void operatorMessage(const QString &title, const QString &text);

// A question with the answers "Да" and "Нет"; the window floor installs the
// window that asks it. True for "Да".
using OperatorQuestionHook = bool (*)(const QString &title, const QString &text);

OperatorQuestionHook setOperatorQuestionHook(OperatorQuestionHook hook);

// Asks the operator; without a hook the question and noHook, the answer
// taken, go to the log.
[[nodiscard]] bool operatorQuestion(const QString &title, const QString &text, bool noHook);

#endif
