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
//
// A panel drawn on the window's own pixels, whole, is kept with the pixels
// it was drawn over: a panel of the same line, look and place drawn again
// over the same pixels is the same pixels, and is put there as they were
// (the frame is the same at every character; only the text changes).

#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>

#include <vector>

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

private:
    // A panel drawn: for what line, look and place, over what pixels, and
    // the pixels it gave.
    struct Kept {
        QPointer<const QWidget> widget;
        QRect at;  // in the window's pixels
        int state = 0;
        int direction = 0;
        int lineWidth = -1;
        int midLineWidth = -1;
        int features = -1;
        QPalette palette;
        int hints = 0;
        QImage under;
        QImage drawn;
    };
    // Where the panel lands in the image the painter draws on, when it is
    // that image's own pixels, unclipped and untransformed but for a whole
    // number of pixels; null when it is anything else.
    static QImage *windowImage(const QStyleOption *option, QPainter *painter, QRect *at);
    // The entry of that line, look and place whose pixels beneath are those
    // the image holds there; null when there is none.
    const Kept *keptFor(const QStyleOption *option, QPainter *painter, const QWidget *widget, const QImage &image,
                        const QRect &at) const;
    void drawClipped(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const;
    // A few: the desk has one input line, shown focused or not.
    mutable std::vector<Kept> kept;
};

#endif
