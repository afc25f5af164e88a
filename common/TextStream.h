#ifndef TEXTSTREAM_H
#define TEXTSTREAM_H

#include <QObject>
#include <QString>
#include <QTextStream>

#include "common/CodePages.h"

class QIODevice;

// The end of a walk over a text stream: its text's end, or a read of the
// file under it that failed (the stream would go on giving empty lines at
// the place it stopped). textReadFailed tells the two apart: after it, the
// lines read are a part of the file, the last one maybe cut. The same for
// lines or records read from the file itself (QIODevice::readLine, read).
bool textAtEnd(const QTextStream &stream);
[[nodiscard]] bool textReadFailed(const QTextStream &stream);
bool textAtEnd(const QIODevice &device);
[[nodiscard]] bool textReadFailed(const QIODevice &device);

// Text stream in one of the program's code pages (1 to 4; anything else is
// UTF-8) over a device that the caller opens and closes, or over a string.
class TextStream : public QObject
{
    Q_OBJECT
public:
    TextStream();
    explicit TextStream(QIODevice *device);
    TextStream(QIODevice *device, int codePage);
    TextStream(QString *string, int codePage);

    void setDevice(QIODevice *device, int codePage);
    void setCodec(int codePage);
    int codePage() const { return fCodePage; }

    // QTextStream::Ok, or the stream's failure: a write that the device
    // did not take, or a file that reported an error, answers WriteFailed.
    // What the stream holds is first passed to the device.
    [[nodiscard]] int status();
    void flush() { fStream.flush(); }
    // The text's end, or a read of the file under it that failed (see
    // textAtEnd); readFailed() tells which.
    bool atEnd() const { return readFailed() || fStream.atEnd(); }
    [[nodiscard]] bool readFailed() const { return fReadFailed || textReadFailed(fStream); }
    [[nodiscard]] bool seek(qint64 position);

    QString readLine();
    QString readAll();

    // Writes the text unchanged; returns its length in UTF-16 code units.
    qint64 writeText(const QString &text);
    // Writes the text and CR LF; returns the text's length plus 2.
    qint64 writeTextCrLf(const QString &text);

    // Start-up self-test of the Windows-1251 converters (debug output only).
    void testAllCodes();

private:
    QTextStream fStream;
    QIODevice *fDevice;
    QString *fString;
    int fCodePage;
    // A read failed since the device was set or the stream sought.
    bool fReadFailed = false;
};

#endif
