// The FTP file transport against Debian's pyftpdlib server.
#include <gtest/gtest.h>

#include "net/FtpServerProc.h"
#include "support/FakeRunner.h"
#include "tables/FileKeshTestUtil.h"

#include "exchange/ObmenFtp.h"
#include "net/Ftp562.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace nettest;
using z7test::readBytes;
using z7test::writeBytes;

namespace {

// Each test gets its own server over a fresh root folder, so files can be placed and checked on
// the server's side directly on disk, without a second FTP client.
class ObmenFtpSrv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = rootDir.path();
        local = localDir.path();
        // The server has to run before init, which builds the transport's address from the
        // server's port.
        ASSERT_TRUE(server.start(root, "kassa", "pw-2")) << server.error.toStdString();
        QDir(root).mkdir("in");
        QDir(root).mkdir("out");
        init(true);
    }
    // Tests call it again to change the password or the way flags are looked for; the server and
    // its folders stay as they are.
    void init(bool flagsByList, const QString &password = "pw-2")
    {
        obm.init("LAN", "kassa", password, "пассивный", QString("127.0.0.1:%1").arg(server.port), 5, 1, 5,
                 false, false, QString(), flagsByList);
    }
    // The folders are declared before the server, so the server object is destroyed before its
    // root folder is removed.
    QTemporaryDir rootDir;
    QTemporaryDir localDir;
    QString root;
    QString local;
    FtpServerProc server;
    ObmenFtp obm;
};

} // namespace

TEST_F(ObmenFtpSrv, ConnectionBusyAndRefusedLogin)
{
    EXPECT_TRUE(obm.testNet(QString())) << "no check asked for";
    ASSERT_EQ(obm.begFtp("in"), 0);
    EXPECT_TRUE(obm.isBusy());
    // A second begin on a busy transport is refused with its own message, and endFtp can still
    // close the first connection normally.
    EXPECT_EQ(obm.begFtp("in"), 1);
    EXPECT_EQ(obm.getLastMsg(), QString("Обмен по FTP уже идёт."));
    EXPECT_EQ(obm.endFtp(), 0);
    EXPECT_FALSE(obm.isBusy());
    EXPECT_EQ(obm.client()->state(), 0);

    // 530 is the FTP reply for a failed login. The message must carry the server's reply but not
    // the password, which is why the password here is a word that can be searched for. A refused
    // begin also leaves the transport free without a call to endFtp.
    init(true, "wrong");
    EXPECT_EQ(obm.begFtp("in"), 1);
    EXPECT_FALSE(obm.isBusy());
    EXPECT_TRUE(obm.getLastMsg().startsWith("Установка соединения: нет связи. 4  ")) << obm.getLastMsg();
    EXPECT_TRUE(obm.getLastMsg().contains("530")) << obm.getLastMsg();
    EXPECT_FALSE(obm.getLastMsg().contains("wrong"));
}

