#include "devices/win/CustomTextBmp.h"

#include "devices/printers/FrCustomCP.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

QByteArray CustomTextBmp::make(const QStringList &lines, int width, int lineHeight)
{
    if (lines.isEmpty() || width <= 0 || lineHeight <= 3)
        return QByteArray();
    QImage img(width, lineHeight * lines.size(), QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    {
        QPainter p(&img);
        QFont f(QStringLiteral("MyriadPro-Regular"));
        f.setPixelSize(lineHeight - 3);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(Qt::color1);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(0, lineHeight * (i + 1), lines.at(i));
    }
    // A BMP keeps its rows from the bottom up: mirrored, the file's rows run
    // from the top line down like the QR bitmap's.
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.mirrored(false, true).save(&buf, "BMP");
    return out;
}

void CustomTextBmp::install()
{
    FrCustomCP::textBmpMaker = &CustomTextBmp::make;
}
