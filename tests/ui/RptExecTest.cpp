// The state window of a long operation: the holder's cancel flag, texts after
// the window is gone, and the dialog form with and without cancelling.
#include "ui/UiTestUtil.h"
#include "ui/TabEdTestUtil.h"

#include "admin/win/RptExecWin.h"
#include "common/OperationProgress.h"
#include "ui/RptExecWinDlg.h"
#include "ui/SetRptExecWin.h"
#include "net/Obmen.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/SysAdm.h"
#include "MModem.h"
#include "common/MRunner.h"
#include "support/PtyPeer.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "app/SysLoad.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Each test starts from the loaded window descriptions and a screen of 1280 by 800, the numbers
// the placement checks below count from.
class RptExec : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions()); // the state window's description among them
        // Being static, this is parsed by the first test to get here and the result is kept for
        // the rest of the process, so one failed parse fails every later test of the fixture too.
        static bool ours = parseDescriptionFile(":/data/sys/panelwins.xml");
        ASSERT_TRUE(ours);
    }
    ScreenSize screen{1280, 800};
};

// Finds the window by looking through the application's top-level widgets, for tests that hold no
// pointer to it. A hidden window is passed over, so null means none is on the screen, not that
// none exists.
RptExecWin *shown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RptExecWin *>(w); r && r->isVisible())
            return r;
    return nullptr;
}

// Stands in for real programs while it lives: the constructor makes it the current runner, and the
// destructor leaves none current rather than putting an earlier one back.
class UpRunner : public MRunner
{
public:
    UpRunner() { MRunner::setCurrent(this); }
    ~UpRunner() override { MRunner::setCurrent(nullptr); }
    bool startProcess(QProcess *process, const QString &, const QStringList &, int timeoutMs) override
    {
        // The program asked for is ignored and a shell that sleeps 30 seconds is started instead,
        // so the process outlives the 5 second connection timeout set in the dial test. Only the
        // caller's start timeout is passed on.
        return MRunner::startProcess(process, "/bin/sh", {"-c", "sleep 30"}, timeoutMs);
    }
    int run(const QString &, const QStringList &, const QString &, int, const QString &, const QStringList &, bool) override
    {
        return 0; // the route change is not made here
    }
};


} // namespace

TEST_F(RptExec, HolderTurnsCancelIntoAFlag)
{
    QWidget parent;
    parent.resize(1280, 800);
    SetRptExecWin h;
    // Starts as true so that the check after setWin proves the flag was cleared, not merely left
    // alone.
    bool cancel = true;
    ASSERT_TRUE(h.setWin(&parent, "Запрос в ЕГАИС", &cancel, true));
    EXPECT_FALSE(cancel) << "a new operation starts not cancelled";
    ASSERT_TRUE(h.rptWin);
    EXPECT_EQ(h.rptWin->title->text(), "Запрос в ЕГАИС");
    h.setState("Ожидание ответа");
    EXPECT_EQ(h.rptWin->state->text(), "Ожидание ответа");
    EXPECT_FALSE(h.rptWin->otmena->isHidden());
    h.rptWin->otmena->click();
    EXPECT_TRUE(cancel);
    // Cleared by hand, so that Escape is seen to set the flag by itself and not through the click
    // before it.
    cancel = false;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(h.rptWin, &esc);
    EXPECT_TRUE(cancel);
    // The same holder is given a second operation without delWin in between: the flag set by
    // Escape must be cleared again and the button hidden. The window is read through h.rptWin
    // afresh, not through a pointer saved earlier.
    ASSERT_TRUE(h.setWin(&parent, "Снова", &cancel, false));
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(h.rptWin->otmena->isHidden());
    QCoreApplication::sendEvent(h.rptWin, &esc);
    EXPECT_FALSE(cancel) << "not cancellable: Escape does nothing";
    h.delWin();
    EXPECT_FALSE(h.rptWin);
    EXPECT_FALSE(h.rptWinOk);
    // With the window gone, late texts and a second delWin must pass harmlessly, since an
    // operation may still report after its window was closed.
    h.setState("после");
    h.setTitle("после");
    h.delWin();
    ASSERT_TRUE(h.setWin(&parent, "Без флага", nullptr, true));
    h.slOtmena();  // no flag: nothing to set
}

TEST_F(RptExec, DialogCancelsOnlyWhenAllowed)
{
    for (bool cancellable : {true, false}) {
        bool ok = false;
        RptExecWinDlg dlg(&ok, nullptr, cancellable);
        ASSERT_TRUE(ok);
        EXPECT_EQ(dlg.lbTitle->text(), "Состояние отчёта");
        EXPECT_EQ(dlg.pbOtmena->isHidden(), !cancellable);
        EXPECT_EQ(dlg.pos(), QPoint((1280 - dlg.width()) / 2, (800 - dlg.height()) / 2));
        QSignalSpy spy(&dlg, &RptExecWinDlg::snOtmena);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The handler is called directly, so the result does not depend on which widget has the
        // focus.
        dlg.keyPressEvent(&esc);
        QKeyEvent shiftEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
        dlg.keyPressEvent(&shiftEsc);
        if (cancellable)
            dlg.pbOtmena->click();
        // Three inputs but two signals when cancelling is allowed: plain Escape and the click
        // count, Escape with Shift does not. When it is not allowed, neither key press gives a
        // signal.
        EXPECT_EQ(spy.size(), cancellable ? 2 : 0);
    }
}

