// The system administrator of the demo (code 9999) at the login window,
// after the whole start-up: his menu opens, "Настройки ККТ/Опции" is changed
// in the table editor, and leaving the menu asks for the restart the change
// needs (answered "Нет", so nothing restarts). The menu is shot to
// Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../ui/TabEdTestUtil.h"
#include "../ui/UiTestUtil.h"

#include "admin/win/RptList.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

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
