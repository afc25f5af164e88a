// The exchange transport: its settings tables, its FTP operations against
// Debian's pyftpdlib server, a scripted control peer, the modem link over a
// scripted pppd and the network check through a recording runner.
#include <gtest/gtest.h>

#include "support/FakeRunner.h"
#include "support/PtyPeer.h"
#include "net/FtpServerProc.h"
#include "exchange/ObmenTestUtil.h"

#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "net/Obmen.h"
#include "net/Ftp562.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "MModem.h"
#include "common/MRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

using namespace nettest;

namespace {

// A work folder with the built-in descriptions of the exchange tables.
class ObmenTables : public ::testing::Test
{
protected:
    // A failed ASSERT here stops gtest from running the test body, so no test works on a
    // half-built world. httpNetBlkOffFl is a global that resetTab of the HTTP table changes, which
    // is why it is handed to keep before any test touches it.
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
        wd.keep(httpNetBlkOffFl);
    }
    QString file(const QString &table) { return fk.getFullName(world.table(table)); }
    // The ASSERT leaves only this helper when it fails; the calling test goes on with the old
    // value, so read the first failure first. The tests follow a change with init or resetTab
    // before they ask an Obmen that already exists for the new value.
    void set(const QString &table, const QString &field, const QString &value)
    {
        ASSERT_TRUE(world.set(table, field, value)) << field.toStdString();
    }
    // Matches any part of a message. The list is static and keeps growing, so tests clear it
    // before the step whose message they look for.
    bool logHas(const QString &text) const { return SysLog::loadMsgList.filter(text).size() > 0; }

    // Stays declared above the references that follow: they bind to parts of it, and members are
    // initialised in the order of declaration.
    z7test::ObmenWorld world;
    z7test::WorkDir &wd = world.wd;
    FileKesh &fk = world.fk;
    SysAdm &sa = world.sa;
};

} // namespace

TEST_F(ObmenTables, InitCreatesTheFiveTablesAndMendsBadOnes)
{
    Obmen obm;
    ASSERT_TRUE(obm.init()) << SysLog::loadMsgList.join('\n').toStdString();
    for (const char *t : {"Параметры FTP", "Параметры HTTP", "Модем", "Настройки ОЛЕ-компоненты", "Опции"})
        EXPECT_TRUE(QFileInfo::exists(file(t))) << t;
    EXPECT_EQ(obm.attempts(), 3);
    EXPECT_EQ(obm.connTimeout(), 60);
    EXPECT_EQ(obm.lossTimeout(), 30);
    EXPECT_EQ(obm.netType(), QString("локальная сеть"));
    // On failure the message shows the field as read straight from the table file beside linkMode,
    // which helps to tell a wrong file from a wrong getter.
    EXPECT_EQ(obm.modemTimeout(), 60) << fk.getReprFromFile(sa.getBinFileName("Обмен/", "Модем"), 0, "таймаут установки связи", "0,r, ").toStdString() << "|" << obm.linkMode().toStdString();
    EXPECT_EQ(obm.olePort(), 15000);
    EXPECT_TRUE(obm.netCheckOn());
    EXPECT_EQ(obm.netCheckCount(), 4);
    // A mask of the read and write bits of group and others. A file with mode 0600 leaves nothing
    // under it and passes; 0640 leaves ReadGroup and fails.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFileInfo(file("Параметры FTP")).permissions() & others, QFile::Permissions()) << "owner-only";
    // a wrong size: the FTP table is rewritten, the modem table kept
    const QByteArray ftpDflt = z7test::readBytes(file("Параметры FTP"));
    ASSERT_TRUE(z7test::writeBytes(file("Параметры FTP"), "short"));
    // a shorter modem record (an older layout) is kept
    const QByteArray modemOdd = z7test::readBytes(file("Модем")).left(100);
    ASSERT_TRUE(z7test::writeBytes(file("Модем"), modemOdd));
    ASSERT_EQ(z7test::readBytes(file("Модем")).size(), modemOdd.size());
    // A new object, so that its init meets the two damaged files the way a fresh start would.
    Obmen again;
    ASSERT_TRUE(again.init());
    EXPECT_EQ(z7test::readBytes(file("Параметры FTP")), ftpDflt);
    EXPECT_EQ(z7test::readBytes(file("Модем")).size(), modemOdd.size());
    EXPECT_EQ(z7test::readBytes(file("Модем")), modemOdd);
    // the XML copy of the FTP table is owner-only too; a copy of another
    // table keeps the usual rights
    set("Параметры FTP", "пароль", "pw-копия");
    for (const char *t : {"Параметры FTP", "Опции"}) {
        const QString bin = world.table(t);
        const QString name = QFileInfo(bin).fileName();
        // mid(1) cuts the first character of the path, because the full name built below puts its
        // own slash between srabPath and the folder.
        const QString folder = QFileInfo(bin).path().mid(1);
        ASSERT_TRUE(tabDsr->fileToXmlFile(name, folder, true)) << tabDsr->getErrText().toStdString();
        const QString copy = srabPath + "/" + folder + "xml/" + name + ".xml";
        ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
        const bool secret = QString(t) == "Параметры FTP";
        // For the second table the mask must leave exactly read for group and others: 0644 passes,
        // 0664 does not.
        EXPECT_EQ(QFileInfo(copy).permissions() & others, secret ? QFile::Permissions() : QFile::ReadGroup | QFile::ReadOther)
            << t;
        // The password is written out in the copy, not left out of it, so the narrow rights
        // checked above are what keeps it from other accounts.
        if (secret) {
            EXPECT_TRUE(z7test::readBytes(copy).contains("pw-копия")) << "the copy is whole";
        }
    }
}

