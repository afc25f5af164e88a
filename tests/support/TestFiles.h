#ifndef Z7_TESTS_SUPPORT_TESTFILES_H
#define Z7_TESTS_SUPPORT_TESTFILES_H

// File helpers of the tests, and the fixtures under tests/data/<case>/.

#include <QByteArray>
#include <QString>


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

// A full disk for what the case writes: while the object lives, no regular
// file written by the thread that made it may grow past the given size (a
// write that would is cut there, one past it fails with ENOSPC, as on a
// full disk; a truncate or a preallocation past it fails too). Other
// threads (the log writer), the standard streams and pipes write as
// before. The file functions of the C library are stood in for in every
// test program to do so (root ignores read-only folders, not this limit).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(quint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    bool hadLimit = false;
    quint64 oldLimit = 0;
};

} // namespace z7test

#endif
