// The once-a-second watcher of the Korvex link driven tick by tick: when a
// job runs, what switches it off, the busy FTP slot and the network ban,
// and a load file left in the exchange folder.
#include "KorvexEnv.h"

#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/ForeignListing.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "discount/SkNo.h"
#include "support/HostileFolder.h"
#include "support/Steps.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextCodec>
#include <QThread>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <iostream>

using namespace z7test;

namespace {

class KorvexWatch : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        keptMod = isSpravMod;
        keptBan = isNetZapr;
        isSpravMod = true;
        isNetZapr = false;
        keptClock = DusKorvex::watchClock;
        now() = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
        DusKorvex::watchClock = [] { return now(); };
        dk.setFlRabota(false);
        dk.setLastMsgDusName(false);
        dk.loadType = dk.jrnType = dk.xrptType = QStringLiteral("-");
    }
    void TearDown() override
    {
        DusKorvex::watchClock = keptClock;
        isSpravMod = keptMod;
        isNetZapr = keptBan;
        KorvexEnv::TearDown();
    }
    static QDateTime &now()
    {
        static QDateTime t;
        return t;
    }
    // The "Lds" job as the settings leave it: its type and interval.
    void lds(const QString &type, int interval)
    {
        dk.loadType = type;
        dk.ivlLds = dk.cntLds = interval;
    }
    // The ticks (1-based) of n ticks on which the "Lds" job ran.
    QList<int> runs(int n)
    {
        QList<int> at;
        for (int t = 1; t <= n; ++t) {
            now() = now().addSecs(1);
            const QDateTime before = dk.lastLds;
            dk.testChangeDir();
            if (dk.lastLds != before)
                at << t;
        }
        return at;
    }
    // The load of numbered sets ("spr*.txt" with its flag and error file)
    // from the load folder, 100,000 empty files <stem><i><suffix> planted
    // there; the folder.
    QString starLoadFolder(const char *stem, const char *suffix)
    {
        dk.fnLoad = QStringLiteral("spr*.txt");
        dk.fnLoadFlag = QStringLiteral("spr*.flg");
        dk.fnLoadErr = QStringLiteral("spr*.err");
        dk.loadAction = 1;
        dk.starLoad = true;
        const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
        Z7_STEP_OR(QDir().mkpath(dir), dir);
        const QByteArray base = QFile::encodeName(dir) + '/' + stem;
        for (int i = 0; i < 100000; ++i) {
            const int f = ::open((base + QByteArray::number(i) + suffix).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
            Z7_STEP_OR(f >= 0, dir);
            ::close(f);
        }
        return dir;
    }
    bool keptMod = true, keptBan = false;
    std::function<QDateTime()> keptClock;
};

TEST_F(KorvexWatch, WhenTheFolderJobRuns)
{
    const struct {
        const char *name;
        const char *type;
        int interval;
        bool perRpt, perRptFtp;
        QList<int> runs;
    } cases[] = {
        {"every 61st tick", "Лок", 60, true, false, {61, 122, 183}},
        {"interval 0", "Лок", 0, true, false, {}},
        {"a stick", "USB", 60, true, false, {}},
        {"the FTP worker does it", "Лок", 60, true, true, {}},
        {"no periodic reports", "Лок", 60, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lds(QString::fromUtf8(c.type), c.interval);
        dk.perRpt = c.perRpt;
        dk.perRptFtp = c.perRptFtp;
        dk.lastLds = QDateTime();
        EXPECT_EQ(runs(183), c.runs);
    }
    // nothing at all while the administrator's menu is open
    lds(QStringLiteral("Лок"), 0);
    dk.perRpt = true;
    dk.perRptFtp = false;
    isSpravMod = false;
    lds(QStringLiteral("Лок"), 1);
    EXPECT_EQ(runs(4), QList<int>());
}

// An FTP job finds the slot held or the network banned: it waits the retry
// interval or the ban's seconds, and says nothing.
TEST_F(KorvexWatch, TheFtpJobWaitsForTheSlotAndTheBan)
{
    lds(QStringLiteral("FTP"), 30);
    dk.cntLds = 0;
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    dk.lastMsgClear();
    dk.testChangeDir();
    EXPECT_EQ(dk.cntLds, 60);
    EXPECT_EQ(dk.ivlLds, 30);
    EXPECT_EQ(dk.getLastMsg(), QString());
    EXPECT_FALSE(dk.lastLds.isValid());
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));

    dk.retrySec = 45;
    dk.cntLds = 0;
    isNetZapr = true;
    dk.testChangeDir();
    EXPECT_EQ(dk.cntLds, 45);
    EXPECT_FALSE(dk.lastLds.isValid());
    EXPECT_FALSE(ftpNetObmenFl) << "the slot is not left taken";
}

