// The exchange transport's FTP operations against Debian's pyftpdlib server.
#include <gtest/gtest.h>

#include "support/DebugLog.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"
#include "net/FtpScript.h"
#include "net/FtpServerProc.h"
#include "exchange/ObmenTestUtil.h"

#include "common/SysLog.h"
#include "net/Obmen.h"
#include "net/ObmenFtp.h"
#include "net/Ftp562.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace nettest;

namespace {

class ObmenFtpOps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
        root = rootDir.path();
        local = localDir.path();
        QDir(root).mkdir("in");
        ASSERT_TRUE(server.start(root, "kassa", "pw-секрет-7")) << server.error.toStdString();
        ASSERT_TRUE(obm.init());
        configure("pw-секрет-7");
    }
    void configure(const QString &password)
    {
        const QString ftp = sa.getBinFileName("Обмен/", "Параметры FTP");
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, "адрес сервера", QString("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, "пользователь", "kassa"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, "пароль", password));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, "таймаут установки связи", "00:00:05"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, "таймаут потери связи", "00:00:05"));
        obm.resetTab("Параметры FTP");
        obm.setFlOtmena(false);
        obm.slFtpAbort("test"); // a client with the new settings
    }
    QByteArray bigFile(const QString &path, int mb)
    {
        QByteArray data;
        for (int i = 0; i < mb * 1024; ++i)
            data += QByteArray(1024, char('a' + i % 26));
        z7test::writeBytes(path, data);
        return data;
    }

    z7test::ObmenWorld world;
    FileKesh &fk = world.fk;
    SysAdm &sa = world.sa;
    QTemporaryDir rootDir;
    QTemporaryDir localDir;
    QString root;
    QString local;
    FtpServerProc server;
    Obmen obm;
};

} // namespace

TEST_F(ObmenFtpOps, ConnectListGetPutRemoveClose)
{
    z7test::writeBytes(root + "/in/a.txt", "alpha\r\n\x01\x02");
    z7test::writeBytes(root + "/in/b.dat", "beta");
    ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
    ASSERT_TRUE(obm.ftpList(QString(), QString()));
    EXPECT_EQ(QSet<QString>(obm.slName.begin(), obm.slName.end()), (QSet<QString>{"a.txt", "b.dat"}));
    ASSERT_TRUE(obm.ftpList(QString(), "*.txt"));
    EXPECT_EQ(obm.slName, QStringList{"a.txt"});
    EXPECT_EQ(obm.slSize, QList<int>{9});
    EXPECT_FALSE(obm.ftpList(QString(), "x.tvr"));
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕН. Нет файла x.tvr"));
    EXPECT_TRUE(obm.slName.isEmpty());
    EXPECT_FALSE(obm.ftpList("missing", QString()));
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕН. Ошибка выбора папки"));

    ASSERT_TRUE(obm.ftpGet("a.txt", local + "/a.txt"));
    EXPECT_EQ(z7test::readBytes(local + "/a.txt"), QByteArray("alpha\r\n\x01\x02"));
    z7test::writeBytes(local + "/up.bin", QByteArray("\x00\xff up", 5));
    ASSERT_TRUE(obm.ftpPut("up.bin", local + "/up.bin"));
    EXPECT_EQ(z7test::readBytes(root + "/in/up.bin"), QByteArray("\x00\xff up", 5));
    ASSERT_TRUE(obm.ftpRemove("b.dat"));
    EXPECT_FALSE(QFile::exists(root + "/in/b.dat"));
    EXPECT_FALSE(obm.ftpRemove("b.dat"));
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕН. Удаление файла: ")) << obm.getLastMsg().toStdString();
    EXPECT_TRUE(obm.getLastMsg().contains("550")) << "the server's reason";

    // an open connection is reused: an empty folder needs no change of folder
    QPointer<Ftp562> client = obm.client();
    ASSERT_TRUE(obm.ftpConnect(QString()));
    EXPECT_EQ(obm.client(), client.data());
    EXPECT_NE(obm.client()->getStringReply().left(3), QString("250")) << "no change of folder";

    // FIXED: a file that is not there is not sent, and the put says so; it
    // answered success, and a caller then reported a reply never delivered.
    EXPECT_FALSE(obm.ftpPut("none.txt", local + "/none.txt"));
    EXPECT_TRUE(obm.getLastMsg().contains(QString("Нет файла %1/none.txt").arg(local))) << obm.getLastMsg().toStdString();
    EXPECT_FALSE(QFile::exists(root + "/none.txt"));
    // a link or a folder at the local name is no file to send either: it is
    // looked at without following it, and nothing goes to the server
    ASSERT_TRUE(QFile::link(local + "/up.bin", local + "/link.bin") && QDir().mkdir(local + "/dir.bin"));
    for (const char *name : {"link.bin", "dir.bin"}) {
        SCOPED_TRACE(name);
        const QString path = local + "/" + name;
        EXPECT_FALSE(obm.ftpPut(name, path));
        EXPECT_TRUE(obm.getLastMsg().contains("Нет файла " + path)) << obm.getLastMsg().toStdString();
        EXPECT_FALSE(obm.ftpPutRename(name, path));
        EXPECT_TRUE(obm.getLastMsg().contains("Нет файла " + path)) << obm.getLastMsg().toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + "/in/" + name) || QFileInfo::exists(root + "/in/" + name + ".part"));
    }
    EXPECT_TRUE(obm.ftpClose());
    EXPECT_EQ(obm.client()->state(), 0);
    EXPECT_TRUE(obm.ftpClose()) << "closing without a connection";
    EXPECT_EQ(obm.getNameCmdFtp(7), QString("Неизвестная операция"));
    EXPECT_EQ(obm.getNameCmdFtp(-1), QString("Неизвестная операция"));
    EXPECT_EQ(obm.getNameCmdFtp(3), QString("Чтение файла"));
}

