#include "ui/SetRptExecWin.h"

#include "admin/win/RptExecWin.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

bool SetRptExecWin::setWin(QWidget *parent, const QString &title, bool *cancelFlag, bool cancellable)
{
    delWin();
    otmenaFlag = cancelFlag;
    if (otmenaFlag)
        *otmenaFlag = false;
    rptWin = new RptExecWin(&rptWinOk, parent, cancellable, QString());
    if (!rptWinOk) {
        delete rptWin;
        rptWin = nullptr;
        return false;
    }
    rptWin->show();
    rptWin->title->setText(title);
    connect(rptWin->otmena, &QPushButton::clicked, this, &SetRptExecWin::slOtmena);
    connect(rptWin, &RptExecWin::snOtmena, this, &SetRptExecWin::slOtmena);
    QCoreApplication::processEvents();
    return true;
}

void SetRptExecWin::setTitle(const QString &text)
{
    if (rptWin && rptWinOk)
        rptWin->title->setText(text);
}

void SetRptExecWin::setState(const QString &text)
{
    if (rptWin && rptWinOk)
        rptWin->state->setText(text);
}

void SetRptExecWin::delWin()
{
    delete rptWin;
    rptWin = nullptr;
    rptWinOk = false;
}

void SetRptExecWin::slOtmena()
{
    if (otmenaFlag)
        *otmenaFlag = true;
}