// The last constructor argument picks the relation by the middle part of its name. Only the second
// number of "lvu" matters here: "0,120" gives y 120 and "-5,7" gives y 7, while x stays centred.
// With a single number, "9", or an empty name, y is centred as well.
TEST_F(RptExec, ThePlacementRelationPlacesTheWindow)
{
    QTemporaryDir dir;
    const QString fn = dir.path() + QStringLiteral("/place.xml");
    ASSERT_TRUE(z7test::writeBytes(fn, QStringLiteral("<docs>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/У/Параметры\"><ri n=\"lvu\" v=\"0,120\"/></nr>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/Л/Параметры\"><ri n=\"lvu\" v=\"-5,7\"/></nr>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/Ц/Параметры\"><ri n=\"lvu\" v=\"9\"/></nr>"
                                              "</docs>")
                                   .toUtf8()));
    ASSERT_TRUE(parseDescriptionFile(fn));
    QWidget parent;
    parent.resize(1280, 800);
    struct Case {
        const char *name;
        bool centreY;
        int y;
    };
    for (const Case &c : {Case{"У", false, 120}, Case{"Л", false, 7}, Case{"Ц", true, 0}, Case{"", true, 0}}) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        RptExecWin w(&ok, &parent, false, QString::fromUtf8(c.name));
        ASSERT_TRUE(ok);
        EXPECT_EQ(w.x(), (1280 - w.width()) / 2);
        EXPECT_EQ(w.y(), c.centreY ? (800 - w.height()) / 2 : c.y);
        EXPECT_TRUE(w.otmena->isHidden());
    }
}

// The window the model's long operations open through the ground-floor
// hook: title, state line, "Отмена" and Escape reach the operation.
TEST_F(RptExec, ModelOperationWindow)
{
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    int cancels = 0;
    // Counts the calls instead of setting a flag, so that two cancels can be told from one.
    OperationProgress *p = openOperationProgress(&parent, QStringLiteral("Пинпад. Продажа"), [&] { ++cancels; });
    ASSERT_NE(p, nullptr);
    auto *w = parent.findChild<RptExecWin *>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->title->text(), QStringLiteral("Пинпад. Продажа"));
    p->setState(QStringLiteral("Пинпад. EFT: ВВЕДИТЕ ПИН."));
    EXPECT_EQ(w->state->text(), QStringLiteral("Пинпад. EFT: ВВЕДИТЕ ПИН."));
    if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
        w->grab().save(qEnvironmentVariable("Z7_SHOT"));
    w->otmena->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &esc);
    // The click neither closes the window nor uses up the callback: Escape after it is counted
    // too, which makes 2.
    EXPECT_EQ(cancels, 2);
    // The caller owns the returned object, and deleting it must remove the window at once: no
    // events are processed before the next check.
    delete p;
    EXPECT_EQ(parent.findChild<RptExecWin *>(), nullptr);
}

