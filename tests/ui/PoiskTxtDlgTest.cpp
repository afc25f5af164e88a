/*
 * Drives the text search dialog and its progress window by keys and clicks and reads the dialog's
 * own fields to see the result. A dialog blocks in exec, so a case queues its steps first, and
 * they run inside the modal loop; they have to close the dialog, or exec does not return. Values
 * needed afterwards are copied out by the steps or read from the dialog, which outlives exec. The
 * fixture sets the global dk_type and loads the descriptions before a dialog is built, since fonts
 * and keys come from them.
 */
#include "ui/PoiskTxtDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include "TabDlgTestUtil.h"
#include "admin/win/RptExecWin.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

namespace {

// Members are destroyed in reverse order, so the registry and the screen size go before the guard
// g, which stands first and is the last to go.
class PoiskTxtDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // The guard has to be given dk_type before the assignment below, or it would keep "dk7"
        // and not the earlier value.
        g.keep(dk_type);
        dk_type = QStringLiteral("dk7");
        reg.reset(new OwnRegistry({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                                   QStringLiteral(":/data/sys/stdkbd.xml.std"),
                                   QStringLiteral(":/data/sys/rptexec.xml"),
                                   uiFixture(QStringLiteral("tabdlg"), QStringLiteral("poisktxt.xml")),
                                   QStringLiteral(":/data/sys/poisktxtview.xml")}));
        ASSERT_TRUE(reg->ok);
    }
    // Builds the dialog over a fixture text without showing it. The result is checked with EXPECT
    // because ASSERT returns without a value and does not compile in a function that returns one.
    std::unique_ptr<PoiskTxtDlg> make(const QString &fixture, bool viewOnly = false)
    {
        bool ok = false;
        auto d = std::make_unique<PoiskTxtDlg>(uiFixture(QStringLiteral("tabdlg"), fixture), QStringLiteral("Отчёт"),
                                               nullptr, &ok, viewOnly, 1280, QStringLiteral("CENTER"));
        EXPECT_TRUE(ok);
        return d;
    }
    // Types the pattern and presses the search key in one direct call, so the row and the error
    // text can be read as soon as it returns.
    void find(PoiskTxtDlg *d, const QString &pattern)
    {
        d->lePoleObraz->setText(pattern);
        d->slInPsKey(InPsKey(QStringLiteral("POISK"), -1, InPsKey::Keyboard, QString()));
    }

    z7test::GlobalsGuard g;
    ScreenSize screen{1280, 800};
    std::unique_ptr<OwnRegistry> reg;
};

} // namespace

TEST_F(PoiskTxtDlgTest, OneLineFileAndCaseInsensitivePattern)
{
    auto d = make(QStringLiteral("oneline.txt"));
    EXPECT_EQ(d->tabWid->font().pointSize(), 20); // "Поиск по текст.файлу/Шрифт/TabWid/dk7"
    answerModal([&](QWidget *) {
        EXPECT_EQ(d->rowCount, 1);
        EXPECT_EQ(d->lbRecords->text(), QStringLiteral("Строк 1"));
        EXPECT_EQ(d->tabWid->item(0, 0)->text(), QStringLiteral("одна строка xAbz"));
        find(d.get(), QStringLiteral("ab"));
        EXPECT_EQ(d->errorText(), QString());
        EXPECT_EQ(d->curRow, 0);
        d->slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, InPsKey::Keyboard, QString()));
    });
    EXPECT_EQ(d->exec(), 0);
}

TEST_F(PoiskTxtDlgTest, RepeatedSearchMovesOn)
{
    // The fixture text has five lines, with hits at indexes 1 and 3. The same pattern goes to 1,
    // then to 3, and the third search finds nothing more.
    auto d = make(QStringLiteral("repeat.txt"));
    answerModal([&](QWidget *w) {
        find(d.get(), QStringLiteral("AB"));
        EXPECT_EQ(d->curRow, 1);
        shootWin(w, QStringLiteral("poisktxtdlg"));
        EXPECT_GE(smallestKey(w), 55);
        find(d.get(), QStringLiteral("AB"));
        EXPECT_EQ(d->curRow, 3);
        find(d.get(), QStringLiteral("AB"));
        EXPECT_EQ(d->errorText(), QStringLiteral("Образец не найден."));
        EXPECT_EQ(d->curRow, 4); // held at the last line
        d->slEsc();                // closes the error line
        d->slEsc();                // empties the pattern and starts at the current line again
        // An empty pattern is refused with its own message, which differs from the one for a
        // pattern without a hit.
        find(d.get(), QString());
        EXPECT_EQ(d->errorText(), QStringLiteral("Не задан образец."));
        d->slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, InPsKey::Keyboard, QString()));
    });
    static_cast<void>(d->exec()); // the case reads what the window did
}