// A load file the link keeps in place ("-", no flag) is loaded once; a
// changed one again. Its restart request comes once per load.
TEST_F(KorvexWatch, AnUnchangedLoadFileIsNotLoadedAgain)
{
    dk.fnLoadFlag.clear();
    dk.loadAction = 0;
    const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QLatin1Char('/') + dk.fnLoad;
    ASSERT_TRUE(writeBytes(file, "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n"));
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    lds(QStringLiteral("Лок"), 1);
    EXPECT_EQ(runs(6), (QList<int>{2, 4, 6}));
    EXPECT_EQ(reexec.size(), 1) << dk.getLastMsg().toStdString() << errText().toStdString();

    ASSERT_TRUE(writeBytes(file, "##@@&&$$$CLR NO_TOV\r\n#\r\n\r\n$$$REEXEC\r\n"));
    runs(4);
    EXPECT_EQ(reexec.size(), 2) << "a changed file is loaded again";

    // the restart it asked for: the link made anew over the same work
    // folder, its temporary folder a fresh one, finds the file loaded
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    DusKorvex again;
    again.workDir = fresh.path();
    ASSERT_TRUE(again.init(wd.workDir()));
    again.setFlRabota(false);
    again.fnLoadFlag.clear();
    again.loadAction = 0;
    again.loadType = QStringLiteral("Лок");
    again.jrnType = again.xrptType = QStringLiteral("-");
    again.ivlLds = again.cntLds = 1;
    QSignalSpy restarted(&again, &DusKorvex::snReExec);
    for (int t = 0; t < 4; ++t)
        again.testChangeDir();
    EXPECT_EQ(restarted.size(), 0) << "loaded again after the restart: " << again.getLastMsg().toStdString();
    EXPECT_TRUE(again.lastLds.isValid()) << "the job looked at the folder";
}

