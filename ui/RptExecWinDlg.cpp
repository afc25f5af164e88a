/*
 * Builds a frameless report-state window with a title, a state line and a cancel button, centred
 * in its parent's area. The constructor leaves the building to buildRptState(), which can fill
 * another owner widget in the same way, and reports the result through ok. The button and Esc both
 * end in the snOtmena signal, and only when cancelling is allowed.
 */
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
    RptStateParts parts;
    const bool built = buildRptState(this, QStringLiteral("RptExecWinDlg"), cancellable, &parts);
    stateWid = parts.wid;
    lbTitle = parts.title;
    lbState = parts.state;
    pbOtmena = parts.otmena;
    if (ok)
        *ok = built;
    if (!built)
        return;
    if (cancellable)
        connect(pbOtmena, &QPushButton::clicked, this, &RptExecWinDlg::snOtmena);
    const int areaW = parent ? parent->width() : dk_width;
    const int areaH = parent ? parent->height() : dk_height;
    move((areaW - width()) / 2, (areaH - height()) / 2);
}

bool buildRptState(QWidget *owner, const QString &objName, bool cancellable, RptStateParts *parts)
{
    KbdWid kw;
    parts->wid = kw.widkbdWidget(QStringLiteral("Доп. компоненты/Состояние отчёта"), objName, owner, nullptr, 0,
                                 nullptr, true, true, false);
    if (QWidget *w = parts->wid.widget) {
        parts->title = w->findChild<QLabel *>(QStringLiteral("Title"));
        parts->state = w->findChild<QLabel *>(QStringLiteral("State"));
        parts->otmena = w->findChild<QPushButton *>(QStringLiteral("Otmena"));
    }
    // All three parts must be found, the button too even when it is to be hidden.
    if (!parts->title || !parts->state || !parts->otmena)
        return false;
    if (!cancellable)
        parts->otmena->hide();
    resizeOnWid(owner, parts->wid);
    setWidVisible(parts->wid);
    return true;
}

void RptExecWinDlg::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
    // Accepted without QDialog's own handling, so Esc does not close the window by itself.
    ev->accept();
}
