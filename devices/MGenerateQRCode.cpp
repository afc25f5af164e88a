/*
 * Turns text into a QR symbol with libqrencode and draws it as a BMP picture, in memory or in a
 * file. generateQRCode leaves the modules in qrCode and their number per side in symbolWidth; the
 * two save methods draw from these, so it has to succeed first. toFile tells saveToBMP1 where the
 * picture goes. A new call overwrites the symbol and picture of the one before.
 */
#include "devices/MGenerateQRCode.h"

#include <QFile>
#include <QtGlobal>

#include <qrencode.h>

namespace {

// The largest picture made: a version-40 symbol at scale 10 is far below it.
const qint64 maxPixelBytes = 64 * 1024 * 1024;

// Lowest byte first, as BMP wants it: 62 in 4 bytes is 3E 00 00 00. The array must already reach
// to at + size.
void putLE(QByteArray &b, int at, quint32 v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// File header and info header of a picture of side w.
QByteArray headers(int w, int bits, int offset, qint64 pixelBytes)
{
    QByteArray h(54, '\0');
    h[0] = 'B';
    h[1] = 'M';
    putLE(h, 2, quint32(offset + pixelBytes), 4);
    putLE(h, 10, quint32(offset), 4);
    putLE(h, 14, 40, 4);
    putLE(h, 18, quint32(w), 4);
    // A negative height marks the rows as running from top to bottom, so the first pixel row is
    // the top of the symbol and nothing needs turning over.
    putLE(h, 22, quint32(-w), 4);
    putLE(h, 26, 1, 2);
    putLE(h, 28, quint32(bits), 2);
    return h;
}

// BMP keeps the colour as blue, green, red and a zero byte: 0xFF8000 becomes 00 80 FF 00.
QByteArray paletteEntry(quint32 rgb)
{
    QByteArray e(4, '\0');
    e[0] = char(rgb & 0xFF);
    e[1] = char((rgb >> 8) & 0xFF);
    e[2] = char((rgb >> 16) & 0xFF);
    return e;
}

bool writeFile(const QString &fileName, const QList<QByteArray> &pieces)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCritical("Unable to open file");
        return false;
    }
    for (const QByteArray &p : pieces)
        if (f.write(p) != p.size())
            return false;
    return f.flush();
}

} // namespace

MGenerateQRCode::MGenerateQRCode(QObject *parent)
    : QObject(parent)
{
}

bool MGenerateQRCode::generateQRCode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return false;
    // Version 0 lets the library pick the smallest symbol that holds the data. On failure the
    // fields keep the previous symbol.
    QRcode *code = QRcode_encodeData(bytes.size(), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QRecLevel(ecLevel));
    if (!code)
        return false;
    // Copied before QRcode_free releases the library's memory. There is one byte for each module.
    qrCode = QByteArray(reinterpret_cast<const char *>(code->data), code->width * code->width);
    symbolWidth = code->width;
    symbolVersion = code->version;
    QRcode_free(code);
    return true;
}

QByteArray MGenerateQRCode::getGeneratedQRCode(const QString &text, int scale)
{
    bmpImage.clear();
    if (scale >= 1 && scale <= 10 && generateQRCode(text)) {
        toFile = false;
        if (!saveToBMP1(QString(), unsigned(scale)))
            bmpImage.clear();
    }
    return bmpImage;
}

// Through rowBytesOut the caller gets the bytes in a row, padding included. A scale outside 1 to
// 10 leaves that value untouched, so the caller should set it beforehand.
QByteArray MGenerateQRCode::getBmpCode1(const QString &text, int scale, int *rowBytesOut, bool *ok)
{
    bmpImage.clear();
    if (scale < 1 || scale > 10) {
        if (ok)
            *ok = false;
        return bmpImage;
    }
    if (!generateQRCode(text)) {
        if (ok)
            *ok = false;
        if (rowBytesOut)
            *rowBytesOut = 0;
        return bmpImage;
    }
    toFile = false;
    const bool made = saveToBMP1(QString(), unsigned(scale));
    if (ok)
        *ok = made;
    if (rowBytesOut)
        *rowBytesOut = made ? rowBytes : 0;
    return made ? bmpImage : QByteArray();
}

