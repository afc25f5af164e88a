// Laying the collected text of a template line out for the device's width.
#include "fiscal/FmtChk.h"

#include "common/LineSplit.h"

namespace {

bool isBreak(const QString &s, int i)
{
    return i >= 0 && i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\n'));
}

// Zero and negative counts give an empty text, so callers pass a width difference without testing
// it first.
QString fill(QChar f, int n)
{
    return n > 0 ? QString(n, f) : QString();
}

} // namespace

void FmtChk::emitLine(const QString &text)
{
    if (!outList)
        return;
    TypeFrDpStr s;
    s.attr = flBold ? 1 : 0;
    s.text = text;
    outList->append(s);
}

void FmtChk::formStrFromParm()
{
    const int w = flBold ? cpb : cpl;
    const QString &l = left;
    const QString &r = right;
    const QChar f = cz.isEmpty() ? QLatin1Char(' ') : cz.at(0);
    if (l.isEmpty() && r.isEmpty())
        return;
    if (ml == 1 || (ml >= 13 && ml <= 23)) {
        wrapWords(l, w);
        return;
    }
    // A left text shorter than the line needs no hard wrap; it falls through to the centred,
    // right-aligned or plain layout below.
    if (ml >= 2 && ml <= 12 && l.size() >= w) {
        wrapHard(l, w);
        return;
    }
    if (flCentr) {
        // With w 40 and a text of 33, d is 7: 3 fillers go before the text and 4 after it. A
        // difference of 0 or 1 leaves c at 0 and the text goes out unpadded.
        const int d = w - l.size();
        const int c = d / 2;
        if (d < 0 || c == 0)
            emitLine(l);
        else
            emitLine(fill(f, c) + l + fill(f, d - c));
        return;
    }
    if (flRight) {
        // The strict comparison keeps at least one filler between the two texts. When they do not
        // fit, ml 2 to 12 gives the right text its own line; otherwise the left one is cut: w 20
        // and a right text of 6 leave 13 characters, a blank and the 6.
        if (l.size() + r.size() < w) {
            emitLine(l + fill(f, w - l.size() - r.size()) + r);
        } else if (ml >= 2 && ml <= 12) {
            emitLine(l);
            emitLine(fill(f, w - r.size()) + r);
        } else {
            emitLine(l.left(qMax(0, w - r.size() - 1)) + QLatin1Char(' ') + r);
        }
        return;
    }
    emitLine(l.size() < w ? l + fill(f, w - l.size()) : l.left(qMax(0, w)));
}

// Hard wrap for ml 2 to 12: lines of exactly the width, later ones behind an
// indent of ml - 2 blanks.
void FmtChk::wrapHard(const QString &text, int w)
{
    QString l = text;
    l.remove(QLatin1Char('\r'));
    const QString &r = right;
    const QChar f = cz.isEmpty() ? QLatin1Char(' ') : cz.at(0);
    const QString j = fill(QLatin1Char(' '), ml - 2);
    emitLine(l.left(w));
    int p = isBreak(l, w) ? w + 1 : w;
    // The lower bound of 1 keeps the loop moving when the indent is as wide as the line. With w 20
    // and ml 4 the indent is 2 and ww is 18, so 50 characters without breaks go out as 20, 18 and
    // 12.
    const int ww = qMax(1, w - j.size());
    while (l.size() - p > ww) {
        emitLine(j + l.mid(p, ww));
        p += ww;
        if (isBreak(l, p))
            ++p;
    }
    const QString last = j + l.mid(p);
    if (flRight && last.size() + r.size() >= w) {
        emitLine(last.left(w));
        emitLine(fill(f, w - r.size()) + r);
    } else if (flRight) {
        emitLine(last + fill(f, w - r.size() - last.size()) + r);
    } else {
        emitLine(last + fill(f, w - last.size()));
    }
}

// Word wrap for ml 1 and 13 to 23: fragments end at a line feed or the last
// blank, later ones behind an indent of ml - 13 blanks.
void FmtChk::wrapWords(const QString &text, int w)
{
    const QString &r = right;
    const QChar f = cz.isEmpty() ? QLatin1Char(' ') : cz.at(0);
    const QString ind = fill(QLatin1Char(' '), ml >= 13 ? ml - 13 : 0);
    if (r.isEmpty()) {
        if (text.size() <= w) {
            emitLine(text);
            return;
        }
        QString l = text;
        l.remove(QLatin1Char('\r'));
        int d = blFragm(l, 0, w);
        emitLine(l.left(d));
        int c = isBreak(l, d) ? d + 1 : d;
        while (ind.size() + (l.size() - c) > w) {
            d = blFragm(l, c, w);
            // A fragment that makes no progress is forced to one character, or the loop would
            // never end.
            if (d <= c)
                d = c + 1;
            emitLine(ind + l.mid(c, d - c));
            c = isBreak(l, d) ? d + 1 : d;
        }
        emitLine(ind + l.mid(c));
        return;
    }
    if (text.size() + r.size() < w) {
        emitLine(text + fill(f, w - text.size() - r.size()) + r);
        return;
    }
    QString l = text;
    l.remove(QLatin1Char('\r'));
    // The dot holds the place of the gap before the right text, so the wrapping reserves room for
    // both on the last line.
    const QString t = l + QLatin1Char('.') + r;
    int c = 0;
    bool first = true;
    bool done = false;
    while (!done) {
        const QString pre = first ? QString() : ind;
        if (pre.size() + (t.size() - c) <= w)
            break;
        const int width = qMax(1, w - pre.size());
        int d = blFragm(t, c, width);
        if (d <= c)
            d = c + width;
        QString frag = t.mid(c, d - c);
        // A fragment filling the whole line may reach into the dot and the right text. If the rest
        // of the left text fits, it is sent alone and the right text gets the next line; otherwise
        // a full width is cut from the left text.
        if (pre.size() + frag.size() == w) {
            const int leftOfL = l.size() - c;
            if (leftOfL <= width) {
                emitLine(pre + l.mid(c, qMax(0, leftOfL)));
                c = l.size();
                done = true;
                first = false;
                break;
            }
            frag = t.mid(c, width);
            emitLine(pre + frag);
            c += width;
            first = false;
            continue;
        }
        emitLine(pre + frag);
        c = isBreak(t, d) ? d + 1 : d;
        first = false;
    }
    const QString pre = first ? QString() : ind;
    const QString restL = c < l.size() ? l.mid(c) : QString();
    const QString last = pre + restL;
    emitLine(last + fill(f, w - r.size() - last.size()) + r);
}
