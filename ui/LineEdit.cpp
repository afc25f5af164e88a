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
        return;
    }
    QLineEdit::keyPressEvent(ev);
}
