/*
 * Turns presses and releases of the left button into signals and accepts them; events of the other
 * buttons go on to QLabel.
 */
#include "ui/MLabel.h"

#include <QMouseEvent>

MLabel::MLabel(QWidget *parent) : QLabel(parent) {}

void MLabel::mousePressEvent(QMouseEvent *ev)
{
    if (ev->button() == Qt::LeftButton) {
        emit mousePressLeftButton();
        ev->accept();
        return;
    }
    QLabel::mousePressEvent(ev);
}

void MLabel::mouseReleaseEvent(QMouseEvent *ev)
{
    if (ev->button() == Qt::LeftButton) {
        emit mouseReleaseLeftButton();
        ev->accept();
        return;
    }
    QLabel::mouseReleaseEvent(ev);
}
