// The administrator's report list: the arrows and the page keys move the
// row, F1 shows the keys of "Список отчётов", Enter chooses.

#include "admin/win/RptListDlg.h"

#include "admin/win/RptExecWin.h"
#include "exchange/korvex/DusKorvex.h"

#include "../../ui/UiTestUtil.h"

#include "common/Globals.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "ui/PoiskWin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The descriptions the list needs: the error window, the key help and the
// list's own description (the built-in one unless another is given).
QStringList listDescriptions(const QString &list = QStringLiteral(":/data/sys/rptlist.xml"))
{
    return {QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"), list};
}

} // namespace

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

// The list keys as a table: (rows, start row, key) gives the row; in the
// stay-open mode a choice emits enter and the list stays, an error lets
// only "VIHOD" through and that closes the error.
TEST(RptListDlgKeys, ListKeysStayOpenModeAndErrors)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                     QStringLiteral(":/data/sys/rptlist.xml")});
    ASSERT_TRUE(reg.ok);
    struct Case {
        int rows, start;
        const char *pk;
        int row;
    };
    const Case cases[] = {{5, 0, "CVNIZ", 4}, {30, 3, "CVNIZ", 13}, {30, 3, "CVVERH", 0}, {30, 3, "FVNIZ", 29},
                          {30, 3, "FVVERH", 0}, {5, 0, "VVERH", 0},  {5, 4, "VNIZ", 4},    {5, 2, "VNIZ", 3}};
    for (const Case &c : cases) {
        bool ok = false;
        RptListDlg dlg(nullptr, &ok, 0, QStringLiteral("CENTER"));
        QStringList items;
        for (int i = 0; i < c.rows; ++i)
            items << QStringLiteral("Отчёт %1").arg(i);
        int row = -2;
        QTimer::singleShot(0, [&] {
            dlg.pkHandle(QString::fromLatin1(c.pk));
            row = dlg.curRow();
            dlg.pkHandle(QStringLiteral("VIHOD"));
        });
        EXPECT_EQ(dlg.exec(QStringLiteral("Т"), items, c.start, false, 0, QString()), -1);
        EXPECT_EQ(row, c.row) << c.rows << " " << c.start << " " << c.pk;
    }

    bool ok = false;
    RptListDlg dlg(nullptr, &ok, 0, QStringLiteral("LEFT"));
    QList<int> entered;
    QObject::connect(&dlg, &RptListDlg::enter, [&](int r) {
        entered << r;
        if (entered.size() == 1)
            dlg.lstError(1, QStringLiteral("Отчёт не реализован"));
    });
    bool stillOpen = false, errAfterVverh = false;
    int rowAfterVverh = -1;
    QTimer::singleShot(0, [&] {
        dlg.pkHandle(QStringLiteral("VNIZ"));
        dlg.pkHandle(QStringLiteral("VIBOR"));
        stillOpen = dlg.isVisible();
        // the error holds the list: the row stays and nothing is chosen
        dlg.pkHandle(QStringLiteral("VVERH"));
        dlg.pkHandle(QStringLiteral("VIBOR"));
        rowAfterVverh = dlg.curRow();
        errAfterVverh = dlg.errorOpen();
        dlg.pkHandle(QStringLiteral("VIHOD"));  // closes the error only
        // a double click on a row chooses it
        emit dlg.list->itemDoubleClicked(dlg.list->item(0));
        dlg.pkHandle(QStringLiteral("VIHOD"));
    });
    EXPECT_EQ(dlg.exec(QStringLiteral("Т"), {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}, 0, true, 0,
                       QString()),
              -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(errAfterVverh);
    EXPECT_EQ(rowAfterVverh, 1);
    EXPECT_EQ(entered, (QList<int>{1, 0}));

    // an empty list gives back the row it was opened with
    QTimer::singleShot(0, [&] { dlg.pkHandle(QStringLiteral("VIBOR")); });
    EXPECT_EQ(dlg.exec(QStringLiteral("Т"), {}, 3, false, 0, QString()), 3);
}

