#ifndef Z7_TESTS_SUPPORT_FAILINGFS_H
#define Z7_TESTS_SUPPORT_FAILINGFS_H

// Failing file systems for the tests of operations that write or remove
// files. Each way fails also for root (the suite may run as root, who
// ignores the rights of files and folders), except ReadOnlyFolder, which
// tells whether it took effect.

#include <QString>

#include "TestFiles.h"

namespace z7test {

// How a write or a removal fails.
enum class FsFailure {
    FolderInPlace,  // a folder with an entry stands where the file goes: open, write and remove fail
    DiskFull,       // the disk fills after a few bytes (a size limit of this process)
    FlushFails,     // a "full" device stands at the path: opening works, the write fails when flushed
};

// A readable name of the failure for test tables.
const char *fsFailureName(FsFailure f);

// Makes the path fail the given way until the object goes; the path is then
// as it was before (a file that stood there comes back with its bytes).
class FailingPath
{
public:
    FailingPath(const QString &path, FsFailure how);
    ~FailingPath();
    FailingPath(const FailingPath &) = delete;
    FailingPath &operator=(const FailingPath &) = delete;

    // False when the failure could not be set up.
    bool ready() const { return ok; }

private:
    QString path;
    FsFailure how;
    bool ok = false;
    bool hadFile = false;
    QByteArray saved;
    FileSizeLimit *limit = nullptr;
};

// A disk that stops in the middle of a write, as at a power cut: once the
// given bytes of the writes of this thread to the file (which must exist)
// have gone, the write is cut there and every later change of this thread
// to a regular file fails (EIO): writes, cuts (ftruncate), allocations,
// copies and renames, until the object goes. The file is the one at the path
// as the object is made, and each new version of it a whole save writes (its
// temporary file, then renamed over it; the bytes counted on from the
// file's); another file renamed over it is never stopped at, and the file
// watched is kept open so that no file made later takes its number.
class DiskStopsMidWrite
{
public:
    DiskStopsMidWrite(const QString &file, quint64 bytes);
    ~DiskStopsMidWrite();
    DiskStopsMidWrite(const DiskStopsMidWrite &) = delete;
    DiskStopsMidWrite &operator=(const DiskStopsMidWrite &) = delete;

    bool ready() const { return ok; }
    // Whether the disk has stopped.
    bool stopped() const;

private:
    bool ok = false;
    int held = -1;  // the file watched, open
};

// A file on a disk of its own that stops in the middle of a write: once the
// given bytes of the writes of this thread to the file at this path (made
// anew by the code under test or already there) have gone, the write is cut
// there and every later change of this thread to that file fails (EIO):
// writes, cuts (also an open that truncates it), renames and removals of it.
// Other files are untouched. Until the object goes.
class FileStopsMidWrite
{
public:
    FileStopsMidWrite(const QString &file, quint64 bytes);
    ~FileStopsMidWrite();
    FileStopsMidWrite(const FileStopsMidWrite &) = delete;
    FileStopsMidWrite &operator=(const FileStopsMidWrite &) = delete;

    bool ready() const { return ok; }
    // Whether the file's disk has stopped.
    bool stopped() const;

private:
    bool ok = false;
};

// A file that reads up to the given bytes; every later read of this thread
// from it fails (EIO), as from a bad sector, until the object goes.
class FileReadFails
{
public:
    FileReadFails(const QString &file, quint64 bytes);
    ~FileReadFails();
    FileReadFails(const FileReadFails &) = delete;
    FileReadFails &operator=(const FileReadFails &) = delete;

    bool ready() const { return ok; }

private:
    bool ok = false;
};

// A file whose removal (unlink) fails (EIO) for this thread, also for root,
// until the object goes; the file need not be there yet.
class RemovalFails
{
public:
    explicit RemovalFails(const QString &file);
    ~RemovalFails();
    RemovalFails(const RemovalFails &) = delete;
    RemovalFails &operator=(const RemovalFails &) = delete;

    bool ready() const { return ok; }

private:
    bool ok = false;
};

// A name no file can take for this thread, also for root, until the object
// goes: a rename or a link onto it, and an open that would make the file
// there, fail (EIO). A file already there is read as ever; the name need not
// be there yet. A few such names may be stopped at once, the objects going
// in the reverse order they came.
class RenameOntoFails
{
public:
    explicit RenameOntoFails(const QString &file);
    ~RenameOntoFails();
    RenameOntoFails(const RenameOntoFails &) = delete;
    RenameOntoFails &operator=(const RenameOntoFails &) = delete;

    bool ready() const { return ok; }

private:
    bool ok = false;
};

// A folder whose rights forbid writing, until the object goes. Root is not
// stopped by it: effective() tells whether it stops this process.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool effective() const { return works; }

private:
    QString dir;
    bool works = false;
};

// The syncs (fsync, fdatasync) of a file, on every thread of the program,
// counted until the object goes, and with fail each one failing (EIO)
// without reaching the disk. The file must be there. The fsync stand-ins of
// the test programs (FsyncLog.cpp, the desk's SyscallCounter.cpp) ask
// syncOfFileHook first.
class SyncOfFile
{
public:
    SyncOfFile(const QString &file, bool fail);
    ~SyncOfFile();
    SyncOfFile(const SyncOfFile &) = delete;
    SyncOfFile &operator=(const SyncOfFile &) = delete;

    bool ready() const { return ok; }
    // The syncs of the file begun so far.
    int began() const;

private:
    bool ok = false;
};

// For the fsync stand-ins: 0 when the sync of fd goes on to the kernel, -1
// (errno set) when it fails.
int syncOfFileHook(int fd);

} // namespace z7test

#endif
