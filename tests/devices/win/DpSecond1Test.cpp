// The second-screen display with the receipt table on a faked 1024 x 768
// monitor: the subtotal of each receipt type, the payment windows, the
// closed-desk panel and the advert slides driven by hand; a single screen
// and broken descriptions. With Z7_SHOT_DIR set (run under xvfb-run) the
// monitor is saved there as PNGs.
#include "SecondScreenTestUtil.h"

#include "devices/display/win/DpSecond1.h"
#include "support/TestFiles.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

using namespace z7test;

namespace {

class DpSecond1Test : public SecondScreenTest
{
protected:
    void SetUp() override { setUpScreen(QStringLiteral("scr2_1")); }
    QString cell(DpSecond1 &dp, int row, int col) const
    {
        QTableWidgetItem *it = dp.tekChek->item(row, col);
        return it ? it->text() : QString();
    }
    static bool shown(const Widget &w) { return w.widget && w.widget->isVisibleTo(w.widget->parentWidget()); }
};

} // namespace

TEST_F(DpSecond1Test, BuildsItsWindowsOnTheSecondMonitor)
{
    DpSecond1 dp;
    dp.setDpType();
    EXPECT_EQ(dp_type, QStringLiteral("scr2_1"));
    EXPECT_EQ(dp.dpCl, 20);
    EXPECT_EQ(dp.dpLp, 2);
    ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"), QStringLiteral("бегущая строка"))));
    QWidget *win = dp.mainWin.widget;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->objectName(), QStringLiteral("SecWinDp"));
    EXPECT_EQ(win->parentWidget(), monitor);
    EXPECT_EQ(win->geometry(), QRect(0, 20, 1024, 748));
    ASSERT_NE(dp.tekChek, nullptr);
    EXPECT_EQ(dp.tekChek->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(dp.tekChek->columnCount(), 4);
    ASSERT_NE(dp.poditog, nullptr);
    for (auto *pop : {&dp.win2, &dp.win21, &dp.win3, &dp.win4}) {
        ASSERT_NE(pop->wid.widget, nullptr);
        EXPECT_EQ(pop->wid.widget->parentWidget(), win);
        ASSERT_NE(pop->last, nullptr);
        ASSERT_NE(pop->icon, nullptr);
        EXPECT_FALSE(pop->icon->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_FALSE(shown(pop->wid));
    }
    EXPECT_EQ(dp.win4.captions.size(), 4);
    EXPECT_EQ(dp.win4.amounts.size(), 3);
    // no slides in a running-line mode: the closed desk stays on the monitor
    EXPECT_TRUE(win->isVisibleTo(monitor));
    EXPECT_TRUE(shown(dp.winNotWork));
    ASSERT_NE(dp.lbNotWork, nullptr);
    EXPECT_EQ(dp.lbNotWork->text(), QStringLiteral("Касса временно\r\nне работает"));
    EXPECT_LT(QFontMetrics(dp.lbNotWork->font()).horizontalAdvance(QStringLiteral("Касса временно")),
              dp.lbNotWork->width());
    EXPECT_EQ(dp.rek.count, 0);
    shoot(monitor, QStringLiteral("second_screen1_closed"));
}

TEST_F(DpSecond1Test, SubtotalFollowsTheReceiptType)
{
    DpSecond1 dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"))));
    const struct {
        int type;
        const char *subtotal;
    } cases[] = {{2, "150.00"}, {3, "-150.00"}, {4, "-150.00"}, {5, "150.00"}};
    for (const auto &c : cases) {
        receipt(c.type, {tov(goodsB, 2000, 6000), tov(goodsA, 1440, 9000)});
        dp.chekPosReg(chek.getRec(2), &chek, 2);
        EXPECT_EQ(dp.poditog->text(), QString::fromLatin1(c.subtotal)) << c.type;
    }
    EXPECT_FALSE(shown(dp.winNotWork));
    EXPECT_TRUE(dp.mainWin.widget->isVisibleTo(monitor));
    // a large amount gets a smaller font that fits the field, the next small
    // one the description's size again
    const int size = dp.poditog->font().pointSize();
    EXPECT_EQ(size, 80);
    receipt(2, {tov(goodsB, 1000, 987654321)});
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    EXPECT_EQ(dp.poditog->text(), QStringLiteral("9876543.21"));
    EXPECT_LT(dp.poditog->font().pointSize(), size);
    EXPECT_LT(QFontMetrics(dp.poditog->font()).horizontalAdvance(dp.poditog->text()), dp.poditog->width());
    receipt(2, {tov(goodsB, 2000, 6000), tov(goodsA, 1440, 9000)});
    dp.chekPosReg(chek.getRec(2), &chek, 2);
    EXPECT_EQ(dp.poditog->font().pointSize(), size);
    // the mirrored receipt, not the desk's, fills the table
    EXPECT_NE(dp.mirror.chek, &chek);
    EXPECT_EQ(dp.mirror.chek->getRecCount(), chek.getRecCount());
    EXPECT_EQ(cell(dp, 0, 0), QStringLiteral("Хлеб"));
    EXPECT_EQ(cell(dp, 0, 1), QStringLiteral("30.00"));
    EXPECT_EQ(cell(dp, 0, 2), QStringLiteral("2.000"));
    EXPECT_EQ(cell(dp, 0, 3), QStringLiteral("60.00"));
    EXPECT_EQ(cell(dp, 1, 0), QStringLiteral("Молоко"));
    receipt(2, {tov(goodsB, 2000, 6000), tov(goodsA, 1440, 9000), j().creSum1Rec(QStringLiteral("ITOG"), 15000, 0),
                j().creSum2Rec(QStringLiteral("NAL"), 20000, QString(), 0)});
    dp.chekPosReg(chek.getRec(4), &chek, -1);
    EXPECT_EQ(cell(dp, 2, 0), QStringLiteral("Итого"));
    EXPECT_EQ(cell(dp, 2, 3), QStringLiteral("150.00"));
    EXPECT_EQ(cell(dp, 3, 0), QStringLiteral("Наличные"));
    EXPECT_EQ(cell(dp, 3, 3), QStringLiteral("200.00"));
    dp.widOtkr(3, QStringLiteral("ИТОГО"), 15000, QStringLiteral("НАЛИЧНЫЕ"), 20000, QStringLiteral("СДАЧА"), 5000,
               QString(), 0);
    shoot(monitor, QStringLiteral("second_screen1_receipt"));
    // a receipt line without a receipt leaves an empty table and no subtotal
    dp.chekPosReg(QByteArray(), nullptr, 0);
    EXPECT_EQ(dp.mirror.chek->getRecCount(), 0);
    EXPECT_EQ(dp.poditog->text(), QStringLiteral("0.00"));
}

TEST_F(DpSecond1Test, PaymentWindows)
{
    DpSecond1 dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"))));
    dp.widOtkr(2, QStringLiteral("ИТОГО"), 15000, QStringLiteral("НАЛИЧНЫЕ"), 0, QString(), 0, QString(), 0);
    EXPECT_TRUE(shown(dp.win2.wid));
    EXPECT_EQ(dp.win2.captions.at(0)->text(), QStringLiteral("ИТОГО"));
    EXPECT_EQ(dp.win2.amounts.at(0)->text(), QStringLiteral("150.00"));
    EXPECT_EQ(dp.win2.captions.at(1)->text(), QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_EQ(dp.win2.last->text(), QString());
    dp.widOtkr(4, QStringLiteral("ИТОГО"), 15000, QStringLiteral("КАРТА"), 10000, QStringLiteral("НАЛИЧНЫЕ"), 0,
               QStringLiteral("ОСТАТОК"), 5000);
    EXPECT_TRUE(shown(dp.win4.wid));
    EXPECT_EQ(dp.win4.amounts.at(2)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dp.win4.captions.at(3)->text(), QStringLiteral("ОСТАТОК"));
    EXPECT_EQ(dp.win4.last->text(), QStringLiteral("50.00"));
    // an open window stays open; an unknown kind opens nothing
    EXPECT_TRUE(shown(dp.win2.wid));
    dp.widOtkr(7, QStringLiteral("X"), 1, QString(), 0, QString(), 0, QString(), 0);
    EXPECT_FALSE(shown(dp.win21.wid));
    EXPECT_FALSE(shown(dp.win3.wid));
    dp.widOtkr(21, QStringLiteral("ИТОГО"), 100, QStringLiteral("Оплатите картой"), 100, QString(), 0, QString(), 0);
    EXPECT_EQ(dp.win21.last->text(), QStringLiteral("1.00"));
    dp.widZakr();
    for (auto *pop : {&dp.win2, &dp.win21, &dp.win3, &dp.win4})
        EXPECT_FALSE(shown(pop->wid));
}

TEST_F(DpSecond1Test, SlidesCycleAtThePeriod)
{
    slides();
    DpSecond1 dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"))));
    EXPECT_EQ(dp.rek.slides, (QStringList{"1.png", "2.png", "3.png"}));
    QLabel *lab = dp.rek.label;
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->geometry(), QRect(0, 0, 1024, 768));
    // the closed desk starts the show at once, over the receipt
    EXPECT_EQ(dp.rek.state, 2);
    EXPECT_EQ(slideNo(lab), 1);
    EXPECT_TRUE(lab->isVisibleTo(monitor));
    EXPECT_FALSE(dp.mainWin.widget->isVisibleTo(monitor));
    EXPECT_EQ(dp.rek.timer->interval(), 5000);
    EXPECT_TRUE(dp.rek.timer->isActive());
    QList<int> seen;
    for (int i = 0; i < 3; ++i) {
        dp.slTimeout();
        seen << slideNo(lab);
    }
    EXPECT_EQ(seen, (QList<int>{2, 3, 1}));
    // reklama while the show runs does not restart it
    dp.reklama(0);
    dp.slTimeout();
    EXPECT_EQ(slideNo(lab), 2);
    dp.notWork();
    EXPECT_EQ(slideNo(lab), 1);

    // a receipt line ends the show and brings the receipt back
    receipt(2, {tov(goodsB, 1000, 3000)});
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    EXPECT_EQ(dp.rek.state, 0);
    EXPECT_FALSE(dp.rek.timer->isActive());
    EXPECT_FALSE(lab->isVisibleTo(monitor));
    EXPECT_TRUE(dp.mainWin.widget->isVisibleTo(monitor));
    // a late timeout changes nothing
    dp.slTimeout();
    EXPECT_FALSE(lab->isVisibleTo(monitor));
    // the pause after the receipt, cancelled by the next receipt line
    dp.reklama(0);
    EXPECT_EQ(dp.rek.state, 1);
    EXPECT_EQ(dp.rek.timer->interval(), 60000);
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    EXPECT_EQ(dp.rek.state, 0);
    EXPECT_FALSE(dp.rek.timer->isActive());
    // after the pause the show starts again at the first slide
    dp.reklama(0);
    dp.slTimeout();
    EXPECT_EQ(slideNo(lab), 1);
    EXPECT_EQ(dp.rek.state, 2);
}

TEST_F(DpSecond1Test, ABrokenSlideLeavesAnEmptyPictureAndTheShowGoesOn)
{
    slides();
    QFile bad(work.path() + QStringLiteral("/rekl/2.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a picture");
    bad.close();
    DpSecond1 dp;
    ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"))));
    EXPECT_EQ(slideNo(dp.rek.label), 1);
    dp.slTimeout();
    EXPECT_EQ(slideNo(dp.rek.label), 0);
    dp.slTimeout();
    EXPECT_EQ(slideNo(dp.rek.label), 3);
}

TEST_F(DpSecond1Test, SingleScreenStaysInert)
{
    screenCount = 1;
    DpSecond1 dp;
    dp.setDpType();
    EXPECT_TRUE(dp.init(parm(QStringLiteral("Второй экран1"))));
    EXPECT_EQ(dp.mainWin.widget, nullptr);
    EXPECT_EQ(dp.rek.timer, nullptr);
    EXPECT_TRUE(monitor->findChildren<QWidget *>().isEmpty());
    receipt(2, {tov(goodsB, 1000, 3000)});
    dp.notWork();
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    dp.reklama(0);
    dp.slTimeout();
    dp.widOtkr(2, QStringLiteral("ИТОГО"), 3000, QString(), 0, QString(), 0, QString(), 0);
    dp.widZakr();
    dp.term();
    EXPECT_TRUE(monitor->findChildren<QWidget *>().isEmpty());
}

TEST_F(DpSecond1Test, BrokenDescriptionsFailInit)
{
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    // no journal model: the copy of the receipt cannot start
    {
        Jrn *saved = jrn;
        jrn = nullptr;
        DpSecond1 dp;
        EXPECT_FALSE(dp.init(parm(QStringLiteral("Второй экран1"))));
        jrn = saved;
        EXPECT_EQ(dp.mirror.chek, nullptr);
        EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Второй экран1: Ошибки инициализации временного чека")));
    }
    // a description without the receipt table
    delete m.reg->removeXmlObj(QStringLiteral("Второй экран1/Осн.окно/в/TekChek"));
    {
        DpSecond1 dp;
        EXPECT_FALSE(dp.init(parm(QStringLiteral("Второй экран1"))));
        EXPECT_NE(dp.mainWin.widget, nullptr);
        EXPECT_EQ(dp.tekChek, nullptr);
    }
    // no main window at all
    delete m.reg->removeXmlObj(QStringLiteral("Второй экран1/Осн.окно"));
    DpSecond1 dp;
    EXPECT_FALSE(dp.init(parm(QStringLiteral("Второй экран1"))));
    EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Второй экран1: Нет окна.")));
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}
