#include "ui/RowNumberHeader.h"

#include <QEvent>
#include <QTableView>

namespace {

int digitsOf(int n)
{
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return n <= 0 ? 0 : d;
}

} // namespace

RowNumberHeader::RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    // Qt leaves hidden rows out of the measure: the widest number is that of
    // the last row shown.
    int last = count() - 1;
    while (last >= 0 && isSectionHidden(logicalIndex(last)))
        --last;
    const int digits = last < 0 ? 0 : digitsOf(logicalIndex(last) + 1);
    if (digits >= int(sizeof measured / sizeof measured[0]))
        return QHeaderView::sizeHint();
    QSize &m = measured[digits];
    if (!m.isValid())
        m = QHeaderView::sizeHint();
    return m;
}

void RowNumberHeader::setModel(QAbstractItemModel *m)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QHeaderView::setModel(m);
    forget();
    if (!m)
        return;
    // Labels of their own, or rows shown again or hidden, are measured anew.
    connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { forget(); });
}

bool RowNumberHeader::event(QEvent *e)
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

void RowNumberHeader::install(QTableView *table)
{
    QHeaderView *old = table ? table->verticalHeader() : nullptr;
    if (!old || qobject_cast<RowNumberHeader *>(old))
        return;
    auto *h = new RowNumberHeader(table);
    if (old->testAttribute(Qt::WA_SetFont))
        h->setFont(old->font());
    h->setStyleSheet(old->styleSheet());
    h->setMinimumSectionSize(old->minimumSectionSize());
    h->setDefaultSectionSize(old->defaultSectionSize());
    h->setDefaultAlignment(old->defaultAlignment());
    h->setSectionsClickable(old->sectionsClickable());
    h->setHighlightSections(old->highlightSections());
    h->setStretchLastSection(old->stretchLastSection());
    h->setCascadingSectionResizes(old->cascadingSectionResizes());
    h->setMinimumWidth(old->minimumWidth());
    h->setMaximumWidth(old->maximumWidth());
    // Hidden on purpose, or shown with the table as a header not yet shown is.
    const bool hidden = old->testAttribute(Qt::WA_WState_ExplicitShowHide) && old->isHidden();
    table->setVerticalHeader(h);
    if (hidden)
        h->hide();
    else if (table->isVisible())
        h->show();
}
