#ifndef Z7_COMMON_ITEMFMT_H
#define Z7_COMMON_ITEMFMT_H

#include <QString>

// Output format of one value: width, alignment and modifiers.
// Text form: "width,align,mod", e.g. "0,r, " (the bare value) or "12,l,m".
struct ItemFmt
{
    int width = 0;          // 0: as long as the value
    int align = 'r';        // 'l', 'r' or 'c'; anything else leaves the text alone
    QString mod = QStringLiteral(" ");  // "m", "прописью", "9..9" or one blank
};

// Parses the text form of a format; an empty text gives the default format.
ItemFmt toItemFmt(const QString &text);

// Fits a text to the width of the format (width 0 returns the text as is).
QString toWidth(const QString &text, const ItemFmt &fmt);

#endif
