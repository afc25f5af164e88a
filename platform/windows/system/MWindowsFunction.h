#ifndef MWINDOWSFUNCTION_H
#define MWINDOWSFUNCTION_H

#include <QDateTime>
#include <QObject>
#include <QString>

// The desktop build's Windows system functions; all static.
class MWindowsFunction : public QObject
{
    Q_OBJECT
public:
    // The system's text of an error code, or "Unknown Error %1" with the
    // code as an unsigned 32-bit number.
    static QString errorToString(int code);
    // Sets the local time (the clock privilege enabled first); false when
    // the privilege or the time was refused.
    [[nodiscard]] static bool setLocalTime(const QDateTime &when);
    // Asks Windows to restart or to power off: 0 accepted, else the error.
    [[nodiscard]] static int exitWindows(bool reboot);
    [[nodiscard]] static int reboot() { return exitWindows(true); }
    [[nodiscard]] static int powerOff() { return exitWindows(false); }
};

#endif
