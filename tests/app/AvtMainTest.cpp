// The login window over a users directory with the demo codes: logins,
// the break rule, key commands, the rights of the loader words, the mode
// ends, restarts and the register clock.

#include "LoginTestUtil.h"
#include "support/FakeRunner.h"

#include "app/AvtWin.h"
#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "common/SysLog.h"
#include "desk/Tellor.h"
#include "discount/SkNo.h"
#include "exchange/DusZelmar.h"
#include "marking/KtnPrd.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "ui/LineEdit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using AvtMainTest = z7test::LoginEnv;

namespace {
// The desk reached: the test's desk has no screen, so its opening refuses.
const QString kDeskAnswer = QStringLiteral("Инициализация кассира/администратора\nОшибка инициализации кассира. См. log.");
}

TEST_F(AvtMainTest, LoginsByCode)
{
    Tellor desk;
    struct Case {
        const char *code;
        bool startErrors;
        bool ready;  // register usable and the desk made
        QString answer;
    };
    const Case cases[] = {
        {"12a", false, true, QStringLiteral("Ошибка авторизации")},
        {"", false, true, QStringLiteral("Ошибка авторизации")},
        {"4242", false, true, QStringLiteral("Ошибка авторизации")},
        {"1111", true, true, QStringLiteral("Только системный администратор.")},
        {"1111", false, false, QStringLiteral("Только режим системного администратора")},
        {"1111", false, true, kDeskAnswer},
    };
    for (const Case &c : cases) {
        ldErrFlag = c.startErrors;
        avt->frOk = avt->dfrOk = false;
        fiscReg = nullptr;
        if (c.ready)
            readyForSales(&desk);
        EXPECT_EQ(avt->avMain(QString::fromUtf8(c.code)), c.answer) << c.code << " " << avt->errorText().toStdString();
        avt->avCancel();
    }
    // the password never reaches the log
    EXPECT_FALSE(logged(QStringLiteral("1111")));
    // without the desk object the cashier hears why
    avt->setTellor(nullptr);
    EXPECT_EQ(avt->avMain(QStringLiteral("1111")), QStringLiteral("Ошибка инициализации кассира. См. log."));
}

TEST_F(AvtMainTest, ABreakAdmitsOnlyItsCashier)
{
    Tellor desk;
    readyForSales(&desk);
    // the break of another cashier (number 77)
    avt->avKasPerer(0, QString(), 77);
    EXPECT_EQ(avt->avtState, 1);
    EXPECT_EQ(avt->stateLabel()->text(), QStringLiteral("КАССИР:ПЕРЕРЫВ"));
    EXPECT_EQ(avt->avMain(QStringLiteral("1111")), QStringLiteral("Кассир не тот"));
    avt->avCancel();
    avt->avKasPerer(0, QString(), sk.findTellor(1111));
    avt->avCancel();
    // the cashier of the break, and an administrator, go on to the desk
    EXPECT_EQ(avt->avMain(QStringLiteral("1111")), kDeskAnswer);
    avt->avKasPerer(0, QString(), sk.findTellor(1111));
    EXPECT_EQ(avt->avMain(QStringLiteral("5555")), kDeskAnswer);
    EXPECT_EQ(avt->getKasNom(), sk.findTellor(5555));
}

