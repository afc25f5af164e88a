#include "devices/MGenerateQRCode.h"

#include <qrencode.h>

QByteArray MGenerateQRCode::getBmpCode1(const QString &text, int size, int *width, bool *ok)
{
    if (ok)
        *ok = false;
    if (width)
        *width = 0;
    if (size < 1)
        size = 1;
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return QByteArray();
    const int modules = code->width;
    const int dots = modules * size;
    const int rowBytes = (dots + 7) / 8;
    QByteArray bmp(rowBytes * dots, '\0');
    for (int y = 0; y < dots; ++y) {
        const int my = y / size;
        for (int x = 0; x < dots; ++x) {
            const int mx = x / size;
            if (code->data[my * modules + mx] & 1)
                bmp[y * rowBytes + x / 8] = char(uchar(bmp[y * rowBytes + x / 8]) | (0x80 >> (x % 8)));
        }
    }
    QRcode_free(code);
    if (width)
        *width = rowBytes;
    if (ok)
        *ok = true;
    return bmp;
}
