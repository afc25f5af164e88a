// The programmable keyboard: the three generated descriptions, the keys it
// builds in its dialog, double keys and their hidden neighbours, captions
// and style texts.
#include "ui/UiTestUtil.h"

#include "support/TestFiles.h"
#include "ui/KbdProg.h"
#include "ui/KbdWin.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class KbdProgT : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadUiDescriptions()); }

    QPushButton *key(int k, int c, int r) const
    {
        return win.findChild<QPushButton *>(QString("pbK%3X%1Y%2").arg(c).arg(r).arg(k));
    }

    ScreenSize screen{1280, 800};
    KbdWin win{"KbdWin"};
    KbdProg kp;
};

} // namespace

TEST_F(KbdProgT, GeneratedTextsAndTheBuiltKeys)
{
    ASSERT_EQ(win.size(), QSize(600, 782));
    ASSERT_TRUE(kp.paintKbd("Функции", {4, 2}, {600, 0}, {165, 125}, {5, 5}, &win));
    EXPECT_EQ(kp.xmlZag.toUtf8(), z7test::fixture("kbdprog", "zag.xml"));
    EXPECT_EQ(kp.xmlKb.toUtf8(), z7test::fixture("kbdprog", "kb.xml"));
    EXPECT_EQ(kp.xmlExit.toUtf8(), z7test::fixture("kbdprog", "exit.xml"));
    QLabel *title = win.findChild<QLabel *>("KbdZagWid");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width(), 580);
    EXPECT_EQ(title->text(), "Функции");
    ASSERT_TRUE(kp.prgWid.widget);
    EXPECT_EQ(kp.prgWid.widget->pos(), QPoint(600, 0));
    EXPECT_EQ(kp.kbKeys.size(), 9);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_TRUE(key(100, c, r)) << c << "," << r;
    ASSERT_TRUE(key(200, 1, 1));
    EXPECT_EQ(getPk({200, 1, 1}, &kp.kbKeys), "VIHOD");
    EXPECT_EQ(getPk({100, 3, 2}, &kp.kbKeys), "FK3_2");

    ASSERT_TRUE(kp.setBut({1, 1}, {2, 1}, {5, 5}, "Сторно\\чека", "KasKlFunkc", 0, QString(), false));
    ASSERT_TRUE(kp.setBut({3, 1}, {1, 2}, {5, 5}, "Итог", "color: rgb(047,046,046); background: rgb(245,222,179)", 0, QString(),
              false));
    win.resize(1280, 800);
    win.show();
    shootWidget(&win, "kbdprog");
    QSignalSpy spy(&win, &KbdWin::kbkxy);
    key(100, 3, 2)->click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TypeKXY>(), (TypeKXY{100, 3, 2}));
}

TEST_F(KbdProgT, PositionBelowOrAtTheLeftEdge)
{
    ASSERT_TRUE(kp.paintKbd("Функции", {4, 2}, {600, 630}, {165, 125}, {5, 5}, &win));
    EXPECT_EQ(kp.prgWid.widget->y(), 100);
    KbdWin other("KbdWin");
    KbdProg kp2;
    ASSERT_TRUE(kp2.paintKbd("Функции", {2, 1}, {0, 0}, {100, 100}, {5, 5}, &other));
    EXPECT_EQ(other.findChild<QLabel *>("KbdZagWid")->width(), 580) << "the dialog's width minus 20";
    KbdProg none;
    EXPECT_FALSE(none.paintKbd("Функции", {2, 1}, {0, 0}, {100, 100}, {5, 5}, nullptr));
}

