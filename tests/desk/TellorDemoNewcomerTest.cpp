// A newcomer's shift on the demo folder, with the keys reaching the desk the
// way a person's do: through the window that holds the keyboard focus, so
// that a window left behind, a focus left on a hidden window or a key that
// passes a modal window shows here as it does at the till. The screen is
// shot to Z7_SHOT_DIR when it is set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see what a person sees).

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/FrSimPrn.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

class TellorDemoNewcomerTest : public z7test::DemoStartTest
{
protected:
    // The key goes to the window with the keyboard focus, through the window
    // system's path, where a modal window holds off the windows behind it.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
    {
        QCoreApplication::processEvents();
        QWindow *w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window has the keyboard";
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key(k), text, mods);
    }
    static void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            key(QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, QString(QLatin1Char(*c)));
    }
    static void shootScreen(const QString &name)
    {
        const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    static QWidget *keyboardWindow()
    {
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        return f ? f->window() : nullptr;
    }
    void sellBread()
    {
        type("4600000000015");
        key(Qt::Key_Return);
    }
    void opt(const char *name, const char *value)
    {
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QString::fromUtf8(name), QString::fromUtf8(value)));
    }
    QString err() const { return desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText; }
};

// The card payment's confirmation comes up over the desk with the keyboard:
// Return at the desk behind it does nothing, Return in it pays.
TEST_F(TellorDemoNewcomerTest, CardConfirmationIsOnTopWithTheKeys)
{
    opt("запрос подтверждения при оплате безналичными", "+");
    opt("печать чека", "+");
    openDesk(1111);
    ASSERT_EQ(keyboardWindow(), desk->kasWin);
    sellBread();
    const int lines = desk->pjcc->getRecCount();
    ASSERT_GT(lines, 0) << err().toStdString();

    bool asked = false;
    QString title;
    answerModal([&](QWidget *dlg) {
        asked = true;
        EXPECT_TRUE(dlg->isWindow());
        EXPECT_EQ(keyboardWindow(), dlg) << "the confirmation has the keyboard";
        EXPECT_TRUE(dlg->geometry().intersects(desk->kasWin->geometry()));
        shootScreen(QStringLiteral("newcomer-card-confirm"));
        // Return at the desk behind the window does not reach the desk.
        QTest::keyClick(desk->kasWin->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(desk->pjcc->getRecCount(), lines) << "a key reached the desk behind the confirmation";
        key(Qt::Key_Return);
    });
    key(Qt::Key_F6);
    EXPECT_TRUE(asked);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(keyboardWindow(), desk->kasWin) << "the desk has the keyboard back";
}

// After the login the desk shown has the keyboard: the first scan sells.
TEST_F(TellorDemoNewcomerTest, DeskTakesTheKeyboardAtLogin)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    bringForward(avt->window());
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    key(Qt::Key_Escape);  // a start-up message, if any, goes
    type("1111");
    key(Qt::Key_Return);
    Tellor *d = avt->tellor();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->kasActive) << avt->errorText().toStdString();
    EXPECT_EQ(keyboardWindow(), d->kasWin);
    type("4600000000015");
    key(Qt::Key_Return);
    EXPECT_GT(d->pjcc->getRecCount(), 0) << d->lastErrText.toStdString();
    shootScreen(QStringLiteral("newcomer-after-login"));
    d->kasWin->hide();
}

} // namespace
