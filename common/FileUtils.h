#ifndef Z7_COMMON_FILEUTILS_H
#define Z7_COMMON_FILEUTILS_H

// Files and folders on disk.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/ForeignLimits.h"
#include "common/SaveOutcome.h"

#include <functional>
#include <optional>

class BoundedFile;
class QFile;


// ---- files and folders ------------------------------------------------------
[[nodiscard]] bool remFile(const QString& file);
[[nodiscard]] int fileSize(const QString& file);
[[nodiscard]] int getRowsOfFile(const QString& file, int recLen);
// The program's private temporary folder (created on first use, removed at
// exit): on Linux named by the descriptor the program holds of it
// ("/proc/self/fd/<n>"), so no one can take its place; a folder removed
// meanwhile is made afresh behind the same name.
QString getTmpDir();
QString fullNameToDirFn(const QString& path);
QString getFileName(const QString& path);
[[nodiscard]] bool mkpath(const QString& folder);
[[nodiscard]] bool mkEmptyPath(const QString& folder);
[[nodiscard]] bool cpyPath(const QString& from, const QString& to);
// Makes the names in the file's folder durable (a rename or a new file
// survives a power loss, not only the end of the program): false when the
// folder could not be opened or its sync failed.
[[nodiscard]] bool syncFolderOf(const QString& file);
// Syncs the open folder dfd: false when it is not open or its sync failed;
// true on a file system that cannot sync a folder at all.
[[nodiscard]] bool folderSynced(int dfd);
// Brings the bytes of each file to the disk (not the names: their folders
// are synced apart), many files at once on a few threads so that their
// waits for the disk overlap, and nothing but these files is written out:
// false when one could not be opened or synced.
[[nodiscard]] bool syncFilesTogether(const QStringList& files);
// Brings the bytes of the open file (its buffer flushed before) to the disk
// through its descriptor; false when the disk did not take them.
[[nodiscard]] bool syncedToDisk(QFile* file);
// A rename made durable in both folders: true when renamed and both folders
// synced (false when the target exists, the rename fails or a folder's sync
// fails; from then stays, renamed back after a failed sync).
[[nodiscard]] bool renameDurably(const QString& from, const QString& to);
// Renames newFile over target, the old target kept as backup while it goes:
// false when a rename failed (target as it was) or the folder's sync after
// it failed (target new, but the disk may lose it).
[[nodiscard]] bool replaceFile(const QString& target, const QString& newFile, const QString& backup);
// Copies from over to (replaced in one step) and removes from: false when
// the copy failed (to as it was, from kept), to's folder could not be synced
// (from kept), or from could not be removed or its folder synced.
[[nodiscard]] bool moveFile(const QString& from, const QString& to);
// Read and write for owner and group, read for others (0664; a folder
// 0775, keeping its search right). The rights only let other accounts share
// the file; a failure (a link among them: its target is never changed) is
// logged, the file stays as it is.
void setAllPravDostToFile(const QString& file);
[[nodiscard]] bool remFiles(const QString& folder, const QStringList& filters);
void delFiles(const QString& folder, const QStringList& filters);
void delFile(const QString& folder, const QString& pattern, const QStringList& keepPrefixes);
void avtUdalFile(int days, const QString& folder, const QStringList& filters);
QStringList getSubDirs(const QString& folder);
QStringList getVigrListFn(const QString& folder, const QStringList& filters,
                          const QStringList& suffixes);
