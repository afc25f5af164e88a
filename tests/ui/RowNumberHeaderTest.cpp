// The row-number header keeps the pixels of a section it drew and puts them
// back for a section of the same label, size, look and place over the same
// pixels: the table with it is drawn pixel for pixel as with Qt's own
// header, on the window and whole, while rows are added and made current
// one by one and the view scrolls (the same sections then drawn again at
// other places) and drawn again in parts, under style sheets of solid
// colours (the desk's), of a gradient, of a section not filled, with a
// font, a label brush and font of its own and the table disabled; a section
// drawn again unchanged does not reach the style.

#include "ui/RowNumberHeader.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "UiTestUtil.h"

#include <functional>
#include <string>

namespace {

void fill(QTableWidget *t, int rows)
{
    setOwnStyleSheet(t, QStringLiteral("color: rgb(047,046,046); background: rgb(243,239,239)"));
    t->setColumnCount(2);
    t->setRowCount(rows);
    t->resize(300, 260);
    for (int r = 0; r < rows; ++r)
        t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Товар %1").arg(r)));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows of one height whatever the fonts (a header put in keeps the
    // sizes it was given, Qt's own follows its font).
    t->verticalHeader()->setMinimumSectionSize(20);
    t->verticalHeader()->setDefaultSectionSize(40);
    t->setCurrentCell(2, 0);
    t->show();
}

// The application's font the tables start from, put back after the case.
struct AppFont {
    AppFont() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12)); }
    ~AppFont() { QApplication::setFont(before); }
    const QFont before = QApplication::font();
};

// What the window shows, as drawn into its store: only the parts drawn
// again since, the rest as before.
QImage onScreen(QWidget *w)
{
    return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A new last row made current, as the receipt adds a line.
void addRow(QTableWidget *t)
{
    const int r = t->rowCount();
    t->setRowCount(r + 1);
    t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Товар %1").arg(r)));
    t->setCurrentCell(r, 0);
    t->scrollToItem(t->item(r, 0));
}

TEST(RowNumberHeaderTest, TheSectionsLookAsQtDrawsThem)
{
    const AppFont font;
    // Side by side in one window, neither with the focus: the same state.
    QWidget window;
    window.resize(610, 260);
    QTableWidget plain(&window), numbered(&window);
    RowNumberHeader::install(&numbered);
    ASSERT_NE(qobject_cast<RowNumberHeader *>(numbered.verticalHeader()), nullptr);
    fill(&plain, 12);
    fill(&numbered, 12);
    numbered.move(310, 0);
    for (QTableWidget *t : {&plain, &numbered})
        t->setFocusPolicy(Qt::NoFocus);
    window.show();
    const auto same = [&](const std::string &what) {
        QCoreApplication::processEvents();
        const QImage shown = onScreen(&window);
        ASSERT_FALSE(shown.isNull()) << what;
        EXPECT_TRUE(shown.copy(plain.geometry()) == shown.copy(numbered.geometry())) << what << ", on the window";
        EXPECT_TRUE(plain.grab().toImage() == numbered.grab().toImage()) << what << ", drawn whole";
    };
    same("shown");
    const auto sheet = [](const char *s) {
        return [s](QTableWidget *t) { t->verticalHeader()->setStyleSheet(QString::fromUtf8(s)); };
    };
    const auto addRows = [](QTableWidget *t) {
        for (int i = 0; i < 6; ++i)
            addRow(t);
    };
    const std::function<void(QTableWidget *)> steps[] = {
        [](QTableWidget *t) { t->setCurrentCell(3, 1); },
        [](QTableWidget *t) { t->setCurrentCell(1, 0); },
        addRows,
        addRows,  // the same numbers at the same places, in the looks kept
        [](QTableWidget *t) { t->scrollToTop(); },
        // Parts of sections drawn again: inside one, the same part again
        // (put back), across two, the one below the last shown whole.
        [](QTableWidget *t) { t->verticalHeader()->viewport()->update(QRect(3, 50, 20, 25)); },
        [](QTableWidget *t) { t->verticalHeader()->viewport()->update(QRect(3, 50, 20, 25)); },
        [](QTableWidget *t) { t->verticalHeader()->viewport()->update(QRect(0, 30, 40, 30)); },
        [](QTableWidget *t) { t->verticalHeader()->viewport()->update(); },
        [](QTableWidget *t) { t->setCurrentCell(4, 0); },
        [](QTableWidget *t) { t->setRowHidden(5, true); },
        [](QTableWidget *t) { t->setRowCount(8); },  // the last section, then
        addRows,
        [](QTableWidget *t) {
            QFont f = t->verticalHeader()->font();
            f.setPointSize(f.pointSize() + 3);
            f.setItalic(true);
            t->verticalHeader()->setFont(f);
        },
        sheet("QHeaderView::section { background: rgb(200,220,240); color: navy; border: 1px solid gray }"),
        addRows,
        sheet("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, "
              "stop:1 rgb(90,90,140)); color: white }"),
        addRows,
        [](QTableWidget *t) {
            // The same sections one row lower, drawn again.
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() - 1);
            t->verticalHeader()->viewport()->update();
        },
        [](QTableWidget *t) { t->scrollToTop(); },
        sheet("QHeaderView::section { background: transparent; color: darkred }"),
        addRows,
        [](QTableWidget *t) {
            auto *it = new QTableWidgetItem(QStringLiteral("7"));
            it->setForeground(QBrush(Qt::red));
            t->setVerticalHeaderItem(6, it);
            t->setCurrentCell(6, 0);
        },
        [](QTableWidget *t) {
            auto *it = new QTableWidgetItem(QStringLiteral("9"));
            QFont f = t->font();
            f.setPointSize(f.pointSize() - 2);
            it->setFont(f);
            t->setVerticalHeaderItem(8, it);
        },
        [](QTableWidget *t) { t->setEnabled(false); },
        [](QTableWidget *t) { t->setEnabled(true); },
    };
    int n = 0;
    for (const auto &step : steps) {
        step(&plain);
        step(&numbered);
        same("step " + std::to_string(++n));
    }
}

