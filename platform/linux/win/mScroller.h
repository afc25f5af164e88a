#ifndef MSCROLLER_H
#define MSCROLLER_H

#include <QObject>

// Drag scrolling on the touch screen: installed on the viewport of a tree,
// text, table, text browser or list view, it moves the view's vertical bar
// with a finger dragged up or down. The view still gets every event.
class mScroller : public QObject
{
public:
    explicit mScroller(QObject *parent = nullptr);

    [[nodiscard]] bool eventFilter(QObject *watched, QEvent *event) override;

    double lastY = 0; // the pointer's height at the last press or move
};

#endif
