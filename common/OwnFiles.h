#ifndef Z7_COMMON_OWNFILES_H
#define Z7_COMMON_OWNFILES_H

// The files the program makes whole on foreign ground to send later as its
// own (the questionnaires and bonus transactions of the unload folder). The
// start-up hands the exchange folder to the FTP account, so a file's owner
// there says nothing of who wrote it: the program knows its own by its record
// in the work folder ("dat/own.foreign.txt"), each file by its path, device,
// inode, length and the digest of its bytes as written. A file the record
// names whose bytes are no longer those is no longer the program's.

#include "common/ForeignRoot.h"

#include <QByteArray>
#include <QString>

namespace OwnFiles {

// The record's file.
QString recordFile();
// Notes the file at path as the program's, holding bytes as it wrote them
// (the file as it stands now gives its identity); the record forgets files
// gone since. False when the record could not be written (the file would
// not be sent as the program's after the next start).
[[nodiscard]] bool note(const QString& path, const QByteArray& bytes);
// Whether the record names the file at path with this identity, and its bytes
// (read from the file as opened) are the ones the program wrote.
[[nodiscard]] bool vouches(const QString& path, const ForeignRoot::Identity& id, const QByteArray& bytes);
// Whether the record names a file at path with this identity at all.
[[nodiscard]] bool names(const QString& path, const ForeignRoot::Identity& id);

} // namespace OwnFiles

#endif
