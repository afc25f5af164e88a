#include "ui/LineFrameStyle.h"

#include "ui/AppStyleCopy.h"
#include "ui/WindowPixels.h"

#include <QLineEdit>
#include <QStyleOption>

namespace {
// Panels kept: the oldest goes first.
constexpr size_t kKept = 4;

// The frame's own widths and features, the part of a line's look beyond the
// option's state, palette and direction.
void setKey(const QStyleOption *option, int *lineWidth, int *midLineWidth, int *features)
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    *lineWidth = frame ? frame->lineWidth : -1;
    *midLineWidth = frame ? frame->midLineWidth : -1;
    *features = frame ? int(frame->features) : -1;
}

} // namespace

LineFrameStyle::LineFrameStyle(QStyle *base) : QProxyStyle(base) {}

QImage *LineFrameStyle::windowImage(const QStyleOption *option, QPainter *painter, QRect *at)
{
    // Drawn whole: neither the painter's clip nor the window's part being
    // drawn leaves out a pixel of it.
    QRect shown;
    QImage *image = ::windowImage(painter, option->rect, at, &shown);
    return image && shown == *at ? image : nullptr;
}

const LineFrameStyle::Kept *LineFrameStyle::keptFor(const QStyleOption *option, QPainter *painter,
                                                    const QWidget *widget, const QImage &image,
                                                    const QRect &at) const
{
    int lineWidth = 0, midLineWidth = 0, features = 0;
    setKey(option, &lineWidth, &midLineWidth, &features);
    for (const Kept &k : kept) {
        if (k.widget && k.widget == widget && k.at == at && k.state == int(option->state)
            && k.direction == int(option->direction) && k.lineWidth == lineWidth && k.midLineWidth == midLineWidth
            && k.features == features && k.palette == option->palette
            && k.hints == int(painter->renderHints()) && samePixels(image, at, k.under))
            return &k;
    }
    return nullptr;
}

void LineFrameStyle::drawClipped(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    painter->save();
    painter->setClipRect(option->rect, Qt::IntersectClip);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->restore();
}

void LineFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == PE_PanelLineEdit && option && painter && widget) {
        QRect at;
        if (QImage *image = windowImage(option, painter, &at)) {
            if (const Kept *k = keptFor(option, painter, widget, *image, at)) {
                painter->save();
                painter->setCompositionMode(QPainter::CompositionMode_Source);
                painter->drawImage(option->rect.topLeft(), k->drawn);
                painter->restore();
                return;
            }
            Kept k;
            k.widget = widget;
            k.at = at;
            k.state = int(option->state);
            k.direction = int(option->direction);
            setKey(option, &k.lineWidth, &k.midLineWidth, &k.features);
            k.palette = option->palette;
            k.hints = int(painter->renderHints());
            k.under = image->copy(at);
            drawClipped(element, option, painter, widget);
            k.drawn = image->copy(at);
            if (kept.size() >= kKept)
                kept.erase(kept.begin());
            kept.push_back(std::move(k));
            return;
        }
    }
    if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && option && painter) {
        drawClipped(element, option, painter, widget);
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
