// The system administrator of the demo (code 9999) at the login window,
// after the whole start-up: his menu opens, "Настройки ККТ/Опции" is changed
// in the table editor, and leaving the menu asks for the restart the change
// needs (answered "Нет", so nothing restarts). The menu is shot to
// Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../ui/TabEdTestUtil.h"
#include "../ui/UiTestUtil.h"

#include "admin/win/RptList.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "common/SysLog.h"
#include "ui/DlgErrWin.h"
#include "ui/KbdWin.h"
#include "ui/RedBinDev.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class TellorDemoSysAdminTest : public z7test::DemoStartTest
{
protected:
    // The menu window once it shows with that title.
    static RptList *menuWith(const QString &title)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            QList<RptList *> lists = w->findChildren<RptList *>();
            lists << qobject_cast<RptList *>(w);
            for (RptList *l : qAsConst(lists))
                if (l && l->isVisible() && l->lbTitle->text() == title)
                    return l;
        }
        return nullptr;
    }
    static void choose(RptList *l, const QString &entry)
    {
        const QList<QListWidgetItem *> found = l->list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        l->list->setCurrentRow(l->list->row(found.first()));
        QTest::keyClick(l->list, Qt::Key_Return);
    }
};

} // namespace

TEST_F(TellorDemoSysAdminTest, AChangedOptionAsksForARestartOnLeaving)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    avt->avMain(QStringLiteral("9999"));
    RptList *top = menuWith(QStringLiteral("Системный администратор"));
    ASSERT_NE(top, nullptr);
    shootWidget(top->window(), QStringLiteral("demo-sysadm-menu"));
    choose(top, QStringLiteral("Настройки ККТ"));
    RptList *sub = menuWith(QStringLiteral("Системный администратор/Настройки ККТ"));
    ASSERT_NE(sub, nullptr);

    // the editor: the receipt is printed from now on
    const QString opt = nastrterm->fnOpt;
    const QString before = fileKesh->getReprFromFile(opt, 0, QStringLiteral("печать чека"), QStringLiteral("0,r, "));
    bool edited = false;
    duringModal([&] {
        edited = fileKesh->setReprToFile(opt, 0, QStringLiteral("печать чека"),
                                         before.trimmed() == QStringLiteral("+") ? QStringLiteral("-") : QStringLiteral("+"));
    });
    choose(sub, QStringLiteral("Опции"));
    EXPECT_TRUE(edited);
    EXPECT_NE(fileKesh->getReprFromFile(opt, 0, QStringLiteral("печать чека"), QStringLiteral("0,r, ")), before);

    // leaving: the sub-menu, then the menu, and the question
    QString question;
    answerModal([&](QWidget *q) {
        for (QObject *o : q->findChildren<QObject *>())
            for (const char *prop : {"text", "plainText"})
                if (o->property(prop).isValid())
                    question += o->property(prop).toString() + QLatin1Char('|');
        shootWidget(q, QStringLiteral("demo-sysadm-restart"));
        QTest::keyClick(q, Qt::Key_Escape);
    });
    QTest::keyClick(sub->list, Qt::Key_Escape);
    QTest::keyClick(top->list, Qt::Key_Escape);
    EXPECT_TRUE(question.contains(QStringLiteral("Конфигурация системы была изменена."))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Перезапустить сейчас?"))) << question.toStdString();
}

