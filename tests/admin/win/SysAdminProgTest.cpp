// The program items of the system administrator's menu as a routing table
// of (section, item) → code, text and the service code handed to the login
// window; the network check's report window.

#include "SysAdminTestUtil.h"

#include "devices/service/win/TestNetWin.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "net/Obmen.h"
#include "support/FakeRunner.h"
#include "fiscal/FrNo.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

class ProgFr : public FrNo
{
public:
    int tehnObnul(int, QString) override
    {
        ++resets;
        return 0;
    }
    int tabToFile(QString tab) override
    {
        tabsRead << tab;
        return tabRc;
    }
    QString getErrText(int rc) override { return QStringLiteral("Ошибка %1: нет связи").arg(rc); }
    int resets = 0;
    int tabRc = 0;
    QStringList tabsRead;
};

} // namespace

TEST_F(SysAdminTest, ProgramItemsRouteToTheirOperation)
{
    ProgFr dop, main;
    w.guard.keep(fiscReg);
    fiscReg = &main;
    struct Case {
        const char *dir;
        const char *item;
        bool withDop;
        int answer;     // the confirmation: 0 none, 2 "Нет"
        int tabRc;      // the register's answer to reading its tables
        int code;
        const char *text;
        const char *signal;
    } cases[] = {
        {"Техническое обслуживание", "Выключение", false, 0, 0, 0, "", "VIKLUCH"},
        {"Техническое обслуживание", "Нет такого", false, 0, 0, 1,
         "Пункт <Техническое обслуживание/nosuch> не реализован.", ""},
        {"Обмен", "FTP-сервер", false, 0, 0, 1, "FTP-сервер не предусмотрен.", ""},
        {"Доп. ФР", "Обнуление", false, 0, 0, 1, "Доп. ФР не задан.", ""},
        {"Доп. ФР", "Обнуление", true, 2, 0, 1, "Доп. ФР. Технологическое обнуление отменено.", ""},
        {"Журналы смен", "Удалить журнал", false, 2, 0, 1, "Удаление текущего журнала отменено.", ""},
        {"Доп. обработка марок", "Проверка тестовой марки", false, 0, 0, 1, "Доп. обработка марок отсутствует", ""},
        {"ФР", "Остальные таблицы", false, 0, 0, 0, "ФР. Таблицы прочитаны. Выйдите и снова зайдите в пункт.", ""},
        {"ФР", "Остальные таблицы", false, 0, 2, 2, "ФР. Ошибка 2: нет связи", ""},
    };
    QSignalSpy service(&menu, &SysAdmin::snSysAdmTehObslug);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dir) + "/" + c.item);
        dopfiscReg = c.withDop ? &dop : nullptr;
        main.tabRc = c.tabRc;
        service.clear();
        menu.otkr(1);
        openDir(QString::fromUtf8(c.dir));
        if (c.answer)
            answerModal([](QWidget *q) { QTest::keyClick(q, Qt::Key_Escape); });
        const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QString::fromUtf8(c.item)));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        if (*c.signal) {
            ASSERT_EQ(service.count(), 1);
            EXPECT_EQ(service.at(0).at(0).toString(), QString::fromUtf8(c.signal));
            EXPECT_FALSE(menu.menuWindow()->isVisible());
        } else {
            EXPECT_EQ(service.count(), 0);
        }
        menu.sadmRegExit();
    }
    EXPECT_EQ(dop.resets, 0);
    EXPECT_EQ(main.tabsRead, QStringList({QString(), QString()})); // all the tables, once per run
    dopfiscReg = nullptr;
}

// Without the exchange the network counts as missing; the report shows in
// its window and is kept in the file, the newest check first.
TEST_F(SysAdminTest, TheNetworkCheckShowsItsReport)
{
    const QString file = w.guard.path(QStringLiteral("dat/sysadmtestnet.txt"));
    ASSERT_TRUE(z7test::writeBytes(file, QByteArray("прежняя проверка\n")));
    menu.otkr(1);
    openDir(QStringLiteral("Техническое обслуживание"));
    QString shown, title;
    answerModal([&](QWidget *q) {
        if (auto *t = qobject_cast<TestNetWin *>(q)) {
            title = t->title->text();
            shown = t->text->toPlainText();
        }
        if (auto *d = qobject_cast<QDialog *>(q))
            d->reject();
    });
    const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Проверка сети")));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Сеть отсутствует. Длительность проверки "))) << r.text.toStdString();
    EXPECT_TRUE(r.text.endsWith(QStringLiteral("\nСм. файл ") + file + QLatin1Char('\n')));
    EXPECT_EQ(title, QStringLiteral("Проверка сети"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\nNet missing. Test duration "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\nпрежняя проверка\n")));
    EXPECT_EQ(QString::fromUtf8(z7test::readBytes(file)), shown);
}

// The Windows desktop build: no network items, service codes up to the key
// test only.
TEST_F(SysAdminTest, TheWindowsBuildOffersFewerServiceItems)
{
    SysAdmin::windowsBuild = true;
    const struct {
        const char *item;
        int code;
        const char *text;
    } cases[] = {
        {"Настройки сети", 1, "Пункт <Настройки сети> не реализован."},
        {"Калибровка", 1, "Пункт <Техническое обслуживание/kalibrovka> не реализован."},
        {"Выключение", 0, ""},
    };
    QSignalSpy service(&menu, &SysAdmin::snSysAdmTehObslug);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        menu.otkr(1);
        openDir(QStringLiteral("Техническое обслуживание"));
        const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QString::fromUtf8(c.item)));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        menu.sadmRegExit();
    }
    EXPECT_EQ(service.count(), 1);
    SysAdmin::windowsBuild = false;
}

