#ifndef Z7_COMMON_RECORDFILESAVER_H
#define Z7_COMMON_RECORDFILESAVER_H

// Keeps a file of fixed-length records on the disk as the program changes
// it: after each save the file holds exactly the bytes given, durably. A save
// that adds one record at the end of the bytes saved last appends only that
// record to the file, kept open between saves, and syncs it once: a power
// cut during the append leaves the records before it and at most a torn
// last record, which the file's reader drops. Any other save, a first one,
// or one after the file was changed behind the saver (another name at the
// path, another size or time, or, while its time cannot tell a rewrite in
// the same clock tick, other bytes), replaces the file whole as
// saveFileWhole does (a new file synced and renamed over the old one, the
// folder synced).

#include "common/FileStamp.h"
#include "common/SaveOutcome.h"

#include <QByteArray>
#include <QString>

#include <functional>

class RecordFileSaver
{
public:
    explicit RecordFileSaver(int recLen = 0);
    ~RecordFileSaver();
    RecordFileSaver(const RecordFileSaver &) = delete;
    RecordFileSaver &operator=(const RecordFileSaver &) = delete;

    void setRecLen(int recLen);
    // What the file holds after it: the bytes durably (Saved, already or
    // now); the file as it was before (NotSaved: an append that failed is
    // followed by the file written whole as it was, so that no part of the
    // record stays in it); or the bytes at the name while the disk may lose
    // them (NotDurable: the folder's sync after the new file took the name
    // failed, or an append that failed could be neither cut off nor
    // written over, the record whole in the file). When the save
    // appends a record, meanwhile (if given) is done while the record
    // written goes out to the disk, before the sync that waits for it; a
    // save that writes no record at the end (a whole file, or a write that
    // failed) leaves meanwhile undone.
    [[nodiscard]] SaveOutcome save(const QString &path, const QByteArray &bytes,
                                   const std::function<void()> &meanwhile = nullptr);
    // Forgets what was saved: the next save writes the file whole.
    void forget();

private:
    [[nodiscard]] bool stillOurs(const QString &path);
    [[nodiscard]] bool holdsSaved() const;
    [[nodiscard]] bool append(const QByteArray &rec, const std::function<void()> &meanwhile);
    void keep(const QString &path, const QByteArray &bytes);

    int recLen = 0;
    int fd = -1;          // the saved file, open for reading and writing
    QString savedPath;
    QByteArray onDisk;    // the bytes the file holds
    FileStamp stamp;      // what the disk showed of the file right after the last save
};

#endif
