/*
 * Writes report lines to one file at a time, flushing after each; init closes the previous file
 * first, so an object can be reused.
 */
#include "common/ErrToFile.h"

#include <QDebug>

bool ErrToFile::init(const QString &file)
{
    term();
    f.setFileName(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void ErrToFile::putLine(const QString &text)
{
    if (!f.isOpen()) {
        qDebug() << "ErrToFile:" << f.fileName() << text;
        return;
    }
    f.write((text + QStringLiteral(".\r\n")).toUtf8());
    f.flush();
}

void ErrToFile::term()
{
    if (f.isOpen())
        f.close();
}
