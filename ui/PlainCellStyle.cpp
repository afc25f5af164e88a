#include "ui/PlainCellStyle.h"

#include "ui/AppStyleCopy.h"
#include "ui/KeptGlyphs.h"
#include "ui/WindowPixels.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {
// Laid-out texts kept: the cells a receipt's screen shows several times over.
constexpr int kLaidTexts = 512;
// Grid colours kept for a table: its cells' states and places in a row.
constexpr int kGridColours = 32;
// Looks of cells whose glyphs are kept (fonts, the selection's and the
// rows' colours); past that many all go.
constexpr size_t kCellLooks = 8;
// Fonts whose cells' lines are told from kept advances; past that many all
// go.
constexpr size_t kTellerFonts = 4;
// Texts of a place in a cell whose told line was found to be Qt's before
// one is told there.
constexpr int kProvenPlaces = 8;

// The same glyphs of the same font in the same places.
bool sameRuns(const QList<QGlyphRun> &a, const QList<QGlyphRun> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!(a[i].rawFont() == b[i].rawFont()) || a[i].glyphIndexes() != b[i].glyphIndexes()
            || a[i].positions() != b[i].positions())
            return false;
    return true;
}
} // namespace

uint qHash(const PlainCellStyle::TextKey &k, uint seed)
{
    return qHash(k.text, seed) ^ qHash(k.font, seed) ^ uint(k.width * 31 + k.height) ^ uint(k.alignment << 16)
           ^ uint(k.wrap);
}

PlainCellStyle::PlainCellStyle(QStyle *base)
    : QProxyStyle(base), laid(kLaidTexts),
      commonPanels(base && qstrcmp(base->metaObject()->className(), "QFusionStyle") == 0)
{
}

PlainCellStyle::~PlainCellStyle() = default;

