#include "common/TextFiles.h"

#include "common/TextStream.h"

#include <QFile>
#include <QFileInfo>

QString readAllFile(QFile *file, int codePage)
{
    if (!file || !file->open(QIODevice::ReadOnly))
        return QString();
    QString text;
    {
        TextStream ts(file, codePage);
        text = ts.readAll();
    }
    file->close();
    return text;
}

QString readAllFile(const QString &name, int codePage)
{
    QFile file(name);
    return readAllFile(&file, codePage);
}

QString readPervStr(const QString &name, int codePage)
{
    bool ok = false;
    return readLineNum(name, 0, &ok, codePage);
}

QString readLineNum(const QString &name, int n, bool *ok, int codePage)
{
    if (ok)
        *ok = false;
    if (n < 0)
        return QString();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    TextStream ts(&file, codePage);
    int i = 0;
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        if (i == n) {
            if (ok)
                *ok = true;
            return line.trimmed();
        }
        ++i;
    }
    return QString();
}

QString readLastLine(const QString &name, int &lastIndex, bool &ok, int codePage)
{
    ok = false;
    const QFileInfo fi(name);
    if (!fi.exists() || fi.size() == 0) {
        lastIndex = 0;
        return QString();
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    TextStream ts(&file, codePage);
    QString last;
    int count = 0;
    while (!ts.atEnd()) {
        last = ts.readLine();
        ++count;
    }
    lastIndex = count - 1;
    ok = true;
    return last.trimmed();
}

bool strToFile(const QString &name, const QString &text, int codePage)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = false;
    {
        TextStream ts(&file, codePage);
        ts.writeText(text);
        ok = ts.status() == QTextStream::Ok;
    }
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool copyFile(const QString &source, const QString &target, int codePage)
{
    QFile src(source);
    if (!src.exists() || !src.open(QIODevice::ReadOnly))
        return false;
    src.close();
    return strToFile(target, readAllFile(&src, codePage), codePage);
}

bool setFile(const QString &name, QStringList *lines, int codePage)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = false;
    {
        TextStream ts(&file, codePage);
        if (lines) {
            for (const QString &line : qAsConst(*lines))
                ts.writeText(line + QLatin1Char('\n'));
        }
        ok = ts.status() == QTextStream::Ok;
    }
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool testFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    return true;
}
