/*
 * Hides and shows the cursor through Qt's stack of override cursors, and keeps the background
 * colour in the application palette.
 */
#include "win/MScreenFunction.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>

namespace {

bool blankCursorOn()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::BlankCursor;
}

} // namespace

void MScreenFunction::cursorOff()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Pushing one blank cursor at most means that a single restore in cursorOn is enough.
    if (!blankCursorOn())
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    QCoreApplication::processEvents();
}

void MScreenFunction::cursorOn()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Another override cursor, such as a wait cursor, is left in place.
    if (blankCursorOn())
        QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}

void MScreenFunction::setScreenBackground(const QColor &color)
{
    QPalette p = QApplication::palette();
    p.setBrush(QPalette::Window, QBrush(color));
    QApplication::setPalette(p);
}

QColor MScreenFunction::screenBackground()
{
    return QApplication::palette().brush(QPalette::Window).color();
}