bool PlainCellStyle::plainCell(const QStyleOptionViewItem *v)
{
    return v && v->showDecorationSelected && v->direction == Qt::LeftToRight
           && v->decorationPosition == QStyleOptionViewItem::Left
           && !(v->features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
}

QRect PlainCellStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    const bool cell = element == SE_ItemViewItemText || element == SE_ItemViewItemFocusRect
                      || element == SE_ItemViewItemDecoration || element == SE_ItemViewItemCheckIndicator;
    const auto *v = cell ? qstyleoption_cast<const QStyleOptionViewItem *>(option) : nullptr;
    // A text cell, left to right, its decoration (none) at the left, the
    // selection over the whole cell: the layout's own answers.
    if (plainCell(v)) {
        switch (element) {
        case SE_ItemViewItemText:
        case SE_ItemViewItemFocusRect:
            return v->rect;
        case SE_ItemViewItemDecoration:
            // An empty place at the cell's left, aligned as an icon would be.
            return QStyle::alignedRect(v->direction, v->decorationAlignment, QSize(0, 0),
                                       QRect(v->rect.x(), v->rect.y(), 0, v->rect.height()));
        default:
            return QRect();
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

PlainCellStyle::TextKey PlainCellStyle::keyOf(const QStyleOptionViewItem *v, const QRect &textRect)
{
    const bool wrap = v->features & QStyleOptionViewItem::WrapText;
    return TextKey{v->text, v->font, textRect.width(), textRect.height(), int(v->displayAlignment), wrap};
}

std::unique_ptr<QTextLayout> PlainCellStyle::cellLayout(const TextKey &key, Qt::LayoutDirection direction)
{
    // The style's own layout of a cell's text: lines of the text's width,
    // one under the other, the whole set aligned in the rectangle.
    auto layout = std::make_unique<QTextLayout>(key.text, key.font);
    // Its glyphs kept with it: a layout lets them go when it is laid out,
    // and shapes its text again at every drawing.
    layout->setCacheEnabled(true);
    QTextOption to;
    to.setWrapMode(key.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    to.setTextDirection(direction);
    to.setAlignment(QStyle::visualAlignment(direction, Qt::Alignment(key.alignment)));
    layout->setTextOption(to);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(key.width);
        line.setPosition(QPointF(0, 0));
        static_cast<void>(layout->createLine());  // told by the count of lines
    }
    layout->endLayout();
    return layout;
}

bool PlainCellStyle::placeTold(const TextKey &key, const KeptAdvances::Line &line, qreal overhang, LaidText *out)
{
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(key.alignment));
    if (align & (Qt::AlignJustify | Qt::AlignBaseline))
        return false;
    out->whole = line.width <= key.width;
    // A wrapping cell breaks a line before a word whose last glyph stands
    // past the cell's edge; the text is taken for whole there only with
    // room to spare for the farthest any glyph of the font stands past its
    // advance, and a pixel more.
    if (out->whole && key.wrap && line.width + overhang + 1 > key.width)
        return false;
    if (!out->whole)
        return true;
    // The line is placed from the left by what its advance leaves of the
    // cell's width, in 64ths of a pixel as the layout places it; the set
    // of lines (one, of the cell's width) aligned in the cell's height.
    const qint64 room = qint64(key.width) * 64 - std::llround(line.advance * 64);
    const qint64 x = (align & Qt::AlignRight) ? room : (align & Qt::AlignHCenter) ? room / 2 : 0;
    const QRect textRect(0, 0, key.width, key.height);
    out->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, Qt::Alignment(key.alignment),
                                   QSize(key.width, int(std::ceil(line.height))), textRect)
                   .top();
    out->advance = line.advance;
    QGlyphRun run = line.run;
    QVector<QPointF> positions = run.positions();
    for (QPointF &p : positions)
        p.rx() += qreal(x) / 64;
    run.setPositions(positions);
    out->runs = {run};
    return true;
}

PlainCellStyle::CellTeller *PlainCellStyle::tellerFor(const TextKey &key, Qt::LayoutDirection direction) const
{
    if (direction != Qt::LeftToRight || !KeptGlyphs::plainText(key.text) || key.text.contains(QChar(0xad)))
        return nullptr;
    for (CellTeller &t : tellers)
        if (t.font == key.font)
            return t.stopped ? nullptr : &t;
    if (tellers.size() >= kTellerFonts)
        tellers.clear();
    tellers.emplace_back();
    tellers.back().font = key.font;
    tellers.back().overhang = std::max(qreal(0), -QFontMetricsF(key.font).minRightBearing());
    return &tellers.back();
}

const PlainCellStyle::LaidText *PlainCellStyle::laidOut(const TextKey &key, Qt::LayoutDirection direction) const
{
    if (const LaidText *known = laid.object(key))
        return known->whole ? known : nullptr;
    // The line told from the advances kept of the lines laid out before in
    // the same font, where it was found to be placed as Qt places it.
    CellTeller *teller = tellerFor(key, direction);
    const int place = key.alignment * 2 + int(key.wrap);
    auto told = std::make_unique<LaidText>();
    KeptAdvances::Line line;
    const bool tells = teller && teller->advances.line(key.text, key.font, &line)
                       && placeTold(key, line, teller->overhang, told.get());
    std::unique_ptr<LaidText> entry;
    if (tells && teller->proven.value(place) >= kProvenPlaces) {
        ++toldTexts;
        entry = std::move(told);
    } else {
        entry = std::make_unique<LaidText>();
        std::unique_ptr<QTextLayout> layout = cellLayout(key, direction);
        const QTextLine first = layout->lineCount() > 0 ? layout->lineAt(0) : QTextLine();
        // Whole on one line: the style draws the text as it is; otherwise it
        // may cut it, which is left to it.
        entry->whole = layout->lineCount() == 1 && first.naturalTextWidth() <= key.width;
        if (entry->whole) {
            const QRect textRect(0, 0, key.width, key.height);
            entry->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, Qt::Alignment(key.alignment),
                                             layout->boundingRect().size().toSize(), textRect)
                             .top();
            entry->advance = first.horizontalAdvance();
        }
        if (teller) {
            // What was told is Qt's line in its place, or nothing is told
            // again in the font.
            if (entry->whole)
                entry->runs = first.glyphRuns();
            if (tells) {
                const bool same = told->whole == entry->whole
                                  && (!entry->whole || (told->top == entry->top && told->advance == entry->advance
                                                        && sameRuns(told->runs, entry->runs)));
                if (!same) {
                    teller->stopped = true;
                    teller->advances.forget();
                } else {
                    teller->proven[place] += 1;
                }
            }
            // Its glyphs' advances kept from the line's own left.
            if (!teller->stopped && entry->whole && entry->runs.size() == 1) {
                QGlyphRun fromLeft = entry->runs.front();
                QVector<QPointF> positions = fromLeft.positions();
                const qreal left = positions.isEmpty() ? 0 : positions.front().x();
                for (QPointF &p : positions)
                    p.rx() -= left;
                fromLeft.setPositions(positions);
                teller->advances.learn(key.text, key.font, first, {fromLeft});
            }
        }
        if (entry->whole)
            entry->layout = std::move(layout);
    }
    const LaidText *kept = entry.get();
    if (!laid.insert(key, entry.release()))
        return nullptr;  // the cache refused it and deleted it
    return kept->whole ? kept : nullptr;
}

