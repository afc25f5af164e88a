#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace {
const char kMark[] = "z7DeviceWindow";
const char kWanted[] = "z7DeviceWindowWanted";

bool panelOpen = true;

QList<QPointer<QPushButton>> &panelKeys()
{
    static QList<QPointer<QPushButton>> keys;
    return keys;
}

void refreshKeys()
{
    const bool inUse = DeviceWindows::inUse();
    for (QPushButton *k : panelKeys())
        if (k) {
            k->setText(panelOpen ? QStringLiteral("Скрыть\nсимуляторы") : QStringLiteral("Симуляторы"));
            k->setVisible(inUse);
        }
}

// The dialogs on screen stay over the simulators' windows.
void raiseDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !DeviceWindows::isMarked(w) && (w->isModal() || qobject_cast<QDialog *>(w)))
            w->raise();
}

// Shows the windows over the screen; the window that had the keyboard keeps
// it (a platform may hand it to a window as it maps).
void showKeepingKeyboard(const QList<QWidget *> &windows)
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    for (QWidget *w : windows) {
        w->show();
        w->raise();
    }
    raiseDialogs();
    // The platform's word on the mapped windows comes first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (active && !DeviceWindows::isMarked(active) && QApplication::activeWindow() != active)
        active->activateWindow();
}

QList<QWidget *> wantedWindows()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (DeviceWindows::isMarked(w) && DeviceWindows::isShown(w))
            out << w;
    return out;
}
} // namespace

void DeviceWindows::mark(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kMark, true);
    // Shown over the desk, a simulator's window leaves the keyboard where it is.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
}

bool DeviceWindows::isMarked(const QWidget *w)
{
    return w && w->property(kMark).toBool();
}

void DeviceWindows::show(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kWanted, true);
    refreshKeys();
    if (!panelOpen)
        return;
    w->show();
    w->raise();
    raiseDialogs();
}

void DeviceWindows::hide(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kWanted, false);
    w->hide();
    refreshKeys();
}

bool DeviceWindows::isShown(const QWidget *w)
{
    return w && w->property(kWanted).toBool();
}

bool DeviceWindows::inUse()
{
    return !wantedWindows().isEmpty();
}

bool DeviceWindows::isOpen()
{
    return panelOpen;
}

void DeviceWindows::setOpen(bool open)
{
    panelOpen = open;
    refreshKeys();
    const QList<QWidget *> windows = wantedWindows();
    if (open) {
        showKeepingKeyboard(windows);
        return;
    }
    for (QWidget *w : windows)
        w->hide();
}

void DeviceWindows::addKey(QPushButton *key)
{
    if (!key || panelKeys().contains(key))
        return;
    panelKeys().removeAll(nullptr);
    panelKeys() << key;
    key->setFocusPolicy(Qt::NoFocus);
    QObject::connect(key, &QPushButton::clicked, key, [] { setOpen(!panelOpen); });
    refreshKeys();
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
    raiseDialogs();
    return raised;
}
