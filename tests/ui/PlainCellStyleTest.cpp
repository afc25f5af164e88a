// A table of text cells under the plain-cell proxy looks as under the
// application's style itself: each cell's rectangles are those the style's
// layout gives, and the table is drawn pixel for pixel the same, with a
// style sheet of solid colours as the desk's, texts of every alignment, an
// empty cell, a text too long for its cell, a text of two lines in a row
// of two heights, a smaller font, the current row selected and moved (the
// texts then drawn from the layouts the proxy kept, the backgrounds by the
// proxy), texts whose glyphs leave their cells (a font taller than its
// row, an italic past its cell's edge), the rows' alternate colours, an
// item's own background, a selection seen through, the table disabled; a
// cell with an icon or a check box is left to the style. The grid drawn
// again in parts looks the same, in the colour of the table's sheet, of
// the table disabled and of its window's sheet, changed between drawings.
// A cell's text measured through the proxy has the metrics' width (texts of the receipt, kerned pairs,
// ligatures, spaces at either end (past the cell's edge too), a tab, a soft hyphen, a new line,
// combining marks, right to left, in cells wide and narrow, wrapped or
// not, in two fonts), and the table whose texts were measured before they
// were drawn looks the same.

#include "ui/PlainCellStyle.h"

#include "ui/AppStyleCopy.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "UiTestUtil.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The option the table's delegate draws a cell with.
struct OptionDelegate : QStyledItemDelegate {
    QStyleOptionViewItem of(const QTableView &t, const QModelIndex &i) const
    {
        QStyleOptionViewItem o;
        o.initFrom(t.viewport());
        o.widget = &t;
        o.rect = t.visualRect(i);
        o.showDecorationSelected = true;  // as a table's view options
        o.decorationPosition = QStyleOptionViewItem::Left;
        o.decorationAlignment = Qt::AlignCenter;
        o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        o.decorationSize = QSize(16, 16);
        if (t.selectionModel()->isSelected(i))
            o.state |= QStyle::State_Selected;
        if (t.currentIndex() == i)
            o.state |= QStyle::State_HasFocus;
        initStyleOption(&o, i);
        return o;
    }
};

void fill(QTableWidget *t)
{
    setOwnStyleSheet(t, QStringLiteral("color: rgb(047,046,046); background: rgb(243,239,239)"));
    // Drawn without the focus whichever window the tests before left
    // active: the one of the two tables to get it would draw its current
    // cell otherwise.
    t->setFocusPolicy(Qt::NoFocus);
    t->setColumnCount(4);
    t->setRowCount(6);
    t->resize(420, 300);
    const char *texts[] = {"Молоко 3,2% 1 л", "2.000", "125.00", " ", "Сыр Российский весовой очень длинное название",
                           "", "1.500", "-", "Хлеб", "Скидка\n10%"};
    int k = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            auto *it = new QTableWidgetItem(QString::fromUtf8(texts[k++ % 10]));
            it->setTextAlignment(c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                 : c == 3 ? int(Qt::AlignCenter)
                                          : int(Qt::AlignRight | Qt::AlignVCenter));
            if (r == 2 && c == 0) {
                QFont f = t->font();
                f.setPointSize(9);
                it->setFont(f);
            }
            t->setItem(r, c, it);
        }
    t->setRowHeight(4, 2 * t->rowHeight(0));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setCurrentCell(3, 0);
    t->show();
}

