// A column title wider than its column is drawn whole in a smaller font (as
// it is drawn, bold when its column holds the selection); a title that fits
// keeps the header's font; a column too narrow for any font stops at the
// smallest one.

#include "ui/TitleHeader.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The titles the style is given to draw: the text, the painter's font then,
// the rectangle.
struct TitlesSeen : QProxyStyle {
    TitlesSeen() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawItemText(QPainter *p, const QRect &r, int flags, const QPalette &pal, bool enabled, const QString &text,
                      QPalette::ColorRole role) const override
    {
        seen.append({text, p->font(), r});
        QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
    }
    struct Seen {
        QString text;
        QFont font;
        QRect rect;
    };
    mutable QList<Seen> seen;
};

TEST(TitleHeaderTest, ATitleIsDrawnWholeInItsColumn)
{
    struct Case {
        const char *what;
        int width;
        bool selected;
        int points;  // the size it is drawn in; 0: smaller than the header's, whole
    };
    const Case cases[] = {
        {"wide enough", 400, true, 16},
        {"narrow, its column holding the selection", 110, true, 0},
        {"narrow, nothing selected", 110, false, 0},
        {"narrower than the smallest font allows", 12, true, 8},
    };
    const QString title = QStringLiteral("наименование");
    for (const Case &c : cases) {
        QTableWidget table(3, 2);
        QFont f = table.font();
        f.setPointSize(16);
        table.setFont(f);
        TitleHeader::install(&table);
        ASSERT_TRUE(qobject_cast<TitleHeader *>(table.horizontalHeader())) << c.what;
        table.setHorizontalHeaderLabels({title, QStringLiteral("П")});
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setColumnWidth(0, c.width);
        table.setColumnWidth(1, 60);
        table.resize(c.width + 200, 200);
        auto *style = new TitlesSeen;
        table.horizontalHeader()->setStyle(style);
        // Selected through the model: selectRow would follow the modifiers
        // the last key event left held (Shift extends the selection).
        if (c.selected)
            table.selectionModel()->select(table.model()->index(1, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table.show();
        QApplication::processEvents();
        style->seen.clear();
        static_cast<void>(table.horizontalHeader()->grab()); // only what the style was given is looked at
        bool drawn = false;
        for (const TitlesSeen::Seen &s : style->seen) {
            if (s.text == QStringLiteral("П")) {
                EXPECT_EQ(s.font.pointSize(), 16) << c.what;
                continue;
            }
            ASSERT_EQ(s.text, title) << c.what;
            drawn = true;
            EXPECT_EQ(s.font.bold(), c.selected) << c.what;
            if (c.points != 0) {
                EXPECT_EQ(s.font.pointSize(), c.points) << c.what;
            } else {
                EXPECT_LT(s.font.pointSize(), 16) << c.what;
                EXPECT_LE(QFontMetrics(s.font).horizontalAdvance(title), s.rect.width()) << c.what;
                QFont larger = s.font;
                larger.setPointSize(s.font.pointSize() + 1);
                EXPECT_GT(QFontMetrics(larger).horizontalAdvance(title), s.rect.width())
                    << c.what << ": the largest font that holds it";
            }
        }
        EXPECT_TRUE(drawn) << c.what;
        table.horizontalHeader()->setStyle(nullptr);
        delete style;
    }
}

} // namespace
