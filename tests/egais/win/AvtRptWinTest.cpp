// The automatic-run windows and the rests requests list under the offscreen
// platform: the state window's widgets and keys, the start dialog's keys,
// and a declined deletion in the requests list.

#include "../EgaisZsoEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "egais/writeoff/win/AvtRptExecWin.h"
#include "egais/writeoff/win/AvtRptZaprWin.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace z7test;

const QString kZapr = QStringLiteral("Алкоголь/Автоматическое получение остатков/Запрос");

// Loads the descriptions and styles the real windows are built from, for a screen of 1280 by 800.
// The cases drive those windows with key presses and clicks, mostly from callbacks that run while
// the window's own call is still blocking.
class AvtRptWinTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        // The globals are handed to keep() before this fixture points them at its own members, so
        // that it sees their former values.
        g.keep(nastrterm);
        g.keep(progStyles);
        g.keep(AvtRptServices::services);
        nastrterm = &nt;
        ASSERT_TRUE(loadAll());
        SysLoad::setRaznConst();
        // The descriptions are parsed after loadAll() and setRaznConst(), and styles.init()
        // follows once style.xml is in. StartDialogMapsItsKeys repeats the loading order when it
        // rebuilds the table.
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisostscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        parent.resize(1280, 800);
    }
    ScreenSize screen{1280, 800};
    ProgStyles styles;
    QWidget parent;
    // The shown window with a table.
    static QWidget *tableWindow()
    {
        // Searches all top-level windows instead of asking for the active one, which the offscreen
        // platform may not have set. Gives nullptr while no visible window holds a table.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->findChild<QTableWidget *>())
                return t;
        return nullptr;
    }
};

// Answers every question with "Нет" and keeps the real table windows.
class DeclineServices : public EgaisWinServicesWin
{
public:
    // Records the title and text of the question, joined by "|", so that a case can check both
    // what was asked and how often.
    int errCase(const QString &title, const QString &text, const QString &, const QString &, QWidget *) override
    {
        asked << title + QLatin1Char('|') + text;
        return 2;
    }
    QStringList asked;
};

} // namespace

TEST_F(AvtRptWinTest, StateWindowShowsItsSevenWidgetsAndStopsOnEscapeOnlyWithTheButton)
{
    for (bool ostanov : {false, true}) {
        bool ok = false;
        AvtRptExecWin w(&ok, nullptr, ostanov);
        ASSERT_TRUE(ok);
        w.show();
        EXPECT_EQ(w.size(), QSize(1280, 780));
        EXPECT_EQ(w.title->geometry(), QRect(10, 5, 1100, 50));
        EXPECT_EQ(w.execTime->geometry(), QRect(1150, 5, 120, 50));
        // The message area ends at 170 + 530 = 700, exactly where the exit button begins.
        EXPECT_EQ(w.msg->geometry(), QRect(10, 170, 1260, 530));
        EXPECT_EQ(w.pbVihod->geometry(), QRect(660, 700, 600, 65));
        EXPECT_EQ(w.pbOstanov->isVisible(), ostanov);
        EXPECT_EQ(w.pbOstanov->text(), QStringLiteral("ОСТАНОВ"));
        // Two presses follow, a plain Escape and one with Shift. With the stop button they must
        // give one signal together, without it none.
        QSignalSpy spy(&w, &AvtRptExecWin::snOstanov);
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_EQ(spy.count(), ostanov ? 1 : 0);
    }
}

