#ifndef MPOWERFUNCTION_H
#define MPOWERFUNCTION_H

#include "MTrapProgTermDaemon.h"

#include <QObject>
#include <QString>

class MPowerThread;

// The terminal's power management: SIGINT and SIGTERM as Qt signals, the
// power key's states from its watcher thread, and the reboot, power-off,
// emergency power-off and sleep commands. The commands run through the
// runner with argument lists; the sleep state is written in-process.
class MPowerFunction : public QObject
{
    Q_OBJECT
public:
    explicit MPowerFunction(QObject *parent = nullptr);
    ~MPowerFunction() override;

    // Installs the signal handlers and starts the power-key thread; true.
    [[nodiscard]] bool init();
    // Writes "mem" (true) or "on" into the kernel's power state: 0 written,
    // 1 not written, -1 before init().
    [[nodiscard]] int enterToSleep(bool sleep);

    MPowerThread *thread() const { return powerThread; }

signals:
    void signalINT();
    void signalTERM();
    void powerKeyStateChanged(int aState);
    void sendMessage(QString str);

public slots:
    void onPowerKeyStateChanged(int aState);
    void sleepOn();
    void sleepOff();
    // The commands' statuses as the runner answers them.
    [[nodiscard]] int powerOff();
    [[nodiscard]] int emerPowerOff();
    [[nodiscard]] int reboot();
    void onSignalINT();
    void onSignalTERM();

private:
    MPowerThread *powerThread = nullptr;
    bool fInited = false;
    MTrapProgTermDaemon trapDaemon;
};

#endif