TEST_F(ObmenFtpSrv, LoadWithFlag)
{
    const QString dst = local + "/spr.txt";
    writeBytes(root + "/in/spr.txt", "goods\r\n");
    ASSERT_EQ(obm.begFtp("in"), 0);
    writeBytes(dst, "old");
    // The folder ".." means the connection already opened by begFtp, here in "in". A real folder
    // name, as in the later calls, makes the method open and close a connection of its own. Code 6
    // stands for a flag absent from the listing.
    EXPECT_EQ(obm.zagrFn("..", "spr.txt", dst, "sprfl.txt", false), 6);
    EXPECT_EQ(obm.getLastMsg(), QString("Загрузка: нет флага sprfl.txt."));
    EXPECT_FALSE(QFile::exists(dst)) << "the old local copy is gone";
    EXPECT_EQ(obm.client()->state(), 0) << "a failure closes the connection";
    obm.endFtp();

    // An empty file is enough as a flag, because its presence counts and not its content.
    writeBytes(root + "/in/sprfl.txt", "");
    ASSERT_EQ(obm.begFtp("in"), 0);
    EXPECT_EQ(obm.zagrFn("..", "spr.txt", dst, "sprfl.txt", true), 0) << obm.getLastMsg();
    EXPECT_EQ(readBytes(dst), QByteArray("goods\r\n"));
    EXPECT_FALSE(QFile::exists(root + "/in/sprfl.txt"));
    EXPECT_FALSE(QFile::exists(root + "/in/spr.txt")) << "removed after the load";
    EXPECT_EQ(obm.client()->state(), 3) << "\"..\" keeps the connection";
    obm.endFtp();

    // flags by download, and a missing load file
    init(false);
    writeBytes(root + "/in/spr.txt", "goods\r\n");
    // With flags looked for by download, the absent flag shows up as a failed transfer: the result
    // is 1 with the server's text, where the listing gave 6.
    EXPECT_EQ(obm.zagrFn("in", "spr.txt", dst, "sprfl.txt", false), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("Загрузка файла sprfl.txt: нет флага. 7  Файл не найден"))
        << obm.getLastMsg();
    EXPECT_FALSE(obm.isBusy()) << "its own connection is closed";
    // An empty flag name skips the wait for a flag, so the error names the load file itself.
    EXPECT_EQ(obm.zagrFn("in", "none.txt", dst, QString(), false), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("Загрузка файла none.txt: ошибка чтения. 7")) << obm.getLastMsg();
    // The copy from the successful load above must be gone too, so that stale goods can't be taken
    // for a new load.
    EXPECT_FALSE(QFile::exists(dst));
}

TEST_F(ObmenFtpSrv, UnloadListAndDelete)
{
    writeBytes(local + "/rep.txt", "report");
    ASSERT_EQ(obm.begFtp("out"), 0);
    // The last argument, true, removes the local file once it is sent. The flag repfl.txt is
    // checked in the local folder, beside the place the report had.
    EXPECT_EQ(obm.vigrFn("..", "rep.txt", local + "/rep.txt", "repfl.txt", true), 0) << obm.getLastMsg();
    EXPECT_EQ(readBytes(root + "/out/rep.txt"), QByteArray("report"));
    EXPECT_TRUE(QFile::exists(local + "/repfl.txt"));
    EXPECT_FALSE(QFile::exists(local + "/rep.txt"));

    writeBytes(root + "/out/a.txt", "1");
    writeBytes(root + "/out/b.dat", "2");
    EXPECT_EQ(obm.listFn("..", "*.txt", false), 0);
    QStringList names = obm.getListName();
    // The order of an FTP listing is up to the server, so the names are sorted before they are
    // compared. The mask leaves out b.dat, and rep.txt is there from the upload above.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.txt", "rep.txt"}));

    EXPECT_EQ(obm.delFn("..", "a.txt"), 0);
    EXPECT_FALSE(QFile::exists(root + "/out/a.txt"));
    EXPECT_EQ(obm.client()->state(), 0) << "a deletion always closes";
    obm.endFtp();
    EXPECT_EQ(obm.delFn("out", "a.txt"), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("Удаление: ошибка при удалении файла a.txt. 7")) << obm.getLastMsg();
    // An empty name is no error: there is nothing to delete, and the result is 0.
    EXPECT_EQ(obm.delFn("out", ""), 0);
}

TEST_F(ObmenFtpSrv, UnloadListWithSentMarks)
{
    writeBytes(local + "/0101.jrn", "j1");
    writeBytes(local + "/0102.jrn", "j2");
    writeBytes(local + "/0102.jro", "");
    writeBytes(local + "/anketa1.txt", "a");
    ASSERT_EQ(obm.begFtp("out"), 0);
    // Names with the first suffix are journals, marked as sent by a file with the second one.
    // 0101.jrn is sent, kept and gets 0101.jro; 0102.jrn already has its mark and is skipped;
    // anketa1.txt has another suffix, so it is sent and deleted.
    EXPECT_EQ(obm.vigrListFn("..", local, {"0101.jrn", "0102.jrn", "anketa1.txt"}, ".jrn", ".jro"), 0);
    EXPECT_EQ(readBytes(root + "/out/0101.jrn"), QByteArray("j1"));
    EXPECT_TRUE(QFile::exists(local + "/0101.jro"));
    EXPECT_FALSE(QFile::exists(root + "/out/0102.jrn")) << "already marked as sent";
    EXPECT_EQ(readBytes(root + "/out/anketa1.txt"), QByteArray("a"));
    EXPECT_FALSE(QFile::exists(local + "/anketa1.txt")) << "no mark: deleted when sent";
    EXPECT_TRUE(QFile::exists(local + "/0101.jrn"));
    obm.endFtp();
}

