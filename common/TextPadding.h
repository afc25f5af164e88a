#ifndef Z7_COMMON_TEXTPADDING_H
#define Z7_COMMON_TEXTPADDING_H

#include <QString>
#include <QtGlobal>

// Fixed-width layout of numbers and texts for printed lines and status texts.
// Alignment flags are Qt's: 1 left, 2 right, anything else centred.

// Digits of a scaled integer with a decimal point placed `decimals` digits
// from the right ("0.005" for 5 with 3 decimals); decimals <= 0 gives the
// plain number. The sign stands in front of the digits ("-0.05").
QString scaledToText(qint64 value, int decimals);

// A number with a decimal point, padded with blanks to the width; a longer
// text is returned whole.
QString intToField(qint64 value, int width, int alignment, int decimals);

// A text padded with blanks to the width or cut to its first width characters.
QString stringToField(const QString &text, int width, int alignment);

// Centres (kind 4) or right-justifies (kind 2) a text shorter than the width.
QString alignString(const QString &text, int kind, int width);

// One line of `width` characters: left text at the left edge, right text at
// the right edge, the gap filled with the first character of the filler.
QString strViklVpravoStr(int width, const QString &left, const QString &right,
                         const QString &filler = QString());

// The text on one line: a line break or another control character inside it
// (a message of several lines, a name typed with a tab) becomes a blank.
QString controlsAsBlanks(QString text);

// Drops trailing zeros of a fraction and then a trailing point: "1.500" -> "1.5".
QString mtrailDpZ(const QString &text);

#endif
