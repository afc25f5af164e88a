// Which key blocks the desk shows over the built-in description, the cursor
// of the receipt table at its ends and in a return view, and the focus kept
// on the desk window.

#include "DeskTestUtil.h"

#include "directories/SpravTov.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableWidget>

using namespace z7test;

namespace {

class TellorScreenKeysTest : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // A goods block of its own for the switching cases.
        desk->dopKlav = Widget{new QWidget(desk->kasWin), QStringLiteral("widget"), nullptr};
        desk->oplKlav = Widget{new QWidget(desk->kasWin), QStringLiteral("widget"), nullptr};
        desk->proKlav = Widget{new QWidget(desk->kasWin), QStringLiteral("widget"), nullptr};
        desk->kasWin->show();
    }
    bool vis(const Widget &w) const { return w.widget && !w.widget->isHidden(); }
};

} // namespace

TEST_F(TellorScreenKeysTest, KeyboardVisibilityFollowsTheLayoutAndSettings)
{
    Tellor &d = *desk;
    struct Case {
        int mode;
        bool dopSep, oplSep;
        bool osn, dop, opl, pro;  // after osnKlavOtkr
        bool osnD, dopD;          // after dopKlavOtkr
    };
    const QList<Case> cases{
        {1, true, true, true, true, true, true, true, true},
        {1, false, true, true, false, true, true, false, true},
        {1, true, false, true, true, false, true, true, true},
        {0, true, true, true, false, false, false, false, true},
        {0, false, false, true, false, false, false, false, true},
    };
    for (const Case &c : cases) {
        d.m_DkKasMode = c.mode;
        d.dopKlavSep = c.dopSep;
        d.oplKlavSep = c.oplSep;
        for (const Widget *w : {&d.osnKlav, &d.dopKlav, &d.oplKlav, &d.proKlav})
            w->widget->hide();
        d.osnKlavOtkr();
        const QString tag = QStringLiteral("mode %1 dop %2 opl %3").arg(c.mode).arg(c.dopSep).arg(c.oplSep);
        EXPECT_EQ(vis(d.osnKlav), c.osn) << tag.toStdString();
        EXPECT_EQ(vis(d.dopKlav), c.dop) << tag.toStdString();
        EXPECT_EQ(vis(d.oplKlav), c.opl) << tag.toStdString();
        EXPECT_EQ(vis(d.proKlav), c.pro) << tag.toStdString();
        d.dopKlavOtkr();
        EXPECT_EQ(vis(d.osnKlav), c.osnD) << tag.toStdString();
        EXPECT_EQ(vis(d.dopKlav), c.dopD) << tag.toStdString();
    }

    // One keyboard at a time without an additional keyboard: nothing changes.
    d.m_DkKasMode = 0;
    d.dopKlav = Widget();
    d.osnKlav.widget->hide();
    d.osnKlavOtkr();
    EXPECT_FALSE(vis(d.osnKlav));

    // The viewing keyboard hides the input panels until the main one comes back.
    d.dopKlav = Widget{new QWidget(d.kasWin), QStringLiteral("widget"), nullptr};
    d.proKlav.widget->move(0, 600);
    d.proKlavOtkr();
    EXPECT_TRUE(d.viHidden);
    EXPECT_TRUE(d.edVvod->isHidden());
    EXPECT_TRUE(vis(d.proKlav));
    EXPECT_EQ(d.tabChek->y() + d.tabChek->height(), d.proKlav.widget->y());
    d.osnKlavOtkr();
    EXPECT_FALSE(d.viHidden);
    EXPECT_FALSE(d.edVvod->isHidden());

    // Hot keys placed for good cannot be hidden.
    d.gorKlavWid = Widget{new QWidget(d.kasWin), QStringLiteral("widget"), nullptr};
    d.gorKlavSep = false;
    d.gorKlav();
    EXPECT_TRUE(vis(d.gorKlavWid));
    d.gorKlav();
    EXPECT_TRUE(vis(d.gorKlavWid));
    d.gorKlavSep = true;
    d.gorKlav();
    EXPECT_FALSE(vis(d.gorKlavWid));
}

