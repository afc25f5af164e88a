#ifndef Z7_COMMON_BOUNDEDFILE_H
#define Z7_COMMON_BOUNDEDFILE_H

// A file read up to a bound: the root of foreign ground (ForeignRoot.h)
// opens it only when its size, seen on the opened descriptor, is within the
// bound, and every read past the bound fails (the file grew while it was
// read), so no reader takes more of it than its bound however it reads
// (whole, by lines, through a text stream).

#include <QFile>

class BoundedFile : public QFile
{
public:
    explicit BoundedFile(qint64 limit);
    qint64 limit() const { return cap; }
    // True when a read went past the bound.
    [[nodiscard]] bool overLimit() const { return over; }

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 readLineData(char* data, qint64 maxlen) override;

private:
    // room for maxlen bytes within the bound; -1 when the bound is passed
    qint64 room(qint64 maxlen);
    // at the bound: whether the file holds more (it grew past the bound)
    bool pastBound();
    // a read (of a line) within the bound
    qint64 take(char* data, qint64 maxlen, bool line);
    qint64 cap;
    qint64 taken = 0;
    bool over = false;
};

#endif
