/*
 * Checks the application-wide cursor and palette helpers, then drags a list through an event
 * filter with synthetic mouse events. The events go to the viewport, where the scroller sees them
 * first and moves the bar by the distance from its lastY. The counters of the list show whether
 * the events were passed on afterwards.
 */
#include <gtest/gtest.h>

#include "win/MScreenFunction.h"
#include "win/mScroller.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {

// A list that counts the mouse events that reach it.
class CountingList : public QListWidget
{
public:
    int presses = 0;
    int moves = 0;

protected:
    // Viewport events arrive here only if the filter lets them through, so a swallowed press would
    // leave the count at 0.
    void mousePressEvent(QMouseEvent *e) override
    {
        ++presses;
        QListWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        ++moves;
        QListWidget::mouseMoveEvent(e);
    }
};

void send(QWidget *w, QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // A move names no button of its own; a drag is recognised by the held `buttons`, so both are
    // passed separately.
    QMouseEvent e(type, QPointF(20, y), w->mapToGlobal(QPoint(20, y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(MScreenFunctionTest, CursorAndBackground)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    MScreenFunction::cursorOff();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    // hiding twice needs one showing
    MScreenFunction::cursorOff();
    MScreenFunction::cursorOn();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    MScreenFunction::cursorOn();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The palette belongs to the whole application, so it is put back for the tests that follow.
    const QPalette saved = QApplication::palette();
    MScreenFunction::setScreenBackground(Qt::red);
    EXPECT_EQ(MScreenFunction::screenBackground(), QColor(Qt::red));
    QWidget w;
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::red));
    QApplication::setPalette(saved);
}

TEST(MScrollerTest, DraggingMovesTheBarAndTheListStillGetsTheEvents)
{
    CountingList list;
    for (int i = 0; i < 300; ++i)
        list.addItem(QStringLiteral("Строка %1").arg(i));
    list.setMouseTracking(true);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    mScroller scroller;
    list.viewport()->installEventFilter(&scroller);
    QScrollBar *bar = list.verticalScrollBar();
    // Leaves room for the values below, so that none is clamped at the end of the bar.
    ASSERT_GE(bar->maximum(), 100);
    bar->setValue(10);

    send(list.viewport(), QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(scroller.lastY, 100.0);
    send(list.viewport(), QEvent::MouseMove, 60, Qt::NoButton, Qt::LeftButton);
    // Dragging up by 100 - 60 = 40 adds 40 to the bar: 10 + 40 = 50.
    EXPECT_EQ(bar->value(), 50);
    EXPECT_DOUBLE_EQ(scroller.lastY, 60.0);
    // dragging down scrolls back
    send(list.viewport(), QEvent::MouseMove, 80, Qt::NoButton, Qt::LeftButton);
    // 80 - 60 = 20 down, so 50 - 20 = 30.
    EXPECT_EQ(bar->value(), 30);
    // a move without the button changes nothing
    send(list.viewport(), QEvent::MouseMove, 10, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(bar->value(), 30);
    // The ignored move must not update lastY either, or the next drag would start from the wrong
    // place.
    EXPECT_DOUBLE_EQ(scroller.lastY, 80.0);
    send(list.viewport(), QEvent::MouseButtonRelease, 10, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list.presses, 1);
    EXPECT_EQ(list.moves, 3);

    // a viewport of another kind of view is left alone
    QWidget other;
    QWidget inner(&other);
    inner.installEventFilter(&scroller);
    send(&inner, QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    send(&inner, QEvent::MouseMove, 60, Qt::NoButton, Qt::LeftButton);
    // The parent of this widget is a plain QWidget with no bar to move, and the list's bar stays
    // where it was.
    EXPECT_EQ(bar->value(), 30);
}
