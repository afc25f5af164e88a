// The key-script player of the test mode: its markers, lines played again
// by "Loop", counters of "Reg", the key texts, the waits for the desk, the
// stop on an error the desk shows, and nothing outside the test mode. Keys
// go out through the start-up's key slot to the widget that takes input:
// a recording widget, or the real desk on the software register.

#include "SimCardDeskTest.h"

#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "desk/ThreadTestKey.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <functional>

namespace {

// Records the key presses it is sent.
class KeyRecorder : public QWidget
{
public:
    QList<KbKey> keys;
    QString text;
    QList<qint64> at;  // ms since the recorder was made
    QElapsedTimer clock;
    KeyRecorder() { clock.start(); }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            keys << KbKey{k->key(), int(k->modifiers())};
            text += k->text();
            at << clock.elapsed();
            return true;
        }
        return QWidget::event(e);
    }
};

class ThreadTestKeyTest : public z7test::SimCardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::SimCardDeskTest::SetUp();
        // Goods the desk finds by barcode.
        ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(m.sprav.tovDsr->recLen) + goodsB.left(m.sprav.tovDsr->recLen)));
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        savedMode = SysLog::flTestMode;
        SysLog::flTestMode = true;
        savedInput = pwidScMc;
        pwidScMc = &rec;
        // The start-up object delivers the keys; it takes the log hook over.
        void (*hook)() = SysLog::logLineHook;
        loader.reset(new SysLoad());
        SysLog::logLineHook = hook;
        player.reset(new ThreadTestKey());
        player->idleMs = 20;
        player->stepMs = 2;
        ASSERT_TRUE(player->init(QStringLiteral("тест")));
        QObject::connect(player.get(), &ThreadTestKey::kbk, loader.get(), &SysLoad::testKey);
        QObject::connect(player.get(), &ThreadTestKey::cmd, desk.get(), [this](QString w) {
            static_cast<void>(desk->koHandle(w)); // a refusal reaches the player through snError
        });
        // What the login window passes on from the desk.
        QObject::connect(desk.get(), &Tellor::snError, player.get(), &ThreadTestKey::slKasError);
        QObject::connect(desk.get(), &Tellor::snItog, player.get(), &ThreadTestKey::slKasItogo);
        QObject::connect(desk.get(), &Tellor::snTovEnd, player.get(), &ThreadTestKey::slKasTovEnd);
        player->start();
    }
    void TearDown() override
    {
        player.reset();
        loader.reset();
        pwidScMc = savedInput;
        SysLog::flTestMode = savedMode;
        z7test::SimCardDeskTest::TearDown();
    }

    QString datFile(const char *name) const { return srabPath + QStringLiteral("/dat/") + QString::fromLatin1(name); }
    void marker(const char *name) { z7test::writeBytes(datFile(name), QByteArray()); }
    bool exists(const char *name) const { return QFile::exists(datFile(name)); }
    void script(const QByteArray &text) { z7test::writeBytes(datFile("testkey.txt"), text); }
    // Lets the player work until the condition holds or the time is up.
    bool until(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    void idle(int ms) { until([] { return false; }, ms); }
    int count(const QString &part) const
    {
        int n = 0;
        for (const QString &l : lines)
            n += l.contains(part) ? 1 : 0;
        return n;
    }
    int started() const { return count(QStringLiteral("ThreadTestKey: сценарий запущен")); }
    int ended() const
    {
        return count(QStringLiteral("ThreadTestKey: сценарий завершён"))
               + count(QStringLiteral("ThreadTestKey: сценарий остановлен"));
    }
    // Plays a script from its start marker to the end of the run.
    bool play(const QByteArray &text)
    {
        script(text);
        const int before = ended();
        marker("startkey.txt");
        return until([&] { return ended() > before; });
    }
    KeyRecorder rec;
    std::unique_ptr<SysLoad> loader;
    std::unique_ptr<ThreadTestKey> player;
    QPointer<QWidget> savedInput;
    bool savedMode = false;
};