QImage shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PlainCellStyleTest, TheTableLooksAsUnderTheStyleItself)
{
    QTableWidget plain, proxied;
    fill(&plain);
    fill(&proxied);
    ASSERT_TRUE(PlainCellStyle::install(&proxied));
    // Half the rows' texts measured before they are first drawn, as the
    // receipt measures its new texts.
    PlainCellStyle *proxy = sharedProxyStyle<PlainCellStyle>();
    ASSERT_NE(proxy, nullptr);
    for (int r = 0; r < proxied.rowCount(); r += 2)
        for (int c = 0; c < proxied.columnCount(); ++c) {
            const QTableWidgetItem *it = proxied.item(r, c);
            const QFont f = it->data(Qt::FontRole).isValid() ? it->font() : proxied.font();
            EXPECT_EQ(proxy->cellTextWidth(&proxied, proxied.model()->index(r, c), it->text(), f),
                      QFontMetrics(f).horizontalAdvance(it->text()))
                << r << " " << c;
        }
    QCoreApplication::processEvents();
    EXPECT_TRUE(shot(&plain) == shot(&proxied));
    for (QTableWidget *t : {&plain, &proxied})
        t->setCurrentCell(1, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shot(&plain) == shot(&proxied));
    // A style sheet put on the table afterwards keeps the look the same, as
    // do the rows' alternate colours, an item's own background, the
    // selection of a colour seen through, the table disabled.
    const std::function<void(QTableWidget *)> steps[] = {
        [](QTableWidget *t) { t->setStyleSheet(QStringLiteral("color: black; background: white")); },
        [](QTableWidget *t) { t->setAlternatingRowColors(true); },
        [](QTableWidget *t) {
            t->item(0, 1)->setBackground(QColor(250, 220, 120));
            t->item(4, 2)->setBackground(QBrush(QColor(40, 90, 160), Qt::Dense4Pattern));
        },
        [](QTableWidget *t) { t->setCurrentCell(4, 0); },
        // Texts that fit their cells' width yet whose glyphs leave the cell:
        // a font taller than the row, an italic overhanging its right edge.
        [](QTableWidget *t) {
            QFont f = t->font();
            f.setPixelSize(t->rowHeight(1) + 12);
            t->item(1, 1)->setText(QStringLiteral("Ж"));
            t->item(1, 1)->setFont(f);
            QFont i = t->font();
            i.setItalic(true);
            i.setPixelSize(20);
            t->item(3, 2)->setText(QStringLiteral("ƒƒƒ"));
            t->item(3, 2)->setFont(i);
        },
        [](QTableWidget *t) { t->setCurrentCell(1, 0); },
        [](QTableWidget *t) {
            t->setStyleSheet(QStringLiteral("color: black; background: white; "
                                            "selection-background-color: rgba(0, 0, 200, 90)"));
        },
        [](QTableWidget *t) { t->setEnabled(false); },
    };
    int n = 0;
    for (const auto &step : steps) {
        ++n;
        step(&plain);
        step(&proxied);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shot(&plain) == shot(&proxied)) << "step " << n;
    }
}

// What the window shows, as drawn into its store: only the parts the table
// drew again since, the rest as before (a grab draws the widget whole).
QImage onScreen(QWidget *w)
{
    return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PlainCellStyleTest, TheGridLooksTheSameWhenTheTableIsDrawnAgainInParts)
{
    QTableWidget plain, proxied;
    for (QTableWidget *t : {&plain, &proxied}) {
        fill(t);
        t->setRowCount(30);
        for (int r = 6; r < 30; ++r)
            t->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    }
    ASSERT_TRUE(PlainCellStyle::install(&proxied));
    EXPECT_EQ(proxied.gridStyle(), Qt::NoPen) << "the proxy draws the lines";
    EXPECT_TRUE(proxied.showGrid());
    QCoreApplication::processEvents();
    const auto same = [&](const char *what) {
        QCoreApplication::processEvents();
        const QImage a = onScreen(&plain), b = onScreen(&proxied);
        ASSERT_FALSE(a.isNull()) << what;
        EXPECT_TRUE(a == b) << what;
    };
    same("shown");
    const std::function<void(QTableWidget *)> steps[] = {
        [](QTableWidget *t) { t->setCurrentCell(4, 1); },
        [](QTableWidget *t) { t->setCurrentCell(5, 0); },
        [](QTableWidget *t) { t->scrollToItem(t->item(20, 0)); },
        [](QTableWidget *t) { t->setCurrentCell(21, 0); },
        [](QTableWidget *t) { t->item(19, 0)->setText(QStringLiteral("Кефир 1%")); },
        [](QTableWidget *t) { t->setRowHidden(20, true); },
        [](QTableWidget *t) { t->scrollToBottom(); },
        [](QTableWidget *t) { t->setCurrentCell(29, 3); },
        // The grid's colour of the sheet changed between two drawings, one
        // of a state of the table, and one of the window the table is in.
        [](QTableWidget *t) {
            setOwnStyleSheet(t, QStringLiteral("color: rgb(047,046,046); background: rgb(243,239,239); "
                                               "gridline-color: rgb(200,40,40)"));
        },
        [](QTableWidget *t) { t->setCurrentCell(27, 0); },
        [](QTableWidget *t) {
            setOwnStyleSheet(t, QStringLiteral("QTableView { color: rgb(047,046,046); background: rgb(243,239,239); "
                                               "gridline-color: rgb(30,120,30) } "
                                               "QTableView:disabled { gridline-color: rgb(20,20,160) }"));
        },
        [](QTableWidget *t) { t->item(28, 0)->setText(QStringLiteral("Хлеб")); },
        [](QTableWidget *t) { t->setEnabled(false); },
        [](QTableWidget *t) { t->setEnabled(true); },
    };
    int n = 0;
    for (const auto &step : steps) {
        step(&plain);
        step(&proxied);
        same(("step " + std::to_string(++n)).c_str());
    }
    // A table of another pen draws its own lines.
    QTableWidget dotted;
    dotted.setGridStyle(Qt::DotLine);
    ASSERT_TRUE(PlainCellStyle::install(&dotted));
    EXPECT_EQ(dotted.gridStyle(), Qt::DotLine);
}

