#ifndef MMEMORYWORKS_H
#define MMEMORYWORKS_H

#include <QObject>
#include <QStringList>

// Memory figures of the system from /proc/meminfo, in MiB.
class MMemoryWorks : public QObject
{
    Q_OBJECT
public:
    static QStringList getMemoryInfo();
    [[nodiscard]] static int GetTotalMemory();
    [[nodiscard]] static int GetFreeMemory();

    // The value of a "Name:" line of the given lines, in MiB (0 when missing).
    [[nodiscard]] static int memoryValue(const QStringList &lines, const QString &key);
    static QString meminfoFile;
};

#endif
