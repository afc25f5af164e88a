// A solid label's text put together from its kept glyphs is, byte for byte
// on the window, the text Qt draws: for the desk's fonts, sizes, colours
// and alignments, with digits, Cyrillic and Latin names, spaces,
// punctuation, kerning pairs, glyphs whose outlines reach over their
// neighbours' and texts longer than the label; drawn again and again so
// that most of them are put together, while the labels beside them, left
// to Qt, show what Qt draws; after another look or a style of its own, the
// label shows what Qt draws in it. Lines told from the advances kept, not
// laid out again, are drawn so too.

#include "ui/SolidBackground.h"

#include <QGuiApplication>
#include <QImage>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

QImage shot(QWidget *w)
{
    return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

struct Look {
    const char *name;
    int pointSize;
    bool bold;
    Qt::Alignment alignment;
    const char *sheet;
    QSize size;
    int x;  // the label's place in its window, as on the desk's screen
};

// The desk's labels: the subtotal, its title, the current goods, the
// status line.
const Look kLooks[] = {
    {"subtotal", 44, true, Qt::AlignRight | Qt::AlignVCenter,
     "color: rgb(243,239,239); background: rgb(047,046,046)", QSize(418, 80), 282},
    {"title", 28, true, Qt::AlignCenter, "color: rgb(243,239,239); background: rgb(047,046,046)", QSize(280, 80), 0},
    {"goods", 22, false, Qt::AlignLeft | Qt::AlignVCenter, "color: rgb(047,046,046); background: rgb(243,239,239)",
     QSize(700, 56), 0},
    {"status", 16, false, Qt::AlignLeft | Qt::AlignVCenter, "color: rgb(243,239,239); background: rgb(110,110,110)",
     QSize(210, 40), 330},
    {"key", 32, true, Qt::AlignHCenter | Qt::AlignTop, "color: rgb(047,046,046); background: rgb(243,239,239)",
     QSize(300, 60), 7},
};

const char *const kTexts[] = {
    "0.00",
    "1 234.56",
    "137.80",
    "98 765 432.10",
    "-12.50",
    "Молоко 3,2% 1 л 86.50*2=173.00",
    "Сыр Российский весовой 0.350*612.00=214.20",
    "Хлеб «Бородинский» №2 — 45.90",
    "AV Ту Тут WA LT Yo ff fi To Vo",
    "Coca-Cola 0,5 л; (акция!) [2+1] ?",
    "  с пробелами   внутри  ",
    "ЁЖЩЮЯ ёжщюя ЙйЪъ",
    "Qwerty jgpqy ДЦЩдцщ",
    "Название товара, длиннее любой из меток на экране кассы, до самого конца",
    "Итог 12.50",
    "5",
    "Товар 55638 557.38*1=557.38",
    "Т",
    "jТ",
    "VAVAV ТТТ гг WWW ///",
    "fj ffi LY P. r, y. ƒj",
};

struct Pair {
    QWidget window;
    QLabel *kept;
    QLabel *plain;
    explicit Pair(const Look &look)
    {
        window.setStyleSheet(QStringLiteral("color: rgb(047,046,046); background: rgb(204,204,204)"));
        window.resize(look.x + look.size.width() + 10, 2 * look.size.height() + 30);
        QFont f = window.font();
        f.setPointSize(look.pointSize);
        f.setBold(look.bold);
        kept = new QLabel(&window);
        plain = new QLabel(&window);
        int y = 10;
        for (QLabel *l : {kept, plain}) {
            l->setFont(f);
            l->setAlignment(look.alignment);
            l->setStyleSheet(QString::fromLatin1(look.sheet));
            l->setGeometry(look.x, y, look.size.width(), look.size.height());
            y += look.size.height() + 10;
        }
        SolidBackground::keep(kept);
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The two labels' pixels on the window.
    bool same()
    {
        const QImage s = shot(&window);
        return !s.isNull() && s.copy(kept->geometry()) == s.copy(plain->geometry());
    }
};

TEST(KeptGlyphsTest, TextsPutTogetherAreWhatQtDraws)
{
    for (const Look &look : kLooks) {
        Pair pair(look);
        ASSERT_TRUE(pair.kept->autoFillBackground()) << look.name << ": the label is kept solid";
        // Each text thrice, in turn with the others: its glyphs kept the
        // first time, put together after when it stands whole in the label.
        int fitting = 0;
        for (int round = 0; round < 3; ++round)
            for (const char *text : kTexts) {
                const QString t = QString::fromUtf8(text);
                for (QLabel *l : {pair.kept, pair.plain})
                    l->setText(t);
                QCoreApplication::processEvents();
                fitting += round > 0 && QFontMetrics(pair.kept->font()).horizontalAdvance(t) < look.size.width() - 8;
                EXPECT_TRUE(pair.same()) << look.name << " round " << round << ": " << text;
            }
        // Only those whose glyphs touch a neighbour's pixels are not.
        EXPECT_GE(SolidBackground::textsComposed(pair.kept), fitting * 3 / 4) << look.name << " of " << fitting;
        EXPECT_EQ(SolidBackground::textsComposed(pair.plain), 0);
        // Among them texts whose line was told from the advances kept of
        // the lines laid out before, not laid out again.
        EXPECT_GE(SolidBackground::textsTold(pair.kept), 20) << look.name;
    }
}

// Glyphs kept for one look are not those of another: a change of colour,
// font or size, and a label made disabled and enabled again, still shows
// what Qt draws.
TEST(KeptGlyphsTest, AnotherLookIsNotPutTogetherFromTheFirstsGlyphs)
{
    Pair pair(kLooks[0]);
    const auto both = [&](const std::function<void(QLabel *)> &step) {
        for (QLabel *l : {pair.kept, pair.plain})
            step(l);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const std::function<void(QLabel *)> steps[] = {
        [](QLabel *l) { l->setText(QStringLiteral("1 234.56")); },
        [](QLabel *l) { l->setText(QStringLiteral("4 321.65")); },
        [](QLabel *l) { l->setStyleSheet(QStringLiteral("color: rgb(200,30,30); background: rgb(047,046,046)")); },
        [](QLabel *l) { l->setText(QStringLiteral("1 234.56")); },
        [](QLabel *l) { l->setStyleSheet(QStringLiteral("color: rgb(243,239,239); background: rgb(20,90,160)")); },
        [](QLabel *l) { l->setText(QStringLiteral("4 321.65")); },
        [](QLabel *l) {
            QFont f = l->font();
            f.setPointSize(40);
            l->setFont(f);
        },
        [](QLabel *l) { l->setText(QStringLiteral("1 234.56")); },
        [](QLabel *l) {
            QFont f = l->font();
            f.setBold(false);
            l->setFont(f);
        },
        [](QLabel *l) { l->setText(QStringLiteral("4 321.65")); },
        [](QLabel *l) { l->setEnabled(false); },
        [](QLabel *l) { l->setEnabled(true); },
        [](QLabel *l) { l->setText(QStringLiteral("1 234.56")); },
    };
    int n = 0;
    for (const auto &step : steps) {
        ++n;
        both(step);
        EXPECT_TRUE(pair.same()) << "step " << n;
    }
    EXPECT_GT(SolidBackground::textsComposed(pair.kept), 0);
}

// A style that draws a label's text a pixel to the right of Qt's own.
class ShiftedText : public QProxyStyle
{
public:
    void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(p, rect.translated(1, 0), flags, pal, enabled, text, role);
    }
};

// A label whose glyphs were proven under one style, given a style that
// draws its text otherwise, shows that style's text, not the kept glyphs.
TEST(KeptGlyphsTest, AStyleOfItsOwnIsNotTakenForTheGlyphsKept)
{
    Pair pair(kLooks[2]);
    const auto show = [&](const char *text) {
        for (QLabel *l : {pair.kept, pair.plain})
            l->setText(QString::fromUtf8(text));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    for (const char *text : {"1 234.56", "Товар 12.50", "1 234.56"}) {
        show(text);
        ASSERT_TRUE(pair.same()) << text;
    }
    const int composed = SolidBackground::textsComposed(pair.kept);
    ASSERT_GT(composed, 0) << "the glyphs are kept and proven";
    ShiftedText shiftedKept, shiftedPlain;
    pair.kept->setStyle(&shiftedKept);
    pair.plain->setStyle(&shiftedPlain);
    for (const char *text : {"Товар 12.50", "1 234.56", "Товар 12.50"}) {
        show(text);
        EXPECT_TRUE(pair.same()) << text;
    }
    EXPECT_EQ(SolidBackground::textsComposed(pair.kept), composed);
    pair.kept->setStyle(nullptr);
    pair.plain->setStyle(nullptr);
}

} // namespace
