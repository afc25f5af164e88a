#include "ui/DeviceWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

namespace {
const char kMark[] = "z7DeviceWindow";
const char kWanted[] = "z7DeviceWindowWanted";
const char kHome[] = "z7DeviceWindowHome";
const char kHomeSize[] = "z7DeviceWindowHomeSize";

bool panelOpen = true;

// The last full window brought forward.
QPointer<QWidget> &servedWindow()
{
    static QPointer<QWidget> served;
    return served;
}

bool isDialog(const QWidget *w)
{
    return w->isModal() || qobject_cast<const QDialog *>(w);
}

// The keys a simulator's window must leave free: those of the window served
// and of the dialogs over it.
QVector<QRect> keysToLeaveFree()
{
    // The full window with the keyboard, else the last one brought forward.
    QWidget *served = QApplication::activeWindow();
    if (!served || DeviceWindows::isMarked(served) || isDialog(served))
        served = servedWindow();
    if (served && !served->isVisible())
        served = nullptr;
    QVector<QRect> keys;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || DeviceWindows::isMarked(w) || (w != served && !isDialog(w)))
            continue;
        for (const QAbstractButton *k : w->findChildren<QAbstractButton *>())
            if (k->isVisible())
                keys << QRect(k->mapToGlobal(QPoint(0, 0)), k->size());
    }
    return keys;
}

// Where a window of this size stands nearest to its home on the screen,
// over none of the rectangles given; nothing when no place is free.
std::optional<QPoint> freePlace(const QSize &size, const QPoint &home, const QRect &screen, const QVector<QRect> &busy)
{
    // A free place touches the screen's edge or a busy rectangle on each axis.
    QVector<int> xs{home.x(), screen.left(), screen.right() - size.width() + 1};
    QVector<int> ys{home.y(), screen.top(), screen.bottom() - size.height() + 1};
    for (const QRect &r : busy) {
        xs << r.right() + 1 << r.left() - size.width();
        ys << r.bottom() + 1 << r.top() - size.height();
    }
    std::optional<QPoint> best;
    qint64 bestDist = std::numeric_limits<qint64>::max();
    for (int x : xs) {
        for (int y : ys) {
            const QRect place(QPoint(x, y), size);
            if (!screen.contains(place))
                continue;
            const qint64 dx = x - home.x();
            const qint64 dy = y - home.y();
            const qint64 dist = dx * dx + dy * dy;
            if (dist >= bestDist)
                continue;
            if (std::none_of(busy.cbegin(), busy.cend(), [&](const QRect &r) { return r.intersects(place); })) {
                best = place.topLeft();
                bestDist = dist;
            }
        }
    }
    return best;
}

// Moves the simulators' windows on screen off the keys of the window served
// and off each other, each as near its own home as there is room. A window
// that allows a smaller size (the tape, which scrolls) takes the largest
// that has room when its own size has none; where nothing has room it stays
// at home in its own size.
void placeWindows(const QList<QWidget *> &windows)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QVector<QRect> busy = keysToLeaveFree();
    for (QWidget *w : windows) {
        const QSize frame = w->frameGeometry().size() - w->size();
        if (!w->property(kHome).isValid()) {
            w->setProperty(kHome, w->frameGeometry().topLeft());
            w->setProperty(kHomeSize, w->size());
        }
        const QPoint home = w->property(kHome).toPoint();
        const QSize full = w->property(kHomeSize).toSize();
        const QSize least = w->minimumSize().isEmpty() ? full : w->minimumSize().boundedTo(full);
        const int step = 16;
        QSize size = full;
        std::optional<QPoint> at;
        for (int wd = full.width(); !at && wd >= least.width(); wd -= step)
            for (int ht = full.height(); !at && ht >= least.height(); ht -= step) {
                at = freePlace(QSize(wd, ht) + frame, home, room, busy);
                if (at)
                    size = QSize(wd, ht);
            }
        if (!at) {
            at = home;
            size = full;
        }
        if (size != w->size())
            w->resize(size);
        if (*at != w->frameGeometry().topLeft())
            w->move(*at);
        busy << QRect(*at, size + frame);
    }
}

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

// A dialog that comes up moves the simulators' windows on screen off its keys.
class DialogWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && !DeviceWindows::isMarked(w) && isDialog(w)) {
                QList<QWidget *> shown;
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible() && DeviceWindows::isMarked(t))
                        shown << t;
                placeWindows(shown);
            }
        }
        return false;
    }
};

void watchDialogs()
{
    static QPointer<DialogWatch> watch;
    if (!watch && qApp) {
        watch = new DialogWatch(qApp);
        qApp->installEventFilter(watch);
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
    placeWindows(windows);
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
    watchDialogs();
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
    placeWindows(wantedWindows());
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

QList<QWidget *> DeviceWindows::raiseAll(QWidget *served)
{
    if (served)
        servedWindow() = served;
    QList<QWidget *> raised;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isMarked(w))
            raised << w;
    placeWindows(raised);
    for (QWidget *w : raised)
        w->raise();
    raiseDialogs();
    return raised;
}