// The demo's system administrator reads the start-up messages under
// "Техническое обслуживание", then programs the cashier's keyboard: its
// keys are drawn as the settings give them, a touched key's row opens in
// the editor, and the exit key ends the programming.
TEST_F(TellorDemoSysAdminTest, TheStartUpMessagesAndTheCashierKeysFromTheMenu)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    avt->avMain(QStringLiteral("9999"));
    RptList *top = menuWith(QStringLiteral("Системный администратор"));
    ASSERT_NE(top, nullptr);
    choose(top, QStringLiteral("Техническое обслуживание"));
    RptList *teh = menuWith(QStringLiteral("Системный администратор/Техническое обслуживание"));
    ASSERT_NE(teh, nullptr);
    QString shown;
    answerModal([&](QWidget *q) {
        for (QObject *o : q->findChildren<QObject *>())
            for (const char *prop : {"text", "plainText"})
                if (o->property(prop).isValid())
                    shown += o->property(prop).toString() + QLatin1Char('|');
        shootWidget(q, QStringLiteral("demo-sysadm-initrez"));
        if (auto *d = qobject_cast<QDialog *>(q))
            d->reject();
    });
    choose(teh, QStringLiteral("Результаты инициализации"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Результаты инициализации"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Выйти"))) << shown.toStdString();
    const QString firstMessage = SysLog::lastErr.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!firstMessage.isEmpty()) {
        EXPECT_TRUE(shown.contains(firstMessage)) << firstMessage.toStdString();
    }
    QTest::keyClick(teh->list, Qt::Key_Escape);

    choose(top, QStringLiteral("Осн. клавиатура кассира"));
    RptList *kk = menuWith(QStringLiteral("Системный администратор/Осн. клавиатура кассира"));
    ASSERT_NE(kk, nullptr);
    // the keyboard's table is made from the desk's standard one first
    choose(kk, QStringLiteral("Создать по стандартной"));
    EXPECT_TRUE(kk->errorOpen());
    QTest::keyClick(kk->list, Qt::Key_Escape); // closes the message
    int keys = 0, passes = 0, editorRow = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        KbdWin *k = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            for (KbdWin *c : w->findChildren<KbdWin *>())
                if (c->isVisible() && !c->property("answered").toBool())
                    k = c;
        if (!k)
            return;
        k->setProperty("answered", true);
        if (++passes == 1) {
            for (QPushButton *pb : k->findChildren<QPushButton *>())
                keys += pb->objectName().startsWith(QStringLiteral("pbK100")) && pb->isVisibleTo(k) ? 1 : 0;
            shootWidget(k->window(), QStringLiteral("demo-sysadm-kasklav"));
            answerModal([&](QWidget *q) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    for (RedBinDev *red : w->findChildren<RedBinDev *>())
                        if (red->dialog() == q)
                            editorRow = red->curRecord();
                if (auto *d = qobject_cast<QDialog *>(q))
                    d->reject();
            });
            if (auto *first = k->findChild<QPushButton *>(QStringLiteral("pbK100X1Y1")))
                QTest::mouseClick(first, Qt::LeftButton);
            else
                k->reject();
        } else if (auto *exit = k->findChild<QPushButton *>(QStringLiteral("pbK200X1Y1"))) {
            QTest::mouseClick(exit, Qt::LeftButton);
        } else {
            k->reject();
        }
    });
    poll.start();
    choose(kk, QStringLiteral("Функции"));
    poll.stop();
    EXPECT_EQ(passes, 2);
    EXPECT_GT(keys, 0);
    EXPECT_EQ(editorRow, 0);
    // nothing was changed: the menu is left without a question
    QTest::keyClick(kk->list, Qt::Key_Escape);
    QTest::keyClick(top->list, Qt::Key_Escape);
}

