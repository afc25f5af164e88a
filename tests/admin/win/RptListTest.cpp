// The report list window built from its description "Список отчётов": the
// program keys as a table of (rows, start, key) → row, the error window that
// holds the keys until "НАЗАД", the touch keys, a double click, a locked
// keyboard, and a window without its description.

#include "admin/win/RptList.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList rows(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("Отчёт %1").arg(i);
    return r;
}

// An open list over a till-sized desk window, built from the built-in
// description, its signals watched.
class RptListWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reg.ok);
        dk_width = 1280;
        dk_height = 800;
        dk_type = QStringLiteral("dk10");
        top.resize(1280, 800);
        top.show();
        l.reset(new RptList(&top, &ok, 1280, QStringLiteral("CENTER")));
        ASSERT_TRUE(ok);
        enter.reset(new QSignalSpy(l.get(), &RptList::enter));
        esc.reset(new QSignalSpy(l.get(), &RptList::esc));
    }
    void TearDown() override { l.reset(); }

    z7test::GlobalsGuard g;
    OwnRegistry reg{{QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     QStringLiteral(":/data/sys/rptlist.xml")}};
    IconDir icons;
    QWidget top;
    bool ok = false;
    std::unique_ptr<RptList> l;
    std::unique_ptr<QSignalSpy> enter, esc;
};

} // namespace

TEST_F(RptListWin, TheDescriptionGivesTheTillSizedWindow)
{
    QWidget before;
    pwidScMc = &before;
    l->setLstWinItems(QStringLiteral("Отчёты кассира"), {QStringLiteral("Кассир:закрыть"), QStringLiteral("Внесение")}, 1);
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->objectName(), QStringLiteral("RptLst"));
    EXPECT_EQ(pwidScMc.data(), l.get());
    EXPECT_EQ(l->lbTitle->text(), QStringLiteral("Отчёты кассира"));
    EXPECT_EQ(l->list->count(), 2);
    EXPECT_EQ(l->currentRow(), 1);
    EXPECT_TRUE(l->m_flagDk);
    // The list and the four keys as drawn: the list's large font, the keys a
    // finger's size.
    EXPECT_EQ(l->list->geometry(), QRect(0, 60, 1280, 580));
    ASSERT_NE(l->pbOk, nullptr);
    ASSERT_NE(l->pbEsc, nullptr);
    EXPECT_EQ(l->pbEsc->text(), QStringLiteral("НАЗАД"));
    EXPECT_EQ(l->pbOk->text(), QStringLiteral("ВЫБОР"));
    EXPECT_GE(l->pbOk->height(), 100);
    EXPECT_GE(l->pbOk->width(), 400);
    EXPECT_GE(l->list->font().pointSize(), 30);
    shootWidget(l.get(), QStringLiteral("rptlist"));
    l->closeWin();
    EXPECT_TRUE(l->isHidden());
    // The input goes back to the window that had it.
    EXPECT_EQ(pwidScMc.data(), &before);
    pwidScMc = nullptr;
}

TEST_F(RptListWin, ProgramKeysMoveTheRow)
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
        l->setLstWinItems(QStringLiteral("Список"), rows(c.count), c.start);
        l->pkHandle(QString::fromUtf8(c.pk));
        EXPECT_EQ(l->currentRow(), c.row);
        EXPECT_EQ(l->list->currentRow(), c.row);
    }
    // The keyboard reaches the same keys through the description's key table.
    l->setLstWinItems(QStringLiteral("Список"), rows(30), 3);
    QTest::keyClick(l->list, Qt::Key_PageDown);
    EXPECT_EQ(l->currentRow(), 13);
    QTest::keyClick(l->list, Qt::Key_Up);
    EXPECT_EQ(l->currentRow(), 12);
    QTest::keyClick(l->list, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(l->currentRow(), 29);
    QTest::keyClick(l->list, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(enter->count(), 1);
    EXPECT_EQ(enter->at(0).at(0).toInt(), 29);
    QTest::keyClick(l.get(), Qt::Key_F10);
    EXPECT_EQ(esc->count(), 1);
}

TEST_F(RptListWin, TheErrorWindowHoldsTheKeysUntilClosed)
{
    l->setLstWinItems(QStringLiteral("Список"), rows(5), 1);
    l->lstError(1, QStringLiteral("Отчёт не выполнен"));
    ASSERT_TRUE(l->errorOpen());
    EXPECT_TRUE(l->errWin.message->text().contains(QStringLiteral("Отчёт не выполнен")));
    EXPECT_EQ(l->errWin.anykey->text(), QStringLiteral("Нажмите клавишу НАЗАД"));
    shootWidget(l.get(), QStringLiteral("rptlist-error"));
    l->pkHandle(QStringLiteral("VIBOR"));
    l->pkHandle(QStringLiteral("VNIZ"));
    emit l->list->itemDoubleClicked(l->list->item(1));
    EXPECT_EQ(enter->count(), 0);
    EXPECT_EQ(l->currentRow(), 1);
    QTest::keyClick(l->list, Qt::Key_Escape);
    EXPECT_FALSE(l->errorOpen());
    EXPECT_EQ(esc->count(), 0);
    QTest::keyClick(l->list, Qt::Key_Escape);
    EXPECT_EQ(esc->count(), 1);
    // A touch on the error window closes it as well.
    l->lstError(1, QStringLiteral("Ещё"));
    QTest::mouseClick(l->errWin.message, Qt::LeftButton);
    EXPECT_FALSE(l->errorOpen());
}

TEST_F(RptListWin, TouchKeysAndADoubleClick)
{
    l->setLstWinItems(QStringLiteral("Список"), rows(5), 2);
    // "Строка\вниз", "Строка\вверх", then "ВЫБОР" and "НАЗАД".
    QPushButton *dn = l->lstWin.kbd->getPBKXY(l->lstWin.kbd->pkToKXY(QStringLiteral("DN")));
    QPushButton *up = l->lstWin.kbd->getPBKXY(l->lstWin.kbd->pkToKXY(QStringLiteral("UP")));
    ASSERT_NE(dn, nullptr);
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(dn, Qt::LeftButton);
    QTest::mouseClick(dn, Qt::LeftButton);
    EXPECT_EQ(l->currentRow(), 4);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(l->currentRow(), 3);
    QTest::mouseClick(l->pbOk, Qt::LeftButton);
    ASSERT_EQ(enter->count(), 1);
    EXPECT_EQ(enter->at(0).at(0).toInt(), 3);
    QTest::mouseClick(l->pbEsc, Qt::LeftButton);
    EXPECT_EQ(esc->count(), 1);
    l->list->setCurrentRow(1);
    emit l->list->itemDoubleClicked(l->list->item(1));
    ASSERT_EQ(enter->count(), 2);
    EXPECT_EQ(enter->at(1).at(0).toInt(), 1);
}

TEST_F(RptListWin, ALockedKeyboardIgnoresEveryKey)
{
    l->setLstWinItems(QStringLiteral("Список"), rows(5), 2);
    l->setSostKlav(true);
    for (const char *pk : {"VVERH", "VNIZ", "CVNIZ", "FVVERH", "VIBOR", "VIHOD"})
        l->pkHandle(QString::fromUtf8(pk));
    QTest::keyClick(l->list, Qt::Key_Return);
    QTest::mouseClick(l->pbOk, Qt::LeftButton);
    EXPECT_EQ(l->currentRow(), 2);
    EXPECT_EQ(enter->count() + esc->count(), 0);
    l->setSostKlav(false);
    l->pkHandle(QStringLiteral("VIBOR"));
    EXPECT_EQ(enter->count(), 1);
}

// The open list keeps the keyboard when something else takes the focus.
TEST_F(RptListWin, TheOpenListTakesTheFocusBack)
{
    auto *other = new QPushButton(&top);
    other->show();
    l->setLstWinItems(QStringLiteral("Список"), rows(3), 0);
    top.activateWindow();
    other->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget()) {
        EXPECT_EQ(QApplication::focusWidget(), l->list);
    }
}

