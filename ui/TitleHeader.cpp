/*
 * A horizontal table header that shrinks titles to the room in their columns and avoids needless
 * work. It remembers three things: the fitted font of each section, the size hint, and the
 * selection state last painted in full. Each is compared with the present state when needed and
 * renewed when that differs. install puts such a header on a table in place of its current one.
 */
#include "ui/TitleHeader.h"

#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

TitleHeader::TitleHeader(QWidget *parent) : MeasuredHeader(Qt::Horizontal, parent)
{
}

// One letter for each section and one for the sort indicator: three sections with the second
// hidden and no indicator give "shsn".
QByteArray TitleHeader::shownKey() const
{
    QByteArray key;
    const int n = count();
    key.reserve(n + 1);
    for (int i = 0; i < n; ++i)
        key.append(isSectionHidden(i) ? 'h' : 's');
    key.append(isSortIndicatorShown() ? 'i' : 'n');
    return key;
}

// One digit for each column in visual order: '0' for no selection, '1' for a partly selected
// column, '3' for a wholly selected one.
QByteArray TitleHeader::selectionKey() const
{
    QByteArray key;
    const QItemSelectionModel *sel = selectionModel();
    const int n = count();
    key.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int c = logicalIndex(i);
        const bool holds = sel && sel->columnIntersectsSelection(c, rootIndex());
        const bool whole = sel && sel->isColumnSelected(c, rootIndex());
        key.append(char('0' + (holds ? 1 : 0) + (whole ? 2 : 0)));
    }
    return key;
}

void TitleHeader::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // If the last full painting already shows this selection, the base class is not called and its
    // repaint is saved.
    if (painted && selectionKey() == paintedSelection)
        return;
    MeasuredHeader::selectionChanged(selected, deselected);
}

void TitleHeader::paintEvent(QPaintEvent *e)
{
    // Only a drawing of every title tells what all of them show; a part
    // drawn with another selection leaves the others unknown.
    const QByteArray now = selectionKey();
    if (e->region().contains(viewport()->rect())) {
        paintedSelection = now;
        painted = true;
    } else if (now != paintedSelection) {
        painted = false;
    }
    MeasuredHeader::paintEvent(e);
}

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    if (!painter || title.isEmpty() || rect.isEmpty()) {
        MeasuredHeader::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The room the style leaves the title in its section.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = title;
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
    const QFont from = painter->font();
    // A title whose column holds the selection is drawn bold: it is measured
    // as it is drawn.
    const QItemSelectionModel *sel = selectionModel();
    const bool bold = highlightSections() && sel && sel->columnIntersectsSelection(logicalIndex, rootIndex());
    // The first use of a section creates a blank entry, which is then filled by the comparison
    // below.
    Fitted &f = fitted[logicalIndex];
    if (f.title != title || f.room != room || f.from != from || f.bold != bold) {
        QFont font = from;
        if (room > 0) {
            QFont drawn = from;
            if (bold)
                drawn.setBold(true);
            font = fontToFit(drawn, {title}, room, 8, 11);
            // The bold weight serves the measuring only; the drawing adds it itself, so the font
            // gets back the painter's own weight.
            font.setBold(from.bold());
        }
        f = Fitted{title, from, room, bold, font};
    }
    if (f.font == from) {
        MeasuredHeader::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->setFont(f.font);
    MeasuredHeader::paintSection(painter, rect, logicalIndex);
    painter->restore();
}

QSize TitleHeader::sizeHint() const
{
    const QByteArray key = shownKey();
    // Measured anew only when a section was hidden or shown or the sort indicator was switched.
    if (!measured.isValid() || key != measuredFor) {
        measured = QHeaderView::sizeHint();
        measuredFor = key;
    }
    return measured;
}

void TitleHeader::install(QTableView *table)
{
    QHeaderView *old = table ? table->horizontalHeader() : nullptr;
    // Calling this again for the same table changes nothing, and a null table is accepted.
    if (!old || qobject_cast<TitleHeader *>(old))
        return;
    tabViewReplaceHeader(table, new TitleHeader(table));
}
