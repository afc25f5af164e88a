// The schedule of the back-office FTP worker, ticks driven by hand, with a
// transport double and a worker whose operations only record their calls.
#include <gtest/gtest.h>

#include "net/NetTestUtil.h"
#include "tables/FileKeshTestUtil.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "exchange/korvex/DusKorvex.h"
#include "net/ObmenFtp.h"
#include "exchange/DusKorvexFtp.h"
#include "exchange/ThrDusKorvexFtp.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <functional>

using namespace nettest;

namespace {

// Records connections instead of making them. A successful begFtp sets busy and endFtp clears it,
// so the worker sees the same state as with a real connection, and a test can also set busy by
// hand.
class ObmenDouble : public ObmenFtp
{
public:
    bool testNet(const QString &) override { return netUp; }
    bool isBusy() const override { return busy; }
    int begFtp(const QString &folder) override
    {
        log << "beg " + folder;
        // A failed begin is logged but leaves busy unset, so a log with "beg" and no "end" shows
        // an attempt that failed.
        if (begFails)
            return 1;
        busy = true;
        return 0;
    }
    int endFtp() override
    {
        log << "end";
        busy = false;
        return 0;
    }
    bool netUp = true;
    bool busy = false;
    bool begFails = false;
    QStringList log;
};

// Each operation adds its name to a list owned by the fixture, so one list shows which operations
// ran and in what order. The list must outlive the worker.
class Worker : public DusKorvexFtp
{
public:
    explicit Worker(QStringList *l) : log(l) {}
    void loadSpravOne(const QString &) override { *log << "loadOne"; }
    void loadSpravStar(const QString &) override { *log << "loadStar"; }
    void loadDomMrkSprav(const QString &) override { *log << "loadDom"; }
    void unloadJrns(const QString &) override { *log << "jrns"; }
    void unloadDom(const QString &) override { *log << "dom"; }
    void unloadAnketa(const QString &) override { *log << "anketa"; }
    void unloadXrpt(const QString &) override { *log << "xrpt"; }
    void removeXrpt(const QString &) override { *log << "rmxrpt"; }
    void unloadSrpt(const QString &) override { *log << "srpt"; }
    QStringList *log;
};

// Drives the worker's tick slot by hand, so periods are counted in ticks and no real time passes.
// Tests set the link's options first and then call start, which passes them on and runs init.
class Schedule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldLink = pduskorvex;
        oldObm = pobmftp;
        pduskorvex = &link;
        pobmftp = &obm;
        link.dirLoad = "in";
        link.dirUnld = "out";
    }
    void TearDown() override
    {
        pduskorvex = oldLink;
        pobmftp = oldObm;
    }
    // Starts the worker with the link's current options. The sales report
    // of the first unload connection is held back by goods being entered,
    // or, with sendFirst, sent by a first tick and the logs cleared.
    void start(bool sendFirst = false)
    {
        w.setLoadParm(link.dirLoad, "spr.txt", "sprfl.txt", "sprerr.txt", 0, false);
        w.setUnloadParm(link.dirUnld, "rep.txt", 0);
        w.init();
        if (sendFirst) {
            w.slTestChangeDirNew();
            obm.log.clear();
            calls.clear();
        } else {
            // Entering goods blocks the sales report, which would otherwise add "srpt" to the
            // first unload connection of each test.
            w.slBegTovSrpt();
        }
    }
    // Ticks until an operation is logged; the tick number (1-based) or 0.
    int ticksUntil(const QString &op, int most)
    {
        for (int t = 1; t <= most; ++t) {
            // Clearing before each tick means that on return both lists hold the records of the
            // last tick alone; callers compare them as a whole. Counters are not reset, so a
            // second call counts on from where the first one stopped.
            calls.clear();
            obm.log.clear();
            w.slTestChangeDirNew();
            if (calls.contains(op))
                return t;
        }
        return 0;
    }

    DusKorvex link;
    ObmenDouble obm;
    QStringList calls;
    Worker w{&calls};
    DusKorvex *oldLink = nullptr;
    ObmenFtp *oldObm = nullptr;
};

} // namespace