// The window system hands the keyboard on a moment after it is asked, in
// the order asked: a window shown and hidden before its turn came is then
// the active one though hidden, and one shown and deleted before its turn
// leaves the keyboard with no window when the turn comes. Whatever the order,
// the desk has the keyboard once the operation window is gone, unless a shown
// window took it meanwhile.
TEST_F(RptExec, TheOperationWindowGivesTheKeyboardBackWhateverTheOrder)
{
    z7test::GlobalsGuard g;
    // The global is pointed at a desk that lives for one pass of the loop only, so it is handed to
    // the guard before the first change.
    g.keep(pwidScMc);
    enum Order { Usual, GoneBeforeItsTurn, AnotherHidBeforeItsTurn, OpenedWhileAHiddenOneIsActive, AnotherTookIt };
    const struct {
        const char *name;
        Order order;
    } cases[] = {
        {"its activation came, then it went", Usual},
        {"it went before its activation came", GoneBeforeItsTurn},
        {"a window shown and hidden over it, active after it hid", AnotherHidBeforeItsTurn},
        {"opened while a hidden window was the active one", OpenedWhileAHiddenOneIsActive},
        {"a shown window took the keyboard meanwhile: it keeps it", AnotherTookIt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget desk;
        desk.setFocusPolicy(Qt::StrongFocus);
        desk.resize(1280, 800);
        desk.show();
        desk.activateWindow();
        // Activation comes asynchronously, so each pass waits until the desk really has the
        // keyboard before the order under test begins.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
        pwidScMc = &desk;
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.resize(300, 200);
        if (c.order == OpenedWhileAHiddenOneIsActive) {
            ASSERT_TRUE(leaveNoShownWindowActive(desk, other, true));
        }
        // Declared after the desk and the other window, so when an assertion leaves the pass early
        // the operation window goes before its parent.
        std::unique_ptr<OperationProgress> p(openOperationProgress(&desk, QStringLiteral("Пинпад. Возврат"), {}));
        ASSERT_NE(p, nullptr);
        // Shown after the operation window, so its activation is asked for later and comes last.
        // In the hiding case it is hidden again before any events are processed.
        if (c.order == AnotherHidBeforeItsTurn || c.order == AnotherTookIt) {
            other.show();
            if (c.order == AnotherHidBeforeItsTurn)
                other.hide();
        }
        // Lets the activations asked for so far arrive. Skipped in the one case where the
        // operation window must be deleted with its own still pending.
        if (c.order != GoneBeforeItsTurn)
            QCoreApplication::processEvents();
        if (c.order == AnotherHidBeforeItsTurn) {
            // Checks that the setup really produced the state wanted; otherwise the case would
            // pass without testing anything.
            ASSERT_EQ(QApplication::activeWindow(), &other) << "the hidden window is the active one";
        }
        p.reset();
        EXPECT_TRUE(keyboardBackAt(c.order == AnotherTookIt ? &other : &desk));
    }
}

TEST_F(RptExec, ModelCodeOpensOneWindowThroughTheHook)
{
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    Obmen obm;
    EXPECT_EQ(obm.term("Выгрузка", &parent), 0);
    ASSERT_NE(obm.window(), nullptr);
    OperationProgress *first = obm.window();
    RptExecWin *win = shown();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->title->text(), QString("Выгрузка"));
    EXPECT_TRUE(win->otmena->isHidden()) << "the link cannot be cancelled";
    ASSERT_EQ(obm.term("Другое", &parent), 0);
    // The second call also returns 0, but the window and its title stay those of the first:
    // "Другое" appears nowhere.
    EXPECT_EQ(obm.window(), first) << "a second call opens no other window";
    EXPECT_EQ(win->title->text(), QString("Выгрузка"));
    obm.closeRptExecWin();
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(RptExec, DialAtStartShowsTheModemWindow)
{
    QString err;
    ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kobmen.xml"), &err)) << err.toStdString();
    z7test::WorkDir wd;
    wd.keep(fileKesh);
    wd.keep(sysAdm);
    FileKesh fk;
    SysAdm sa;
    fileKesh = &fk;
    sysAdm = &sa;
    sa.setKeshFileAttr();
    z7test::PtyPeer pty;
    QTemporaryDir dev;
    // The pseudo-terminal is reached through a link with the file name of a serial device, and
    // this path serves both as the listed port and as the setting.
    const QString port = dev.filePath("ttyUSB0");
    ASSERT_TRUE(QFile::link(pty.slave(), port));
    // The lister holds a reference to the local port and is set for the whole class, so it has to
    // be taken off before the test returns.
    Obmen::setMdmPortLister([&] { return QStringList{"Не используется", port}; });
    Obmen obm;
    ASSERT_TRUE(obm.init());
    const QString ftp = sa.getBinFileName("Обмен/", "Параметры FTP");
    const QString mdm = sa.getBinFileName("Обмен/", "Модем");
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, "тип сети", "модем"));
    ASSERT_TRUE(fk.setReprToFile(mdm, 0, "установка связи", "при включении"));
    ASSERT_TRUE(fk.setReprToFile(mdm, 0, "порт", port));
    ASSERT_TRUE(fk.setReprToFile(mdm, 0, "таймаут установки связи", "00:00:05"));
    // Run a second time because the network type, port and timeout were written after the first
    // init.
    ASSERT_TRUE(obm.init());
    obm.setUsbSignal(true);
    ASSERT_TRUE(obm.mdminit());
    UpRunner runner;
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    QString title, state;
    // Fires while initAvtoriz is still waiting, so the dial has to process events. It copies the
    // texts while the window is up, then reports the ppp0 device, which lets the dial end well
    // before its 5 second timeout.
    QTimer::singleShot(200, [&] {
        if (RptExecWin *w = shown()) {
            title = w->title->text();
            state = w->state->text();
            shootWidget(w, "modem-dial");
        }
        obm.modem()->onDeviceAdd("ppp0");
    });
    EXPECT_TRUE(obm.initAvtoriz(&parent)) << obm.getLastMsg().toStdString();
    // Were the window not shown during the dial, both strings would still be empty here.
    EXPECT_EQ(title, QString("Модем."));
    EXPECT_EQ(state, QString("Дозвон, ждите."));
    EXPECT_EQ(shown(), nullptr) << "closed after the dial";
    obm.modemTerm();
    Obmen::setMdmPortLister(nullptr);
}
