/*
 * Turns left-button drags into scroll bar movement. A press stores the pointer's height in lastY;
 * each move shifts the bar by the distance since then and stores the new height.
 */
#include "win/mScroller.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

QAbstractScrollArea *scrolledView(QObject *parent)
{
    if (auto *v = qobject_cast<QTreeWidget *>(parent))
        return v;
    if (auto *v = qobject_cast<QTextEdit *>(parent))
        return v;
    if (auto *v = qobject_cast<QTableWidget *>(parent))
        return v;
    if (auto *v = qobject_cast<QTextBrowser *>(parent))
        return v;
    if (auto *v = qobject_cast<QListWidget *>(parent))
        return v;
    return nullptr;
}

} // namespace

mScroller::mScroller(QObject *parent)
    : QObject(parent)
{
}

bool mScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            lastY = me->localPos().y();
    } else if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton) {
            // The filter sits on the viewport, so the view is its parent; a parent of another kind
            // gives null and no scrolling.
            if (QAbstractScrollArea *view = scrolledView(watched->parent())) {
                QScrollBar *bar = view->verticalScrollBar();
                // With the bar at 100, a drag from height 50 up to 30 sets 100 - 30 + 50 = 120.
                // QScrollBar keeps the value within its range.
                bar->setValue(int(bar->value() - me->localPos().y() + lastY));
                lastY = me->localPos().y();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
