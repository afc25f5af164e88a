#ifndef Z7_UI_PLAINCELLSTYLE_H
#define Z7_UI_PLAINCELLSTYLE_H

// The style of a table of text cells (the open receipt). A table shows the
// selection over the whole cell, so Qt's cell layout gives a cell without a
// check box or an icon the whole cell for its text, whatever the text;
// still, to learn that, Qt shapes the text once for its size before it
// shapes it again to draw it, at every cell drawn. This proxy of the
// application's style answers such a cell's rectangles as the layout
// would, without shaping, and leaves every other question and all the
// drawing to the style: the table looks as it did.

#include <QProxyStyle>

class QAbstractItemView;

class PlainCellStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The proxy's own copy of the application's style (the factory's style
    // of the same name) under it.
    explicit PlainCellStyle(QStyle *base);

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;

    // Puts the shared proxy on the view; false (the view left as it is)
    // when the application's style is none the factory makes.
    [[nodiscard]] static bool install(QAbstractItemView *view);
};

#endif
