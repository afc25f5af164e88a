#ifndef WINPLATFORM_H
#define WINPLATFORM_H

// What the shared file, memory and log operations (MFilesWorks,
// MMemoryWorks, MLogSystem) do in the desktop build; they call these under
// the Windows switch.

#include <QDateTime>
#include <QDir>
#include <QString>

namespace WinPlatform {

// Free and total bytes of the volume of the path; 0 when the query fails.
qint64 freeSpace(const QString &path);
qint64 totalSpace(const QString &path);
// Available and total physical memory in kilobytes.
[[nodiscard]] int freeMemoryKb();
[[nodiscard]] int totalMemoryKb();

// The archiver: "7z.exe" of the standard install folder
// ("%ProgramFiles%\7-Zip\7z.exe"), else beside the program; empty when it
// is in neither place. It is never looked up by its bare name.
QString archiver();
// Packs every file of the folder into name + ".7z"; the archive's name, or
// empty when there is no archiver or it did not finish within endWaitMs.
QString archiveLogs(const QString &name, const QDir &folder, int endWaitMs = 300000);
// Packs the log file's folder into "Z7Tellor_<dd-MM-yyyy_hh-mm-ss>_logs" in
// the system's temporary folder; empty without a log file.
QString archiveAllLogs(const QString &logFile, const QDateTime &now, int endWaitMs = 300000);

} // namespace WinPlatform

#endif
