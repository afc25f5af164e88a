#ifndef CODEPAGES_H
#define CODEPAGES_H

#include <QByteArray>
#include <QString>

class QTextCodec;
class QTextStream;
class TextStream;

// Code-page numbers of the program. Table fields use 1 to 4; 5 is only the
// customer-display byte conversion. Anything else means UTF-8.
enum CodePage {
    CpWin1251 = 1,
    CpIbm866 = 2,
    CpUtf8 = 3,
    CpKoi8r = 4,
    CpPd320 = 5
};

// Text-stream debug switch: while non-zero the converters write debug lines.
extern char flTsDbg;

[[nodiscard]] int testCodec(int n);
QTextCodec *intToCodec(int n);
void setCodec(QTextStream *stream, int n);
QByteArray fromUnicode(int n, const QString &text);
QString toUnicode(int n, const QByteArray &bytes);
// Whether the bytes of a single-byte code page (1, 2, 4) read and written
// back through it give the same bytes; false for the other code pages.
[[nodiscard]] bool bytesRoundTrip(int n, const char *p, int len);
[[nodiscard]] int scodecToInt(const QString &name);
QString intToScodec(int n);

void setCodecUTF8(TextStream *ts);
void setCodecW1251(TextStream *ts);
void setCodecI866(TextStream *ts);
void setCodecKOI8R(TextStream *ts);

// The program's own converters for the Russian alphabet.
QByteArray fromUnicodeToW1251(const QString &text);
QString fromW1251ToUnicode(const QByteArray &bytes);
QByteArray fromBaW1251ToBaUnicode(const QByteArray &bytes);
QByteArray fromLnW1251ToBaUnicode(const QString &text);
QByteArray fromUnicodeToI866(const QString &text);
QString fromI866ToUnicode(const QByteArray &bytes);
QByteArray fromUnicodeToKOI8R(const QString &text);
QString fromKOI8RToUnicode(const QByteArray &bytes);

// Customer-display code page "PD320".
[[nodiscard]] int toPD320(const QString &character);
QByteArray fromUnicodeToPD320(const QString &text);

#endif