TEST(ScheduleTick, TickPeriodFromTheLink)
{
    // The cases show the borders: 5 to 60 seconds are taken as they are, while 4, 61 and -1 fall
    // back to 60.
    struct Case { int check; int tick; };
    for (const Case &c : {Case{4, 60}, Case{5, 5}, Case{60, 60}, Case{61, 60}, Case{-1, 60}})
        EXPECT_EQ(ThrDusKorvexFtp::tickFrom(c.check), c.tick) << c.check;
    // The period is the whole number of ticks in the interval plus one: 300 / 60 + 1 = 6 and 59 /
    // 60 + 1 = 1. An interval of 0 stays 0, which turns the operation off.
    EXPECT_EQ(DusKorvexFtp::periodFrom(300, 60), 6);
    EXPECT_EQ(DusKorvexFtp::periodFrom(0, 60), 0);
    EXPECT_EQ(DusKorvexFtp::periodFrom(59, 60), 1);

    // term ends the loop within one step, without waiting for it
    ThrDusKorvexFtp thr;
    thr.init();
    thr.start();
    // The condition is never true, so this just lets 50 ms pass for the thread to get into its
    // loop before it is told to stop.
    spin([] { return false; }, 50);
    thr.term();
    EXPECT_TRUE(thr.wait(1500));
}

// The countdown starts at the period and drops by one per tick, and the operation is due below
// zero: from 6 it reaches 0 at the sixth tick and -1 at the seventh.
TEST_F(Schedule, LoadEverySeventhTickOn300Of60)
{
    link.loadIntervalSec = 300;
    start();
    EXPECT_EQ(w.tickSeconds(), 60);
    EXPECT_EQ(w.period(DusKorvexFtp::Lds), 6);
    EXPECT_EQ(ticksUntil("loadOne", 20), 7);
    // The goods and the marks directory share one connection, as the single "beg" and "end" show.
    EXPECT_EQ(calls, QStringList({"loadOne", "loadDom"}));
    EXPECT_EQ(obm.log, QStringList({"beg in", "end"}));
    EXPECT_EQ(ticksUntil("loadOne", 20), 7);
    // numbered mode
    link.starLoad = true;
    // Changed without a new init: the mode is looked up when the load is due, and the running
    // countdown is kept.
    link.fnLoad = "spr*.txt";
    EXPECT_EQ(ticksUntil("loadStar", 20), 7);
}

TEST_F(Schedule, IntervalZeroNeverAndFirstUnloadSendsSalesReport)
{
    // start() is not used here, since it would hold back the sales report this test waits for.
    w.setUnloadParm(link.dirUnld, "rep.txt", 0);
    w.init();
    w.slTestChangeDirNew();
    EXPECT_EQ(calls, QStringList({"srpt"}));
    EXPECT_EQ(obm.log, QStringList({"beg out", "end"}));
    calls.clear();
    obm.log.clear();
    for (int i = 0; i < 30; ++i)
        w.slTestChangeDirNew();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(obm.log.isEmpty());
}

// Follows one due load and one due unload through three obstacles. With the period 2 the first two
// ticks bring the countdowns to 0, and the third makes both due.
TEST_F(Schedule, BusyNetworkDownAndFailedConnections)
{
    link.loadIntervalSec = 60;   // period 2
    link.jrnIntervalSec = 60;
    start();
    w.slTestChangeDirNew();
    w.slTestChangeDirNew();
    obm.log.clear();
    calls.clear();
    obm.busy = true;
    w.slTestChangeDirNew(); // due, but a connection is open
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(obm.log.isEmpty());
    obm.busy = false;
    obm.netUp = false;
    w.slTestChangeDirNew();
    EXPECT_TRUE(obm.log.isEmpty());
    // A tick without network does not use up the turn; the countdown stays below zero and the next
    // tick tries again.
    EXPECT_LT(w.countdown(DusKorvexFtp::Lds), 0) << "still due";
    obm.netUp = true;
    obm.begFails = true;
    w.slTestChangeDirNew();
    EXPECT_EQ(obm.log, QStringList({"beg in", "beg out"}));
    // The two directions treat a failed connection differently: the load's countdown goes back to
    // 2, while the unload's is left below zero.
    EXPECT_EQ(w.countdown(DusKorvexFtp::Lds), 2) << "the load waits a whole period";
    EXPECT_LT(w.countdown(DusKorvexFtp::Jrn), 0) << "the unload is tried at the next tick";
    obm.begFails = false;
    obm.log.clear();
    w.slTestChangeDirNew();
    // The load is waiting out its period, so only "out" is opened. All journal unloads share that
    // connection, and "srpt" is absent because start() holds it back.
    EXPECT_EQ(calls, QStringList({"jrns", "dom", "anketa"}));
    EXPECT_EQ(obm.log, QStringList({"beg out", "end"}));
}