TEST_F(ObmenFtpOps, RefusedFolderUsesTheAttemptsAndReplacesTheClient)
{
    QPointer<Ftp562> first = obm.client();
    EXPECT_FALSE(obm.ftpConnect("nope"));
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕН. Установка соединения\r\nОБМЕН. таймаут установки связи"));
    EXPECT_NE(obm.client(), first.data());
    EXPECT_EQ(obm.client()->state(), 0);
    ASSERT_TRUE(obm.ftpConnect("in")) << "the new client works";
    ASSERT_TRUE(obm.ftpClose());
}

TEST_F(ObmenFtpOps, RefusedPasswordIsReportedAndNeverLogged)
{
    configure("wrong-пароль-9");
    obm.setFtpDbgParm(9);
    obm.slFtpAbort("debug"); // the client takes the level when it is made
    z7test::DebugLog log;
    SysLog::loadMsgList.clear();
    EXPECT_FALSE(obm.ftpConnect("in"));
    EXPECT_TRUE(obm.getLastMsg().contains("530")) << obm.getLastMsg().toStdString();
    EXPECT_FALSE(log.has("wrong-пароль-9"));
    EXPECT_TRUE(SysLog::loadMsgList.filter("wrong-пароль-9").isEmpty());
    EXPECT_FALSE(SysLog::loadMsgList.filter("FTP: /Установка соединения").isEmpty()) << "debug lines were written";
}

TEST_F(ObmenFtpOps, ServerKilledMidTransfer)
{
    bigFile(root + "/in/big.bin", 64);
    ASSERT_TRUE(obm.ftpConnect("in"));
    QObject::connect(&obm, &Obmen::snFtpState, [this] { server.kill(); });
    EXPECT_FALSE(obm.ftpGet("big.bin", local + "/big.bin"));
    EXPECT_FALSE(QFile::exists(local + "/big.bin")) << "no partial file";
}

