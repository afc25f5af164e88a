#ifndef SAMBAFUNCTIONS_H
#define SAMBAFUNCTIONS_H

#include <QMap>
#include <QObject>
#include <QString>

// One mounted Windows share.
struct MSambaMountItem
{
    QString fSource;     // //server/share
    QString fMountPoint;
    QString fType;
    QString fOptions;
    QString fLine;       // the whole line of the mount table
};

// The terminal's Samba helpers: names in "/etc/samba/smb.conf" (under the
// machine's file root), the NetBIOS name with the host name files, one
// configuration value, the mounted shares. The service control is not
// provided (placeholders).
class SambaFunctions : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static bool sambaExists();
    [[nodiscard]] static bool isEnabledSamba();
    static void setEnabledSamba(bool enabled);
    [[nodiscard]] static bool startServices();
    [[nodiscard]] static bool stopServices();
    [[nodiscard]] static bool restartServices();
    [[nodiscard]] static bool reloadParams();
    [[nodiscard]] static bool nmbdRunning();
    [[nodiscard]] static bool smbdRunning();
    [[nodiscard]] static bool smbMount();
    [[nodiscard]] static bool changeSambaPassword(const QString &user, const QString &password);

    // 0 when the file was rewritten; not 0 when it could not be, or the
    // value holds a line break or another control character.
    [[nodiscard]] static int setServerString(const QString &value);
    [[nodiscard]] static int setWorkgroup(const QString &value);
    // The name (1 to 15 letters, digits or hyphens) in "/etc/hostname",
    // the "127.0.1.1" line of "/etc/hosts" and "smb.conf"; 0 on success.
    [[nodiscard]] static int setNetbiosName(const QString &name);
    static QString getSambaParam(const QString &key, const QString &group);
    static QMap<int, MSambaMountItem> getSambaMountList();

    // Replaces every line of the system file that begins with prefix by
    // line, keeping the others; 0 when the file was read and written whole.
    [[nodiscard]] static int replaceLines(const QString &systemPath, const QString &prefix, const QString &line);
};

#endif
