#ifndef Z7_DEVICES_MGENERATEQRCODE_H
#define Z7_DEVICES_MGENERATEQRCODE_H

// QR codes as BMP bitmaps for receipt printers, QR displays and fast
// payments (libqrencode). The bitmap is built as plain bytes, without Qt Gui,
// so the register drivers can hold it.
//
// The 1-bit file: a 14-byte file header, a 40-byte info header, a palette of
// two entries (background, foreground) and the pixel rows from byte 62, top
// row first (the height is stored negative), each row padded to a multiple of
// 4 bytes, the leftmost pixel in the most significant bit, 1 = a dark module.
// The picture is exactly the symbol, each module scale pixels square, with
// no quiet zone.

#include <QByteArray>
#include <QObject>
#include <QString>

class MGenerateQRCode : public QObject
{
    Q_OBJECT
public:
    explicit MGenerateQRCode(QObject *parent = nullptr);

    // Makes the symbol of the text (UTF-8 bytes in 8-bit mode, the smallest
    // version that holds them); false leaves the last symbol as it was.
    [[nodiscard]] bool generateQRCode(const QString &text);
    // The whole 1-bit file of the text at the scale (1 to 10); empty when the
    // text cannot be encoded or the scale is out of range.
    QByteArray getGeneratedQRCode(const QString &text, int scale);
    // The same file; *ok tells whether it is complete, *rowBytes receives the
    // bytes of a pixel row (0 when the text cannot be encoded; a scale out of
    // 1 to 10 leaves it as it was).
    QByteArray getBmpCode1(const QString &text, int scale, int *rowBytes, bool *ok);
    // Writes the 1-bit file of the text to the file; false when the text
    // cannot be encoded, the scale is out of 1 to 10 or the file is not
    // written.
    [[nodiscard]] bool getBmpFile1(const QString &text, int scale, const QString &fileName);
    // The 1-bit bitmap of the last symbol, into bmpImage or, with toFile set,
    // into the file.
    [[nodiscard]] bool saveToBMP1(const QString &fileName, unsigned int scale);
    // The 24-bit file of the last symbol (dark modules black, the rest white).
    [[nodiscard]] bool saveToBMP24(const QString &fileName, int scale);
    // 2 to the power n: the bit masks of the 1-bit rows.
    [[nodiscard]] static int exp2(int n);

    quint32 foregroundColor = 0x000000; // dark modules, 0xRRGGBB: palette entry 1
    quint32 backgroundColor = 0xFFFFFF; // light modules: palette entry 0
    QByteArray qrCode;                  // the last symbol: width x width bytes, bit 0 set = dark
    QByteArray pixelData;               // the pixel rows of the last 1-bit bitmap
    QByteArray bmpImage;                // the last 1-bit file built in memory
    bool toFile = false;                // the next 1-bit bitmap goes to a file
    int rowBytes = 0;                   // bytes per row of the last 1-bit bitmap
    int ecLevel = 0;                    // error correction: 0 is level L
    int symbolWidth = 0;                // modules per side of the last symbol
    int symbolVersion = 0;              // QR version of the last symbol
};

#endif
