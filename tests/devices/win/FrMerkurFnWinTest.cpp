// The Mercury-119F driver's progress window on the offscreen platform: the
// manual exchange with the data operator shows what is left and what it
// waits for, its "Отмена" ends a receipt wait at once, and the storage
// reset shows its state; without a window floor both run without one.
#include "devices/mercury/FrMerkurFn.h"

#include "admin/win/RptExecWin.h"
#include "common/OperationProgress.h"
#include "common/OperatorMessage.h"
#include "fiscal/FrHelpers.h"
#include "../MercuryPeer.h"
#include "../OfdServer.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using z7test::MercuryPeer;
using z7test::OfdServer;

namespace {

// What the operator saw of the windows the driver opened.
struct Seen
{
    int opened = 0;
    bool visible = false;
    bool cancelKey = false;
    // Set while the driver's window is open and cleared by the destructor of SeenProgress, so code
    // that runs later, such as a timer, must test it for null first.
    RptExecWin *win = nullptr;
    QStringList states;
};

// Passes the window floor's window on and notes what it shows.
class SeenProgress : public OperationProgress
{
public:
    SeenProgress(OperationProgress *in, Seen *seen) : in(in), seen(seen) {}
    ~SeenProgress() override
    {
        // The wrapped progress goes first and the pointer is cleared after it, so nothing can
        // reach the window through Seen once this object is gone.
        delete in;
        seen->win = nullptr;
    }
    void setTitle(const QString &t) override { in->setTitle(t); }
    void setState(const QString &t) override
    {
        in->setState(t);
        // A state counts only if the label on the visible window already shows the same text, so
        // the list proves what was on screen and not merely that setState was called.
        if (seen->win && seen->win->isVisible() && seen->win->state->text() == t) {
            seen->states << t;
            shootWidget(seen->win, QStringLiteral("mercury-progress-%1").arg(seen->states.size()));
        }
    }

private:
    OperationProgress *in;
    Seen *seen;
};

// Gives the first visible window of this type, or null. The hook uses it to pick up the window
// just opened, the tests to check that it has closed.
RptExecWin *shownWin()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RptExecWin *>(w); r && r->isVisible())
            return r;
    return nullptr;
}

class MercWinFx : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    MercuryPeer peer;
    OfdServer srv;
    FrMerkurFn fr;
    Seen seen;
    OperationProgressHook floor;
    ScreenSize screen{1280, 800};

    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // Static, so the description is parsed once per process and later tests reuse the result;
        // a failed parse therefore fails each of them.
        static const bool ours = parseDescriptionFile(QStringLiteral(":/data/sys/rptexec.xml"));
        ASSERT_TRUE(ours);
        FrMerk119FnCmd::setWaitScale(0.02);
        peer.setParam(204, QByteArray(12, '\0'));
        const TypeDopOborudFrParam p = peer.record();
        fr.setFrParam(p);
        ASSERT_EQ(fr.cmd.open(p), 0);
        ASSERT_TRUE(srv.start());
        z7test::exchangeWith(fr, srv.port(), dir.path());
        // Setting an empty hook hands back the installed one. It has to be kept before the wrapper
        // below goes in, since the wrapper calls it and TearDown reinstalls it.
        floor = setOperationProgressHook({});
        setOperationProgressHook([this](QWidget *parent, const QString &title, std::function<void()> cancel)
                                     -> OperationProgress * {
            OperationProgress *in = floor ? floor(parent, title, std::move(cancel)) : nullptr;
            // No window from the floor means no wrapper and no count, so the driver gets the same
            // null it would get without the test.
            if (!in)
                return nullptr;
            ++seen.opened;
            // The window must already be visible when the floor returns. Otherwise win stays null,
            // both flags stay false and no state is recorded.
            seen.win = shownWin();
            seen.visible = seen.win != nullptr;
            seen.cancelKey = seen.win && seen.win->otmena && seen.win->otmena->isVisible();
            return new SeenProgress(in, &seen);
        });
    }
    void TearDown() override
    {
        // The wrapper captures this fixture, so it must be out of the hook before the fixture is
        // destroyed.
        setOperationProgressHook(floor);
        ASSERT_EQ(fr.term(nullptr), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
    }
};

} // namespace

