#ifndef MLINUXFUNCTION_H
#define MLINUXFUNCTION_H

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

// Services of the Linux system: USB sticks, system facts and settings.
// Programs run through MRunner with argument lists; the machine's files are
// read and written under the device root (MDeviceFiles).
class MLinuxFunction : public QObject
{
public:
    // USB sticks. Flags are the mount flags: 1 read-only, 16 synchronous.
    // Mounts the device on the folder (made when missing), trying vfat,
    // ext2, ext3, ext4 and then the exFAT and NTFS helpers, always with
    // "nosuid,nodev". Gives up (false) when another mount holds the lock for
    // 200 ms.
    [[nodiscard]] static bool USBMount(const QString &device, const QString &folder, int flags);
    // Whether the path is a mount point in the kernel's mount list.
    [[nodiscard]] static bool USBTestMount(const QString &path);
    // True when nothing is mounted on the folder; otherwise false for a
    // missing folder, else "sync", a read-only remount and the unmount, true
    // when the unmount succeeded.
    [[nodiscard]] static bool USBUMount(const QString &folder);
    // USBUMount of a mounted path; false when it is not mounted.
    [[nodiscard]] static bool USBTestMountAndUnMount(const QString &path);
    // Remounts a mounted folder read-write or read-only; false when it is not
    // mounted or the remount failed.
    [[nodiscard]] static bool remountTo(const QDir &dir, bool rw);
    [[nodiscard]] static bool remountBootToRW();
    [[nodiscard]] static bool remountBootToRO();
    // Waits, processing events.
    static void pause(int ms);

    // System facts.
    static QString getLinuxKernelRelease();
    static QString getLinuxKernelVersion();
    static QString getCommadLineLinuxKernel();
    // Computer name from "hostname" (empty when it gives nothing).
    static QString getHostName();
    // User name from "id -u -n".
    static QString getUserName();
    static QString getCPUModel();
    static QString getCPUSerial();
    // The lines of the release file, without empty ones.
    static QStringList getOSReleaseFullInfo();
    // The build date and time of the release file; null when it has none.
    static QString getOSReleaseDateBuild();
    static QString errnoToString(int code);

    // System settings.
    // Sets the system clock, then the hardware clock from it.
    [[nodiscard]] static bool setDateTime(const QDateTime &dateTime);
    [[nodiscard]] static bool setDateTimeToHWClock();
    [[nodiscard]] static bool setDateTimeFromInternet();
    // Sets the host name: adds its line to the hosts file (the other lines
    // stay) and names the host. False for a name that is no host name.
    [[nodiscard]] static bool setHostName(const QString &name);
    // Sets the password of a system user (given on the program's input);
    // 0 on success.
    [[nodiscard]] static int changeSystemPassword(const QString &user, const QString &password);
    [[nodiscard]] static bool changeVNCPassword(const QString &password);
    [[nodiscard]] static bool restartVNCService();
    // Starts the touch calibration detached: "launchcalibrate" of the launch
    // folder with the absolute path of the program to return to.
    [[nodiscard]] static bool startCalibrate(const QString &returnProgram);

    // Hexadecimal digits to decimal: pairs from the front (at least two
    // digits each), the last four digits as one number (at least four). The
    // argument loses its leading zeros and is padded to an even length.
    static QString Ba16ToBa10(QByteArray &digits);
};

#endif