// Two tables filled alike side by side in one window, the second under
// the proxy.
struct SideBySide {
    QWidget window;
    QTableWidget plain{&window}, proxied{&window};
    bool installed = false;
    SideBySide(void (*filler)(QTableWidget *), QSize size)
    {
        window.resize(size);
        filler(&plain);
        filler(&proxied);
        proxied.move(430, 0);
        installed = PlainCellStyle::install(&proxied);
        window.show();
    }
    // The proxy the second table was put under; null when it was not.
    PlainCellStyle *proxy() const { return installed ? sharedProxyStyle<PlainCellStyle>() : nullptr; }
    // The two tables' pixels on the window are the same.
    void same(const std::string &what)
    {
        QCoreApplication::processEvents();
        const QImage shown = onScreen(&window);
        ASSERT_FALSE(shown.isNull()) << what;
        EXPECT_TRUE(shown.copy(plain.geometry()) == shown.copy(proxied.geometry())) << what;
    }
};

TEST(PlainCellStyleTest, TheGridFollowsTheSheetOfItsWindow)
{
    // Side by side in one window whose sheet gives the grid's colour, each
    // table with its own sheet of solid colours.
    SideBySide tables(fill, QSize(850, 310));
    ASSERT_TRUE(tables.installed);
    ASSERT_NO_FATAL_FAILURE(tables.same("shown"));
    for (const char *grid : {"rgb(200,40,40)", "rgb(30,120,30)"}) {
        tables.window.setStyleSheet(QStringLiteral("QTableView { gridline-color: %1 }").arg(QLatin1String(grid)));
        for (QTableWidget *t : {&tables.plain, &tables.proxied})
            t->viewport()->update();
        tables.same(grid);
    }
}

// A receipt as the desk shows it: goods' names at the left, quantities and
// sums at the right, a mark centred, at the top of tall rows or in their
// middle, a name fitted in a smaller font, one wider than its cell.
void fillReceipt(QTableWidget *t)
{
    fill(t);
    t->setRowCount(8);
    t->resize(420, 330);
    const char *names[] = {"Товар 36", "Молоко 3,2% 1 л", "Хлеб «Бородинский» №2", "Сыр Российский весовой",
                           "Coca-Cola 0,5 л", "Товар 36", "Вода AV-Ту 1,5",
                           "Сыр Российский весовой, очень длинное название"};
    const char *quantities[] = {"1.000", "2.000", "0.350", "1.000", "12.000", "1.000", "3.000", "0.125"};
    const char *sums[] = {"1.36", "173.00", "214.20", "98 765.10", "-12.50", "1.36", "45.90", "557.38"};
    for (int r = 0; r < t->rowCount(); ++r) {
        const int top = r < 5 ? int(Qt::AlignTop) : int(Qt::AlignVCenter);
        const char *texts[] = {names[r], quantities[r], sums[r], r % 3 ? "" : "*"};
        const int aligns[] = {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignRight), int(Qt::AlignHCenter)};
        for (int c = 0; c < 4; ++c) {
            auto *it = new QTableWidgetItem(QString::fromUtf8(texts[c]));
            it->setTextAlignment(aligns[c] | top);
            t->setItem(r, c, it);
        }
        t->setRowHeight(r, 43);
    }
    QFont f = t->font();
    f.setPointSize(f.pointSize() - 2);
    t->item(3, 0)->setFont(f);
    t->setColumnWidth(0, 150);
    t->setCurrentCell(0, 0);
}

