/*
 * Builds a modal dialog whose geometry, colours and fonts are all set in the constructor. The
 * buttons, the keys and the timer meet in the same few slots, so each way out ends in accept() or
 * reject(). Scrolling moves firstLine through textLines and rewrites teText from there.
 */
#include "ui/DlgErrWin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "app/SysLoad.h"
#include "ui/ErrLoadWin.h"
#include "ui/PopupWins.h"

DlgErrWin::DlgErrWin(QWidget *parent, int width, int height, const QString &text) : QDialog(parent)
{
    // The text is only split and kept here; teText stays empty until a scroll step or the owner of
    // the dialog fills it. "A\r\nB" gives two lines.
    if (!text.isEmpty()) {
        textLines = text.split(QStringLiteral("\r\n"));
        lineCount = textLines.size();
    }
    setObjectName(QStringLiteral("DlgErrWin"));
    // A zero size means the parent's size, or the screen's when there is no parent.
    dlgWidth = width ? width : (parent ? parent->width() : dk_width);
    dlgHeight = height ? height : (parent ? parent->height() : dk_height);
    setGeometry(0, 0, dlgWidth, dlgHeight);
    const int W = dlgWidth;
    // The height is laid out in twentieths. At 800 by 600, u is 30, h 400 and q 180: OK spans 20
    // to 380, Cancel 420 to 780, and Up and Down split Cancel's span at 600.
    const int u = dlgHeight / 20;
    const int h = W / 2;
    const int q = (h - 40) / 2;

    lbTitle = new QLabel(tr("Ошибки при загрузке системы"), this);
    lbTitle->setGeometry(0, 0, W, 2 * u);
    lbTitle->setAlignment(Qt::AlignCenter);
    teText = new QTextEdit(this);
    teText->setGeometry(5, 2 * u, W - 10, 15 * u);
    pbOK = new QPushButton(this);
    pbOK->setGeometry(20, 17 * u - 10, h - 40, 3 * u - 10);
    pbCancel = new QPushButton(this);
    pbCancel->setGeometry(h + 20, 17 * u - 10, h - 40, 3 * u - 10);
    pbUp = new QPushButton(this);
    pbUp->setGeometry(h + 20, 17 * u - 10, q, 3 * u - 10);
    pbDn = new QPushButton(this);
    pbDn->setGeometry(h + 20 + q, 17 * u - 10, q, 3 * u - 10);
    pbUp->hide();
    pbDn->hide();
    // Keys are the dialog's own: a focused button does not take Return.
    for (QPushButton *pb : {pbOK, pbCancel, pbUp, pbDn})
        pb->setAutoDefault(false);

    // A window of its own over its owner (not a widget inside it, which the
    // owner's other windows would cover), modal, with the keyboard: the text
    // and the buttons take no focus, so Return and Escape reach the dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
    teText->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{teText, pbOK, pbCancel, pbUp, pbDn})
        w->setFocusPolicy(Qt::NoFocus);
    setStyleSheet(ErrLoadWin::scheme("BELnaSER"));
    teText->setStyleSheet(ErrLoadWin::scheme("CHERnaBEL"));
    pbOK->setStyleSheet(ErrLoadWin::scheme("CHERnaSVETSER"));
    pbCancel->setStyleSheet(ErrLoadWin::scheme("CHERnaSVETSER"));

    const bool small = dk_height < 700;
    const QString family = QStringLiteral("MyriadPro-Regular");
    lbTitle->setFont(QFont(family, small ? 12 : 24, 50, false));
    teText->setFont(QFont(family, small ? 20 : 16, 50, false));
    pbOK->setFont(QFont(family, 20, 50, false));
    pbCancel->setFont(QFont(family, 20, 50, false));

    connect(pbCancel, &QPushButton::clicked, this, &DlgErrWin::pbCancel_clicked);
    connect(pbOK, &QPushButton::clicked, this, &DlgErrWin::pbOK_clicked);
    connect(pbUp, &QPushButton::clicked, this, &DlgErrWin::pbUp_clicked);
    connect(pbDn, &QPushButton::clicked, this, &DlgErrWin::pbDn_clicked);
    tmTimeout = new QTimer(this);
    connect(tmTimeout, &QTimer::timeout, this, &DlgErrWin::slTimeout);
    setFocus();
}

void DlgErrWin::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    bringForward(this);
}

void DlgErrWin::setTimeout(int seconds)
{
    // A call while the timer runs starts the count again from the full time.
    timeoutSec = seconds;
    tmTimeout->start(seconds * 1000);
}

void DlgErrWin::stopTimeout()
{
    tmTimeout->stop();
}

void DlgErrWin::pbOK_clicked()
{
    accept();
}

void DlgErrWin::pbCancel_clicked()
{
    reject();
}

void DlgErrWin::showLines()
{
    // Lines above firstLine are dropped: with three lines and firstLine 1, the last two show.
    teText->setText(textLines.mid(firstLine).join(QStringLiteral("\r\n")));
}

void DlgErrWin::pbUp_clicked()
{
    if (firstLine > 0) {
        --firstLine;
        showLines();
    }
}

void DlgErrWin::pbDn_clicked()
{
    if (firstLine < lineCount) {
        ++firstLine;
        showLines();
    }
}

void DlgErrWin::slTimeout()
{
    // The timer repeats by default, so it is stopped before the dialog ends.
    tmTimeout->stop();
    pbCancel_clicked();
}

void DlgErrWin::keyPressEvent(QKeyEvent *ev)
{
    // Keypad keys carry a modifier of their own, which is masked out so that keypad Enter matches.
    // Other modifiers stay in the sum, so Ctrl+Return does not accept here. Up and Down scroll
    // even while their buttons are hidden.
    const int c = ev->key() + int(ev->modifiers() & ~Qt::KeypadModifier);
    if (c == Qt::Key_Return || c == Qt::Key_Enter)
        pbOK_clicked();
    else if (c == Qt::Key_Escape)
        pbCancel_clicked();
    else if (c == Qt::Key_Up)
        pbUp_clicked();
    else if (c == Qt::Key_Down)
        pbDn_clicked();
    else
        QDialog::keyPressEvent(ev);
}
