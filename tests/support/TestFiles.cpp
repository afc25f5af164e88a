/*
 * Reads and writes whole files for the tests, finds their fixtures, and switches the file size
 * limit on and off. The limit itself is applied elsewhere, through two shared variables that
 * FileSizeLimit sets and restores.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include "support/FileSizeLimitHooks.h"

namespace z7test {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readText(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers writes, so a full disk may show only at the flush; its result is part of the
    // answer.
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray crlf(const char *lines)
{
    QByteArray b(lines);
    b.replace("\n", "\r\n");
    return b;
}

QString fixturePath(const QString &caseName, const QString &file)
{
    // The environment variable, when not empty, wins over the path compiled in.
    QString top = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    if (top.isEmpty())
        top = QStringLiteral(Z7_TEST_SOURCE_DIR);
    return QDir(top).filePath(QStringLiteral("tests/data/%1/%2").arg(caseName, file));
}

QByteArray fixture(const QString &caseName, const QString &file)
{
    return readBytes(fixturePath(caseName, file));
}

FileSizeLimit::FileSizeLimit(quint64 bytes)
{
    // Saving the earlier state lets limits nest: when an inner one ends, the outer size applies
    // again.
    hadLimit = fsizeLimitOn;
    oldLimit = fsizeLimitBytes;
    fsizeLimitBytes = bytes;
    fsizeLimitOn = true;
}

FileSizeLimit::~FileSizeLimit()
{
    fsizeLimitBytes = oldLimit;
    fsizeLimitOn = hadLimit;
}

} // namespace z7test