TEST_F(ObmenTables, OutOfRangeSettingsAreCorrected)
{
    Obmen obm;
    ASSERT_TRUE(obm.init());
    for (const char *bad : {"0"}) {
        SysLog::loadMsgList.clear();
        set("Параметры FTP", "попыток установки связи", bad);
        obm.resetTab("Параметры FTP");
        // Zero is raised to 1, the nearest usable number, and not put back to the default of 3.
        EXPECT_EQ(obm.attempts(), 1) << bad;
        EXPECT_TRUE(logHas("Таблица <Параметры FTP>, поле  <попыток установки связи>; Установлено в <1>.")) << bad;
    }
    set("Параметры FTP", "таймаут установки связи", "00:00:00");
    set("Параметры FTP", "таймаут потери связи", "00:00:00");
    obm.resetTab("Параметры FTP");
    // Zero time-outs behave differently from the attempts: they return to the defaults of 60 and
    // 30 seconds.
    EXPECT_EQ(obm.connTimeout(), 60);
    EXPECT_EQ(obm.lossTimeout(), 30);
    set("Параметры FTP", "тип соединения", "активный");
    obm.resetTab("Параметры FTP");
    EXPECT_EQ(obm.activeMode(), 1);

    // Both values come back as the default 4, not as the nearest limit, and without a log message
    // that names the field.
    for (const char *count : {"0", "101"}) {
        set("Опции", "количество пакетов для проверка сети", count);
        SysLog::loadMsgList.clear();
        ASSERT_TRUE(obm.init());
        EXPECT_EQ(obm.netCheckCount(), 4) << count;
        EXPECT_FALSE(logHas("количество пакетов")) << count;
    }

    set("Параметры HTTP", "блокировать одновременный обмен", "+");
    obm.resetTab("Параметры HTTP");
    // Despite the Off in its name, the flag is true while blocking is on: "+" in the table sets it
    // and "-" clears it.
    EXPECT_TRUE(httpNetBlkOffFl);
    ASSERT_TRUE(httpNetObmenBeg("first"));
    EXPECT_FALSE(httpNetObmenBeg("second")) << "a second HTTP exchange waits";
    // The hold is taken through a free function and does not belong to obm, so it is given back
    // under the same name before blocking is switched off.
    ASSERT_TRUE(httpNetObmenEnd("first"));
    set("Параметры HTTP", "блокировать одновременный обмен", "-");
    obm.resetTab("Параметры HTTP");
    EXPECT_FALSE(httpNetBlkOffFl);
}

TEST_F(ObmenTables, MissingDescriptionAndTheModemPortItems)
{
    // The lister is static and is put in before init, which uses it for the port items; it is
    // taken out again right after, so later tests do not inherit it.
    Obmen::setMdmPortLister([] { return QStringList{"Не используется", "/dev/ttyUSB3"}; });
    Obmen obm;
    ASSERT_TRUE(obm.init());
    Obmen::setMdmPortLister(nullptr);

    BinTabDsr *opt = tabDsr->getBinTabDsr("Обмен/Опции");
    ASSERT_NE(opt, nullptr);
    // Copied before the removal, since the description has to go back at the end. The same obm
    // then passes init again, which shows that one failed init does not spoil the object.
    BinTabDsr *copy = TabDsr::copyBinTabDsr(opt);
    ASSERT_TRUE(tabDsr->removeBinTabDsr("Обмен/Опции"));
    SysLog::loadMsgList.clear();
    EXPECT_FALSE(obm.init());
    EXPECT_TRUE(logHas("Нет таблицы <Обмен/Опции/Конфигурация полей>"));
    tabDsr->putBinTabDsr(copy);
    EXPECT_TRUE(obm.init());
}