// A load that fails after its restart or run command (its mark line is
// wrong) restarts and runs nothing, and tells the operator once while it
// fails the same way; the file is tried again at the next pass, and once
// mended it loads and restarts the till once. A file marked as loaded (as
// the marking action leaves it) restarts nothing.
TEST_F(KorvexWatch, AFailedLoadRestartsNothing)
{
    static QStringList told;
    told.clear();
    struct Hook {
        OperatorMessageHook kept = setOperatorMessageHook(
            [](const QString &title, const QString &text) { told << title + QStringLiteral(": ") + text; });
        ~Hook() { setOperatorMessageHook(kept); }
    } hook;
    dk.fnLoadFlag.clear();
    dk.loadAction = 0;
    const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QLatin1Char('/') + dk.fnLoad;
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    QSignalSpy exec(&dk, &DusKorvex::snExec);
    lds(QStringLiteral("Лок"), 1);
    const struct {
        const char *what, *bytes;
        QList<int> runs;
        int restarts, execs;
        QStringList told;
    } cases[] = {
        {"a restart asked, the mark wrong", "##@@&&$$$REEXEC\r\nX\r\n", {2, 4, 6}, 0, 0,
         {"Загрузка справочников: Неправильная структура файла справочников <" + dk.fnLoad
          + ">, строка 2.\r\nСправочники не загружены: перезапуск кассы по файлу загрузки не выполнен."}},
        {"a run asked, the mark wrong", "##@@&&$$$EXEC prog\r\nX\r\n", {2, 4}, 0, 0,
         {"Загрузка справочников: Неправильная структура файла справочников <" + dk.fnLoad
          + ">, строка 2.\r\nСправочники не загружены: запуск программы <prog> по файлу загрузки не выполнен."}},
        {"mended", "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n", {2}, 1, 0, {}},
        {"marked as loaded", "##@@&&$$$REEXEC\r\n@\r\n", {2}, 1, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        ASSERT_TRUE(writeBytes(file, c.bytes));
        EXPECT_EQ(runs(int(c.runs.size()) * 2), c.runs);
        EXPECT_EQ(reexec.size(), c.restarts) << dk.getLastMsg().toStdString();
        EXPECT_EQ(exec.size(), c.execs);
        EXPECT_EQ(told, c.told);
        runs(2);
        EXPECT_EQ(reexec.size(), c.restarts) << "nothing more at the next passes";
    }
}

// A load file of megabytes (sparse: no disk): the pass that finds it does
// not wait for its digest, made on a thread of its own, and a later pass
// loads it; its line past the bound of a line is told and dropped. One past
// the bound of a load is refused by name, nothing of it read.
TEST_F(KorvexWatch, ALargeLoadFileWaitsForNoDigest)
{
    dk.fnLoadFlag.clear();
    dk.loadAction = 0;
    const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QLatin1Char('/') + dk.fnLoad;
    const auto lay = [&](qint64 size) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray head = "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n";
        ASSERT_EQ(f.write(head), head.size());
        ASSERT_TRUE(f.resize(size));
    };
    lay(64 * 1024 * 1024);
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    lds(QStringLiteral("Лок"), 1);
    EXPECT_EQ(runs(2), QList<int>{2});
    EXPECT_EQ(reexec.size(), 0) << "the first pass loads nothing before the digest is made";
    QElapsedTimer t;
    t.start();
    while (reexec.isEmpty() && t.elapsed() < 60000) {
        QThread::msleep(20);
        runs(2);
    }
    ASSERT_EQ(reexec.size(), 1) << dk.getLastMsg().toStdString();
    const QString errors = QTextCodec::codecForName("Windows-1251")->toUnicode(z7test::readBytes(dk.errFilePath()));
    EXPECT_TRUE(errors.contains("Строка длиннее 1048576 байт пропущена.\r\nФайл <" + dk.fnLoad + ">, строка № 4."))
        << errors.toStdString();
    runs(4);
    EXPECT_EQ(reexec.size(), 1) << "loaded once";

    lay(ForeignLimit::kLoad + 7);
    dk.lastMsgClear();
    t.restart();
    runs(2);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(reexec.size(), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(
        QStringLiteral("Не открыт файл справочников <%1>: файл больше допустимых %2 байт")
            .arg(file)
            .arg(ForeignLimit::kLoad)))
        << dk.getLastMsg().toStdString();
}

// A load folder with 100,000 names planted holds no tick: the listing for a
// load file of a "*" name is made off the window's thread, and a load file
// laid among them is loaded at a later pass.
TEST_F(KorvexWatch, ACrowdedLoadFolderHoldsNoTick)
{
    const QString dir = starLoadFolder("planted", ".flg");
    if (HasFatalFailure())
        return;
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    qint64 longest = 0;
    const auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            dk.testDirChangeLocLds();
            longest = qMax(longest, t.elapsed());
            QThread::msleep(50);
        }
    };
    passes(5);
    EXPECT_EQ(reexec.size(), 0);
    ASSERT_TRUE(writeBytes(dir + "/spr1.txt", "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n"));
    ASSERT_TRUE(writeBytes(dir + "/spr1.flg", ""));
    QElapsedTimer waited;
    waited.start();
    while (reexec.isEmpty() && waited.elapsed() < 30000) {
        QThread::msleep(20);
        dk.testDirChangeLocLds();
    }
    EXPECT_EQ(reexec.size(), 1) << dk.getLastMsg().toStdString();
    passes(3);
    EXPECT_EQ(reexec.size(), 1) << "loaded once";
    // a pass waits for the listing a moment only (a listing on the window's
    // thread took a second), with room for a machine busy with other work
    EXPECT_LT(longest, 10 * ForeignListing::kWaitMs) << "a pass held the tick";
    std::cout << "the longest pass over 100,000 planted names: " << longest << " ms\n";
}

