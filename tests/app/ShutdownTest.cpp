#include <gtest/gtest.h>

#include <functional>

#include "LaunchFolder.h"
#include "LoadMsgUtil.h"

#include "support/FakeRunner.h"
#include "settings/SettingsTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/OperatorMessage.h"
#include "devices/display/DplPok.h"
#include "devices/Pinpad.h"
#include "support/NullPinpad.h"
#include "devices/WgNo.h"
#include "discount/SkNo.h"
#include "fiscal/FrNo.h"

namespace {

QStringList closed;

struct RecDp : DplPok {
    void term() override { closed << QStringLiteral("dplPok"); }
};
struct RecWgt : WgNo {
    void term() override { closed << QStringLiteral("vesi"); }
};
struct RecFr : FrNo {
    explicit RecFr(const char *n) : name(QLatin1String(n)) {}
    int term(QWidget *parent) override
    {
        EXPECT_EQ(parent, nullptr);
        closed << name;
        return 0;
    }
    QString name;
};
struct RecPinpad : z7test::NullPinpad {
    explicit RecPinpad(const char *n) : name(QLatin1String(n)) {}
    void term() override { closed << name; }
    QString name;
};
struct RecSkidka : SkNo {
    void term() override { closed << QStringLiteral("skidka"); }
};

// Every device of the closing sequence as a recording fake.
class Shutdown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        closed.clear();
        dplPok = &dp;
        vesi = &wgt;
        fiscReg = &fr;
        dopfiscReg = &dopFr;
        pinpad = &pp;
        doppinpad = &dopPp;
        skidka = &sk;
        termProc = &tp;
        loader.dopPrnFr[1] = &prn;
        SysLoad::flEarlyExit = false;
        QObject::connect(&loader, &SysLoad::snVihod, [this]() { ++stops; });
        SysLoad::flLoadMsg = true;
        SysLoad::loadMsgList.clear();
    }
    void TearDown() override
    {
        dplPok = nullptr;
        vesi = nullptr;
        fiscReg = dopfiscReg = nullptr;
        pinpad = doppinpad = nullptr;
        skidka = nullptr;
        termProc = nullptr;
        isNetZapr = false;
        SysLoad::flLoadMsg = false;
        SysLoad::loadMsgList.clear();
    }
    bool logged(const QString &part) const
    {
        return loadMsgLogged(part);
    }

    z7test::FakeRunner runner;
    RecDp dp;
    RecWgt wgt;
    RecFr fr{"fiscReg"};
    RecFr dopFr{"dopfiscReg"};
    RecFr prn{"dopPrn"};
    RecPinpad pp{"pinpad"};
    RecPinpad dopPp{"doppinpad"};
    RecSkidka sk;
    TermProc tp;
    SysLoad loader;
    int stops = 0;
};

const QStringList ClosingOrder{"dplPok", "vesi", "fiscReg", "dopfiscReg", "dopPrn", "pinpad", "doppinpad", "skidka"};

// What the operator is told ("title|text") while the object lives.
struct Told {
    Told() : kept(setOperatorMessageHook([](const QString &title, const QString &text) {
                 current->texts << title + QLatin1Char('|') + text;
             }))
    {
        current = this;
    }
    ~Told()
    {
        setOperatorMessageHook(kept);
        current = nullptr;
    }
    QStringList texts;
    OperatorMessageHook kept;
    static Told *current;
};
Told *Told::current = nullptr;

} // namespace