// The panel shows the goods of the line under the cursor, the same line made
// current again as before, and a line of other goods bytes (another name,
// another price) with those.
TEST_F(TellorScreenKeysTest, GoodsPanelShowsTheGoodsOfTheLine)
{
    Tellor &d = *desk;
    ASSERT_NE(spravtov, nullptr);
    ASSERT_NE(spravtov->nameFld, nullptr);
    QByteArray kefir = goodsA;
    TabDsr::stringToRec(QStringLiteral("Кефир"), &kefir, spravtov->nameFld);
    QByteArray dearer = goodsA;
    spravtov->cenaToRecord(&dearer, 7000);
    d.pjcc->putChek(header() + tov(goodsA, 2000, 12500) + tov(goodsB, 1000, 3000) + tov(kefir, 1000, 6250)
                        + tov(dearer, 1000, 7000),
                    true);
    const struct {
        int row;
        const char *shown;
    } steps[] = {{0, "Молоко 62.50*2=125.00"}, {0, "Молоко 62.50*2=125.00"}, {1, "Хлеб 30.00*1=30.00"},
                 {2, "Кефир 62.50*1=62.50"},   {3, "Молоко 70.00*1=70.00"},  {0, "Молоко 62.50*2=125.00"}};
    for (const auto &s : steps) {
        d.setCurChekRow(s.row);
        EXPECT_EQ(d.lblTekTovar->text(), QString::fromUtf8(s.shown)) << s.row;
    }
}

TEST_F(TellorScreenKeysTest, CursorStaysAtTheEndsAndTheReturnViewMovesItsOwn)
{
    Tellor &d = *desk;
    d.pjcc->putChek(header() + tov(goodsA, 2000, 12500) + tov(goodsB, 1000, 3000) + tov(goodsA, 1000, 6250), true);
    d.slCurChekHome();
    EXPECT_EQ(d.curRow, 0);
    d.slCurChekUp();
    EXPECT_EQ(d.curRow, 0);
    d.slCurChekEnd();
    EXPECT_EQ(d.curRow, 2);
    d.slCurChekDown();
    EXPECT_EQ(d.curRow, 2);
    EXPECT_EQ(d.tabChek->currentRow(), 2);
    d.slCurChekUp();
    EXPECT_EQ(d.curRow, 1);
    EXPECT_TRUE(d.lblTekTovar->text().contains(QStringLiteral("Хлеб"))) << d.lblTekTovar->text().toStdString();
    d.slCurChekHome();
    EXPECT_TRUE(d.lblTekTovar->text().contains(QStringLiteral("Молоко"))) << d.lblTekTovar->text().toStdString();
    d.slCurChekDown();
    // The cursor comes back to the first column of its row, the row
    // selected, from a cell of another column and after the selection is
    // taken away.
    ASSERT_GE(d.tabChek->columnCount(), 2);
    d.tabChek->setCurrentCell(1, 1);
    d.slCurChek(1, 1);
    EXPECT_EQ(d.tabChek->currentRow(), 1);
    EXPECT_EQ(d.tabChek->currentColumn(), 0);
    d.tabChek->clearSelection();
    d.setCurChekRow(1);
    EXPECT_TRUE(d.tabChek->selectionModel()->isRowSelected(1, QModelIndex()));

    // A touched row in a return by receipt moves the return view's cursor only.
    d.pvcjcc = d.pjcc;
    d.vcMode = true;
    d.slCurChek(1, 0);
    EXPECT_EQ(d.vcCurRow, 1);
    EXPECT_EQ(d.curRow, 1);
    d.slCurChek(0, 0);
    EXPECT_EQ(d.vcCurRow, 0);
    EXPECT_EQ(d.curRow, 1);
    d.vcMode = false;
    d.pvcjcc = nullptr;
}

TEST_F(TellorScreenKeysTest, FocusComesBackAfterATouchOnTheReceipt)
{
    Tellor &d = *desk;
    d.kasRegim = 1;
    QApplication::setActiveWindow(d.kasWin);
    d.kasWin->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d.kasWin);
    d.focusWatch.start(&d, &Tellor::slFocusChanged);
    d.focusGuard = true;
    d.tabChek->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), d.kasWin);
    d.focusGuard = false;
    d.focusWatch.stop();
}
