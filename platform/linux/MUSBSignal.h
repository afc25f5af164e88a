#ifndef MUSBSIGNAL_H
#define MUSBSIGNAL_H

#include <QByteArray>
#include <QString>
#include <QThread>

// The one watcher of the kernel's hot-plug events (USB sticks, memory
// cards, serial adapters, mice, the VPN interface). It listens on the
// kernel's uevent socket on its own thread and signals the device's kernel
// name (the last part of its device path, such as sda1 or ttyUSB0).
class MUSBSignal : public QThread
{
    Q_OBJECT
public:
    // The watcher; the first call creates it. Every call starts the thread
    // when the socket opens and the thread is not running yet.
    static MUSBSignal *instance();
    // Stops the thread and waits for it.
    static void exitThread();

    // Opens the uevent socket; false when the kernel refuses it.
    bool init();
    // Splits one uevent message ("add@/devices/.../sda1" followed by its
    // KEY=value lines): its action and the device's kernel name; false for a
    // message of another form.
    static bool parseEvent(const QByteArray &msg, QString *action, QString *name);
    // Signals the event of one message.
    void handleEvent(const QByteArray &msg);

signals:
    void deviceAdd(QString name);
    void deviceChange(QString name);
    void deviceRemove(QString name);

protected:
    void run() override;

private:
    MUSBSignal() = default;
    ~MUSBSignal() override;

    int sock = -1;
    bool initTried = false;
    volatile bool working = true;
};

#endif
