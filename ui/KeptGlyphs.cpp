#include "ui/KeptGlyphs.h"

#include "ui/WindowPixels.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Glyphs kept for one look of a label: its figures, letters and signs in
// the quarters of a pixel they stand at; past that many all go and are
// kept anew.
constexpr int kKeptGlyphs = 1024;
// Pixels around a glyph's outline that its drawing may still touch.
constexpr int kMargin = 3;
// Fonts kept glyphs come from.
constexpr size_t kKeptFonts = 8;
// A glyph's place at x = 0, in 64ths of a pixel past the last quarter.
constexpr int kAtEdge = 64;

// Each two of the placed glyphs (sorted left to right) whose pixels'
// rectangles share both, in turn: f(a, b, both), until it returns false.
template <typename P, typename F>
bool eachOverlap(const std::vector<P> &placed, F f)
{
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size() && placed[j].box.left() <= placed[i].box.right(); ++j) {
            const QRect both = placed[i].box & placed[j].box;
            if (!both.isEmpty() && !f(placed[i], placed[j], both))
                return false;
        }
    return true;
}

} // namespace

bool KeptGlyphs::plainText(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 0x20 && u < 0x7f && u != '&') || (u >= 0xa0 && u < 0x250) || (u >= 0x400 && u < 0x530)
                        || u == 0x2013 || u == 0x2014 || u == 0x2116 || u == 0x2026 || u == 0x20bd;
        if (!ok)
            return false;
    }
    return !text.isEmpty();
}

void KeptGlyphs::keep(std::vector<std::pair<quint64, Glyph>> &fresh)
{
    if (glyphs.size() + int(fresh.size()) > kKeptGlyphs)
        glyphs.clear();
    for (auto &f : fresh)
        glyphs.insert(f.first, std::move(f.second));
    fresh.clear();
}

void KeptGlyphs::forget()
{
    advances.forget();
    glyphs.clear();
    fonts.clear();
    stopped = false;
    blankProven = false;
}

