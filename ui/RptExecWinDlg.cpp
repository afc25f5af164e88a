#include "ui/RptExecWinDlg.h"

#include "common/Globals.h"
#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

RptExecWinDlg::RptExecWinDlg(bool *ok, QWidget *parent, bool cancellable) : QDialog(parent), flOtmena(cancellable)
{
    setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    KbdWid kw;
    stateWid = kw.widkbdWidget(QStringLiteral("Доп. компоненты/Состояние отчёта"), QStringLiteral("RptExecWinDlg"),
                               this, nullptr, 0, nullptr, true, true, false);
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
        connect(pbOtmena, &QPushButton::clicked, this, &RptExecWinDlg::snOtmena);
    else
        pbOtmena->hide();
    resizeOnWid(this, stateWid);
    setWidVisible(stateWid);
    const int areaW = parent ? parent->width() : dk_width;
    const int areaH = parent ? parent->height() : dk_height;
    move((areaW - width()) / 2, (areaH - height()) / 2);
}

void RptExecWinDlg::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
    ev->accept();
}