// A download the disk cannot hold whole is no file, also when what is cut
// off still waited in the file's buffer at its end.
TEST_F(ObmenFtpOps, DownloadOnAFullDiskIsNoFile)
{
    const QByteArray data(6000, 'x');
    z7test::writeBytes(root + "/in/load.txt", data);
    ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
    {
        z7test::FileSizeLimit full(1000);
        EXPECT_FALSE(obm.ftpGet("load.txt", local + "/load.txt"));
    }
    EXPECT_FALSE(QFile::exists(local + "/load.txt")) << "no file cut short";
    ASSERT_TRUE(obm.ftpGet("load.txt", local + "/load.txt")) << obm.getLastMsg().toStdString();
    EXPECT_EQ(z7test::readBytes(local + "/load.txt"), data);
    ASSERT_TRUE(obm.ftpClose());
}

// A file loaded is on the disk when the load ends well: the caller deletes
// the server's copy next, and a power cut then must not leave the file in
// neither place.
TEST_F(ObmenFtpOps, ALoadedFileIsOnTheDiskWhenTheLoadEnds)
{
    z7test::writeBytes(root + "/in/load.txt", QByteArray(3000, 'y'));
    ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
    QStringList synced;
    {
        z7test::FsyncLog log;
        ASSERT_TRUE(obm.ftpGet("load.txt", local + "/load.txt")) << obm.getLastMsg().toStdString();
        synced = log.synced();
    }
    EXPECT_TRUE(synced.contains(QFileInfo(local + "/load.txt").canonicalFilePath())) << synced.join(' ').toStdString();
    ASSERT_TRUE(obm.ftpClose());
}

TEST_F(ObmenFtpOps, OperatorCancelStopsTheTransferUntilCleared)
{
    bigFile(root + "/in/big.bin", 64);
    ASSERT_TRUE(obm.ftpConnect("in"));
    QSignalSpy progress(&obm, &Obmen::snFtpState);
    bool cancelled = false;
    QObject::connect(&obm, &Obmen::snFtpState, [&] {
        if (!cancelled) {
            cancelled = true;
            QTimer::singleShot(0, &obm, [&] { obm.ftpAbort(); });
        }
    });
    EXPECT_FALSE(obm.ftpGet("big.bin", local + "/big.bin"));
    EXPECT_EQ(obm.errorCode(), 8);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕН. операция отменена оператором")) << obm.getLastMsg().toStdString();
    EXPECT_FALSE(QFile::exists(local + "/big.bin"));
    EXPECT_FALSE(obm.ftpConnect("in"));
    EXPECT_EQ(obm.errorCode(), 10);
    EXPECT_FALSE(obm.ftpList(QString(), QString()));
    EXPECT_EQ(obm.errorCode(), 10);
    obm.setFlOtmena(false);
    ASSERT_TRUE(obm.ftpConnect("in"));
    progress.clear();
    z7test::writeBytes(root + "/in/s.txt", "small");
    ASSERT_TRUE(obm.ftpGet("s.txt", local + "/s.txt"));
    EXPECT_FALSE(progress.isEmpty()) << "the new client reports progress";
    ASSERT_TRUE(obm.ftpClose());
}

