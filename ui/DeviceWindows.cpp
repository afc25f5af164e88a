#include "ui/DeviceWindows.h"

#include "common/Globals.h"
#include "ui/MLabel.h"
#include "ui/MPushButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace {
const char kMark[] = "z7DeviceWindow";
// The order in which the windows asked to be seen (0: not asked).
const char kWanted[] = "z7DeviceWindowWanted";
int askCount = 0;
// Where the window stands and its size while it covers nothing (its own
// place), and the geometry the panel gave it last: a window found elsewhere
// was put there by its owner, and that is its own place from then on.
const char kHome[] = "z7DeviceWindowHome";
const char kFull[] = "z7DeviceWindowFull";
const char kPlaced[] = "z7DeviceWindowPlaced";
// The order in which the other windows came up or were raised: a window
// shown or raised later covers the earlier ones (there may be no window
// manager to ask).
const char kStack[] = "z7DeviceWindowStack";

bool panelOpen = true;
int stackCount = 0;

// What a touch acts on: keys of any class, the touch labels, the pick
// lists. A table's own corner button belongs to the table.
bool isKey(const QWidget *w)
{
    if (!qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const MPushButton *>(w)
        && !qobject_cast<const MLabel *>(w) && !qobject_cast<const QComboBox *>(w))
        return false;
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return false;
    return true;
}

// What the cashier reads or types into: the entry lines, the totals, the
// status texts and the messages. A simulator's window stays off them while
// it has room; the receipt and the lists it may cover.
bool isText(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QProgressBar *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Where a text widget shows its text: the lines written in a message box (a
// read-only text box) or in a label of several lines, the whole of an entry
// line, a one-line label (whose text may grow) or a bar.
QRect textArea(const QWidget *w)
{
    if (const auto *box = qobject_cast<const QTextEdit *>(w)) {
        if (!box->isReadOnly())
            return globalRect(w);
        if (box->document()->isEmpty())
            return QRect();
        const QWidget *view = box->viewport();
        const QSize written(int(std::ceil(box->document()->idealWidth())), int(std::ceil(box->document()->size().height())));
        return QRect(view->mapToGlobal(QPoint(0, 0)), written.boundedTo(view->size()));
    }
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        const QString text = label->text();
        const bool lines = label->wordWrap() || text.contains(QLatin1Char('\n'));
        if (lines && !text.isEmpty() && !label->pixmap() && label->textFormat() != Qt::RichText
            && !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            const QRect inside = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect used = label->fontMetrics().boundingRect(inside, flags, text).intersected(inside);
            return QRect(label->mapToGlobal(used.topLeft()), used.size());
        }
    }
    return globalRect(w);
}

struct Obstacles
{
    QVector<QRect> keys;
    QVector<QRect> texts;
    // What the person must read whatever the room, on the window he works
    // in (the one that came up or was raised last): its entry lines, the
    // entries of a menu to choose from, and every text of a window that
    // shows no receipt or list (its fields: a caption and its value).
    QVector<QRect> fields;
};

// A menu's list of entries (not a table, where the receipt's lines are).
bool isMenuList(const QWidget *w)
{
    return qobject_cast<const QListView *>(w) && w->isVisible();
}

// The texts of the entries a menu shows.
void menuEntries(const QListView *list, QVector<QRect> *out)
{
    const QAbstractItemModel *model = list->model();
    if (!model)
        return;
    const QRect seen = list->viewport()->rect();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex i = model->index(row, list->modelColumn(), list->rootIndex());
        const QRect cell = list->visualRect(i).intersected(seen);
        if (cell.isEmpty())
            continue;
        const int width = list->fontMetrics().horizontalAdvance(i.data(Qt::DisplayRole).toString()) + 8;
        const QRect text(cell.topLeft(), QSize(qMin(width, cell.width()), cell.height()));
        *out << QRect(list->viewport()->mapToGlobal(text.topLeft()), text.size());
    }
}