// The exchange's check through a scripted check program: its details follow
// the check line and the result line in the file, newest check first.
TEST_F(SysAdminTest, TheNetworkCheckRunsTheExchangesCheck)
{
    w.guard.keep(obmen);
    Obmen obm;
    ASSERT_TRUE(obm.init());
    obmen = &obm;
    const QString opt = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Опции"));
    ASSERT_TRUE(w.cache.setReprToFile(opt, 0, QStringLiteral("проверка сети перед обменом"), QStringLiteral("+")));
    ASSERT_TRUE(w.cache.setReprToFile(opt, 0, QStringLiteral("строка для проверки сети"), QStringLiteral("netcheck 127.0.0.1")));
    ASSERT_TRUE(obm.init()); // the check's settings are read at start-up
    const QString file = w.guard.path(QStringLiteral("dat/sysadmtestnet.txt"));
    z7test::FakeRunner runner;
    menu.otkr(1);
    openDir(QStringLiteral("Обмен"));
    for (int status : {0, 1}) {
        SCOPED_TRACE(status);
        // each check shows its result in a window of its own
        answerModal([](QWidget *q) {
            if (auto *d = qobject_cast<QDialog *>(q))
                d->reject();
        });
        runner.respond = [status](const z7test::FakeRunner::Call &) { return status; };
        runner.answer = [status](const z7test::FakeRunner::Call &) {
            return QByteArray(status ? "unreachable\n" : "reply from 127.0.0.1\n");
        };
        const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Проверить наличие сети")));
        EXPECT_EQ(r.code, status);
        EXPECT_TRUE(r.text.startsWith(status ? QStringLiteral("Сеть отсутствует. Длительность проверки ")
                                             : QStringLiteral("Сеть доступна. Длительность проверки ")))
            << r.text.toStdString();
        EXPECT_TRUE(r.text.endsWith(QStringLiteral("\nСм. файл ") + file + QLatin1Char('\n')));
        const QString text = QString::fromUtf8(z7test::readBytes(file));
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(0), QStringLiteral("netcheck 127.0.0.1"));
        EXPECT_TRUE(lines.at(1).startsWith(status ? QStringLiteral("Net missing. Test duration ")
                                                  : QStringLiteral("Net ok. Test duration ")));
        // the check's own details, which it wrote into the file
        EXPECT_EQ(lines.at(2), status ? QStringLiteral("unreachable") : QStringLiteral("reply from 127.0.0.1"));
    }

    // The check switched off: the menu says so, runs nothing and leaves the
    // file alone; the exchange itself still takes the network as there.
    const QByteArray before = z7test::readBytes(file);
    ASSERT_TRUE(w.cache.setReprToFile(opt, 0, QStringLiteral("проверка сети перед обменом"), QStringLiteral("-")));
    ASSERT_TRUE(obm.init());
    runner.calls.clear();
    QString shown;
    answerModal([&](QWidget *q) {
        if (auto *t = qobject_cast<TestNetWin *>(q))
            shown = t->text->toPlainText();
        if (auto *d = qobject_cast<QDialog *>(q))
            d->reject();
    });
    const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Проверить наличие сети")));
    const QString off = QStringLiteral("Проверка сети отключена в настройках обмена (\"проверка сети перед обменом\").");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, off);
    EXPECT_EQ(shown, off);
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_EQ(z7test::readBytes(file), before);
    EXPECT_TRUE(obm.testNet(QStringLiteral("x.txt")));
}

// "TERMINAL" opens the service console over the menu (a dialog drawn inside
// the menu's parent, below its information line): it takes the scanner while
// it runs, and its exit key brings the menu back with nothing left over it.
TEST_F(SysAdminTest, TheServiceConsoleOpensFromTheMenu)
{
    w.guard.keep(sobmPath);
    w.guard.keep(pwidScMc);
    sobmPath = w.guard.path(QStringLiteral("obmen"));
    pwidScMc = nullptr;
    menu.otkr(1);
    openDir(QStringLiteral("Техническое обслуживание"));
    QString title;
    QWidget *scanner = nullptr;
    QDialog *console = nullptr;
    // the console is no window of its own: it is found among the menu
    // parent's children once it is on the screen
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = top.findChild<QDialog *>(QStringLiteral("PskTestComWin"));
        if (!d || !d->isVisible() || pwidScMc != d)
            return;
        poll.stop();
        console = d;
        scanner = pwidScMc;
        if (auto *t = d->findChild<QLabel *>(QStringLiteral("Title")))
            title = t->text();
        if (auto *exit = d->findChild<QPushButton *>(QStringLiteral("Exit")))
            QTest::mouseClick(exit, Qt::LeftButton);
        else
            d->reject();
    });
    poll.start();
    const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Терминал")));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(title, QStringLiteral("Терминал"));
    EXPECT_EQ(scanner, console);
    EXPECT_EQ(pwidScMc, nullptr);
    // FIXED: the command files' folder lies in the work folder, never in the
    // exchange folder that the FTP account owns.
    EXPECT_TRUE(QFileInfo(srabPath + QStringLiteral("/terminal")).isDir());
    EXPECT_FALSE(QFileInfo::exists(sobmPath + QStringLiteral("/terminal")));
    // the console is released when it ends
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(top.findChild<QDialog *>(QStringLiteral("PskTestComWin")), nullptr);
}
