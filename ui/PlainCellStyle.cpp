#include "ui/PlainCellStyle.h"

#include "ui/AppStyleCopy.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>

PlainCellStyle::PlainCellStyle(QStyle *base) : QProxyStyle(base) {}

QRect PlainCellStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    const bool cell = element == SE_ItemViewItemText || element == SE_ItemViewItemFocusRect
                      || element == SE_ItemViewItemDecoration || element == SE_ItemViewItemCheckIndicator;
    const auto *v = cell ? qstyleoption_cast<const QStyleOptionViewItem *>(option) : nullptr;
    // A text cell, left to right, its decoration (none) at the left, the
    // selection over the whole cell: the layout's own answers.
    if (v && v->showDecorationSelected && v->direction == Qt::LeftToRight
        && v->decorationPosition == QStyleOptionViewItem::Left
        && !(v->features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))) {
        switch (element) {
        case SE_ItemViewItemText:
        case SE_ItemViewItemFocusRect:
            return v->rect;
        case SE_ItemViewItemDecoration:
            // An empty place at the cell's left, aligned as an icon would be.
            return QStyle::alignedRect(v->direction, v->decorationAlignment, QSize(0, 0),
                                       QRect(v->rect.x(), v->rect.y(), 0, v->rect.height()));
        default:
            return QRect();
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

bool PlainCellStyle::install(QAbstractItemView *view)
{
    // One for every table.
    PlainCellStyle *shared = sharedProxyStyle<PlainCellStyle>();
    if (!shared)
        return false;
    view->setStyle(shared);
    return true;
}
