// The start of sales: its message, its hand-over to the login window, the
// key scripts of the test mode and the clean-up of the back offices'
// parameter files.

#include "LoginTestUtil.h"
#include "LaunchFolder.h"

#include "app/AvtWin.h"
#include "app/TermProc.h"
#include "desk/ThreadTestKey.h"
#include "support/FakeRunner.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(SalesStartTest, TheMessageOfTheStartOfSales)
{
    z7test::GlobalsGuard g;
    const bool savedDopOk = flDopFrOk;
    struct Case {
        const char *fr, *dopFr;
        bool dopOk;
        const char *jrn, *errFound, *dopPrn, *pinpad;
        QString full, restart;
    };
    const Case cases[] = {
        {"", "", true, "", "", "", "", QString(), QString()},
        {"ФР: нет связи", "", true, "", "", "", "", QStringLiteral("ФР: нет связи"), QStringLiteral("ФР: нет связи")},
        // a ready additional register says nothing of its text
        {"", "порт", true, "", "", "", "", QString(), QString()},
        {"", "нет порта", false, "", "", "", "", QStringLiteral("Доп. ФР. нет порта"),
         QStringLiteral("Доп. ФР. нет порта")},
        {"", "", true, "смена открыта", "", "", "", QStringLiteral("Журнал смены: смена открыта"), QString()},
        {"А", "", true, "", "Проверка.\r\n", "принтер", "пинпад",
         QStringLiteral("А\nПроверка.\r\n\n\r\nпринтер\n\r\nпинпад"), QStringLiteral("А\nПроверка.\r\n\n\r\nпринтер")},
    };
    SysLoad loader;
    for (const Case &c : cases) {
        loader.msgFr = QString::fromUtf8(c.fr);
        loader.msgDopFr = QString::fromUtf8(c.dopFr);
        flDopFrOk = c.dopOk;
        loader.jrnSmenMsg = QString::fromUtf8(c.jrn);
        loader.errFoundMsg = QString::fromUtf8(c.errFound);
        loader.msgDopPrn = QString::fromUtf8(c.dopPrn);
        loader.msgPinpad = QString::fromUtf8(c.pinpad);
        EXPECT_EQ(loader.prodMessage(true), c.full) << c.fr << c.dopFr << c.jrn;
        EXPECT_EQ(loader.prodMessage(false), c.restart) << c.fr << c.dopFr << c.jrn;
    }
    flDopFrOk = savedDopOk;
}

using SalesStartLogin = z7test::LoginEnv;

TEST_F(SalesStartLogin, TheLoginWindowTakesOverWithTheMessage)
{
    SysLoad loader;
    SysLoad *saved = sysload;
    sysload = &loader;
    loader.setTermModes();
    // a start-up that did not get through restarts instead: the terminal's
    // services start the launcher and the program ends
    z7test::LaunchFolder launch({QStringLiteral("launchz7tellor")});
    z7test::FakeRunner runner;
    TermProc tp;
    TermProc *savedTp = termProc;
    termProc = &tp;
    loader.flStartUp = true;
    QSignalSpy ended(&loader, &SysLoad::snVihod);
    loader.avtMain = avt.get();
    loader.slProd();
    termProc = savedTp;
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(avt->window()->isVisible());
    EXPECT_EQ(runner.programs(), QStringList{launch.path(QStringLiteral("launchz7tellor"))});
    EXPECT_TRUE(!runner.calls.isEmpty() && runner.calls.last().detached);

    loader.flStartUp = false;
    const bool savedDopOk = flDopFrOk;
    flDopFrOk = true;  // no additional register: nothing to say of it
    loader.msgFr = QStringLiteral("ФР: нет связи");
    loader.slProd();
    EXPECT_EQ(loader.prodMsg, QStringLiteral("ФР: нет связи"));
    EXPECT_TRUE(avt->window()->isVisible());
    EXPECT_EQ(pwidScMc.data(), static_cast<QWidget *>(avt->window()));
    EXPECT_TRUE(avt->errorText().startsWith(QStringLiteral("ФР: нет связи"))) << avt->errorText().toStdString();
    EXPECT_EQ(avt->stateLabel()->text(), QStringLiteral("ВВЕДИТЕ ПАРОЛЬ:"));
    loader.avtMain = nullptr;
    flDopFrOk = savedDopOk;
    sysload = saved;
}

