#ifndef Z7_TABLES_ITEMFMT_H
#define Z7_TABLES_ITEMFMT_H

#include <QString>

class QStringList;

// Output format of one value: width, alignment and modifiers.
// Text form: "width,align,mod", e.g. "0,r, " (the bare value) or "12,l,m".
struct ItemFmt
{
    int width = 0;          // 0: as long as the value
    int align = 'r';        // 'l', 'r' or 'c'; anything else leaves the text alone
    QString mod = QStringLiteral(" ");  // "m", "прописью", "9..9" or one blank
};

// The plain format: the bare value, no width, no modifier.
constexpr char fmtPlain[] = "0,r, ";

// Parses the text form of a format; an empty text gives the default format.
ItemFmt toItemFmt(const QString &text);

// Fits a text to the width of the format (width 0 returns the text as is).
QString toWidth(const QString &text, const ItemFmt &fmt);

// A numeric field value laid out by the format: "m" drops trailing zeros of
// a fraction (amounts, quantities, percentages), "прописью" writes an amount
// in words, a run of nines zero-pads an integer; then the width applies to a
// shorter text.
QString intToFmt(int value, int type, const ItemFmt &fmt);

// The text of a value of any field type held in a variable: an int for the
// numeric types and enumerations, a QString for texts, a QDate, QTime or
// QDateTime for dates and times, a 64-bit amount for BIGSUMMA. Numbers follow
// the format text; texts, dates and enumeration items come out as they are.
QString reprFromBin(const void *value, int type, const QStringList *texts, const QString &fmt);

#endif
