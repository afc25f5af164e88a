// A label's line told from the advances kept of the lines laid out before
// it is, to the 64th of a pixel, the line Qt lays out: its glyphs, their
// places, its height, width and advance, for the desk's fonts and sizes
// and random texts of Cyrillic or Latin names, digits, signs and spaces
// (kerning pairs, signs before the first letter, both scripts in one text,
// spaces at either end), one font after another; and a keeper shown a line
// other than the one it told tells none after.

#include "ui/KeptAdvances.h"

#include <QFont>
#include <QRandomGenerator>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>

namespace {

// The line as KeptGlyphs lays out a label's text.
struct Laid {
    QTextLayout layout;
    QTextLine line;
    QList<QGlyphRun> runs;
    Laid(const QString &text, const QFont &font) : layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        runs = line.glyphRuns();
    }
};

// What differs between the told line and Qt's; empty when none does.
std::string differs(const KeptAdvances::Line &told, const Laid &qt)
{
    if (qt.runs.size() != 1)
        return "Qt laid it out in " + std::to_string(qt.runs.size()) + " runs";
    const QGlyphRun &run = qt.runs.front();
    if (!(run.rawFont() == told.run.rawFont()))
        return "font";
    if (run.glyphIndexes() != told.run.glyphIndexes())
        return "glyphs";
    const QVector<QPointF> a = run.positions(), b = told.run.positions();
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "glyph " + std::to_string(i) + " at " + std::to_string(b[i].x()) + " for "
                   + std::to_string(a[i].x());
    if (a.size() != b.size())
        return "places";
    if (qt.line.height() != told.height || qt.line.naturalTextWidth() != told.width
        || qt.line.horizontalAdvance() != told.advance)
        return "height " + std::to_string(told.height) + " width " + std::to_string(told.width) + " advance "
               + std::to_string(told.advance) + " for " + std::to_string(qt.line.height()) + " "
               + std::to_string(qt.line.naturalTextWidth()) + " " + std::to_string(qt.line.horizontalAdvance());
    return {};
}

const QString kCyrillic = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюяТГУЛДЬ");
const QString kLatin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzéüçAVTWYLPfjr");
const QString kSigns = QStringLiteral("0123456789 0123456789  .,-*=%:;!?()[]/«»№—–…₽+\"'");

// A text of up to 30 characters: letters of one script, of the other now
// and then, or none, among digits, signs and spaces.
QString randomText(QRandomGenerator &rnd)
{
    const int script = int(rnd.bounded(10));
    const int n = 1 + int(rnd.bounded(30));
    QString t;
    for (int i = 0; i < n; ++i) {
        const bool letter = script < 8 && rnd.bounded(3) != 0;
        const QString &from = !letter ? kSigns : script == 7 ? (rnd.bounded(2) ? kLatin : kCyrillic)
                              : script < 4                   ? kCyrillic
                                                             : kLatin;
        t += from.at(int(rnd.bounded(from.size())));
    }
    return t;
}

// A text as the desk's labels show: a sum, or goods, its price, quantity
// and cost.
QString deskText(QRandomGenerator &rnd)
{
    static const char *const names[] = {"Товар", "Молоко 3,2%", "Хлеб «Бородинский»", "ТВ-приставка", "Гуляш",
                                        "Yogurt AVTO", "Coca-Cola", "Water LT", "Ёлка №2", "Уголь"};
    const auto sum = [&] { return QString::number(double(rnd.bounded(10000000)) / 100, 'f', 2); };
    if (rnd.bounded(2))
        return sum();
    const QString price = sum();
    return QStringLiteral("%1 %2 %3*%4=%5")
        .arg(QString::fromUtf8(names[rnd.bounded(int(sizeof names / sizeof names[0]))]))
        .arg(rnd.bounded(100000))
        .arg(price)
        .arg(1 + rnd.bounded(3))
        .arg(sum());
}

struct Face {
    const char *family;  // empty: the application's
    int pointSize;
    bool bold;
};

// The desk's total and goods labels, and the sizes of its other labels.
const Face kFaces[] = {
    {"MyriadPro-Regular", 27, false}, {"MyriadPro-Regular", 13, false}, {"", 44, true},
    {"", 28, true},                   {"", 22, false},                  {"", 16, false},
};

QFont fontOf(const Face &face)
{
    QFont f;
    if (*face.family)
        f.setFamily(QString::fromLatin1(face.family));
    f.setPointSize(face.pointSize);
    f.setBold(face.bold);
    return f;
}

// One keeper for the fonts in turn: each font's lines are told from its
// own advances alone.
TEST(KeptAdvancesTest, LinesToldAreThoseQtLaysOut)
{
    KeptAdvances kept;
    int toldBefore = 0;
    for (const Face &face : kFaces) {
        const QFont font = fontOf(face);
        QRandomGenerator rnd(quint32(face.pointSize * 2 + face.bold));
        int told = 0;
        for (int i = 0; i < 2500; ++i) {
            const QString text = rnd.bounded(2) ? randomText(rnd) : deskText(rnd);
            const Laid qt(text, font);
            KeptAdvances::Line line;
            if (kept.line(text, font, &line)) {
                ++told;
                const std::string d = differs(line, qt);
                ASSERT_EQ(d, "") << face.family << " " << face.pointSize << ": '" << text.toStdString() << "'";
            }
            kept.learn(text, font, qt.line, qt.runs);
        }
        // Most of the desk's texts are told once their pairs were seen.
        EXPECT_GE(told, 800) << face.family << " " << face.pointSize;
        EXPECT_EQ(kept.told() - toldBefore, told);
        toldBefore = kept.told();
    }
}

// A keeper shown a line Qt laid out otherwise than it told (here the same
// glyphs spaced wider) tells no line after in that font, not even those it
// told; nor does it tell one in another font from the advances of the
// first.
TEST(KeptAdvancesTest, ALineLaidOutOtherwiseStopsTheTelling)
{
    const QFont font = fontOf(kFaces[0]);
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QString texts[] = {
        QStringLiteral("0.00"),    QStringLiteral("12345.67"), QStringLiteral("89.10"),  QStringLiteral("7 654.32"),
        QStringLiteral("1.01"),    QStringLiteral("23.45"),    QStringLiteral("678.90"), QStringLiteral("10 000.00"),
        QStringLiteral("5 555.55"), QStringLiteral("9.99"),
    };
    KeptAdvances kept;
    for (int round = 0; round < 3; ++round)
        for (const QString &t : texts) {
            const Laid qt(t, font);
            kept.learn(t, font, qt.line, qt.runs);
        }
    KeptAdvances::Line line;
    ASSERT_TRUE(kept.line(texts[1], font, &line)) << "the texts seen are told";
    ASSERT_EQ(differs(line, Laid(texts[1], font)), "");
    EXPECT_FALSE(kept.line(texts[1], spaced, &line)) << "another font";
    const Laid other(texts[2], spaced);
    kept.learn(texts[2], font, other.line, other.runs);
    for (const QString &t : texts)
        EXPECT_FALSE(kept.line(t, font, &line)) << t.toStdString();
    for (const QString &t : texts) {
        const Laid qt(t, font);
        kept.learn(t, font, qt.line, qt.runs);
    }
    EXPECT_FALSE(kept.line(texts[1], font, &line)) << "stopped for good";
}

} // namespace