void PlainCellStyle::drawGridBeside(const QStyleOptionViewItem *v, QPainter *painter, const QWidget *widget) const
{
    if (!v || !widget || !gridTables.contains(widget))
        return;
    const auto *table = static_cast<const QTableView *>(widget);
    if (!table->showGrid() || v->direction != Qt::LeftToRight)
        return;
    // The colour the table takes for its lines, from the style it is drawn
    // with (a style sheet's among them); the lines lie one pixel beyond the
    // cell's rectangle, the corner below and right of it in both, so the
    // cells of a row and of a column together draw each line whole.
    const QRgb rgb = gridColour(table, v);
    const QRect &r = v->rect;
    // An opaque line on the window's own pixels, the cell and both its lines
    // drawn there whole, is set pixel by pixel as the fill would set it: the
    // raster engine fills the right line a row of one pixel at a time.
    QRect at, shown;
    const QImage *image =
        qAlpha(rgb) == 255 ? windowImage(painter, QRect(r.left(), r.top(), r.width() + 1, r.height() + 1), &at, &shown)
                           : nullptr;
    if (image && shown == at) {
        auto *bits = const_cast<uchar *>(image->constBits());
        const qsizetype stride = image->bytesPerLine();
        const QRgb pixel = image->format() == QImage::Format_RGB32 ? (rgb | 0xff000000u) : qPremultiply(rgb);
        const int right = at.right(), bottom = at.bottom();
        for (int y = at.top(); y <= bottom; ++y)
            reinterpret_cast<QRgb *>(bits + y * stride)[right] = pixel;
        QRgb *line = reinterpret_cast<QRgb *>(bits + bottom * stride);
        std::fill(line + at.left(), line + right, pixel);
        return;
    }
    const QColor color = QColor::fromRgba(rgb);
    painter->fillRect(QRect(r.right() + 1, r.top(), 1, r.height() + 1), color);
    painter->fillRect(QRect(r.left(), r.bottom() + 1, r.width(), 1), color);
}

QRgb PlainCellStyle::gridColour(const QTableView *table, const QStyleOptionViewItem *v) const
{
    // What the style's answer goes with: the style (a style sheet's rules
    // for the table, kept by it until the table is polished again), the
    // cell's state, alternate colour and place in its row, the table's
    // frame of no line, and the palette.
    const GridColour key{table->style(),      int(v->state), int(v->features), int(v->viewItemPosition),
                         table->lineWidth() == 0, v->palette.cacheKey(), 0};
    QVector<GridColour> &asked = gridTables[table];
    for (const GridColour &g : asked)
        if (g.style == key.style && g.state == key.state && g.features == key.features && g.position == key.position
            && g.frameless == key.frameless && g.palette == key.palette)
            return g.rgb;
    GridColour g = key;
    g.rgb = static_cast<QRgb>(table->style()->styleHint(SH_Table_GridLineColor, v, table));
    if (asked.size() >= kGridColours)
        asked.clear();
    asked.append(g);
    return g.rgb;
}

bool PlainCellStyle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::ParentChange:
    case QEvent::LayoutDirectionChange: {
        const auto it = gridTables.find(watched);
        if (it != gridTables.end()) {
            it->clear();
            // The glyphs were proven for the style they were drawn in.
            forgetGlyphs();
        }
        break;
    }
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