// The texts of the records a table of a dialog shows (the goods search's
// list, a table window's rows): what the person chooses from there.
void tableEntries(const QTableView *table, QVector<QRect> *out)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    const QRect seen = table->viewport()->rect();
    for (int row = 0; row < model->rowCount(table->rootIndex()); ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int col = 0; col < model->columnCount(table->rootIndex()); ++col) {
            const QModelIndex i = model->index(row, col, table->rootIndex());
            const QRect cell = table->visualRect(i).intersected(seen);
            const QString text = i.data(Qt::DisplayRole).toString().trimmed();
            if (cell.isEmpty() || text.isEmpty())
                continue;
            QFont font = table->font();
            const QVariant f = i.data(Qt::FontRole);
            if (f.canConvert<QFont>())
                font = f.value<QFont>();
            const int width = qMin(QFontMetrics(font).horizontalAdvance(text) + 8, cell.width());
            const bool right = i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
            const QRect r(right ? cell.right() - width + 1 : cell.left(), cell.top(), width, cell.height());
            *out << QRect(table->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
    }
}

// The keys and texts on the windows other than the simulators': of every
// window on screen, but those that a window shown or raised after it covers
// whole. A key that a part of its own window covers for a moment (a message
// over the desk's keys) counts: the panel stays where it is when the part
// goes.
Obstacles obstacles()
{
    QList<const QWidget *> tops;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !DeviceWindows::isMarked(w) && w->windowType() != Qt::ToolTip
            && w->windowType() != Qt::Desktop)
            tops << w;
    Obstacles out;
    const QWidget *inUse = nullptr;
    for (const QWidget *top : tops)
        if (!inUse || top->property(kStack).toInt() > inUse->property(kStack).toInt())
            inUse = top;
    for (const QWidget *top : tops) {
        const int order = top->property(kStack).toInt();
        QVector<QRect> above;
        for (const QWidget *o : tops)
            if (o->property(kStack).toInt() > order)
                above << o->frameGeometry();
        const auto hidden = [&](const QRect &r) {
            return r.isEmpty() || std::any_of(above.cbegin(), above.cend(), [&](const QRect &a) { return a.contains(r); });
        };
        const QList<QWidget *> all = top->findChildren<QWidget *>();
        const bool worked = top == inUse;
        const bool form = worked && std::none_of(all.cbegin(), all.cend(), [](const QWidget *w) {
            return qobject_cast<const QAbstractItemView *>(w) && w->isVisible();
        });
        const bool dialog = qobject_cast<const QDialog *>(top) != nullptr;
        for (const QWidget *w : all) {
            if (const auto *table = qobject_cast<const QTableView *>(w); table && worked && dialog && w->isVisible()) {
                QVector<QRect> entries;
                tableEntries(table, &entries);
                for (const QRect &r : entries)
                    if (!hidden(r))
                        out.fields << r;
                continue;
            }
            if (const auto *list = qobject_cast<const QListView *>(w); list && worked && isMenuList(w)) {
                QVector<QRect> entries;
                menuEntries(list, &entries);
                for (const QRect &r : entries)
                    if (!hidden(r))
                        out.fields << r;
                continue;
            }
            const bool key = isKey(w);
            if ((!key && !isText(w)) || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            const QRect r = key ? globalRect(w) : textArea(w);
            if (hidden(r))
                continue;
            const auto *line = qobject_cast<const QLineEdit *>(w);
            const auto *label = qobject_cast<const QLabel *>(w);
            // a picture or an empty place is no field to read
            const bool shows = !label || (!label->text().isEmpty() && !label->pixmap());
            (key ? out.keys : (form && shows) || (worked && line && !line->isReadOnly()) ? out.fields : out.texts) << r;
        }
    }
    return out;
}

// The screen the program works on: the size it was given ("размер экрана",
// less "дефект экрана") at the top left of the main screen, where its full
// windows stand.
QRect workingArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (dk_width > 0 && dk_height > 0)
        return QRect(screen ? screen->geometry().topLeft() : QPoint(), QSize(dk_width, dk_height));
    return screen ? screen->availableGeometry() : QRect();
}

