#ifndef Z7_DEVICES_MGENERATEQRCODE_H
#define Z7_DEVICES_MGENERATEQRCODE_H

// QR codes as 1-bit bitmaps for receipt printers (libqrencode). The bitmap is
// built as plain bytes, without Qt Gui, so the register drivers can hold it.

#include <QByteArray>
#include <QString>

class MGenerateQRCode
{
public:
    MGenerateQRCode() = default;

    // The QR code of the text, each module `size` dots square, as rows of
    // bits (most significant bit first, 1 = black); *width is the bytes of
    // a row, so the byte count divided by *width is the number of rows.
    // Empty with *ok false when the text cannot be encoded.
    QByteArray getBmpCode1(const QString &text, int size, int *width, bool *ok);
};

#endif
