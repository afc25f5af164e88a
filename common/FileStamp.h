#ifndef Z7_COMMON_FILESTAMP_H
#define Z7_COMMON_FILESTAMP_H

#include <QByteArray>
#include <QString>

// What the disk says of a file (size, modification time, inode, device),
// compared to tell whether a file changed since it was last read or written.
//
// Two stamps taken at different moments can be equal for two different
// contents: a rewrite of the same size within one tick of the file system's
// clock keeps the time. A stamp whose modification time is not older than
// the moment it was taken by the file system's time resolution is "racy":
// the file must be compared by content before it is taken for unchanged.
// The resolution is learnt per file system from the times it shows (the
// greatest common divisor of their fractions of a second; two seconds, as
// FAT keeps, until a time with a fraction is seen), with a tick of the
// kernel's coarse clock as a margin. The moment a stamp is taken is read
// from the clock that stamps the files, so that a file written after it
// never shows an older time, however far that clock lags behind the
// precise one.
class FileStamp
{
public:
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool exists = false;
    // The clock of the file times (ns since the epoch, nowNs) just before
    // the stamp was read; not part of the comparison.
    qint64 takenAtNs = 0;

    static FileStamp of(const QString &path);
    static FileStamp of(const char *path);
    // The same, telling whether the name itself is a symbolic link (the
    // stamp then is its target's): one look at the name where it is none.
    static FileStamp ofEntry(const char *path, bool *isLink);
    // The stamp of an open file.
    static FileStamp ofFd(int fd);

    // True when a later rewrite may leave this stamp unchanged.
    bool racy() const;
    // The same stamp, taken again now for an unchanged content: no longer
    // racy once the time has moved on past the resolution.
    void retake(qint64 atNs) { takenAtNs = atNs; }

    // The wall clock in ns since the epoch, as the kernel stamps files with
    // it (on Linux its coarse clock).
    static qint64 nowNs();
    // The time within which a rewrite may keep a file's time on this device.
    static qint64 windowNs(quint64 device);

    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode
               && device == o.device;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }

private:
    static void learn(quint64 device, qint64 mtimeNs);
};

#endif
