#include "common/BoundedFile.h"

BoundedFile::BoundedFile(qint64 limit)
    : cap(limit < 0 ? 0 : limit)
{
}

bool BoundedFile::pastBound()
{
    // at the bound: one byte more is a file grown past it
    if (over)
        return true;
    char more;
    if (QFile::readData(&more, 1) > 0) {
        over = true;
        setErrorString(QStringLiteral("файл больше %1 байт").arg(cap));
    }
    return over;
}

qint64 BoundedFile::room(qint64 maxlen)
{
    if (over)
        return -1;
    if (taken < cap)
        return qMin(maxlen, cap - taken);
    return pastBound() ? -1 : 0;
}

qint64 BoundedFile::take(char* data, qint64 maxlen, bool line)
{
    const qint64 n = room(maxlen);
    if (n <= 0)
        return n;
    // A line read by the device's own reader comes through readData, which
    // counts the buffer it fills; only a file engine that reads lines by
    // itself passes it by, and such a line is counted here.
    const qint64 before = taken;
    const qint64 got = line ? QFile::readLineData(data, n) : QFile::readData(data, n);
    if (got > 0 && (!line || taken == before))
        taken += got;
    // a reader that stops at the bound learns at once that there was more
    if (taken >= cap && pastBound())
        return -1;
    return got;
}

qint64 BoundedFile::readData(char* data, qint64 maxlen)
{
    return take(data, maxlen, false);
}

qint64 BoundedFile::readLineData(char* data, qint64 maxlen)
{
    return take(data, maxlen, true);
}