// The demo's desk carries its hot keys under the receipt (two rows of eight
// or, with the function-key options as they come, one), and the receipt ends
// above them; the system administrator programs them from "Функциональные
// клавиши/Функции": the grid is drawn as the desk has it, a touched key opens
// its own row, and the exit key ends the run.
TEST_F(TellorDemoSysAdminTest, TheDeskShowsItsHotKeysAndTheyAreProgrammedFromTheMenu)
{
    for (const int rows : {2, 1}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnFkOpt, 0, QStringLiteral("рядов"), QString::number(rows)));
        ASSERT_EQ(nastrterm->getFkRows(), rows);
        // a caption given in the function-key table shows on its key
        ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnFkFunk, 0, QStringLiteral("название"),
                                            QStringLiteral("Молоко")));
        openDesk(1111);
        ASSERT_NE(desk->gorKlavWid.widget, nullptr);
        QWidget *gor = desk->gorKlavWid.widget;
        ASSERT_TRUE(gor->isVisibleTo(desk->kasWin));
        int shownKeys = 0;
        for (QPushButton *pb : gor->findChildren<QPushButton *>())
            shownKeys += pb->isVisibleTo(gor) && pb->geometry().bottom() < gor->height() ? 1 : 0;
        EXPECT_EQ(shownKeys, 8 * rows);
        auto *fk01 = gor->findChild<QPushButton *>(QStringLiteral("pbK200X1Y1"));
        ASSERT_NE(fk01, nullptr);
        EXPECT_EQ(fk01->text(), QStringLiteral("Молоко"));
        ASSERT_NE(desk->tabChek, nullptr);
        EXPECT_LE(desk->tabChek->geometry().bottom(), gor->geometry().top());
        EXPECT_GT(desk->tabChek->height(), 3 * gor->height() / rows); // the receipt keeps the most room
        QWidget *tovar = desk->kasWin->findChild<QWidget *>(QStringLiteral("TekTovar"));
        ASSERT_NE(tovar, nullptr);
        EXPECT_LE(gor->geometry().bottom(), tovar->geometry().top()); // above the goods line
        desk->kasWin->show();
        shootWidget(desk->kasWin, QStringLiteral("demo-desk-hotkeys-%1").arg(rows));
        desk->kasWin->hide();
        desk.reset();
    }

    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    avt->avMain(QStringLiteral("9999"));
    RptList *top = menuWith(QStringLiteral("Системный администратор"));
    ASSERT_NE(top, nullptr);
    choose(top, QStringLiteral("Функциональные клавиши"));
    RptList *fk = menuWith(QStringLiteral("Системный администратор/Функциональные клавиши"));
    ASSERT_NE(fk, nullptr);
    int keys = 0, passes = 0, editorRow = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        KbdWin *k = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            for (KbdWin *c : w->findChildren<KbdWin *>())
                if (c->isVisible() && !c->property("answered").toBool())
                    k = c;
        if (!k)
            return;
        k->setProperty("answered", true);
        if (++passes == 1) {
            for (QPushButton *pb : k->findChildren<QPushButton *>())
                keys += pb->objectName().startsWith(QStringLiteral("pbK100")) && pb->isVisibleTo(k) ? 1 : 0;
            shootWidget(k->window(), QStringLiteral("demo-sysadm-fk"));
            answerModal([&](QWidget *q) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    for (RedBinDev *red : w->findChildren<RedBinDev *>())
                        if (red->dialog() == q)
                            editorRow = red->curRecord();
                if (auto *d = qobject_cast<QDialog *>(q))
                    d->reject();
            });
            if (auto *third = k->findChild<QPushButton *>(QStringLiteral("pbK100X3Y1")))
                QTest::mouseClick(third, Qt::LeftButton);
            else
                k->reject();
        } else if (auto *exit = k->findChild<QPushButton *>(QStringLiteral("pbK200X1Y1"))) {
            QTest::mouseClick(exit, Qt::LeftButton);
        } else {
            k->reject();
        }
    });
    poll.start();
    choose(fk, QStringLiteral("Функции"));
    poll.stop();
    EXPECT_FALSE(fk->errorOpen()) << "no «Нет таблиц …» message";
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(keys, 8);
    EXPECT_EQ(editorRow, 2); // column 3 of row 1: "Ф03"
    QTest::keyClick(fk->list, Qt::Key_Escape);
    QTest::keyClick(top->list, Qt::Key_Escape);
}

// Clearing the goods from the menu with a back-office link that cannot clear
// its units: the directory is cleared and says so, the link's failure follows
// on a line of its own, and the failure is what the run answers.
TEST_F(TellorDemoSysAdminTest, ClearingTheGoodsTellsTheLinksFailureAfterTheDirectorysResult)
{
    ASSERT_NE(spravtov, nullptr);
    ASSERT_NE(spravtov->tovFile, nullptr);
    DusKorvex link; // no units file of its own: clearing it fails
    DusKorvex *const savedLink = pduskorvex;
    pduskorvex = &link;
    const std::unique_ptr<void, std::function<void(void *)>> restore(&link, [savedLink](void *) {
        pduskorvex = savedLink;
    });
    const QString goods = spravtov->tovFile->fileName();
    ASSERT_GT(QFileInfo(goods).size(), 0) << goods.toStdString();

    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    avt->avMain(QStringLiteral("9999"));
    RptList *top = menuWith(QStringLiteral("Системный администратор"));
    ASSERT_NE(top, nullptr);
    choose(top, QStringLiteral("Товары"));
    RptList *tov = menuWith(QStringLiteral("Системный администратор/Товары"));
    ASSERT_NE(tov, nullptr);
    QString question;
    answerModal([&](QWidget *q) {
        auto *d = qobject_cast<DlgErrWin *>(q);
        ASSERT_NE(d, nullptr);
        question = d->teText->toPlainText();
        d->pbOK->click(); // "Да"
    });
    choose(tov, QStringLiteral("Очистить справочник товаров"));
    EXPECT_TRUE(question.contains(QStringLiteral("очистить справочник товаров"))) << question.toStdString();
    ASSERT_TRUE(tov->errorOpen());
    EXPECT_EQ(tov->errWin.message->text(),
              QStringLiteral("Справочник товаров очищен.\nОшибка очистки справочника <Единицы измерения>."));
    EXPECT_EQ(QFileInfo(goods).size(), 0);
    QTest::keyClick(tov->list, Qt::Key_Escape); // closes the message
    QTest::keyClick(tov->list, Qt::Key_Escape);
    QTest::keyClick(top->list, Qt::Key_Escape);
}
