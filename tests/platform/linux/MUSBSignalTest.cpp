/*
 * Checks how a device event turns into a signal, a message text and a debug list, first by calling
 * handleEvent directly and then through the running watcher thread. event() builds messages for
 * both tests, and Receiver notes what arrives in the second one and on which thread. The process
 * has one MUSBSignal instance, so the threaded test moves into a child process, where it can
 * install its own socket before the first instance() call.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "MUSBSignal.h"
#include "support/SelfChild.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Joins the parts with a NUL between them and none at the end. The parts are C strings, so a NUL
// inside a literal would cut it short.
QByteArray event(std::initializer_list<const char *> parts)
{
    QByteArray msg;
    for (const char *p : parts) {
        // An empty msg means no part has been written yet, so {"a", "b"} gives the three bytes a,
        // NUL, b.
        if (!msg.isEmpty())
            msg += '\0';
        msg += p;
    }
    return msg;
}

// Where and on which thread the device signals arrived.
class Receiver : public QObject
{
public:
    QStringList got;
    // Filled in step with got, so the entry at an index belongs to the text at the same index.
    QList<Qt::HANDLE> threads;
    void take(const QString &what)
    {
        got << what;
        threads << QThread::currentThreadId();
    }
};

} // namespace

TEST(MUSBSignalTest, EventsAsATable)
{
    // handleEvent runs here without the thread: direct signals, in order
    struct Case
    {
        QByteArray msg;
        const char *signal; // "" no signal
        const char *name;
        const char *message;
    };
    // The action is matched without regard to case (REMOVE@ gives remove). The name is the
    // INTERFACE field if there is one, otherwise the last part of the path. A libudev header, an
    // action such as bind and a path with no last part give no signal at all.
    const Case cases[] = {
        {event({"add@/devices/virtual/net/ppp0", "ACTION=add", "  INTERFACE=ppp0 "}), "add", "ppp0",
         "MUSBSignal: Add USB device (ppp0)."},
        {event({"REMOVE@/devices/platform/usb/1-1", "ACTION=remove"}), "remove", "1-1",
         "MUSBSignal: Remove USB device (1-1)."},
        {event({"change@/devices/platform/ups/power_supply/Battery", "POWER_SUPPLY_CAPACITY=80"}), "change", "Battery",
         "MUSBSignal: Change USB device state (Battery)."},
        {event({"libudev", "add@/devices/virtual/net/ppp0", "ACTION=add"}), "", "", ""},
        {event({"bind@/devices/platform/usb/1-1"}), "", "", ""},
        {event({"add@/devices/"}), "", "", ""},
    };
    MUSBSignal *w = MUSBSignal::instance();
    for (const Case &c : cases) {
        QStringList order;
        QString devName, message;
        QStringList fields;
        QList<QMetaObject::Connection> cons;
        // A lambda connected without a context object runs at once inside the emitting call, so
        // order shows the true sequence of emission.
        cons << QObject::connect(w, &MUSBSignal::deviceAdd, [&](const QString &n) { order << "add"; devName = n; });
        cons << QObject::connect(w, &MUSBSignal::deviceRemove, [&](const QString &n) { order << "remove"; devName = n; });
        cons << QObject::connect(w, &MUSBSignal::deviceChange, [&](const QString &n) { order << "change"; devName = n; });
        cons << QObject::connect(w, &MUSBSignal::sendMessage, [&](const QString &m) { order << "message"; message = m; });
        cons << QObject::connect(w, &MUSBSignal::sendDebugData, [&](const QStringList &f) { order << "data"; fields = f; });
        w->handleEvent(c.msg);
        // The watcher outlives the loop pass while the lambdas hold references to its locals. Left
        // connected, they would write to dead variables on the next event.
        for (const auto &con : cons)
            QObject::disconnect(con);
        if (!*c.signal) {
            EXPECT_TRUE(order.isEmpty()) << c.msg.constData();
            continue;
        }
        EXPECT_EQ(order, (QStringList{c.signal, "message", "data"})) << c.msg.constData();
        EXPECT_EQ(devName, QString(c.name));
        EXPECT_EQ(message, QString(c.message));
        // value(0) gives an empty string for an empty list, so a missing field fails the check and
        // does not abort the run.
        EXPECT_EQ(fields.value(0), QString::fromLatin1(c.msg.left(c.msg.indexOf('\0'))));
    }
    // fields are split at NUL and simplified
    QString action, name;
    QStringList fields;
    ASSERT_TRUE(MUSBSignal::parseEvent(cases[0].msg, &action, &name, &fields));
    EXPECT_EQ(fields, (QStringList{"add@/devices/virtual/net/ppp0", "ACTION=add", "INTERFACE=ppp0"}));

    // only the kernel (netlink port id 0) is heard
    EXPECT_TRUE(MUSBSignal::fromKernel(0));
    EXPECT_FALSE(MUSBSignal::fromKernel(4321));
}

// The watcher's thread, fed by a socket pair, in a fresh process: the one
// watcher of the process must not have started on the kernel's socket.
TEST(MUSBSignalTest, ThreadDeliversToTheMainThreadAndStops)
{
    // The parent stops here with the child's result; the steps below run in the child.
    if (!z7test::inChild()) {
        QByteArray out;
        EXPECT_TRUE(z7test::runInChild(&out)) << out.constData();
        return;
    }
    int sp[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, sp), 0);
    // Has to come before instance(), which already returns a running watcher.
    ASSERT_TRUE(MUSBSignal::useSocket(sp[1]));
    z7test::DebugCapture log;
    MUSBSignal *w = MUSBSignal::instance();
    ASSERT_TRUE(w->isRunning());
    Receiver r;
    // The context object r lives in the main thread, so a signal from the watcher's thread is
    // queued and the lambda runs here.
    QObject::connect(w, &MUSBSignal::deviceAdd, &r, [&r](const QString &n) { r.take("add " + n); });
    QObject::connect(w, &MUSBSignal::deviceRemove, &r, [&r](const QString &n) { r.take("remove " + n); });
    QObject::connect(w, &MUSBSignal::deviceChange, &r, [&r](const QString &n) { r.take("change " + n); });
    // The length 9 is given because the text form would stop at the first NUL and lose both of
    // them. Datagram sockets keep message borders, so one write is one event.
    for (const QByteArray &m : {event({"add@/devices/usb/1-1/sda1", "ACTION=add"}), QByteArray("libudev\0\0", 9),
                                event({"change@/devices/ups/Battery"}), event({"remove@/devices/usb/1-1/sda1"})})
        ASSERT_EQ(::write(sp[0], m.constData(), size_t(m.size())), m.size());
    // The wait runs the event loop, without which the queued calls would never arrive. Four
    // messages give three entries, as the libudev one is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(r.got.size(), 3, 5000);
    EXPECT_EQ(r.got, (QStringList{"add sda1", "change Battery", "remove sda1"}));
    for (Qt::HANDLE t : r.threads)
        EXPECT_EQ(t, QThread::currentThreadId());

    QSignalSpy finished(w, &MUSBSignal::sendMessage);
    QElapsedTimer clock;
    clock.start();
    w->exitThread();
    // exitThread() has to return within 400 ms with the thread already finished.
    EXPECT_LT(clock.elapsed(), 300 + 100);
    EXPECT_TRUE(w->isFinished());
    EXPECT_TRUE(log.contains("MUSBSignal: <run> finished."));
    EXPECT_TRUE(log.contains("MUSBSignal: shutdown start."));
    // the stopped watcher is answered and not started again
    EXPECT_EQ(MUSBSignal::instance(), w);
    EXPECT_FALSE(w->isRunning());
    ::close(sp[0]);
}
