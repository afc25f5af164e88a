/*
 * Checks how table layouts and screen descriptions become column views, and how those views fill a
 * QTableWidget or a scroll area. A view is created first, then applied to a widget, then given
 * rows and texts; the caller frees it with all that it owns. Two long cases drive tabViewShowRows
 * through many row counts, passing the value it returned back into the next call. One compares the
 * table with Qt's own layout and drawing, the other checks which rows are hidden. The layout comes
 * from the shared registry, so changes made to it outlast a test.
 */
#include "ui/TabViews.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QHeaderView>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "ui/EnumButton.h"
#include "ui/LineEdit.h"

namespace {

class TabViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        layout = tabDsr->getBinTabDsr(QStringLiteral("Вид"));
        ASSERT_TRUE(layout);
    }
    // Frees a view in the order its ownership needs: the column objects, the list that holds them,
    // the headers, then the view. A scroll view has null headers, which delete accepts. The
    // widgets that the columns point to are left alone, since they belong to the scroll area's
    // content.
    static void freeView(TabSaViewDsr *v)
    {
        if (!v)
            return;
        qDeleteAll(*v->columns);
        delete v->columns;
        delete v->headers;
        delete v;
    }
    BinTabDsr *layout = nullptr;
};

// A pair of scale factors and what the described view must give for it.
struct ScaleCase
{
    float kx, ky;
    int pointSize, width0, rowHeight;
};

} // namespace

TEST_F(TabViewsTest, ViewFromALayout)
{
    TabSaViewDsr *v = tabViewCreTabDsr(layout, QFont(QStringLiteral("DejaVu Sans"), 14));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name, QStringLiteral("Вид"));
    ASSERT_EQ(v->columns->size(), 4);
    EXPECT_EQ(v->columns->at(0)->width, 105) << "lmax 10 at 14 points";
    EXPECT_EQ(*v->headers, (QStringList{QStringLiteral("код"), QStringLiteral("Название"), QStringLiteral("вид"),
                                        QStringLiteral("длинное название поля с подписью")}));
    QTableWidget table;
    tabViewSetTab(&table, v, true);
    // Creates the cells, without which item(2, 1) below would be null.
    tabViewSetRowsItems(&table, 3, v);
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.columnWidth(0), 105);
    EXPECT_EQ(table.rowCount(), 3);
    tabViewPutRowCol(&table, 2, 1, QStringLiteral("Хлеб"));
    // Row 9 of a three-row table must be ignored without harm.
    tabViewPutRowCol(&table, 9, 1, QStringLiteral("нет такой"));
    EXPECT_EQ(table.item(2, 1)->text(), QStringLiteral("Хлеб"));
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Looks a column up by its header text and counts from zero, so the third header gives 2.
    EXPECT_EQ(tabViewColFromH(QStringLiteral("вид"), v), 2);
    freeView(v);
    EXPECT_EQ(tabViewCreTabDsr(nullptr, QFont()), nullptr);
}

TEST_F(TabViewsTest, ViewFromADescription)
{
    // Column width and row height follow the factors both ways: 200 and 40 at 1.0 become 100 and
    // 20 at 0.5, and 300 and 60 at 1.5. The font shrinks but does not grow: 24 becomes 12 at 0.5
    // and stays 24, not 36, at 1.5.
    const ScaleCase cases[] = {{0.5f, 0.5f, 12, 100, 20}, {1.5f, 1.5f, 24, 300, 60}, {1.0f, 1.0f, 24, 200, 40}};
    for (const ScaleCase &c : cases) {
        TabSaViewDsr *v = tabViewCreTabDsr(QStringLiteral("Вид/дк"), c.kx, c.ky);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->pointSize, c.pointSize) << c.kx;
        EXPECT_EQ(v->columns->at(0)->width, c.width0) << c.kx;
        EXPECT_EQ(v->rowHeight, c.rowHeight) << c.kx;
        EXPECT_EQ(v->columns->at(0)->align, 2);
        EXPECT_TRUE(v->bold);
        freeView(v);
    }
    // Has to exist before the failing call, as it collects what is logged from here on.
    LogCapture log;
    EXPECT_EQ(saViewCreTabDsr(QStringLiteral("Вид плохой/дк"), 1, 1), nullptr) << "\"right\" is no alignment";
    EXPECT_TRUE(log.contains(QStringLiteral("a> или <w")));
    EXPECT_EQ(saViewCreTabDsr(QStringLiteral("Нет вида/дк"), 1, 1), nullptr);

    // The list runs parallel to the columns, with null where a column has no field in the layout.
    // Code that walks it must expect nulls: the lookup of the third column passes the null at
    // index 1.
    QList<BinFldDsr *> *flds = tabViewCreFldDsrs(QStringLiteral("Вид/дк"), layout);
    ASSERT_TRUE(flds);
    ASSERT_EQ(flds->size(), 4) << "one entry per column";
    EXPECT_EQ(flds->at(0)->name, QStringLiteral("код"));
    EXPECT_EQ(flds->at(1), nullptr);
    EXPECT_EQ(flds->at(2)->name, QStringLiteral("Название"));
    EXPECT_EQ(flds->at(3), nullptr);
    EXPECT_EQ(getFldNdx(flds, QStringLiteral("Название")), 2);
    // Deletes the list alone; the fields in it still belong to the layout.
    delete flds;
    EXPECT_EQ(tabViewCreFldDsrs(QStringLiteral("Нет вида/дк"), layout), nullptr);
}

