#ifndef Z7_TESTS_TABLES_TABDSRTESTUTIL_H
#define Z7_TESTS_TABLES_TABDSRTESTUTIL_H

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "tables/TabDsr.h"

// Writes a description file (UTF-8, lines joined by CR LF) into a folder.
inline QString writeDsrFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write(crlf.toUtf8());
    f.close();
    return path;
}

// Writes a description file and reads it into the registry.
inline int parseDsrFile(TabDsr &reg, const QTemporaryDir &dir, const QString &name,
                        const QString &text)
{
    QFile f(writeDsrFile(dir, name, text));
    return reg.xmlFileParser(&f);
}

// A description file holding one table "T" with the given fd elements.
inline QString tableDoc(const QString &fds, const QString &tdAttrs = QStringLiteral("rows=\"1\""))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                          "<td n=\"T/Конфигурация полей\" %1>\n%2\n</td>\n</docs>\n")
        .arg(tdAttrs, fds);
}

#endif