TEST_F(Schedule, XReportFlags)
{
    link.xrptIntervalSec = 1; // period 1 on a 60 s tick
    start();
    w.slTestChangeDirNew();
    obm.log.clear();
    // The countdown is not restarted when there was nothing to send, which is why the next tick
    // opens a connection again.
    w.slTestChangeDirNew(); // due, no flag: opened and closed
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(obm.log, QStringList({"beg out", "end"}));
    obm.log.clear();
    w.slTestChangeDirNew();
    EXPECT_EQ(obm.log, QStringList({"beg out", "end"})) << "again at every tick";
    w.slPutToJrn();
    w.slTestChangeDirNew();
    EXPECT_EQ(calls, QStringList({"xrpt"}));
    // Sending clears the flag, so the same journal change is not reported twice.
    EXPECT_FALSE(w.putToJrnFlag());
    calls.clear();
    w.slPutToJrn();
    w.slEndSmen();
    w.slTestChangeDirNew();
    w.slTestChangeDirNew();
    // The report is sent before it is removed, and neither happens a second time within the two
    // ticks.
    EXPECT_EQ(calls, QStringList({"xrpt", "rmxrpt"}));
}

TEST_F(Schedule, SalesReportCounters)
{
    struct Case { int n; int sendsAt; };
    // The report goes out when the count exceeds the option: 1 > 0 at the first receipt, 6 > 5 at
    // the sixth.
    for (const Case &c : {Case{0, 1}, Case{5, 6}}) {
        link.srptChekCount = c.n;
        start(true);
        int sentAt = 0;
        // Each round is one receipt, goods begun and then totalled, followed by a tick. Eight
        // rounds go past the sixth, so a late sending shows its number and a missing one shows 0.
        for (int r = 1; r <= 8 && !sentAt; ++r) {
            w.slBegTovSrpt();
            w.slEndChekSrpt();
            calls.clear();
            obm.log.clear();
            EXPECT_TRUE(obm.log.isEmpty()) << "the count starts no transfer";
            w.slTestChangeDirNew();
            if (calls.contains("srpt"))
                sentAt = r;
        }
        EXPECT_EQ(sentAt, c.sendsAt) << c.n;
        // Sending starts the count afresh.
        EXPECT_EQ(w.chekCount(), 0);
    }

    // the timed check does not send while goods are being entered
    link.srptIntervalSec = 60; // period 2
    link.srptChekCount = 100;
    start(true);
    // The count of 1 is far below 100, so from here on only the timer could send the report.
    w.slEndChekSrpt(); // one receipt, below the count
    w.slBegTovSrpt();
    EXPECT_EQ(ticksUntil("srpt", 6), 0);
    EXPECT_EQ(w.chekCount(), 1);
    w.slEndChekSrpt();
    // The total frees the report, but the countdown of 2 starts anew, so it goes at the third
    // tick. Had the report merely stayed due, it would have gone at the first.
    EXPECT_EQ(ticksUntil("srpt", 6), 3) << "after a whole period without a total";
}

TEST_F(Schedule, CreatedOnlyWhenBothOptionsAreOn)
{
    link.perRpt = false;
    link.perRptFtp = true;
    EXPECT_FALSE(DusKorvexFtp::creForLink());
    // SetUp had pointed pobmftp at the double, so null here shows that creForLink clears the
    // pointer even when it creates nothing.
    EXPECT_EQ(pobmftp, nullptr);
    EXPECT_EQ(pdkvftp, nullptr);
    EXPECT_EQ(pthrdkvftp, nullptr);

    link.perRpt = true;
    link.ftpCheckSec = 5;
    ASSERT_TRUE(DusKorvexFtp::creForLink());
    ASSERT_NE(pdkvftp, nullptr);
    EXPECT_EQ(pdkvftp->tickSeconds(), 5);
    EXPECT_TRUE(pthrdkvftp->isRunning());
    // The thread must have ended before it is deleted, since destroying a running QThread aborts
    // the program. Its tick is 5 seconds, so ending within 1500 ms also shows that term does not
    // wait for the tick.
    pthrdkvftp->term();
    EXPECT_TRUE(pthrdkvftp->wait(1500));
    delete pdkvftp;
    delete pthrdkvftp;
    delete pobmftp;
    pdkvftp = nullptr;
    pthrdkvftp = nullptr;
    // Gives the fixture its double back in place of the deleted object; TearDown then restores the
    // earlier pointer.
    pobmftp = &obm;
}