// Network check through the recording runner.
TEST_F(ObmenTables, NetworkCheckRunsArgumentsNotShellLines)
{
    Obmen obm;
    ASSERT_TRUE(obm.init());
    {
        // Each recording runner lives only as long as its block. The third block has none, so its
        // program really runs.
        z7test::FakeRunner runner;
        set("Опции", "проверка сети перед обменом", "-");
        ASSERT_TRUE(obm.init());
        EXPECT_TRUE(obm.testNet("t.txt"));
        EXPECT_TRUE(runner.calls.isEmpty());
    }
    {
        z7test::FakeRunner runner;
        set("Опции", "проверка сети перед обменом", "+");
        set("Опции", "строка для проверки сети", "ping -c 1 127.0.0.1");
        ASSERT_TRUE(obm.init());
        // A name with a folder in it is replaced as a whole: "../x.txt" ends as dat/testnet.txt,
        // not as dat/x.txt.
        EXPECT_TRUE(obm.testNet("../x.txt"));
        ASSERT_EQ(runner.calls.size(), 1);
        // A filled command line goes to the shell as one string after -c. When that field is
        // empty, the program and address fields are used instead, as in the next two blocks.
        EXPECT_EQ(runner.calls[0].program, QString("/bin/sh"));
        EXPECT_EQ(runner.calls[0].args, (QStringList{"-c", "ping -c 1 127.0.0.1"}));
        EXPECT_EQ(runner.calls[0].outFile, wd.workDir() + "/dat/testnet.txt") << "no folder in the output name";
    }
    {
        // a real run: the address is one argument, nothing of it is run
        set("Опции", "строка для проверки сети", "");
        set("Опции", "программа для проверка сети", "echo");
        set("Опции", "адрес для проверка сети", "127.0.0.1; touch x");
        ASSERT_TRUE(obm.init());
        QDir(wd.workDir()).mkpath("dat");
        const QString cwd = QDir::currentPath();
        // If a shell did split the address, "touch x" would leave its file under the current
        // folder, so that is moved to the work folder where the checks look.
        QDir::setCurrent(wd.workDir());
        // EXPECT and not ASSERT, so that the old current folder is restored even when the check
        // fails.
        EXPECT_TRUE(obm.testNet("out.txt"));
        QDir::setCurrent(cwd);
        EXPECT_FALSE(QFile::exists(wd.path("x")));
        EXPECT_FALSE(QFile::exists(wd.path("dat/x")));
        // echo prints its arguments, so this text proves that it received the address alone and
        // whole; the count and size options appear only for ping in the next block.
        EXPECT_EQ(z7test::readBytes(wd.path("dat/out.txt")), QByteArray("127.0.0.1; touch x\n"));
    }
    {
        z7test::FakeRunner runner;
        set("Опции", "программа для проверка сети", "ping");
        ASSERT_TRUE(obm.init());
        ASSERT_TRUE(obm.testNet(QString()));
        ASSERT_EQ(runner.calls.size(), 1);
        // The address still holds "; touch x" from the block before and stays one argument, the
        // last. The 4 is the default packet count.
        EXPECT_EQ(runner.calls[0].args, (QStringList{"-c", "4", "-s", "32", "127.0.0.1; touch x"}));
    }
    obm.setThreadFtpServ(true);
    // Read from the table file and not from obm, to show that the setter stores the value at once.
    EXPECT_EQ(fk.getReprFromFile(sa.getBinFileName("Обмен/", "Опции"), 0, "запускать FTP-сервер как отдельный процесс",
                                 QString::fromLatin1(fmtPlain)),
              QString("+"));
    obm.setThreadFtpServ(false);
    EXPECT_EQ(fk.getReprFromFile(sa.getBinFileName("Обмен/", "Опции"), 0, "запускать FTP-сервер как отдельный процесс",
                                 QString::fromLatin1(fmtPlain)),
              QString("-"));
}