TEST_F(PoiskTxtDlgTest, CancelWhileLoadingShowsNothing)
{
    QString big;
    // Enough lines for the indexing to be still under way when the cancel arrives.
    for (int i = 0; i < 5000; ++i)
        big += QStringLiteral("строка %1\n").arg(i);
    const QString path = g.path(QStringLiteral("big.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big.toUtf8());
    // Closed before the dialog is built, so that the buffered text is on the disk when the lines
    // are indexed.
    f.close();
    bool ok = false;
    PoiskTxtDlg d(path, QStringLiteral("Большой"), nullptr, &ok, false, 0, QString());
    ASSERT_TRUE(ok);
    // The progress window's Cancel, pressed while the lines are indexed.
    QTimer::singleShot(0, [&]() {
        // An ASSERT inside a lambda leaves the lambda only, so the case itself goes on to exec;
        // here it keeps a null window from being used.
        ASSERT_NE(d.rptWin, nullptr);
        d.rptWin->otmena->click();
    });
    // Should the viewer show after all, it is closed rather than waited on;
    // the guard goes with the test and touches no later dialog.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
        if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            w->reject();
    });
    guard.start(3000);
    EXPECT_EQ(d.exec(), 0);
    // Fewer lines than the text has means that the indexing stopped on the way and did not run to
    // its end before the cancel was noticed.
    EXPECT_LT(d.rowCount, 5000);
    EXPECT_FALSE(d.win->isVisible());
}

TEST_F(PoiskTxtDlgTest, EnterPrintsAndStays)
{
    auto d = make(QStringLiteral("repeat.txt"));
    QSignalSpy spy(d.get(), &PoiskTxtDlg::pechat);
    bool stillOpen = false;
    answerModal([&](QWidget *w) {
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent returns after the key has been handled, so the next line sees whether Return
        // closed the window. It must be read here, as the window is closed after exec in either
        // case.
        QCoreApplication::sendEvent(w, &ev);
        stillOpen = w->isVisible();
        d->slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, InPsKey::Keyboard, QString()));
    });
    static_cast<void>(d->exec()); // the case reads what the window did
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(stillOpen);
}

TEST_F(PoiskTxtDlgTest, ViewOnlyModeHasNoSearch)
{
    auto d = make(QStringLiteral("repeat.txt"), true);
    answerModal([&](QWidget *) {
        EXPECT_TRUE(d->isViewMode());
        EXPECT_EQ(d->prosmKeys.size(), 7); // the view-only block: six moves and ВЫХОД
        find(d.get(), QStringLiteral("ab"));
        EXPECT_EQ(d->curRow, 0);
        EXPECT_EQ(d->errorText(), QString());
        d->slInPsKey(InPsKey(QStringLiteral("FVNIZ"), -1, InPsKey::Keyboard, QString()));
        EXPECT_EQ(d->curRow, 4);
        d->slInPsKey(InPsKey(QStringLiteral("VIHOD"), -1, InPsKey::Keyboard, QString()));
    });
    EXPECT_EQ(d->exec(), 0);
}

TEST_F(PoiskTxtDlgTest, ProgressWindowCancelKeys)
{
    bool ok = false;
    RptExecWin w(&ok, nullptr, true, QStringLiteral("тест"));
    ASSERT_TRUE(ok);
    QSignalSpy spy(&w, &RptExecWin::snOtmena);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    QKeyEvent ctrlEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier);
    QCoreApplication::sendEvent(&w, &ctrlEsc);
    w.otmena->click();
    // Three inputs were given, Escape, Ctrl+Escape and the button, and two signals in all are
    // expected.
    EXPECT_EQ(spy.size(), 2);

    // With false as the third argument the window offers no cancel: the button is hidden and
    // Escape sends no signal.
    RptExecWin quiet(&ok, nullptr, false, QStringLiteral("тест"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(quiet.otmena->isHidden());
    QSignalSpy none(&quiet, &RptExecWin::snOtmena);
    QCoreApplication::sendEvent(&quiet, &esc);
    EXPECT_TRUE(none.isEmpty());
}