bool MGenerateQRCode::getBmpFile1(const QString &text, int scale, const QString &fileName)
{
    if (scale < 1 || scale > 10 || !generateQRCode(text))
        return false;
    toFile = true;
    const bool done = saveToBMP1(fileName, unsigned(scale));
    // Put back so that later pictures go to memory again.
    toFile = false;
    return done;
}

bool MGenerateQRCode::saveToBMP1(const QString &fileName, unsigned int scale)
{
    if (qrCode.isEmpty() || symbolWidth <= 0 || scale < 1)
        return false;
    const qint64 w = qint64(scale) * symbolWidth;
    // One bit for each pixel, rounded up to whole groups of 4 bytes: 63 pixels need 8 bytes. The
    // 64-bit values let the size be checked before it is narrowed to int.
    const qint64 r = ((w + 31) / 32) * 4;
    if (r * w > maxPixelBytes) {
        qCritical("Out of memory");
        return false;
    }
    const int side = int(w);
    const int row = int(r);
    QByteArray pixels(row * side, '\0');
    uchar *px = reinterpret_cast<uchar *>(pixels.data());
    const int s = int(scale);
    for (int mr = 0; mr < symbolWidth; ++mr) {
        for (int mc = 0; mc < symbolWidth; ++mc) {
            // The lowest bit of the byte tells a dark module; the other bits do not matter for
            // drawing.
            if (!(uchar(qrCode.at(mr * symbolWidth + mc)) & 1))
                continue;
            // A dark module becomes a square of s by s pixels. The leftmost pixel is the highest
            // bit of its byte: x = 10 sets bit 5 of byte 1, which is 0x20.
            for (int y = mr * s; y < mr * s + s; ++y)
                for (int x = mc * s; x < mc * s + s; ++x)
                    px[y * row + x / 8] |= uchar(exp2(7 - x % 8));
        }
    }
    pixelData = pixels;
    rowBytes = row;
    // 62 is the 54 bytes of headers and two palette entries of 4. The background comes first
    // because untouched pixels are 0.
    const QByteArray head = headers(side, 1, 62, pixels.size());
    const QByteArray palette = paletteEntry(backgroundColor) + paletteEntry(foregroundColor);
    if (!toFile) {
        bmpImage = head + palette + pixels;
        return true;
    }
    if (fileName.isEmpty())
        return false;
    return writeFile(fileName, {head.left(14), head.mid(14), palette, pixels});
}

bool MGenerateQRCode::saveToBMP24(const QString &fileName, int scale)
{
    if (fileName.isEmpty() || qrCode.isEmpty() || symbolWidth <= 0 || scale < 1)
        return false;
    const qint64 w = qint64(scale) * symbolWidth;
    // Three bytes for each pixel, rounded up to a multiple of 4: 21 pixels take 63 bytes, so the
    // row is 64.
    const qint64 r = ((3 * w + 3) / 4) * 4;
    if (r * w > maxPixelBytes) {
        qCritical("Out of memory");
        return false;
    }
    const int side = int(w);
    const int row = int(r);
    // Starts all white and only dark modules are painted black; the palette colours play no part
    // here.
    QByteArray pixels(row * side, char(0xFF));
    for (int mr = 0; mr < symbolWidth; ++mr) {
        for (int mc = 0; mc < symbolWidth; ++mc) {
            if (!(uchar(qrCode.at(mr * symbolWidth + mc)) & 1))
                continue;
            for (int y = mr * scale; y < mr * scale + scale; ++y)
                for (int x = mc * scale; x < mc * scale + scale; ++x) {
                    char *p = pixels.data() + y * row + 3 * x;
                    p[0] = p[1] = p[2] = 0;
                }
        }
    }
    // The pixels follow the headers directly at byte 54, as there is no palette.
    const QByteArray head = headers(side, 24, 54, pixels.size());
    return writeFile(fileName, {head.left(14), head.mid(14), pixels});
}

int MGenerateQRCode::exp2(int n)
{
    return 1 << n;
}
