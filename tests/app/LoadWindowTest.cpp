/*
 * Checks the loader's start-up window: its form, its layout on different screens, the row of
 * progress stars, and the window that lists the messages on a fatal stop. ScreenSize passes a
 * width, a height and a screen kind through the globals, and setSysLoadWin then builds and shows
 * the window from them. The log calls, their flags and the message list are static in SysLoad, so
 * the tests that change them also reset them. Windows made by a loader are deleted by the test
 * itself.
 */
#include <gtest/gtest.h>

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "ui/ErrLoadWin.h"
#include "app/SysLoadWin.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Screen globals set for one test and put back afterwards.
class ScreenSize
{
public:
    // Declare it before the loader: locals are destroyed in reverse order, so the old screen
    // values return only after the loader is gone.
    ScreenSize(int w, int h, const QString &kind)
        : savedW(dk_width)
        , savedH(dk_height)
        , savedKind(dk_type)
    {
        dk_width = w;
        dk_height = h;
        dk_type = kind;
    }
    ~ScreenSize()
    {
        dk_width = savedW;
        dk_height = savedH;
        dk_type = savedKind;
    }

private:
    int savedW;
    int savedH;
    QString savedKind;
};

} // namespace

TEST(LoadWindowTest, FormOfTheLoadWindow)
{
    SysLoadWin form;
    EXPECT_EQ(form.objectName(), QStringLiteral("SysLoadWin"));
    EXPECT_EQ(form.size(), QSize(600, 800));
    QLabel *main = form.findChild<QLabel *>(QStringLiteral("Main"));
    ASSERT_NE(main, nullptr);
    // The box leaves 18 above and below: 800 - 2 * 18 = 764.
    EXPECT_EQ(main->geometry(), QRect(0, 18, 600, 764));
}

