#ifndef Z7_DEVICES_SHTRIH_SHTRIHCMDLIST_H
#define Z7_DEVICES_SHTRIH_SHTRIHCMDLIST_H

// The names of the Shtrih commands for the log, read from
// "frcmd/shtrihcmd.txt" of the work folder: three lines per command (the
// code in hexadecimal with a trailing h, the name, the page of the maker's
// protocol description).

#include <QByteArray>
#include <QString>
#include <QStringList>

class ShtrihCmdList
{
public:
    void load(const QString &workDir);
    // Line i, empty when not loaded or outside.
    QString elem(int i) const;
    // The log line naming the command, empty when the list is not loaded.
    QString describe(const QByteArray &cmd) const;

    QStringList lines;
    bool noFile = true;
};

#endif
