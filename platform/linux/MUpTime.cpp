#include "MUpTime.h"

#include "MDeviceFiles.h"

#include <QFile>
#include <QStringList>

bool MUpTime::refreshUpTimeData()
{
    QFile f(MDeviceFiles::path(QStringLiteral("/proc/uptime")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray line = f.readLine().trimmed();
    f.close();
    const int zero = line.indexOf('\0');
    if (zero >= 0)
        line.truncate(zero);
    const QStringList parts = QString::fromLatin1(line).split(QLatin1Char(' '));
    if (parts.size() != 2)
        return false;
    QString up = parts.at(0);
    // the seconds come with two decimals
    if (up.contains(QLatin1Char('.')) && up.size() > 3)
        up.chop(3);
    bool ok = false;
    upTimeSec = up.toULongLong(&ok, 10);
    if (!ok) {
        upTimeSec = 0;
        return false;
    }
    idleSec = parts.at(1).toDouble();
    upHour = 0;
    upDay = 0;
    upSec = qint64(upTimeSec % 60);
    upMin = qint64(upTimeSec / 60);
    if (upMin > 59) {
        upHour = int(upMin / 60);
        upMin %= 60;
        if (upHour > 23) {
            upDay = upHour / 24;
            upHour %= 24;
        }
    }
    return true;
}