// The server killed during an upload: no sent-mark, the local file kept.
TEST_F(ObmenFtpSrv, ServerKilledDuringUnload)
{
    // 16 << 20 is 16777216 bytes, large enough for the upload to be still under way when the poll
    // sees the first bytes arrive.
    QByteArray big(16 << 20, 'x');
    writeBytes(local + "/0103.jrn", big);
    ASSERT_EQ(obm.begFtp("out"), 0);
    QTimer poll;
    // The timer fires while the upload runs the event loop. A size above zero in the server's
    // folder proves that the transfer has begun, so the kill falls inside it.
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (QFileInfo(root + "/out/0103.jrn").size() > 0)
            server.kill();
    });
    poll.start(1);
    obm.vigrListFn("..", local, {"0103.jrn"}, ".jrn", ".jro");
    poll.stop();
    // A mark written here would make the next unload skip a journal that did not arrive whole.
    EXPECT_FALSE(QFile::exists(local + "/0103.jro"));
    EXPECT_EQ(QFileInfo(local + "/0103.jrn").size(), big.size());
    obm.endFtp();
}

TEST_F(ObmenFtpSrv, NoServerGivesTenForDeleteAndListUpload)
{
    writeBytes(local + "/0104.jrn", "j");
    EXPECT_EQ(obm.vigrListFn("out", local, {}, ".jrn", ".jro"), 0) << "an empty list needs no server";
    server.kill();
    // 10 tells a missing connection from a deletion that the server refused, which gives 1.
    EXPECT_EQ(obm.delFn("out", "a.txt"), 10);
    EXPECT_TRUE(obm.getLastMsg().startsWith("Выгрузка: ошибка при соединении. ")) << obm.getLastMsg();
    EXPECT_EQ(obm.vigrListFn("out", local, {"0104.jrn"}, ".jrn", ".jro"), 10);
    EXPECT_FALSE(QFile::exists(local + "/0104.jro"));
    EXPECT_FALSE(obm.isBusy());
}

TEST_F(ObmenFtpSrv, UploadMarkerIsSharedWithTheBackOfficeUser)
{
    writeBytes(local + "/rep.txt", "r");
    ASSERT_EQ(obm.vigrFn("out", "rep.txt", local + "/rep.txt", "repfl.txt", false), 0) << obm.getLastMsg();
    // Under the common umask 022 a new file has no group write bit, so the transport has to set it
    // for another user of the group to be able to remove or rewrite the marker's content.
    const QFile::Permissions p = QFileInfo(local + "/repfl.txt").permissions();
    EXPECT_TRUE(p & QFile::WriteGroup);
    EXPECT_TRUE(p & QFile::ReadOther);
    EXPECT_FALSE(p & QFile::ExeOwner);
}

// The check line runs as configured; without it the transport's program
// gets the address as an argument.
TEST(ObmenFtpNet, CheckLineOrTheTransportsProgram)
{
    z7test::FakeRunner runner;
    ObmenFtp obm;
    obm.init("LAN", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, true, "ping -c 1 127.0.0.1", true);
    EXPECT_TRUE(obm.testNet("net.txt"));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].program, QString("/bin/sh"));
    // The configured line goes to the shell whole, as the one argument after -c, and the shell
    // splits it into words.
    EXPECT_EQ(runner.calls[0].args, (QStringList{"-c", "ping -c 1 127.0.0.1"}));
    obm.init("LAN", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, true, QString(), true);
    obm.testNet("net.txt");
    // The runner keeps the first call, so the second check is entry 1. Just the last argument is
    // compared, which leaves the program's other options free to change.
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls[1].program, QString("ping"));
    EXPECT_EQ(runner.calls[1].args.last(), QString("127.0.0.1"));
}