// The list is 600 wide on the smaller screens unless its description keeps
// the drawn geometry ("Флаг" 1).
TEST(RptListDlgKeys, NarrowScreensWithoutTheFlag)
{
    struct Case
    {
        const char *kind;
        bool flag;
        bool narrow;
    } cases[] = {{"dk7", false, true}, {"dk10", false, false}, {"dk7", true, false}};
    for (const Case &c : cases) {
        z7test::GlobalsGuard g;
        OwnRegistry reg(listDescriptions(
            c.flag ? QStringLiteral(":/data/sys/rptlist.xml")
                   : z7test::fixturePath(QStringLiteral("rptlist_narrow"), QStringLiteral("rptlist.xml"))));
        ASSERT_TRUE(reg.ok);
        dk_type = QString::fromLatin1(c.kind);
        bool ok = false;
        RptListDlg dlg(nullptr, &ok, 0, QStringLiteral("CENTER"));
        ASSERT_TRUE(ok);
        EXPECT_EQ(dlg.minimumWidth() == 600 && dlg.maximumWidth() == 600, c.narrow) << c.kind << " " << c.flag;
    }
}

// The rows take the list font of the kind of screen; a kind without one
// keeps the list's described font.
TEST(RptListDlgKeys, ListFontOfTheScreenKind)
{
    struct Case
    {
        const char *kind;
        int size;
    } cases[] = {{"dk10", 40}, {"dk7", 30}, {"pk7", 30}, {"dk14", 40}};
    for (const Case &c : cases) {
        z7test::GlobalsGuard g;
        OwnRegistry reg(listDescriptions());
        ASSERT_TRUE(reg.ok);
        dk_type = QString::fromLatin1(c.kind);
        dk_width = 1280;
        dk_height = 800;
        bool ok = false;
        RptListDlg dlg(nullptr, &ok, 0, QStringLiteral("CENTER"));
        ASSERT_TRUE(ok);
        EXPECT_EQ(dlg.list->font().pointSize(), c.size) << c.kind;
    }
}

// The dialog is built from "Список отчётов": it lies over the parent below
// its information line, its parts are the description's, and its touch keys
// move, choose and leave; an error of the stay-open mode holds the touch
// keys too until "НАЗАД".
TEST(RptListDlgKeys, TheDescriptionGivesThePartsAndTheTouchKeys)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg(listDescriptions());
    ASSERT_TRUE(reg.ok);
    dk_type = QStringLiteral("dk10");
    dk_width = 1280;
    dk_height = 800;
    QWidget top;
    top.resize(1280, 800);
    auto *info = new QLabel(&top);
    info->setObjectName(QStringLiteral("VarInf"));
    info->setGeometry(0, 0, 1280, 40);
    top.show();
    bool ok = false;
    RptListDlg dlg(&top, &ok, 0, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("RptLstDlg"));
    EXPECT_EQ(dlg.geometry(), QRect(top.mapToGlobal(QPoint(0, 40)), QSize(1280, 760)));
    EXPECT_EQ(dlg.list->objectName(), QStringLiteral("LstWid"));
    EXPECT_EQ(dlg.lbTitle->objectName(), QStringLiteral("Zagolovok"));
    ASSERT_TRUE(dlg.pbOk && dlg.pbEsc && dlg.pbarPanel && dlg.pbarLabel && dlg.pbar);
    EXPECT_EQ(dlg.pbOk->text(), QStringLiteral("ВЫБОР"));
    EXPECT_EQ(dlg.pbEsc->text(), QStringLiteral("НАЗАД"));
    EXPECT_EQ(dlg.list->font().pointSize(), 40);

    auto touch = [&dlg](int x) {
        auto *pb = dlg.findChild<QPushButton *>(QStringLiteral("pbK10X%1Y1").arg(x));
        ASSERT_NE(pb, nullptr) << x;
        QTest::mouseClick(pb, Qt::LeftButton);
    };
    QList<int> entered;
    QObject::connect(&dlg, &RptListDlg::enter, [&](int r) {
        entered << r;
        dlg.lstError(1, QStringLiteral("Отчёт не выполнен"));
    });
    QString title, error, hint;
    bool heldUp = false, progressHidden = false, modal = false, closedByTouch = false;
    int rowWhileHeld = -1;
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == &dlg;
        title = dlg.lbTitle->text();
        progressHidden = !dlg.pbarPanel->isVisible();
        touch(4); // "Строка\вниз"
        touch(5); // "ВЫБОР"
        error = dlg.lbError->isVisible() ? dlg.lbError->text() : QString();
        hint = dlg.lbHint ? dlg.lbHint->text() : QString();
        shoot(&dlg, QStringLiteral("rptlistdlg_error"));
        touch(3); // "Строка\вверх": held by the error
        rowWhileHeld = dlg.curRow();
        heldUp = dlg.errorOpen();
        touch(1); // "НАЗАД" closes the error
        // a touch on an error closes it too
        dlg.lstError(1, QStringLiteral("Ещё"));
        QTest::mouseClick(dlg.lbError, Qt::LeftButton);
        closedByTouch = !dlg.errorOpen() && !dlg.lbError->isVisible();
        touch(1); // and leaves
    });
    QTimer::singleShot(5000, &dlg, [&dlg] {
        ADD_FAILURE() << "the list stayed open";
        dlg.reject();
    });
    EXPECT_EQ(dlg.exec(QStringLiteral("Отчёты"), {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}, 0,
                       true, 0, QString()),
              -1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Отчёты"));
    EXPECT_TRUE(progressHidden);
    EXPECT_EQ(entered, QList<int>{1});
    EXPECT_EQ(error, QStringLiteral("Отчёт не выполнен"));
    EXPECT_EQ(hint, QStringLiteral("Нажмите клавишу НАЗАД"));
    EXPECT_TRUE(heldUp);
    EXPECT_EQ(rowWhileHeld, 1);
    EXPECT_TRUE(closedByTouch);
}