TEST_F(TabViewsTest, ScrollViewRows)
{
    TabSaViewDsr *v = saViewCreTabDsr(layout, QFont(QStringLiteral("DejaVu Sans"), 14));
    ASSERT_TRUE(v);
    // The same layout and font give 105 in the table view, so the two kinds of view do not share
    // their width rule.
    EXPECT_EQ(v->columns->at(0)->width, 140);
    EXPECT_EQ(v->headers, nullptr);
    QScrollArea area;
    area.resize(400, 600);
    // Builds the input widgets inside the area and stores each one in its column's widget field,
    // which is read below.
    saViewSetItems(&area, layout->flds, v, false, 10, nullptr);
    QWidget *content = area.widget();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->findChild<LineEdit *>(QStringLiteral("TmpUp")));
    EXPECT_TRUE(content->findChild<LineEdit *>(QStringLiteral("TmpDown")));
    EXPECT_TRUE(qobject_cast<LineEdit *>(v->columns->at(0)->widget));
    // A field with a fixed choice gets a button in place of a line, and a click moves it to its
    // next text.
    auto *eb = qobject_cast<EnumButton *>(v->columns->at(2)->widget);
    ASSERT_TRUE(eb);
    eb->click();
    EXPECT_EQ(eb->text(), QStringLiteral("Да"));
    // A short field shares its caption's line; a wide one goes below it.
    QList<int> rows;
    for (ColWidViewDsr *c : *v->columns)
        rows << c->row;
    // Rows 1 and 4 are missing because they hold the captions of the two wide fields, which stand
    // one row lower, at 2 and 5.
    EXPECT_EQ(rows, (QList<int>{0, 2, 3, 5}));
    freeView(v);
}

