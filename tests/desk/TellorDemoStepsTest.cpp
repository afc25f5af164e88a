// A cashier's steps at the demo desk, as a newcomer takes them from the
// README: the keys on the screen, a receipt left empty, a receipt put aside,
// an entry of cash left, a part of a receipt returned and what the buyer's
// display shows meanwhile. The screen is shot to Z7_SHOT_DIR when it is set.

#include "DemoDeskTest.h"

#include "../ui/UiTestUtil.h"

#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"
#include "devices/FrSimPrn.h"
#include "journal/JrnCurCh.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"

#include <QPushButton>

namespace {

class TellorDemoStepsTest : public z7test::DemoDeskTest
{
protected:
    // The desk's on-screen key of the caption (its lines joined by a blank).
    QPushButton *screenKey(const QString &caption) const
    {
        for (QWidget *block : {desk->osnKlav.widget, desk->gorKlavWid.widget})
            if (block)
                for (QPushButton *pb : block->findChildren<QPushButton *>())
                    if (pb->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption)
                        return pb;
        return nullptr;
    }
};

// "Поиск" on the screen opens the goods search, with nothing typed and no
// receipt open; leaving the search sells nothing.
TEST_F(TellorDemoStepsTest, TheSearchKeyOpensTheSearch)
{
    openDesk(1111);
    QPushButton *search = screenKey(QStringLiteral("Поиск"));
    ASSERT_NE(search, nullptr);
    bool opened = false;
    answerModal([&](QWidget *dlg) {
        opened = desk->poiskDlg && dlg == desk->poiskDlg->win;
        shootScreen(QStringLiteral("demo-search"));
        if (opened)
            desk->poiskDlg->win->pbCancel_clicked();
        else
            dlg->close();
    });
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_TRUE(opened) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "a receipt opened";
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
}

} // namespace
