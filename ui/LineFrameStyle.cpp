#include "ui/LineFrameStyle.h"

#include "ui/AppStyleCopy.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

LineFrameStyle::LineFrameStyle(QStyle *base) : QProxyStyle(base) {}

void LineFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && option && painter) {
        painter->save();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool LineFrameStyle::install(QLineEdit *line)
{
    if (!line)
        return false;
    // One for every line.
    LineFrameStyle *shared = sharedProxyStyle<LineFrameStyle>();
    if (!shared)
        return false;
    line->setStyle(shared);
    return true;
}