TEST_F(Shutdown, ModeWords)
{
    const struct {
        const char *mode;
        bool closes;
        int stops;
        const char *program; // run by the terminal services, "" none
        const char *caption;
    } cases[] = {
        {"EXIT", false, 0, "", ""},
        {"RUNEXT", false, 0, "", ""},
        {"ОТБОЙ", false, 0, "", ""},
        {"VIHOD", true, 1, "", "Конец работы ************************"},
        {"INSTRUK", true, 1, "", "Инструкция ************************"},
        {"TEST", true, 0, "", "Тест ************************"},
        {"VIKLUCH", true, 1, "poweroff", "Выключение ************************"},
        {"VIKLUCH2", true, 1, "poweroff", "Выключение ************************"},
        {"RELOAD", true, 1, "reboot", "Перезагрузка ************************"},
        {"REEXEC", true, 1, "", "Перезапуск без сохранения ************************"},
        {"REEXECBS", true, 1, "", "Перезапуск без сохранения ************************"},
    };
    // The restart's launcher is there.
    z7test::LaunchFolder launch({QStringLiteral("launchz7tellor")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        closed.clear();
        runner.calls.clear();
        SysLoad::loadMsgList.clear();
        stops = 0;
        isNetZapr = false;
        DebugCapture trace;
        loader.slTerm(QString::fromUtf8(c.mode));
        EXPECT_EQ(closed, c.closes ? ClosingOrder : QStringList());
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(isNetZapr, c.closes);
        if (*c.program) {
            EXPECT_EQ(runner.programs(), QStringList{QLatin1String(c.program)});
        }
        if (*c.caption) {
            EXPECT_TRUE(logged(QString::fromUtf8(c.caption)));
        }
        if (QByteArray(c.mode) == "TEST") {
            EXPECT_TRUE(trace.contains(QStringLiteral("SysLoad::slTest")));
        }
        // a restart saves no parameters
        if (QByteArray(c.mode).startsWith("REEXEC")) {
            EXPECT_EQ(loader.termMode, QStringLiteral("PEREZAPUSKBEZSOHR"));
            EXPECT_TRUE(trace.contains(QStringLiteral("SysLoad::slTermCont parmToXml no:")));
            EXPECT_FALSE(trace.contains(QStringLiteral("SysLoad::slTermCont: parmsave:")));
        }
    }
}

// FIXED: a closing whose program (the restart's launcher, a program asked
// for) is not in the launch folder closes nothing and quits nothing: the
// operator is told and the till works on.
TEST_F(Shutdown, NoLauncherNoStop)
{
    z7test::LaunchFolder launch({QStringLiteral("launchz7wizard")});
    Told told;
    const struct {
        const char *what;
        std::function<void()> run;
        const char *program;
    } cases[] = {
        {"a restart", [&] { loader.slTerm(QStringLiteral("REEXEC")); }, "launchz7tellor"},
        {"a restart without saving", [&] { loader.slTerm(QStringLiteral("REEXECBS")); }, "launchz7tellor"},
        {"an outside program", [&] { loader.slRunExt(QStringLiteral("launchmissing")); }, "launchmissing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        closed.clear();
        runner.calls.clear();
        SysLoad::loadMsgList.clear();
        stops = 0;
        c.run();
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_EQ(stops, 0);
        EXPECT_TRUE(runner.calls.isEmpty());
        EXPECT_TRUE(logged(QStringLiteral("Программа <%1> не найдена").arg(QLatin1String(c.program))));
        ASSERT_EQ(told.texts.size(), 1);
        EXPECT_TRUE(told.texts.takeFirst().contains(QStringLiteral("Программа <%1> не найдена в папке %2. Работа продолжается.")
                                                  .arg(QLatin1String(c.program), launch.root())));
    }
    // The program that is there goes as before.
    loader.slRunExt(QStringLiteral("launchz7wizard"));
    EXPECT_EQ(closed, ClosingOrder);
    EXPECT_EQ(stops, 1);
}

// A closing whose program is there but does not start (or whose reboot the
// system refuses), after the devices closed: the program does not quit with
// nothing to take over; the operator is told why.
TEST_F(Shutdown, AFailedStartAfterTheCloseTellsAndStays)
{
    z7test::LaunchFolder launch({QStringLiteral("launchz7tellor")});
    Told told;
    runner.detachedStarts = false;
    runner.status[QStringLiteral("reboot")] = 256;
    const struct {
        const char *mode;
        const char *why;
    } cases[] = {
        {"REEXEC", "Программа <launchz7tellor> не запущена."},
        {"RELOAD", "Перезагрузка не выполнена (код 256)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        closed.clear();
        stops = 0;
        loader.slTerm(QString::fromUtf8(c.mode));
        EXPECT_EQ(closed, ClosingOrder);
        EXPECT_EQ(stops, 0);
        ASSERT_EQ(told.texts.size(), 1);
        const QString shown = told.texts.takeFirst();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.why))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Программа не закрыта"))) << shown.toStdString();
    }
}

TEST_F(Shutdown, EarlyStopAndOtherEntries)
{
    // during the early start-up nothing is closed
    SysLoad::flEarlyExit = true;
    loader.slTerm(QStringLiteral("VIKLUCH"));
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_EQ(stops, 1);
    SysLoad::flEarlyExit = false;

    // a command runs without stopping anything; one that did not start is
    // told to the operator
    stops = 0;
    Told told;
    loader.slRun(QStringLiteral("launchfronttest"));
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(told.texts, QStringList{QStringLiteral("Запуск программы|Программа <launchfronttest> не запущена.")});

    // an outside program after closing everything, with the previous caption
    runner.calls.clear();
    z7test::LaunchFolder launch({QStringLiteral("launchz7wizard")});
    loader.slRunExt(QStringLiteral("launchz7wizard"));
    EXPECT_EQ(closed, ClosingOrder);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(loader.termMode, QStringLiteral("RUNEXT"));

    closed.clear();
    stops = 0;
    loader.slKill();
    EXPECT_EQ(closed, ClosingOrder);
    EXPECT_EQ(loader.termMode, QStringLiteral("VIHOD"));
    EXPECT_EQ(stops, 1);
}
