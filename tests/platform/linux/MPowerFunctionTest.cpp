/*
 * Checks that process signals, power commands, sleep states and key records pass through the power
 * function, using a device tree and a recording runner of the tests' own. init() both installs the
 * signal handlers and starts the key thread. The tests therefore either run in a child process or
 * save the handlers before init() and put them back afterwards. Key records travel from a FIFO
 * through the key thread to the power object's signals, which are compared in order.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/DeviceRoot.h"
#include "support/FakeRunner.h"
#include "MPowerFunction.h"
#include "MPowerThread.h"
#include "MTrapProgTermDaemon.h"
#include "support/SelfChild.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace {

// Writes input event records of this build's size into the FIFO.
class KeyWriter
{
public:
    // O_RDWR lets Linux open the FIFO without waiting for a reader. It also keeps a write end
    // open, so the key thread meets no end of file between records.
    explicit KeyWriter(const QString &fifo)
        : fd(::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC))
    {
    }
    ~KeyWriter()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // True only when the whole record went in. A record is far smaller than PIPE_BUF, so the pipe
    // takes it in one piece.
    bool send(int type, int code, int value)
    {
        input_event ev;
        // Clears the time stamp too, so no uninitialised bytes reach the reader.
        std::memset(&ev, 0, sizeof ev);
        ev.type = quint16(type);
        ev.code = quint16(code);
        ev.value = value;
        return ::write(fd, &ev, sizeof ev) == ssize_t(sizeof ev);
    }
    int fd;
};

// Restores one environment variable on leaving the scope. An unset variable and an empty one both
// read as an empty array, so a separate flag tells them apart.
struct EnvGuard
{
    explicit EnvGuard(const char *name)
        : name(name)
        , saved(qgetenv(name))
        , had(qEnvironmentVariableIsSet(name))
    {
    }
    ~EnvGuard()
    {
        if (had)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }
    // Only the pointer is kept: the name must outlive the guard, as a string literal does.
    const char *name;
    QByteArray saved;
    bool had;
};

// Puts the program's own SIGINT and SIGTERM handling back after init().
struct SignalGuard
{
    // A null new action only reads the current one, so the guard has to be created before init()
    // replaces the handlers.
    SignalGuard()
    {
        ::sigaction(SIGINT, nullptr, &inter);
        ::sigaction(SIGTERM, nullptr, &term);
    }
    ~SignalGuard()
    {
        ::sigaction(SIGINT, &inter, nullptr);
        ::sigaction(SIGTERM, &term, nullptr);
    }
    struct sigaction inter;
    struct sigaction term;
};

} // namespace

// The handlers change the whole process: they are installed in a child.
TEST(MPowerFunctionTest, SignalsBecomeQtSignalsInAChild)
{
    // The test body runs twice: the parent pass only starts the child and reports its output on
    // failure, and the child pass goes on below.
    if (!z7test::inChild()) {
        QByteArray out;
        EXPECT_TRUE(z7test::runInChild(&out)) << out.constData();
        return;
    }
    z7test::DebugCapture log;
    MTrapProgTermDaemon trap;
    EXPECT_EQ(MTrapProgTermDaemon::setupUnixSignalHandlers(), 0);
    EXPECT_TRUE(log.contains("MTrapProgTermDaemon: Created."));
    QSignalSpy term(&trap, &MTrapProgTermDaemon::signalTERM);
    QSignalSpy inter(&trap, &MTrapProgTermDaemon::signalINT);
    // two before the event loop runs: read one byte at a time
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    // raise() returns after the handler has run, so the two SIGTERMs cannot merge into one pending
    // signal. The Qt signals follow once this wait runs the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(term.size(), 2, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(inter.size(), 1, 3000);
    // Gives a surplus emission time to show before the exact counts are checked again.
    QTest::qWait(100);
    EXPECT_EQ(term.size(), 2);
    EXPECT_EQ(inter.size(), 1);

    // relayed by the power function, with its traces
    z7test::DeviceRoot root; // no power-key device here
    MPowerFunction power;
    ASSERT_TRUE(power.init());
    EXPECT_TRUE(log.contains("MPowerFunction: Programm terminating handlers installed."));
    QSignalSpy pTerm(&power, &MPowerFunction::signalTERM);
    ::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(pTerm.size(), 1, 3000);
    EXPECT_TRUE(log.contains("MPowerFunction: Signal TERM."));
}

TEST(MPowerFunctionTest, PowerCommandsAndSleep)
{
    z7test::DeviceRoot root;
    z7test::FakeRunner runner;
    ASSERT_TRUE(root.write(QStringLiteral("/sys/power/state"), ""));
    // the sleep refused before init
    {
        MPowerFunction power;
        // enterToSleep() has three answers here: -1 before init(), 0 once the state is written and
        // 1 when the state file is gone.
        EXPECT_EQ(power.enterToSleep(true), -1);
        power.sleepOn();
        EXPECT_TRUE(root.read(QStringLiteral("/sys/power/state")).isEmpty());

        runner.status[QStringLiteral("/sbin/reboot")] = 256;
        // The runner's status comes back unchanged, 256 for reboot. Programs without an entry give
        // 0.
        EXPECT_EQ(power.reboot(), 256);
        EXPECT_EQ(power.powerOff(), 0);
        EXPECT_EQ(power.emerPowerOff(), 0);
        // The script's presence switches the emergency path: call 2 is still poweroff with "-d 1",
        // call 3 is the script without arguments.
        ASSERT_TRUE(root.write(QStringLiteral("/usr/bin/z7_poweroff.sh"), "#!/bin/sh\n"));
        EXPECT_EQ(power.emerPowerOff(), 0);
        ASSERT_EQ(runner.calls.size(), 4);
        const QStringList d1{"-d", "1"};
        EXPECT_EQ(runner.calls.at(0).program, QStringLiteral("/sbin/reboot"));
        EXPECT_EQ(runner.calls.at(0).args, d1);
        EXPECT_EQ(runner.calls.at(1).program, QStringLiteral("/sbin/poweroff"));
        EXPECT_EQ(runner.calls.at(1).args, d1);
        EXPECT_EQ(runner.calls.at(2).program, QStringLiteral("/sbin/poweroff"));
        EXPECT_EQ(runner.calls.at(2).args, d1);
        EXPECT_EQ(runner.calls.at(3).program, QStringLiteral("/usr/bin/z7_poweroff.sh"));
        EXPECT_TRUE(runner.calls.at(3).args.isEmpty());
    }
    // after init: the word goes into the kernel's power state
    SignalGuard keep;
    MPowerFunction power;
    ASSERT_TRUE(power.init()); // its key thread ends at once: no key device here
    EXPECT_EQ(power.enterToSleep(true), 0);
    EXPECT_EQ(root.read(QStringLiteral("/sys/power/state")), QByteArray("mem"));
    power.sleepOff();
    // Exactly "on", not "memon": each write replaces the earlier word.
    EXPECT_EQ(root.read(QStringLiteral("/sys/power/state")), QByteArray("on"));
    QFile::remove(root.path(QStringLiteral("/sys/power/state")));
    EXPECT_EQ(power.enterToSleep(true), 1);
}

TEST(MPowerFunctionTest, PowerKeyRecordsFromTheInputDevice)
{
    z7test::DeviceRoot root;
    EnvGuard env("DUALCORE_CPU");
    for (const char *cpu : {"1", "0"}) {
        qputenv("DUALCORE_CPU", cpu);
        // The variable picks the device name, so it is set before init() starts the thread.
        const QString device = !qstrcmp(cpu, "1") ? POWER_DEVICE_INFO_NAME_A9 : POWER_DEVICE_INFO_NAME_A8;
        ASSERT_TRUE(root.fifo(device));
        KeyWriter keys(root.path(device));
        ASSERT_GE(keys.fd, 0);
        SignalGuard keep;
        MPowerFunction power;
        QStringList got;
        // Both signals feed one list, so their order relative to each other is checked as well.
        QObject::connect(&power, &MPowerFunction::powerKeyStateChanged, [&](int s) { got << QString::number(s); });
        QObject::connect(&power, &MPowerFunction::sendMessage, [&](const QString &m) { got << m; });
        ASSERT_TRUE(power.init());
        QTRY_VERIFY_WITH_TIMEOUT(got.contains("MPowerThread: Power device opened."), 3000);
        for (int v : {1, 0, 2})
            ASSERT_TRUE(keys.send(EV_KEY, 116, v));
        // The suspend key reports its press only; the release adds nothing.
        ASSERT_TRUE(keys.send(EV_KEY, 205, 1));
        ASSERT_TRUE(keys.send(EV_KEY, 205, 0));
        // Ignored although the code is 116, because the type is not EV_KEY. Key 30 is ignored for
        // its code.
        ASSERT_TRUE(keys.send(EV_REL, 116, 1));
        ASSERT_TRUE(keys.send(EV_KEY, 30, 1));
        QTRY_VERIFY_WITH_TIMEOUT(got.contains("MPowerThread: Suspend key pressed."), 3000);
        // The ignored records were sent after the suspend press, so a wrong report of them would
        // arrive only now.
        QTest::qWait(150);
        EXPECT_EQ(got, (QStringList{"MPowerThread: Power device opened.", "1", "MPowerThread: Power key pressed. Code: 1",
                                    "0", "MPowerThread: Power key pressed. Code: 0", "2",
                                    "MPowerThread: Power key pressed. Code: 2", "MPowerThread: Suspend key pressed."}))
            << cpu;
        // stopping while no key is pressed takes about one wait
        QElapsedTimer clock;
        clock.start();
        power.thread()->exitThread();
        EXPECT_LT(clock.elapsed(), 300);
        // exitThread() waits by itself: the thread has already finished when it returns.
        EXPECT_TRUE(power.thread()->isFinished());
        // The second pass can then succeed only through its own device name, and the last part
        // finds no device at all.
        QFile::remove(root.path(device));
    }

    // no device: the message, and the thread ends by itself
    MPowerThread thread;
    QSignalSpy msg(&thread, &MPowerThread::sendMessage);
    thread.start();
    ASSERT_TRUE(thread.wait(3000));
    ASSERT_EQ(msg.size(), 1);
    EXPECT_EQ(msg.at(0).at(0).toString(), QStringLiteral("MPowerThread: Error open power device."));
}
