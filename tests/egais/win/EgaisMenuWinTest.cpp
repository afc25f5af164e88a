// The EGAIS menus' list window: a chosen row reaches the item, what it
// answers is shown above the list, the list stays until the operator leaves.
#include "egais/win/EgaisWinServicesWin.h"

#include "../../ui/UiTestUtil.h"

#include "admin/win/RptListDlg.h"
#include "common/Globals.h"
#include "support/GlobalsGuard.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

// Opens the menu list, picks a row by keyboard and checks that the callback gets the row index and
// a parent widget. The callback's error text must appear in the list window, which has to stay
// open afterwards. The handler is queued first because ws.menu returns only after the list has
// closed.
TEST(EgaisMenuWin, ChosenRowsReachTheItemAndTheirAnswersShow)
{
    // Declared first, so it is destroyed last, after the registry, the widget and the services
    // below.
    z7test::GlobalsGuard g;
    OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     QStringLiteral(":/data/sys/rptlist.xml")});
    ASSERT_TRUE(reg.ok);
    dk_width = 1280;
    dk_height = 800;
    QWidget top;
    top.resize(1280, 800);
    top.show();
    EgaisWinServicesWin ws;
    const QStringList items{QStringLiteral("Запрос остатков"), QStringLiteral("Постановка на баланс")};
    QList<int> rows;
    QString shown;
    bool stayed = false;
    whenModal([&](QWidget *up) {
        auto *dlg = qobject_cast<RptListDlg *>(up);
        ASSERT_TRUE(dlg);
        // The list starts on row 0, so one Down and Return choose row 1.
        QTest::keyClick(dlg->list, Qt::Key_Down);
        QTest::keyClick(dlg->list, Qt::Key_Return);
        shown = dlg->lbError->text();
        if (!qEnvironmentVariableIsEmpty("Z7_SHOT"))
            dlg->grab().save(qEnvironmentVariable("Z7_SHOT") + QStringLiteral("/egaismenu.png"));
        // Taken before the Escapes, which close the window.
        stayed = dlg->isVisible();
        // The first Escape closes the message, the next one the list.
        for (int i = 0; i < 3 && dlg->isVisible(); ++i)
            keyTo(dlg, Qt::Key_Escape);
        // Fallback that ends the list if the Escapes did not; otherwise ws.menu would not return
        // and the test would hang.
        if (dlg->isVisible())
            dlg->reject();
    });
    const int rc = ws.menu(&top, QStringLiteral("Торг. зал. Операции с остатками"), items,
                           [&](int row, QWidget *w) {
                               rows << row;
                               EXPECT_TRUE(w);
                               return TypeErrText_(1, QStringLiteral("Отчёт <Постановка на баланс> не реализован"));
                           });
    // The callback answered 1, yet the menu returns 0: an item's error is shown and not passed on.
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(rows, QList<int>{1});
    EXPECT_TRUE(shown.contains(QStringLiteral("не реализован"))) << shown.toStdString();
    EXPECT_TRUE(stayed);
}
