// The Korvex link's report window offscreen: it shows the link's progress,
// and its "Отмена" stops the operation in progress.
#include "../../ui/UiTestUtil.h"

#include "admin/win/RptExecWin.h"
#include "common/Globals.h"
#include "exchange/korvex/DusKorvex.h"
#include "ui/ProgStyles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Looks through the application's top-level widgets for a visible report window. A hidden one is
// passed over, so nullptr means that none is on the screen, not that none exists.
RptExecWin *shown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RptExecWin *>(w); r && r->isVisible())
            return r;
    return nullptr;
}

TEST(DusKorvexWin, TheReportWindowShowsProgressAndCancels)
{
    ASSERT_TRUE(loadUiDescriptions());
    // the screen the descriptions are drawn for
    const int keptW = dk_width, keptH = dk_height;
    // The size is set before the description is parsed. Both values are globals, so the kept ones
    // are put back at the end for the tests that follow.
    dk_width = 1280;
    dk_height = 800;
    ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/rptexec.xml")));
    RptExecWin::installProgress();
    DusKorvex dk;
    // The link is marked as working first, so that the false read after the click can only come
    // from the cancel key.
    dk.setFlRabota(true);
    dk.termperrpt(QStringLiteral("Загрузка справочников"), nullptr);
    RptExecWin *w = shown();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    shoot(w, QStringLiteral("korvex_rptexec"));
    EXPECT_EQ(w->title->text(), QStringLiteral("Загрузка справочников"));
    // Step 1 of 3 is shown as 33%: 100 / 3 with the fraction dropped.
    dk.progress(QStringLiteral("Справочники: формирование"), 1, 3);
    EXPECT_EQ(w->state->text(), QStringLiteral("Справочники: формирование 33%"));
    // The FTP state goes to the same label and replaces the progress text, with its own prefix.
    dk.slFtpState(QStringLiteral("соединение"));
    EXPECT_EQ(w->state->text(), QStringLiteral("FTP: соединение"));
    ASSERT_NE(w->otmena, nullptr);
    EXPECT_TRUE(w->otmena->isVisible());
    EXPECT_TRUE(w->otmena->isEnabled());
    QTest::mouseClick(w->otmena, Qt::LeftButton);
    EXPECT_FALSE(dk.getFlRabota());
    dk.delRptExecWin();
    // Pending events are run before the search, so that a window still on its way out isn't found.
    QApplication::processEvents();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(dk.isRptExecWin());
    dk_width = keptW;
    dk_height = keptH;
}

} // namespace