// Without "Флаг" 1 the window is 600 wide, its widgets scaled to its height
// (a 660-high drawing in 792) and it is centred inside its parent: in the
// parent's coordinates, the window not being one of its own.
TEST(RptListNarrow, IsScaledAndCentredInItsParent)
{
    z7test::GlobalsGuard g;
    dk_type = QStringLiteral("dk7");
    dk_width = 600;
    dk_height = 800;
    QWidget top;
    top.move(300, 200);
    top.resize(800, 792);
    top.show();
    OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     z7test::fixturePath(QStringLiteral("rptlist_narrow"), QStringLiteral("rptlist.xml"))});
    ASSERT_TRUE(reg.ok);
    bool ok = false;
    RptList l(&top, &ok, 0, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(l.m_flagDk);
    EXPECT_EQ(l.width(), 600);
    EXPECT_EQ(l.height(), 792);
    EXPECT_NEAR(l.list->height(), 552, 1);
    EXPECT_EQ(l.x(), 100);
}

TEST(RptListNoDescription, IsNotBuilt)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg({QStringLiteral(":/data/sys/helpklav.xml")});
    QWidget top;
    bool ok = true;
    RptList l(&top, &ok, 0, QStringLiteral("CENTER"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(l.built());
    // An owner that goes on anyway gets nothing shown and no crash.
    l.setLstWinItems(QStringLiteral("Список"), rows(2), 0);
    l.pkHandle(QStringLiteral("VIBOR"));
    l.lstError(1, QStringLiteral("x"));
}

// On the smallest screen a system administrator's menu path stands whole as
// the heading, in a smaller font; a short heading then has the label's size
// back.
TEST(RptListSmall, TheHeadingShowsWhole)
{
    z7test::GlobalsGuard g;
    dk_type = QStringLiteral("dk14");
    dk_width = 800;
    dk_height = 600;
    QWidget top;
    top.resize(800, 600);
    top.show();
    OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     QStringLiteral(":/data/sys/rptlist.xml")});
    ASSERT_TRUE(reg.ok);
    IconDir icons;
    bool ok = false;
    RptList l(&top, &ok, 800, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_NE(l.lbTitle, nullptr);
    l.setLstWinItems(QStringLiteral("Отчёты кассира"), {QStringLiteral("Внесение")}, 0);
    const int full = l.lbTitle->font().pointSize();
    const QString path = QStringLiteral("Системный администратор/Функциональные клавиши");
    l.setLstWinItems(path, {QStringLiteral("Функции")}, 0);
    EXPECT_EQ(l.lbTitle->text(), path);
    EXPECT_LE(QFontMetrics(l.lbTitle->font()).horizontalAdvance(path), l.lbTitle->contentsRect().width())
        << "cut at " << l.lbTitle->font().pointSize();
    shootWidget(&l, QStringLiteral("rptlist-800x600"));
    l.setLstWinItems(QStringLiteral("Отчёты кассира"), {QStringLiteral("Внесение")}, 0);
    EXPECT_EQ(l.lbTitle->font().pointSize(), full);
}
