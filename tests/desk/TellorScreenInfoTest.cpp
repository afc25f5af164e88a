// The desk's showing windows over the built-in description: the enquiries,
// the low stock, the progress bar and the information window that waits for
// the total key.

#include "DeskTestUtil.h"

#include "common/Globals.h"
#include "ui/WidGeometry.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

using namespace z7test;

namespace {

// Opens each showing window with fixed values and reads the labels, the place and the hidden state
// back from the desk's fields. Opening the information window does not block; infWait() does, so
// whatever ends the wait is queued on the event loop before the call.
class TellorScreenInfoTest : public DeskTest
{
};

} // namespace

TEST_F(TellorScreenInfoTest, EnquiriesShowTheGoodsAndCloseTogether)
{
    Tellor &d = *desk;
    // Quantities come in thousandths and money in hundredths: 2500 is 2.500, 6250 is 62.50, and
    // their product 156.25 is given as 15625.
    d.sprOtkr(2500, 6250, 15625, QStringLiteral("Молоко"), 7000);
    EXPECT_FALSE(d.sprWin.widget->isHidden());
    EXPECT_EQ(d.sprKolvo->text(), QStringLiteral("2.500"));
    EXPECT_EQ(d.sprCena->text(), QStringLiteral("62.50"));
    EXPECT_EQ(d.sprSumma->text(), QStringLiteral("156.25"));
    EXPECT_EQ(d.sprNazv->text(), QStringLiteral("Молоко"));
    EXPECT_FALSE(d.sprOstatok) << "the enquiry without stock has no stock line";
    d.sprbkOtkr(12345, QStringLiteral("7700123"));
    EXPECT_EQ(d.sprbkBonus->text(), QStringLiteral("123.45"));
    EXPECT_FALSE(d.sprbkWin.widget->isHidden());
    d.sprZakr();
    EXPECT_TRUE(d.sprWin.widget->isHidden());
    EXPECT_TRUE(d.sprbkWin.widget->isHidden());
}

TEST_F(TellorScreenInfoTest, ProgressBarIsBusyAndPlacedByScreenKind)
{
    Tellor &d = *desk;
    const QString saved = dk_type;
    // The frame, where there is one, is what gets placed, so the position is read from it.
    QWidget *w = d.pbarWin.frame ? d.pbarWin.frame : d.pbarWin.widget;
    ASSERT_TRUE(w);
    const int y0 = w->y();
    dk_type = QStringLiteral("dk10");
    d.pbarOtkr(QStringLiteral("Открытие кассира"));
    EXPECT_EQ(w->y(), y0) << "dk10 keeps the description's place";
    EXPECT_EQ(d.pbarBar->minimum(), 0);
    EXPECT_EQ(d.pbarBar->maximum(), 0);
    EXPECT_EQ(d.pbarTitle->text(), QStringLiteral("Открытие кассира"));
    EXPECT_FALSE(d.pbarWin.widget->isHidden());
    d.pbarZakr();
    EXPECT_TRUE(d.pbarWin.widget->isHidden());

    // Other kinds: between the bottom of "Win2" and the bottom of the desk;
    // without "Win2", in the middle of the desk window.
    dk_type = QStringLiteral("dk12");
    d.pbarOtkr(QStringLiteral("Отчёт"));
    const int win2Bottom = d.win2.widget->y() + d.win2.widget->height();
    // The free space is split evenly: with Win2 ending at 300, a desk 800 high and a bar of 100, y
    // is 500, leaving 200 above and below.
    EXPECT_EQ(w->y(), (win2Bottom + d.kasWin->height() - w->height()) / 2);
    d.win2.widget = nullptr;
    d.pbarOtkr(QStringLiteral("Отчёт"));
    EXPECT_EQ(w->y(), (d.kasWin->height() - w->height()) / 2);
    dk_type = saved;
}

TEST_F(TellorScreenInfoTest, InformationWindowWaitsForTheTotalKey)
{
    Tellor &d = *desk;
    d.kasWin->show();
    d.kasRegim = 1;
    d.keyLock = true;
    d.infOtkr(QStringLiteral("Повторный чек. Нажмите ИТОГ."), QStringLiteral("1"));
    EXPECT_TRUE(d.isInfOtkr());
    EXPECT_EQ(d.curOpers, kaszaprosoper);
    // The timer fires inside infWait(), which has by then set mode 5 and released the key lock, so
    // that the total key gets through.
    QTimer::singleShot(0, [this]() {
        EXPECT_EQ(desk->kasRegim, 5);
        EXPECT_FALSE(desk->keyLock);
        key(QStringLiteral("ITOG"));
    });
    EXPECT_TRUE(d.infWait());
    EXPECT_EQ(d.kasRegim, 1);
    EXPECT_TRUE(d.keyLock);

    // The cancellation ends the wait with a refusal.
    QTimer::singleShot(0, [this]() {
        desk->avtOtkaz = true;
        desk->txtInpRez = 1;
        desk->txtInpDone = true;
    });
    EXPECT_FALSE(d.infWait());
    EXPECT_EQ(d.kasRegim, 1);
    d.avtOtkaz = false;

    d.infZakr();
    EXPECT_FALSE(d.isInfOtkr());
    EXPECT_EQ(d.curOpers, d.prdOpers);

    // infBeg() and infEnd() work as a pair: the mode in force at the first, 1 here, is put back by
    // the second.
    d.infBeg();
    EXPECT_EQ(d.kasRegim, 5);
    d.infEnd();
    EXPECT_EQ(d.kasRegim, 1);
}
