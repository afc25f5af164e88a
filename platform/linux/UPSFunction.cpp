/*
 * Takes readings of the power state and turns differences between them into signals. Each call of
 * work looks for the device files again, fills the public fields from the battery file or else
 * from the UPS record, and then lets reportChanges compare them with the last reported values. The
 * battery file has priority when both sources exist. The UPS handle stays open between readings
 * and is replaced at the next one.
 */
#include "UPSFunction.h"

#include "MDevFile.h"
#include "MDeviceFiles.h"
#include "MUSBSignal.h"
#include "RidozFunction.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstring>

UPSFunction::UPSFunction(QObject *parent)
    : QObject(parent)
{
    qDebug().noquote() << QStringLiteral("UPSFunction created.");
    connect(MUSBSignal::instance(), &MUSBSignal::deviceChange, this, &UPSFunction::usbChange);
    // Delayed until the event loop runs, so that the creator can connect to the signals before the
    // first reading emits them.
    QTimer::singleShot(0, this, &UPSFunction::work);
}

UPSFunction::~UPSFunction()
{
    qDebug().noquote() << QStringLiteral("UPSFunction destroed.");
    if (upsHandle > 0)
        RidozFunction::closeDeviceHandle(upsHandle);
}

void UPSFunction::usbChange(const QString &dev)
{
    if (dev.contains(QLatin1String("battery"), Qt::CaseInsensitive))
        work();
}

// A raw value of 450 gives 4.5 + 0 + 2.11 = 6.61 volts; 600 is 150 above the base and gives 4.5 +
// 1.6665 + 2.11 = 8.2765.
double UPSFunction::recordVoltage(quint16 raw)
{
    // the device's own rounding: hundredths in single precision
    const float r = float(float(raw * 0.01) * 100.0f);
    const float over = r - 450.0f;
    return 4.5 + double(over) * 0.01111 + 2.11;
}

int UPSFunction::voltageCapacity(double volts)
{
    // The fraction is cut off, not rounded: 6.61 volts give 78.69 and so 78.
    return int(volts / 0.084);
}

void UPSFunction::work()
{
    if (QFileInfo::exists(MDeviceFiles::path(UPS_DEVICE_NAME))) {
        // The old handle is closed before it is replaced; otherwise each reading would leave one
        // more descriptor open.
        if (upsHandle > 0)
            RidozFunction::closeDeviceHandle(upsHandle);
        QString err;
        upsHandle = RidozFunction::getDeviceHandle(UPS_DEVICE_NAME, err);
        upsFound = true;
    } else {
        if (upsHandle > 0)
            RidozFunction::closeDeviceHandle(upsHandle);
        upsFound = false;
        upsHandle = -1;
    }
    batteryFileFound = QFileInfo::exists(MDeviceFiles::path(UPS_BAT_PATH_NAME));
    emit sendMessage(QStringLiteral("UPS: Analyse UPS state."));
    if (batteryFileFound) {
        // A battery file that cannot be read ends the reading here, with no change reports and no
        // refreshUPSState. A failed UPS record does not: the old values stay and the refresh is
        // still sent.
        if (!readBatteryFile())
            return;
    } else if (upsHandle > 0 && upsFound) {
        readUpsRecord();
    } else {
        emit sendMessage(QStringLiteral("UPS: UPS file ERROR"));
    }
    reportChanges();
    emit refreshUPSState();
}

