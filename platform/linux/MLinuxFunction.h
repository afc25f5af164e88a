#ifndef MLINUXFUNCTION_H
#define MLINUXFUNCTION_H

#include <QString>

// Services of the Linux system used by the log and the start-up.
class MLinuxFunction
{
public:
    // Computer name from "hostname" (empty when it gives nothing).
    static QString getHostName();
    // User name from "id -u -n".
    static QString getUserName();

    // Mounts the device on the folder (made when missing), trying the file
    // systems vfat, ext2, ext3, ext4 and then the helpers for exFAT and NTFS.
    // Gives up (false) when another mount is in progress for 200 ms.
    static bool USBMount(const QString &device, const QString &folder, int flags);
    // True when nothing is mounted on the folder; otherwise false for a
    // missing folder, else "sync", a read-only remount and the unmount, true
    // when the unmount succeeded.
    static bool USBUMount(const QString &folder);
    // Whether something is mounted on the folder (by the kernel's mount list).
    static bool isMounted(const QString &folder);
    // Starts the touch calibration detached: "launchcalibrate" of the launch
    // folder with the absolute path of the program to return to.
    static bool startCalibrate(const QString &returnProgram);

    // The kernel's mount list (changeable for tests).
    static QString mountsFile;
};

#endif
