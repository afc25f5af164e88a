#include "UPSFunction.h"

#include "MDeviceFiles.h"

#include <QFile>
#include <QTimer>

UPSFunction::UPSFunction(QObject *parent)
    : QObject(parent)
    , upsDevice(UPS_DEVICE_NAME)
    , batteryFile(UPS_BAT_PATH_NAME)
    , acFile(UPS_AC_PATH_NAME)
    , timer(new QTimer(this))
{
    refresh();
    timer->setInterval(5000);
    connect(timer, &QTimer::timeout, this, &UPSFunction::refresh);
    timer->start();
}

void UPSFunction::refresh()
{
    upsPresent = QFile::exists(upsDevice);
    QFile bat(batteryFile);
    batteryPresent = bat.open(QIODevice::ReadOnly | QIODevice::Text);
    batteryStatus.clear();
    capacity = 0;
    if (batteryPresent) {
        const QStringList lines = QString::fromUtf8(bat.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString l = line.trimmed();
            if (l.startsWith(QLatin1String("POWER_SUPPLY_STATUS=")))
                batteryStatus = l.section(QLatin1Char('='), 1);
            else if (l.startsWith(QLatin1String("POWER_SUPPLY_CAPACITY=")))
                capacity = l.section(QLatin1Char('='), 1).toInt();
        }
    }
    QFile ac(acFile);
    acOnline = ac.open(QIODevice::ReadOnly) && ac.readAll().trimmed() == "1";
    emit refreshUPSState();
}
