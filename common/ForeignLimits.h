#ifndef Z7_COMMON_FOREIGNLIMITS_H
#define Z7_COMMON_FOREIGNLIMITS_H

// How much of a file on foreign ground (the exchange folder, a stick) the
// program reads: what others write there may be of any size, a sparse file
// of terabytes costing them no disk. Each reader takes the bound of what it
// reads; a larger file is refused before a byte of it is read, and a file
// that grows past the bound while it is read is refused as well.

#include <QtGlobal>

namespace ForeignLimit {

// A document, a reply, a settings or table file read whole into memory.
constexpr qint64 kWhole = 64 * 1024 * 1024;
// A directory load of the back office: all reference data of the till in
// one file (read line by line, or copied whole into the work folder).
constexpr qint64 kLoad = 256 * 1024 * 1024;
// A table file of fixed-length records (searched, read whole).
constexpr qint64 kTable = 256 * 1024 * 1024;
// One line of a load or a text file read line by line.
constexpr int kLine = 1024 * 1024;
// One file of the journal's HTTP copy queue: the transactions of a shift.
constexpr qint64 kQueueEntry = 64 * 1024 * 1024;
// The system administrator's file of console commands.
constexpr qint64 kCommandFile = 64 * 1024;
// A file sent to a peer block by block (an unload, a log file).
constexpr qint64 kSend = qint64(1) << 30;

} // namespace ForeignLimit

#endif