bool PlainCellStyle::drawPanel(PrimitiveElement element, const QStyleOptionViewItem *v, QPainter *painter,
                               const QWidget *widget, bool cell) const
{
    if (!commonPanels || !plainCell(v))
        return false;
    QPalette::ColorGroup cg =
        (widget ? widget->isEnabled() : (v->state & State_Enabled)) ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(v->state & State_Active))
        cg = QPalette::Inactive;
    if (v->state & State_Selected) {
        // The cell's selection fills the cell, and the text's rectangle in
        // it again: of one opaque colour, the cell once.
        const QBrush &selection = v->palette.brush(cg, QPalette::Highlight);
        if (selection.style() != Qt::SolidPattern || !selection.isOpaque()
            || !proxy()->styleHint(SH_ItemView_ShowDecorationSelected, v, widget))
            return false;
        const QRgb colour = selection.color().rgba();
        if (element == PE_PanelItemViewRow) {
            painter->fillRect(v->rect, selection);
            rowFill = {painter, v->rect, colour, painter->transform()};
            return true;
        }
        // The cell's own text drawn by the table's plain delegate right
        // after its row was filled with the same colour, by the same
        // painter as it was: the colour is there already.
        const bool filled = cell && rowFill.painter == painter && rowFill.rect == v->rect
                            && rowFill.colour == colour
                            && painter->opacity() == 1
                            && painter->compositionMode() == QPainter::CompositionMode_SourceOver
                            && painter->transform() == rowFill.transform && plainDelegate(v, widget);
        rowFill = {};
        if (!filled)
            painter->fillRect(v->rect, selection);
    } else if (element == PE_PanelItemViewRow) {
        if (v->features & QStyleOptionViewItem::Alternate)
            painter->fillRect(v->rect, v->palette.brush(cg, QPalette::AlternateBase));
    } else if (v->backgroundBrush.style() != Qt::NoBrush) {
        const QPoint origin = painter->brushOrigin();
        painter->setBrushOrigin(v->rect.topLeft());
        painter->fillRect(v->rect, v->backgroundBrush);
        painter->setBrushOrigin(origin);
    }
    return true;
}

bool PlainCellStyle::plainDelegate(const QStyleOptionViewItem *v, const QWidget *widget)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(widget);
    const QAbstractItemDelegate *d = view ? view->itemDelegate(v->index) : nullptr;
    // Of that class itself, not one derived from it (with or without a
    // meta-object of its own).
    return d && typeid(*d) == typeid(QStyledItemDelegate);
}

void PlainCellStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // Anything drawn through the style but a row's panel comes between a
    // row's fill and its cell.
    if (element != PE_PanelItemViewRow)
        rowFill = {};
    if ((element == PE_PanelItemViewItem || element == PE_PanelItemViewRow)
        && drawPanel(element, qstyleoption_cast<const QStyleOptionViewItem *>(option), painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlainCellStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_ItemViewItem) {
        drawCell(option, painter, widget);
        rowFill = {};
        drawGridBeside(qstyleoption_cast<const QStyleOptionViewItem *>(option), painter, widget);
        return;
    }
    rowFill = {};
    QProxyStyle::drawControl(element, option, painter, widget);
}