// Writes the lines (UTF-8, as they are) as the whole file, replaced in one
// step as saveFileWhole does.
[[nodiscard]] bool listToFile(const QString& file, const QStringList& lines);
[[nodiscard]] bool listAppendFile(const QString& file, const QStringList& lines);
[[nodiscard]] bool addFile(const QString& file, const QStringList& lines);
[[nodiscard]] bool addFile(const QString& file, const QStringList& lines, int codePage);
[[nodiscard]] bool addStrToFile(const QString& file, const QString& text);
[[nodiscard]] bool addFile(const QString& target, const QString& source);
// Appends at the end of the open file through write, which answers whether
// all of it was written; a failed append is cut off again, so the file keeps
// no torn tail. The append starts behind the last whole record of recLen
// bytes (a torn one is cut first), and behind the last whole append where a
// failed one could not be cut back: a cut that fails then fails the append,
// which writes nothing. The file stays open.
[[nodiscard]] bool appendOrCutBack(QFile* file, const std::function<bool(QFile*)>& write, int recLen = 1);
// Forgets an append to the file that failed and could not be cut back: its
// owner has settled the file's tail from what it holds, as a start of the
// program does, which knows of no earlier failure.
void forgetFailedAppend(const QString& path);
[[nodiscard]] int appendFile(const QString& target, const QString& source);
// The same onto a target already open for writing.
[[nodiscard]] int appendFile(QFile* target, const QString& source);
// Opens a file of the program's own without following a symbolic link: a
// link, anything but a plain file and a file another account owns are
// refused. A file it creates is readable by the owner only (0600).
[[nodiscard]] bool openOwnFile(QFile* file, const QString& name, QIODevice::OpenMode mode);
// The same for a file of the program's own in the exchange folder (the log),
// which the start-up hands to the exchange account: a file of that account
// with one name only is the program's too.
[[nodiscard]] bool openOwnOrHandedOutFile(QFile* file, const QString& name, QIODevice::OpenMode mode);
// Takes read, write and search rights from the group and others on the
// folder and everything below it (owner only: 0700 folders, 0600 files),
// never following a link; a folder named in skip is left as it is.
// False when a right could not be changed.
[[nodiscard]] bool makeOwnerOnly(const QString& folder, const QStringList& skip = QStringList());
// Replaces the whole file in one step: a new file is written in the same
// folder, flushed to the disk and renamed over the old one, so a failed or
// interrupted write leaves the old file whole. A link is followed to its
// file; anything but a plain file at the target (a folder, a device) is
// refused. What is at the name after it: the bytes durably (Saved; also a
// file that held them already, unless a save of this run left its name not
// durable, when the folder is synced again), the file as it was
// (NotSaved), or the new bytes whose name the folder's sync did not bring
// to the disk (NotDurable).
[[nodiscard]] SaveOutcome saveWholeOutcome(const QString& file, const QByteArray& bytes);
// The same, true only for Saved: false also when the new bytes are at the
// name but the disk may lose them.
[[nodiscard]] bool baToFile(const QString& file, const QByteArray& bytes);
[[nodiscard]] bool saveFileWhole(const QString& file, const QByteArray& bytes);
#ifdef Q_OS_UNIX
// Writes all the bytes to the descriptor (a short write is gone on with, an
// interrupted one tried again): false when any of them was not written.
[[nodiscard]] bool writeWholeFd(int fd, const QByteArray& bytes);
#endif
// The name of the file saveFileWhole writes beside the target before the
// rename; a file of such a name is a leftover of an interrupted save.
constexpr const char kSaveTempSuffix[] = ".z7save";
QString saveTempName(const QString& file);
[[nodiscard]] bool isSaveTempName(const QString& name);
// Opens a file for reading; on foreign ground through its root (a plain
// file of one link only, a link or pipe refused, and no larger than the
// file's bound: ForeignGround.h), a refusal logged with the file's name.
[[nodiscard]] bool openForRead(BoundedFile* file, const QString& path);
// Opens a file for writing from its start (what was there goes); on foreign
// ground what was there is removed (a link itself, never its target) and the
// file made anew exclusively through its root.
[[nodiscard]] bool openForWrite(QFile* file, const QString& path);
// True when anything has that name; on foreign ground a link counts,
// dangling or not, and nothing is reached through a link on the way.
[[nodiscard]] bool entryExists(const QString& path);
QByteArray baFromFile(const QString& file, bool* ok, qint64 limit = ForeignLimit::kWhole);
// Reads an open file whole into bytes: false when the read fails or stops
// short of what the file held as it began (bytes added meanwhile are no
// fault); the file's error string then says why.
[[nodiscard]] bool readWhole(QFile* file, QByteArray* bytes);
// The whole file; none when it cannot be opened, is no plain file (a device,
// a pipe) or is read short; on foreign ground also when it is larger than
// limit (the refusal logged with the file's name).
std::optional<QByteArray> baFromFileOpt(const QString& file, qint64 limit = ForeignLimit::kWhole);
// The file's lines; false, and no lines, when it cannot be opened or fails
// to read midway.
[[nodiscard]] bool getFile(const QString& file, QStringList* lines);
[[nodiscard]] bool clrFile(const QString& file);
// Leaves nothing in the file to be read: emptied, or removed where it cannot
// be emptied (a file cut by a full disk); false when neither could be done.
[[nodiscard]] bool emptyOrRemove(const QString& file);
void dbgPrintTxtFile(const QString& file);

#endif
