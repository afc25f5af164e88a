// The selection-window flow both back-office links hold: opening the
// window over a work file, what the owner is told when it cannot, and that
// no window outlives the flow.
#include "exchange/SelWinFlow.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

// Logs its life into a list owned by the test, which must outlive the window. The "deleted" entry
// from the destructor is how the tests see that the flow really frees its window.
struct WinDouble : SelWinFlow::Win {
    QStringList *calls;
    bool opens;
    WinDouble(QStringList *c, bool o) : calls(c), opens(o) {}
    ~WinDouble() override { *calls << QStringLiteral("deleted"); }
    bool openWin(const QString &file, const QString &title, int, int) override
    {
        *calls << QStringLiteral("open %1 %2").arg(file, title);
        return opens;
    }
    void closeWin() override { *calls << QStringLiteral("close"); }
    void slDn() override {}
    void reOutTabWid() override {}
    void setFile(int) override {}
};

class SelWinFlowTest : public ::testing::Test
{
protected:
    // Takes the installed maker away and keeps it, so a test starts with no way to make a window
    // until it calls windows().
    void SetUp() override { kept = SelWinFlow::setMaker(nullptr); }
    // The maker set by a test captures the fixture, so it must not stay installed after the test.
    void TearDown() override { SelWinFlow::setMaker(kept); }
    // A maker of windows that open or refuse, as asked.
    void windows(bool opens)
    {
        SelWinFlow::setMaker([this, opens](const QString &screen, BinTabDsr *, QWidget *,
                                           std::function<void(const QString &, int)>) {
            calls << QStringLiteral("make ") + screen;
            return new WinDouble(&calls, opens);
        });
    }
    // The callbacks write what the owner is told into lists: messages as "code text", ends as
    // "code text text2".
    std::unique_ptr<SelWinFlow> flow()
    {
        return std::make_unique<SelWinFlow>(SelWinFlow::Owner{
            [] { return QStringLiteral("Отчёт"); }, [] { return nullptr; },
            [this](int code, const QString &text) { msgs << QStringLiteral("%1 %2").arg(code).arg(text); },
            [this](const TypeErrRpt &r) { ends << QStringLiteral("%1 %2 %3").arg(r.code).arg(r.text, r.text2); }});
    }

    SelWinFlow::Maker kept;
    QStringList calls, msgs, ends;
};

TEST_F(SelWinFlowTest, AWindowThatCannotOpenIsToldAndLeavesNothing)
{
    auto f = flow();
    // With no maker installed there is no window at all, which has its own message, different from
    // that of a window that was made but refused to open.
    EXPECT_FALSE(f->open(QStringLiteral("Ручная выгрузка"), nullptr, QStringLiteral("r.bin"), {}));
    EXPECT_EQ(msgs, QStringList{QStringLiteral("1 Ошибки инициализации окна")});
    EXPECT_EQ(f->win(), nullptr);

    windows(false);
    msgs.clear();
    EXPECT_FALSE(f->open(QStringLiteral("Ручная выгрузка"), nullptr, QStringLiteral("r.bin"), {}));
    EXPECT_EQ(msgs, QStringList{QStringLiteral("1 Ошибки открытия окна")});
    // The refused window is still closed before it is deleted, and the flow then holds no pointer
    // to it.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("make Ручная выгрузка"), QStringLiteral("open r.bin Отчёт"),
                                  QStringLiteral("close"), QStringLiteral("deleted")}));
    EXPECT_EQ(f->win(), nullptr);
    // A failed opening is told as a message and does not count as an end of the flow.
    EXPECT_TRUE(ends.isEmpty());
}

TEST_F(SelWinFlowTest, NoWindowOutlivesTheFlowOrItsExitKey)
{
    windows(true);
    auto f = flow();
    ASSERT_TRUE(f->open(QStringLiteral("Выгрузка инвентаризации"), nullptr, QStringLiteral("i.bin"), {}));
    ASSERT_NE(f->win(), nullptr);
    // a second window replaces the first
    ASSERT_TRUE(f->open(QStringLiteral("Выгрузка инвентаризации"), nullptr, QStringLiteral("i.bin"), {}));
    EXPECT_EQ(calls.count(QStringLiteral("deleted")), 1);

    EXPECT_TRUE(f->key(QStringLiteral("VIHOD"), 0, QStringLiteral("i.bin"), QString()));
    EXPECT_EQ(f->win(), nullptr);
    EXPECT_EQ(calls.count(QStringLiteral("deleted")), 2);
    // Code 0, an empty text and the owner's title as the second text, hence the two spaces in a
    // row.
    EXPECT_EQ(ends, QStringList{QStringLiteral("0  Отчёт")});
    // The exit key has removed the window, so a later key finds nothing to act on and is reported
    // as not handled.
    EXPECT_FALSE(f->key(QStringLiteral("VIBOR"), 0, QStringLiteral("i.bin"), QString()));

    ASSERT_TRUE(f->open(QStringLiteral("Выгрузка инвентаризации"), nullptr, QStringLiteral("i.bin"), {}));
    calls.clear();
    // Destroying the flow with its window still open must close and delete that window, in this
    // order.
    f.reset();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("close"), QStringLiteral("deleted")}));
}

} // namespace
