/*
 * Turns a clicked key into its position and emits it, unless senderKxy gives a k of -1.
 */
#include "ui/KbdWin.h"

#include "ui/StdWin.h"

KbdWin::KbdWin(const QString &name, QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    setObjectName(name);
}

void KbdWin::pbClicked()
{
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}

void KbdWin::pbOK_clicked() { accept(); }

void KbdWin::pbCancel_clicked() { reject(); }
