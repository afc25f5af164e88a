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

#endif