// The operator's cancel while a read waits for data from a slow server
// (50 000 B/s, the cancel at 700 ms): the read ends as the cancel (8), not as
// a lost line (2), for a download and for a listing alike.
TEST_F(ObmenFtpOps, CancelWhileWaitingForDataIsTheCancel)
{
    server.kill();
    server.rate = 50000;
    ASSERT_TRUE(server.start(root, "kassa", "pw-секрет-7")) << server.error.toStdString();
    configure("pw-секрет-7");
    bigFile(root + "/in/big.bin", 1);
    for (int i = 0; i < 3000; ++i)
        z7test::writeBytes(QString("%1/in/file-with-a-rather-long-name-%2.txt").arg(root).arg(i, 5, 10, QChar('0')), "x");
    struct Case {
        const char *op;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"get", [this] { return obm.ftpGet("big.bin", local + "/big.bin"); }},
        {"list", [this] { return obm.ftpList(QString(), QString()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        obm.setFlOtmena(false);
        ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
        QTimer::singleShot(700, &obm, [this] { obm.ftpAbort(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(c.run());
        EXPECT_LT(clock.elapsed(), 1500) << "the cancel ends the wait";
        EXPECT_EQ(obm.errorCode(), 8);
        EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕН. операция отменена оператором")) << obm.getLastMsg().toStdString();
        EXPECT_FALSE(QFile::exists(local + "/big.bin"));
        EXPECT_FALSE(obm.ftpConnect("in"));
        EXPECT_EQ(obm.errorCode(), 10);
    }
}

// An upload over a slow line (the server takes it at a set rate through a
// small receive buffer, the loss time-out 1 s): the server's reply is waited
// for once its side has the bytes, so a line that keeps carrying them is no
// lost line, while one that stops carrying them ends the upload after the
// loss time-out.
TEST_F(ObmenFtpOps, UploadOverASlowLineEndsWithTheServersReply)
{
    struct Case {
        const char *line;
        int bytesPerSecond;
        bool sent;
    };
    const Case cases[] = {
        {"carries its bytes", 200000, true},
        {"stops after its first bytes", 1000, false},
    };
    QByteArray data;
    for (int i = 0; i < 150 * 1024; ++i)
        data += char('a' + i % 26);
    z7test::writeBytes(local + "/up.bin", data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        server.kill();
        server.readRate = c.bytesPerSecond;
        ASSERT_TRUE(server.start(root, "kassa", "pw-секрет-7")) << server.error.toStdString();
        configure("pw-секрет-7");
        ASSERT_TRUE(fk.setReprToFile(sa.getBinFileName("Обмен/", "Параметры FTP"), 0, "таймаут потери связи", "00:00:01"));
        obm.resetTab("Параметры FTP");
        obm.slFtpAbort("test"); // a client with the loss time-out of 1 s
        ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(obm.ftpPut("up.bin", local + "/up.bin"), c.sent) << obm.getLastMsg().toStdString();
        if (c.sent)
            EXPECT_TRUE(z7test::readBytes(root + "/in/up.bin") == data) << "the server has the file whole";
        else
            EXPECT_LT(clock.elapsed(), 10000) << "a line that carries nothing ends the wait";
    }
}

// An upload over a file the back office has: the server has the old file
// until the new one is in place under its name, whatever the server lets a
// rename do, and no ".part" or ".old" is left behind.
TEST_F(ObmenFtpOps, UploadRenameKeepsTheOldFileUntilTheNewOneIsInPlace)
{
    struct Case {
        const char *server;
        QString perm;
        QString rnto;
        bool sent;
    };
    const Case cases[] = {
        {"renames over the old file", QString(), QString(), true},
        {"refuses a rename over the old file", QString(), "over", true},
        {"renames nothing", "elradmwMT", QString(), false},
        {"refuses a rename over the old file and of the .part", QString(), "over,part", false},
    };
    z7test::writeBytes(local + "/rep.txt", "new");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        server.kill();
        server.rnto = c.rnto;
        ASSERT_TRUE(server.start(root, "kassa", "pw-секрет-7", c.perm)) << server.error.toStdString();
        configure("pw-секрет-7");
        z7test::writeBytes(root + "/in/rep.txt", "old");
        ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
        EXPECT_EQ(obm.ftpPutRename("rep.txt", local + "/rep.txt"), c.sent) << obm.getLastMsg().toStdString();
        EXPECT_EQ(z7test::readBytes(root + "/in/rep.txt"), QByteArray(c.sent ? "new" : "old"));
        EXPECT_FALSE(QFileInfo::exists(root + "/in/rep.txt.part"));
        EXPECT_FALSE(QFileInfo::exists(root + "/in/rep.txt.old"));
        if (!c.sent) {
            EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕН. Переименование: ")) << obm.getLastMsg().toStdString();
            EXPECT_TRUE(obm.getLastMsg().contains("550")) << "the server's reason";
        }
        ASSERT_TRUE(obm.ftpClose()) << obm.getLastMsg().toStdString();
    }
}

// The operator's cancel while the server, which will not rename over the
// old file, is slow to answer one of the renames of an upload: the back
// office finds the old file or the new one under the name, never the old
// one aside with the new one under its temporary name; the cancel stands
// for what follows.
TEST_F(ObmenFtpOps, ACancelDuringTheRenamesLeavesTheOldOrTheNewFileUnderTheName)
{
    struct Case {
        const char *slow;
        int rnto;
        bool sent;
    };
    const Case cases[] = {
        {"the rename over the old file, refused", 1, false},
        {"the old file's move aside", 2, true},
        {"the new file's rename", 3, true},
    };
    z7test::writeBytes(local + "/rep.txt", "new");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slow);
        server.kill();
        server.rnto = "over";
        server.slowRnto = c.rnto;
        ASSERT_TRUE(server.start(root, "kassa", "pw-секрет-7")) << server.error.toStdString();
        configure("pw-секрет-7");
        z7test::writeBytes(root + "/in/rep.txt", "old");
        QFile::remove(root + "/in/rep.txt.part");
        ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
        // The cancel once the slow rename is under way, however late a
        // loaded machine brings the upload there.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &obm, [&] {
            if (!server.slowRntoBegun())
                return;
            poll.stop();
            obm.ftpAbort();
        });
        poll.start();
        EXPECT_EQ(obm.ftpPutRename("rep.txt", local + "/rep.txt"), c.sent) << obm.getLastMsg().toStdString();
        EXPECT_FALSE(poll.isActive()) << "the upload ended before its slow rename";
        EXPECT_EQ(z7test::readBytes(root + "/in/rep.txt"), QByteArray(c.sent ? "new" : "old"));
        EXPECT_FALSE(QFileInfo::exists(root + "/in/rep.txt.old"));
        if (c.sent) {
            EXPECT_FALSE(QFileInfo::exists(root + "/in/rep.txt.part"));
        }
        EXPECT_FALSE(obm.ftpConnect("in"));
        EXPECT_EQ(obm.errorCode(), 10);
    }
}