bool UPSFunction::readBatteryFile()
{
    QFile bat(MDeviceFiles::path(UPS_BAT_PATH_NAME));
    if (!bat.exists()) {
        emit sendMessage(QStringLiteral("UPS: Error found UPS state."));
        return false;
    }
    if (!bat.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit sendMessage(QStringLiteral("UPS: Error open UPS state."));
        return false;
    }
    // Reads up to the first empty line. A key that does not appear leaves its field at the value
    // of the previous reading.
    while (!bat.atEnd()) {
        const QString line = QString::fromUtf8(bat.readLine()).trimmed();
        if (line.isEmpty())
            break;
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // The rest of the line still begins with the equals sign, which is removed next:
        // "POWER_SUPPLY_CAPACITY=57" gives the value "57". A line without the sign gives an empty
        // value.
        QString value = line.mid(key.size());
        value.remove(QLatin1Char('='));
        // Numbers that cannot be parsed become 0. The voltage is given in microvolts, so 3700000
        // is stored as 3.7.
        if (key == QLatin1String("POWER_SUPPLY_STATUS"))
            status = value;
        else if (key == QLatin1String("POWER_SUPPLY_CAPACITY"))
            capacity = value.toInt();
        else if (key == QLatin1String("POWER_SUPPLY_VOLTAGE_NOW"))
            voltage = value.toLongLong() / 1000000.0;
        else if (key == QLatin1String("POWER_SUPPLY_NAME"))
            name = value;
        else if (key == QLatin1String("POWER_SUPPLY_PRESENT"))
            present = value.toInt();
        else if (key == QLatin1String("POWER_SUPPLY_HEALTH"))
            health = value;
        else if (key == QLatin1String("POWER_SUPPLY_TECHNOLOGY"))
            technology = value;
        else if (key == QLatin1String("POWER_SUPPLY_CHARGE_FULL_DESIGN"))
            chargeFullDesign = value.toInt();
    }
    bat.close();
    if (capacity < 0)
        capacity = 0;
    // printEnabled remembers which side of the limit was reported last, so each signal is sent
    // once per crossing: falling to 14 stops printing, and 15 allows it again.
    if (capacity <= lowPowerLevel && printEnabled) {
        emit badPowerForPrint();
        emit sendMessage(QStringLiteral("UPS: Low power! Print disable!"));
        printEnabled = false;
    } else if (capacity > lowPowerLevel && !printEnabled) {
        emit goodPowerForPrint();
        emit sendMessage(QStringLiteral("UPS: Good power! Print enable!"));
        printEnabled = true;
    }
    // If this file does not open, acOnline keeps its previous value and the reading still counts
    // as successful.
    QFile ac(MDeviceFiles::path(UPS_AC_PATH_NAME));
    if (ac.open(QIODevice::ReadOnly))
        acOnline = ac.readLine().trimmed() == "1";
    else
        emit sendMessage(QStringLiteral("UPS: Open AC fail! Please check UPS!"));
    return true;
}

void UPSFunction::readUpsRecord()
{
    unsigned char rec[44];
    std::memset(rec, 0, sizeof rec);
    // a failed or short read leaves zeros, and zeros pass the check sum: only
    // a whole record is a reading
    if (MDevFile::current()->read(upsHandle, reinterpret_cast<char *>(rec), qint64(sizeof rec)) != qint64(sizeof rec)) {
        emit sendMessage(QStringLiteral("UPS: Error read UPS state."));
        return;
    }
    // The five bytes must add up to a multiple of 256: 0x10, 0x20, 0x01, 0xC2 and 0x0D give 256
    // and pass. The check comes before any field is set, so a rejected record changes nothing.
    unsigned sum = 0;
    for (int i = 12; i <= 16; ++i)
        sum += rec[i];
    if (sum % 256 != 0) {
        emit sendMessage(QStringLiteral("UPS: Error verify SUM8"));
        return;
    }
    // Copies the bytes because the record is a plain byte array with no guaranteed alignment for a
    // 32-bit read. The word is taken in the machine's byte order, whereas the voltage below is put
    // together with its high byte first.
    auto word = [&rec](int at) {
        quint32 w;
        std::memcpy(&w, rec + at, sizeof w);
        return w;
    };
    voltage = recordVoltage(quint16((rec[14] << 8) | rec[15]));
    capacity = voltageCapacity(voltage);
    if (capacity < 0)
        capacity = 0;
    // Zero in the first word means mains power is present; a nonzero word at offset 8 means the
    // battery is discharging.
    acOnline = word(0) == 0;
    status = word(8) != 0 ? QStringLiteral("Discharging") : QStringLiteral("Charging");
}

// Each last value is stored before its signals go out, so a slot that starts another reading does
// not get the same change again. A first capacity of 0 equals the initial value and is not
// reported.
void UPSFunction::reportChanges()
{
    if (capacity != lastCapacity) {
        lastCapacity = capacity;
        emit changeUPSValue(capacity);
        emit sendMessage(
            QStringLiteral("UPS: Change capacity - %1. Voltage - %2").arg(capacity).arg(voltage, 0, 'g', 6));
    }
    if (status != lastStatus) {
        lastStatus = status;
        emit changeUPSStatus(status);
        emit sendMessage(QStringLiteral("UPS: Change status - %1").arg(status));
    }
    if (acOnline != lastAcOnline) {
        lastAcOnline = acOnline;
        emit changeChargeStatus(acOnline);
        // The status is sent again with a mains change even if it stayed the same, so listeners
        // may receive it twice in one reading.
        emit changeUPSStatus(status);
        emit sendMessage(QStringLiteral("UPS: Change AC state - %1")
                             .arg(acOnline ? QStringLiteral("on") : QStringLiteral("off")));
    }
}
