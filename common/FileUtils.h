#ifndef Z7_COMMON_FILEUTILS_H
#define Z7_COMMON_FILEUTILS_H

// Files and folders on disk.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;


// ---- files and folders ------------------------------------------------------
bool remFile(const QString& file);
int fileSize(const QString& file);
int getRowsOfFile(const QString& file, int recLen);
// The program's private temporary folder (created on first use, removed at exit).
QString getTmpDir();
QString fullNameToDirFn(const QString& path);
QString getFileName(const QString& path);
bool mkpath(const QString& folder);
bool mkEmptyPath(const QString& folder);
bool cpyPath(const QString& from, const QString& to);
// Makes the names in the file's folder durable (a rename or a new file
// survives a power loss, not only the end of the program).
void syncFolderOf(const QString& file);
// A rename made durable in both folders.
bool renameDurably(const QString& from, const QString& to);
bool replaceFile(const QString& target, const QString& newFile, const QString& backup);
bool moveFile(const QString& from, const QString& to);
// Read and write for owner and group, read for others (0664; a folder
// 0775, keeping its search right); 0 on success.
int setAllPravDostToFile(const QString& file);
bool remFiles(const QString& folder, const QStringList& filters);
void delFiles(const QString& folder, const QStringList& filters);
void delFile(const QString& folder, const QString& pattern, const QStringList& keepPrefixes);
void avtUdalFile(int days, const QString& folder, const QStringList& filters);
QStringList getSubDirs(const QString& folder);
QStringList getVigrListFn(const QString& folder, const QStringList& filters,
                          const QStringList& suffixes);
bool listToFile(const QString& file, const QStringList& lines);
bool listAppendFile(const QString& file, const QStringList& lines);
bool addFile(const QString& file, const QStringList& lines);
bool addFile(const QString& file, const QStringList& lines, int codePage);
bool addStrToFile(const QString& file, const QString& text);
bool addFile(const QString& target, const QString& source);
// Appends at the end of the open file through write, which answers whether
// all of it was written; a failed append is cut off again, so the file keeps
// no torn tail. The file stays open.
bool appendOrCutBack(QFile* file, const std::function<bool(QFile*)>& write);
int appendFile(const QString& target, const QString& source);
// The same onto a target already open for writing.
int appendFile(QFile* target, const QString& source);
// Opens a file of the program's own without following a symbolic link: a
// link, anything but a plain file and a file another account owns are
// refused. A file it creates is readable by the owner only (0600).
bool openOwnFile(QFile* file, const QString& name, QIODevice::OpenMode mode);
// Takes read, write and search rights from the group and others on the
// folder and everything below it (owner only: 0700 folders, 0600 files),
// never following a link; a folder named in skip is left as it is.
// False when a right could not be changed.
bool makeOwnerOnly(const QString& folder, const QStringList& skip = QStringList());
// Replaces the whole file in one step: a new file is written in the same
// folder, flushed to the disk and renamed over the old one, so a failed or
// interrupted write leaves the old file whole.
bool baToFile(const QString& file, const QByteArray& bytes);
bool saveFileWhole(const QString& file, const QByteArray& bytes);
// The name of the file saveFileWhole writes beside the target before the
// rename; a file of such a name is a leftover of an interrupted save.
constexpr const char kSaveTempSuffix[] = ".z7save";
QString saveTempName(const QString& file);
bool isSaveTempName(const QString& name);
QByteArray baFromFile(const QString& file, bool* ok);
// The whole file; none when it cannot be opened or is read short.
std::optional<QByteArray> baFromFileOpt(const QString& file);
bool getFile(const QString& file, QStringList* lines);
bool clrFile(const QString& file);
void dbgPrintTxtFile(const QString& file);

#endif