void PlainCellStyle::drawCell(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const ControlElement element = CE_ItemViewItem;
    const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    // A plain cell's text, neither edited nor under the focus frame (which
    // the style draws over the text): the background from the style, the
    // text from its kept layout, with the style's pen and margins.
    if (plainCell(v) && !v->text.isEmpty() && !(v->state & (State_Editing | State_HasFocus))) {
        const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = v->rect.adjusted(margin, 0, -margin, 0);
        const TextKey key = keyOf(v, textRect);
        if (const LaidText *t = laidOut(key, v->direction)) {
            // The background: all the style draws of such a cell without
            // its text.
            if (!drawPanel(PE_PanelItemViewItem, v, painter, widget, true)) {
                QStyleOptionViewItem bare(*v);
                bare.text.clear();
                QProxyStyle::drawControl(element, &bare, painter, widget);
            }
            QPalette::ColorGroup cg = v->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (cg == QPalette::Normal && !(v->state & State_Active))
                cg = QPalette::Inactive;
            const QPointF origin(textRect.x(), textRect.top() + t->top);
            const QColor pen = v->palette.color(cg, v->state & State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text);
            // Clipped to the cell, as the style clips it. A painter that
            // clips nothing else is given its pen back and its clip taken
            // off again, not its whole state saved and put back.
            const auto byQt = [&] {
                if (!t->layout)
                    t->layout = cellLayout(key, v->direction);
                if (!painter->hasClipping()) {
                    const QPen was = painter->pen();
                    painter->setClipRect(v->rect);
                    painter->setPen(pen);
                    t->layout->draw(painter, origin);
                    painter->setClipping(false);
                    painter->setPen(was);
                    return;
                }
                painter->save();
                painter->setClipRect(v->rect);
                painter->setPen(pen);
                t->layout->draw(painter, origin);
                painter->restore();
            };
            // Over the one colour the cell was filled with, the text is put
            // together from the glyphs kept for its look where it can be.
            QRect at, shown;
            const QImage *image = windowImage(painter, v->rect, &at, &shown);
            if (!image || shown != at) {
                byQt();
                return;
            }
            const QRgb bg = reinterpret_cast<const QRgb *>(image->constScanLine(at.top()))[at.left()];
            if (t->runs.isEmpty())
                t->runs = t->layout->lineAt(0).glyphRuns();
            glyphsFor(v->font, pen.rgba(), bg)
                .drawLine(painter, v->rect, v->font, t->runs, origin, v->text, pen, QColor::fromRgba(bg), byQt);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

KeptGlyphs &PlainCellStyle::glyphsFor(const QFont &font, QRgb pen, QRgb bg) const
{
    for (CellLook &l : cellLooks)
        if (l.pen == pen && l.bg == bg && l.font == font)
            return *l.glyphs;
    if (cellLooks.size() >= kCellLooks)
        forgetGlyphs();
    cellLooks.push_back({font, pen, bg, std::make_unique<KeptGlyphs>()});
    return *cellLooks.back().glyphs;
}

void PlainCellStyle::forgetGlyphs() const
{
    composedBefore = textsComposed();
    cellLooks.clear();
}

int PlainCellStyle::textsComposed() const
{
    int n = composedBefore;
    for (const CellLook &l : cellLooks)
        n += l.glyphs->composed();
    return n;
}

int PlainCellStyle::cellTextWidth(const QTableView *table, const QModelIndex &index, const QString &text,
                                  const QFont &font) const
{
    // The cell as its drawing lays it out (see drawCell): the view's
    // rectangle of the cell less the margins, the item's alignment or the
    // view's, the view's wrapping, left to right.
    const QRect cell = table->visualRect(index);
    const QVariant a = index.data(Qt::TextAlignmentRole);
    const int alignment = a.isValid() && !a.isNull() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, table) + 1;
    if (table->layoutDirection() == Qt::LeftToRight && !cell.isEmpty() && !text.isEmpty()) {
        const TextKey key{text, font, cell.width() - 2 * margin, cell.height(), alignment, table->wordWrap()};
        // A text on one line of the cell has its line's advance for its
        // width; one cut or on more lines is measured on its own, as is one
        // ending in a space in a wrapping cell: its line leaves the spaces
        // past the cell's edge out of its advance.
        const LaidText *t = laidOut(key, Qt::LeftToRight);
        if (t && !(key.wrap && text.back().isSpace()))
            return qRound(t->advance);
    }
    return QFontMetrics(font).horizontalAdvance(text);
}

bool PlainCellStyle::install(QAbstractItemView *view)
{
    // One for every table.
    PlainCellStyle *shared = sharedProxyStyle<PlainCellStyle>();
    if (!shared)
        return false;
    view->setStyle(shared);
    // A table of the usual solid lines has them drawn by the proxy; one of
    // another pen keeps drawing its own.
    auto *table = qobject_cast<QTableView *>(view);
    if (table && table->gridStyle() == Qt::SolidLine && !shared->gridTables.contains(table)) {
        shared->gridTables.insert(table, {});
        table->installEventFilter(shared);
        connect(table, &QObject::destroyed, shared, [shared](QObject *gone) { shared->gridTables.remove(gone); });
        table->setGridStyle(Qt::NoPen);
    }
    return true;
}