KeptGlyphs::Glyph KeptGlyphs::harvest(const QPainter *p, const QRawFont &font, quint32 index, int fraction64,
                                      QImage::Format format) const
{
    // The glyph drawn alone as Qt draws it in a text, at the same fraction
    // of a pixel, over the background; and again in the colour farthest
    // from the background in each channel, which any touch of the drawing
    // changes: the pixels it touches. Drawn alike at both ends of its
    // quarter of a pixel, else it is not kept for the quarter.
    Glyph g;
    const QRectF outline = font.boundingRect(index);
    const bool atEdge = fraction64 == kAtEdge;
    const int first64 = atEdge ? 0 : fraction64 & ~15, last64 = atEdge ? 0 : fraction64 | 15;
    // Drawn right of the image's left edge (Qt draws a glyph at x = 0
    // without its quarter of a pixel), or at it for a glyph at the
    // window's edge.
    const int left = atEdge ? 0 : std::min(int(std::floor(outline.left() + first64 / 64.0)) - kMargin, -1);
    const int top = int(std::floor(outline.top())) - kMargin;
    const int right = int(std::ceil(outline.right() + last64 / 64.0)) + kMargin;
    const int bottom = int(std::ceil(outline.bottom())) + kMargin;
    g.offset = QPoint(left, top);
    const QRgb bg = look.bg;
    const QRgb far = qRgb(qRed(bg) >= 128 ? 0 : 255, qGreen(bg) >= 128 ? 0 : 255, qBlue(bg) >= 128 ? 0 : 255);
    // The three drawings one under the other in one image, each cut to its
    // own band of it as an image of its own would cut it.
    const int w = right - left, h = bottom - top;
    const int bands = atEdge ? 2 : 3;
    QImage drawn(w, h * bands, format);
    if (drawn.isNull())
        return g;
    drawn.fill(bg);
    {
        QPainter q(&drawn);
        q.setRenderHints(p->renderHints());
        QGlyphRun one;
        one.setRawFont(font);
        one.setGlyphIndexes({index});
        const auto draw = [&](int band, QRgb pen, int at64) {
            q.setClipRect(QRect(0, band * h, w, h));
            one.setPositions({QPointF(at64 / 64.0 - left, band * h - top)});
            q.setPen(QColor::fromRgba(pen));
            q.drawGlyphRun(QPointF(0, 0), one);
        };
        draw(0, look.pen, first64);
        draw(1, far, first64);
        if (!atEdge)
            draw(2, look.pen, last64);
    }
    const auto line = [&](int band, int y) {
        return reinterpret_cast<const QRgb *>(drawn.constScanLine(band * h + y));
    };
    for (int y = 0; !atEdge && y < h; ++y)
        if (std::memcmp(line(0, y), line(2, y), size_t(w) * 4) != 0)
            return g;
    // Kept cut to the pixels it touches; none at the edge of what was
    // drawn, else it may touch more (but at the window's edge, which cuts
    // it as the image's does).
    std::vector<uchar> touched(size_t(w) * size_t(h), 0);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb *a = line(1, y);
        const QRgb *b = line(0, y);
        for (int x = 0; x < w; ++x)
            if (a[x] != bg || b[x] != bg) {
                touched[size_t(y) * size_t(w) + size_t(x)] = 1;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    const QRect ink = x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
    g.usable = ink.isEmpty() || QRect(atEdge ? 0 : 1, 1, w - (atEdge ? 1 : 2), h - 2).contains(ink);
    if (!g.usable || ink.isEmpty())
        return g;
    g.pixels = drawn.copy(ink);
    g.offset += ink.topLeft();
    g.covered.reserve(size_t(ink.width()) * size_t(ink.height()));
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            g.covered.push_back(touched[size_t(y) * size_t(w) + size_t(x)]);
    return g;
}

bool KeptGlyphs::apart(std::vector<Placed> &placed)
{
    // Where two glyphs' pixels stand side by side, no pixel is touched by
    // the drawing of both: Qt blends the second over the first there,
    // which kept pixels cannot give. Sorted left to right.
    std::sort(placed.begin(), placed.end(),
              [](const Placed &a, const Placed &b) { return a.box.left() < b.box.left(); });
    return eachOverlap(placed, [](const Placed &a, const Placed &b, const QRect &both) {
        for (int y = both.top(); y <= both.bottom(); ++y) {
            const uchar *ca = a.coveredLine(y), *cb = b.coveredLine(y);
            for (int x = both.left(); x <= both.right(); ++x)
                if (ca[x - a.box.left()] && cb[x - b.box.left()])
                    return false;
        }
        return true;
    });
}

void KeptGlyphs::paint(const std::vector<Placed> &placed, uchar *bits, size_t stride, const QPoint &origin)
{
    // The pixel of the window's place (x, y) in bits, which start at the
    // window's pixel origin.
    const auto at = [&](int x, int y) {
        return reinterpret_cast<QRgb *>(bits + size_t(y - origin.y()) * stride) + (x - origin.x());
    };
    // Each glyph's pixels copied whole, left to right; then where two
    // glyphs' pixels stand side by side, each pixel from the one whose
    // drawing touches it (the pixels no glyph touches are the background
    // in both).
    for (const Placed &a : placed) {
        const size_t row = size_t(a.box.width()) * 4, from = size_t(a.glyph->pixels.bytesPerLine());
        const uchar *src = a.glyph->pixels.constBits();
        auto *to = reinterpret_cast<uchar *>(at(a.box.left(), a.box.top()));
        for (int y = a.box.height(); y > 0; --y, src += from, to += stride)
            std::memcpy(to, src, row);
    }
    eachOverlap(placed, [&](const Placed &a, const Placed &b, const QRect &both) {
        for (int y = both.top(); y <= both.bottom(); ++y) {
            QRgb *line = at(0, y);
            const auto *pa = reinterpret_cast<const QRgb *>(a.glyph->pixels.constScanLine(y - a.box.top()));
            const auto *pb = reinterpret_cast<const QRgb *>(b.glyph->pixels.constScanLine(y - b.box.top()));
            const uchar *ca = a.coveredLine(y), *cb = b.coveredLine(y);
            for (int x = both.left(); x <= both.right(); ++x) {
                const int xa = x - a.box.left(), xb = x - b.box.left();
                if (ca[xa])
                    line[x] = pa[xa];
                else if (cb[xb])
                    line[x] = pb[xb];
            }
        }
        return true;
    });
}

bool KeptGlyphs::underIs(const QImage &image, const QRect &box, QRgb bg)
{
    if (!image.rect().contains(box))
        return false;
    // Each line of the box against a line of bg.
    if (bgLine.size() < size_t(box.width()) || (!bgLine.empty() && bgLine.front() != bg))
        bgLine.assign(std::max(size_t(box.width()), bgLine.size()), bg);
    const size_t row = size_t(box.width()) * 4;
    for (int y = box.top(); y <= box.bottom(); ++y)
        if (std::memcmp(image.constScanLine(y) + size_t(box.left()) * 4, bgLine.data(), row) != 0)
            return false;
    return true;
}

QImage *KeptGlyphs::windowFor(QPainter *p, const QRect &widgetRect, const QFont &font, const QString &text,
                              const QColor &pen, const QColor &bg, QRect *at)
{
    QRect shown;
    QImage *image = !plainText(text) || pen.alpha() != 255 || bg.alpha() != 255
                        ? nullptr
                        : windowImage(p, widgetRect, at, &shown);
    if (!image || shown != *at)
        return nullptr;
    const Look now{font, pen.rgba(), bg.rgba(), int(image->format()), int(p->renderHints())};
    // The fonts a text's glyphs come from, each held while its glyphs are:
    // past a few (the font's own made anew) all go.
    const bool anotherLook = !(now == look);
    if (anotherLook || fonts.size() > kKeptFonts) {
        glyphs.clear();
        fonts.clear();
    }
    if (anotherLook) {
        stopped = false;
        blankProven = false;
        look = now;
    }
    return stopped ? nullptr : image;
}

void KeptGlyphs::drawLine(QPainter *p, const QRect &rect, const QFont &font, const QList<QGlyphRun> &runs,
                          const QPointF &origin, const QString &text, const QColor &pen, const QColor &bg,
                          const std::function<void()> &byQt)
{
    QRect at;
    QImage *image = windowFor(p, rect, font, text, pen, bg, &at);
    if (!image) {
        byQt();
        return;
    }
    put(p, image, at, runs, origin + QPointF(at.topLeft() - rect.topLeft()), true, byQt);
}

void KeptGlyphs::draw(QPainter *p, const QRect &widgetRect, const QRect &rect, int flags, const QString &text,
                      const QColor &pen, const QColor &bg, const std::function<void()> &byQt)
{
    QRect at;
    QImage *image = (flags & (Qt::AlignJustify | Qt::AlignBaseline))
                        ? nullptr
                        : windowFor(p, widgetRect, p->font(), text, pen, bg, &at);
    if (!image) {
        byQt();
        return;
    }

    // The line laid out as QPainter::drawText lays out one line, placed
    // in rect by the flags: told from the advances kept of the lines laid
    // out before it, or laid out and its advances kept.
    KeptAdvances::Line told;
    QList<QGlyphRun> runs;
    if (advances.line(text, p->font(), &told)) {
        runs.append(told.run);
    } else {
        QTextLayout layout(text, p->font());
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        runs = line.glyphRuns();
        advances.learn(text, p->font(), line, runs);
        told.height = line.height();
        told.width = line.naturalTextWidth();
        told.advance = line.horizontalAdvance();
    }
    const qreal height = told.height;
    const qreal width = told.width;
    const qreal advance = told.advance;
    const qreal yoff = (flags & Qt::AlignBottom)    ? rect.height() - height
                       : (flags & Qt::AlignVCenter) ? (rect.height() - height) / 2
                                                    : 0;
    const qreal boundsX = (flags & Qt::AlignRight)     ? rect.width() - width
                          : (flags & Qt::AlignHCenter) ? (rect.width() - width) / 2
                                                       : 0;
    const qreal xoff = (flags & Qt::AlignRight)     ? rect.width() - advance
                       : (flags & Qt::AlignHCenter) ? (rect.width() - advance) / 2
                                                    : 0;
    // A text wider or taller than its rectangle is cut to it.
    if (!QRectF(rect).contains(QRectF(rect.x() + boundsX, rect.y() + yoff, width, height))) {
        byQt();
        return;
    }
    const QPointF origin = QPointF(rect.x() + xoff, rect.y() + yoff) + QPointF(at.topLeft() - widgetRect.topLeft());
    put(p, image, at, runs, origin, false, byQt);
}

void KeptGlyphs::put(QPainter *p, QImage *image, const QRect &at, const QList<QGlyphRun> &runs,
                     const QPointF &origin, bool checkUnder, const std::function<void()> &byQt)
{
    int count = 0;
    for (const QGlyphRun &run : runs)
        count += run.glyphIndexes().size();
    std::vector<Placed> placed;
    placed.reserve(size_t(count));
    // Glyphs drawn for this text alone, none moved while placed.
    std::vector<std::pair<quint64, Glyph>> fresh;
    fresh.reserve(size_t(count));
    bool proven = true;
    QRect box;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        size_t slot = 0;
        while (slot < fonts.size() && !(fonts[slot] == font))
            ++slot;
        if (slot == fonts.size())
            fonts.push_back(font);
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < indexes.size(); ++i) {
            // Where Qt draws it: its place cut to 64ths of a pixel (as
            // QPainter cuts a text's place), then across the whole pixel
            // left of it (the fraction in quarters of a pixel), down the
            // nearest whole one.
            const QPointF pos = origin + positions[i];
            const qint64 x64 = qint64(std::floor(pos.x() * 64)), y64 = qint64(std::floor(pos.y() * 64));
            if (x64 < 0 || y64 <= 0) {
                keep(fresh);
                byQt();
                return;
            }
            // At the window's left edge Qt draws a glyph without its
            // quarter of a pixel (kept as a fifth quarter).
            const int fraction64 = x64 == 0 ? kAtEdge : int(x64 & 63);
            const quint64 key = (quint64(slot) << 40) | (quint64(indexes[i]) << 3) | quint64(fraction64 >> 4);
            const QPoint place(int(x64 >> 6), int((y64 + 32) >> 6));
            auto found = glyphs.constFind(key);
            const Glyph *g = found != glyphs.constEnd() ? &found.value() : nullptr;
            for (size_t f = 0; !g && f < fresh.size(); ++f)
                if (fresh[f].first == key)
                    g = &fresh[f].second;
            if (!g) {
                fresh.emplace_back(key, harvest(p, font, indexes[i], fraction64, image->format()));
                g = &fresh.back().second;
            }
            const QRect b(place + g->offset, g->pixels.size());
            // Within at, told as QRect::contains tells it of a rectangle
            // that is not empty, without a call a glyph.
            const bool within = at.left() <= b.left() && b.right() <= at.right() && at.top() <= b.top()
                                && b.bottom() <= at.bottom();
            if (!g->usable || (!b.isEmpty() && !within)) {
                keep(fresh);
                byQt();
                return;
            }
            // A glyph that draws nothing (a space) stands for nothing.
            if (b.isEmpty())
                continue;
            proven = proven && g->proven;
            box |= b;
            placed.push_back({g, key, b});
        }
    }
    // A text whose glyphs all draw nothing (spaces) draws nothing, once Qt
    // was seen to draw nothing of such a text in this look (its font may
    // draw a line under or through it).
    if (placed.empty()) {
        keep(fresh);
        if (blankProven) {
            ++composedTexts;
            return;
        }
        const QImage before = image->copy(at);
        byQt();
        blankProven = !before.isNull() && samePixels(*image, at, before);
        return;
    }
    // Where the caller did not fill the rectangle itself, the window holds
    // the background under the glyphs or the text is Qt's.
    if (checkUnder && !underIs(*image, box, look.bg)) {
        keep(fresh);
        byQt();
        return;
    }
    // Two glyphs touching the same pixel are drawn by Qt. Proven glyphs
    // are put straight into the window's pixels within the widget, which
    // the painter draws on as they are (not clipped, whole pixels): the
    // buffer it draws to, as it is, without a copy of the window's image.
    const bool fits = apart(placed);
    if (proven && fits) {
        paint(placed, const_cast<uchar *>(image->constBits()), size_t(image->bytesPerLine()), QPoint(0, 0));
        ++composedTexts;
        return;
    }
    // Drawn by Qt; its glyphs proven when what they put together is what
    // Qt drew, the keeper stopped for this look when it is not.
    byQt();
    if (!fits) {
        keep(fresh);
        return;
    }
    QImage out(box.size(), image->format());
    if (out.isNull()) {
        keep(fresh);
        return;
    }
    out.fill(look.bg);
    paint(placed, out.bits(), size_t(out.bytesPerLine()), box.topLeft());
    if (!samePixels(*image, box, out)) {
        stopped = true;
        glyphs.clear();
        fonts.clear();
        return;
    }
    keep(fresh);
    for (const Placed &pl : placed) {
        auto it = glyphs.find(pl.key);
        if (it != glyphs.end())
            it.value().proven = true;
    }
}
