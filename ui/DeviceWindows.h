#ifndef Z7_UI_DEVICEWINDOWS_H
#define Z7_UI_DEVICEWINDOWS_H

#include <QList>

class QPushButton;
class QWidget;

// The windows of the device simulators (receipt tape, customer display, QR
// display): together they are one panel that stands over the screen while it
// is open and is out of the way while it is closed. A simulator's window that
// asks to be seen while the panel is closed keeps what it prints and shows,
// and comes up when the panel opens. The panel is open unless a full window
// whose keys come first (the login window waiting for a password, the desk)
// has closed it.
//
// The open panel stands over every other window and covers none of their
// keys: each of its windows stands at its own place when that is free, else
// at the free place nearest to it, off the texts of the windows below (entry
// lines, totals, status texts, messages) where there is room, else over them
// (over the receipt or a list, never over a key). Where its own size has no
// room, a window that allows it (the tape, which scrolls) is shorter; one
// with no room at all waits off the screen. The panel is placed again
// whenever another window comes up, goes or is raised, or a part of one
// shows, goes or moves. Without a window manager a window mapped later
// covers the earlier ones, so whoever shows a full-screen window raises the
// open panel over it.
class DeviceWindows
{
public:
    // Marks a top-level window as a device simulator's.
    static void mark(QWidget *w);
    static bool isMarked(const QWidget *w);
    // A simulator's window asks to be seen, or no longer: it shows at once
    // while the panel is open, else when the panel opens.
    static void show(QWidget *w);
    static void hide(QWidget *w);
    // Whether the window asked to be seen (shown on screen or waiting for
    // the panel to open).
    static bool isShown(const QWidget *w);
    // True when some simulator's window asked to be seen: the simulators are
    // in use, and the panel has something to show.
    static bool inUse();

    static bool isOpen();
    // Opens or closes the panel: its windows show over the screen or go.
    static void setOpen(bool open);
    // A window's key that opens and closes the panel: shown while the
    // simulators are in use, its caption says what a touch does. The
    // keyboard stays with the window.
    static void addKey(QPushButton *key);
    // Places the open panel and raises its windows over the others; answers
    // the marked windows shown, the one on top first.
    static QList<QWidget *> raiseAll();
};

#endif