TEST_F(MercWinFx, ManualExchangeShowsWhatIsLeft)
{
    peer.ofdQueue({MercuryPeer::ofdMessage(41, "a"), MercuryPeer::ofdMessage(42, "b")});
    const auto r = fr.tabProg(QStringLiteral("ioofdFR"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(peer.ofdLeft(), 0);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.cancelKey);
    EXPECT_TRUE(seen.states.contains(QStringLiteral("Обмен с ОФД. Осталось 2 ФД."))) << seen.states.join('|').toStdString();
    // With two documents queued the count goes from 2 to 1, and the wait adds a second line to the
    // same state. Only the presence of these texts is checked, not their order or what else was
    // shown.
    EXPECT_TRUE(seen.states.contains(QStringLiteral("Обмен с ОФД. Осталось 1 ФД.\nОжидание ответа 120")))
        << seen.states.join('|').toStdString();
    EXPECT_EQ(shownWin(), nullptr);
    EXPECT_FALSE(fr.rptWinShown);
}

TEST_F(MercWinFx, OtmenaEndsTheReceiptWait)
{
    peer.ofdQueue({MercuryPeer::ofdMessage(41, "a")});
    srv.mode = OfdServer::Silent;
    // Set up before tabProg because that call blocks; the click can only come from events handled
    // during the wait. If no window is open after 150 ms, nothing is clicked.
    QTimer::singleShot(150, [this] {
        if (seen.win)
            seen.win->otmena->click();
    });
    QElapsedTimer t;
    t.start();
    const auto r = fr.tabProg(QStringLiteral("ioofdFR"), nullptr);
    // The limit includes the 150 ms before the click, so the wait has to end soon after it.
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(r.first, FrMerkurFn::ErrOfdRcv);
    EXPECT_EQ(r.second, QStringLiteral("Меркурий-119: ОФД Операция отменена оператором"));
    EXPECT_TRUE(peer.ofdWaiting());
    EXPECT_EQ(shownWin(), nullptr);
    // The cancel flag must be down again, or it would still stand at the next exchange.
    EXPECT_FALSE(fr.ofdTcpCancel);
}

TEST_F(MercWinFx, StorageResetUnderTheWindow)
{
    const FrErrCaseHook oldCase = frErrCaseHook;
    // Answers 1 to every question, so the reset goes on without a dialog that would wait for
    // someone.
    frErrCaseHook = [](const QString &, const QString &, const QString &, const QString &, QWidget *) { return 1; };
    peer.setParam(200, QByteArray(29, '\0'));
    peer.setParam(203, QByteArray(17, '\0'));
    // Static because the hook's lambda captures nothing; cleared so that a repeated run in the
    // same process starts empty.
    static QStringList told;
    told.clear();
    const OperatorMessageHook oldMsg = setOperatorMessageHook([](const QString &t, const QString &) { told << t; });
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    fr.tabProg(QStringLiteral("sbrosFN"), &parent);
    EXPECT_EQ(told, QStringList{QStringLiteral("Сброс ФН")});
    EXPECT_EQ(peer.count(0x60), 1);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_TRUE(seen.visible);
    // The whole list is compared, so the state must be shown exactly once.
    EXPECT_EQ(seen.states, QStringList{QStringLiteral("Сброс ФН выполняется.")});
    EXPECT_EQ(shownWin(), nullptr);

    // Without a window floor the reset runs all the same.
    setOperationProgressHook({});
    fr.tabProg(QStringLiteral("sbrosFN"), &parent);
    EXPECT_EQ(peer.count(0x60), 2);
    // The command count rises from 1 to 2 while the window count stays at 1, which shows that the
    // second reset ran with no window.
    EXPECT_EQ(seen.opened, 1);
    EXPECT_FALSE(fr.rptWinShown);
    // The checks above are EXPECT, which go on after a failure, so both global hooks are put back
    // even when one fails.
    frErrCaseHook = oldCase;
    setOperatorMessageHook(oldMsg);
}
