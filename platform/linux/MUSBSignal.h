#ifndef MUSBSIGNAL_H
#define MUSBSIGNAL_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// The one watcher of the kernel's hot-plug events (USB sticks, memory
// cards, serial adapters, the modem's ppp interface, the charger). It
// listens on the kernel's uevent socket on its own thread and signals the
// device's kernel name (the last part of its device path, such as sda1 or
// ppp0). Receivers live in the main thread: the signals reach them queued.
// Only the kernel is heard: a datagram from any other sender (a local
// process, the user-space device manager) is dropped.
class MUSBSignal : public QThread
{
    Q_OBJECT
public:
    // The watcher; the first call creates it. While the socket is not open
    // every call tries to open it and starts the thread when it opens. After
    // exitThread() the stopped watcher is answered and not started again.
    static MUSBSignal *instance();

    // Opens and binds the kernel's event socket; false when the kernel
    // refuses it.
    [[nodiscard]] static bool init();
    // Hands the loop a socket of our own (one end of a socket pair) in place
    // of the kernel's; only before the thread has started. Its datagrams
    // count as the kernel's.
    [[nodiscard]] static bool useSocket(int fd);

    // Splits one event ("add@/devices/.../sda1" followed by NUL-separated
    // KEY=value fields): its action in lower case ("add", "remove" or
    // "change"), the device's name and the fields, each simplified. False
    // for any other message.
    [[nodiscard]] static bool parseEvent(const QByteArray &msg, QString *action, QString *name, QStringList *fields = nullptr);
    // Whether a datagram came from the kernel: its netlink port id is 0.
    [[nodiscard]] static bool fromKernel(quint32 senderPortId) { return senderPortId == 0; }
    // Signals the event of one message.
    void handleEvent(const QByteArray &msg);

    // Waits of the loop: the poll time-out and the stop wait.
    static int pollMs;
    static int exitWaitMs;

signals:
    void sendMessage(QString str);
    void sendDebugData(QStringList data);
    void deviceAdd(QString devName);
    void deviceRemove(QString devName);
    void deviceChange(QString devName);

public slots:
    // Asks the loop to stop and waits for it up to exitWaitMs; the thread is
    // never terminated.
    void exitThread();

protected:
    void run() override;

private:
    MUSBSignal();
    ~MUSBSignal() override;

    static std::atomic<bool> fFlagWork;
    static bool fInited;
    static bool fOwnSocket; // a socket handed by useSocket: no sender check
    static int pfd;
};

#endif