TEST(ObmenNoInit, OperationsWithoutAClientSendNothing)
{
    Obmen obm;
    EXPECT_FALSE(obm.ftpConnect("in"));
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕН. Обмен не инициализирован."));
    EXPECT_FALSE(obm.ftpGet("a", "/nonexistent/a"));
    EXPECT_FALSE(obm.ftpClose());
}


// A server that ends a download with "426" after closing the data connection:
// the transport reports 9 "Обмен прерван сервером", the flag-file exchange
// keeps the client's 4; neither leaves a local file.
TEST(ObmenServerAbort, Reply426EndsTheRead)
{
    z7test::ObmenWorld world;
    QString err;
    ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
    QTemporaryDir dir;
    const QString local = dir.filePath("f.bin");
    for (bool transport : {true, false}) {
        SCOPED_TRACE(transport ? "Obmen" : "ObmenFtp");
        FtpScript sc;
        sc.peer.greeting = "220 ready\r\n";
        sc.replies["USER"] = "331 Password\r\n";
        sc.replies["PASS"] = "230 Logged in\r\n";
        sc.replies["CWD"] = "250 Okay\r\n";
        sc.replies["TYPE"] = "200 Type set\r\n";
        const auto base = sc.peer.onLine;
        sc.peer.onLine = [&](QTcpSocket *s, const QByteArray &line) {
            if (!line.startsWith("RETR")) {
                base(s, line);
                return;
            }
            s->write("150 Opening data connection\r\n");
            if (!spin([&]() { return sc.dataConn != nullptr; }))
                return;
            sc.dataConn->write("partial");
            sc.dataConn->flush();
            sc.dataConn->disconnectFromHost();
            QTimer::singleShot(50, s, [s]() { s->write("426 Connection closed; transfer aborted\r\n"); });
        };
        const QString server = QString("127.0.0.1:%1").arg(sc.peer.port());
        if (transport) {
            Obmen obm;
            ASSERT_TRUE(obm.init());
            world.set("Параметры FTP", "адрес сервера", server);
            obm.resetTab("Параметры FTP");
            obm.slFtpAbort("settings");
            ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
            EXPECT_FALSE(obm.ftpGet("f.bin", local));
            EXPECT_EQ(obm.errorCode(), 9);
            EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕН. Чтение файла: 9  Обмен прерван сервером 426"))
                << obm.getLastMsg().toStdString();
        } else {
            ObmenFtp obm;
            ASSERT_TRUE(obm.init("локальная сеть", "u", "p", "пассивный", server, 5, 1, 5, true, false, QString(), true));
            ASSERT_TRUE(obm.ftpConnect("in")) << obm.getLastMsg().toStdString();
            EXPECT_FALSE(obm.ftpGet("f.bin", local));
            EXPECT_EQ(obm.errorCode(), 4);
            EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Чтение файла: 4  Таймаут подключения канала данных 426"))
                << obm.getLastMsg().toStdString();
        }
        EXPECT_FALSE(QFile::exists(local));
    }
}

