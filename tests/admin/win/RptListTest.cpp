// The desk's report list window: rows and title as given, the chosen row
// out by Return or by a touch, Escape out as a leave.

#include "admin/win/RptList.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(RptListWin, ChoosesByKeyAndTouchAndLeavesByEscape)
{
    QWidget top;
    top.resize(1280, 800);
    RptList l(&top);
    QSignalSpy enter(&l, &RptList::enter);
    QSignalSpy esc(&l, &RptList::esc);
    l.setLstWinItems(QStringLiteral("Отчёты кассира"), {QStringLiteral("Кассир:закрыть"), QStringLiteral("Внесение")}, 1);
    EXPECT_FALSE(l.isHidden());
    EXPECT_EQ(l.list->count(), 2);
    EXPECT_EQ(l.currentRow(), 1);
    QTest::keyClick(&l, Qt::Key_Return);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(0).toInt(), 1);
    l.list->setCurrentRow(0);
    l.pbOk->click();
    ASSERT_EQ(enter.count(), 2);
    EXPECT_EQ(enter.at(1).at(0).toInt(), 0);
    QTest::keyClick(&l, Qt::Key_Escape);
    EXPECT_EQ(esc.count(), 1);
    l.closeWin();
    EXPECT_TRUE(l.isHidden());
    l.openWin();
    EXPECT_FALSE(l.isHidden());
    EXPECT_EQ(l.list->count(), 2);
}
