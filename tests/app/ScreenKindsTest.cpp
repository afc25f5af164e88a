#include <gtest/gtest.h>

#include "AppTestUtil.h"

#include "app/SysLoad.h"
#include "app/TermProc.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>

TEST(ScreenKindsTest, KindsBySizeDefectAndGivenWord)
{
    z7test::GlobalsGuard g;
    keepScreen(g);
    struct Case
    {
        QList<QRect> screens;
        int defectW;
        int defectH;
        const char *kind;
        int width;
        int height;
        const char *kasKind;
        const char *dkKind;
    };
    const Case cases[] = {
        {{QRect(0, 0, 1024, 768)}, 0, 0, "", 1024, 768, "dk1p3", "dk15"},
        {{QRect(0, 0, 1366, 768)}, 0, 0, "", 1366, 768, "dk1p6", "dk1p6"},
        {{QRect(0, 0, 768, 1024)}, 0, 0, "", 768, 1024, "dk0p7", "dk0p7"},
        {{QRect(0, 0, 480, 800)}, 0, 0, "", 480, 800, "dk0p7", "dk0p7"},
        {{QRect(0, 0, 600, 800)}, 0, 0, "", 600, 800, "dk0p7", "dk7"},
        {{QRect(0, 0, 800, 600)}, 0, 0, "", 800, 600, "dk1p3", "dk14"},
        {{QRect(0, 0, 1920, 1200)}, 0, 0, "", 1920, 1200, "dk1p6", "dkap9"},
        {{QRect(0, 0, 1280, 800)}, 0, 0, "", 1280, 800, "dk1p6", "dk10"},
        {{QRect(0, 0, 1280, 800)}, 0, 40, "", 1280, 760, "dk1p6", "dk1p6"},
        {{QRect(0, 0, 1280, 800)}, 0, 40, "dk7", 1280, 760, "dk7", "dk7"},
    };
    TermProc tp;
    tp.vfdDevice = QStringLiteral("/nonexistent/lcd0");
    for (const Case &c : cases) {
        tp.initDkDpFrom(c.screens, 0);
        EXPECT_EQ(dko_width, c.screens.at(0).width());
        dkd_width = c.defectW;
        dkd_height = c.defectH;
        tp.resetKasDk(QString::fromLatin1(c.kind));
        tp.resetDk(QString::fromLatin1(c.kind));
        const std::string what = QStringLiteral("%1x%2 -%3x%4 %5")
                                     .arg(c.screens.at(0).width())
                                     .arg(c.screens.at(0).height())
                                     .arg(c.defectW)
                                     .arg(c.defectH)
                                     .arg(QString::fromLatin1(c.kind))
                                     .toStdString();
        EXPECT_EQ(dk_width, c.width) << what;
        EXPECT_EQ(dk_height, c.height) << what;
        EXPECT_EQ(kasdk_type, QString::fromLatin1(c.kasKind)) << what;
        EXPECT_EQ(dk_type, QString::fromLatin1(c.dkKind)) << what;
        EXPECT_EQ(dp_type, QString()) << what;
        EXPECT_EQ(pSecondScreen, nullptr);
    }
    dkd_width = dkd_height = 0;
}

TEST(ScreenKindsTest, SecondScreenGivesTheCustomerDisplayKind)
{
    z7test::GlobalsGuard g;
    keepScreen(g);
    struct Case
    {
        QRect second;
        const char *dpKind;
    };
    const Case cases[] = {{QRect(1024, 0, 720, 482), "dps.dp14"}, {QRect(1024, 0, 800, 600), "dps.dp14"},
                          {QRect(1024, 0, 1280, 800), "dps.dp10"}, {QRect(1024, 0, 1024, 768), "dps.dp15"},
                          {QRect(1024, 0, 1024, 600), "dps.dp1p3"}};
    TermProc tp;
    tp.vfdDevice = QStringLiteral("/nonexistent/lcd0");
    for (const Case &c : cases) {
        tp.initDkDpFrom({QRect(0, 0, 1024, 768), c.second}, 0);
        EXPECT_EQ(screenCount, 2);
        EXPECT_EQ(secondScreen, 1);
        ASSERT_NE(pSecondScreen, nullptr);
        EXPECT_EQ(pSecondScreen->geometry(), c.second);
        EXPECT_EQ(dk2_width, c.second.width());
        EXPECT_EQ(dk2_height, c.second.height());
        EXPECT_EQ(dp_type, QString::fromLatin1(c.dpKind));
        EXPECT_EQ(dk_type, QStringLiteral("dk15"));
    }
    // the primary screen second: the other one is the customer's
    tp.initDkDpFrom({QRect(0, 0, 720, 482), QRect(720, 0, 1280, 800)}, 1);
    EXPECT_EQ(secondScreen, 0);
    EXPECT_EQ(dk_width, 1280);
    EXPECT_EQ(dk_type, QStringLiteral("dk10"));
    EXPECT_EQ(dp_type, QStringLiteral("dps.dp14"));
    tp.initDkDpFrom({QRect(0, 0, 1024, 768)}, 0);
    EXPECT_EQ(pSecondScreen, nullptr);
}

TEST(ScreenKindsTest, MissingCustomerDisplayHasNoDots)
{
    TermProc tp;
    tp.vfdDevice = QStringLiteral("/nonexistent/lcd0");
    EXPECT_EQ(tp.intVFD_GetRowDots(), 0);
    EXPECT_EQ(tp.intVFD_GetColDots(), 0);
    // a file that is no display answers 0 as well
    QTemporaryDir tmp;
    tp.vfdDevice = tmp.filePath(QStringLiteral("lcd0"));
    QFile f(tp.vfdDevice);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(tp.intVFD_GetRowDots(), 0);
}

TEST(ScreenKindsTest, CursorWithoutTerminalParameters)
{
    TermProc tp;
    tp.fileParm = QStringLiteral("/nonexistent/termparm.kfg");
    tp.flCursor = tp.flKasCursor = true;
    // a missing parameters table leaves the cursor hidden
    tp.setCursor();
    EXPECT_FALSE(tp.flCursor);
    EXPECT_FALSE(tp.flKasCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    tp.setKasCursor();
    tp.cursorOn();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    tp.cursorOn();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    tp.cursorOff();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
}
