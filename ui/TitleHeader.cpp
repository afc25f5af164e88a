#include "ui/TitleHeader.h"

#include "ui/TabViews.h"

#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QTableView>

TitleHeader::TitleHeader(QWidget *parent) : MeasuredHeader(Qt::Horizontal, parent)
{
}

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

QSize TitleHeader::sizeHint() const
{
    const QByteArray key = shownKey();
    if (!measured.isValid() || key != measuredFor) {
        measured = QHeaderView::sizeHint();
        measuredFor = key;
    }
    return measured;
}

void TitleHeader::install(QTableView *table)
{
    QHeaderView *old = table ? table->horizontalHeader() : nullptr;
    if (!old || qobject_cast<TitleHeader *>(old))
        return;
    tabViewReplaceHeader(table, new TitleHeader(table));
}