bool isFree(const QRect &place, const QVector<QRect> &busy)
{
    return std::none_of(busy.cbegin(), busy.cend(), [&](const QRect &r) { return r.intersects(place); });
}

// A simulator's window to place: its own place and size, the smallest size
// it allows (the tape's window gets shorter and scrolls) and its frame.
struct Wanted
{
    QWidget *w;
    QPoint home;
    QSize full;
    QSize least;
    QSize frame;
    QPoint inset;  // of its inside in its frame
};

// Where the window stands and its size: the place of its frame (which it
// keeps as it maps and gets its frame) and the size of its inside.
QRect placeOf(const QWidget *w)
{
    return QRect(w->frameGeometry().topLeft(), w->size());
}

Wanted wanted(QWidget *w)
{
    if (!w->property(kHome).isValid() || w->property(kPlaced).toRect() != placeOf(w)) {
        w->setProperty(kHome, w->frameGeometry().topLeft());
        w->setProperty(kFull, w->size());
    }
    const QSize full = w->property(kFull).toSize();
    const QSize least = w->minimumSize().isEmpty() ? full : w->minimumSize().boundedTo(full);
    return Wanted{w,
                  w->property(kHome).toPoint(),
                  full,
                  least,
                  w->frameGeometry().size() - w->size(),
                  w->geometry().topLeft() - w->frameGeometry().topLeft()};
}

// Whether the window has room at its own place in this size. Its own place
// needs the room for its inside only, put at the edge by its frame or by its
// inside (a frame may stand over the edge).
bool freeAtHome(const Wanted &x, const QSize &size, const QRect &room, const QVector<QRect> &busy)
{
    return isFree(QRect(x.home, size + x.frame), busy)
           && (room.contains(QRect(x.home + x.inset, size)) || room.contains(QRect(x.home, size)));
}