TEST_F(ThreadTestKeyTest, MarkersStartStopAndEndARun)
{
    // Without the script the markers are not looked at.
    marker("startkey.txt");
    idle(80);
    EXPECT_TRUE(exists("startkey.txt"));
    // A stop marker while idle stays and keeps the run from starting.
    marker("stopkey.txt");
    script("a,b\n");
    idle(80);
    EXPECT_TRUE(exists("startkey.txt"));
    EXPECT_TRUE(exists("stopkey.txt"));
    EXPECT_TRUE(rec.text.isEmpty());
    QFile::remove(datFile("stopkey.txt"));
    ASSERT_TRUE(until([&] { return ended() == 1; }));
    EXPECT_EQ(rec.text, QStringLiteral("ab"));
    EXPECT_FALSE(exists("startkey.txt"));
    EXPECT_EQ(started(), 1);

    // A start marker written during a run starts the next run at its end.
    rec.text.clear();
    script("a,Wait,150,b\n");
    marker("startkey.txt");
    ASSERT_TRUE(until([&] { return rec.text == QLatin1String("a"); }));
    marker("startkey.txt");
    ASSERT_TRUE(until([&] { return ended() == 3; }));
    EXPECT_EQ(rec.text, QStringLiteral("abab"));
    EXPECT_EQ(started(), 3);

    // The stop marker ends a run and goes; so does the term marker.
    for (const char *m : {"stopkey.txt", "termkey.txt"}) {
        rec.text.clear();
        script("a,Wait,100000,b\n");
        marker("startkey.txt");
        ASSERT_TRUE(until([&] { return rec.text == QLatin1String("a"); })) << m;
        const int before = ended();
        marker(m);
        ASSERT_TRUE(until([&] { return ended() > before; })) << m;
        EXPECT_FALSE(exists(m));
        EXPECT_FALSE(player->isPlaying());
        idle(30);
        EXPECT_EQ(rec.text, QStringLiteral("a")) << m;
    }
    // A term marker while idle is taken away too; a stop marker is not.
    marker("termkey.txt");
    ASSERT_TRUE(until([&] { return !exists("termkey.txt"); }));
}

TEST_F(ThreadTestKeyTest, LoopPlaysItsLineAgain)
{
    const struct {
        const char *script, *typed;
    } cases[] = {
        {"a,Loop,3\n", "aaa"},
        {"a,b,Loop,1\n", "abab"},
        // the count and what follows it are never played
        {"a,Loop,3,b\n", "aaa"},
        {"a,Loop,2\nc\n", "aac"},
        {"a,Loop,x\n", nullptr},  // no number: a thousand times
    };
    for (const auto &c : cases) {
        rec.text.clear();
        if (!c.typed) {
            player->stepMs = 0;
            ASSERT_TRUE(play(c.script)) << c.script;
            player->stepMs = 2;
            EXPECT_EQ(rec.text, QString(1000, QLatin1Char('a')));
            continue;
        }
        ASSERT_TRUE(play(c.script)) << c.script;
        EXPECT_EQ(rec.text, QString::fromLatin1(c.typed)) << c.script;
    }
    // "Loop" with 0 plays until the run is stopped.
    rec.text.clear();
    script("a,Loop,0\nb\n");
    marker("startkey.txt");
    ASSERT_TRUE(until([&] { return rec.text.size() >= 20; }));
    marker("stopkey.txt");
    ASSERT_TRUE(until([&] { return !exists("stopkey.txt"); }));
    idle(20);
    EXPECT_EQ(rec.text, QString(rec.text.size(), QLatin1Char('a')));
    // The next run starts without a loop left over.
    rec.text.clear();
    ASSERT_TRUE(play("a,Loop,2\n"));
    EXPECT_EQ(rec.text, QStringLiteral("aa"));
}

