// The desk's report list window: rows and title as given, the chosen row
// out by Return or by a touch, Escape out as a leave; the program keys, the
// error window over the list and a locked keyboard.

#include "admin/win/RptList.h"

#include <QLabel>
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

namespace {

QStringList rows(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("Отчёт %1").arg(i);
    return r;
}

// An open list over a till-sized parent, its signals watched.
class RptListKeys : public ::testing::Test
{
protected:
    RptListKeys() : l(&top), enter(&l, &RptList::enter), esc(&l, &RptList::esc) { top.resize(1280, 800); }
    QWidget top;
    RptList l;
    QSignalSpy enter, esc;
};

} // namespace

TEST_F(RptListKeys, ProgramKeysMoveTheRow)
{
    struct Case {
        int count, start;
        const char *pk;
        int row;
    };
    const Case cases[] = {
        {5, 0, "CVNIZ", 4}, {30, 3, "CVNIZ", 13}, {30, 3, "CVVERH", 0}, {30, 15, "CVVERH", 5},
        {5, 0, "VVERH", 0}, {5, 4, "VNIZ", 4},    {5, 2, "VNIZ", 3},    {5, 2, "VVERH", 1},
        {30, 7, "FVVERH", 0}, {30, 7, "FVNIZ", 29}, {5, 2, "ПРОЧЕЕ", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pk) + " " + std::to_string(c.count) + " " + std::to_string(c.start));
        l.setLstWinItems(QStringLiteral("Список"), rows(c.count), c.start);
        l.pkHandle(QString::fromUtf8(c.pk));
        EXPECT_EQ(l.currentRow(), c.row);
    }
    // The keyboard reaches the same keys through the list that has the focus.
    l.setLstWinItems(QStringLiteral("Список"), rows(30), 3);
    QTest::keyClick(l.list, Qt::Key_PageDown);
    EXPECT_EQ(l.currentRow(), 13);
    QTest::keyClick(l.list, Qt::Key_Up);
    EXPECT_EQ(l.currentRow(), 12);
    QTest::keyClick(l.list, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(l.currentRow(), 29);
}

TEST_F(RptListKeys, TheErrorWindowHoldsTheKeysUntilClosed)
{
    l.setLstWinItems(QStringLiteral("Список"), rows(5), 1);
    l.lstError(1, QStringLiteral("Отчёт не выполнен"));
    ASSERT_TRUE(l.errorOpen());
    EXPECT_TRUE(l.errWin->text().contains(QStringLiteral("Отчёт не выполнен")));
    EXPECT_TRUE(l.errWin->text().contains(QStringLiteral("Нажмите клавишу НАЗАД")));
    l.pkHandle(QStringLiteral("VIBOR"));
    l.pkHandle(QStringLiteral("VNIZ"));
    EXPECT_EQ(enter.count(), 0);
    EXPECT_EQ(l.currentRow(), 1);
    QTest::keyClick(l.list, Qt::Key_Escape);
    EXPECT_FALSE(l.errorOpen());
    EXPECT_EQ(esc.count(), 0);
    QTest::keyClick(l.list, Qt::Key_F10);
    EXPECT_EQ(esc.count(), 1);
    // A touch on the error window closes it as well.
    l.lstError(1, QStringLiteral("Ещё"));
    QTest::mouseClick(l.errWin, Qt::LeftButton);
    EXPECT_FALSE(l.errorOpen());
    // The touch keys: "НАЗАД" leaves, "ВЫБОР" chooses.
    l.pbEsc->click();
    EXPECT_EQ(esc.count(), 2);
    l.pbOk->click();
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(0).toInt(), 1);
}

TEST_F(RptListKeys, ALockedKeyboardIgnoresEveryKey)
{
    l.setLstWinItems(QStringLiteral("Список"), rows(5), 2);
    l.setSostKlav(true);
    for (const char *pk : {"VVERH", "VNIZ", "CVNIZ", "FVVERH", "VIBOR", "VIHOD"})
        l.pkHandle(QString::fromUtf8(pk));
    QTest::keyClick(l.list, Qt::Key_Return);
    EXPECT_EQ(l.currentRow(), 2);
    EXPECT_EQ(enter.count() + esc.count(), 0);
    l.setSostKlav(false);
    l.pkHandle(QStringLiteral("VIBOR"));
    EXPECT_EQ(enter.count(), 1);
}
