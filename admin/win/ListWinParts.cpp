/*
 * Turns touches and key presses into program-key words and row numbers, and fits the list's font
 * and window to the screen. touchPk() reads the touch keyboard and listKey() the physical one; the
 * movement words they yield are what moveRow() turns into a row. fontDkWord() gives the last part
 * of the path setListFont() looks up. The functions keep no state: they work on the window parts
 * passed in and on the shared tabDsr, progStyles and dk_type.
 */
#include "admin/win/ListWinParts.h"

#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/LetDigKbd.h"
#include "ui/PopupWins.h"
#include "ui/ProgStyles.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QString>
#include <QtGlobal>

#include <memory>

QString ListWinParts::listName()
{
    return QStringLiteral("Список отчётов");
}

QString ListWinParts::listParm(const QString &item)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(listName() + QStringLiteral("/Параметры")) : nullptr;
    return rel ? TabDsr::getRelItemValue(item, rel->rel) : QString();
}

// At either end a one-row step returns cur itself, so a caller can tell "already there" from -1,
// which is left for an empty list or an unknown key.
int ListWinParts::moveRow(const QString &pk, int cur, int count)
{
    const int last = count - 1;
    if (count <= 0)
        return -1;
    if (pk == QLatin1String("VVERH"))
        return cur > 0 ? cur - 1 : cur;
    if (pk == QLatin1String("VNIZ"))
        return cur < last ? cur + 1 : cur;
    // Ten-row steps stop at the ends: from row 4 up gives max(-6, 0) = 0, and from row 5 down in a
    // list of 12 gives min(15, 11) = 11.
    if (pk == QLatin1String("CVVERH"))
        return qMax(cur - 10, 0);
    if (pk == QLatin1String("CVNIZ"))
        return qMin(cur + 10, last);
    if (pk == QLatin1String("FVVERH"))
        return 0;
    if (pk == QLatin1String("FVNIZ"))
        return last;
    return -1;
}

void ListWinParts::kbdKeys(const LstWin &lstWin, QPushButton **pbOk, QPushButton **pbEsc)
{
    // Without a keyboard the two pointers are not written and keep the values the caller gave
    // them.
    if (!lstWin.kbd)
        return;
    *pbOk = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ENTER")));
    *pbEsc = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ESC")));
}

QString ListWinParts::touchPk(const LstWin &lstWin, TypeKXY pos)
{
    if (!lstWin.kbd)
        return QString();
    // The event made by toKeyEvent() belongs to this function and is freed on each return.
    std::unique_ptr<QKeyEvent> ev(lstWin.kbd->toKeyEvent(pos));
    if (!ev || ev->modifiers() != Qt::NoModifier)
        return QString();
    struct KeyPk
    {
        int key;
        const char *pk;
    };
    static const KeyPk keys[] = {{Qt::Key_Escape, "VIHOD"}, {Qt::Key_Return, "VIBOR"}, {Qt::Key_Enter, "VIBOR"},
                                 {Qt::Key_Up, "VVERH"},     {Qt::Key_Down, "VNIZ"}};
    for (const KeyPk &k : keys)
        if (ev->key() == k.key)
            return QString::fromLatin1(k.pk);
    return QString();
}

bool ListWinParts::listKey(QObject *obj, QEvent *event, const QListWidget *list, QList<KeyToPkDescr> *table,
                           const std::function<void(const QString &pk)> &handle)
{
    // The event's kind first: a key never comes to a list being destroyed.
    if (event->type() != QEvent::KeyPress || obj != list)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped before the lookup, so a keypad key finds the same entry as its
    // twin; Shift, Ctrl and Alt still count.
    const int mods = int(ke->modifiers() & ~Qt::KeypadModifier);
    const KeyToPkDescr *d = findKeyEntry(table, ke->key(), mods);
    if (!d)
        return false;
    handle(d->pk);
    // True lets an event filter swallow the key, so the list does not also act on it.
    return true;
}

QString ListWinParts::fontDkWord()
{
    QString word = dk_type;
    if (word.startsWith(QLatin1String("pk")))
        word.replace(0, 2, QStringLiteral("dk"));
    return word;
}

int ListWinParts::setListFont(QListWidget *list, const QString &name, const QString &dkWord)
{
    XmlNamRel *font = tabDsr->findNRelation(name + QStringLiteral("/Осн. окно/LstWid/") + dkWord);
    bool fontOk = false;
    const WidFont wf = font && progStyles ? progStyles->getWidFont(font->rel, &fontOk) : WidFont();
    // A missing relation, missing styles or a size that is not positive leaves the list's font as
    // it was.
    if (!fontOk || wf.size <= 0)
        return 0;
    QFont f = list->font();
    f.setPointSize(wf.size);
    list->setFont(f);
    return wf.size;
}

void ListWinParts::fitToWidth(QWidget *win, const LstWin &lstWin, int width, const QString &placement)
{
    QWidget *mainW = lstWin.mainWin.widget;
    const int w = mainW ? mainW->width() : 0;
    const int h = (mainW ? mainW->height() : 0) + (lstWin.vibWin.widget ? lstWin.vibWin.widget->height() : 0);
    // The width is only ever enlarged, while the height may go either way: a main part 800 wide in
    // a width of 1000 gives 1.25, and parts 600 high together in a window of 480 give 0.8.
    const float kx = w > 0 && w < width ? float(width) / w : 1.0f;
    const float ky = h > 0 && h != win->height() ? float(win->height()) / h : 1.0f;
    if (kx != 1.0f || ky != 1.0f) {
        Widget all;
        all.widget = win;
        resizeAllWidgetInWidK(&all, kx, ky, QString(), false);
    }
    QWidget *p = win->parentWidget();
    if (placement != QLatin1String("CENTER") || !p)
        return;
    // Only x is changed, and it is taken from the width after scaling: 800 in a parent of 1024
    // gives 112. move() expects screen coordinates for a top-level window, hence the mapping.
    const int x = (p->width() - win->width()) / 2;
    win->move(win->isWindow() ? p->mapToGlobal(QPoint(x, 0)).x() : x, win->y());
}
