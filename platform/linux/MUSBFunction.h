#ifndef MUSBFUNCTION_H
#define MUSBFUNCTION_H

#include <QObject>
#include <QString>
#include <QTimer>

// Power-cycles the terminal's USB port (the WiFi adapter hangs on it) by
// unbinding and binding it again through the kernel's USB driver files, and
// does so every resetIntervalMs while the WiFi link is reported down, when
// that reset is switched on.
class MUSBFunction : public QObject
{
    Q_OBJECT
public:
    explicit MUSBFunction(QObject *parent = nullptr);

    // Switches the automatic WiFi reset on or off.
    void setEnResetWiFi(bool on);
    bool enResetWiFi() const { return fEnResetWiFi; }

    // A power cycle and its report (done or failed), when the automatic
    // reset is on.
    void resetUSBPower();
    // The power cycle itself: unbind, offMs, bind, onMs; the cursor is
    // hidden when no pointing device came back. Each power signal is emitted
    // only once its write was taken: an unbind refused ends the cycle at
    // once. False when a write failed (logged) or a cycle is running.
    [[nodiscard]] bool overrideResetUSBPower();
    // Writes the port id to the driver's "bind" (true) or "unbind" file;
    // false when the file does not open or the driver does not take the
    // whole id.
    [[nodiscard]] static bool intSetUSBPower(bool on, const QString &port);
    // Waits in a local event loop: other slots keep running meanwhile.
    static void delayMs(int ms);

    // Hides the screen cursor; the window floor installs it (null: nothing).
    static void setCursorOffHook(void (*hook)());

    QTimer resetTimer;
    QString usbPort;
    int resetIntervalMs = 20000;
    int powerOffMs = 3000;
    int powerOnMs = 1000;

signals:
    void onUSBPowerReset();
    void onUSBPowerOff();
    void onUSBPowerOn();
    void needWriteScaleError(int aErrorCode, QString aErrorText, QString aSource, int aLevel, QString aComment);

public slots:
    void onResetTimerTimeout();
    void onWifiActiveChanged(bool aState);
    void onUserActivity();

private:
    void startTimer();

    bool fEnResetWiFi = false;
    bool cycling = false; // a power cycle is running (its waits turn the event loop)
};

#endif
