/*
 * Reads and writes text in a code page by wrapping a QTextStream, and keeps a failed read apart
 * from the real end of the text. The free functions ask the device for its error; TextStream also
 * latches it in fReadFailed after each read, until setDevice or a successful seek clears it. The
 * caller's device is neither opened nor closed here and must stay valid while the stream uses it.
 */
#include "common/TextStream.h"
#include "common/BoundedFile.h"

#include <QBuffer>
#include <QDebug>
#include <QFileDevice>
#include <QIODevice>
#include <QTextCodec>

bool textReadFailed(const QIODevice &device)
{
    // A file that failed a read keeps the error until its next read.
    // a file read past its bound failed as well (common/BoundedFile.h)
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const auto *bounded = dynamic_cast<const BoundedFile *>(&device);
    return (file && file->error() != QFileDevice::NoError) || (bounded && bounded->overLimit());
}

bool textAtEnd(const QIODevice &device)
{
    // The failure is asked first, since a device stopped by an error may not report its end.
    return textReadFailed(device) || device.atEnd();
}

bool textReadFailed(const QTextStream &stream)
{
    // A stream over a string has no device and so never counts as failed.
    return stream.device() && textReadFailed(*stream.device());
}

bool textAtEnd(const QTextStream &stream)
{
    return textReadFailed(stream) || stream.atEnd();
}

TextStream::TextStream()
    : fDevice(nullptr), fString(nullptr), fCodePage(CpUtf8)
{
}

TextStream::TextStream(QIODevice *device)
    : fDevice(device), fString(nullptr), fCodePage(CpUtf8)
{
    fStream.setDevice(device);
    fStream.setCodec(intToCodec(fCodePage));
}

TextStream::TextStream(QIODevice *device, int codePage)
    : fDevice(nullptr), fString(nullptr), fCodePage(CpUtf8)
{
    setDevice(device, codePage);
}

TextStream::TextStream(QString *string, int codePage)
    : fDevice(nullptr), fString(string), fCodePage(CpUtf8)
{
    fStream.setString(string, QIODevice::ReadWrite);
    setCodec(codePage);
}

void TextStream::setDevice(QIODevice *device, int codePage)
{
    // The old device must still exist here, for pending text is written to it.
    fStream.flush();
    // What the old device did not take stays in the stream's buffer and
    // would go to the next device at its first flush: it is let go.
    if (fStream.status() == QTextStream::WriteFailed) {
        QBuffer dropped;
        if (dropped.open(QIODevice::WriteOnly)) {
            fStream.setDevice(&dropped);
            fStream.flush();
            // Detached before the local buffer goes out of scope.
            fStream.setDevice(nullptr);
        }
    }
    fDevice = device;
    fString = nullptr;
    fReadFailed = false;
    fStream.setDevice(device);
    // Comes last because QTextStream falls back to the locale's codec when its device is set.
    setCodec(codePage);
}

void TextStream::setCodec(int codePage)
{
    fCodePage = testCodec(codePage);
    fStream.setCodec(intToCodec(fCodePage));
}

bool TextStream::seek(qint64 position)
{
    if (!fStream.seek(position))
        return false;
    fReadFailed = false;
    return true;
}

QString TextStream::readLine()
{
    const QString line = fStream.readLine();
    // readFailed() includes the flag's earlier value, so a later good read does not clear it.
    fReadFailed = readFailed();
    return line;
}

QString TextStream::readAll()
{
    const QString text = fStream.readAll();
    fReadFailed = readFailed();
    return text;
}

int TextStream::status()
{
    fStream.flush();
    if (fStream.status() != QTextStream::Ok)
        return fStream.status();
    auto *file = qobject_cast<QFileDevice *>(fDevice);
    // QFile has a buffer of its own, so a full disk may show up only in this flush.
    if (file && file->isWritable() && (!file->flush() || file->error() != QFileDevice::NoError))
        return QTextStream::WriteFailed;
    return QTextStream::Ok;
}

// The result counts the text, not what the device took; status() tells whether the write
// succeeded.
qint64 TextStream::writeText(const QString &text)
{
    if (flTsDbg) {
        qDebug() << "TextStream::writeText data:" << intToScodec(fCodePage) << text;
        qDebug() << "TextStream::writeText datahex:" << intToScodec(fCodePage) << text.toUtf8().toHex();
    }
    if (text.isEmpty())
        return 0;
    fStream << text;
    // flushed at once, so a caller may close the device before the stream goes
    fStream.flush();
    return text.size();
}

qint64 TextStream::writeTextCrLf(const QString &text)
{
    // Even an empty text gets its line end and returns 2.
    const qint64 n = writeText(text);
    fStream << QStringLiteral("\r\n");
    fStream.flush();
    return n + 2;
}

void TextStream::testAllCodes()
{
    // U+2116 is converted both ways and the results printed for comparison by eye; nothing is
    // checked in code.
    const QString text(QChar(0x2116));
    const QByteArray own = fromUnicodeToW1251(text);
    qDebug() << "TextStream::testAllCodes Windows:";
    qDebug() << "TextStream::testAllCodes ss4   To W1251 std:" << fromUnicode(CpWin1251, text).toHex();
    qDebug() << "TextStream::testAllCodes ss4   To W1251 usr:" << own.toHex();
    qDebug() << "TextStream::testAllCodes ss4 From W1251 usr:" << fromW1251ToUnicode(own);
}
