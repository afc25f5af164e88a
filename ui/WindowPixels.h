#ifndef WINDOWPIXELS_H
#define WINDOWPIXELS_H

// Pixels of the window's own image, for what is drawn again over the same
// pixels as it was before (a panel, a header's section) and can be put back
// as it was drawn.

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <cstring>

// The image holds at at the pixels of under (32-bit pixels, the same format).
inline bool samePixels(const QImage &image, const QRect &at, const QImage &under)
{
    if (under.size() != at.size() || under.format() != image.format())
        return false;
    const size_t row = size_t(at.width()) * 4;
    for (int y = 0; y < at.height(); ++y)
        if (std::memcmp(image.constScanLine(at.y() + y) + size_t(at.x()) * 4, under.constScanLine(y), row) != 0)
            return false;
    return true;
}

// The rectangle lies within one of the region's: within the region, told
// without a region made (most drawings are cut to one rectangle).
inline bool withinOneRect(const QRegion &region, const QRect &rect)
{
    for (const QRect &r : region)
        if (r.contains(rect))
            return true;
    return false;
}

// The window's image a widget's painter draws rect on, where (at), and the
// part of it drawn (shown: the whole, or the one rectangle the drawing is
// cut to); null when the painter draws anywhere else or otherwise.
inline QImage *windowImage(const QPainter *painter, const QRect &rect, QRect *at, QRect *shown)
{
    // Drawn on the window's own pixels, moved by whole pixels,
    // neither scaled nor blended, nor clipped but to one rectangle of the
    // window (a header's edge cuts the section below its last one shown
    // whole): the part of it drawn is that rectangle's.
    QPaintEngine *engine = painter->paintEngine();
    QPaintDevice *dev = engine ? engine->paintDevice() : nullptr;
    if (!dev || engine->type() != QPaintEngine::Raster || dev->devType() != QInternal::Image
        || painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(dev);
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        || image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform &tf = painter->deviceTransform();
    if (tf.type() > QTransform::TxTranslate || tf.dx() != qRound(tf.dx()) || tf.dy() != qRound(tf.dy()))
        return nullptr;
    *at = rect.translated(qRound(tf.dx()), qRound(tf.dy()));
    if (at->isEmpty() || !image->rect().contains(*at))
        return nullptr;
    if (painter->hasClipping()) {
        const QRegion clip = painter->clipRegion();
        if (!withinOneRect(clip, rect) && !(QRegion(rect) - clip).isEmpty())
            return nullptr;
    }
    *shown = *at;
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !withinOneRect(system, *at) && !(QRegion(*at) - system).isEmpty()) {
        const QRegion part = system & *at;
        if (part.rectCount() != 1)
            return nullptr;
        *shown = part.boundingRect();
    }
    return image;
}

#endif
