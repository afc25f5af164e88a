#ifndef Z7_TESTS_SUPPORT_FILESIZELIMITHOOKS_H
#define Z7_TESTS_SUPPORT_FILESIZELIMITHOOKS_H

// The limit of FileSizeLimit (TestFiles.h) and the stop of DiskStopsMidWrite
// (FailingFs.h), and the read error of FileReadFails (FailingFs.h), per thread: FileSizeLimitHooks.cpp stands in for the C
// library's file writes and checks them.

namespace z7test {

extern thread_local bool fsizeLimitOn;
extern thread_local unsigned long long fsizeLimitBytes;

// The disk that stops in the middle of a write (DiskStopsMidWrite,
// FailingFs.h): the file (device and inode), the bytes of a write to it that
// still go, and whether it has stopped.
// With fileOnly (FileStopsMidWrite) the stop reaches that file alone, which
// is the file that each open of path (its real path) finds there.
struct MidWriteStop
{
    bool on = false;
    unsigned long long dev = 0, ino = 0;
    unsigned long long after = 0;
    bool stopped = false;
    bool fileOnly = false;
    // The disk's stop follows the file's whole saves: the temporary file the
    // program writes a new version in (path + ".z7save") is the one watched.
    bool followSaves = false;
    char path[4096] = {};
};
extern thread_local MidWriteStop midWriteStop;

// The file that cannot be read past some bytes (FileReadFails, FailingFs.h):
// the file (device and inode) and the bytes of it that still read.
struct ReadStop
{
    bool on = false;
    unsigned long long dev = 0, ino = 0;
    unsigned long long left = 0;
};
extern thread_local ReadStop readStop;

// The file whose removal fails (RemovalFails, FailingFs.h): its real path
// (the real path of its folder and its name).
struct RemoveStop
{
    bool on = false;
    char path[4096] = {};
};
extern thread_local RemoveStop removeStop;

// Told of every rename of this thread that went through while it is set
// (FsyncLog, FsyncLog.h), with the real path the file then has.
extern thread_local void (*renameNoted)(const char *realPath);

// The name no file may take (RenameOntoFails, FailingFs.h): its real path
// (the real path of its folder and its name).
struct RenameStop
{
    int count = 0;  // the names stopped, in path[0 .. count - 1]
    char path[4][4096] = {};
};
extern thread_local RenameStop renameStop;

} // namespace z7test

#endif
