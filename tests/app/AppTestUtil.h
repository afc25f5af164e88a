#ifndef APPTESTUTIL_H
#define APPTESTUTIL_H

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole content of a file; empty when it cannot be read.
inline QByteArray readBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixture file of tests/data/<folder>/.
inline QString dataFile(const QString &folder, const QString &name)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/") + folder + QLatin1Char('/')
           + name;
}

#endif
