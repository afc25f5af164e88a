#include "admin/win/RptExecWin.h"

#include "ui/RptExecWinDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

RptExecWin::RptExecWin(bool *ok, QWidget *parent, bool cancellable, const QString &name)
    : QWidget(parent), flOtmena(cancellable)
{
    setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    RptStateParts parts;
    const bool built = buildRptState(this, QStringLiteral("RptExecWin"), cancellable, &parts);
    stateWid = parts.wid;
    lbTitle = parts.title;
    lbState = parts.state;
    pbOtmena = parts.otmena;
    if (ok)
        *ok = built;
    if (built && cancellable)
        connect(pbOtmena, &QPushButton::clicked, this, &RptExecWin::snOtmena);
}

void RptExecWin::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
    ev->accept();
}
