#include "admin/win/RptExecWin.h"

#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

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
    KbdWid kw;
    stateWid = kw.widkbdWidget(QStringLiteral("Доп. компоненты/Состояние отчёта"), QStringLiteral("RptExecWin"), this,
                               nullptr, 0, nullptr, true, true, false);
    if (stateWid.widget) {
        lbTitle = stateWid.widget->findChild<QLabel *>(QStringLiteral("Title"));
        lbState = stateWid.widget->findChild<QLabel *>(QStringLiteral("State"));
        pbOtmena = stateWid.widget->findChild<QPushButton *>(QStringLiteral("Otmena"));
    }
    const bool built = lbTitle && lbState && pbOtmena;
    if (ok)
        *ok = built;
    if (!built)
        return;
    if (cancellable)
        connect(pbOtmena, &QPushButton::clicked, this, &RptExecWin::snOtmena);
    else
        pbOtmena->hide();
    resizeOnWid(this, stateWid);
    setWidVisible(stateWid);
}

void RptExecWin::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
    ev->accept();
}
