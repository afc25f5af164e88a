// The FTP client against Debian's pyftpdlib server on a free loopback port.
#include <gtest/gtest.h>

#include "FtpServerProc.h"
#include "NetTestUtil.h"
#include "tables/FileKeshTestUtil.h"
#include "net/Ftp562.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>


using namespace nettest;
using z7test::readBytes;
using z7test::writeBytes;

namespace {

const char *const User = "kassa";
const char *const Password = "pw-1";

// Byte i is i * 7 plus i / 251, cut to eight bits. The first term alone repeats after 256 bytes,
// so the second shifts it: byte 0 is 0, while byte 256 is 1792 + 1, which leaves 1. A block lost,
// doubled or moved in a transfer therefore shows up when the bytes are compared.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff); // zeros, CR and LF included
    return b;
}

// A server process with its own root folder, a client logged in to it and
// a local folder for the client's files.
struct FtpServer : public ::testing::Test {
    // The port is known once the server has started, so it is read after start(). An ASSERT
    // failing in SetUp keeps the test body from running, and TearDown still follows.
    void SetUp() override
    {
        root = rootDir.path();
        local = localDir.path();
        ASSERT_TRUE(server.start(root, User, Password)) << server.error.toStdString();
        port = server.port;
        ftp.init("korvex", &cancel);
        ftp.setTmtConnect(5);
        ftp.setTmtRcvData(5);
    }
    void TearDown() override
    {
        static_cast<void>(ftp.close()); // the server stops next, open link or not
        stopServer();
    }
    void stopServer() { server.kill(); }
    // An ASSERT leaves just the function it stands in: a failed login is recorded as a fatal
    // failure, but the calling test goes on with its next line.
    void login()
    {
        ASSERT_EQ(ftp.connectToHost("127.0.0.1", port), 0);
        ASSERT_EQ(ftp.login(User, Password), 0) << ftp.getStringReply();
    }

    // Members are destroyed in reverse order: the client goes first, then the flag it was given
    // and the server, and the folders last, when nothing uses them.
    QTemporaryDir rootDir;
    QTemporaryDir localDir;
    QString root;
    QString local;
    FtpServerProc server;
    quint16 port = 0;
    // The client gets this flag's address in init, so it has to outlive ftp and is declared before
    // it.
    bool cancel = false;
    Ftp562 ftp;
};

} // namespace

// Code 4 is shared: its fixed text speaks of the data channel even when the password was refused,
// so the real reason has to be taken from the server's reply line. The last login shows that a
// refusal leaves the connection usable.
TEST_F(FtpServer, LoginRefusedPasswordCarriesServerLine)
{
    ASSERT_EQ(ftp.connectToHost("127.0.0.1", port), 0);
    EXPECT_EQ(ftp.getStringReply(), QString("220 z7 test server ready"));
    EXPECT_EQ(ftp.login(User, "wrong"), 4);
    EXPECT_TRUE(ftp.getStringReply().startsWith("530 ")) << ftp.getStringReply();
    EXPECT_EQ(ftp.getStringError(4), QString("4  Таймаут подключения канала данных"));
    EXPECT_EQ(ftp.getStringCommand(), QString("Авторизация"));
    EXPECT_EQ(ftp.login(User, Password), 0);
}

