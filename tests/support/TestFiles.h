#ifndef Z7_TESTS_SUPPORT_TESTFILES_H
#define Z7_TESTS_SUPPORT_TESTFILES_H

// File helpers of the tests, and the fixtures under tests/data/<case>/.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace z7test {

// The whole file; empty when it cannot be read.
QByteArray readBytes(const QString &path);
// The whole file as UTF-8 text; empty when it cannot be read.
QString readText(const QString &path);
// Replaces the file with the bytes; false when it was not written whole.
bool writeBytes(const QString &path, const QByteArray &bytes);
// Bytes from hexadecimal digits: hex("0d0a").
QByteArray hex(const char *digits);
// The text with every "\n" turned into "\r\n".
QByteArray crlf(const char *lines);

// The path of a fixture: tests/data/<caseName>/<file> of the source tree.
QString fixturePath(const QString &caseName, const QString &file);
// Its bytes; empty when it is missing.
QByteArray fixture(const QString &caseName, const QString &file);

// A full disk, stood in for by a limit on the size of the files this process
// writes (root ignores read-only folders, not this limit).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

} // namespace z7test

#endif
