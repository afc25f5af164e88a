#include "common/TextFiles.h"

#include "common/BoundedFile.h"
#include "common/FileUtils.h"
#include "common/ForeignLimits.h"
#include "common/ForeignGround.h"
#include "common/TextStream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <functional>

// A text file on foreign ground (the exchange folder, a stick) is read and
// written only through the root that holds it (common/ForeignRoot.h): never
// through a link, never a pipe that would hold the reader.
static bool openText(BoundedFile *file, const QString &name)
{
    return openForRead(file, name);
}

// The text as the file's bytes, written whole; on foreign ground through
// its root, a link at the name replaced.
static bool saveText(const QString &name, const std::function<void(TextStream &)> &write, int codePage)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    bool ok = false;
    {
        TextStream ts(&buf, codePage);
        write(ts);
        ts.flush();
        ok = ts.status() == QTextStream::Ok;
    }
    return ok && ForeignGround::saveWhole(name, buf.data());
}

QString readAllFile(QFile *file, int codePage)
{
    if (!file)
        return QString();
    if (ForeignGround::isForeign(file->fileName())) {
        BoundedFile bounded(ForeignLimit::kWhole);
        return readAllFile(&bounded, file->fileName(), codePage);
    }
    if (!file->open(QIODevice::ReadOnly))
        return QString();
    QString text;
    {
        TextStream ts(file, codePage);
        text = ts.readAll();
        // A part of the file is not its text.
        if (ts.readFailed())
            text = QString();
    }
    file->close();
    return text;
}

QString readAllFile(const QString &name, int codePage)
{
    QFile file(name);
    return readAllFile(&file, codePage);
}

QString readAllFile(BoundedFile *file, const QString &name, int codePage)
{
    if (!openText(file, name))
        return QString();
    QString text;
    {
        TextStream ts(file, codePage);
        text = ts.readAll();
        if (ts.readFailed() || file->overLimit())
            text = QString();
    }
    file->close();
    return text;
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
    BoundedFile file(ForeignLimit::kWhole);
    if (!openText(&file, name))
        return QString();
    TextStream ts(&file, codePage);
    int i = 0;
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        // The line may be cut where the read failed.
        if (ts.readFailed())
            return QString();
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
    if (fileSize(name) == 0) {
        lastIndex = 0;
        return QString();
    }
    BoundedFile file(ForeignLimit::kWhole);
    if (!openText(&file, name))
        return QString();
    TextStream ts(&file, codePage);
    QString last;
    int count = 0;
    while (!ts.atEnd()) {
        last = ts.readLine();
        ++count;
    }
    // Where the read failed is not the file's last line.
    if (ts.readFailed())
        return QString();
    lastIndex = count - 1;
    ok = true;
    return last.trimmed();
}

bool strToFile(const QString &name, const QString &text, int codePage)
{
    if (ForeignGround::isForeign(name))
        return saveText(name, [&text](TextStream &ts) { ts.writeText(text); }, codePage);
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
    BoundedFile src(ForeignLimit::kWhole);
    if (!openText(&src, source))
        return false;
    const QString text = [&src, codePage] {
        TextStream ts(&src, codePage);
        return ts.readAll();
    }();
    return src.error() == QFileDevice::NoError && !src.overLimit() && strToFile(target, text, codePage);
}

bool setFile(const QString &name, QStringList *lines, int codePage)
{
    if (ForeignGround::isForeign(name))
        return saveText(name,
                        [lines](TextStream &ts) {
                            if (lines)
                                for (const QString &line : qAsConst(*lines))
                                    ts.writeText(line + QLatin1Char('\n'));
                        },
                        codePage);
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
    if (ForeignGround::isForeign(name))
        return ForeignGround::append(name, QByteArray());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    return true;
}

QByteArray readRawLine(QIODevice *dev, QByteArray *buf, int maxLine, bool *tooLong)
{
    if (tooLong)
        *tooLong = false;
    const int bound = qMax(maxLine, 1);
    if (buf->capacity() < qMin(256, bound))
        buf->reserve(qMin(256, bound));
    int len = 0;
    for (;;) {
        // The whole room of the buffer within the bound, its last byte for
        // the ending zero.
        buf->resize(qMin(buf->capacity(), bound));
        const qint64 got = dev->readLine(buf->data() + len, qint64(buf->size() - len) + 1);
        if (got <= 0)
            break;
        len += int(got);
        // A line end, or the end of the device before the room was full.
        if (buf->at(len - 1) == '\n' || len < buf->size())
            break;
        if (len >= bound) {
            // a last line of just the bound's length, with no end, is whole
            char next;
            if (dev->peek(&next, 1) <= 0)
                break;
            // the rest of the line is read past and dropped, a piece at a time
            if (tooLong)
                *tooLong = true;
            char rest[4096];
            qint64 n;
            while ((n = dev->readLine(rest, sizeof rest)) > 0 && rest[n - 1] != '\n') {
            }
            break;
        }
        buf->reserve(qMin(qint64(buf->size()) * 2, qint64(bound)));
    }
    return QByteArray(buf->constData(), len);
}
