#include "ui/TitleHeader.h"

#include "ui/TabViews.h"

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