TEST(LoadWindowTest, LayoutOnTwoScreens)
{
    {
        ScreenSize screen(600, 800, QStringLiteral("dk7"));
        SysLoad loader;
        loader.setSysLoadWin();
        ASSERT_TRUE(loader.loadWin && loader.lblMain);
        EXPECT_TRUE(loader.loadWin->isVisible());
        EXPECT_TRUE(loader.loadWin->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(loader.loadWin->geometry().size(), QSize(600, 800));
        EXPECT_EQ(loader.lblMain->geometry(), QRect(0, 18, 600, 764));
        EXPECT_EQ(loader.lblVersion->geometry(), QRect(50, 260, 500, 180));
        EXPECT_EQ(loader.lblSection->geometry(), QRect(50, 440, 500, 30));
        EXPECT_EQ(loader.lblProgress->geometry(), QRect(50, 480, 500, 20));
        EXPECT_EQ(loader.lblVersion->font().pointSize(), 30);
        EXPECT_EQ(loader.lblSection->font().pointSize(), 20);
        EXPECT_EQ(loader.lblProgress->font().pointSize(), 18);
        EXPECT_EQ(loader.lblVersion->text(), QStringLiteral("Ostrivan Tellor\nверсия %1\nот %2 %3")
                                                 .arg(kas_versionplus, kas_date, kas_time));
        EXPECT_EQ(loader.lblSection->styleSheet(),
                  QStringLiteral("color: rgb(66,66,66); background: rgb(243,239,239)"));
        delete loader.loadWin;
    }
    {
        ScreenSize screen(768, 1024, QStringLiteral("dk0p7"));
        SysLoad loader;
        loader.setSysLoadWin();
        // sx = 1.28: a box 768 wide, margin 20
        EXPECT_EQ(loader.lblMain->geometry(), QRect(0, 20, 768, 984));
        // Sizes and tops are scaled and cut to whole numbers, while the left edge stays at 50: 260
        // * 1.28 = 332.8 gives 332, 180 * 1.28 = 230.4 gives 230, and the font 30 * 1.28 = 38.4
        // gives 38.
        EXPECT_EQ(loader.lblVersion->geometry(), QRect(50, 332, 640, 230));
        EXPECT_EQ(loader.lblProgress->geometry(), QRect(50, 614, 640, 25));
        EXPECT_EQ(loader.lblVersion->font().pointSize(), 38);
        delete loader.loadWin;
    }
    {
        ScreenSize screen(1920, 1200, QStringLiteral("dkap9"));
        SysLoad loader;
        loader.setSysLoadWin();
        // On this wide screen the box is 900 wide and centred, (1920 - 900) / 2 = 510, with the
        // margin of 20 above and below: 1200 - 40 = 1160.
        EXPECT_EQ(loader.lblMain->geometry(), QRect(510, 20, 900, 1160));
        EXPECT_EQ(loader.lblVersion->font().pointSize(), 30);
        EXPECT_EQ(loader.lblSection->font().pointSize(), 12);
        EXPECT_EQ(loader.lblProgress->font().pointSize(), 10);
        delete loader.loadWin;
    }
}

TEST(LoadWindowTest, ProgressGrowsWithLoggedLines)
{
    ScreenSize screen(600, 800, QStringLiteral("dk7"));
    SysLoad loader;
    SysLoad *saved = sysload;
    // The static log calls take no loader, so the global has to name this one while they run. Only
    // EXPECT checks follow, so a failed one still reaches the line that puts the old pointer back.
    sysload = &loader;
    loader.setSysLoadWin();
    loader.toppsrazdel(QStringLiteral("Инициализация ФР"));
    EXPECT_EQ(loader.lblSection->text(), QStringLiteral("Инициализация ФР"));
    // the log lines take the next steps while the window is shown
    SysLoad::flLoadWin = true;
    for (int i = 1; i < 11; ++i)
        SysLoad::logText(QStringLiteral("строка %1").arg(i));
    EXPECT_EQ(loader.lblProgress->text(), QStringLiteral("*"));
    for (int i = 11; i < 45; ++i)
        SysLoad::logErrT(QStringLiteral("ошибка %1").arg(i));
    // The loops log 10 + 34 = 44 lines, and one step was counted before them. The label still
    // shows one star at 45 steps; the next step brings the second.
    EXPECT_EQ(loader.progressStars.size(), 45);
    EXPECT_EQ(loader.lblProgress->text(), QStringLiteral("*"));
    loader.logPoint();
    EXPECT_EQ(loader.lblProgress->text(), QStringLiteral("**"));
    loader.toppsstroka(QStringLiteral("не показывается"));
    EXPECT_EQ(loader.lblProgress->text(), QStringLiteral("**"));
    SysLoad::flLoadWin = false;
    loader.logPoint();
    SysLoad::logText(QStringLiteral("после загрузки"));
    EXPECT_EQ(loader.progressStars.size(), 47);
    sysload = saved;
    delete loader.loadWin;
}

TEST(LoadWindowTest, FatalStopListsTheMessages)
{
    ScreenSize screen(600, 800, QStringLiteral("dk7"));
    SysLoad loader;
    loader.setSysLoadWin();
    loader.setErrLoadWin();
    ASSERT_NE(loader.errLoadWin, nullptr);
    EXPECT_FALSE(loader.errLoadWin->isVisible());
    EXPECT_EQ(loader.errLoadWin->pos(), QPoint(0, 0));
    SysLoad::loadMsgList = QStringList{QStringLiteral("Нет пути для рабочих папок."), QStringLiteral("вторая строка")};
    QSignalSpy stop(&loader, &SysLoad::snVihod);

    QStringList shown;
    bool leftHidden = false;
    QString rightText;
    bool loadHidden = false;
    // Queued before setFatalError, because that call returns only after the window is closed. The
    // lambda runs inside it, so its references to the locals stay valid.
    QTimer::singleShot(50, [&]() {
        ErrLoadWin *win = loader.errLoadWin;
        shown = win->teErrors->toPlainText().split(QLatin1Char('\n'));
        QPushButton *left = win->pbCancel;
        QPushButton *right = win->pbOK;
        leftHidden = !left->isVisible();
        rightText = right->text();
        loadHidden = !loader.loadWin->isVisible();
        // Clicked last, so that everything above is read while the window is still open.
        right->click();
    });
    // Lowered first, so that the raised flag checked below comes from this call.
    SysLoad::flEarlyExit = false;
    loader.setFatalError();
    EXPECT_EQ(shown, SysLoad::loadMsgList);
    EXPECT_TRUE(leftHidden);
    EXPECT_EQ(rightText, QStringLiteral("ЗАВЕРШИТЬ"));
    EXPECT_TRUE(loadHidden);
    EXPECT_TRUE(SysLoad::flEarlyExit);
    EXPECT_EQ(stop.count(), 1);
    SysLoad::flEarlyExit = false;
    // The list is shared by the whole process; left filled, it would carry these lines into later
    // tests.
    SysLoad::loadMsgList.clear();
    delete loader.errLoadWin;
    delete loader.loadWin;
}