TEST_F(AvtMainTest, KeysOfTheWindowBuildTheCodeAndLogIn)
{
    AvtWin *win = avt->window();
    win->show();
    QTest::keyClicks(win, QStringLiteral("12*"));
    EXPECT_EQ(avt->codeEdit()->text(), QStringLiteral("12*"));
    EXPECT_EQ(avt->codeEdit()->echoMode(), QLineEdit::Password);
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_EQ(avt->errorText(), QStringLiteral("Ошибка авторизации"));
    EXPECT_TRUE(avt->isErrorShown());
    // while the message is up only Escape acts; it clears the code
    QTest::keyClicks(win, QStringLiteral("7"));
    EXPECT_EQ(avt->codeEdit()->text(), QStringLiteral("12*"));
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_TRUE(avt->codeEdit()->text().isEmpty());
    EXPECT_FALSE(avt->isErrorShown());
    // the on-screen keys: digits, the keyboard switch and back
    QPushButton *seven = nullptr, *menu = nullptr, *back = nullptr;
    for (QPushButton *b : win->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("7"))
            seven = b;
        if (b->text() == QStringLiteral("Меню"))
            menu = b;
        if (b->text() == QStringLiteral("Назад"))
            back = b;
    }
    ASSERT_TRUE(seven && menu && back);
    seven->click();
    EXPECT_EQ(avt->codeEdit()->text(), QStringLiteral("7"));
    EXPECT_FALSE(avt->isDopKlav());
    menu->click();
    EXPECT_TRUE(avt->isDopKlav());
    EXPECT_TRUE(avt->verLabel()->isVisible());
    back->click();
    EXPECT_FALSE(avt->isDopKlav());
    EXPECT_FALSE(avt->verLabel()->isVisible());
    // an open mode has the keyboard
    prgRegim = QStringLiteral("Кассир");
    QTest::keyClicks(win, QStringLiteral("9"));
    EXPECT_EQ(avt->codeEdit()->text(), QStringLiteral("7"));
}

TEST_F(AvtMainTest, KeyWordsGoToTheLoaderOnlyWhenKnownAndAllowed)
{
    SysLoad loader;
    SysLoad *savedLoader = sysload;
    sysload = &loader;
    QStringList sent;
    QObject::connect(avt.get(), &AvtMain::snTerm, [&](const QString &w) { sent << w; });
    struct Case {
        const char *code;
        const char *word;
        bool passes;
    };
    const Case cases[] = {
        {"9999", "VIHOD", true},             // exit right
        {"9999", "RELOAD", true},            // restart right
        {"9999", "REEXECBS", true},          // restart right
        {"9999", "FORMAT", false},           // not a loader word: refused
        {"9999", "rm -rf", false},           // never handed over
    };
    for (const Case &c : cases) {
        sent.clear();
        for (const QChar ch : QString::fromUtf8(c.code))
            avt->ksk(QString(ch));
        avt->ksk(QString::fromUtf8(c.word));
        EXPECT_EQ(sent, c.passes ? QStringList{QString::fromUtf8(c.word)} : QStringList()) << c.word;
        EXPECT_TRUE(avt->codeEdit()->text().isEmpty() || !c.passes) << c.word;
        avt->ksk(QStringLiteral("ESC"));
    }
    sysload = savedLoader;
}

TEST_F(AvtMainTest, ModeEndsAndMessages)
{
    // two messages in a row stand on two lines
    avt->avErrorAddText(0, QStringLiteral("первое"));
    avt->avErrorAddText(1, QStringLiteral("второе"));
    EXPECT_EQ(avt->errorText(), QStringLiteral("первое\r\nвторое"));
    EXPECT_EQ(avt->errorCode(), 1);
    avt->avCancel();
    // the desk closes with its message; a failed opening is told
    avt->avKasZakr(3, QStringLiteral("Ошибка кассы"), false);
    EXPECT_EQ(avt->errorText(), QStringLiteral("Ошибка кассы"));
    EXPECT_EQ(avt->curRegim, 0);
    EXPECT_EQ(pwidScMc.data(), static_cast<QWidget *>(avt->window()));
    avt->avCancel();
    avt->avKasInitError(QStringLiteral("нет ФР"));
    EXPECT_EQ(avt->errorText(), QStringLiteral("Инициализация кассира/администратора\nнет ФР"));
}

