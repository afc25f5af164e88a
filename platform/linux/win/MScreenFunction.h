#ifndef MSCREENFUNCTION_H
#define MSCREENFUNCTION_H

#include <QColor>
#include <QObject>

// The screen's mouse cursor and background: the application's override
// cursor and its palette's window colour.
class MScreenFunction : public QObject
{
public:
    // Hides the cursor (a blank override cursor) and shows the change at once.
    static void cursorOff();
    // Takes the blank cursor away again.
    static void cursorOn();
    static void setScreenBackground(const QColor &color);
    static QColor screenBackground();
};

#endif