namespace {

// pppd as a scripted outside program: "up" keeps running like a dialler,
// "fail" gives up at once; the arguments are recorded.
class PppdRunner : public MRunner
{
public:
    // The destructor clears the current runner and does not put a former one back, so two of these
    // must not overlap.
    PppdRunner() { MRunner::setCurrent(this); }
    ~PppdRunner() override { MRunner::setCurrent(nullptr); }
    // Notes what was asked for, then has the base class start a shell in its place, so the modem
    // code handles a real QProcess. "sleep 30" far outlasts the one-second dialling time-out, so
    // it is still alive when the test hangs up; an answer other than "up" ends at once with code
    // 1.
    bool startProcess(QProcess *process, const QString &program, const QStringList &args, int timeoutMs) override
    {
        calls << program;
        lastArgs = args;
        const QString script = answer == "up" ? "sleep 30" : "exit 1";
        return MRunner::startProcess(process, "/bin/sh", {"-c", script}, timeoutMs);
    }
    // Nothing is run: the program name is noted and success returned, so the machine's own network
    // settings stay untouched.
    int run(const QString &program, const QStringList &, const QString &, int, const QString &,
            const QStringList &, bool) override
    {
        routes << program;
        return 0;
    }
    QStringList routes;
    QString answer = "up";
    QStringList calls;
    QStringList lastArgs;
};

} // namespace

