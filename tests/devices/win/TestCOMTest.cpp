// The port test window on the offscreen platform against pseudo-terminal
// peers: loopback and echo runs as the protocol shows them, Stop in the
// middle of a wait, a port that does not open, and a broken description.
#include "devices/win/TestCOM.h"

#include "devices/SerialPortList.h"
#include "support/PtyPeer.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using z7test::PtyPeer;
using z7test::TempDevDir;

namespace {

// Each test gets a pseudo-terminal whose slave end is linked as ttyUSB0 in a temporary device
// folder, and the window's port list is pointed at that folder. SetUp stops short of building the
// window: a test calls t.init(&parent) itself before it touches the controls.
class TestComWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // The function-local static parses the description once per process. A failed parse is
        // remembered too, so it fails the later tests of this fixture as well.
        static const bool ours = parseDescriptionFile(QStringLiteral(":/data/sys/testcom.xml"));
        ASSERT_TRUE(ours);
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.slave()));
        SerialPortList::setDevDir(dev.path());
        parent.resize(1280, 800);
        parent.show();
    }
    // The device folder is static state that outlives the fixture, so it is reset for later tests.
    void TearDown() override { SerialPortList::setDevDir(QString()); }

    // Chooses the port and mode and presses Start; every 20 ms `watch` sees
    // the protocol and answers whether to press Stop (ten seconds at most).
    // The protocol seen last is returned.
    QString run(const QString &mode, const std::function<bool(const QString &)> &watch)
    {
        t.com->setCurrentText(QStringLiteral("ttyUSB0"));
        t.baud->setCurrentText(QStringLiteral("9600"));
        t.regim->setCurrentText(mode);
        QString seen;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            // The text is taken before Stop is pressed, because Stop empties the field. After ten
            // seconds Stop is pressed anyway, so a wrong protocol fails the caller's check instead
            // of hanging.
            seen = t.chars->toPlainText();
            if (watch(seen) || clock.elapsed() > 10000) {
                poll.stop();
                t.end->click();
            }
        });
        poll.start(20);
        // The timer must already be running here: its handler fires from inside this click, and
        // its references to the locals stay valid because the click returns first.
        t.beg->click(); // the test runs inside the click until Stop
        return seen;
    }

    // Members are destroyed in reverse order: the window goes first, then its parent, the device
    // folder and the peer, and the screen size last.
    ScreenSize screen{1280, 800};
    PtyPeer peer;
    TempDevDir dev;
    QWidget parent;
    TestCOM t;
};

} // namespace

