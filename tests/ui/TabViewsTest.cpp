#include "ui/TabViews.h"

#include <QHeaderView>
#include <QScrollArea>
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
    tabViewSetRowsItems(&table, 3, v);
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.columnWidth(0), 105);
    EXPECT_EQ(table.rowCount(), 3);
    tabViewPutRowCol(&table, 2, 1, QStringLiteral("Хлеб"));
    tabViewPutRowCol(&table, 9, 1, QStringLiteral("нет такой"));
    EXPECT_EQ(table.item(2, 1)->text(), QStringLiteral("Хлеб"));
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tabViewColFromH(QStringLiteral("вид"), v), 2);
    freeView(v);
    EXPECT_EQ(tabViewCreTabDsr(nullptr, QFont()), nullptr);
}

TEST_F(TabViewsTest, ViewFromADescription)
{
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
    LogCapture log;
    EXPECT_EQ(saViewCreTabDsr(QStringLiteral("Вид плохой/дк"), 1, 1), nullptr) << "\"right\" is no alignment";
    EXPECT_TRUE(log.contains(QStringLiteral("a> или <w")));
    EXPECT_EQ(saViewCreTabDsr(QStringLiteral("Нет вида/дк"), 1, 1), nullptr);

    QList<BinFldDsr *> *flds = tabViewCreFldDsrs(QStringLiteral("Вид/дк"), layout);
    ASSERT_TRUE(flds);
    ASSERT_EQ(flds->size(), 4) << "one entry per column";
    EXPECT_EQ(flds->at(0)->name, QStringLiteral("код"));
    EXPECT_EQ(flds->at(1), nullptr);
    EXPECT_EQ(flds->at(2)->name, QStringLiteral("Название"));
    EXPECT_EQ(flds->at(3), nullptr);
    EXPECT_EQ(getFldNdx(flds, QStringLiteral("Название")), 2);
    delete flds;
    EXPECT_EQ(tabViewCreFldDsrs(QStringLiteral("Нет вида/дк"), layout), nullptr);
}

TEST_F(TabViewsTest, ScrollViewRows)
{
    TabSaViewDsr *v = saViewCreTabDsr(layout, QFont(QStringLiteral("DejaVu Sans"), 14));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->columns->at(0)->width, 140);
    EXPECT_EQ(v->headers, nullptr);
    QScrollArea area;
    area.resize(400, 600);
    saViewSetItems(&area, layout->flds, v, false, 10, nullptr);
    QWidget *content = area.widget();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->findChild<LineEdit *>(QStringLiteral("TmpUp")));
    EXPECT_TRUE(content->findChild<LineEdit *>(QStringLiteral("TmpDown")));
    EXPECT_TRUE(qobject_cast<LineEdit *>(v->columns->at(0)->widget));
    auto *eb = qobject_cast<EnumButton *>(v->columns->at(2)->widget);
    ASSERT_TRUE(eb);
    eb->click();
    EXPECT_EQ(eb->text(), QStringLiteral("Да"));
    // A short field shares its caption's line; a wide one goes below it.
    QList<int> rows;
    for (ColWidViewDsr *c : *v->columns)
        rows << c->row;
    EXPECT_EQ(rows, (QList<int>{0, 2, 3, 5}));
    freeView(v);
}

TEST_F(TabViewsTest, EnumItems)
{
    QStringList items{QStringLiteral("Первый"), QStringLiteral("Второй")};
    EXPECT_TRUE(setEnumItems(layout, QStringLiteral("Название"), &items, nullptr));
    EXPECT_EQ(getEnumItems(layout, QStringLiteral("Название")), &items);
    BinFldDsr *f = TabDsr::getBinFldDsr(QStringLiteral("Название"), layout->flds);
    EXPECT_EQ(f->dflt, QStringLiteral("Первый"));
    QStringList other{QStringLiteral("Третий")};
    ASSERT_TRUE(setEnumItems(layout, QStringLiteral("Название"), &other, nullptr));
    EXPECT_EQ(f->dflt, QStringLiteral("Первый")) << "a default already set stays";
    f->enumTexts = nullptr;
    f->dflt.clear();
    EXPECT_FALSE(setEnumItems(layout, QStringLiteral("нет"), &items, nullptr));
    EXPECT_FALSE(setEnumItems(nullptr, QStringLiteral("код"), &items, nullptr));

    setUnitEnumItems();
    ASSERT_TRUE(pVstrDp && pVstrCp && pVstrMc);
    EXPECT_TRUE(pVstrDp->isEmpty());
}