TEST_F(ObmenTables, ModemLinkAsATable)
{
    z7test::PtyPeer pty;
    ASSERT_TRUE(pty.isOpen());
    QTemporaryDir devDir;
    const QString port = devDir.filePath("ttyUSB0");
    ASSERT_TRUE(QFile::link(pty.slave(), port));
    const QString gone = devDir.filePath("ttyUSB1");
    // ttyUSB1 is offered in the list but never created, which gives the port error row. The lambda
    // holds port and gone by reference, so it must be taken out before this test returns.
    Obmen::setMdmPortLister([&] { return QStringList{"Не используется", port, gone}; });
    {
        Obmen first; // puts the port items in the description
        ASSERT_TRUE(first.init());
    }

    // eventMs is the delay before ppp0 is reported, with -1 for no report; linkUp means the link
    // stands before the call; dialled tells whether pppd must have been started.
    struct Case {
        const char *net, *mode;
        bool linkUp, usb;
        const char *portName, *number, *pppd;
        int eventMs;
        bool result;
        const char *msg;
        bool dialled;
    };
    // The sixth and seventh rows differ only in eventMs. With -1 no ppp0 appears and dialling runs
    // into its time-out of 1 s; with 200 it appears in time and modemUp succeeds. The first two
    // rows succeed without dialling: a local network needs no modem, and a standing link is used
    // as it is.
    const Case cases[] = {
        {"локальная сеть", "при каждом обмене", false, true, "ttyUSB0", "*99#", "up", -1, true, "", false},
        {"модем", "при каждом обмене", true, true, "ttyUSB0", "*99#", "up", -1, true, "", false},
        {"модем", "при каждом обмене", false, true, "ttyUSB1", "*99#", "up", -1, false, "ОБМЕН. . Модем: ошибка порта.", false},
        {"модем", "при каждом обмене", false, true, "ttyUSB0", "", "up", -1, false, "ОБМЕН. . Модем: нет номера дозвона.", false},
        {"модем", "при каждом обмене", false, true, "ttyUSB0", "*99#", "fail", -1, false,
         "ОБМЕН. . Модем: ошибка установки связи.", true},
        {"модем", "при каждом обмене", false, true, "ttyUSB0", "*99#", "up", -1, false,
         "ОБМЕН. . Модем: таймаут установки связи.", true},
        {"модем", "при каждом обмене", false, true, "ttyUSB0", "*99#", "up", 200, true, "", true},
        {"модем", "при каждом обмене", false, false, "ttyUSB0", "*99#", "up", 200, false, "ОБМЕН. . Модем: отсутствует.",
         false},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.net) + "/" + c.portName + "/" + c.number + "/" + c.pppd + "/"
                                 + std::to_string(c.eventMs) + (c.usb ? "" : "/nousb");
        set("Параметры FTP", "тип сети", c.net);
        set("Модем", "установка связи", c.mode);
        set("Модем", "порт", devDir.filePath(c.portName));
        set("Модем", "номер дозвона", c.number);
        set("Модем", "таймаут установки связи", "00:00:01");
        // Made anew for each row after the settings are written, so no link state or last message
        // carries over.
        Obmen obm;
        ASSERT_TRUE(obm.init()) << name;
        obm.setUsbSignal(c.usb);
        static_cast<void>(obm.mdminit()); // a port or modem not there shows in modemUp's answer below
        if (c.linkUp)
            obm.slMdmLinkUp();
        // Installed after mdminit, so calls holds only what modemUp starts.
        PppdRunner runner;
        runner.answer = c.pppd;
        QSignalSpy beg(&obm, &Obmen::snBegProcDev);
        QSignalSpy state(&obm, &Obmen::snMdmState);
        // Fires while modemUp waits, which works because that wait lets events run. With the modem
        // as context the timer is dropped if the modem is gone first, and modem() can be null
        // after a failed mdminit.
        if (c.eventMs >= 0 && obm.modem())
            QTimer::singleShot(c.eventMs, obm.modem(), [&obm] { obm.modem()->onDeviceAdd("ppp0"); });
        EXPECT_EQ(obm.modemUp(), c.result) << name;
        EXPECT_EQ(obm.getLastMsg(), QString(c.msg)) << name << obm.getLastMsg().toStdString() << "|" << obm.modemPort().toStdString();
        EXPECT_EQ(!runner.calls.isEmpty(), c.dialled) << name;
        if (c.dialled) {
            // The first argument is the path kept in the table, the link itself, not the terminal
            // device it leads to.
            EXPECT_EQ(runner.lastArgs.value(0), port) << name;
            EXPECT_FALSE(runner.lastArgs.join(' ').contains(c.number)) << "the number is in the chat script only";
        }
        if (c.result && c.eventMs >= 0) {
            ASSERT_EQ(beg.size(), 1) << name;
            EXPECT_EQ(beg[0][0].toString(), QString("MDM"));
            // value() yields an empty entry when no signal came, so the comparison fails instead
            // of reading past the end; the direct indexing of beg relies on the ASSERT on its
            // size.
            EXPECT_EQ(state.value(0).value(0).toString(), QString("Дозвон, ждите."));
            obm.modemDown();
            EXPECT_FALSE(obm.modem()->isRunning()) << "при каждом обмене hangs up";
        }
    }

    // "при включении": the link stays between exchanges, the exit hangs up
    set("Параметры FTP", "тип сети", "модем");
    set("Модем", "установка связи", "при включении");
    set("Модем", "номер дозвона", "*99#");
    set("Модем", "порт", port);
    Obmen obm;
    ASSERT_TRUE(obm.init());
    obm.setUsbSignal(true);
    ASSERT_TRUE(obm.mdminit());
    PppdRunner runner;
    QTimer::singleShot(100, obm.modem(), [&obm] { obm.modem()->onDeviceAdd("ppp0"); });
    ASSERT_TRUE(obm.modemUp());
    // In this mode modemDown at the end of an exchange leaves pppd running; modemTerm is the call
    // that stops it.
    obm.modemDown();
    EXPECT_TRUE(obm.modem()->isRunning());
    obm.modemTerm();
    EXPECT_FALSE(obm.modem()->isRunning());
    // Called by hand in place of the system's report that the interface went away; the link must
    // count as down after it.
    obm.modem()->onDeviceRemove("ppp0");
    EXPECT_FALSE(obm.linkIsUp());

    // the administrator's test
    QTimer::singleShot(100, [&obm] { if (obm.modem()) obm.modem()->onDeviceAdd("ppp0"); });
    // The scripted pppd is still in force, and the timer set above reports ppp0 during the test's
    // own wait. It asks for obm.modem() when it fires, not when it is set, so it reaches whichever
    // modem object exists then.
    Obmen::Rez rez = obm.modemTest(nullptr);
    EXPECT_EQ(rez.kod, 0) << rez.text.toStdString();
    EXPECT_EQ(rez.text, QString("Дозвон закончился успешно."));
    set("Параметры FTP", "тип сети", "локальная сеть");
    // No init or resetTab comes between the change and this call, so modemTest has to pick up the
    // new network type itself; kod is 1 for the refusal and 0 for success.
    rez = obm.modemTest(nullptr);
    EXPECT_EQ(rez.kod, 1);
    EXPECT_EQ(rez.text, QString("Значение параметра <Параметры группам/тип сети> не <модем>."));
    Obmen::setMdmPortLister(nullptr);
}
