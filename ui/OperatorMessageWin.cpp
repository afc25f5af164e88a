#include "ui/OperatorMessageWin.h"

#include "common/OperatorMessage.h"

#include <QMessageBox>

void OperatorMessageWin::install()
{
    setOperatorMessageHook(&OperatorMessageWin::show);
}

void OperatorMessageWin::show(const QString &title, const QString &text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
