#ifndef Z7_TESTS_SUPPORT_READCOUNTER_H
#define Z7_TESTS_SUPPORT_READCOUNTER_H

// Counts the bytes this thread reads from regular files while it lives (the
// test programs stand in for the C library's reads, FileSizeLimitHooks.cpp),
// by the file's name below the folder given (the whole path for a file
// elsewhere). Reads of pipes, sockets and the like are not counted.

#include <QString>

#include <map>
#include <string>

namespace z7test {

class ReadCounter
{
public:
    explicit ReadCounter(const QString &root);
    ~ReadCounter();
    ReadCounter(const ReadCounter &) = delete;
    ReadCounter &operator=(const ReadCounter &) = delete;

    // The counts from now on.
    void restart();
    unsigned long long total() const;
    const std::map<std::string, unsigned long long> &byFile() const { return files; }
    // "name bytes, ..." of the files read.
    std::string text() const;

    // For the stand-ins of the C library: the bytes read from fd.
    void note(int fd, long long bytes);

private:
    std::string root;
    std::map<std::string, unsigned long long> files;
    ReadCounter *outer = nullptr;
};

// The counter of this thread, or none.
ReadCounter *readCounter();

} // namespace z7test

#endif
