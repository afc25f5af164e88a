#ifndef Z7_DIRECTORIES_WIN_NEWTOVPAGE_H
#define Z7_DIRECTORIES_WIN_NEWTOVPAGE_H

#include <QList>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The page of the goods-entry windows (the goods receipt and the inventory
// count) where goods found nowhere are typed in: which of its fields has the
// focus, how the keys move it, and the guard that keeps a click from taking
// the focus off the page (or, off the page, into the window's own fields).
// A window takes it as a base and lists its fields in newFlds.
class NewTovPage
{
public:
    void nextNewTovWid();
    void prevNewTovWid();
    void firstNewTovWid();
    void lastNewTovWid();

    int mode = 0;  // 0 the goods entry, 1 the new-goods page
    QList<QLineEdit *> newFlds;
    int focusNdx = -1;
    bool focusGuard = false;

protected:
    ~NewTovPage() = default;

    void focusNew(int ndx);
    // Gives the focus to w without the guard pulling it back.
    void guardedFocus(QWidget *w);
    // Opens the page: the window's entry widgets hidden, the page's keys
    // shown, the focus on field first.
    void openNewPage(const QList<QWidget *> &entry, QWidget *pageKeys, int first);
    // Back to the goods entry: its widgets shown, the page's keys hidden, the
    // focus on the window dlg.
    void closeNewPage(const QList<QWidget *> &entry, QWidget *pageKeys, QWidget *dlg);
    // The guard, from QApplication::focusChanged while dlg is shown.
    void newPageFocusChanged(QWidget *dlg, QWidget *old, QWidget *now);
    // The page's keys of the standard keyboard: Tab, Enter, Down and the
    // scanner key to the next field, Shift+Tab and Up to the one before,
    // Ctrl+Home and Ctrl+End to the first and the last; any other key goes
    // to the field with the focus.
    void newPageKey(QKeyEvent *ev);
};

#endif
