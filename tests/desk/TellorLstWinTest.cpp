// The desk's choice lists in its report list window: the postponed receipts
// list shows its title and lines in the window, a line chosen there by the
// key takes that receipt back and closes the window, and the window's exit
// key returns the desk to rest.

#include "SupDeskTest.h"

#include "admin/win/RptList.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class TellorLstWinTest : public z7test::SupDeskTest
{
protected:
    void postpone(int nom)
    {
        alkSale(false);
        desk->vvNomer = nom;
        ASSERT_EQ(desk->koNomOtlogChek(), 0) << desk->lastErrText.toStdString();
    }
};

TEST_F(TellorLstWinTest, ThePostponedReceiptsAreChosenInTheListWindow)
{
    desk->otlOneKas = true;
    desk->otlZakazy = false;
    postpone(12);
    postpone(3);
    RptList *w = desk->rptList;
    ASSERT_NE(w, nullptr);

    // Leaving the list by its exit key.
    ASSERT_EQ(desk->koMenuProdChek(), 0);
    EXPECT_FALSE(w->isHidden());
    w->pbEsc->click();
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);

    // Choosing the second line by the keys.
    ASSERT_EQ(desk->koMenuProdChek(), 0);
    ASSERT_FALSE(w->isHidden());
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("Отложенные чеки"));
    ASSERT_EQ(w->list->count(), 2);
    EXPECT_EQ(w->list->item(0)->text(), QStringLiteral("Чек 3 Сумма 30.00"));
    EXPECT_EQ(w->list->currentRow(), 0);
    // A till-sized window: over the whole desk.
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->height(), w->parentWidget()->height());
    EXPECT_GE(w->width(), 500);
    QTest::keyClick(w->list, Qt::Key_Down);
    QTest::keyClick(w->list, Qt::Key_Return);
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_FALSE(QFile::exists(ogcPath(QStringLiteral("00000012.ogc.bin"))));
    EXPECT_TRUE(QFile::exists(ogcPath(QStringLiteral("00000003.ogc.bin"))));
}

} // namespace