namespace {

// Where the table's parts are and what its scroll bars say.
QString layoutOf(QTableWidget &t)
{
    // Texts are compared instead of numbers, so a failed check prints both layouts in full.
    const auto bar = [](const QScrollBar *b) {
        return QStringLiteral("%1-%2 page %3 step %4 at %5 ")
            .arg(b->minimum()).arg(b->maximum()).arg(b->pageStep()).arg(b->singleStep()).arg(b->value());
    };
    const auto place = [](const QWidget *w) {
        const QRect r = w->geometry();
        // A hidden widget keeps its last geometry, so being hidden has to be written down as well.
        return QStringLiteral("%1,%2 %3x%4%5 ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            .arg(w->isHidden() ? QStringLiteral(" hidden") : QString());
    };
    // QTableView has no accessor for its corner button, so it is found by type among the direct
    // children, which leaves out any button deeper in the table.
    const QWidget *corner = t.findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    return QStringLiteral("rows ") + bar(t.verticalScrollBar()) + QStringLiteral("columns ")
           + bar(t.horizontalScrollBar()) + QStringLiteral("offsets %1 %2 ").arg(t.verticalHeader()->offset())
           .arg(t.horizontalHeader()->offset()) + QStringLiteral("viewport ") + place(t.viewport())
           + QStringLiteral("numbers ") + place(t.verticalHeader()) + QStringLiteral("titles ")
           + place(t.horizontalHeader()) + QStringLiteral("corner ") + (corner ? place(corner) : QString());
}

struct ShownRowsCase
{
    const char *name;
    Qt::LayoutDirection direction;
    int columnWidth;  // three columns
    bool numbers, titles;
    Qt::ScrollBarPolicy rowsBar;
    const char *sheet;
};

} // namespace

// Rows shown one by one, the last one current, some taken away again: the
// table is left where Qt's own layout of it puts its parts, its scroll
// bars and its headers' offsets (laid out again by Qt, nothing moves), and
// its screen is a fresh drawing of it.
TEST_F(TabViewsTest, ShownRowsLeaveTheTableAsItsOwnLayoutWould)
{
    // Each case changes what decides the room for the rows: the style sheet, the direction, the
    // rows' bar, the headers or the widths. Three columns of 100 fit into the 420 pixels of the
    // table, while three of 200 need 600 and so bring in the horizontal bar.
    const ShownRowsCase cases[] = {
        {"the desk's look", Qt::LeftToRight, 100, true, true, Qt::ScrollBarAlwaysOff, "color: black; background: white"},
        {"no sheet", Qt::LeftToRight, 100, true, true, Qt::ScrollBarAlwaysOff, ""},
        {"right to left", Qt::RightToLeft, 100, true, true, Qt::ScrollBarAlwaysOff, "color: black; background: white"},
        {"the rows' bar as needed", Qt::LeftToRight, 100, true, true, Qt::ScrollBarAsNeeded, ""},
        {"the rows' bar always", Qt::LeftToRight, 100, true, true, Qt::ScrollBarAlwaysOn, ""},
        {"columns wider than the table", Qt::LeftToRight, 200, true, true, Qt::ScrollBarAlwaysOff, ""},
        {"no row numbers", Qt::LeftToRight, 100, false, true, Qt::ScrollBarAlwaysOff, ""},
        {"no titles", Qt::LeftToRight, 100, true, false, Qt::ScrollBarAlwaysOff, ""},
    };
    for (const ShownRowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The view, its list and its columns all live on the stack here, so this view must not be
        // given to freeView.
        TabSaViewDsr view;
        QList<ColWidViewDsr *> columns;
        ColWidViewDsr col[3];
        for (ColWidViewDsr &k : col) {
            k.width = c.columnWidth;
            columns.append(&k);
        }
        view.columns = &columns;
        view.rowHeight = 30;
        QTableWidget t;
        t.setLayoutDirection(c.direction);
        t.setStyleSheet(QString::fromLatin1(c.sheet));
        t.setVerticalScrollBarPolicy(c.rowsBar);
        t.setColumnCount(3);
        for (int k = 0; k < 3; ++k)
            t.setColumnWidth(k, c.columnWidth);
        t.verticalHeader()->setVisible(c.numbers);
        t.horizontalHeader()->setVisible(c.titles);
        t.resize(420, 300);
        t.show();
        // Lets the show and the first layout finish, so that the steps start from a settled table.
        QCoreApplication::processEvents();
        int from = 0;
        // Grows by single rows and by jumps, then shrinks to nothing and starts again. With rows
        // of 30 in a table 300 high the page fills up shortly before ten rows, so the counts from
        // 8 to 12 cross the point where scrolling begins.
        const int steps[] = {1, 2, 3, 5, 8, 9, 10, 11, 12, 20, 31, 32, 33, 34, 40, 64, 65, 66, 99, 100, 101, 102,
                             70, 69, 30, 12, 3, 0, 4};
        for (const int n : steps) {
            SCOPED_TRACE(n);
            // The returned value describes the state that was left and must go into the next call
            // for the same table.
            from = tabViewShowRows(&t, n, &view, from, true);
            // Relies on the call above having made the cells of every shown row, those of a newly
            // added block included.
            for (int r = 0; r < n; ++r)
                t.item(r, 1)->setText(QString::number(r + 1));
            if (n > 0)
                t.setCurrentCell(n - 1, 0);
            // Comes after the current cell has moved, because moving it can scroll the table, and
            // before the layout is noted.
            tabViewFollowRange(&t);
            QCoreApplication::processEvents();
            const QString mine = layoutOf(t);
            // updateGeometries is protected, so it is called by name through the meta-object. The
            // layout was noted before this call; if Qt now moves a part or a bar, the two texts
            // differ.
            ASSERT_TRUE(QMetaObject::invokeMethod(&t, "updateGeometries", Qt::DirectConnection));
            QCoreApplication::processEvents();
            EXPECT_EQ(mine, layoutOf(t));
            if (n > 0) {
                // The last row must lie wholly inside the viewport, not just touch it.
                const QRect last = t.visualRect(t.model()->index(n - 1, 0));
                EXPECT_TRUE(t.viewport()->rect().contains(last)) << last.y();
            }
            // (A table drawn right to left whole by grab() is not its screen's
            // pixels to the last, whatever the rows.)
            if (c.direction != Qt::LeftToRight)
                continue;
            QPaintDevice *store = t.backingStore() ? t.backingStore()->paintDevice() : nullptr;
            // The cast below holds only for a raster store, so the device type is checked first.
            ASSERT_TRUE(store && store->devType() == QInternal::Image);
            const QImage screen = static_cast<QImage *>(store)->copy(t.rect()).convertToFormat(QImage::Format_RGB32);
            // The store holds what the steps painted bit by bit, while grab draws the table anew;
            // a strip left stale by a partial repaint shows up as a difference. Both are brought
            // to one pixel format, since images of different formats do not compare equal.
            EXPECT_TRUE(screen == t.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
}

// The rows shown are the first n, the rest of the block hidden, whatever
// the number before: one more, fewer, a block more, and after a row was
// shown or hidden by another hand in between (then every row is looked at).
TEST_F(TabViewsTest, ShownRowsAreTheFirstOnesAlone)
{
    TabSaViewDsr view;
    QList<ColWidViewDsr *> columns;
    ColWidViewDsr col;
    col.width = 100;
    columns.append(&col);
    view.columns = &columns;
    view.rowHeight = 30;
    QTableWidget t;
    t.setColumnCount(1);
    t.resize(300, 300);
    t.show();
    QCoreApplication::processEvents();
    struct Step
    {
        int rows;
        // Zero means that no row is touched. To show row 25 by hand the step holds -1 - 25 = -26,
        // and -1 - (-26) gives 25 again; this form leaves row 0 expressible too.
        int byHand;  // a row hidden (>= 0) or shown (< 0, -1 - row) before
    };
    // The steps by hand hit both sides of the border. Before 22 rows are asked for, row 21 is
    // hidden and must come back; before 23 are asked for, row 23 is shown and must go.
    const Step steps[] = {{1, 0},   {2, 0},   {3, 0},   {10, 0}, {11, 0}, {33, 0}, {34, 0}, {20, 0}, {19, 0},
                          {19, 0},  {20, 5},  {21, 0},  {21, -1 - 25}, {22, 0}, {22, 21}, {23, -1 - 23}, {24, 0},
                          {24, 23}, {60, 40}, {5, 0},   {0, 0},  {4, 0}};
    int from = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.rows << " rows, by hand " << s.byHand);
        // A step may name a row that the table does not have yet; it is then skipped.
        if (s.byHand > 0 && s.byHand < t.rowCount())
            t.setRowHidden(s.byHand, true);
        else if (s.byHand < 0 && -1 - s.byHand < t.rowCount())
            t.setRowHidden(-1 - s.byHand, false);
        from = tabViewShowRows(&t, s.rows, &view, from, true);
        // There may be more rows than asked for, as they are added in blocks and the spare ones
        // are kept hidden.
        ASSERT_GE(t.rowCount(), s.rows);
        for (int r = 0; r < t.rowCount(); ++r)
            ASSERT_EQ(t.isRowHidden(r), r >= s.rows) << "row " << r << " of " << t.rowCount();
    }
}

TEST_F(TabViewsTest, EnumItems)
{
    QStringList items{QStringLiteral("Первый"), QStringLiteral("Второй")};
    EXPECT_TRUE(setEnumItems(layout, QStringLiteral("Название"), &items, nullptr));
    // The field keeps the caller's pointer and not a copy, so the list must live as long as the
    // field uses it.
    EXPECT_EQ(getEnumItems(layout, QStringLiteral("Название")), &items);
    BinFldDsr *f = TabDsr::getBinFldDsr(QStringLiteral("Название"), layout->flds);
    EXPECT_EQ(f->dflt, QStringLiteral("Первый"));
    QStringList other{QStringLiteral("Третий")};
    ASSERT_TRUE(setEnumItems(layout, QStringLiteral("Название"), &other, nullptr));
    EXPECT_EQ(f->dflt, QStringLiteral("Первый")) << "a default already set stays";
    // The layout is shared and outlives this test, while both lists are local. Without this reset
    // the field would keep a pointer to a dead list, and later tests would see its default.
    f->enumTexts = nullptr;
    f->dflt.clear();
    // An unknown field and a null layout are both refused with false.
    EXPECT_FALSE(setEnumItems(layout, QStringLiteral("нет"), &items, nullptr));
    EXPECT_FALSE(setEnumItems(nullptr, QStringLiteral("код"), &items, nullptr));

    setUnitEnumItems();
    ASSERT_TRUE(pVstrDp && pVstrCp && pVstrMc);
    EXPECT_TRUE(pVstrDp->isEmpty());
}
