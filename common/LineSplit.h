#ifndef Z7_COMMON_LINESPLIT_H
#define Z7_COMMON_LINESPLIT_H

#include <QString>
#include <QStringList>

// Splitting of long texts into print lines of at most n characters.
// A line limit n below 1 leaves the text whole.

// End index of a line fragment of at most n characters from start: at a
// line feed, else after the last blank that fits, else a hard cut.
[[nodiscard]] int blFragm(const QString &text, int start, int n);
// Lines broken at blanks and line feeds.
QStringList strToNeskBl(const QString &text, int n);
// Lines of exactly n characters (the last shorter), one blank skipped at each cut.
QStringList strToNeskLen(const QString &text, int n);
// Two parts: each word with its following blank into the first while that
// stays within n (the first word whenever it fits by itself), the rest in the
// second; "ab cd ef" with 5 gives "ab" and "cd ef".
QStringList strToDve(const QString &text, int n);
// Consecutive pieces of n characters.
QStringList strToList(const QString &text, int n);

#endif