// The cells' texts put together from their kept glyphs are what Qt draws:
// the receipt's rows drawn again and again, each as the current row, the
// row that stopped being it, a second row selected, texts changed, in the
// rows' alternate colours, over an item's own background of a colour or of
// a gradient. Most are put
// together once their glyphs are kept.
TEST(PlainCellStyleTest, TextsPutTogetherFromKeptGlyphsAreWhatQtDraws)
{
    SideBySide tables(fillReceipt, QSize(850, 340));
    ASSERT_TRUE(tables.installed);
    PlainCellStyle *proxy = sharedProxyStyle<PlainCellStyle>();
    ASSERT_NE(proxy, nullptr);
    ASSERT_NO_FATAL_FAILURE(tables.same("shown"));
    const int composed = proxy->textsComposed();
    std::vector<std::function<void(QTableWidget *)>> steps;
    for (int round = 0; round < 3; ++round)
        for (int r = 0; r < 8; ++r)
            steps.push_back([r, round](QTableWidget *t) { t->setCurrentCell(round == 1 ? 7 - r : r, 0); });
    steps.push_back([](QTableWidget *t) {
        t->setSelectionMode(QAbstractItemView::MultiSelection);
        t->selectRow(2);
    });
    steps.push_back([](QTableWidget *t) { t->item(4, 0)->setText(QStringLiteral("Товар 36")); });
    steps.push_back([](QTableWidget *t) { t->item(5, 2)->setText(QStringLiteral("173.00")); });
    steps.push_back([](QTableWidget *t) { t->setAlternatingRowColors(true); });
    steps.push_back([](QTableWidget *t) { t->item(6, 1)->setBackground(QColor(250, 220, 120)); });
    // A background that is the table's colour at its top only.
    steps.push_back([](QTableWidget *t) {
        QLinearGradient down(0, 0, 0, 1);
        down.setCoordinateMode(QGradient::ObjectMode);
        down.setColorAt(0, QColor(243, 239, 239));
        down.setColorAt(0.1, QColor(243, 239, 239));
        down.setColorAt(1, QColor(120, 160, 220));
        t->item(0, 0)->setBackground(down);
    });
    for (int round = 0; round < 2; ++round)
        for (int r = 0; r < 8; ++r)
            steps.push_back([r](QTableWidget *t) { t->selectRow(r); });
    int n = 0;
    for (const auto &step : steps) {
        step(&tables.plain);
        step(&tables.proxied);
        ASSERT_NO_FATAL_FAILURE(tables.same("step " + std::to_string(++n)));
    }
    EXPECT_GE(proxy->textsComposed() - composed, 100);
}

// A delegate that marks each cell before the style draws it.
struct MarkingDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        p->fillRect(o.rect.adjusted(0, 0, -o.rect.width() / 2, 0), QColor(200, 30, 30));
        QStyledItemDelegate::paint(p, o, i);
    }
};

// The selected row's cells under a delegate that draws before the style
// are filled with the selection again over what it drew, as Qt fills them.
TEST(PlainCellStyleTest, ASelectedCellIsFilledOverWhatItsDelegateDrew)
{
    SideBySide tables(fillReceipt, QSize(850, 340));
    ASSERT_TRUE(tables.installed);
    for (QTableWidget *t : {&tables.plain, &tables.proxied})
        t->setItemDelegate(new MarkingDelegate(t));
    for (int r = 0; r < 4; ++r) {
        for (QTableWidget *t : {&tables.plain, &tables.proxied})
            t->setCurrentCell(r, 0);
        ASSERT_NO_FATAL_FAILURE(tables.same("row " + std::to_string(r)));
    }
}

// A receipt whose cells hold spaces alone, in the table's font, an
// underlined one and one struck out (whose lines show under the spaces).
void fillBlanks(QTableWidget *t)
{
    fillReceipt(t);
    QFont under = t->font(), struck = t->font();
    under.setUnderline(true);
    struck.setStrikeOut(true);
    const char *blanks[] = {" ", "  ", "   "};
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *it = t->item(r, c);
            it->setText(QString::fromLatin1(blanks[(r + c) % 3]));
            if (c == 1)
                it->setFont(under);
            else if (c == 2)
                it->setFont(struck);
        }
}

