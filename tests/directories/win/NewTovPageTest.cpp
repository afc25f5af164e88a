/*
 * Drives the page logic through a small real window, since the behaviour under test is where the
 * keyboard focus goes. toPage() and toEntry() switch between the page and the ordinary entry, and
 * key() hands made-up key events straight to the page. Focus changes of the whole application are
 * passed on to the page as well, so it can follow or undo them. The fixture shows and activates
 * the window and leaves it off the page, where each test begins.
 */
#include "directories/win/NewTovPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A window with three page fields, an entry field of its own and the key
// block of the page.
class Page : public QWidget, public NewTovPage
{
public:
    Page()
    {
        for (int i = 0; i < 3; ++i)
            newFlds << new QLineEdit(this);
        entry = new QLineEdit(this);
        keys = new QWidget(this);
        guard = connect(qApp, &QApplication::focusChanged, this,
                        [this](QWidget *old, QWidget *now) { newPageFocusChanged(this, old, now); });
    }
    // The fields go before the page does: no guard while they go.
    ~Page() override { disconnect(guard); }
    // The last argument is the index in newFlds that gets the focus first, here the middle field.
    void toPage() { openNewPage({entry}, keys, 1); }
    void toEntry() { closeNewPage({entry}, keys, this); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = QString())
    {
        QKeyEvent ev(QEvent::KeyPress, k, m, text);
        newPageKey(&ev);
    }
    QLineEdit *entry = nullptr;
    QWidget *keys = nullptr;
    // Kept for the destructor. Bases are destroyed in reverse order, NewTovPage before QWidget,
    // and it is QWidget that deletes the child fields; a focus change at that moment would reach a
    // page already gone.
    QMetaObject::Connection guard;
};

class NewTovPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.reset(new Page);
        w->setFocusPolicy(Qt::StrongFocus);
        w->resize(300, 200);
        w->show();
        QApplication::setActiveWindow(w.get());
        // QApplication::focusWidget() reports only a focus in the active window, so the checks
        // mean nothing before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->toEntry();
    }
    std::unique_ptr<Page> w;
};

TEST_F(NewTovPageTest, KeysMoveAroundTheFieldsAndTypeIntoTheFocusedOne)
{
    EXPECT_EQ(w->mode, 0);
    EXPECT_TRUE(w->entry->isVisible());
    EXPECT_FALSE(w->keys->isVisible());
    w->key(Qt::Key_Tab);  // off the page the keys move nothing
    EXPECT_EQ(w->focusNdx, -1);

    w->toPage();
    EXPECT_EQ(w->mode, 1);
    EXPECT_FALSE(w->entry->isVisible());
    EXPECT_TRUE(w->keys->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->newFlds.at(1));

    // Each step starts where the last one ended, so their order matters. From field 1 Return goes
    // to 2, F35 wraps on to 0, Up wraps back to 2 and Shift+Tab steps to 1. The final Home shows
    // that the keypad modifier makes no difference.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int want;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 2}, {Qt::Key_F35, Qt::NoModifier, 0},
        {Qt::Key_Up, Qt::NoModifier, 2},     {Qt::Key_Tab, Qt::ShiftModifier, 1},
        {Qt::Key_Home, Qt::ControlModifier, 0}, {Qt::Key_End, Qt::ControlModifier, 2},
        {Qt::Key_Home, Qt::ControlModifier | Qt::KeypadModifier, 0},
    };
    for (const auto &s : steps) {
        w->key(s.key, s.mods);
        EXPECT_EQ(w->focusNdx, s.want) << s.key;
        EXPECT_EQ(QApplication::focusWidget(), w->newFlds.at(s.want)) << s.key;
    }
    // The field receives the event's text, a Cyrillic letter, not the Latin letter of the key
    // code.
    w->key(Qt::Key_A, Qt::NoModifier, QStringLiteral("а"));
    EXPECT_EQ(w->newFlds.at(0)->text(), QStringLiteral("а"));
    EXPECT_EQ(QApplication::focusWidget(), w->newFlds.at(0));

    w->toEntry();
    EXPECT_EQ(w->focusNdx, -1);
    EXPECT_TRUE(w->entry->isVisible());
    EXPECT_FALSE(w->keys->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.get());
}

TEST_F(NewTovPageTest, TheFocusStaysWhereThePageWantsIt)
{
    // Off the page no child of the window keeps the focus.
    w->entry->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.get());

    w->toPage();
    w->newFlds.at(2)->setFocus();  // a touch on another page field moves there
    EXPECT_EQ(w->focusNdx, 2);
    w->keys->setFocusPolicy(Qt::StrongFocus);
    w->keys->setFocus();  // anything else gives it back
    // The focus returns to the field last chosen, 2, not to field 1 with which the page was
    // opened.
    EXPECT_EQ(QApplication::focusWidget(), w->newFlds.at(2));
    EXPECT_EQ(w->focusNdx, 2);
}

}  // namespace