TEST_F(AvtMainTest, RestartAndRunRequests)
{
    QStringList term, runExt, run;
    QObject::connect(avt.get(), &AvtMain::snTerm, [&](const QString &w) { term << w; });
    QObject::connect(avt.get(), &AvtMain::snRunExt, [&](const QString &w) { runExt << w; });
    QObject::connect(avt.get(), &AvtMain::snRun, [&](const QString &w) { run << w; });
    struct Case {
        bool announced;
        const char *prog;
        QStringList term, runExt, run;
    };
    const Case cases[] = {
        {true, "", {QStringLiteral("REEXEC")}, {}, {}},
        {true, "BEZ_SOHR", {QStringLiteral("REEXECBS")}, {}, {}},
        {true, "launchz7wizard", {}, {QStringLiteral("launchz7wizard")}, {}},
        {false, "launchz7wizard", {}, {}, {QStringLiteral("launchz7wizard")}},
    };
    for (const Case &c : cases) {
        term.clear();
        runExt.clear();
        run.clear();
        avt->slReExec(c.announced, QString::fromLatin1(c.prog));
        EXPECT_EQ(term, c.term) << c.prog;
        EXPECT_EQ(runExt, c.runExt) << c.prog;
        EXPECT_EQ(run, c.run) << c.prog;
    }
    EXPECT_TRUE(logged(QStringLiteral("Через 5 секунд кассовый модуль будет перезапущен.")));
    // a back office may name only a bare program of the launch folder
    DusZelmar link;
    QObject::connect(&link, &DusZelmar::snExec, avt.get(), &AvtMain::slExec);
    QObject::connect(&link, &DusZelmar::snReExec, avt.get(), &AvtMain::slReExec);
    run.clear();
    runExt.clear();
    emit link.snExec(false, QStringLiteral("/bin/sh -c reboot"));
    emit link.snExec(false, QStringLiteral("../bin/sh"));
    emit link.snReExec(true, QStringLiteral("/sbin/reboot"));
    EXPECT_TRUE(run.isEmpty());
    EXPECT_TRUE(runExt.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("DusZelmar")));
    emit link.snExec(false, QStringLiteral("launcharchmanager"));
    EXPECT_EQ(run, QStringList{QStringLiteral("launcharchmanager")});
    // a restart asked while the desk is open is the desk's own business
    term.clear();
    avt->curRegim = 1;
    avt->slReExec(true, QString());
    EXPECT_TRUE(term.isEmpty());
}

TEST_F(AvtMainTest, TheClockFollowsTheRegisterBeyondAMinute)
{
    z7test::FakeRunner runner;
    TermProc tp;
    TermProc *savedTp = termProc;
    termProc = &tp;
    // The terminal's clock stands still, so a busy machine cannot move it
    // across the one-minute limit between the two readings.
    static QDateTime now;
    now = QDateTime::currentDateTime();
    QDateTime (*savedClock)() = AvtMain::termClock;
    AvtMain::termClock = []() { return now; };
    // A clock the system refuses to set is answered as not followed.
    struct Case {
        int seconds;
        bool set;
        bool refused;
    };
    for (const Case &c : {Case{61, true, false}, Case{-61, true, false}, Case{60, false, false}, Case{-30, false, false},
                          Case{61, true, true}, Case{30, false, true}}) {
        runner.calls.clear();
        runner.status.insert(QStringLiteral("date"), c.refused ? 256 : 0);
        EXPECT_EQ(avt->testSynhFrToTerm(now.addSecs(c.seconds), true), !(c.set && c.refused)) << c.seconds;
        EXPECT_EQ(runner.programs().contains(QStringLiteral("date")), c.set) << c.seconds;
    }
    AvtMain::termClock = savedClock;
    termProc = savedTp;
}

TEST_F(AvtMainTest, PulledOutMediaAreUnmounted)
{
    z7test::FakeRunner runner;
    TermProc tp;
    TermProc *savedTp = termProc;
    termProc = &tp;
    QDir().mkpath(wd.path(QStringLiteral("/dat")));
    runner.output.insert(QStringLiteral("mount"), "/dev/sdb1 on /mnt/usb type vfat (rw)\n");
    avt->deviceAdd(QStringLiteral("sdb1"));
    avt->deviceAdd(QStringLiteral("sdb1"));
    avt->deviceAdd(QStringLiteral("mmcblk1p1"));
    avt->deviceAdd(QStringLiteral("mmcblk1p2"));
    EXPECT_EQ(avt->varInfList, (QStringList{QStringLiteral("sdb1"), QStringLiteral("SD")}));
    EXPECT_EQ(avt->varInfLabel()->text(), QStringLiteral("sdb1 SD"));
    EXPECT_EQ(lastInsertUSBDev, QStringLiteral("mmcblk1p1"));
    avt->deviceRemove(QStringLiteral("sdb1"));
    EXPECT_TRUE(lastInsertUSBDev.isEmpty());
    EXPECT_EQ(avt->varInfList, QStringList{QStringLiteral("SD")});
    EXPECT_TRUE(logged(QStringLiteral("AvtMain::deviceDel dir: /mnt/usb")));
    termProc = savedTp;
}

