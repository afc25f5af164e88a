#ifndef TEXTFILES_H
#define TEXTFILES_H

#include <QString>
#include <QStringList>

class BoundedFile;
class QByteArray;
class QFile;
class QIODevice;

// Whole text files in a code page (1 to 4; anything else is UTF-8).
// Line readers drop the line ends and trim every line. A file that cannot
// be opened or fails to read midway gives no text (ok false), never a part.
QString readAllFile(const QString &name, int codePage = 3);
QString readAllFile(QFile *file, int codePage = 3);
// The whole text of a file within file's bound (ForeignLimits.h).
QString readAllFile(BoundedFile *file, const QString &name, int codePage = 3);
QString readPervStr(const QString &name, int codePage = 3);
QString readLineNum(const QString &name, int n, bool *ok, int codePage = 3);
QString readLastLine(const QString &name, int &lastIndex, bool &ok, int codePage = 3);
// The next line of the device as its bytes, the line end kept; empty at the
// end. buf is the caller's, kept from line to line: the line is read into it
// and only the line itself is allocated, however long the device's buffer.
// A line longer than maxLine bytes gives its first maxLine bytes, the rest
// of it read past and dropped, and tooLong set.
QByteArray readRawLine(QIODevice *dev, QByteArray *buf, int maxLine, bool *tooLong);
// Writers: false when the file cannot be opened or a write fails (a full
// disk); the file may then hold a part of the text.
[[nodiscard]] bool strToFile(const QString &name, const QString &text, int codePage = 3);
// False (and the target untouched) when the source is missing or unreadable.
[[nodiscard]] bool copyFile(const QString &source, const QString &target, int codePage = 3);
[[nodiscard]] bool setFile(const QString &name, QStringList *lines, int codePage = 3);
[[nodiscard]] bool testFile(const QString &name);

#endif
