#ifndef Z7_UI_WINDOWSONTOP_H
#define Z7_UI_WINDOWSONTOP_H

// A window of the program that is shown comes up on top of the others and
// takes the keyboard, every time it is shown: a dialog, a list, the goods
// search, a payment window, the desk or the login window. A window manager
// would do it; the till's X server has none, and there a window shown again
// keeps the place it had in the stack, under the window raised since, while
// a modal one still takes the keys. Left alone: the simulators' windows
// (they place themselves), windows shown without taking the keyboard (the
// buyer's second screen), pop-ups and tool tips, and a window shown behind
// a modal dialog that it does not own.
class WindowsOnTop
{
public:
    // Installed once, before the first window shows (the program's main and
    // the window tests' main).
    static void install();
};

#endif
