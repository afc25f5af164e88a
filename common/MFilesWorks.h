#ifndef MFILESWORKS_H
#define MFILESWORKS_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Files of the program: free space, names, flag files, checksums, clean-up.
class MFilesWorks
{
public:
    static qint64 getFreeSpace(const QString &path);
    static qint64 getTotalSpace(const QString &path);

    static QString getApplicationFileName();
    static QString changeExtInAppFileName_OnlyName(const QString &ext);
    static QString changeExtInAppFileName(const QString &ext);
    static QString getFileNameInWorkDir(const QString &fileName);
    static QFileInfo getSettingsFileName();
    static QFileInfo getLogFileName();
    static QFileInfo getLocalSettingsFileName(const QFileInfo &file);
    static QString searchPathPictureFile(const QString &fileName, const QStringList &folders);

    [[nodiscard]] static bool createFlagFile(const QFileInfo &file, const QString &text);
    [[nodiscard]] static bool createBootFlagFile(const QFileInfo &file, const QString &text);
    [[nodiscard]] static bool removeFlagFile(const QFileInfo &file);
    [[nodiscard]] static int readCountFromFlagFile(const QFileInfo &file);
    [[nodiscard]] static bool writeCountFromFlagFile(const QFileInfo &file, int count);
    [[nodiscard]] static bool checkFlagFileState(const QFileInfo &file, const QString &text);

    // True only when the checker started, ended normally and returned 0.
    [[nodiscard]] static bool checkMD5Sum(const QFileInfo &list);

    static void removeOldFiles(const QDir &dir, int days);
    static void removeOldDirs(const QDir &dir, int days);
};

#endif