TEST_F(FtpServer, FoldersRenameRemove)
{
    login();
    EXPECT_EQ(ftp.mkdir("in"), 0);
    EXPECT_TRUE(QDir(root + "/in").exists());
    EXPECT_EQ(ftp.cd("in"), 0);
    // Written straight to the server's disk, so the rename is tested without relying on an upload.
    writeBytes(root + "/in/old.txt", "x");
    EXPECT_EQ(ftp.rename("old.txt", "new.txt"), 0);
    EXPECT_TRUE(QFile::exists(root + "/in/new.txt"));
    EXPECT_EQ(ftp.remove("new.txt"), 0);
    EXPECT_FALSE(QFile::exists(root + "/in/new.txt"));
    // Removing the same name twice separates the two results: 0 while the file exists, then 7 with
    // the server's 550 kept in kodReply.
    EXPECT_EQ(ftp.remove("new.txt"), 7);
    EXPECT_EQ(ftp.kodReply, QString("550"));
    EXPECT_EQ(ftp.getStringError(7), QString("7  Файл не найден"));
    // The name given to rmdir is relative, so the client must leave the folder before it can
    // remove it from the root.
    EXPECT_EQ(ftp.cd("/"), 0);
    EXPECT_EQ(ftp.rmdir("in"), 0);
    EXPECT_FALSE(QDir(root + "/in").exists());
    EXPECT_EQ(ftp.cd("nowhere"), 7);
}

TEST_F(FtpServer, ListWithSizesAndNlst)
{
    writeBytes(root + "/a.jrn", pattern(1234));
    writeBytes(root + "/b.txt", "");
    QDir(root).mkdir("sub");
    login();
    EXPECT_EQ(ftp.list(""), 0);
    QStringList names = ftp.getListName();
    // Sizes pair with names by position. The empty file has to appear with size 0 and not be
    // dropped from the list.
    const QList<int> sizes = ftp.getListSize();
    ASSERT_EQ(names.size(), 3) << ftp.getListFile().join('|');
    EXPECT_EQ(sizes.at(names.indexOf("a.jrn")), 1234);
    EXPECT_EQ(sizes.at(names.indexOf("b.txt")), 0);
    EXPECT_TRUE(names.contains("sub"));

    EXPECT_EQ(ftp.list("a.jrn"), 0);
    EXPECT_EQ(ftp.getListName(), QStringList({"a.jrn"}));
    EXPECT_EQ(ftp.getListSize(), QList<int>({1234}));
    EXPECT_EQ(ftp.getStringCommand(), QString("Чтение параметров файла"));

    EXPECT_EQ(ftp.nlst(), 0);
    names = ftp.getListName();
    // The server's order is not part of the check. Sorting is harmless here because sizes are not
    // looked up by position after it.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.jrn", "b.txt", "sub"}));
    // A transfer brings a second reply at its end. Were it left unread, this command would take it
    // for its own answer.
    EXPECT_EQ(ftp.cd("/"), 0) << "the control connection stays in step";
}

TEST_F(FtpServer, GetAndPutByteForByte)
{
    const QByteArray body = pattern(70000);
    writeBytes(root + "/down.bin", body);
    writeBytes(local + "/up.bin", body);
    login();
    QList<int> sizes;
    // Each signal's value is collected, and the last must be the full 70000. The check comes
    // before the later transfers, as the connection stays in place for them too.
    QObject::connect(&ftp, &Ftp562::snFileSize, [&](int s) { sizes << s; });
    EXPECT_EQ(ftp.get("down.bin", local + "/down.bin", nullptr), 0) << ftp.getStringReply();
    EXPECT_EQ(readBytes(local + "/down.bin"), body);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), body.size());
    EXPECT_EQ(ftp.put(local + "/up.bin", "up.bin", nullptr, 1024), 0) << ftp.getStringReply();
    EXPECT_TRUE(ftp.getStringReply().startsWith("226")) << ftp.getStringReply();
    EXPECT_EQ(readBytes(root + "/up.bin"), body);
    // Code 6 stands for trouble with the local file, as against 7 for a file the server lacks.
    EXPECT_EQ(ftp.put(local + "/missing.bin", "m.bin", nullptr, 1024), 6);
    EXPECT_FALSE(QFile::exists(root + "/m.bin")) << "nothing is sent for an unreadable file";

    // active mode: the server connects to our listener
    ftp.setTransferMode(1);
    ftp.setPortAct(0);  // a port the system chooses, announced as it is
    // New target names are used from here on, so files left by the passive transfers above cannot
    // satisfy these comparisons.
    EXPECT_EQ(ftp.get("down.bin", local + "/down2.bin", nullptr), 0) << ftp.getStringReply();
    EXPECT_EQ(readBytes(local + "/down2.bin"), body);
    EXPECT_EQ(ftp.put(local + "/up.bin", "up2.bin", nullptr, 4096), 0) << ftp.getStringReply();
    EXPECT_EQ(readBytes(root + "/up2.bin"), body);
    EXPECT_EQ(ftp.nlst(), 0) << ftp.getStringReply();
    EXPECT_TRUE(ftp.getListName().contains("up2.bin")) << qPrintable(ftp.getListName().join(' '));
}

