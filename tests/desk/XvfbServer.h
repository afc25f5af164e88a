#ifndef Z7_TESTS_DESK_XVFBSERVER_H
#define Z7_TESTS_DESK_XVFBSERVER_H

// A real X server without a window manager, as the till runs, for the cases
// that the offscreen platform cannot answer (which window is on top, which
// one the X server gives the keys to). Xvfb picks a free display itself
// (-displayfd), so copies of the suite side by side each get their own;
// local connections only, no TCP.

#include <QProcess>
#include <QSize>
#include <QString>

namespace z7test {

class XvfbServer
{
public:
    explicit XvfbServer(QSize screen);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":N", empty when the server did not start (why() tells).
    QString display() const { return disp; }
    QString why() const { return error; }

    // Under the offscreen platform: runs the current case again in a child
    // of this test program on a server of the given size (the xcb platform,
    // its DISPLAY) and fails the case with the child's output when the child
    // fails; answers false, the case is done. On the xcb platform (the
    // child, or a run under xvfb-run) answers true: the case goes on here.
    static bool runCaseOnX(QSize screen);

private:
    QProcess server;
    QString disp;
    QString error;
};

} // namespace z7test

#endif