TEST_F(KbdProgT, DoubleKeyHidesItsNeighbours)
{
    ASSERT_TRUE(kp.paintKbd("Функции", {4, 2}, {600, 0}, {165, 125}, {5, 5}, &win));
    QPushButton *k11 = key(100, 1, 1);
    const QRect g = k11->geometry();
    ASSERT_TRUE(kp.setBut({1, 1}, {2, 2}, {5, 5}, "Итог", WidStyle(), 20, QString(), false));
    EXPECT_EQ(k11->geometry(), QRect(g.x(), g.y(), 2 * g.width() + 5, 2 * g.height() + 5));
    for (ParaXY p : {ParaXY{2, 1}, ParaXY{1, 2}, ParaXY{2, 2}}) {
        EXPECT_FALSE(kp.isButVis(p));
        EXPECT_TRUE(kp.setBut(p, {1, 1}, {5, 5}, "x", WidStyle(), 20, QString(), false));
        EXPECT_TRUE(key(100, p.x, p.y)->isHidden());
    }
    // A double key at the last column: the covered column is outside and ignored.
    ASSERT_TRUE(kp.setBut({4, 1}, {2, 1}, {5, 5}, "Край", WidStyle(), 20, QString(), false));
    EXPECT_FALSE(kp.isButVis({5, 1}));
    EXPECT_TRUE(kp.isButVis({3, 1}));
    EXPECT_FALSE(kp.isButVis({0, 1}));
    EXPECT_FALSE(kp.setBut({9, 9}, {1, 1}, {5, 5}, "", WidStyle(), 20, QString(), false));
}

TEST_F(KbdProgT, CaptionsAndStyleTexts)
{
    ASSERT_TRUE(kp.paintKbd("Функции", {4, 2}, {600, 0}, {165, 125}, {5, 5}, &win));
    struct Case { const char *caption; const char *shown; };
    for (const Case &c : {Case{"Итог", "Итог"}, Case{"Сторно\\чека", "Сторно\nчека"}, Case{"а\\б\\в", "а"}}) {
        ASSERT_TRUE(kp.setBut({3, 1}, {1, 1}, {5, 5}, c.caption, QString(), 0, QString(), false));
        EXPECT_EQ(key(100, 3, 1)->text(), QString::fromUtf8(c.shown));
    }
    ASSERT_TRUE(kp.setBut({3, 2}, {1, 1}, {5, 5}, "Х", "color: rgb(1,2,3); background: red", 18, QString(), false));
    EXPECT_EQ(key(100, 3, 2)->styleSheet(), "color: rgb(1,2,3); background: red");
    EXPECT_EQ(key(100, 3, 2)->font().pointSize(), 18);
    const WidStyle one = KbdProg::styleOfText("color: red");
    EXPECT_TRUE(one.color.isEmpty() && one.background.isEmpty()) << "one part gives no colours";
    EXPECT_FALSE(KbdProg::styleOfText("BELnaSER").background.isEmpty()) << "a style of the store";
}

// A hot key of a small screen with the captions and the point size the
// settings give it: each line stands whole on its key, as the desk shows it,
// and a caption that fits keeps that size.
TEST_F(KbdProgT, ACaptionWiderThanItsKeyTakesASmallerFont)
{
    ASSERT_TRUE(kp.paintKbd("Функции", {8, 1}, {0, 100}, {83, 60}, {4, 4}, &win));
    struct Case { ParaXY at; const char *caption; bool shrinks; };
    for (const Case &c : {Case{{1, 1}, "Внесение", true}, Case{{2, 1}, "Отложить\\чек", true},
                          Case{{3, 1}, "Денежный\\ящик", true}, Case{{4, 1}, "СБП", false}}) {
        ASSERT_TRUE(kp.setBut(c.at, {1, 1}, {4, 4}, c.caption, QString(), 20, QString(), false)) << c.caption;
        QPushButton *pb = key(100, c.at.x, c.at.y);
        ASSERT_TRUE(pb) << c.caption;
        const QFontMetrics fm(pb->font());
        for (const QString &line : pb->text().split('\n'))
            EXPECT_LE(fm.horizontalAdvance(line), pb->width()) << "cut: " << line.toStdString();
        EXPECT_EQ(pb->font().pointSize() < 20, c.shrinks) << c.caption << " at " << pb->font().pointSize();
    }
    win.resize(800, 600);
    win.show();
    shootWidget(&win, "kbdprog-small");
}
