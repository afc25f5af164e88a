#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {
const char kMark[] = "z7DeviceWindow";
}

void DeviceWindows::mark(QWidget *w)
{
    if (w)
        w->setProperty(kMark, true);
}

bool DeviceWindows::isMarked(const QWidget *w)
{
    return w && w->property(kMark).toBool();
}

QList<QWidget *> DeviceWindows::raiseAll()
{
    QList<QWidget *> raised;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && isMarked(w)) {
            w->raise();
            raised << w;
        }
    }
    return raised;
}
