#include "ui/KeptAdvances.h"

#include <QTextLayout>

#include <cmath>

namespace {

// Texts whose told line was found to be Qt's before any is told.
constexpr int kProof = 8;
// Pairs kept for one font; past that many all go and are kept anew.
constexpr int kKeptPairs = 16384;

// 0: a sign (a digit, a space, punctuation), 1: a Latin letter, 2: a
// Cyrillic one; -1: a character whose line is not told (a mark set on
// the letter before it, a letter of a script Qt may shape otherwise).
int kindOf(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7f || u == '&' || (u >= 0x80 && u < 0xa0) || u == 0xb5 || c.isMark())
        return -1;
    if (!c.isLetter())
        return 0;
    if (u < 0x250)
        return 1;
    if (u >= 0x400 && u < 0x530)
        return 2;
    return -1;
}

// The kinds of text's characters keep to one script.
bool oneScript(const QString &text)
{
    int script = 0;
    for (const QChar c : text) {
        const int k = kindOf(c);
        if (k < 0 || (k > 0 && script > 0 && k != script))
            return false;
        if (k > 0)
            script = k;
    }
    return !text.isEmpty();
}

// x in 64ths of a pixel, where it is a whole number of them.
bool in64ths(qreal x, qint64 *out)
{
    const qreal scaled = x * 64;
    *out = qint64(std::llround(scaled));
    return qreal(*out) == scaled;
}

} // namespace

void KeptAdvances::forget()
{
    laidFont = QFont();
    font = QRawFont();
    known = false;
    glyphs.clear();
    pairs.clear();
    lasts.clear();
    proven = 0;
    stopped = false;
}

void KeptAdvances::stop()
{
    const QFont f = laidFont;
    forget();
    laidFont = f;
    stopped = true;
}

bool KeptAdvances::line(const QString &text, const QFont &laidIn, Line *out) const
{
    if (stopped || proven < kProof || !(laidIn == laidFont) || !guess(text, out))
        return false;
    ++toldTexts;
    return true;
}

bool KeptAdvances::guess(const QString &text, Line *out) const
{
    if (stopped || !known || !oneScript(text) || text.back().isSpace())
        return false;
    const int n = text.size();
    QVector<quint32> indexes(n);
    QVector<QPointF> positions(n);
    qint64 x = 0;
    bool letter = false;
    for (int i = 0; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        const auto g = glyphs.constFind(u);
        if (g == glyphs.constEnd())
            return false;
        indexes[i] = g.value();
        positions[i] = QPointF(qreal(x) / 64, baseline);
        letter = letter || text.at(i).isLetter();
        if (i + 1 < n) {
            const auto p = pairs.constFind(pairKey(u, text.at(i + 1).unicode(), letter));
            if (p == pairs.constEnd())
                return false;
            x += p.value();
        }
    }
    const auto last = lasts.constFind(text.back().unicode());
    if (last == lasts.constEnd())
        return false;
    out->run = QGlyphRun();
    out->run.setRawFont(font);
    out->run.setGlyphIndexes(indexes);
    out->run.setPositions(positions);
    out->height = height;
    out->width = qreal(x + last.value().width) / 64;
    out->advance = qreal(x + last.value().advance) / 64;
    return true;
}

void KeptAdvances::learn(const QString &text, const QFont &laidIn, const QTextLine &line,
                         const QList<QGlyphRun> &runs)
{
    if (!(laidIn == laidFont)) {
        forget();
        laidFont = laidIn;
    }
    if (stopped)
        return;
    const bool plain = runs.size() == 1 && runs.front().glyphIndexes().size() == text.size() && oneScript(text);
    // What was told for it is what Qt laid out, or nothing is told again.
    Line told;
    if (guess(text, &told)) {
        const bool same = plain && runs.front().rawFont() == font
                          && runs.front().glyphIndexes() == told.run.glyphIndexes()
                          && runs.front().positions() == told.run.positions() && line.height() == told.height
                          && line.naturalTextWidth() == told.width && line.horizontalAdvance() == told.advance;
        if (!same) {
            stop();
            return;
        }
        ++proven;
        return;
    }
    if (!plain)
        return;
    const QGlyphRun &run = runs.front();
    const QVector<quint32> indexes = run.glyphIndexes();
    const QVector<QPointF> positions = run.positions();
    // Another font's glyphs (its engine made anew) are kept anew.
    if (known && !(run.rawFont() == font)) {
        forget();
        laidFont = laidIn;
    }
    if (!known) {
        font = run.rawFont();
        height = line.height();
        baseline = positions.front().y();
        known = true;
    }
    const int n = text.size();
    std::vector<qint64> x(size_t(n), 0);
    bool exact = line.height() == height;
    for (int i = 0; i < n && exact; ++i)
        exact = positions[i].y() == baseline && in64ths(positions[i].x(), &x[size_t(i)]);
    qint64 width = 0, advance = 0;
    exact = exact && x.front() == 0 && in64ths(line.naturalTextWidth(), &width)
            && in64ths(line.horizontalAdvance(), &advance);
    if (!exact) {
        // A line placed otherwise than glyph by glyph from the left.
        stop();
        return;
    }
    // Past that many pairs the characters go and are kept anew; the font,
    // its line and what was proven of it stay.
    if (pairs.size() + n > kKeptPairs) {
        glyphs.clear();
        pairs.clear();
        lasts.clear();
    }
    // One glyph for a character, one advance for a pair in its place: a
    // second one stops the keeper.
    bool agrees = true;
    bool letter = false;
    for (int i = 0; i < n && agrees; ++i) {
        const ushort u = text.at(i).unicode();
        const auto g = glyphs.constFind(u);
        if (g == glyphs.constEnd())
            glyphs.insert(u, indexes[i]);
        else
            agrees = g.value() == indexes[i];
        letter = letter || text.at(i).isLetter();
        if (i + 1 < n && agrees) {
            const quint64 key = pairKey(u, text.at(i + 1).unicode(), letter);
            const qint64 a = x[size_t(i + 1)] - x[size_t(i)];
            const auto p = pairs.constFind(key);
            if (p == pairs.constEnd())
                pairs.insert(key, a);
            else
                agrees = p.value() == a;
        }
    }
    // The width of a line ends at its last glyph but a space's.
    if (agrees && !text.back().isSpace()) {
        const Last l{advance - x.back(), width - x.back()};
        const auto found = lasts.constFind(text.back().unicode());
        if (found == lasts.constEnd())
            lasts.insert(text.back().unicode(), l);
        else
            agrees = found.value().advance == l.advance && found.value().width == l.width;
    }
    if (!agrees) {
        stop();
    }
}
