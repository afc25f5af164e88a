#include "ui/TitleHeader.h"

#include "ui/TabViews.h"

#include <QEvent>
#include <QTableView>

TitleHeader::TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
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

void TitleHeader::setModel(QAbstractItemModel *m)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QHeaderView::setModel(m);
    forget();
    if (!m)
        return;
    // Titles of their own, or another set of columns, are measured anew.
    connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::columnsInserted, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::columnsRemoved, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::columnsMoved, this, [this] { forget(); });
}

bool TitleHeader::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::Polish:
        forget();
        break;
    default:
        break;
    }
    return QHeaderView::event(e);
}

void TitleHeader::install(QTableView *table)
{
    QHeaderView *old = table ? table->horizontalHeader() : nullptr;
    if (!old || qobject_cast<TitleHeader *>(old))
        return;
    tabViewReplaceHeader(table, new TitleHeader(table));
}
