/*
 * Tests the device layer twice: the system's own against a FIFO and a pseudo-terminal, then the
 * recording double that other tests put in its place. Code under test reaches either one through
 * MDevFile::current(), with paths mapped into the device root by MDeviceFiles::path. The double
 * takes over when it is constructed and hands back when it is destroyed, so its scope decides
 * which layer is in use.
 */
#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"
#include "MDevFile.h"
#include "MDeviceFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// The system's layer on real peers: a FIFO in the device root and a
// pseudo-terminal pair linked into it.
TEST(MDevFileTest, SystemLayerOnFifoAndPseudoTerminal)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.fifo(QStringLiteral("/dev/buzzer")));
    EXPECT_EQ(MDeviceFiles::path(QStringLiteral("/dev/buzzer")), root.path(QStringLiteral("/dev/buzzer")));

    MDevFile *layer = MDevFile::current();
    // The reader comes first and does not block: opening a FIFO for writing would wait until
    // somebody has it open for reading.
    const int reader = layer->open(MDeviceFiles::path(QStringLiteral("/dev/buzzer")), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = layer->open(MDeviceFiles::path(QStringLiteral("/dev/buzzer")), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(layer->write(writer, "\x03\x03\x03", 3), 3);
    char buf[8] = {};
    EXPECT_EQ(layer->read(reader, buf, sizeof buf), 3);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("\x03\x03\x03"));
    // a FIFO is no terminal: the driver request fails
    int queued = -1;
    EXPECT_EQ(layer->ioctl(writer, TIOCOUTQ, &queued), -1);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_EQ(layer->close(writer), 0);
    EXPECT_EQ(layer->close(reader), 0);
    // The descriptor is already closed, and the layer passes the system's error on.
    EXPECT_EQ(layer->close(reader), -1);
    EXPECT_EQ(layer->open(MDeviceFiles::path(QStringLiteral("/dev/none")), O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);

    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[64] = {};
    ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
    // Raw mode matters for the count below: in line mode the three bytes would not be reported as
    // waiting before a line end arrives.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // The system chooses the name of the pseudo-terminal, so a link gives it the fixed path that
    // the layer opens.
    ASSERT_TRUE(root.link(QStringLiteral("/dev/ttyprinter0"), QString::fromLocal8Bit(name)));
    const int tty = layer->open(MDeviceFiles::path(QStringLiteral("/dev/ttyprinter0")), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    // The bytes cross to the other side on their own time, hence the short sleep before they are
    // counted.
    ASSERT_EQ(::write(master, "abc", 3), 3);
    ::usleep(50000);
    int waiting = 0;
    EXPECT_EQ(layer->ioctl(tty, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 3);
    // a request with the integer itself: the input queue is dropped
    EXPECT_EQ(layer->ioctl(tty, TCFLSH, TCIFLUSH), 0);
    EXPECT_EQ(layer->ioctl(tty, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    layer->close(tty);
    ::close(slave);
    ::close(master);
}

TEST(MDevFileTest, DoubleRecordsAndAnswersByRequest)
{
    z7test::DeviceRoot root;
    MDevFile *system = MDevFile::current();
    {
        z7test::FakeDevFile fake;
        EXPECT_EQ(MDevFile::current(), &fake);
        // A plain answer becomes the return value of the request, while a pointer answer is stored
        // through the caller's pointer and the request returns 0.
        fake.answers.insert(0x5401UL, -1);
        fake.pointerAnswers.insert(0x541BUL, 7);
        fake.refuse.insert(QStringLiteral("/dev/lcd0"));
        fake.input.insert(QStringLiteral("/dev/ups"), QByteArray("xyz"));

        const int fd = MDevFile::current()->open(MDeviceFiles::path(QStringLiteral("/dev/ups")), O_RDWR);
        EXPECT_EQ(MDevFile::current()->open(MDeviceFiles::path(QStringLiteral("/dev/lcd0")), O_RDWR), -1);
        int v = 3;
        EXPECT_EQ(MDevFile::current()->ioctl(fd, 0x541BUL, &v), 0);
        EXPECT_EQ(v, 7);
        EXPECT_EQ(MDevFile::current()->ioctl(fd, 0x5401UL, 42), -1);
        char buf[2];
        EXPECT_EQ(MDevFile::current()->read(fd, buf, 2), 2);
        EXPECT_EQ(MDevFile::current()->write(fd, "ab", 2), 2);
        EXPECT_EQ(MDevFile::current()->close(fd), 0);

        const QList<z7test::FakeDevFile::Call> req = fake.of(QStringLiteral("ioctl"));
        ASSERT_EQ(req.size(), 2);
        // The record holds the device path without the folder of the root, the same form that
        // refuse and input take as keys.
        EXPECT_EQ(req[0].path, QStringLiteral("/dev/ups"));
        EXPECT_TRUE(req[0].pointer);
        // The value is recorded before the answer overwrites it: v went in as 3 and came back as
        // 7.
        EXPECT_EQ(req[0].value, 3);
        EXPECT_FALSE(req[1].pointer);
        EXPECT_EQ(req[1].value, 42);
        EXPECT_EQ(fake.of(QStringLiteral("read")).at(0).data, QByteArray("xy"));
        EXPECT_EQ(fake.writes(QStringLiteral("/dev/ups")), QList<QByteArray>{QByteArray("ab")});
        EXPECT_EQ(fake.openCount(), 0);
    }
    EXPECT_EQ(MDevFile::current(), system);
}
