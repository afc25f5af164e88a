// The display simulator window: its form and what the buyer's lines look
// like in it. With Z7_SHOT_DIR set (run under xvfb-run) the window is saved
// there as a PNG.
#include "common/Globals.h"
#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TypeDopOborudDpParam simParm(const QString &codec)
{
    TypeDopOborudDpParam p;
    p.name = QStringLiteral("Симулятор");
    p.codec = codec;
    p.advPauseMs = 60000;
    p.advPeriodMs = 100;
    p.advText = QStringLiteral("Спасибо за покупку.");
    return p;
}

QString text(DpSimul &dp, int n)
{
    return dp.win->text(n);
}

} // namespace

TEST(DpSimul, WindowFormAndGeometry)
{
    dp_cl = 0;
    dp_lp = 0;
    dp_type.clear();
    DpSimul dp;
    dp.setDpType();
    EXPECT_EQ(dp_cl, 20);
    EXPECT_EQ(dp_lp, 2);
    EXPECT_EQ(dp_type, QStringLiteral("dp2"));
    ASSERT_TRUE(dp.init(simParm(QStringLiteral("WIN1251"))));
    ASSERT_NE(dp.win, nullptr);
    EXPECT_EQ(dp.win->objectName(), QStringLiteral("DpSimulWin"));
    // FIXED: the title spells the buyer's display right.
    EXPECT_EQ(dp.win->windowTitle(), QStringLiteral("Дисплей покупателя: симулятор"));
    EXPECT_EQ(dp.win->maximumSize(), QSize(297, 150));
    EXPECT_TRUE(dp.win->isVisible());
    // it shows without taking the keyboard
    EXPECT_TRUE(dp.win->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    for (int n = 1; n <= 4; ++n) {
        QLineEdit *e = dp.win->findChild<QLineEdit *>(QStringLiteral("line%1").arg(n));
        ASSERT_EQ(e, dp.win->line(n));
        EXPECT_EQ(e->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(e->font().pointSize(), 16);
        EXPECT_EQ(e->geometry(), QRect(5, 5 + 35 * (n - 1), 286, 26));
        EXPECT_EQ(e->isVisible(), n <= 2) << n;
    }
    // the window fits its two visible lines
    EXPECT_LE(dp.win->height(), 150);
    EXPECT_GE(dp.win->height(), 66);
}

TEST(DpSimul, ShowsTheLinesAsGiven)
{
    DpSimul dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(simParm(QStringLiteral("UTF8"))));
    dp.notWork();
    EXPECT_EQ(text(dp, 1), QStringLiteral("Касса временно      "));
    EXPECT_EQ(text(dp, 2), QStringLiteral("не работает         "));
    QList<TypeFrDpStr> one = DplPok::plainLines({QStringLiteral("Хлеб")});
    dp.setLines(&one, true);
    EXPECT_EQ(text(dp, 1), QStringLiteral("Хлеб"));
    EXPECT_EQ(text(dp, 2), QString());
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (!dir.isEmpty()) {
        QList<TypeFrDpStr> sale = DplPok::plainLines({"Хлеб          30.00", "Подитог      155.00"});
        dp.setLines(&sale, true);
        EXPECT_TRUE(dp.win->grab().save(QDir(dir).filePath(QStringLiteral("display_simulator.png"))));
        dp.setLines(&one, true);
    }
    // more lines than the glass has leave it as it was
    QList<TypeFrDpStr> five = DplPok::plainLines({"1", "2", "3", "4", "5"});
    dp.setLines(&five, true);
    EXPECT_EQ(text(dp, 1), QStringLiteral("Хлеб"));
    // the advert scrolls the first field, the second stays blank
    dp.reklama(0);
    dp.slTimeout();
    dp.slTimeout();
    EXPECT_EQ(text(dp, 1), QStringLiteral("пасибо за покупку. С"));
    EXPECT_EQ(text(dp, 2), QString(20, QLatin1Char(' ')));
    // the code page changes nothing in the window
    dp.setCodec(QStringLiteral("IBM866"));
    dp.notWork();
    EXPECT_EQ(text(dp, 1), QStringLiteral("Касса временно      "));
}

// A hidden window (the simulators' panel closed) takes the lines into its
// fields when it is shown; what the display holds is known all along.
TEST(DpSimul, AHiddenWindowShowsTheLastLinesWhenShown)
{
    DpSimul dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(simParm(QStringLiteral("UTF8"))));
    ASSERT_TRUE(dp.win->isVisible());
    QList<TypeFrDpStr> first = DplPok::plainLines({QStringLiteral("Хлеб          30.00"), QStringLiteral("Подитог       30.00")});
    dp.setLines(&first, true);
    dp.win->hide();
    QList<TypeFrDpStr> second = DplPok::plainLines({QStringLiteral("Молоко        62.50"), QStringLiteral("Подитог       92.50")});
    dp.setLines(&second, true);
    EXPECT_EQ(dp.win->text(1), QStringLiteral("Молоко        62.50"));
    EXPECT_EQ(dp.win->text(2), QStringLiteral("Подитог       92.50"));
    EXPECT_EQ(dp.win->text(3), QString());
    dp.win->show();
    EXPECT_EQ(dp.win->line(1)->text(), QStringLiteral("Молоко        62.50"));
    EXPECT_EQ(dp.win->line(2)->text(), QStringLiteral("Подитог       92.50"));
    EXPECT_EQ(dp.win->text(1), QStringLiteral("Молоко        62.50"));
    // shown, a line goes into its field at once
    QList<TypeFrDpStr> one = DplPok::plainLines({QStringLiteral("Итог          92.50")});
    dp.setLines(&one, true);
    EXPECT_EQ(dp.win->line(1)->text(), QStringLiteral("Итог          92.50"));
    EXPECT_EQ(dp.win->line(2)->text(), QString());
}