// The free place of the window in this size nearest to its own: its own
// place when that is free, else one in the room that touches an edge of the
// room or of a busy rectangle on each axis.
std::optional<QPoint> freePlace(const Wanted &x, const QSize &inside, const QRect &room, const QVector<QRect> &busy)
{
    if (freeAtHome(x, inside, room, busy))
        return x.home;
    const QSize size = inside + x.frame;
    std::vector<int> xs{room.left(), room.right() - size.width() + 1};
    std::vector<int> ys{room.top(), room.bottom() - size.height() + 1};
    for (const QRect &r : busy) {
        xs.insert(xs.end(), {r.right() + 1, r.left() - size.width()});
        ys.insert(ys.end(), {r.bottom() + 1, r.top() - size.height()});
    }
    for (std::vector<int> *v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // nearest first; among places as near, the upper, then the left one
    std::vector<std::tuple<qint64, int, int>> places;
    for (int px : xs)
        for (int py : ys)
            if (room.contains(QRect(QPoint(px, py), size))) {
                const qint64 dx = px - x.home.x();
                const qint64 dy = py - x.home.y();
                places.emplace_back(dx * dx + dy * dy, py, px);
            }
    std::sort(places.begin(), places.end());
    for (const auto &[dist, py, px] : places)
        if (isFree(QRect(QPoint(px, py), size), busy))
            return QPoint(px, py);
    return std::nullopt;
}

struct Place
{
    QWidget *w;
    QPoint at;
    QSize size;
};

// Steps from a window's own size down to the smallest it allows.
constexpr int kShrinkSteps = 14;

QSize sizeAt(const Wanted &x, int step)
{
    return x.full - (x.full - x.least) * step / kShrinkSteps;
}

// Where the windows stand, in their order: a window whose own place covers
// no key, no text and none of the windows before it stays there. The others
// stand off the keys, the fields and each other, as large as there is room
// for (all shrunk alike), each nearest to its own place; off the other texts
// too where that leaves room. Where there is no room for all, each in turn
// takes the room the ones before it left, and one with no room is left out
// (it stays off the screen until there is room).
QList<Place> plan(const QList<QWidget *> &windows)
{
    const QRect room = workingArea();
    const Obstacles seen = obstacles();
    const QVector<QRect> hard = seen.keys + seen.fields;
    QList<Place> home;
    QVector<QRect> taken;
    QList<Wanted> rest;
    for (QWidget *w : windows) {
        const Wanted x = wanted(w);
        if (freeAtHome(x, x.full, room, hard + seen.texts + taken)) {
            home << Place{w, x.home, x.full};
            taken << QRect(x.home, x.full + x.frame);
        } else {
            rest << x;
        }
    }
    for (const bool overTexts : {false, true}) {
        const QVector<QRect> fixed = (overTexts ? hard : hard + seen.texts) + taken;
        for (int step = 0; step <= kShrinkSteps; ++step) {
            QVector<QRect> busy = fixed;
            QList<Place> out = home;
            for (const Wanted &x : rest) {
                const QSize size = sizeAt(x, step);
                const std::optional<QPoint> at = freePlace(x, size, room, busy);
                if (!at)
                    break;
                out << Place{x.w, *at, size};
                busy << QRect(*at, size + x.frame);
            }
            if (out.size() == windows.size())
                return out;
        }
    }
    // Each in turn, off the other texts where it can be; a window left out
    // is tried first once, and the turn that shows more windows is taken.
    const auto inTurn = [&](const QList<Wanted> &order) {
        QList<Place> out = home;
        QVector<QRect> busy = hard + taken;
        for (const Wanted &x : order) {
            std::optional<Place> got;
            for (const bool overTexts : {false, true})
                for (int step = 0; step <= kShrinkSteps && !got; ++step) {
                    const QSize size = sizeAt(x, step);
                    if (const std::optional<QPoint> at = freePlace(x, size, room, overTexts ? busy : busy + seen.texts))
                        got = Place{x.w, *at, size};
                }
            if (got) {
                out << *got;
                busy << QRect(got->at, got->size + x.frame);
            }
        }
        return out;
    };
    QList<Place> best = inTurn(rest);
    for (int i = 0; i < rest.size(); ++i) {
        if (std::any_of(best.cbegin(), best.cend(), [&](const Place &p) { return p.w == rest.at(i).w; }))
            continue;
        QList<Wanted> order = rest;
        order.move(i, 0);
        const QList<Place> other = inTurn(order);
        if (other.size() > best.size())
            best = other;
    }
    return best;
}

// Puts the windows where the plan has them; answers those with a place.
QList<QWidget *> apply(const QList<Place> &places)
{
    QList<QWidget *> placed;
    for (const Place &p : places) {
        if (p.size != p.w->size())
            p.w->resize(p.size);
        if (p.at != p.w->frameGeometry().topLeft())
            p.w->move(p.at);
        p.w->setProperty(kPlaced, placeOf(p.w));
        placed << p.w;
    }
    return placed;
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

// The windows that asked to be seen, in the order they are placed: the
// larger first (the tape before the display), of the same size the one that
// asked last (a second tape at the place of the first), the same at every
// placing.
QList<QWidget *> wantedWindows()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (DeviceWindows::isMarked(w) && DeviceWindows::isShown(w))
            out << w;
    const auto area = [](const QWidget *w) {
        const QSize full = w->property(kFull).isValid() ? w->property(kFull).toSize() : w->size();
        return qint64(full.width()) * full.height();
    };
    std::sort(out.begin(), out.end(), [&](const QWidget *a, const QWidget *b) {
        const qint64 aa = area(a);
        const qint64 ab = area(b);
        return aa != ab ? aa > ab : a->property(kWanted).toInt() > b->property(kWanted).toInt();
    });
    return out;
}

bool arranging = false;
bool arrangeAgain = false;
void arrangeSoon();

// Places the windows that asked to be seen, shows those that have room
// over every other window and takes the others off the screen; answers those
// shown. Waiting for the platform, the window that had the keyboard keeps it
// (a platform may hand it to a window as it maps).
QList<QWidget *> arrange(bool waitForPlatform)
{
    if (arranging) {
        // asked while the platform has its word: once this one is done
        arrangeAgain = true;
        return {};
    }
    if (!panelOpen)
        return {};
    const QList<QWidget *> windows = wantedWindows();
    if (windows.isEmpty())
        return {};
    arranging = true;
    const QPointer<QWidget> active = QApplication::activeWindow();
    QList<QWidget *> placed;
    bool mapped = true;
    // A window mapped has its frame from then on: placed again with it.
    for (int round = 0; round < 2 && mapped; ++round) {
        mapped = false;
        placed = apply(plan(windows));
        for (QWidget *w : windows) {
            if (!placed.contains(w)) {
                w->hide();
            } else if (!w->isVisible()) {
                w->show();
                mapped = true;
            }
        }
    }
    // the first in the order on top
    QList<QWidget *> shown;
    for (QWidget *w : windows)
        if (placed.contains(w))
            shown << w;
    for (auto w = shown.crbegin(); w != shown.crend(); ++w)
        (*w)->raise();
    if (waitForPlatform) {
        // The platform's word on the mapped windows comes first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (active && !DeviceWindows::isMarked(active) && QApplication::activeWindow() != active)
            active->activateWindow();
    }
    arranging = false;
    if (arrangeAgain) {
        arrangeAgain = false;
        arrangeSoon();
    }
    return shown;
}

bool arrangeQueued = false;

// Once the events of the moment are through, the panel is placed again.
void arrangeSoon()
{
    if (arrangeQueued || !panelOpen || !qApp)
        return;
    arrangeQueued = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            arrangeQueued = false;
            static_cast<void>(arrange(false));  // the windows shown are for the callers of raiseAll
        },
        Qt::QueuedConnection);
}

