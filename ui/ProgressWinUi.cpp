/*
 * Registers a maker through which ProgressWin creates windows of this kind, and gives access to
 * the underlying widget.
 */
#include "ui/ProgressWinUi.h"

#include "admin/win/RptExecWin.h"

#include <QWidget>

void ProgressWinUi::activate()
{
    if (win.rptWin) {
        win.rptWin->activateWindow();
        win.rptWin->setFocus();
    }
}

QWidget *ProgressWinUi::widget() const
{
    return win.rptWin;
}

void ProgressWinUi::install()
{
    ProgressWin::setMaker([](QObject *parent, bool cancellable, bool *cancelFlag) -> ProgressWin * {
        auto *w = new ProgressWinUi;
        QWidget *pw = qobject_cast<QWidget *>(parent);
        // A parent that isn't a widget arrives as null; if setWin fails, the new object is deleted
        // and the caller gets null.
        if (!w->win.setWin(pw, QString(), cancelFlag, cancellable)) {
            delete w;
            return nullptr;
        }
        return w;
    });
}
