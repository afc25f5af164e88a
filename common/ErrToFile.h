#ifndef Z7_COMMON_ERRTOFILE_H
#define Z7_COMMON_ERRTOFILE_H

#include <QFile>
#include <QString>

// A report file of lines, each ended by ".\r\n", in UTF-8. When the file
// could not be opened, the lines go to the debug log with its name.
class ErrToFile
{
public:
    ErrToFile() = default;
    ~ErrToFile() { term(); }
    ErrToFile(const ErrToFile &) = delete;
    ErrToFile &operator=(const ErrToFile &) = delete;

    // Opens the file for writing, emptied; false when it cannot be.
    [[nodiscard]] bool init(const QString &file);
    void putLine(const QString &text);
    void term();
    bool isOpen() const { return f.isOpen(); }

private:
    QFile f;
};

#endif