namespace {

class KeyRecorder : public QWidget
{
public:
    QString got;

protected:
    void keyPressEvent(QKeyEvent *ev) override { got += ev->text(); }
};

// A desk whose first key opens a prompt: a loop of its own until the next
// key comes (or two seconds pass).
class PromptOnFirstKey : public QWidget
{
public:
    QString got;
    bool answered = false;

protected:
    void keyPressEvent(QKeyEvent *ev) override
    {
        got += ev->text();
        if (got.size() != 1)
            return;
        QElapsedTimer t;
        t.start();
        while (got.size() < 2 && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answered = got.size() >= 2;
    }
};

} // namespace

TEST_F(SalesStartLogin, KeyScriptsOnlyInTestMode)
{
    SysLoad loader;
    SysLoad *saved = sysload;
    sysload = &loader;
    const bool savedMode = SysLog::flTestMode;
    SysLog::flTestMode = false;
    EXPECT_FALSE(loader.startTestKey());
    EXPECT_EQ(loader.ptkey, nullptr);
    EXPECT_TRUE(logged(QStringLiteral("режим тестирования выключен")));

    SysLog::flTestMode = true;
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    z7test::writeBytes(srabPath + QStringLiteral("/dat/testkey.txt"), "// вход кассира\r\n12,$$SCANER\r\n");
    z7test::writeBytes(srabPath + QStringLiteral("/dat/startkey.txt"), "");
    KeyRecorder rec;
    pwidScMc = &rec;
    ASSERT_TRUE(loader.startTestKey());
    // one script at a time
    EXPECT_FALSE(loader.startTestKey());
    EXPECT_TRUE(logged(QStringLiteral("Клавиатурный тест уже запущен.")));
    // The player first looks for the script after its idle interval (5 s):
    // here it looks at once and steps quickly.
    loader.ptkey->stepMs = 5;
    loader.ptkey->timer->start(0);
    QElapsedTimer t;
    t.start();
    while ((rec.got.size() < 2 || !logged(QStringLiteral("SysLoad::testCmd: \"SCANER\""))) && t.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(rec.got, QStringLiteral("12"));
    // a command word without a desk is only traced
    EXPECT_TRUE(logged(QStringLiteral("SysLoad::testCmd: \"SCANER\" 0")));
    EXPECT_FALSE(QFile::exists(srabPath + QStringLiteral("/dat/startkey.txt")));
    // The restart of sales keeps the running player rather than dropping
    // it unstopped and starting a second one.
    ThreadTestKey *running = loader.ptkey;
    loader.flStartUp = false;
    loader.slProdPerezapusk();
    EXPECT_EQ(loader.ptkey, running);

    // A key that opens a prompt does not hold the player: the script's next
    // key answers it.
    PromptOnFirstKey prompt;
    pwidScMc = &prompt;
    z7test::writeBytes(srabPath + QStringLiteral("/dat/testkey.txt"), "1\r\n2\r\n");
    z7test::writeBytes(srabPath + QStringLiteral("/dat/startkey.txt"), "");
    t.restart();
    while (prompt.got.size() < 2 && t.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(prompt.got, QStringLiteral("12"));
    EXPECT_TRUE(prompt.answered);
    pwidScMc = nullptr;
    delete loader.ptkey;
    loader.ptkey = nullptr;
    SysLog::flTestMode = savedMode;
    sysload = saved;
}

TEST(SalesStartTest, BackOfficeFilesOfTheConfiguredLinkStay)
{
    z7test::GlobalsGuard g;
    QDir().mkpath(g.path(QStringLiteral("prm")));
    const QStringList names{QStringLiteral("dus.kfg"), QStringLiteral("dusvrx.bin"), QStringLiteral("duszlm.bin"),
                            QStringLiteral("dusglm.bin")};
    struct Case {
        const char *inUse;
        QStringList left;
    };
    const Case cases[] = {
        {"duszlm", {QStringLiteral("dus.kfg"), QStringLiteral("duszlm.bin")}},
        {"", {QStringLiteral("dus.kfg")}},
    };
    SysLoad loader;
    for (const Case &c : cases) {
        for (const QString &n : names)
            z7test::writeBytes(g.path(QStringLiteral("prm/") + n), "x");
        loader.cleanPrm(QStringLiteral("dus*.*"), QStringLiteral("dus."), QString::fromLatin1(c.inUse));
        EXPECT_EQ(QDir(g.path(QStringLiteral("prm"))).entryList(QDir::Files, QDir::Name), c.left) << c.inUse;
    }
}
