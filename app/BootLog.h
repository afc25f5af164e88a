#ifndef BOOTLOG_H
#define BOOTLOG_H

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

// The block of system information that the program writes to its log when
// it starts: disk, locale, operating system, screens, image formats and the
// environment (secrets masked).
class BootLog
{
public:
    // Lines with their log levels, in order.
    typedef QList<QPair<QString, int>> Lines;
    static Lines systemInfo();
    static Lines environment(const QStringList &entries);
    // An environment entry "NAME=value" safe for the log: the value of a name
    // holding PASS, TOKEN, SECRET or KEY becomes "***", and the user part of
    // any URL in a value becomes "***".
    static QString maskEnvEntry(const QString &entry);
    // Screen lines for the given sizes and the primary screen's index.
    static Lines screens(const QList<QSize> &sizes, int primary);
    // Writes the lines to the log.
    static void write(const Lines &lines);
};

#endif
