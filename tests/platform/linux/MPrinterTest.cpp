/*
 * Checks the printer class from two sides. A pseudo-terminal linked under the printer's device
 * name shows the bytes that arrive and supplies an answer to read. A fake device file records
 * opens, requests and closes, which shows how values are passed and that no handle is left behind.
 * The device entry is put in the tree before the printer is opened, because the class finds it by
 * name.
 */
#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"
#include "MPrinter.h"
#include "support/PtyPeer.h"

#include <cstdio>
#include <unistd.h>

TEST(MPrinterTest, CommandsReachThePrinterLine)
{
    z7test::DeviceRoot root;
    z7test::PtyPeer pty;
    ASSERT_TRUE(pty.isOpen());
    ASSERT_TRUE(root.link(PRINT_DEVICE_NAME, pty.slave()));
    MPrinter prn;
    ASSERT_TRUE(prn.openPRNDevice());

    // The length is given because the third byte is zero and would end a plain C string. Two cuts
    // must arrive as this sequence twice, 14 bytes.
    const QByteArray cutFull("\x1D\x56\x00\x0D\x0A\x0D\x0A", 7);
    EXPECT_TRUE(prn.cutFullPage(2));
    EXPECT_TRUE(pty.expect(cutFull + cutFull, 2000));
    // A count below 1 succeeds and sends nothing, as 0 and -1 show here.
    EXPECT_TRUE(prn.lineFeed(0));
    EXPECT_TRUE(prn.cutHalfPage(-1));
    // Read before the next command, so stray bytes cannot be taken for part of it.
    EXPECT_TRUE(pty.readQuiet(100).isEmpty());
    EXPECT_TRUE(prn.cutHalfPage(1));
    EXPECT_TRUE(pty.expect(QByteArray("\x1D\x56\x01\x0D\x0A\x0D\x0A", 7), 2000));
    EXPECT_EQ(prn.initPRNDevice(), 2);
    EXPECT_TRUE(pty.expect(QByteArray("\x1B\x40", 2), 2000));
    EXPECT_TRUE(prn.changeLangToRussian());
    EXPECT_TRUE(pty.expect(QByteArray("\x1B\x52\x11", 3), 2000));

    // the answer up to its first zero byte
    ASSERT_TRUE(pty.write(QByteArray("\x01\x00\x02", 3)));
    EXPECT_EQ(prn.readPRNDevice(), QByteArray("\x01", 1));
    prn.closePRNDevice();
}

TEST(MPrinterTest, UnprintedLinesNeverKeepAHandleOfTheirOwn)
{
    z7test::DeviceRoot root;
    {
        z7test::FakeDevFile dev;
        // Without a device entry not even an open is tried.
        EXPECT_EQ(MPrinter::getUnprintedLines(0), 0) << "no device";
        EXPECT_TRUE(dev.calls.isEmpty());
        ASSERT_TRUE(root.write(PRINT_DEVICE_NAME, ""));
        // The 7 comes back through the request's pointer argument, not as the result of the call.
        dev.pointerAnswers[MPrinter::requestUnprintedLines] = 7;
        // a handle of the caller's: asked, left open
        EXPECT_EQ(MPrinter::getUnprintedLines(42), 7);
        ASSERT_EQ(dev.calls.size(), 1);
        EXPECT_EQ(dev.calls.at(0).op, QStringLiteral("ioctl"));
        EXPECT_EQ(dev.calls.at(0).fd, 42);
        EXPECT_EQ(dev.calls.at(0).request, MPrinter::requestUnprintedLines);
        EXPECT_TRUE(dev.calls.at(0).pointer);
        // no handle: opened, asked and closed
        dev.calls.clear();
        EXPECT_EQ(MPrinter::getUnprintedLines(0), 7);
        QStringList ops;
        for (const auto &c : dev.calls)
            ops << c.op;
        EXPECT_EQ(ops, (QStringList{"open", "ioctl", "close"}));
        EXPECT_EQ(dev.calls.at(0).path, PRINT_DEVICE_NAME);
        EXPECT_EQ(dev.openCount(), 0);
        // a refused request: 0, and closed all the same
        dev.answers[MPrinter::requestUnprintedLines] = -1;
        // -1 counts as no handle, just like 0, so the function opens its own and has to close it
        // on failure too.
        EXPECT_EQ(MPrinter::getUnprintedLines(-1), 0);
        EXPECT_EQ(dev.openCount(), 0);

        // contrast: the value itself goes with the request; none without a handle
        MPrinter prn;
        dev.calls.clear();
        EXPECT_EQ(prn.setContrast(5), -1);
        EXPECT_TRUE(dev.calls.isEmpty());
        ASSERT_TRUE(prn.openPRNDevice());
        dev.answers[MPrinter::requestContrast] = 0;
        EXPECT_EQ(prn.setContrast(5), 0);
        EXPECT_EQ(dev.of("ioctl").last().value, 5);
        // Contrast goes by value, while the unprinted-lines and stop requests pass a pointer.
        EXPECT_FALSE(dev.of("ioctl").last().pointer);
        prn.closePRNDevice();
    }

    // a line without the request (the pseudo-terminal) and no device at all: 0, nothing kept open
    z7test::PtyPeer pty;
    QFile::remove(root.path(PRINT_DEVICE_NAME));
    ASSERT_TRUE(root.link(PRINT_DEVICE_NAME, pty.slave()));
    // Listing the folder takes a descriptor of its own in both counts alike, so a difference would
    // mean a handle left open.
    const int before = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    EXPECT_EQ(MPrinter::getUnprintedLines(0), 0);
    EXPECT_EQ(int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()), before);
    QFile::remove(root.path(PRINT_DEVICE_NAME));
    EXPECT_EQ(MPrinter::getUnprintedLines(0), 0);
}

TEST(MPrinterTest, RefusedStopIsWrittenToTheErrorStream)
{
    z7test::DeviceRoot root;
    z7test::FakeDevFile dev;
    ASSERT_TRUE(root.write(PRINT_DEVICE_NAME, ""));
    MPrinter prn;
    ASSERT_TRUE(prn.openPRNDevice());
    dev.answers[MPrinter::requestStop] = -1;
    // Each capture is ended by GetCapturedStderr() before the next one starts, so the two
    // stopPrint() calls are judged separately.
    testing::internal::CaptureStderr();
    prn.stopPrint();
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind() with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(err.rfind("ioctl backward  error ", 0), 0u) << err;
    EXPECT_GT(err.size(), std::string("ioctl backward  error ").size()) << "with the system's text";
    ASSERT_FALSE(dev.of("ioctl").isEmpty());
    EXPECT_EQ(dev.of("ioctl").last().value, 8000);
    EXPECT_TRUE(dev.of("ioctl").last().pointer);
    // accepted: nothing written
    dev.answers[MPrinter::requestStop] = 0;
    testing::internal::CaptureStderr();
    prn.stopPrint();
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}
