#ifndef WINDOWPIXELS_H
#define WINDOWPIXELS_H

// Pixels of the window's own image, for what is drawn again over the same
// pixels as it was before (a panel, a header's section) and can be put back
// as it was drawn.

#include <QImage>
#include <QRect>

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

#endif
