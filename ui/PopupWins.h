#ifndef Z7_UI_POPUPWINS_H
#define Z7_UI_POPUPWINS_H

// The pop-up windows every screen shares: an error/message panel built once
// into a window and opened and closed with changing texts, list and choice
// windows with an on-screen key block, a progress window, and the modal
// two-button dialogs. The records hold pointers only: the widgets belong to
// the parent given at build time, and a part whose description was missing
// is null and skipped by every operation.

#include <QString>

#include "ui/WidStyle.h"
#include "ui/Widget.h"

class LetDigKbd;
class MLabel;
class QDialog;
class QLabel;
class QListWidget;
class QProgressBar;
class QWidget;

struct ErrWin
{
    Widget win;
    MLabel *message = nullptr;
    QLabel *icon = nullptr;
    QLabel *anykey = nullptr;
    WidStyle pstyle;  // icon colours for a message of a nonzero kind
    WidStyle rstyle;  // icon colours for kind 0
    WidStyle style;   // message colours
    bool closed = true;
    QString text;
};

struct LstWin
{
    Widget mainWin;
    QLabel *title = nullptr;
    QLabel *zagolovok = nullptr;
    int curRow = 0;
    Widget vibWin;
    LetDigKbd *kbd = nullptr;
    Widget pbarWin;
    QListWidget *lstWid = nullptr;
    int unused = 0;
    QProgressBar *progress = nullptr;
};

struct AltWin
{
    Widget mainWin;
    int curRow = 0;
    Widget vibWin;
    LetDigKbd *kbd = nullptr;
    QListWidget *lstWid = nullptr;
};

struct ProgBarWin
{
    Widget win;
    QLabel *title = nullptr;
    QProgressBar *progress = nullptr;
};

ErrWin setErrWin(const QString &name, const QString &objName, QWidget *parent, bool own, int bottom);
// Shows the text (appended to what the panel holds) with the hint of the key
// that closes it; kind 0 is a notice, any other an error.
void errWinOtkr(int kind, const QString &text, const QString &hint, ErrWin ew, bool fit);
void errWinAddText(int kind, const QString &text, ErrWin ew);
void errWinZakr(ErrWin ew, const QString &text = QString());
[[nodiscard]] bool isErrWinVisible(ErrWin ew);

// The on-screen keyboards of the list and choice windows (kbd) and their key
// lists are deleted with the choice part's key block.
LstWin setLstWin(const QString &path, const QString &objName, QWidget *parent, int kbdNum, bool *ok);
AltWin setAltWin(const QString &path, const QString &objName, QWidget *parent, int kbdNum, bool *ok);
ProgBarWin setProgBarWin(const QString &name, const QString &objName, QWidget *parent, bool own);
void lstWinOtkr(const QString &header, LstWin &lw);
void lstWinZakr(LstWin lw);
void altWinOtkr(AltWin &aw);
void altWinZakr(AltWin aw);
void progBarWinOtkr(const QString &title, ProgBarWin pw);
void progBarWinZakr(ProgBarWin pw);

// The window a pop-up of the given parent belongs over: the active window
// (the one the cashier works in, which may be a child window of the given
// one) while there is one and it is shown, else the parent's own window.
QWidget *popupOwner(QWidget *parent);
// Puts a shown window on top of its siblings and gives it the keyboard, also
// without a window manager to do it.
void bringForward(QWidget *w);
// Once the window gone (an operation's, a device's) hid or went, the
// keyboard goes back to before while that is shown, else to the window of
// fallback (the input receiver's, the caller's). The window system hands the
// keyboard on a moment after it is asked, so the window that was active may
// be hidden by now: then the fallback gets it.
void giveKeyboardBack(const QWidget *gone, QWidget *before, QWidget *fallback);
// The shown window that holds the keyboard, or null: the window named active
// may be one that hid before the window system's activation of it came.
QWidget *shownActiveWindow();

// 1 for the first button (or Return/Enter), 0 for the second (or Escape, or
// the time-out of errCaseTmt).
[[nodiscard]] int errCase(const QString &title, const QString &text, const QString &first, const QString &second, bool red,
            QWidget *parent = nullptr, bool fitScreen = false, bool scroll = false, int pointSize = 24, int bold = 1,
            int width = 0, int height = 0);
// Runs a dialog of its own modally as the receiver of scanner and card
// input (pwidScMc), the focus on the given widget; whoever received the
// input before gets it back. 0 accepted, -1 otherwise.
[[nodiscard]] int execScMcDlg(QDialog *dlg, QWidget *focus);
// The focus moved inside the dialog while it receives the scanner input: it
// goes back on the input line (a window of its own keeps its focus).
void keepScMcFocus(QDialog *dlg, QWidget *line, QWidget *now);
[[nodiscard]] int errCaseTmt(const QString &title, const QString &text, const QString &first, const QString &second, bool red,
               QWidget *parent, int seconds, bool fitScreen = false, bool scroll = false);

#endif
