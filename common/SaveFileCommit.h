#ifndef Z7_COMMON_SAVEFILECOMMIT_H
#define Z7_COMMON_SAVEFILECOMMIT_H

// The commit of a QSaveFile that takes only a whole new file.

class QSaveFile;

// Puts the new content of an open QSaveFile in place of the old file only
// when all of it is on the disk: the buffer flushed without an error, the
// new file as long as what was written, synced, then renamed over the old
// one, and its folder synced after the rename. QSaveFile::commit alone
// answers true after a flush that failed (a disk full when the buffer goes
// out) and ignores a failed sync. False, with the old file kept and the new
// one removed, otherwise; false too when the folder's sync after the rename
// fails (the new file is there, but the disk may lose it).
[[nodiscard]] bool commitWhole(QSaveFile &file);

#endif
