#ifndef Z7_COMMON_FOREIGNGROUND_H
#define Z7_COMMON_FOREIGNGROUND_H

// Folders that other accounts write: the exchange folder (start-up hands it
// to the FTP account), USB sticks and the archives kept in the exchange
// folder. Whoever writes there chooses what lies there, symbolic links
// included; so nothing here follows a link, reads anything but a plain file,
// or removes, changes or creates anything but what it names itself.
//
// The foreign folders are named here once (start-up and the mount register
// them), so a caller can ask whether a path lies on foreign ground.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class BoundedFile;
class QFile;

namespace ForeignGround {

// ---- which folders are foreign ---------------------------------------------
// The exchange folder, set by start-up before it hands the folder out.
void setExchangeFolder(const QString& folder);
QString exchangeFolder();
// A folder a stick is mounted on (registered by the mount).
void addStickFolder(const QString& folder);
// The stick folders as a whole (a test puts back what it found).
void setStickFolders(const QStringList& folders);
// True when path is a registered foreign folder or lies below one.
[[nodiscard]] bool isForeign(const QString& path);
// The registered foreign folders, the exchange folder first.
QStringList foreignFolders();

// Each call below takes a path, opens the root that holds it (the registered
// folder it lies in; for a path elsewhere, its own folder) and reaches the
// rest from the root's descriptor (common/ForeignRoot.h): no link on the way
// is followed, so a folder swapped for a link between two calls only makes
// the second fail.

// ---- reading ----------------------------------------------------------------
// The names of the plain files of folder matching the filters (wildcards, as
// QDir takes them), sorted by name: links, folders, devices and pipes are
// left out. Empty when folder is itself a link or no folder. A name that is
// no UTF-8 is told to the log once (ForeignRoot::plainFiles), or put into
// notText for the caller to tell on its own thread.
QStringList plainFiles(const QString& folder, const QStringList& filters, QStringList* notText = nullptr);
// True when path is a folder and no link (lstat).
[[nodiscard]] bool isRealFolder(const QString& path);
// True when path is base or a folder below it whose every part below base is
// a real folder (no link) on base's own file system: what a stick or the
// exchange folder holds cannot lead out of it.
[[nodiscard]] bool isRealFolderBelow(const QString& base, const QString& path);
// True when path is a plain file and no link (lstat).
[[nodiscard]] bool isPlainFile(const QString& path);
// True when anything at all has that name: a link counts, dangling or not.
[[nodiscard]] bool hasEntry(const QString& path);
// Opens a plain file for reading without following a link, within the
// file's bound: a link, a folder, a device, a pipe or a larger file is
// refused (ForeignRoot::refusal says why).
[[nodiscard]] bool openRead(BoundedFile* file, const QString& path);
// The whole plain file of at most limit bytes, read without following a
// link; none when refused or read short.
std::optional<QByteArray> readFile(const QString& path, qint64 limit);
// Opens a file that leaves foreign ground as the program's own (sent to a
// peer): a plain file with one link, owned by the program's user.
[[nodiscard]] bool openToSend(BoundedFile* file, const QString& path);

// ---- writing ----------------------------------------------------------------
// Every file made is 0664 and every folder 0775, whatever the umask
// (ForeignRoot.h).
// Creates path as a new file holding bytes (O_CREAT|O_EXCL|O_NOFOLLOW, so a
// file or link of that name already there is refused, never followed).
[[nodiscard]] bool createNew(const QString& path, const QByteArray& bytes);
// Opens path as a new file for writing, created exclusively (a link or file
// of that name is refused), into file.
[[nodiscard]] bool openNew(QFile* file, const QString& path);
// Replaces the whole file in one step: the bytes go to a new file of a unique
// name beside it (created exclusively), flushed, and renamed over the name;
// a link at the name is replaced, never followed. Anything else but a plain
// file or a link at the name (a folder, a device) is refused.
[[nodiscard]] bool saveWhole(const QString& path, const QByteArray& bytes);
// Adds bytes at the end of a plain file with one link of the program's user
// or the exchange account, made when missing; a link is refused.
[[nodiscard]] bool append(const QString& path, const QByteArray& bytes);
// Changes the mode of a real folder or of a plain file with one link, owned
// by the program's user or the exchange account, through a descriptor opened
// without following a link; a link or a hard-linked file is refused.
[[nodiscard]] bool setMode(const QString& path, int mode);
// Removes a file, a link (never its target) or an empty folder; true when
// nothing of that name is left.
[[nodiscard]] bool remove(const QString& path);
// Makes the folder and those on its way below the root, never through a link.
[[nodiscard]] bool makePath(const QString& path);
// Removes path: a link or a plain file by itself (a link's target is left
// alone), a folder with everything below it, never following a link and never
// leaving the folder's own file system. True when nothing of that name is
// left.
[[nodiscard]] bool removeTree(const QString& path);

// Copies the plain files of from into a new folder below root named name, or
// name_2, name_3, ... when that is taken (by anything, a link too). The copy
// is built in a folder of a fresh unique name made for it alone and renamed
// into place, never over anything, once whole. The new folder's path; empty
// when it failed (nothing is left behind) or name is no bare folder name.
QString copyToNewFolder(const QString& from, const QString& root, const QString& name);

// ---- the program's own --------------------------------------------------------
// True when path is a real folder or plain file (no link) owned by the
// program's user and writable by nobody else.
[[nodiscard]] bool isOwnAndPrivate(const QString& path);

} // namespace ForeignGround

#endif
