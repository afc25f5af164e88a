#ifndef MPATHCONSTS_H
#define MPATHCONSTS_H

#include <QDir>
#include <QString>

// Folders of the program. Folder getters build their folder relative to the
// program's own folder and create it when missing.
class MPathConsts
{
public:
    static QDir getApplicationPath();
    static QDir getExchangePath();
    static QDir getMainSoftUpdatesPath();
    static QDir getSettingsPath();
    static QDir getDataPath();
    static QDir getPluginPath();
    static QDir getTempPath();
    static QDir getSystemBackupPath();
    static QDir getDataBasePath();
    static QDir getMediaPath();
    static QDir getImagesPath();
    static QDir getDownloadImagesPath();
    static QDir getDigiImagesPath();
    static QDir getDigiDataBasePath();
    static QDir getScaleFilesPath();
    static QDir getFontsPath();
    static QDir getLS2FontsPath();
    static QDir getTS5FontsPath();
    static QDir getFirmwarePath();
    static QDir getLabelsPath();
    static QDir getDigiLabelsPath();
    static QDir getLanguagePath();
    static QDir getReportsPath();
    static QDir getQueryPath();
    static QDir getImportPath();
    static QDir getFlagsPath();
    static QDir getExportESLPath();
    static QDir getSavePointPath();
    static QDir getProcessedFilesPath();
    static QDir getBadFilesPath();
    static QDir getLogPath();
    static QDir getSDCardBootPath();
    static QDir getSDCardPath();

    static QString getArchiveNamePath() { return QStringLiteral("Archive"); }
    static QString getDigiNamePath() { return QStringLiteral("Digi"); }
    static QString getProcessedFilesDirName() { return QStringLiteral("ProcessedFiles"); }
    static QString getBadFilesDirName() { return QStringLiteral("BadFiles"); }
    static QString getProtocolLog() { return QStringLiteral("Protocol"); }

    // The program's folder with that sub-folder created if missing and entered.
    static QDir makeAndChangeDir(const QString &name);
    [[nodiscard]] static bool setCurrentDirToAppPath();
    static QString getSystemBackupDevice();
    static QString getSystemBackupFS();
};

#endif
