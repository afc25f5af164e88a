#ifndef Z7_TESTS_SUPPORT_WHOLESECONDSFS_H
#define Z7_TESTS_SUPPORT_WHOLESECONDSFS_H

// A file system that keeps file times in whole seconds (ext4 with 128-byte
// inodes, as mke2fs makes small ones), in an image loop-mounted on a folder
// of the test's own and unmounted when the object goes. Made only as root
// where mkfs.ext4 and loop devices are there; otherwise whyNot() says why.

#include <QString>

namespace z7test {

class WholeSecondsFs
{
public:
    // Makes the image and the mount point inside dir (the test's temporary
    // folder).
    explicit WholeSecondsFs(const QString &dir);
    ~WholeSecondsFs();
    WholeSecondsFs(const WholeSecondsFs &) = delete;
    WholeSecondsFs &operator=(const WholeSecondsFs &) = delete;

    bool isMounted() const { return mounted && reason.isEmpty(); }
    // The mounted folder.
    QString path() const { return mountPoint; }
    QString whyNot() const { return reason; }

private:
    QString mountPoint;
    QString reason;
    bool mounted = false;
};

// Waits for the start of a new second of the wall clock, so that what
// follows within a few milliseconds happens in one second.
void waitForNewSecond();

} // namespace z7test

#endif
