#include "fiscal/win/FrErrCaseWin.h"

#include "fiscal/FrHelpers.h"
#include "ui/PopupWins.h"

void FrErrCaseWin::install()
{
    frErrCaseHook = [](const QString &title, const QString &text, const QString &first, const QString &second,
                       QWidget *parent) {
        return errCase(title, text, first, second, true, parent, false, false, 24, 1, 0, 0);
    };
}
