#ifndef Z7_UI_KEPTGLYPHS_H
#define Z7_UI_KEPTGLYPHS_H

// The glyphs of a label's text over its solid background, kept as the
// window's pixels they were drawn to: a text of the same font, colours and
// window whose glyphs are all kept is put together from them instead of
// being blended into the window glyph by glyph again. A glyph is kept for
// its sub-pixel place (Qt draws a glyph alike within a quarter of a pixel)
// once a text drawn by Qt was found to be, pixel for pixel, what its kept
// glyphs put together give; while one is not, the keeper stops for that look.
// A text of one line of left-to-right letters, digits, spaces and punctuation
// that stands whole within its rectangle alone is put together, and only when
// no two of its glyphs touch the same pixel; any other is drawn by Qt. A text
// whose glyphs all draw nothing (spaces) is not drawn at all once Qt was seen
// to draw nothing of one in the look. The glyphs go when the label's style,
// palette or font changes. A table's cell keeps them alike for the line its
// style laid out, over the one colour the window holds under its glyphs.

#include "ui/KeptAdvances.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QRect;

class KeptGlyphs
{
public:
    // Draws text in rect (within the widget's rect whole, both in the
    // painter's coordinates) with the flags of QPainter::drawText, in pen
    // over bg, which the widget was just filled with whole: put together
    // from the kept glyphs, or drawn by byQt (which draws it so) and its
    // glyphs kept.
    void draw(QPainter *p, const QRect &widgetRect, const QRect &rect, int flags, const QString &text,
              const QColor &pen, const QColor &bg, const std::function<void()> &byQt);
    // Draws a line laid out in font (its glyph runs, placed at origin in
    // the painter's coordinates), in pen over bg, within rect (a table's
    // cell), whose glyphs stand whole within it: put together from the kept
    // glyphs where the window holds bg under all of them, else drawn by
    // byQt (which draws the line so, clipped to rect) and its glyphs kept.
    void drawLine(QPainter *p, const QRect &rect, const QFont &font, const QList<QGlyphRun> &runs,
                  const QPointF &origin, const QString &text, const QColor &pen, const QColor &bg,
                  const std::function<void()> &byQt);
    // The widget's style or look changed: none kept is proven for it.
    void forget();
    // Texts put together from kept glyphs so far.
    int composed() const { return composedTexts; }
    // Texts whose line was told from kept advances, not laid out again.
    int told() const { return advances.told(); }
    // Letters of left-to-right scripts, digits, spaces and signs, none Qt
    // draws the text otherwise for (tabs, line breaks, mnemonics).
    static bool plainText(const QString &text);

private:
    struct Glyph {
        QImage pixels;               // over the background, in the window's format
        std::vector<uchar> covered;  // the pixels the glyph's drawing touches
        QPoint offset;               // of pixels from the glyph's whole-pixel place
        bool usable = false;         // its drawing stays within pixels
        bool proven = false;         // a text drawn by Qt gave what these give
    };
    struct Placed {
        const Glyph *glyph;
        quint64 key;
        QRect box;  // in the window's pixels
        // Which pixels of the window's line y in box the glyph touches.
        const uchar *coveredLine(int y) const
        {
            return glyph->covered.data() + size_t(y - box.top()) * size_t(box.width());
        }
    };
    struct Look {
        QFont font;
        QRgb pen = 0, bg = 0;
        int format = 0;
        int hints = 0;
        bool operator==(const Look &o) const
        {
            return font == o.font && pen == o.pen && bg == o.bg && format == o.format && hints == o.hints;
        }
    };
    // The window's pixels of box are all bg.
    bool underIs(const QImage &image, const QRect &box, QRgb bg);
    // The window's image the kept glyphs of this look are put on, at the
    // widget's rectangle there (at); null when the text is Qt's.
    QImage *windowFor(QPainter *p, const QRect &widgetRect, const QFont &font, const QString &text,
                      const QColor &pen, const QColor &bg, QRect *at);
    // The runs placed at origin (in the window's pixels), put together or
    // drawn by byQt; checkUnder: the window holds look's background under
    // the glyphs, or they are drawn by byQt.
    void put(QPainter *p, QImage *image, const QRect &at, const QList<QGlyphRun> &runs, const QPointF &origin,
             bool checkUnder, const std::function<void()> &byQt);
    void keep(std::vector<std::pair<quint64, Glyph>> &fresh);
    Glyph harvest(const QPainter *p, const QRawFont &font, quint32 index, int fraction64, QImage::Format format) const;
    // No two of the placed glyphs touch the same pixel; placed is sorted
    // left to right.
    static bool apart(std::vector<Placed> &placed);
    // The placed glyphs (apart, sorted) put over the background into the
    // 32-bit pixels of bits, which start at the window's pixel origin.
    static void paint(const std::vector<Placed> &placed, uchar *bits, size_t stride, const QPoint &origin);

    // By the font (its place in fonts), the glyph and the quarter of a
    // pixel it is drawn at.
    QHash<quint64, Glyph> glyphs;
    std::vector<QRawFont> fonts;
    Look look;
    bool stopped = false;
    // Qt drew nothing of a text whose glyphs draw nothing, in this look.
    bool blankProven = false;
    int composedTexts = 0;
    // The lines of draw's texts.
    KeptAdvances advances;
    // A line of the background, for underIs.
    std::vector<QRgb> bgLine;
};

#endif