// A card row of the weight-barcode and card table: "99" cards of 13 digits
// whose digits 6 to 13 are the code.
class AvtCardTest : public z7test::DirEnv
{
protected:
    void SetUp() override
    {
        z7test::DirEnv::SetUp();
        setCodes({QStringLiteral("Кассир=12345678"), QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        ASSERT_TRUE(wb.init());
        ASSERT_TRUE(wb.clear());
        ASSERT_EQ(wb.dobRec(13, QStringLiteral("99"), QStringLiteral("D5S8A"), 7, true, true, true).code, 0);
        savedKas = spravkas;
        savedWb = spravwgtbar;
        spravkas = &sk;
        spravwgtbar = &wb;
    }
    void TearDown() override
    {
        spravkas = savedKas;
        spravwgtbar = savedWb;
        z7test::DirEnv::TearDown();
    }
    SpravKas sk;
    SpravWgtBar wb;
    SpravKas *savedKas = nullptr;
    SpravWgtBar *savedWb = nullptr;
    z7test::PanelOpen panel;
};

TEST_F(AvtCardTest, ACardLogsInWithItsDecodedCode)
{
    ASSERT_TRUE(z7test::loginDescrErr().isEmpty());
    bool ok = false;
    AvtMain win(nullptr, &ok);
    ASSERT_TRUE(ok);
    Tellor desk;
    FakeFr fr;
    FrRegsGuard regs;
    fiscReg = &fr;
    win.frOk = win.dfrOk = true;
    win.setTellor(&desk);
    EXPECT_EQ(win.scmkParol("9900012345678", 1), kDeskAnswer);
    win.avCancel();
    EXPECT_EQ(win.scmkParol("9900012345679", 1), QStringLiteral("Ошибка авторизации"));
    win.avCancel();
    // data that is no card goes to the login as it is
    EXPECT_EQ(win.scmkParol("12a", 1), QStringLiteral("Ошибка авторизации"));
    win.avCancel();
    EXPECT_EQ(win.scmkParol("12345678", 2), kDeskAnswer);
}

TEST(AvtDbgParmTest, TheDebugFileIsAppliedOnceAndMoved)
{
    z7test::GlobalsGuard g;
    QDir().mkpath(g.path(QStringLiteral("dat")));
    struct Case {
        const char *text;
        int value;
    };
    for (const Case &c : {Case{"0x10", 16}, Case{"12", 12}, Case{"undef", -1}, Case{"0xZZ", -1}, Case{"", -1}})
        EXPECT_EQ(AvtMain::strToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    const QString txt = g.path(QStringLiteral("dat/dbgparm.txt"));
    const QString txo = g.path(QStringLiteral("dat/dbgparm.txo"));
    z7test::writeBytes(txt, "[FiscReg]\nFr0=0x10\n");
    const QList<int> values = AvtMain::setDbgParmFromFile();
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values.at(0), 16);
    EXPECT_EQ(values.at(1), -1);
    EXPECT_FALSE(QFile::exists(txt));
    EXPECT_TRUE(QFile::exists(txo));
    // while the applied file stays, a new one waits
    z7test::writeBytes(txt, "[FiscReg]\nFr0=1\n");
    EXPECT_TRUE(AvtMain::setDbgParmFromFile().isEmpty());
    EXPECT_TRUE(QFile::exists(txt));

    // The marking module takes its message level from "Marki/Protocol".
    QFile::remove(txo);
    KtnPrd ktn;
    g.keep(pktnprd);
    pktnprd = &ktn;
    // (a length of its own: the settings reader knows files by name, size and time)
    z7test::writeBytes(txt, "[Marki]\nProtocol=5\n[DomNom1]\nProtocol=undef\n");
    EXPECT_EQ(AvtMain::setDbgParmFromFile().value(5), 5);
    EXPECT_TRUE(ktn.dbgProt);
    EXPECT_TRUE(ktn.dbgSmen);
    EXPECT_FALSE(ktn.dbgOut);
}

// The start of sales reads the register's status and sets the terminal
// clock from it; a register that does not answer is told and not usable.
TEST_F(AvtMainTest, TheStartOfSalesReadsTheRegister)
{
    z7test::FakeRunner runner;
    TermProc tp;
    TermProc *savedTp = termProc;
    termProc = &tp;
    fiscReg = &fr;
    const QDateTime regTime = QDateTime::currentDateTime().addSecs(-300);
    fr.nextStat.date = regTime.date();
    fr.nextStat.time = regTime.time();
    avt->avInit(true, false, QStringLiteral("Доп. ФР. нет порта"));
    EXPECT_TRUE(avt->frOk);
    EXPECT_EQ(fr.linkCalls, 1);
    EXPECT_TRUE(runner.programs().contains(QStringLiteral("date")));
    EXPECT_EQ(avt->getBegChekDate(), regTime.date());
    EXPECT_EQ(avt->errorText(), QStringLiteral("Доп. ФР. нет порта"));
    EXPECT_TRUE(avt->window()->isVisible());
    EXPECT_EQ(avt->stateLabel()->text(), QStringLiteral("ВВЕДИТЕ ПАРОЛЬ:"));

    // a register that does not answer
    avt->avCancel();
    fr.linkRc = 5;
    EXPECT_FALSE(avt->testFr());
    EXPECT_EQ(avt->errorCode(), 5);
    EXPECT_FALSE(avt->errorText().isEmpty());
    termProc = savedTp;
}

namespace {

class ScriptedZelmar : public DusZelmar
{
public:
    explicit ScriptedZelmar(QStringList *order) : calls(order) {}
    void testChangeDir() override { *calls << QStringLiteral("link"); }
    QStringList *calls;
};

class PolledSkidka : public SkNo
{
public:
    explicit PolledSkidka(QStringList *order) : calls(order) {}
    void testChangeDir() override { *calls << QStringLiteral("skd"); }
    QStringList *calls;
};

} // namespace

// The Zelmar folder is polled every sixth tick of the clock in directory
// mode: the link's step, then the built-in discount system's.
TEST_F(AvtMainTest, ZelmarFolderPollEverySixthTick)
{
    QStringList order;
    ScriptedZelmar link(&order);
    PolledSkidka skd(&order);
    z7test::GlobalsGuard guard;
    DusZelmar *savedLink = pduszelmar;
    Skidka *savedSkd = skidka;
    const bool savedMode = isSpravMod;
    SysLog startUp;
    startUp.skdId = QStringLiteral("skdzlm");
    pduszelmar = &link;
    skidka = &skd;
    isSpravMod = true;
    const auto ticks = [&](int n) {
        order.clear();
        for (int i = 0; i < n; ++i)
            avt->avTestDirChange();
        return order;
    };
    EXPECT_EQ(ticks(12), (QStringList{QStringLiteral("link"), QStringLiteral("skd"), QStringLiteral("link"),
                                      QStringLiteral("skd")}));
    // Another discount system: the link alone.
    startUp.skdId = QStringLiteral("skdvrx");
    EXPECT_EQ(ticks(6), QStringList{QStringLiteral("link")});
    // Outside directory mode, or without the link: nothing.
    startUp.skdId = QStringLiteral("skdzlm");
    isSpravMod = false;
    EXPECT_TRUE(ticks(12).isEmpty());
    isSpravMod = true;
    pduszelmar = nullptr;
    EXPECT_TRUE(ticks(12).isEmpty());
    pduszelmar = savedLink;
    skidka = savedSkd;
    isSpravMod = savedMode;
}
