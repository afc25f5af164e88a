#ifndef MMODEM_H
#define MMODEM_H

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

// The terminal's built-in mobile-data modem: the system's PPP daemon is
// started on the modem's serial port with the access point and the dial
// number in its environment ("APN", "DIALNO"; the image's PPP set-up reads
// them), hanging up ends the daemon, and the link is up while the kernel
// reports a ppp network interface (hot-plug watcher).
class MModem : public QObject
{
    Q_OBJECT
public:
    explicit MModem(QObject *parent = nullptr);
    ~MModem() override;

    QString apn;
    QString dialNo;
    QString port; // the modem's serial device, the daemon's only argument
    QString pppProgram;
    QString routeProgram;
    QProcess process;
    bool fLogToFiles = false;
    QString linkDevice; // the ppp interface while the link is up

    // Waits: the route command, the daemon's start, a daemon that gives up
    // at once, the end of the previous daemon before a new dial.
    int routeWaitMs = 30000;
    int startWaitMs = 30000;
    int earlyExitMs = 300;
    int previousEndMs = 5000;

    // Whether the text may go into the image's modem commands.
    [[nodiscard]] static bool validAccessPoint(const QString &apn);
    [[nodiscard]] static bool validDialNumber(const QString &number);

    bool isLinkUp() const { return !linkDevice.isEmpty(); }
    bool isRunning() const { return process.state() != QProcess::NotRunning; }

    // Switches the modem's power through the peripheral power device; false
    // when the device does not open or refuses the request.
    [[nodiscard]] static bool setPowerIntModem(bool on);
    static constexpr unsigned long requestModemPower = 0x40047002;

signals:
    void linkUp();
    void linkDown();
    void pppStarted();
    void pppFinished();
    void pppMessageOut(QByteArray mes);
    void pppMessageErr(QByteArray mes);

public slots:
    // Starts the daemon: 0 running; -1 the access point is not valid or the
    // daemon did not start; -2 the dial number or the port is empty or not
    // valid; -3 the port's device file does not exist. The link is not up
    // yet: linkUp() tells it.
    [[nodiscard]] int modemDial();
    // Asks a running daemon to end and waits up to previousEndMs for it
    // (then it is killed). Nobody can do more: a daemon that outlives the
    // kill is logged.
    void modemHangup();
    void onDeviceAdd(const QString &devName);
    void onDeviceRemove(const QString &devName);
    void onPPPStarted();
    void onPPPFinished(int exitCode, QProcess::ExitStatus status);
    void onPPPMessageOut();
    void onPPPMessageErr();
};

#endif
