#ifndef MVERSIONFUNCTION_H
#define MVERSIONFUNCTION_H

#include <QString>
#include <QStringList>

// Version queries of the desktop build.
class MVersionFunction
{
public:
    // The name of the running Windows version, one element.
    static QStringList getOSName();
    // The name of a Windows version number as Qt's windowsVersion gives it;
    // "unknown (%1)" for a number outside the table.
    static QString osName(int version);
    // "%1.%2.%3.%4" of the file's version resource; empty without one.
    static QString getFileVersion(const QString &file);
};

#endif