TEST_F(FtpServer, StoppedOrMissingDownloadLeavesNoFile)
{
    writeBytes(root + "/big.bin", pattern(4 << 20));
    login();
    // This flag belongs to one get call and is passed by address. The first size signal sets it
    // while the 4 MiB file is still under way, and get has to notice it and return 8.
    bool stop = false;
    QObject::connect(&ftp, &Ftp562::snFileSize, [&](int) { stop = true; });
    EXPECT_EQ(ftp.get("big.bin", local + "/big.bin", &stop), 8);
    EXPECT_FALSE(QFile::exists(local + "/big.bin"));
    EXPECT_EQ(ftp.getStringError(8), QString("8  Отмена оператором"));
    EXPECT_EQ(ftp.get("none.bin", local + "/none.bin", nullptr), 7);
    EXPECT_FALSE(QFile::exists(local + "/none.bin"));
    EXPECT_EQ(ftp.cd("/"), 0) << "the control connection stays in step";
}

TEST_F(FtpServer, ServerKilledDuringDownload)
{
    writeBytes(root + "/big.bin", pattern(16 << 20));
    login();
    // The server dies inside the client's own signal, in the middle of get. Further signals and
    // TearDown call stopServer again, so kill must bear being repeated.
    QObject::connect(&ftp, &Ftp562::snFileSize, [&](int) { stopServer(); });
    const int rc = ftp.get("big.bin", local + "/big.bin", nullptr);
    // How the loss is noticed depends on timing, so the code is left open and just success is
    // ruled out.
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(QFile::exists(local + "/big.bin"));
    EXPECT_EQ(ftp.state(), 0);
    EXPECT_EQ(ftp.cd("/"), 5) << "no silent reconnect";
}

TEST_F(FtpServer, ServerKilledDuringUpload)
{
    writeBytes(local + "/big.bin", pattern(16 << 20));
    login();
    // The timer can fire during put only because put lets the event loop run while it waits.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        // A missing file has size 0 for QFileInfo, so a size above 0 proves that the server has
        // begun to store data and the kill lands inside the upload.
        if (QFileInfo(root + "/big.bin").size() > 0)
            stopServer();
    });
    poll.start(1);
    const int rc = ftp.put(local + "/big.bin", "big.bin", nullptr, 1024);
    poll.stop();
    // Either code is accepted, since the break may be met at different steps of the upload.
    EXPECT_TRUE(rc == 2 || rc == 4) << rc;
    EXPECT_TRUE(QFile::exists(local + "/big.bin"));
    EXPECT_LT(QFileInfo(root + "/big.bin").size(), qint64(16 << 20));
}

// A local file whose read fails after the transfer began is no upload, even
// when the server takes what came: 6.
TEST_F(FtpServer, LocalFileThatFailsToReadIsNotUploaded)
{
    // /proc/self/mem opens but reading it at its start fails
    QFile mem("/proc/self/mem");
    // This open is a mere probe, closed again so that put opens the file itself. Where the path
    // cannot be opened the case cannot be produced, and the test is skipped instead of failing.
    if (!mem.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/self/mem";
    mem.close();
    login();
    EXPECT_EQ(ftp.put("/proc/self/mem", "mem.bin", nullptr, 1024), 6) << ftp.getStringReply();
    EXPECT_EQ(ftp.cd("/"), 0) << "the control connection stays in step";
}
