#ifndef UPSFUNCTION_H
#define UPSFUNCTION_H

#include <QObject>
#include <QString>

class QTimer;

// Battery and mains monitor. It reads the UPS device and the power-supply
// files at construction and then every few seconds.
class UPSFunction : public QObject
{
    Q_OBJECT
public:
    explicit UPSFunction(QObject *parent = nullptr);

    bool upsPresent = false;     // the UPS device exists
    bool batteryPresent = false; // battery information exists
    QString batteryStatus;       // "Charging", "Discharging" or the system's word
    int capacity = 0;            // charge in percent
    bool acOnline = false;       // mains present

    QString upsDevice;
    QString batteryFile;
    QString acFile;

signals:
    // The state was read again.
    void refreshUPSState();

public slots:
    // Reads the device and the files again.
    void refresh();

private:
    QTimer *timer;
};

#endif
