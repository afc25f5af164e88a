#include "common/ItemFmt.h"

#include <QStringList>

ItemFmt toItemFmt(const QString &text)
{
    ItemFmt fmt;
    if (text.isEmpty())
        return fmt;
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    const int w = parts.at(0).toInt(&ok);
    fmt.width = ok ? w : 0;
    if (parts.size() >= 2 && !parts.at(1).isEmpty())
        fmt.align = static_cast<unsigned char>(parts.at(1).toLocal8Bit().at(0));
    if (parts.size() >= 3)
        fmt.mod = parts.at(2);
    return fmt;
}

QString toWidth(const QString &text, const ItemFmt &fmt)
{
    const int width = fmt.width;
    if (width == 0)
        return text;
    const QString pad(width, QLatin1Char(' '));
    switch (fmt.align) {
    case 'l':
        return (text + pad).left(width);
    case 'r':
        return (pad + text).right(width);
    case 'c': {
        const int c = (width - text.length()) / 2;
        if (c > 0)
            return (QString(c, QLatin1Char(' ')) + text + pad).left(width);
        return (text + pad).left(width);
    }
    default:
        return text;
    }
}
