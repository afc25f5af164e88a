#ifndef TEXTFILES_H
#define TEXTFILES_H

#include <QString>
#include <QStringList>

class QFile;

// Whole text files in a code page (1 to 4; anything else is UTF-8).
// Line readers drop the line ends and trim every line.
QString readAllFile(const QString &name, int codePage = 3);
QString readAllFile(QFile *file, int codePage = 3);
QString readPervStr(const QString &name, int codePage = 3);
QString readLineNum(const QString &name, int n, bool *ok, int codePage = 3);
QString readLastLine(const QString &name, int &lastIndex, bool &ok, int codePage = 3);
// Writers: false when the file cannot be opened or a write fails (a full
// disk); the file may then hold a part of the text.
[[nodiscard]] bool strToFile(const QString &name, const QString &text, int codePage = 3);
// False (and the target untouched) when the source is missing or unreadable.
[[nodiscard]] bool copyFile(const QString &source, const QString &target, int codePage = 3);
[[nodiscard]] bool setFile(const QString &name, QStringList *lines, int codePage = 3);
[[nodiscard]] bool testFile(const QString &name);

#endif