// A list drawn for a narrow screen without "Флаг" 1 on a small device kind:
// 600 wide, its widgets scaled to the dialog's height (a 660-high drawing
// in 792), the dialog centred over its parent.
TEST(RptListDlgKeys, ANarrowListIsScaledToTheDialog)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg(listDescriptions(z7test::fixturePath(QStringLiteral("rptlist_narrow"), QStringLiteral("rptlist.xml"))));
    ASSERT_TRUE(reg.ok);
    dk_type = QStringLiteral("dk7");
    dk_width = 600;
    dk_height = 800;
    QWidget top;
    top.resize(800, 792);
    top.show();
    bool ok = false;
    RptListDlg dlg(&top, &ok, 0, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(dlg.width(), 600);
    EXPECT_EQ(dlg.height(), 792);
    EXPECT_NEAR(dlg.list->height(), 552, 1);
    EXPECT_EQ(dlg.x(), top.mapToGlobal(QPoint(100, 0)).x());
}

// The Korvex seller list behind the link's list choice: the sellers shown,
// the arrow and Enter choose the second, Escape refuses.
TEST(RptListDlgKeys, KorvexSellerList)
{
    z7test::GlobalsGuard g;
    OwnRegistry reg(listDescriptions());
    ASSERT_TRUE(reg.ok);
    dk_width = 1280;
    dk_height = 800;
    QWidget top;
    top.resize(1280, 800);
    top.show();
    const DusKorvex::ListChoiceHook kept = DusKorvex::setListChoiceHook(nullptr);
    RptExecWin::installProgress();
    const DusKorvex::ListChoiceHook choose = DusKorvex::setListChoiceHook(kept);
    ASSERT_TRUE(choose);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        QStringList shown;
        QString title;
        whenModal([&shown, &title, key](QWidget *up) {
            auto *dlg = qobject_cast<RptListDlg *>(up);
            ASSERT_NE(dlg, nullptr);
            title = dlg->lbTitle->text();
            for (int i = 0; i < dlg->list->count(); ++i)
                shown << dlg->list->item(i)->text();
            if (key == Qt::Key_Return) {
                QTest::keyClick(dlg->list, Qt::Key_Down);
                if (qEnvironmentVariableIsSet("Z7_SHOT"))
                    dlg->grab().save(qEnvironmentVariable("Z7_SHOT"));
            }
            QTest::keyClick(dlg->list, Qt::Key(key));
        });
        const int row = choose(QStringLiteral("Продавцы"), {QStringLiteral("Иванова"), QStringLiteral("Петрова")}, 0, &top);
        EXPECT_EQ(row, key == Qt::Key_Return ? 1 : -1);
        EXPECT_EQ(title, QStringLiteral("Продавцы"));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Иванова"), QStringLiteral("Петрова")}));
    }
}
