// A table of text cells under the plain-cell proxy looks as under the
// application's style itself: each cell's rectangles are those the style's
// layout gives, and the table is drawn pixel for pixel the same, with a
// style sheet of solid colours as the desk's, texts of every alignment, an
// empty cell, a text too long for its cell, a text of two lines in a row
// of two heights, a smaller font, the current row selected and moved (the
// texts then drawn from the layouts the proxy kept); a cell with an icon
// or a check box is left to the style.

#include "ui/PlainCellStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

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
    t->setStyleSheet(QStringLiteral("color: rgb(047,046,046); background: rgb(243,239,239)"));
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
    QCoreApplication::processEvents();
    EXPECT_TRUE(shot(&plain) == shot(&proxied));
    for (QTableWidget *t : {&plain, &proxied})
        t->setCurrentCell(1, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shot(&plain) == shot(&proxied));
    // A style sheet put on the table afterwards keeps the look the same.
    for (QTableWidget *t : {&plain, &proxied})
        t->setStyleSheet(QStringLiteral("color: black; background: white"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shot(&plain) == shot(&proxied));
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