// The panel follows the other windows: a window (a menu, a dialog, the
// desk) that comes up, goes or is raised, a part of one that shows or goes
// and a key or text that moves place the panel again. It notes the order in
// which the other windows came up.
class Watch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::Hide && t != QEvent::ZOrderChange && t != QEvent::Move
             && t != QEvent::Resize)
            || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (DeviceWindows::isMarked(w->window()))
            return false;
        if (w->isWindow()) {
            if (t == QEvent::Show || t == QEvent::ZOrderChange)
                w->setProperty(kStack, ++stackCount);
        } else if (t != QEvent::Show && t != QEvent::Hide && !isKey(w) && !isText(w)) {
            // a panel that shows or goes may uncover keys or cover them
            return false;
        }
        arrangeSoon();
        return false;
    }
};

void watchWindows()
{
    static QPointer<Watch> watch;
    if (!watch && qApp) {
        watch = new Watch(qApp);
        qApp->installEventFilter(watch);
    }
}
} // namespace

void DeviceWindows::mark(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kMark, true);
    watchWindows();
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
    w->setProperty(kWanted, ++askCount);
    refreshKeys();
    static_cast<void>(arrange(false));  // the windows shown are for the callers of raiseAll
}

void DeviceWindows::hide(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kWanted, 0);
    w->hide();
    refreshKeys();
    // the others may have their room back
    arrangeSoon();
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
    if (open) {
        static_cast<void>(arrange(true));  // the windows shown are for the callers of raiseAll
        return;
    }
    for (QWidget *w : wantedWindows())
        w->hide();
}

void DeviceWindows::addKey(QPushButton *key)
{
    if (!key || panelKeys().contains(key))
        return;
    panelKeys().removeAll(nullptr);
    panelKeys() << key;
    key->setFocusPolicy(Qt::NoFocus);
    watchWindows();
    QObject::connect(key, &QPushButton::clicked, key, [] { setOpen(!panelOpen); });
    refreshKeys();
}

QList<QWidget *> DeviceWindows::raiseAll()
{
    return arrange(false);
}
