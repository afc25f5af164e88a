#include "common/MMemoryWorks.h"

#include <QFile>

#ifdef Q_OS_WIN
#include "WinPlatform.h"
#endif

QString MMemoryWorks::meminfoFile = QStringLiteral("/proc/meminfo");

QStringList MMemoryWorks::getMemoryInfo()
{
    QStringList lines;
    QFile f(meminfoFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    // files of /proc report a size of 0: read until the end of data
    const QStringList all = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : all) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            break;
        lines << line;
    }
    return lines;
}

int MMemoryWorks::memoryValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        if (!line.startsWith(key, Qt::CaseInsensitive))
            continue;
        const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return 0;
        const QStringList words = parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return 0;
        return int(words.first().toLongLong() / 1024);
    }
    return 0;
}

int MMemoryWorks::GetTotalMemory()
{
#ifdef Q_OS_WIN
    return WinPlatform::totalMemoryKb();
#else
    return memoryValue(getMemoryInfo(), QStringLiteral("MemTotal:"));
#endif
}

int MMemoryWorks::GetFreeMemory()
{
#ifdef Q_OS_WIN
    return WinPlatform::freeMemoryKb();
#else
    return memoryValue(getMemoryInfo(), QStringLiteral("MemFree:"));
#endif
}