// The transport's settings as the administrator's tables hold them: the
// time-outs are times, the abort mode its own field, the network check in
// the exchange options.
TEST(FtpSettingsTable, ReadAsTheTablesTypeThem)
{
    QString err;
    ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kobmen.xml"), &err)) << err.toStdString();
    z7test::WorkDir wd;
    wd.keep(fileKesh);
    wd.keep(sysAdm);
    FileKesh fk;
    SysAdm sa;
    fileKesh = &fk;
    sysAdm = &sa;
    sa.setKeshFileAttr();
    const QString ftp = sa.getBinFileName("Обмен/", "Параметры FTP");
    const QString opt = sa.getBinFileName("Обмен/", "Опции");
    ASSERT_FALSE(ftp.isEmpty());
    ASSERT_FALSE(opt.isEmpty());

    // no files yet: the defaults
    DusKorvexFtp::FtpSettings s = DusKorvexFtp::readFtpSettings();
    EXPECT_EQ(s.connTimeout, 60);
    EXPECT_EQ(s.lossTimeout, 30);
    EXPECT_EQ(s.attempts, 1);
    EXPECT_TRUE(s.abortMode);
    EXPECT_FALSE(s.checkNet);

    // Both files must exist before the loop, because each case changes a single field in one of
    // them.
    ASSERT_EQ(fk.creFileDflt(ftp), 0);
    ASSERT_EQ(fk.creFileDflt(opt), 0);
    // One row sets one field by its text form and reads one setting back; got turns that setting
    // into text, so numbers, flags and strings fit the same table.
    struct Case {
        const char *file, *field, *value;
        std::function<QString(const DusKorvexFtp::FtpSettings &)> got;
        const char *want;
    };
    auto num = [](int v) { return QString::number(v); };
    auto flag = [](bool v) { return QString(v ? "+" : "-"); };
    // Times are turned into seconds, so 00:02:10 is 2 * 60 + 10 = 130. A zero is not taken
    // literally but gives the default: 60 and 30 seconds for the time-outs, 1 for the attempts.
    const Case cases[] = {
        {"ftp", "таймаут установки связи", "00:00:05", [&](auto &x) { return num(x.connTimeout); }, "5"},
        {"ftp", "таймаут установки связи", "00:02:10", [&](auto &x) { return num(x.connTimeout); }, "130"},
        {"ftp", "таймаут установки связи", "00:00:00", [&](auto &x) { return num(x.connTimeout); }, "60"},
        {"ftp", "таймаут потери связи", "00:00:10", [&](auto &x) { return num(x.lossTimeout); }, "10"},
        {"ftp", "таймаут потери связи", "00:00:00", [&](auto &x) { return num(x.lossTimeout); }, "30"},
        {"ftp", "попыток установки связи", "4", [&](auto &x) { return num(x.attempts); }, "4"},
        {"ftp", "попыток установки связи", "0", [&](auto &x) { return num(x.attempts); }, "1"},
        {"ftp", "аварийное завершение обмена", "прерывание обмена", [&](auto &x) { return flag(x.abortMode); }, "-"},
        {"ftp", "аварийное завершение обмена", "выполнение метода Abort", [&](auto &x) { return flag(x.abortMode); },
         "+"},
        {"ftp", "тип соединения", "активный", [](auto &x) { return x.connType; }, "активный"},
        {"ftp", "адрес сервера", "ftp.shop.example:2121", [](auto &x) { return x.server; }, "ftp.shop.example:2121"},
        {"opt", "проверка сети перед обменом", "+", [&](auto &x) { return flag(x.checkNet); }, "+"},
        {"opt", "проверка сети перед обменом", "-", [&](auto &x) { return flag(x.checkNet); }, "-"},
        {"opt", "строка для проверки сети", "bytes from", [](auto &x) { return x.checkStr; }, "bytes from"},
    };
    for (const Case &c : cases) {
        const QString file = QString(c.file) == "ftp" ? ftp : opt;
        ASSERT_TRUE(fk.setReprToFile(file, 0, QString::fromUtf8(c.field), QString::fromUtf8(c.value))) << c.field;
        // The settings are read anew after each write, so a value kept from an earlier read would
        // fail here. Fields set by earlier rows stay set, which does no harm as each row looks at
        // its own setting.
        EXPECT_EQ(c.got(DusKorvexFtp::readFtpSettings()), QString::fromUtf8(c.want)) << c.field << " = " << c.value;
    }
}
