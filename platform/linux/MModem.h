#ifndef MMODEM_H
#define MMODEM_H

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class QProcess;

// The internal modem: pppd dials the access point on the modem's serial port
// and the link is up while the network device "ppp0" exists. pppd is started
// through the runner with an argument list; the dial commands go to pppd's
// chat in a script of a private temporary folder, never through a shell line.
class MModem : public QObject
{
    Q_OBJECT
public:
    explicit MModem(QObject *parent = nullptr);
    ~MModem() override;

    void setAccessPoint(const QString &apn) { sApn = apn; }
    void setDialNumber(const QString &number) { sNumber = number; }
    void setPort(const QString &port) { sPort = port; }
    QString port() const { return sPort; }

    // Ends a running dial and starts pppd: 0 started, -2 access point, dial
    // number or port empty, -3 no such port device, -1 pppd did not start.
    int modemDial();
    // Ends the running pppd, if any; 0.
    int modemHangup();
    bool isRunning() const;

    // The network device of the link.
    static QString linkDevice() { return QStringLiteral("ppp0"); }

signals:
    void linkUp();
    void linkDown();

public slots:
    // Device events of the USB and network-device listener.
    void slDeviceAdd(const QString &name);
    void slDeviceRemove(const QString &name);

private:
    QString writeChatScript();

    QString sApn;
    QString sNumber;
    QString sPort;
    QProcess *pppd = nullptr;
    QTemporaryDir tmpDir;
};

#endif
