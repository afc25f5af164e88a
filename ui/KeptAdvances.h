#ifndef Z7_UI_KEPTADVANCES_H
#define Z7_UI_KEPTADVANCES_H

// The line Qt lays out for a label's text of one line, told from the lines
// it laid out for the texts before it in the same font: each character's
// glyph, the advance of each glyph by the one after it (the pair's kerning
// in it), the last glyph's advance and width, the line's height and
// baseline. A label whose text changes at each scan (a total, the goods
// just sold) is then not shaped again for glyphs and pairs Qt has already
// placed. Kept for texts of one script (Latin or Cyrillic letters, with
// digits, spaces and signs), one glyph a character, in the one font they
// were all laid out in; a pair is kept apart by whether a letter stands
// at or before it, as the signs ahead of a text's first letter may be
// shaped apart from the letters.
// A text is told only after the lines told for several texts were found to
// be, to the 64th of a pixel, those Qt laid out; one that is not stops the
// keeper for that font. A line of another font puts away all kept.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>

class QTextLine;

class KeptAdvances
{
public:
    struct Line {
        QGlyphRun run;  // placed from the line's origin (0, 0)
        qreal height = 0;
        qreal width = 0;    // QTextLine::naturalTextWidth
        qreal advance = 0;  // QTextLine::horizontalAdvance
    };
    // The line of text in font as Qt lays it out alone at (0, 0) with no
    // width to keep to; false when any of it is not known or not yet
    // proven, or the advances kept are another font's.
    bool line(const QString &text, const QFont &font, Line *out) const;
    // What Qt laid out for text in font (its one line at (0, 0) and that
    // line's glyph runs): kept, and checked against what was told for it.
    // Another font's line puts away all kept before it.
    void learn(const QString &text, const QFont &font, const QTextLine &line, const QList<QGlyphRun> &runs);
    void forget();
    // Texts told from the kept advances.
    int told() const { return toldTexts; }

private:
    bool guess(const QString &text, Line *out) const;
    // Nothing is told again for this font.
    void stop();
    static quint64 pairKey(ushort a, ushort b, bool letterBefore)
    {
        return (quint64(a) << 32) | (quint64(b) << 1) | quint64(letterBefore);
    }
    struct Last {
        qint64 advance = 0, width = 0;  // from the glyph's place, in 64ths
    };

    QFont laidFont;  // the font the lines were laid out in
    QRawFont font;   // and the one their glyphs are drawn from
    bool known = false;  // the font, height and baseline
    qreal height = 0;
    qreal baseline = 0;
    QHash<ushort, quint32> glyphs;
    QHash<quint64, qint64> pairs;  // in 64ths of a pixel
    QHash<ushort, Last> lasts;
    int proven = 0;
    bool stopped = false;
    mutable int toldTexts = 0;
};

#endif
