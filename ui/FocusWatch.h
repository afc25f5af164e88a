#ifndef Z7_UI_FOCUSWATCH_H
#define Z7_UI_FOCUSWATCH_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include ui/"
#endif

// A window's link to QApplication::focusChanged. The focus moves while a
// window is being deleted (every widget clears its focus as it goes), and by
// then the window's own part is gone: a slot that ran then would work on half
// an object. So the link lives no longer than the watch. A window class keeps
// its watch as its last member, so that the watch goes first, before the
// other members and the bases; a class whose destructor deletes its window
// stops the watch before it does.

#include <QApplication>
#include <QMetaObject>

class QWidget;

class FocusWatch
{
public:
    FocusWatch() = default;
    ~FocusWatch();
    FocusWatch(const FocusWatch &) = delete;
    FocusWatch &operator=(const FocusWatch &) = delete;

    // Calls slot of receiver on every focus change until stopped; while the
    // watch runs a second start changes nothing.
    template <class Receiver, class Slot>
    void start(Receiver *receiver, Slot slot)
    {
        if (!watching())
            link = QObject::connect(qApp, &QApplication::focusChanged, receiver, slot);
    }
    void stop();
    bool watching() const;

private:
    QMetaObject::Connection link;
};

#endif