TEST_F(TestComWin, LoopbackThroughAPlugRunsTheAlphabet)
{
    ASSERT_TRUE(t.init(&parent));
    EXPECT_EQ(t.title->text(), QStringLiteral("Тест последовательных портов"));
    EXPECT_EQ(t.dialog->objectName(), QStringLiteral("PskTestComWin"));
    // findText gives -1 for an absent entry.
    EXPECT_EQ(t.com->findText(QStringLiteral("Не используется")), -1);
    EXPECT_NE(t.com->findText(QStringLiteral("ttyUSB0")), -1);
    EXPECT_EQ(t.baud->count(), 8);
    EXPECT_EQ(t.baud->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(t.regim->count(), 2);
    shootWidget(t.dialog, QStringLiteral("testcom"));

    peer.answer(PtyPeer::echo()); // the plug
    // Builds "sA rA sB rB ... sZ rZ ", 26 pairs. The extra "sA" awaited below shows that the run
    // wraps from Z back to A.
    QString alphabet;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += QStringLiteral("s%1 r%1 ").arg(QLatin1Char(c));
    const QString seen = run(TestCOM::plugMode(), [&](const QString &p) { return p.startsWith(alphabet + "sA"); });
    EXPECT_TRUE(seen.startsWith(alphabet + "sA")) << seen.toStdString();
    EXPECT_TRUE(peer.received().startsWith("ABCDEFGHIJKLMNOPQRSTUVWXYZA"));
    EXPECT_FALSE(t.running);
    EXPECT_FALSE(t.port.isOpen());
    EXPECT_TRUE(t.chars->toPlainText().isEmpty()); // Stop cleared it
}

TEST_F(TestComWin, LoopbackWithoutAPlugShowsWhatNeverCame)
{
    ASSERT_TRUE(t.init(&parent));
    // No answer is set on the peer, so nothing comes back. The second pair shows that a missed
    // byte does not end the run.
    const QString seen = run(TestCOM::plugMode(), [](const QString &p) { return p.startsWith("sA r? sB r? "); });
    EXPECT_TRUE(seen.startsWith(QStringLiteral("sA r? sB r? "))) << seen.toStdString();
}

TEST_F(TestComWin, EchoModeShowsAndReturnsEachByte)
{
    ASSERT_TRUE(t.init(&parent));
    // Both writes are scheduled beforehand because run() blocks until Stop.
    QTimer::singleShot(300, [&]() { peer.write("H"); });
    QTimer::singleShot(600, [&]() { peer.write("i"); });
    const QString seen = run(TestCOM::echoMode(), [](const QString &p) { return p == QStringLiteral("H i "); });
    EXPECT_EQ(seen, QStringLiteral("H i "));
    // The blanks belong to the display only; the peer gets the two bytes back to back.
    EXPECT_TRUE(peer.expect("Hi", 1000));
}

TEST_F(TestComWin, StopDuringAWaitClearsTheFieldAndClosesThePort)
{
    ASSERT_TRUE(t.init(&parent));
    // echo mode waits up to ten seconds for a byte; Stop comes after 300 ms
    QElapsedTimer clock;
    // Starting at -1 makes the check below fail if the stop never ran.
    qint64 stopTook = -1;
    bool openDuringStop = false;
    QTimer::singleShot(300, [&]() {
        openDuringStop = t.port.isOpen();
        QElapsedTimer s;
        s.start();
        t.slStop();
        stopTook = s.elapsed();
    });
    clock.start();
    t.regim->setCurrentText(TestCOM::echoMode());
    t.com->setCurrentText(QStringLiteral("ttyUSB0"));
    t.beg->click();
    // Stop starts at 300 ms and itself takes at least 1000 ms, so the click lasts 1300 ms or more.
    // Staying under 3000 shows that the ten-second wait was cut short.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(openDuringStop);
    EXPECT_GE(stopTook, 1000);
    EXPECT_FALSE(t.port.isOpen());
    EXPECT_TRUE(t.chars->toPlainText().isEmpty());
}

TEST_F(TestComWin, APortThatDoesNotOpenIsShownAndTheWindowStaysUsable)
{
    ASSERT_TRUE(t.init(&parent));
    // The fixture links only ttyUSB0, so this name is added by hand to make it selectable.
    t.com->addItem(QStringLiteral("ttyS9"));
    t.com->setCurrentText(QStringLiteral("ttyS9"));
    // Nothing presses Stop here, so the click has to return by itself after the failed open.
    t.beg->click();
    ASSERT_TRUE(t.errWin.message);
    EXPECT_TRUE(t.errWin.win.widget->isVisible());
    EXPECT_EQ(t.errWin.message->text(),
              QStringLiteral("Тест последовательных портов. Ошибка открытия порта: ttyS9."));
    EXPECT_EQ(t.errWin.anykey->text(), QStringLiteral("Нажмите клавишу 'Стоп'"));
    shootWidget(t.dialog, QStringLiteral("testcom_error"));
    emit t.errWin.message->mousePressLeftButton(); // a touch closes the message
    EXPECT_FALSE(t.errWin.win.widget->isVisible());

    // a good port afterwards still runs
    peer.answer(PtyPeer::echo());
    const QString seen = run(TestCOM::plugMode(), [](const QString &p) { return p.startsWith("sA rA sB rB "); });
    EXPECT_TRUE(seen.startsWith(QStringLiteral("sA rA sB rB "))) << seen.toStdString();

    // Exit stops and closes the window
    QTimer::singleShot(0, [&]() { t.exitButton->click(); });
    // The zero timer fires only once exec() runs its event loop. The dialog pointer is null
    // afterwards, so the controls must not be used again.
    t.exec();
    EXPECT_EQ(t.dialog, nullptr);
}

// A plain TEST, so the fixture's SetUp does not parse the intact description first.
TEST(TestComDescription, AWindowWithoutItsProtocolFieldIsNotBuilt)
{
    QFile f(QStringLiteral(":/data/sys/testcom.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    const int at = xml.indexOf("/в/Chars\"");
    ASSERT_GT(at, 0);
    const int from = xml.lastIndexOf('\n', at) + 1;
    // Cuts the whole line with its line break. With breaks at 99 and 149 around the match, from is
    // 100 and 150 - 100 = 50 bytes go.
    xml.remove(from, xml.indexOf('\n', at) + 1 - from);
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("testcom.xml"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(xml);
    // Closing flushes the buffered text, so the parser reads the complete file.
    out.close();
    ASSERT_TRUE(loadUiDescriptions());
    OwnRegistry own({QStringLiteral(":/data/sys/errwin.xml"), broken});
    ASSERT_TRUE(own.ok);
    QWidget parent;
    parent.resize(1280, 800);
    TestCOM t;
    EXPECT_FALSE(t.init(&parent));
    EXPECT_EQ(t.dialog, nullptr);
    EXPECT_EQ(TestCOM::runTest(&parent), QStringLiteral("Ошибка теста."));
}
