#include "ui/LineEdit.h"

#include <QKeyEvent>

#include "ui/Keys.h"

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent) {}

void LineEdit::keyPressEvent(QKeyEvent *ev)
{
    if (pereklRusLat(ev)) {
        emit sgRusLat();
        return;
    }
    if (ev->key() == Qt::Key_F1) {
        emit sgHelp(ev);
        return;
    }
    if (ev->modifiers() & Qt::ControlModifier)
        return;
    const QString c = latToRus(ev);
    if (!c.isEmpty()) {
        QKeyEvent typed(QEvent::KeyPress, ev->key(), Qt::NoModifier, c);
        QLineEdit::keyPressEvent(&typed);
        // A key the line does not take (a line only shown, as the payout's
        // sum the window types itself) goes on to the window, as the key
        // passed unchanged below does: under the Russian layout the digits
        // are given too.
        ev->setAccepted(typed.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(ev);
}