TEST_F(ThreadTestKeyTest, CountersAndKeyTexts)
{
    // "Reg" types its value, "++" the value increased, the name the value.
    ASSERT_TRUE(play(z7test::fixture("desk_testkey", QStringLiteral("reg.txt"))));
    // A name registered again takes its new value; a name without one types nothing.
    EXPECT_EQ(rec.text, QStringLiteral("10010110178"));

    rec.keys.clear();
    ASSERT_TRUE(play(z7test::fixture("desk_testkey", QStringLiteral("keys.txt"))));
    const QList<KbKey> want{{'a', 0},
                            {'b', Qt::ControlModifier},
                            {'c', Qt::ShiftModifier},
                            {Qt::Key_F12, 0},
                            {10, 0},  // "Xyz": no key text, begins with X
                            {Qt::Key_Return, 0},
                            {'+', 0},
                            {'h', 0}};
    ASSERT_EQ(rec.keys.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(rec.keys.at(i), want.at(i)) << i << " " << rec.keys.at(i).key;
    // Each key is logged as the start-up delivers it.
    EXPECT_GE(count(QStringLiteral("SysLoad::testKey:")), want.size());
}

TEST_F(ThreadTestKeyTest, WaitsForTimeAndForTheDesk)
{
    // "Wait" pauses for its time.
    ASSERT_TRUE(play("a,Wait,150,b\n"));
    ASSERT_EQ(rec.at.size(), 2);
    EXPECT_GE(rec.at.at(1) - rec.at.at(0), 140);  // a coarse timer may fire 5 % early

    // "WaitItog" holds the run until the desk reaches the total.
    rec.text.clear();
    script("a,WaitItog,5000,b\n");
    marker("startkey.txt");
    ASSERT_TRUE(until([&] { return rec.text == QLatin1String("a"); }));
    idle(60);
    EXPECT_EQ(rec.text, QStringLiteral("a"));
    EXPECT_EQ(player->state, 2);
    emit desk->snItog();
    ASSERT_TRUE(until([&] { return rec.text == QLatin1String("ab"); }, 500));
    ASSERT_TRUE(until([&] { return !player->isPlaying(); }));

    // "WaitTovEnd" likewise with the end of a goods entry; a total seen
    // since the last wait does not end it.
    rec.text.clear();
    emit desk->snItog();
    script("a,WaitTovEnd,5000,b,WaitItog,5000,c\n");
    marker("startkey.txt");
    ASSERT_TRUE(until([&] { return rec.text == QLatin1String("a"); }));
    idle(60);
    EXPECT_EQ(player->state, 3);
    emit desk->snTovEnd();
    // The total was seen before the run started: the run waits for it.
    ASSERT_TRUE(until([&] { return player->state == 2; }, 500));
    EXPECT_EQ(rec.text, QStringLiteral("ab"));
    emit desk->snItog();
    ASSERT_TRUE(until([&] { return !player->isPlaying(); }));
    EXPECT_EQ(rec.text, QStringLiteral("abc"));

    // A wait that runs out stops the run.
    for (const char *s : {"a,WaitItog,50,b\n", "a,WaitTovEnd,50,b\n"}) {
        rec.text.clear();
        ASSERT_TRUE(play(s)) << s;
        EXPECT_EQ(rec.text, QStringLiteral("a")) << s;
    }
    EXPECT_EQ(count(QStringLiteral("ThreadTestKey: итог не дождались")), 1);
    EXPECT_EQ(count(QStringLiteral("ThreadTestKey: конец ввода товара не дождались")), 1);
}

TEST_F(ThreadTestKeyTest, PlaysASaleOnTheDesk)
{
    pwidScMc = desk->kasWin;
    ASSERT_TRUE(play(z7test::fixture("desk_testkey", QStringLiteral("sale.txt"))));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_TRUE(commands().contains(QStringLiteral("SBROS")));
    // Both goods were sold, the cash taken and the receipt registered.
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList k = journal();
    EXPECT_EQ(k.count(QStringLiteral("TOV")), 2) << k.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(k.contains(QStringLiteral("NAL")));
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 1);
    EXPECT_EQ(count(QStringLiteral("ThreadTestKey: сценарий завершён")), 1);
}

TEST_F(ThreadTestKeyTest, AnErrorOnTheDeskStopsTheRun)
{
    pwidScMc = desk->kasWin;
    ASSERT_TRUE(play(z7test::fixture("desk_testkey", QStringLiteral("error.txt"))));
    EXPECT_NE(desk->lastErrCode, 0);
    EXPECT_EQ(count(QStringLiteral("ThreadTestKey: сценарий остановлен: ошибка")), 1);
    // Only the goods before the error were sold.
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("TOV")), 1);
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 6250);
}

TEST_F(ThreadTestKeyTest, NothingOutsideTheTestMode)
{
    SysLog::flTestMode = false;
    script("a,b\n");
    marker("startkey.txt");
    idle(100);
    EXPECT_TRUE(rec.text.isEmpty());
    EXPECT_TRUE(exists("startkey.txt"));
    EXPECT_EQ(started(), 0);
    // A run is stopped when the switch goes off.
    SysLog::flTestMode = true;
    script("a,Wait,100,b\n");
    ASSERT_TRUE(until([&] { return rec.text == QLatin1String("a"); }));
    SysLog::flTestMode = false;
    ASSERT_TRUE(until([&] { return !player->isPlaying(); }, 500));
    idle(30);
    EXPECT_EQ(rec.text, QStringLiteral("a"));
    EXPECT_EQ(count(QStringLiteral("ThreadTestKey: сценарий остановлен: режим тестирования выключен")), 1);
}

} // namespace