// The header is as wide as Qt's own for the rows shown, whichever are
// hidden: those after the last one shown, before it, all of them, and with
// the rows moved; measured before with all of them shown.
TEST(RowNumberHeaderTest, AsWideAsQtsWhateverRowsAreHidden)
{
    const AppFont font;
    struct Case {
        const char *name;
        int rows;
        int hideFrom, hideTo;  // hidden, from to before to
        int moveFrom, moveTo;  // a row moved (-1: none)
    };
    const Case cases[] = {
        {"none hidden", 32, 0, 0, -1, -1},
        {"nine shown of 32", 32, 9, 32, -1, -1},
        {"ten shown of 32", 32, 10, 32, -1, -1},
        {"the first ones hidden", 32, 0, 23, -1, -1},
        {"nine shown of 12", 12, 9, 12, -1, -1},
        {"99 shown of 128", 128, 99, 128, -1, -1},
        {"100 shown of 128", 128, 100, 128, -1, -1},
        {"rows hidden before 100", 128, 60, 100, -1, -1},
        {"all hidden", 12, 0, 12, -1, -1},
        {"the 120th moved first, the rows after 9 hidden", 128, 9, 128, 119, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTableWidget plain, numbered;
        RowNumberHeader::install(&numbered);
        for (QTableWidget *t : {&plain, &numbered}) {
            t->setColumnCount(1);
            t->setRowCount(c.rows);
            // Measured first with every row shown.
            ASSERT_GT(t->verticalHeader()->sizeHint().width(), 0);
            if (c.moveFrom >= 0)
                t->verticalHeader()->moveSection(c.moveFrom, c.moveTo);
            for (int v = c.hideFrom; v < c.hideTo; ++v)
                t->setRowHidden(t->verticalHeader()->logicalIndex(v), true);
        }
        EXPECT_EQ(numbered.verticalHeader()->sizeHint().width(), plain.verticalHeader()->sizeHint().width());
    }
}

// The sections the style is asked to draw.
struct SectionsDrawn : QProxyStyle {
    SectionsDrawn() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        n += e == CE_Header;
        QProxyStyle::drawControl(e, o, p, w);
    }
    mutable int n = 0;
};

TEST(RowNumberHeaderTest, ASectionDrawnAgainUnchangedIsPutBack)
{
    const AppFont font;
    SectionsDrawn style;
    QTableWidget t;
    RowNumberHeader::install(&t);
    t.verticalHeader()->setStyle(&style);
    fill(&t, 6);
    t.resize(300, 400);  // every section whole on the window
    t.setStyleSheet(QString());
    QCoreApplication::processEvents();
    ASSERT_GT(style.n, 0) << "the header was not drawn";
    style.n = 0;
    t.verticalHeader()->viewport()->repaint();
    EXPECT_EQ(style.n, 0) << "sections unchanged";
    t.setCurrentCell(4, 0);
    t.verticalHeader()->viewport()->repaint();
    EXPECT_GT(style.n, 0) << "the current row's section and the one it left";
    const int moved = style.n;
    t.setCurrentCell(2, 0);
    t.verticalHeader()->viewport()->repaint();
    t.setCurrentCell(4, 0);
    t.verticalHeader()->viewport()->repaint();
    EXPECT_EQ(style.n, moved) << "the looks seen before";
}

} // namespace
