/*
 * Calls forget() when kept measures may no longer hold: on a new model, on its signals and on
 * widget events.
 */
#include "ui/MeasuredHeader.h"

#include <QEvent>

MeasuredHeader::MeasuredHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
}

void MeasuredHeader::setModel(QAbstractItemModel *m)
{
    // Comes before the base call: after it model() is the new model, and this would cut the
    // connections QHeaderView has just made to it.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QHeaderView::setModel(m);
    forget();
    if (!m)
        return;
    // Labels of their own, or sections shown again or hidden, are measured anew.
    connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { forget(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { forget(); });
}

bool MeasuredHeader::event(QEvent *e)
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
