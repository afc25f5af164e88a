#ifndef Z7_UI_DEVICEWINDOWS_H
#define Z7_UI_DEVICEWINDOWS_H

#include <QList>

class QWidget;

// The windows of the device simulators (receipt tape, customer display, QR
// display): what the till prints and shows stays in sight. Without a window
// manager a window mapped later covers the earlier ones, so whoever shows a
// full-screen window raises them over it.
class DeviceWindows
{
public:
    // Marks a top-level window as a device simulator's.
    static void mark(QWidget *w);
    static bool isMarked(const QWidget *w);
    // Raises every visible marked window over the others; answers them in
    // the order raised.
    static QList<QWidget *> raiseAll();
};

#endif
