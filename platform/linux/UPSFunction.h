#ifndef UPSFUNCTION_H
#define UPSFUNCTION_H

#include <QObject>
#include <QString>

// Battery and mains monitor. It reads the kernel's power-supply files or,
// on terminals without them, the 44-byte record of the UPS device; the
// first reading runs once the event loop turns, later ones on every change
// event of the battery device from the hot-plug watcher. Changes are
// reported by signals, and printing is held back on a low charge.
class UPSFunction : public QObject
{
    Q_OBJECT
public:
    explicit UPSFunction(QObject *parent = nullptr);
    ~UPSFunction() override;

    // The charge at which printing stops (and at one more, starts again).
    static constexpr int lowPowerLevel = 14;

    int upsHandle = -1;
    bool upsFound = false;
    bool batteryFileFound = false;
    QString name;
    QString status;
    QString lastStatus;
    int present = 0;
    QString health;
    QString technology;
    double voltage = 0;
    int capacity = 0;
    int lastCapacity = 0;
    int chargeFullDesign = 0;
    bool acOnline = false;
    bool lastAcOnline = false;
    bool printEnabled = true;

    // The voltage of the UPS record's raw value and the charge of a voltage.
    static double recordVoltage(quint16 raw);
    [[nodiscard]] static int voltageCapacity(double volts);

signals:
    void sendMessage(QString str);
    void badPowerForPrint();
    void goodPowerForPrint();
    void changeChargeStatus(bool powerOn);
    void changeUPSValue(int data);
    void changeUPSStatus(QString data);
    void refreshUPSState();

public slots:
    // A change event of the hot-plug watcher: a battery device starts a reading.
    void usbChange(const QString &dev);
    // One reading.
    void work();

private:
    [[nodiscard]] bool readBatteryFile();
    void readUpsRecord();
    void reportChanges();
};

#endif