TEST_F(AvtRptWinTest, DriverRunsTheRealWindow)
{
    AvtRptExecWin::installServices();
    SetAvtRptExecWin drv;
    drv.tickMs = 0;
    ASSERT_TRUE(drv.setWin(&parent, QString(), QString(), QStringLiteral("Автоматическое получение остатков"), nullptr,
                           true));
    drv.setStateMsg(QStringLiteral("Запрос остатков склада"), QStringLiteral("Запрос отправлен"), 10, false);
    drv.addMsgAvtRptExeWin(QStringLiteral("Ответ получен"), false);
    auto *w = qobject_cast<AvtRptExecWin *>(QApplication::activeWindow() ? QApplication::activeWindow() : nullptr);
    // The active window may be missing or of another type, so a visible window of the right type
    // found here takes precedence.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && qobject_cast<AvtRptExecWin *>(t))
            w = qobject_cast<AvtRptExecWin *>(t);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title->text(), QStringLiteral("Автоматическое получение остатков"));
    // Only the end of the text is compared: the two messages on lines of their own, in the order
    // they were sent.
    EXPECT_TRUE(w->msg->toPlainText().endsWith(QStringLiteral("Запрос отправлен\nОтвет получен")));
    // With Z7_SHOT set to a directory, the window is also saved there as a picture; the checks do
    // not depend on it.
    if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
        w->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/avtrptexec.png"));
    QTest::mouseClick(w->pbOstanov, Qt::LeftButton);
    EXPECT_TRUE(drv.flagAvtOstanov);
    drv.setStateEnd(2, false);
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible to the
    // last check.
    QPointer<AvtRptExecWin> gone(w);
    QTest::mouseClick(w->pbVihod, Qt::LeftButton);
    EXPECT_FALSE(drv.avtRptExecWinOk);
    // No event loop runs here, so a deletion put off with deleteLater() would stay pending; this
    // carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(AvtRptWinTest, StartDialogMapsItsKeys)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mod;
        const char *pk;
        int result;   // -1 stays open
    } cases[] = {
        {Qt::Key_F3, Qt::NoModifier, "NACHAT", 1},     {Qt::Key_F5, Qt::NoModifier, "PRODOLGIT", 1},
        {Qt::Key_F10, Qt::NoModifier, "OTMENIT", 0},   {Qt::Key_Escape, Qt::NoModifier, "OTMENIT", 0},
        {Qt::Key_Escape, Qt::ControlModifier, "CTRL+ESC", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pk);
        // Starts at -1 so that the 0 checked below can only have been set by the constructor.
        int rc = -1;
        AvtRptZaprWin d(QStringLiteral("Автоматическое получение остатков"), kZapr,
                        QStringLiteral("Прошлый прогон не завершён."), &parent, &rc);
        ASSERT_EQ(rc, 0);
        QStringList keys;
        QObject::connect(&d, &AvtRptZaprWin::snKey, [&](const QString &k) { keys << k; });
        // exec() blocks until the dialog closes, so the keys are scheduled beforehand and run
        // inside its event loop. The captured locals outlive the call.
        QTimer::singleShot(30, [&] {
            // Another program key first: emitted, the dialog stays.
            d.pkKey(QStringLiteral("DN"));
            EXPECT_TRUE(d.win->isVisible());
            if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
                d.win->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/avtrptzapr.png"));
            QTest::keyClick(d.win, c.key, c.mod);
        });
        EXPECT_EQ(d.exec(), c.result);
        EXPECT_EQ(keys.value(keys.size() - 1), QString::fromLatin1(c.pk));
        // At least two: the "DN" that left the dialog open and the key that closed it.
        EXPECT_GE(keys.size(), 2);
    }
    // A description without its message label.
    delete tabDsr;
    tabDsr = nullptr;
    ASSERT_TRUE(loadAll());
    SysLoad::setRaznConst();
    QFile res(QStringLiteral(":/data/sys/kegaisostscr.xml"));
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(res.readAll());
    // Renaming the label is enough to make it missing; the constructor must then report 12 through
    // rc.
    text.replace(QStringLiteral("Запрос/в/Msg"), QStringLiteral("Запрос/в/Msg2"));
    writeBytes(g.path(QStringLiteral("scr.xml")), text.toUtf8());
    for (const char *f : {"style.xml", "errwin.xml", "helpklav.xml", "stdkbd.xml.std"})
        ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f)));
    ASSERT_TRUE(parseDescriptionFile(g.path(QStringLiteral("scr.xml"))));
    int rc = -1;
    AvtRptZaprWin d(QString(), kZapr, QString(), &parent, &rc);
    EXPECT_EQ(rc, 12);
}

