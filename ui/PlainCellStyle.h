#ifndef Z7_UI_PLAINCELLSTYLE_H
#define Z7_UI_PLAINCELLSTYLE_H

// The style of a table of text cells (the open receipt). A table shows the
// selection over the whole cell, so Qt's cell layout gives a cell without a
// check box or an icon the whole cell for its text, whatever the text;
// still, to learn that, Qt shapes the text once for its size before it
// shapes it again to draw it, at every cell drawn. This proxy of the
// application's style answers such a cell's rectangles as the layout
// would, without shaping. It draws such a cell's text, when the text stands
// whole on one line, from a layout it keeps, its shaped glyphs with it, for
// the text, the font and the cell's size (the style lays the text out twice
// at every drawing, once to find whether to cut it, once to draw it). Such a
// cell's background, and its row's, under Fusion, are filled as the common
// style under it fills them (Fusion works out the colours of all its frames
// at every piece it is asked to draw, a cell's among them); a selected cell
// drawn by Qt's own delegate is not filled again over its row's panel just
// filled with the same colour; any other cell or question is the style's: the
// table looks as it did. A table it is put on has its grid drawn by the
// proxy, each cell's right and bottom line of the grid's colour filled beside
// the cell, in place of the lines the table draws itself: those the raster
// engine sets pixel by pixel, several times the cost of the cells' own
// backgrounds. The lines' colour is asked of the table's style once for each
// state of a cell, place in its row and palette, until the table is polished
// again (as the style sheet keeps its rules for it) or its palette or
// properties change. A cell's text measured through the proxy before it is
// drawn (the receipt measures each new text to fit its font to its column) is
// laid out for the cell then, and drawn from that layout: shaped once. A text
// of one script whose glyphs and pairs were laid out before in its font has
// its line told from their kept advances (ui/KeptAdvances.h) and placed in
// the cell as the layout places it, without being laid out, once several
// lines told for cells of the same alignment and wrapping were found to be,
// to the 64th of a pixel, those Qt laid out; one that is not stops the
// telling for the font. Qt lays such a text out only to draw it itself. Over
// the one colour the cell shows under it, such a text is put together from
// its glyphs kept as the window's pixels they were drawn to
// (ui/KeptGlyphs.h), one keeper for each font, pen and background, forgotten
// with the grid's colours.

#include "ui/KeptAdvances.h"

#include <QCache>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QProxyStyle>
#include <QTransform>
#include <QRgb>
#include <QVector>

#include <memory>
#include <vector>

class KeptGlyphs;
class QAbstractItemView;
class QModelIndex;
class QTableView;
class QStyleOptionViewItem;
class QTextLayout;

class PlainCellStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The proxy's own copy of the application's style (the factory's style
    // of the same name) under it.
    explicit PlainCellStyle(QStyle *base);

    ~PlainCellStyle() override;

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

    // Cells' texts put together from their kept glyphs so far.
    int textsComposed() const;
    // Cells' texts whose line was told from kept advances, not laid out.
    int textsTold() const { return toldTexts; }

    // Forgets the grid's colours and the kept glyphs of a table whose look
    // changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Puts the shared proxy on the view; false (the view left as it is)
    // when the application's style is none the factory makes.
    [[nodiscard]] static bool install(QAbstractItemView *view);

    // The width of text in font, as QFontMetrics::horizontalAdvance gives
    // it, for the cell of the table at index: the text is laid out as the
    // cell draws it, and kept for the drawing.
    int cellTextWidth(const QTableView *table, const QModelIndex &index, const QString &text,
                      const QFont &font) const;

    // What a cell's text is laid out for.
    struct TextKey {
        QString text;
        QFont font;
        int width;
        int height;
        int alignment;
        bool wrap;
        bool operator==(const TextKey &o) const
        {
            return width == o.width && height == o.height && alignment == o.alignment && wrap == o.wrap
                   && text == o.text && font == o.font;
        }
    };

private:
    // A text laid out whole on one line of its cell, how far below the top
    // of the cell's text rectangle the style puts it, and its line's
    // advance.
    struct LaidText {
        bool whole = false;
        // The style's layout of it; for a line told from kept advances, made
        // only once Qt is to draw it.
        mutable std::unique_ptr<QTextLayout> layout;
        qreal top = 0;
        qreal advance = 0;
        // Its line's glyphs where the layout draws them, once asked.
        mutable QList<QGlyphRun> runs;
    };
    // The advances kept of the cells' lines Qt laid out in a font, and the
    // places in a cell (an alignment, wrapped or not) where the lines told
    // from them were found to be Qt's.
    struct CellTeller {
        QFont font;
        KeptAdvances advances;
        QHash<int, int> proven;  // texts found the same, by place
        // The farthest a glyph of the font stands past its advance.
        qreal overhang = 0;
        bool stopped = false;
    };
    // The teller for a text of font: null when its line is not told.
    CellTeller *tellerFor(const TextKey &key, Qt::LayoutDirection direction) const;
    // The style's layout of a cell's text.
    static std::unique_ptr<QTextLayout> cellLayout(const TextKey &key, Qt::LayoutDirection direction);
    // The told line of a font whose glyphs stand up to overhang past their
    // advances, placed in its cell as the style's layout places it; false
    // when whether it stands whole in the cell is not certain.
    static bool placeTold(const TextKey &key, const KeptAdvances::Line &line, qreal overhang, LaidText *out);
    static bool plainCell(const QStyleOptionViewItem *v);
    static TextKey keyOf(const QStyleOptionViewItem *v, const QRect &textRect);
    void drawCell(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    // A plain cell's or its row's background as the common style draws it
    // for Fusion (the selection's colour over the cell, the item's own
    // brush, the row's alternate colour), without Fusion working out the
    // colours of its frames at every piece; false when it is left to the
    // style (another style under the proxy, a selection not over the whole
    // cell or not of one opaque colour).
    // A selected cell's own panel (cell) is not filled again right after
    // its row's panel was filled with the same colour (the table fills the
    // row's, then its delegate draws the cell).
    bool drawPanel(PrimitiveElement element, const QStyleOptionViewItem *v, QPainter *painter,
                   const QWidget *widget, bool cell = false) const;
    // The view draws the option's cell with Qt's own item delegate, which
    // draws nothing of its own before the style's drawing of the cell.
    static bool plainDelegate(const QStyleOptionViewItem *v, const QWidget *widget);
    // The last row's panel filled with the selection's colour, until
    // anything else is drawn through the style.
    struct RowFill {
        const QPainter *painter = nullptr;
        QRect rect;
        QRgb colour = 0;
        QTransform transform;
    };
    mutable RowFill rowFill;
    // The grid's lines at the right and the bottom of a cell of a table
    // whose grid the proxy draws.
    void drawGridBeside(const QStyleOptionViewItem *v, QPainter *painter, const QWidget *widget) const;
    // The text's layout, or null when the style would cut the text or set
    // it on more than one line.
    const LaidText *laidOut(const TextKey &key, Qt::LayoutDirection direction) const;
    mutable QCache<TextKey, LaidText> laid;
    mutable std::vector<CellTeller> tellers;
    mutable int toldTexts = 0;
    // The colour the table's style gives its grid beside a cell of the
    // option's state, place in its row and palette; asked of the style once
    // for each, until the table's style, sheet, palette or properties change.
    QRgb gridColour(const QTableView *table, const QStyleOptionViewItem *v) const;
    struct GridColour {
        const QStyle *style = nullptr;
        int state = 0;
        int features = 0;
        int position = 0;
        bool frameless = false;
        qint64 palette = 0;
        QRgb rgb = 0;
    };
    // The tables whose grid the proxy draws, with the colours asked.
    mutable QHash<const QObject *, QVector<GridColour>> gridTables;
    // The glyphs of the cells' texts kept, one keeper for each font, pen
    // and background (a row's of the selection beside its neighbours').
    struct CellLook {
        QFont font;
        QRgb pen = 0, bg = 0;
        std::unique_ptr<KeptGlyphs> glyphs;
    };
    KeptGlyphs &glyphsFor(const QFont &font, QRgb pen, QRgb bg) const;
    mutable std::vector<CellLook> cellLooks;
    // Texts put together by the keepers gone.
    mutable int composedBefore = 0;
    void forgetGlyphs() const;
    // The style under the proxy leaves the cells' backgrounds to the common
    // style's drawing.
    bool commonPanels = false;
};

uint qHash(const PlainCellStyle::TextKey &k, uint seed = 0);

#endif
