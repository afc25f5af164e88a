#ifndef Z7_UI_LINEFRAMESTYLE_H
#define Z7_UI_LINEFRAMESTYLE_H

// The style of the desk's input line. The line is drawn again whole at
// every character typed or scanned into it and when it is cleared, its
// rounded, smoothed frame with it; the raster engine lays such a frame out
// over the whole window it is drawn in unless the painter is clipped, which
// costs several times the line's text. This proxy of the application's
// style draws a line's panel and frame clipped to the line's own rectangle
// (nothing of them lies outside it) and leaves every other question and all
// other drawing to the style: the line looks as it did.

#include <QProxyStyle>

class QLineEdit;

class LineFrameStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The proxy's own copy of the application's style under it.
    explicit LineFrameStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

    // Puts the shared proxy on the line; false (the line left as it is)
    // when the application's style is none the factory makes.
    [[nodiscard]] static bool install(QLineEdit *line);
};

#endif