// Cells of spaces look as Qt draws them, drawn again and again as the
// current row and the one that stopped being it: nothing in the plain
// font (most put together as nothing), the lines of the others.
TEST(PlainCellStyleTest, CellsOfSpacesAreWhatQtDraws)
{
    SideBySide tables(fillBlanks, QSize(850, 340));
    PlainCellStyle *proxy = tables.proxy();
    ASSERT_NE(proxy, nullptr);
    ASSERT_NO_FATAL_FAILURE(tables.same("shown"));
    const int composed = proxy->textsComposed();
    for (int round = 0; round < 2; ++round)
        for (int r = 0; r < 8; ++r) {
            for (QTableWidget *t : {&tables.plain, &tables.proxied})
                t->setCurrentCell(r, 0);
            ASSERT_NO_FATAL_FAILURE(tables.same("row " + std::to_string(r)));
        }
    EXPECT_GE(proxy->textsComposed() - composed, 10);
}

// A receipt's texts as the desk shows them: goods, a quantity, a price or
// a sum, now and then with spaces ahead or behind.
QString receiptText(QRandomGenerator &rnd)
{
    static const char *const names[] = {"Товар", "Молоко 3,2% 1 л", "Хлеб «Бородинский»", "ТВ-приставка",
                                        "Гуляш", "Yogurt AVTO", "Coca-Cola", "Вода LT", "Ёлка №2", "Сыр, кг"};
    const auto sum = [&] { return QString::number(double(rnd.bounded(10000000)) / 100, 'f', 2); };
    switch (rnd.bounded(6)) {
    case 0:
        return QString::fromUtf8(names[rnd.bounded(int(sizeof names / sizeof names[0]))]) + QLatin1Char(' ')
               + QString::number(rnd.bounded(100000));
    case 1:
        return QString::number(double(rnd.bounded(100000)) / 1000, 'f', 3);
    case 2:
        return QStringLiteral(" ") + sum();
    case 3:
        return sum() + QStringLiteral(" ");
    default:
        return sum();
    }
}

// Cells' lines told from the advances kept of the lines laid out before
// them are drawn as Qt draws the cells: the receipt's texts, measured
// before they are drawn, in cells of every alignment, wrapped or not, in
// the table's font, a smaller one and an italic, each column as wide as one of its
// texts give or take a few pixels (a text at the edge of its cell, one
// just too wide for it). Most are told once their pairs were seen.
TEST(PlainCellStyleTest, CellLinesToldAreWhatQtDraws)
{
    SideBySide tables(fillReceipt, QSize(850, 390));
    PlainCellStyle *proxy = tables.proxy();
    ASSERT_NE(proxy, nullptr);
    const int toldBefore = proxy->textsTold();
    const int aligns[] = {int(Qt::AlignLeft | Qt::AlignTop),     int(Qt::AlignRight | Qt::AlignVCenter),
                          int(Qt::AlignHCenter | Qt::AlignBottom), int(Qt::AlignLeft | Qt::AlignVCenter),
                          int(Qt::AlignRight),                    int(Qt::AlignCenter),
                          int(Qt::AlignLeft),                     int(Qt::AlignRight | Qt::AlignBottom)};
    QFont small = tables.proxied.font();
    small.setPointSize(small.pointSize() - 2);
    // Its glyphs past their advances.
    QFont italic = tables.proxied.font();
    italic.setItalic(true);
    italic.setPointSize(italic.pointSize() + 3);
    const int margin = 2 * (tables.proxied.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QRandomGenerator rnd(7);
    for (int round = 0; round < 60; ++round) {
        const bool wrap = round % 3 != 2;
        for (QTableWidget *t : {&tables.plain, &tables.proxied})
            t->setWordWrap(wrap);
        for (int c = 0; c < 4; ++c) {
            // The column as wide as the text of a row drawn at random, a few
            // pixels either way.
            const int edgeRow = int(rnd.bounded(8));
            const int delta = int(rnd.bounded(10)) - 3;
            int width = 0;
            for (int r = 0; r < 8; ++r) {
                const QString text = receiptText(rnd);
                const int face = int(rnd.bounded(6));
                const QFont f = face == 0 ? small : face == 1 ? italic : tables.proxied.font();
                const int align = aligns[(r + c + round) % 8];
                for (QTableWidget *t : {&tables.plain, &tables.proxied}) {
                    QTableWidgetItem *it = t->item(r, c);
                    it->setText(text);
                    it->setTextAlignment(align);
                    it->setFont(f);
                }
                if (r == edgeRow)
                    width = QFontMetrics(f).horizontalAdvance(text) + margin + delta;
            }
            for (QTableWidget *t : {&tables.plain, &tables.proxied})
                t->setColumnWidth(c, std::max(width, 12));
        }
        QCoreApplication::processEvents();
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 4; ++c) {
                const QTableWidgetItem *it = tables.proxied.item(r, c);
                ASSERT_EQ(proxy->cellTextWidth(&tables.proxied, tables.proxied.model()->index(r, c), it->text(),
                                               it->font()),
                          QFontMetrics(it->font()).horizontalAdvance(it->text()))
                    << "round " << round << " '" << it->text().toStdString() << "'";
            }
        ASSERT_NO_FATAL_FAILURE(tables.same("round " + std::to_string(round)));
    }
    EXPECT_GE(proxy->textsTold() - toldBefore, 400);
}

