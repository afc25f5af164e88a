#ifndef LISTWINPARTS_H
#define LISTWINPARTS_H

// What the list windows of the administrator and the desk ("Список
// отчётов": RptList and RptListDlg) do alike: the description's name and
// parameters, the list keys, the touch and keyboard keys read as program
// keys, the list's font and the narrowed window's scaling.

#include "ui/Keys.h"
#include "ui/MLabel.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QList>
#include <QListWidget>

#include <functional>

class QEvent;
class QLabel;
class QObject;
class QPushButton;
class QString;
class QWidget;

namespace ListWinParts {

// The name of the windows' description, "Список отчётов".
QString listName();
// A row of the relation "Список отчётов/Параметры", empty without it.
QString listParm(const QString &item);

// Builds the description's list window over win into lstWin, closed, and
// gives its list and heading; false when it cannot be built. The list wraps
// its lines, takes the focus, gives its row changes, double clicks and
// hovered rows to win's slots and its keys to win's event filter.
template <class Win>
[[nodiscard]] bool listLstWin(Win *win, LstWin *lstWin, QListWidget **list, QLabel **title)
{
    bool built = false;
    *lstWin = setLstWin(listName(), QStringLiteral("RptLst"), win, 10, &built);
    if (!built)
        return false;
    *list = lstWin->lstWid;
    *title = lstWin->zagolovok;
    QListWidget *l = lstWin->lstWid;
    l->setWordWrap(true);
    l->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(l, &QListWidget::currentRowChanged, win, &Win::slCurrentRowChanged);
    QObject::connect(l, &QListWidget::itemDoubleClicked, win, &Win::slitemDoubleClicked);
    QObject::connect(l, &QListWidget::entered, win, &Win::slEntered);
    l->installEventFilter(win);
    lstWinZakr(*lstWin);
    return true;
}

// The touch keys "ВЫБОР" (ENTER) and "НАЗАД" (ESC) of lstWin's keyboard,
// null without one.
void kbdKeys(const LstWin &lstWin, QPushButton **pbOk, QPushButton **pbEsc);

// The description's error window over win, hidden; a touch on its text goes
// to win's lstErrClick.
template <class Win>
ErrWin listErrWin(Win *win)
{
    ErrWin errWin = setErrWin(listName() + QStringLiteral("/Окно ошибки"), QStringLiteral("LstErrWin"), win, false, -1);
    if (errWin.message) {
        QObject::connect(errWin.message, &MLabel::mousePressLeftButton, win, &Win::lstErrClick);
        QObject::connect(errWin.message, &MLabel::mouseReleaseLeftButton, win, &Win::lstErrClick);
        setWidHidden(errWin.win);
    }
    return errWin;
}

// The row a list key moves to from cur in a list of count rows: one row
// ("VVERH", "VNIZ"), ten rows ("CVVERH", "CVNIZ"), the first or the last
// ("FVVERH", "FVNIZ"); -1 for a key that moves nothing.
[[nodiscard]] int moveRow(const QString &pk, int cur, int count);

// The program key of a touch key of lstWin's keyboard: "VIHOD" (Escape),
// "VIBOR" (Return, Enter), "VVERH", "VNIZ" (the arrows); empty for any other
// key, one with a modifier or a window without a keyboard.
QString touchPk(const LstWin &lstWin, TypeKXY pos);

// A key pressed on list that table gives a program key to (the keypad
// modifier does not count) goes to handle: true. False for any other event,
// key or object.
[[nodiscard]] bool listKey(QObject *obj, QEvent *event, const QListWidget *list, QList<KeyToPkDescr> *table,
             const std::function<void(const QString &pk)> &handle);

// The kind of screen the list's font is described for: dk_type, a "pk" kind
// taking its "dk" one.
QString fontDkWord();

// Sets list's point size from the style of "<name>/Осн. окно/LstWid/<dkWord>";
// the size set, 0 when none is described.
[[nodiscard]] int setListFont(QListWidget *list, const QString &name, const QString &dkWord);

// Scales the widgets of win to width (when its main part is narrower) and
// to win's height, then with placement "CENTER" centres win over its parent
// (in screen coordinates when win is a window of its own).
void fitToWidth(QWidget *win, const LstWin &lstWin, int width, const QString &placement);

} // namespace ListWinParts

#endif
