#ifndef Z7_EXCHANGE_OBMEN_H
#define Z7_EXCHANGE_OBMEN_H

// The exchange object of the start-up: the exchange link and its modem.
// So far it has nothing to set up: the back-office transports come with the
// exchange subsystem.

#include <QObject>
#include <QString>

class Obmen : public QObject
{
    Q_OBJECT
public:
    explicit Obmen(QObject *parent = nullptr) : QObject(parent) {}

    // The exchange and its modem; true when ready.
    bool init() { return true; }
    bool mdminit() { return true; }
    // Start of the login window's exchange work; false with getLastMsg on
    // failure.
    bool initAvtoriz(QObject *loginWindow)
    {
        Q_UNUSED(loginWindow)
        return true;
    }
    QString getLastMsg() const { return lastMsg; }
    void setFtpDbgParm(int level) { ftpDbg = level; }
    int ftpDbgParm() const { return ftpDbg; }

signals:
    // A process on a device begins or ends.
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);

private:
    QString lastMsg;
    int ftpDbg = 0;
};

// The exchange object, made by the start-up.
extern Obmen *obmen;

#endif
