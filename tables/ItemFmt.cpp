#include "tables/ItemFmt.h"

#include "common/Globals.h"
#include "common/TextPadding.h"
#include "tables/BinFldDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/NumToText.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

ItemFmt toItemFmt(const QString &text)
{
    ItemFmt fmt;
    if (text.isEmpty())
        return fmt;
    // The parts between the commas are read in place: a format is parsed at
    // every value shown or printed.
    const int c1 = text.indexOf(QLatin1Char(','));
    bool ok = false;
    const int w = text.leftRef(c1).toInt(&ok);
    fmt.width = ok ? w : 0;
    if (c1 < 0)
        return fmt;
    const int c2 = text.indexOf(QLatin1Char(','), c1 + 1);
    const QStringRef align = text.midRef(c1 + 1, c2 < 0 ? -1 : c2 - c1 - 1);
    if (!align.isEmpty()) {
        const ushort a = align.at(0).unicode();
        fmt.align = a < 0x80 ? a : static_cast<unsigned char>(align.toLocal8Bit().at(0));
    }
    if (c2 < 0)
        return fmt;
    const int c3 = text.indexOf(QLatin1Char(','), c2 + 1);
    fmt.mod = text.mid(c2 + 1, c3 < 0 ? -1 : c3 - c2 - 1);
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

QString intToFmt(int value, int type, const ItemFmt &fmt)
{
    QString text = TabDsr::int64ToStr(value, type, QString());
    switch (type) {
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::PROCENT:
    case BinFldDsr::CELKOLICH:
        if (fmt.mod == QLatin1String("m")) {
            text = mtrailDpZ(text);
            break;
        }
        // A value without a modifier (nearly all of them: empty or the one
        // blank of the plain format) is not looked up in the translations:
        // the word never translates to nothing or to a blank.
        if (type == BinFldDsr::SUMMA && !fmt.mod.isEmpty() && fmt.mod != QLatin1String(" ")
            && fmt.mod == QObject::tr("прописью")) {
            if (!pnumToText)
                pnumToText = new NumToText;
            return pnumToText->sumToText(value, dpSumma);
        }
        break;
    case BinFldDsr::INTEGER: {
        const int nines = fmt.mod.length();
        if (nines >= 1 && nines <= 10 && fmt.mod.count(QLatin1Char('9')) == nines) {
            // Zero-pad the digits; a minus sign stands in front of the zeros.
            const qint64 v = value;
            const QString digits = QString::number(v < 0 ? -v : v);
            text = v < 0 ? QLatin1Char('-') + digits.rightJustified(nines - 1, QLatin1Char('0'))
                         : digits.rightJustified(nines, QLatin1Char('0'));
        }
        break;
    }
    default:
        break;
    }
    if (text.length() < fmt.width)
        return toWidth(text, fmt);
    return text;
}

QString reprFromBin(const void *value, int type, const QStringList *texts, const QString &fmt)
{
    if (!value)
        return QString();
    if (isNumber(type))
        return intToFmt(*static_cast<const int *>(value), type, toItemFmt(fmt));
    if (isText(type))
        return *static_cast<const QString *>(value);
    switch (type) {
    case BinFldDsr::DATE:
        return static_cast<const QDate *>(value)->toString(QStringLiteral("dd-MM-yy"));
    case BinFldDsr::DATEYYYY:
        return static_cast<const QDate *>(value)->toString(QStringLiteral("dd-MM-yyyy"));
    case BinFldDsr::DATEDOT:
        return static_cast<const QDate *>(value)->toString(QStringLiteral("dd.MM.yy"));
    case BinFldDsr::TIME:
        return static_cast<const QTime *>(value)->toString(QStringLiteral("HH:mm:ss"));
    case BinFldDsr::TIMEHM:
        return static_cast<const QTime *>(value)->toString(QStringLiteral("HH:mm"));
    case BinFldDsr::DATETIME:
        return static_cast<const QDateTime *>(value)->toString(QStringLiteral("dd-MM-yy HH:mm:ss"));
    case BinFldDsr::DATETIMEHM:
        return static_cast<const QDateTime *>(value)->toString(QStringLiteral("dd-MM-yy HH:mm"));
    case BinFldDsr::ENUM: {
        const int n = *static_cast<const int *>(value);
        if (texts && n >= 0 && n < texts->size())
            return texts->at(n);
        return QString();
    }
    case BinFldDsr::BIGSUMMA:
        return TabDsr::int64ToStr(*static_cast<const qint64 *>(value), type, QString());
    default:
        return QString();
    }
}