namespace {

// The time this thread has run, in ms: what it did itself, whatever else
// the machine does meanwhile.
qint64 threadCpuMs()
{
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return -1;
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

// The load a pass finds due takes the listing the watch made off the
// window's thread: with 100,000 load files without flag planted beside a set
// of load file and flag, the pass that loads it lists nothing itself: it
// holds the tick less than a listing of the folder would.
TEST_F(KorvexWatch, TheDueLoadListsNothingOnTheTick)
{
    const QString dir = starLoadFolder("sprx", ".txt");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(writeBytes(dir + "/spr7.txt", "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n"));
    ASSERT_TRUE(writeBytes(dir + "/spr7.flg", ""));
    // What a listing of the folder costs this thread now (the shorter of
    // two), in the thread's own time: the machine's other work, which
    // stretches the clock on the wall, leaves it as it is.
    qint64 listing = -1;
    for (int i = 0; i < 2; ++i) {
        const qint64 t = threadCpuMs();
        ASSERT_EQ(ForeignGround::plainFiles(dir, {dk.fnLoad, dk.fnLoadFlag, dk.fnLoadErr}).size(), 100002);
        listing = listing < 0 ? threadCpuMs() - t : qMin(listing, threadCpuMs() - t);
    }
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    qint64 loading = -1;
    QElapsedTimer waited;
    waited.start();
    while (reexec.isEmpty() && waited.elapsed() < 30000) {
        const qint64 t = threadCpuMs();
        dk.testDirChangeLocLds();
        if (!reexec.isEmpty())
            loading = threadCpuMs() - t;
        // time for the listing to be done by the next pass, which so waits
        // for it not at all
        QThread::msleep(qMax<qint64>(100, 3 * listing));
    }
    ASSERT_EQ(reexec.size(), 1) << dk.getLastMsg().toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/spr7.flg")) << "the set is taken";
    // the load of a three-line file, without a listing of its own
    EXPECT_LT(loading, listing) << "the loading pass listed the folder";
    std::cout << "the loading pass beside 100,000 planted names: " << loading << " ms, a listing " << listing
              << " ms\n";
}

// The listing a pass takes may have been made before a load from the menu
// took a set: the set whose flag is gone is not loaded again (its
// quantities would be added twice), and nothing is told of it.
TEST_F(KorvexWatch, ASetTakenSinceTheListingIsNotLoadedAgain)
{
    dk.fnLoad = QStringLiteral("spr*.txt");
    dk.fnLoadFlag = QStringLiteral("spr*.flg");
    dk.fnLoadErr = QStringLiteral("spr*.err");
    dk.starLoad = true;
    const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(writeBytes(dir + "/spr7.txt", "##@@&&$$$CLR NO_TOV\r\n#\r\n"));
    ASSERT_TRUE(writeBytes(dir + "/spr7.flg", ""));
    // the loads of the set, as the log has them (the fixture's guard keeps
    // the log's state)
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    const auto loads = [] {
        return SysLog::loadMsgList.filter(QStringLiteral("Загрузка локальная: папка")).filter(QStringLiteral("spr7.txt")).size();
    };
    // the watch's listing asked for and made, not yet taken (one done before
    // the call looked is taken at once: it is asked for again)
    dk.ldsListing = std::make_shared<ForeignListing>();
    bool asked = false;
    for (int i = 0; i < 1000 && !asked; ++i)
        asked = !dk.ldsListing->plainFiles(dir, {dk.fnLoad, dk.fnLoadFlag, dk.fnLoadErr}, 0);
    ASSERT_TRUE(asked) << "every listing done before the call looked";
    QThread::msleep(300);
    // the menu's load takes the set meanwhile
    dk.setFlRabota(true);
    const int menu = dk.luGetSprav(QStringLiteral("Лок"));
    dk.setFlRabota(false);
    ASSERT_EQ(menu, 0) << dk.getLastMsg().toStdString();
    ASSERT_EQ(loads(), 1);
    ASSERT_FALSE(QFile::exists(dir + "/spr7.flg"));
    dk.testDirChangeLocLds();
    EXPECT_EQ(loads(), 1) << "loaded twice";
    EXPECT_FALSE(dk.getLastMsg().contains(QStringLiteral("spr7"))) << dk.getLastMsg().toStdString();
}

// The load folder made hostile: the load file the watcher looks at to
// know whether it changed is read below the folder's root only; a pipe
// planted at its name holds no tick (and no desk) on it.
TEST_F(KorvexWatch, HostileLoadFolder)
{
    dk.fnLoadFlag.clear();
    dk.loadAction = 0;
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    HostileFolder h({sobmPath}, outside.path());
    const QString dir = sobmPath + QLatin1Char('/') + dk.dirLoad;
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    HostileFolder::Op op{QStringLiteral("загрузка Korvex по таймеру"),
             [&] {
                 QDir().mkpath(dir);
                 writeBytes(dir + QLatin1Char('/') + dk.fnLoad, "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n");
                 QFile::remove(dk.ldsSigFn);
             },
             [&] {
                 const int before = reexec.size();
                 dk.testDirChangeLocLds();
                 return reexec.size() == before + 1;
             }};
    // a job of the timer: what it refused goes to the log
    op.bound = ForeignLimit::kLoad;
    op.reads = QStringList{dk.dirLoad + QLatin1Char('/') + dk.fnLoad};
    op.toldInLog = true;
    // a pass of the window's tick: planted names cost it little (timed
    // closer by ACrowdedLoadFolderHoldsNoTick)
    op.crowdMs = 10000;
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
    EXPECT_GT(h.runs, 0);
}

} // namespace

namespace {

// The bonus queue step: a queue that keeps failing is tried on every 61st
// tick, an empty queue is not sent and the counter starts again.
TEST(KorvexWatchDez, TheQueueIsSentOnItsIntervalOrRetried)
{
    class Queue : public SkNo
    {
    public:
        int size = 0;
        int dopFunc(JrnCurCh *, SkdDesk *, const QString &function, const QString &) override
        {
            return function == QStringLiteral("GetMeBack:размер очереди транзакций") ? size : 0;
        }
    };
    class Link : public DusKorvex
    {
    public:
        QList<int> sent;
        int tick = 0;
        int answer = 7;
        int testChangeDirDez() override
        {
            sent << tick;
            return answer;
        }
    };
    Queue q;
    Skidka *kept = skidka;
    skidka = &q;
    Link link;
    link.dezPeriodSec = link.dezCount = 30;
    link.retrySec = 60;
    q.size = 3;
    for (link.tick = 1; link.tick <= 153; ++link.tick)
        link.slTestDirChangeDez();
    EXPECT_EQ(link.sent, (QList<int>{31, 92, 153}));
    q.size = 0;
    link.dezCount = 0;
    link.slTestDirChangeDez();
    EXPECT_EQ(link.dezCount, 30);
    EXPECT_EQ(link.sent.size(), 3);
    skidka = kept;
}

// The step asks the discount system itself to send the queue; a refusal
// waits the retry interval, a sending keeps its time.
TEST(KorvexWatchDez, TheStepHasTheDiscountSystemSendTheQueue)
{
    class Queue : public SkNo
    {
    public:
        int sendRc = 0;
        QStringList asked;
        int dopFunc(JrnCurCh *, SkdDesk *, const QString &function, const QString &) override
        {
            asked << function;
            return function == QStringLiteral("GetMeBack:размер очереди транзакций") ? 2 : sendRc;
        }
    };
    Queue q;
    Skidka *kept = skidka;
    skidka = &q;
    DusKorvex link;
    link.dezPeriodSec = 30;
    link.retrySec = 60;
    q.sendRc = 150;
    link.dezCount = 0;
    link.slTestDirChangeDez();
    EXPECT_EQ(q.asked, (QStringList{QStringLiteral("GetMeBack:размер очереди транзакций"),
                                    QStringLiteral("GetMeBack:отправка очереди транзакций")}));
    EXPECT_EQ(link.dezCount, 60);
    EXPECT_FALSE(link.dezLastSend.isValid());
    q.sendRc = 0;
    link.dezCount = 0;
    link.slTestDirChangeDez();
    EXPECT_EQ(link.dezCount, 30);
    EXPECT_TRUE(link.dezLastSend.isValid());
    skidka = kept;
}

} // namespace
