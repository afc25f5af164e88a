#ifndef MMODEM_H
#define MMODEM_H

#include <QObject>
#include <QString>

// The desktop build's modem: nothing is dialled. A dial with a number and a
// port waits dialWaitMs and reports the link up; a hang-up reports it down.
class MModem : public QObject
{
    Q_OBJECT
public:
    explicit MModem(QObject *parent = nullptr);
    ~MModem() override;

    QString apn;      // the access point, "internet" unless the exchange sets it
    QString dialNo;
    QString port;
    int dialWaitMs = 10000;

signals:
    void linkUp();
    void linkDown();

public slots:
    // 0 linked; -2 no dial number, -3 no port (in that order).
    [[nodiscard]] int modemDial();
    void modemHangup();
};

#endif