TEST(PlainCellStyleTest, MeasuredWidthsAreTheMetrics)
{
    QTableWidget t;
    t.setColumnCount(3);
    t.setRowCount(1);
    t.setColumnWidth(0, 400);
    t.setColumnWidth(1, 40);
    // A sum whose glyphs fill the third cell, the spaces after them past
    // its edge.
    const int margins = 2 * (t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    t.setColumnWidth(2, QFontMetrics(t.font()).horizontalAdvance(QStringLiteral("1 234,50")) + margins + 1);
    t.resize(500, 200);
    PlainCellStyle *proxy = PlainCellStyle::install(&t) ? sharedProxyStyle<PlainCellStyle>() : nullptr;
    ASSERT_NE(proxy, nullptr);
    const char *texts[] = {"AVAVA Wo To", "office fi ffl", "Молоко 3,2% 1 л", "1 234 567,89", "Чек № 12",
                           "  ведущие", "хвост  ", "a\tb", "пере\u00adнос", "две\nстроки", "e\u0301e\u0301",
                           "\u05e9\u05dc\u05d5\u05dd", "abc \u05d0\u05d1 def", "x", " ", "1 234,50   "};
    QFont big = t.font();
    big.setPointSize(18);
    big.setBold(true);
    const int alignments[] = {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignRight | Qt::AlignVCenter),
                              int(Qt::AlignCenter)};
    for (const bool wrap : {true, false}) {
        t.setWordWrap(wrap);
        for (const QFont &f : {t.font(), big})
            for (const int a : alignments)
                for (int c = 0; c < 3; ++c)
                    for (const char *text : texts) {
                        const QString s = QString::fromUtf8(text);
                        auto *it = new QTableWidgetItem(s);
                        it->setTextAlignment(a);
                        t.setItem(0, c, it);
                        // Twice: laid out anew and kept.
                        for (int k = 0; k < 2; ++k)
                            EXPECT_EQ(proxy->cellTextWidth(&t, t.model()->index(0, c), s, f),
                                      QFontMetrics(f).horizontalAdvance(s))
                                << text << " wrap " << wrap << " alignment " << a << " column " << c;
                    }
    }
}

TEST(PlainCellStyleTest, CellRectanglesAreTheLayouts)
{
    QTableWidget t;
    fill(&t);
    QCoreApplication::processEvents();
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QApplication::style()->objectName()));
    ASSERT_NE(style, nullptr);
    PlainCellStyle proxy(QStyleFactory::create(QApplication::style()->objectName()));
    OptionDelegate d;
    const QStyle::SubElement elements[] = {QStyle::SE_ItemViewItemText, QStyle::SE_ItemViewItemFocusRect,
                                           QStyle::SE_ItemViewItemDecoration, QStyle::SE_ItemViewItemCheckIndicator};
    const Qt::Alignment icons[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom};
    int plainCells = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            for (const Qt::Alignment a : icons)
                for (int kind = 0; kind < 3; ++kind) {
                    QStyleOptionViewItem o = d.of(t, t.model()->index(r, c));
                    o.decorationAlignment = a;
                    // 1: an icon, 2: a check box, both left to the style.
                    if (kind == 1) {
                        o.features |= QStyleOptionViewItem::HasDecoration;
                    } else if (kind == 2) {
                        o.features |= QStyleOptionViewItem::HasCheckIndicator;
                        o.checkState = Qt::Checked;
                    } else {
                        ++plainCells;
                    }
                    for (const QStyle::SubElement e : elements)
                        ASSERT_EQ(proxy.subElementRect(e, &o, &t), style->subElementRect(e, &o, &t))
                            << "row " << r << " column " << c << " kind " << kind << " element " << int(e);
                }
    EXPECT_EQ(plainCells, 6 * 4 * 3);
}

} // namespace
