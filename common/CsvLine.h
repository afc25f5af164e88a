#ifndef CSVLINE_H
#define CSVLINE_H

#include <QByteArray>
#include <QList>
#include <QString>

// Decoding of one delimiter-separated text line. Fields may be enclosed in
// double quotes, with two double quotes inside standing for one.
QList<QByteArray> decodeDelimiterString(const QByteArray &line, const QString &delimiter);
[[nodiscard]] int singlePos(char c, const QByteArray &text);
QByteArray doubleToSingleChar(char c, const QByteArray &text);
// The byte 0x11 inside a field stands for a line break: it becomes CR LF.
QByteArray csvToLineFeeds(const QByteArray &text);

#endif
