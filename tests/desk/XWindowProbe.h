#ifndef Z7_TESTS_DESK_XWINDOWPROBE_H
#define Z7_TESTS_DESK_XWINDOWPROBE_H

// What the X server itself says of the program's windows, through a
// connection of the test's own to the display: the stacking order of the
// top-level windows, the window that holds the keyboard focus, and a key
// typed to that window as a keyboard types it (the server hands it to the
// focus window, the program reads it as any key).

#include <QList>
#include <QString>

struct xcb_connection_t;

namespace z7test {

class XWindowProbe
{
public:
    XWindowProbe();
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe &) = delete;
    XWindowProbe &operator=(const XWindowProbe &) = delete;

    bool connected() const { return conn != nullptr; }
    // The window ids of the viewable top-level windows (children of the root
    // that are mapped, tool tips and pop-ups left out), the top one first.
    QList<quint32> stack();
    // The window that has the keyboard focus (0: none, or the root).
    quint32 focus();
    // The key of the given keysym pressed and released at the focus window;
    // false when no key of the keyboard gives it.
    bool typeKey(quint32 keysym);

private:
    xcb_connection_t *conn = nullptr;
    quint32 root = 0;
};

} // namespace z7test

#endif
