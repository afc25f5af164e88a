#ifndef Z7_TESTS_DESK_SYSCALLCOUNTER_H
#define Z7_TESTS_DESK_SYSCALLCOUNTER_H

// Counts, in this process, the files the program opens and the disk syncs
// it asks for: the C library's open and openat (Qt's files go through them
// too) and fsync and fdatasync are taken over by this test program, counted
// by the file's name (its last part: "curchek.jrn", "dat" for the folder)
// and passed on to the kernel. A test takes the counts before and after the
// work it measures.

#include <map>
#include <string>

namespace z7test {

struct SyscallCounts {
    int syncs = 0;                       // fsync and fdatasync, of any file or folder
    std::map<std::string, int> opened;   // opens that succeeded, by name
    std::map<std::string, int> refused;  // opens that failed (no such file ...), by name
    std::map<std::string, int> synced;   // syncs by the name of the file or folder

    int opens(const std::string &name) const;
    // Opens of the name, those that failed included.
    int tries(const std::string &name) const;
    int syncsOf(const std::string &name) const;
    // Opens of the names ending so (".cht": every tape file).
    int opensEnding(const std::string &end) const;
    // Adds the counts of d to these.
    void add(const SyscallCounts &d);
    // The counts of this one less those of before.
    SyscallCounts since(const SyscallCounts &before) const;
    // "name n, name n, ..." of the syncs and of the opens.
    std::string text() const;
};

// The counts so far in this process.
SyscallCounts syscallCounts();

} // namespace z7test

#endif
