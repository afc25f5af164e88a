#ifndef Z7_TESTS_SUPPORT_CUTDISK_H
#define Z7_TESTS_SUPPORT_CUTDISK_H

// A disk that counts the changes this thread makes below one folder (each
// write, sync, cut, rename, removal and file made, one a change) and stops
// at the k-th as a power cut stops it: before the change, inside it (a
// write torn after half its bytes; any other change not done) or after it,
// the changes not yet synced then lost as a power loss loses the page cache.
// Or it fails the k-th change and goes on, as a disk that has a moment's
// fault: a write torn off a record boundary, and the next change of that
// file (the program's cut back of it) failing too.
// While it lives, the syncs of this thread below the folder are kept here
// (what each file and folder held at its last sync) and never reach the
// kernel: the test's folder needs no durability of its own. The test
// program stands in for the C library's writes (FileSizeLimitHooks.cpp) and
// syncs (FsyncLog.cpp), which ask it first.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

namespace z7test {

enum class Tear {
    Before,  // the change and every later one fail (EIO)
    Inside,  // a write goes to half its bytes, any other change not done; every later one fails
    After,   // the change is done, every later one fails, and what was not synced is lost
    // A write goes to part of its bytes, half of them and 43 more, never all
    // of them nor a whole number of 86-byte records (the journal's), and
    // fails (EIO); any other change is not done and fails. The next change
    // of the same file fails too (EIO), and after it the disk works on: no
    // power cut, nothing lost.
    TornOn,
};
const char *tearName(Tear t);
// The tear of a name; false when there is none of that name.
[[nodiscard]] bool tearOf(const QString &name, Tear *out);

class CutDisk
{
public:
    // The changes below root (a folder that is there) this thread makes.
    explicit CutDisk(const QString &root);
    ~CutDisk();
    CutDisk(const CutDisk &) = delete;
    CutDisk &operator=(const CutDisk &) = delete;

    // False when the folder is not there or the program does not stand in
    // for the syncs.
    bool ready() const { return ok; }

    // Counting from now: each change numbered from 1, its text kept
    // ("write dat/pkm.jrn 120"); what the folder holds now taken for synced.
    void count();
    // With a cut: the disk stops at the k-th change counted, torn so.
    void cutAt(int k, Tear tear);
    // Counting no more (no cut after this).
    void stopCounting();
    int counted() const;
    QStringList changes() const;
    // Whether the cut's change came: the disk stopped there, or (a cut of
    // Tear::TornOn) failed it and went on.
    bool stopped() const;
    // The power goes: nothing more reaches the disk, and after a cut of
    // Tear::After what was not synced is undone on it. Then the disk works
    // again (a new start), neither counting nor cutting.
    void powerOff();
    // The next write below the folder fails as on a full disk (ENOSPC);
    // the later ones find room.
    void fullAtNextWrite();
    // The power goes now (at an exchange with a party outside the till):
    // every later change fails, as after a cut's change; what was not synced
    // is lost at powerOff when the cut was armed with Tear::After (a k past
    // the step's changes keeps what that needs and stops nothing).
    void stopNow();
    // The same as the next change comes, before it.
    void stopAtNextChange();
    // Whether the power has gone: the disk stopped at a cut (not one of
    // Tear::TornOn, which goes on) or by stopNow.
    bool down() const;
    // Called as each change is counted, with its number, before it goes.
    std::function<void(int)> onChange;

private:
    bool ok = false;
    bool mine = false;
};

// For the stand-ins of the C library.
enum class DiskChange { Write, Sync, Cut, Rename, Remove, Make };
// Whether the change may go (false: errno set); a write of *n bytes may be
// cut to fewer, and where *fails is set to true the bytes that go are
// written and the write then fails (EIO). fd is the file written, synced or
// cut, or -1; path and to the names of a rename, a removal or a file made
// (relative to dir, or absolute).
bool cutDiskLets(DiskChange c, int fd, int dir, const char *path, int toDir, const char *to, size_t *n,
                 bool *fails = nullptr);
// Whether a CutDisk lives on this thread.
bool cutDiskOn();
// A sync of fd: -1 (errno set) when it fails, 0 when it is kept here and
// done, 1 when it goes to the kernel.
int cutDiskSync(int fd);

} // namespace z7test

#endif