// A server that refuses LIST of a plain name it lacks (ProFTPD's 450, others'
// 550) instead of sending an empty listing: the folder listing decides, so a
// missing file is 7 "Нет файла" and a present one is found. The refused
// command's data connection is left open by the server and must not be
// taken for the folder listing's. A dropped connection stays an error.
TEST(ObmenFtpList, PlainNameRefusedByTheServer)
{
    z7test::ObmenWorld world;
    QString err;
    ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
    enum Answer { Refuse550, Refuse450, Drop, RefuseFolderToo };
    struct Case {
        Answer answer;
        QString name;
        bool found;
        int code;
        int lists;
    };
    const QList<Case> cases{{Refuse550, "a.prh", true, 0, 2},   {Refuse550, "x.prh", false, 7, 2},
                            {Refuse450, "a.prh", true, 0, 2},   {Refuse450, "x.prh", false, 7, 2},
                            {Drop, "a.prh", false, 2, 1},       {RefuseFolderToo, "x.prh", false, 3, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(int(c.answer)).arg(c.name).toStdString());
        FtpScript sc;
        sc.peer.greeting = "220 ready\r\n";
        sc.replies["USER"] = "331 Password\r\n";
        sc.replies["PASS"] = "230 Logged in\r\n";
        sc.replies["TYPE"] = "200 Type set\r\n";
        sc.listing = "-rw-r--r-- 1 u g 12 Dec 19 10:00 a.prh\r\n-rw-r--r-- 1 u g 7 Dec 19 10:00 b.prh\r\n";
        int lists = 0;
        const auto base = sc.peer.onLine;
        sc.peer.onLine = [&](QTcpSocket *s, const QByteArray &line) {
            if (!line.startsWith("LIST")) {
                base(s, line);
                return;
            }
            ++lists;
            const bool plain = line != "LIST ";
            if (!plain && c.answer != RefuseFolderToo) {
                // a client still on the refused command's connection opens none
                if (spin([&]() { return sc.dataConn != nullptr; }, 1000))
                    base(s, line);
                else
                    s->write("425 No data connection\r\n");
                return;
            }
            if (c.answer == Drop) {
                s->abort();
                return;
            }
            spin([&]() { return sc.dataConn != nullptr; });
            sc.dataConn = nullptr; // kept open by the server
            s->write(c.answer == Refuse450 ? "450 " + line.mid(5) + ": No such file or directory\r\n"
                                           : "550 " + line.mid(5) + ": No such file or directory\r\n");
        };
        Obmen obm;
        ASSERT_TRUE(obm.init());
        ASSERT_TRUE(world.set("Параметры FTP", "адрес сервера", QString("127.0.0.1:%1").arg(sc.peer.port())));
        ASSERT_TRUE(world.set("Параметры FTP", "таймаут потери связи", "00:00:03"));
        obm.resetTab("Параметры FTP");
        obm.slFtpAbort("settings");
        ASSERT_TRUE(obm.ftpConnect(QString())) << obm.getLastMsg().toStdString();
        EXPECT_EQ(obm.ftpList(QString(), c.name), c.found) << obm.getLastMsg().toStdString();
        EXPECT_EQ(obm.errorCode(), c.code);
        EXPECT_EQ(lists, c.lists);
        if (c.found) {
            EXPECT_EQ(obm.slName, QStringList{c.name});
            EXPECT_EQ(obm.slSize, QList<int>{12});
        } else {
            EXPECT_EQ(obm.getLastMsg(), "ОБМЕН. Нет файла " + c.name);
        }
    }
}
