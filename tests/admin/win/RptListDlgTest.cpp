// The administrator's report list: the arrows and the page keys move the
// row, F1 shows the keys of "Список отчётов", Enter chooses.

#include "admin/win/RptListDlg.h"

#include "../../ui/UiTestUtil.h"

#include "common/Globals.h"
#include "support/GlobalsGuard.h"
#include "ui/PoiskWin.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(RptListDlgKeys, ArrowsPagesHelpAndChoice)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     QStringLiteral(":/data/sys/rptlist.xml")});
    ASSERT_TRUE(reg.ok);
    dk_width = 1280;
    dk_height = 800;
    QWidget top;
    top.resize(1280, 800);
    top.show();
    bool ok = false;
    RptListDlg dlg(&top, &ok, 0, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    QStringList items;
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("Отчёт %1").arg(i);
    QList<int> rows;
    bool helpShown = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(dlg.list, Qt::Key_PageDown);
        rows << dlg.list->currentRow();
        QTest::keyClick(dlg.list, Qt::Key_Up);
        rows << dlg.list->currentRow();
        QTest::keyClick(dlg.list, Qt::Key_PageUp);
        rows << dlg.list->currentRow();
        QTest::keyClick(dlg.list, Qt::Key_Down);
        rows << dlg.list->currentRow();
        // The help over the list, closed by Escape.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *help = qobject_cast<PoiskWin *>(w); help && help->isVisible()) {
                    helpShown = true;
                    QTest::keyClick(help, Qt::Key_Escape);
                    if (help->isVisible())
                        help->reject();
                }
        });
        QTest::keyClick(dlg.list, Qt::Key_F1);
        QTest::keyClick(dlg.list, Qt::Key_Return);
    });
    const int chosen = dlg.exec(QStringLiteral("Администратор"), items, 0, false, 0, QString());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_GT(rows.at(0), 0);
    EXPECT_EQ(rows.at(1), rows.at(0) - 1);
    EXPECT_EQ(rows.at(2), 0);
    EXPECT_EQ(rows.at(3), 1);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(chosen, 1);
}
