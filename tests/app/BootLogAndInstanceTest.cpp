/*
 * Checks what the program does at its start: the text lines it writes to the boot log, the guard
 * that tells a second start from the first, and the notice that second start shows. The log checks
 * call static builders and compare the returned lines by position. The instance checks use real
 * local sockets under temporary folders, so the start that listens must exist before another one
 * asks. The notice is modal, so its answer is arranged before it opens.
 */
#include <gtest/gtest.h>

#include "app/BootLog.h"
#include "app/SingleInstance.h"
#include "app/Ugezap.h"
#include "support/FakeRunner.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

TEST(BootLogTest, SecretsAreMaskedInTheEnvironment)
{
    const struct {
        const char *entry;
        const char *logged;
    } cases[] = {
        {"HOME=/home/kassa", "HOME=/home/kassa"},
        {"DB_PASSWORD=hunter2", "DB_PASSWORD=***"},
        {"ofd_token=abc", "ofd_token=***"},
        {"CLIENT_SECRET=s", "CLIENT_SECRET=***"},
        {"SSH_KEY_FILE=/root/.ssh/id", "SSH_KEY_FILE=***"},
        {"EMPTY_PASS=", "EMPTY_PASS="},
        {"FEED=https://shop:pw@feed.example:8080/x", "FEED=https://***@feed.example:8080/x"},
        {"PROXY=http://user@proxy.local/ and ftp://a:b@c/d", "PROXY=http://***@proxy.local/ and ftp://***@c/d"},
        {"MAIL=kassa@shop.ru", "MAIL=kassa@shop.ru"},
        {"URL=http://127.0.0.1/a@b", "URL=http://127.0.0.1/a@b"},
        {"NOVALUE", "NOVALUE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BootLog::maskEnvEntry(QString::fromUtf8(c.entry)), QString::fromUtf8(c.logged)) << c.entry;
    const BootLog::Lines env = BootLog::environment(QStringList{QStringLiteral("A_KEY=1")});
    // One variable gives two lines, the entry being the second. The size is asserted first because
    // at(1) needs it.
    ASSERT_EQ(env.size(), 2);
    EXPECT_EQ(env.at(1).first, QStringLiteral("  A_KEY=***"));
}

TEST(BootLogTest, ScreenLines)
{
    // The second argument counts from 0 while the log counts from 1: index 1 is logged as "Current
    // screen: 2". Two screens give four lines: the count, one resolution each and the current
    // screen.
    BootLog::Lines one = BootLog::screens({QSize(1024, 768)}, 0);
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one.at(1).first, QStringLiteral("\tScreen resolution 1024x768"));
    BootLog::Lines two = BootLog::screens({QSize(1024, 768), QSize(800, 480)}, 1);
    ASSERT_EQ(two.size(), 4);
    EXPECT_EQ(two.at(0).first, QStringLiteral("\tScreen count 2"));
    EXPECT_EQ(two.at(2).first, QStringLiteral("\tScreen #2 resolution 800x480"));
    EXPECT_EQ(two.at(3).first, QStringLiteral("\tCurrent screen: 2"));
}

TEST(BootLogTest, OperatingSystemLine)
{
    z7test::FakeRunner runner;
    // The reply ends with a newline, which must not reach the log line. The runner is not passed
    // to systemInfo(), so it has to be alive before that call.
    runner.output.insert(QStringLiteral("uname"), "5.10.72\n");
    const BootLog::Lines lines = BootLog::systemInfo();
    QStringList os;
    for (const auto &l : lines)
        if (l.first.startsWith(QLatin1String("\tOS: ")))
            os << l.first;
    EXPECT_EQ(os, QStringList{QStringLiteral("\tOS: Linux Embedded, 5.10.72, 5.10.72")});
}

TEST(SingleInstanceTest, SecondStartPassesItsMessage)
{
    QTemporaryDir tmp;
    const QString key = tmp.filePath(QStringLiteral("z7tellor"));
    SingleInstance first(key);
    EXPECT_FALSE(first.isRunning());
    QStringList received;
    QObject::connect(&first, &SingleInstance::messageReceived,
                     [&received](const QString &m) { received << m; });

    // the other start runs on its own thread, as another process would
    bool otherRunning = false;
    bool delivered = false;
    // The flags written by this thread are read only after wait() below, so they need no lock.
    QThread *other = QThread::create([&]() {
        SingleInstance second(key);
        otherRunning = second.isRunning();
        delivered = second.sendMessage(QStringLiteral("RotateLog"), 5000);
    });
    other->start();
    QElapsedTimer clock;
    clock.start();
    // The first instance belongs to this thread, and its socket is served by this event loop.
    // Blocking in wait() straight away would leave the message unhandled.
    while (!other->isFinished() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    other->wait();
    delete other;
    // Takes a message still queued when the other thread ended.
    QCoreApplication::processEvents();
    EXPECT_TRUE(otherRunning);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, QStringList{QStringLiteral("RotateLog")});

    // another program path is another identity
    SingleInstance elsewhere(tmp.filePath(QStringLiteral("other")));
    EXPECT_FALSE(elsewhere.isRunning());
}

// Another account could make a socket under the old predictable name in
// the shared temporary folder first: the program no longer looks there, and
// its own socket lies in a folder closed to others.
TEST(SingleInstanceTest, ForeignSocketAtTheOldNameDoesNotStopTheStart)
{
    QTemporaryDir tmp;
    const QString key = tmp.filePath(QStringLiteral("z7tellor"));
    // The name is the prefix plus the first 16 hex digits of the SHA-1 of "key|uid".
    const QString oldName = QStringLiteral("z7tellor-")
                            + QString::fromLatin1(QCryptographicHash::hash((key + QLatin1Char('|')
                                                                             + QString::number(::getuid()))
                                                                                .toUtf8(),
                                                                            QCryptographicHash::Sha1)
                                                      .toHex()
                                                      .left(16));
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(oldName));
    // a runtime folder open to all is not trusted
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Must be set before the instance is built below, which then has to choose the "run" folder
    // beside the key instead.
    qputenv("XDG_RUNTIME_DIR", open.path().toLocal8Bit());
    {
        SingleInstance first(key);
        EXPECT_FALSE(first.isRunning());
        const QString folder = QFileInfo(first.serverName()).absolutePath();
        EXPECT_EQ(folder, tmp.filePath(QStringLiteral("run")));
        // The mask drops the owner's bits, so an empty result means that group and others have no
        // access at all.
        EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFile::Permissions());
        EXPECT_TRUE(QFileInfo::exists(first.serverName()));
    }
    // A null value means the variable was not set, so it is removed rather than left empty for
    // later tests.
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(UgezapTest, NoticeThatTheProgramRuns)
{
    QString message;
    QString key;
    // Arranged before ugezap(), which does not return until the dialog is closed.
    whenModal([&](QWidget *up) {
        QDialog *dlg = qobject_cast<QDialog *>(up);
        ASSERT_NE(dlg, nullptr);
        const QList<QLabel *> labels = dlg->findChildren<QLabel *>();
        for (QLabel *l : labels) {
            // The style is kept only for a label with exactly this text, so the check of the
            // colours below also proves the wording.
            if (l->text() == QStringLiteral("Приложение уже запущено."))
                message = l->styleSheet();
        }
        QPushButton *b = dlg->findChild<QPushButton *>();
        key = b->text();
        b->click();
    });
    EXPECT_EQ(ugezap(), int(QDialog::Rejected));
    EXPECT_EQ(message, QStringLiteral("color: red; background: gainsboro"));
    EXPECT_EQ(key, QStringLiteral("Прервать"));
}
