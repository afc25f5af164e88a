// The state window of a long operation: the holder's cancel flag, texts after
// the window is gone, and the dialog form with and without cancelling.
#include "ui/UiTestUtil.h"

#include "admin/win/RptExecWin.h"
#include "common/OperationProgress.h"
#include "ui/RptExecWinDlg.h"
#include "ui/SetRptExecWin.h"
#include "support/TestFiles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
class RptExec : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        static bool ours = parseDescriptionFile(":/data/sys/panelwins.xml");
        ASSERT_TRUE(ours);
    }
    ScreenSize screen{1280, 800};
};
} // namespace

TEST_F(RptExec, HolderTurnsCancelIntoAFlag)
{
    QWidget parent;
    parent.resize(1280, 800);
    SetRptExecWin h;
    bool cancel = true;
    ASSERT_TRUE(h.setWin(&parent, "Запрос в ЕГАИС", &cancel, true));
    EXPECT_FALSE(cancel) << "a new operation starts not cancelled";
    ASSERT_TRUE(h.rptWin);
    EXPECT_EQ(h.rptWin->title->text(), "Запрос в ЕГАИС");
    h.setState("Ожидание ответа");
    EXPECT_EQ(h.rptWin->state->text(), "Ожидание ответа");
    EXPECT_FALSE(h.rptWin->otmena->isHidden());
    h.rptWin->otmena->click();
    EXPECT_TRUE(cancel);
    cancel = false;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(h.rptWin, &esc);
    EXPECT_TRUE(cancel);
    ASSERT_TRUE(h.setWin(&parent, "Снова", &cancel, false));
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(h.rptWin->otmena->isHidden());
    QCoreApplication::sendEvent(h.rptWin, &esc);
    EXPECT_FALSE(cancel) << "not cancellable: Escape does nothing";
    h.delWin();
    EXPECT_FALSE(h.rptWin);
    EXPECT_FALSE(h.rptWinOk);
    h.setState("после");
    h.setTitle("после");
    h.delWin();
    ASSERT_TRUE(h.setWin(&parent, "Без флага", nullptr, true));
    h.slOtmena();  // no flag: nothing to set
}

TEST_F(RptExec, DialogCancelsOnlyWhenAllowed)
{
    for (bool cancellable : {true, false}) {
        bool ok = false;
        RptExecWinDlg dlg(&ok, nullptr, cancellable);
        ASSERT_TRUE(ok);
        EXPECT_EQ(dlg.lbTitle->text(), "Состояние отчёта");
        EXPECT_EQ(dlg.pbOtmena->isHidden(), !cancellable);
        EXPECT_EQ(dlg.pos(), QPoint((1280 - dlg.width()) / 2, (800 - dlg.height()) / 2));
        QSignalSpy spy(&dlg, &RptExecWinDlg::snOtmena);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        dlg.keyPressEvent(&esc);
        QKeyEvent shiftEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
        dlg.keyPressEvent(&shiftEsc);
        if (cancellable)
            dlg.pbOtmena->click();
        EXPECT_EQ(spy.size(), cancellable ? 2 : 0);
    }
}

TEST_F(RptExec, ThePlacementRelationPlacesTheWindow)
{
    QTemporaryDir dir;
    const QString fn = dir.path() + QStringLiteral("/place.xml");
    ASSERT_TRUE(z7test::writeBytes(fn, QStringLiteral("<docs>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/У/Параметры\"><ri n=\"lvu\" v=\"0,120\"/></nr>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/Л/Параметры\"><ri n=\"lvu\" v=\"-5,7\"/></nr>"
                                              "<nr n=\"Доп. компоненты/Состояние отчёта/Ц/Параметры\"><ri n=\"lvu\" v=\"9\"/></nr>"
                                              "</docs>")
                                   .toUtf8()));
    ASSERT_TRUE(parseDescriptionFile(fn));
    QWidget parent;
    parent.resize(1280, 800);
    struct Case {
        const char *name;
        bool centreY;
        int y;
    };
    for (const Case &c : {Case{"У", false, 120}, Case{"Л", false, 7}, Case{"Ц", true, 0}, Case{"", true, 0}}) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        RptExecWin w(&ok, &parent, false, QString::fromUtf8(c.name));
        ASSERT_TRUE(ok);
        EXPECT_EQ(w.x(), (1280 - w.width()) / 2);
        EXPECT_EQ(w.y(), c.centreY ? (800 - w.height()) / 2 : c.y);
        EXPECT_TRUE(w.otmena->isHidden());
    }
}

// The window the model's long operations open through the ground-floor
// hook: title, state line, "Отмена" and Escape reach the operation.
TEST_F(RptExec, ModelOperationWindow)
{
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    int cancels = 0;
    OperationProgress *p = openOperationProgress(&parent, QStringLiteral("Пинпад. Продажа"), [&] { ++cancels; });
    ASSERT_NE(p, nullptr);
    auto *w = parent.findChild<RptExecWin *>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->title->text(), QStringLiteral("Пинпад. Продажа"));
    p->setState(QStringLiteral("Пинпад. EFT: ВВЕДИТЕ ПИН."));
    EXPECT_EQ(w->state->text(), QStringLiteral("Пинпад. EFT: ВВЕДИТЕ ПИН."));
    if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
        w->grab().save(qEnvironmentVariable("Z7_SHOT"));
    w->otmena->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &esc);
    EXPECT_EQ(cancels, 2);
    delete p;
    EXPECT_EQ(parent.findChild<RptExecWin *>(), nullptr);
}
