// The windows' link to the focus changes: held while the window is whole,
// gone before its widgets are deleted.
#include "ui/FocusWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// What the window's slot saw: every call, and the calls made once the
// window's destructor had begun.
int calls = 0;
int lateCalls = 0;
bool destroying = false;

class Watcher : public QWidget
{
public:
    Watcher()
    {
        line = new QLineEdit(this);
        other = new QLineEdit(this);
        watch.start(this, &Watcher::focusMoved);
    }
    ~Watcher() override { destroying = true; }

    void focusMoved(QWidget *, QWidget *)
    {
        ++calls;
        if (destroying)
            ++lateCalls;
    }

    QLineEdit *line = nullptr;
    QLineEdit *other = nullptr;
    FocusWatch watch;  // last, so that it goes first
};

Watcher *shownWithFocus()
{
    calls = lateCalls = 0;
    destroying = false;
    auto *w = new Watcher;
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    w->line->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->line);
    return w;
}

}  // namespace

// The focus leaves the window's line as the line is deleted with the window:
// the slot no longer runs by then.
TEST(FocusWatch, WindowDeletedWithTheFocusInsideHearsNothingOfIt)
{
    Watcher *w = shownWithFocus();
    EXPECT_GE(calls, 1);
    delete w;
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// One call per change however often it is started; none once stopped; a
// new start links again.
TEST(FocusWatch, StartsOnceStopsAndStartsAgain)
{
    Watcher *w = shownWithFocus();
    w->watch.start(w, &Watcher::focusMoved);
    calls = 0;
    w->other->setFocus();
    EXPECT_EQ(calls, 1);
    w->watch.stop();
    EXPECT_FALSE(w->watch.watching());
    w->line->setFocus();
    EXPECT_EQ(calls, 1);
    w->watch.start(w, &Watcher::focusMoved);
    EXPECT_TRUE(w->watch.watching());
    w->other->setFocus();
    EXPECT_EQ(calls, 2);
    delete w;
    EXPECT_EQ(lateCalls, 0);
}
