/*
 * Shows a press by swapping style sheets: the press keeps the current one in savedStyle and sets
 * its own colours, and the release puts the kept one back.
 */
#include "ui/MPushButton.h"

#include "ui/Keys.h"

#include <QKeyEvent>
#include <QMouseEvent>

void MPushButton::setEnabled(bool on)
{
    if (on)
        return;
    isEnabledFlag = false;
    setStyleSheet(QStringLiteral("color: rgb(110,110,110); background: rgb(047,046,046)"));
}

// An accepted key goes no further: the parent widget does not get it.
void MPushButton::keyPressEvent(QKeyEvent *ev) { ev->accept(); }

void MPushButton::mousePressEvent(QMouseEvent *ev)
{
    if (!isEnabledFlag)
        return;
    if (ev->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(ev);
        return;
    }
    savedStyle = styleSheet();
    klavSound(QStringLiteral("undef"));
    setStyleSheet(QStringLiteral("color: rgb(047,046,046); background: rgb(098,147,168)"));
    emit mousePressLeftButton();
    ev->accept();
}

void MPushButton::mouseReleaseEvent(QMouseEvent *ev)
{
    if (!isEnabledFlag)
        return;
    if (ev->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(ev);
        return;
    }
    // Restored before the signals, so a style sheet set by a slot stays.
    setStyleSheet(savedStyle);
    emit mouseReleaseLeftButton();
    emit clicked();
    ev->accept();
}