TEST_F(AvtRptWinTest, DeclinedDeleteKeepsTheActAndMovesTheCursorDown)
{
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
    pointAtPeer(2);
    ASSERT_TRUE(startBoth());
    ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
    zso.flagZal = true;
    ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
    for (int n : {1, 2, 3})
        makeAct(n, QStringLiteral("квитанция получена"), QStringLiteral("k%1").arg(n));
    DeclineServices ws2;
    EgaisWinServices::services = &ws2;
    int rowAfter = -1;
    // zsZaprOst() returns only after the window has closed, so the key presses are prepared first
    // and their results are kept in locals for the checks after the call.
    whenActive(tableWindow, [&](QWidget *w) {
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            w->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/zsost.png"));
        // From the first row, Down goes to row 1, which is act 2. F8 asks about that act, and
        // after the "Нет" the cursor moves on to row 2 while the act stays.
        keyTo(w, Qt::Key_Down);
        keyTo(w, Qt::Key_F8);
        rowAfter = zso.zsCurRow;
        // The first key closes the error line, the next one the window.
        for (int i = 0; i < 2 && w->isVisible(); ++i)
            keyTo(w, Qt::Key_F10);
    });
    EXPECT_EQ(zso.zsZaprOst(&parent, true), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(ws2.asked, QStringList{QStringLiteral("Запрос остатков/Акты|Удалить акт?")});
    EXPECT_EQ(rowAfter, 2);
    EXPECT_TRUE(QFileInfo::exists(actFile(2, QStringLiteral("akti.bin"))));
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("ном.док.")).size(), 3);
}

TEST_F(AvtRptWinTest, RequestOfAPlaceOpensItsOneRecordWindow)
{
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
    pointAtPeer(2);
    ASSERT_TRUE(startBoth());
    ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
    EgaisWinServicesWin real;
    EgaisWinServices::services = &real;
    QString shown;
    whenActive(tableWindow, [&](QWidget *t) {
        QTableWidget *tw = t->findChild<QTableWidget *>();
        // item() gives nullptr for a cell that was never filled; the text then stays empty and the
        // comparison below fails instead of the test crashing.
        shown = tw->item(0, 0) ? tw->item(0, 0)->text().trimmed() : QString();
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            t->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/alkzapr.png"));
        keyTo(t, Qt::Key_Escape);
    });
    EXPECT_EQ(zso.alkZaprOst(QStringLiteral("Склад"), &parent), 0) << zso.getLastMsg().toStdString();
    // This case makes no act, so the place's single record has to say so.
    EXPECT_EQ(shown, QStringLiteral("нет акта"));
}

TEST_F(AvtRptWinTest, ProductListsWindowTypesAndClearsTheInn)
{
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
    pointAtPeer(2);
    ASSERT_TRUE(startBoth());
    ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
    EgaisWinServicesWin real;
    EgaisWinServices::services = &real;
    QString typed, afterEsc;
    bool stillOpen = false;
    // This window is recognised by its input field named INN, so tableWindow() is not used.
    whenActive([]() -> QWidget * {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->findChild<QLineEdit *>(QStringLiteral("INN")))
                return t;
        return nullptr;
    }, [&](QWidget *w) {
        auto *inn = w->findChild<QLineEdit *>(QStringLiteral("INN"));
        ASSERT_TRUE(inn);
        // One key may bring several characters: "7" followed by "00" must give "700".
        zso.slSpSpiski(QStringLiteral("7"), 0);
        zso.slSpSpiski(QStringLiteral("00"), 0);
        typed = inn->text();
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            w->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/innprd.png"));
        keyTo(w, Qt::Key_Escape);
        afterEsc = inn->text();
        // Read before any F10 is sent, to prove that Escape only cleared the field and did not
        // close the window.
        stillOpen = w->isVisible();
        // Sends F10 at most twice, and not again once the window has closed; zsSpSpiski() below
        // cannot return before that.
        for (int i = 0; i < 2 && w->isVisible(); ++i)
            keyTo(w, Qt::Key_F10);
    });
    EXPECT_EQ(zso.zsSpSpiski(&parent, true), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(typed, QStringLiteral("700"));
    EXPECT_TRUE(afterEsc.isEmpty());
    EXPECT_TRUE(stillOpen);
}
