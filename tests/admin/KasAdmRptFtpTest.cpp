// Files moved by hand between obmen/exchange, obmen/log and the server
// folder "exchange", against a loopback FTP server (pyftpdlib, or a scripted
// peer for listings no real server would give), with the questions answered
// by a seam.
#include <gtest/gtest.h>

#include "exchange/ObmenTestUtil.h"
#include "support/ClosedPort.h"
#include "net/FtpScript.h"
#include "net/FtpServerProc.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"

#include "admin/KasAdmRpt.h"
#include "common/Globals.h"
#include "net/Obmen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace nettest;

namespace {

class KasAdmRptFtp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
        world.wd.keep(obmen);
        world.wd.keep(sobmPath);
        world.wd.keep(KasAdmRpt::askYesNo);
        obmen = &obm;
        sobmPath = work.path() + QStringLiteral("/obmen");
        QDir(root.path()).mkdir(QStringLiteral("exchange"));
        ASSERT_TRUE(obm.init());
        KasAdmRpt::askYesNo = [this](const QString &title, const QString &text, QWidget *) {
            asked << title + QLatin1Char('|') + text;
            return !text.contains(QStringLiteral("нет"));
        };
    }
    void serve(quint16 port, const QString &timeout = QStringLiteral("00:00:05"))
    {
        world.set(QStringLiteral("Параметры FTP"), QStringLiteral("адрес сервера"),
                  QStringLiteral("127.0.0.1:%1").arg(port));
        world.set(QStringLiteral("Параметры FTP"), QStringLiteral("пользователь"), QStringLiteral("kassa"));
        world.set(QStringLiteral("Параметры FTP"), QStringLiteral("пароль"), QStringLiteral("pw-7"));
        world.set(QStringLiteral("Параметры FTP"), QStringLiteral("таймаут установки связи"), timeout);
        world.set(QStringLiteral("Параметры FTP"), QStringLiteral("таймаут потери связи"), timeout);
        obm.resetTab(QStringLiteral("Параметры FTP"));
        obm.slFtpAbort(QStringLiteral("test"));
    }
    bool startServer()
    {
        if (!server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7")))
            return false;
        serve(server.port);
        return true;
    }
    // Every file under the work folder, relative to it.
    QStringList workFiles()
    {
        QStringList l;
        QDirIterator it(work.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << QDir(work.path()).relativeFilePath(it.next());
        l.sort();
        return l;
    }

    z7test::ObmenWorld world;
    QTemporaryDir work;
    QTemporaryDir root;
    FtpServerProc server;
    Obmen obm;
    KasAdmRpt rpt;
    QStringList asked;
};

} // namespace

TEST_F(KasAdmRptFtp, DownloadsTheFilesAnsweredYes)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    // An empty server folder is named as the server's, not the local one.
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 1);
    EXPECT_EQ(rpt.getLastMsg(), QStringLiteral("В папке сервера <exchange> нет файлов."));
    EXPECT_TRUE(asked.isEmpty());
    rpt.clrLastMsg();
    z7test::writeBytes(root.path() + QStringLiteral("/exchange/a.txt"), "alpha");
    z7test::writeBytes(root.path() + QStringLiteral("/exchange/нет.txt"), "beta");
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 0) << rpt.getLastMsg().toStdString();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Загрузка файлов|Файл a.txt.\r\nЗагрузить?"),
                                  QStringLiteral("Загрузка файлов|Файл нет.txt.\r\nЗагрузить?")}));
    EXPECT_EQ(workFiles(), QStringList{QStringLiteral("obmen/exchange/a.txt")});
    EXPECT_EQ(z7test::readBytes(sobmPath + QStringLiteral("/exchange/a.txt")), QByteArray("alpha"));
}

TEST_F(KasAdmRptFtp, AKilledServerOrNoServerFailsWithoutALocalFile)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    QByteArray big;
    for (int i = 0; i < 64 * 1024; ++i)
        big += QByteArray(1024, char('a' + i % 26));
    z7test::writeBytes(root.path() + QStringLiteral("/exchange/big.bin"), big);
    QObject::connect(&obm, &Obmen::snFtpState, [this] { server.kill(); });
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 1);
    // FIXED: the message names the file whose transfer failed.
    EXPECT_TRUE(rpt.getLastMsg().startsWith(QStringLiteral("Загрузка файлов: ошибка передачи файла big.bin. ")))
        << rpt.getLastMsg().toStdString();
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(' ').toStdString();

    // the server is gone: no question at all
    asked.clear();
    rpt.clrLastMsg();
    serve(server.port, QStringLiteral("00:00:01"));
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(rpt.getLastMsg().startsWith(QStringLiteral("Загрузка файлов: нет связи. ")))
        << rpt.getLastMsg().toStdString();
    // FIXED: a failed connection has no list, so no "нет файлов" line follows.
    EXPECT_FALSE(rpt.getLastMsg().contains(QStringLiteral("нет файлов"))) << rpt.getLastMsg().toStdString();
}

// An unload without a connection: the failure is the connection's, and no
// line about the log folder follows it.
TEST_F(KasAdmRptFtp, AnUnloadWithoutAConnectionSaysOnlyThat)
{
    z7test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    serve(closed.port(), QStringLiteral("00:00:01"));
    ASSERT_TRUE(QDir().mkpath(sobmPath + QStringLiteral("/log")));
    EXPECT_EQ(rpt.putFtpExchange(nullptr), 1);
    EXPECT_TRUE(rpt.getLastMsg().startsWith(QStringLiteral("Выгрузка файлов: нет связи. ")))
        << rpt.getLastMsg().toStdString();
    EXPECT_FALSE(rpt.getLastMsg().contains(QStringLiteral("нет файлов"))) << rpt.getLastMsg().toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

// Names from the server are bare file names or nothing.
TEST_F(KasAdmRptFtp, NamesThatAreNotBareFileNamesAreRefused)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    sc.replies["USER"] = "331 Password\r\n";
    sc.replies["PASS"] = "230 Logged in\r\n";
    sc.replies["CWD"] = "250 Okay\r\n";
    sc.replies["TYPE"] = "200 Type set\r\n";
    sc.replies["QUIT"] = "221 Bye\r\n";
    sc.listing = "-rw-r--r-- 1 u g 5 Jan 01 00:00 ../prm/x.kfg\r\n"
                 "-rw-r--r-- 1 u g 5 Jan 01 00:00 /etc/passwd\r\n"
                 "-rw-r--r-- 1 u g 5 Jan 01 00:00 a\\b\r\n"
                 "-rw-r--r-- 1 u g 5 Jan 01 00:00 ..\r\n";
    serve(sc.peer.port());
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 1);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
    for (const char *n : {"../prm/x.kfg", "/etc/passwd", "a\\b"})
        EXPECT_TRUE(rpt.getLastMsg().contains(QStringLiteral("Загрузка файлов: недопустимое имя файла <%1>.")
                                                  .arg(QString::fromLatin1(n))))
            << n << rpt.getLastMsg().toStdString();
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(' ').toStdString();
}

TEST_F(KasAdmRptFtp, UploadsOnlyTheLogFilesWithADot)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    QDir().mkpath(sobmPath + QStringLiteral("/log"));
    z7test::writeBytes(sobmPath + QStringLiteral("/log/b.log"), "bee");
    z7test::writeBytes(sobmPath + QStringLiteral("/log/a.txt"), "ay");
    z7test::writeBytes(sobmPath + QStringLiteral("/log/noext"), "no");
    EXPECT_EQ(rpt.putFtpExchange(nullptr), 0) << rpt.getLastMsg().toStdString();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Выгрузка файлов|Файл a.txt.\r\nВыгрузить?"),
                                  QStringLiteral("Выгрузка файлов|Файл b.log.\r\nВыгрузить?")}));
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/exchange")).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.log")}));
    EXPECT_EQ(z7test::readBytes(root.path() + QStringLiteral("/exchange/b.log")), QByteArray("bee"));

    // a log folder with no "*.*" file counts as empty
    QFile::remove(sobmPath + QStringLiteral("/log/a.txt"));
    QFile::remove(sobmPath + QStringLiteral("/log/b.log"));
    rpt.clrLastMsg();
    EXPECT_EQ(rpt.putFtpExchange(nullptr), 1);
    EXPECT_EQ(rpt.getLastMsg(), QStringLiteral("В папке <%1/log> нет файлов.").arg(sobmPath));

    rpt.clrLastMsg();
    EXPECT_EQ(rpt.startFtpServM(nullptr), 1);
    EXPECT_EQ(rpt.getLastMsg(), QStringLiteral("FTP-сервер не предусмотрен."));
}

// The log folder lies in the exchange folder, which the FTP account owns: a
// link planted there (to a private file, to a folder, dangling) is not sent.
TEST_F(KasAdmRptFtp, LinksInTheLogFolderAreNotSent)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    const QString log = sobmPath + QStringLiteral("/log");
    QDir().mkpath(log);
    const QString secret = work.path() + QStringLiteral("/users.txt");
    z7test::writeBytes(secret, "5555");
    z7test::writeBytes(log + QStringLiteral("/a.txt"), "ay");
    ASSERT_TRUE(QFile::link(secret, log + QStringLiteral("/z.txt")));
    ASSERT_TRUE(QFile::link(work.path(), log + QStringLiteral("/d.dir")));
    ASSERT_TRUE(QFile::link(work.path() + QStringLiteral("/none.txt"), log + QStringLiteral("/n.txt")));
    EXPECT_EQ(rpt.putFtpExchange(nullptr), 0) << rpt.getLastMsg().toStdString();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Выгрузка файлов|Файл a.txt.\r\nВыгрузить?")});
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/exchange")).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

// One file of several that the server does not take: the others go, the
// result is a failure and the message names the file.
TEST_F(KasAdmRptFtp, AnUploadThatFailsInTheMiddleIsNamed)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    QDir().mkpath(sobmPath + QStringLiteral("/log"));
    for (const char *n : {"a.log", "b.log", "c.log"})
        z7test::writeBytes(sobmPath + QStringLiteral("/log/") + QString::fromLatin1(n), n);
    // a folder of the name on the server: the file cannot take its place
    ASSERT_TRUE(QDir(root.path() + QStringLiteral("/exchange")).mkpath(QStringLiteral("b.log/keep")));
    EXPECT_EQ(rpt.putFtpExchange(nullptr), 1);
    EXPECT_TRUE(rpt.getLastMsg().startsWith(QStringLiteral("Выгрузка файлов: ошибка передачи файла b.log. ")))
        << rpt.getLastMsg().toStdString();
    EXPECT_FALSE(rpt.getLastMsg().contains(QStringLiteral("a.log"))) << rpt.getLastMsg().toStdString();
    EXPECT_EQ(z7test::readBytes(root.path() + QStringLiteral("/exchange/a.log")), QByteArray("a.log"));
    EXPECT_EQ(z7test::readBytes(root.path() + QStringLiteral("/exchange/c.log")), QByteArray("c.log"));
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/exchange/b.log")).isDir());
    // the local files stay: nothing here marks a file sent
    EXPECT_EQ(QDir(sobmPath + QStringLiteral("/log")).entryList(QDir::Files).size(), 3);
}

// The log folder made hostile: whatever is planted at the log files or the
// folder, no byte of the canary reaches the server and nothing outside changes.
TEST_F(KasAdmRptFtp, HostileLogFolder)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    z7test::HostileFolder h({sobmPath}, outside.path());
    const QString served = root.path() + QStringLiteral("/exchange");
    z7test::HostileFolder::Op op{QStringLiteral("выгрузка журналов программы по FTP"),
             [&] {
                 QDir(served).removeRecursively();
                 QDir().mkpath(served);
                 QDir().mkpath(sobmPath + QStringLiteral("/log"));
                 z7test::writeBytes(sobmPath + QStringLiteral("/log/a.txt"), "ay");
                 z7test::writeBytes(sobmPath + QStringLiteral("/log/b.log"), "bee");
             },
             [&] {
                 rpt.clrLastMsg();
                 return rpt.putFtpExchange(nullptr) == 0 && z7test::readBytes(served + QStringLiteral("/b.log")) == "bee";
             },
             [&] {
                 QByteArray all;
                 QDirIterator it(served, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                 while (it.hasNext())
                     all += z7test::readBytes(it.next());
                 return all;
             }};
    op.bound = ForeignLimit::kSend;
    op.reads = QStringList{QStringLiteral("log/*")};
    op.told = [&] { return rpt.getLastMsg(); };
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:log/b.log"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// The download folder made hostile: a file fetched from the server is made
// anew in the exchange folder, never written through what is planted there;
// and the server's files past the bound are refused by name.
TEST_F(KasAdmRptFtp, HostileDownloadFolder)
{
    ASSERT_TRUE(startServer()) << server.error.toStdString();
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    z7test::HostileFolder h({sobmPath}, outside.path());
    z7test::writeBytes(root.path() + QStringLiteral("/exchange/a.txt"), "alpha");
    h.check({QStringLiteral("загрузка файлов по FTP"),
             [&] {
                 QDir().mkpath(sobmPath + QStringLiteral("/exchange"));
                 z7test::writeBytes(sobmPath + QStringLiteral("/exchange/a.txt"), "old");
             },
             [&] {
                 rpt.clrLastMsg();
                 return rpt.getFtpExchange(nullptr) == 0
                        && z7test::readBytes(sobmPath + QStringLiteral("/exchange/a.txt")) == "alpha";
             }});
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:exchange/a.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();

    // the server's side: files of 4 GiB and a few bytes past the bound of a
    // whole file (sparse) are refused by name, nothing of them kept, and the
    // others come
    for (const auto &big : {qMakePair(QStringLiteral("b.txt"), ForeignLimit::kWhole + 3),
                            qMakePair(QStringLiteral("c.txt"), qint64(4) << 30)}) {
        QFile f(root.path() + QStringLiteral("/exchange/") + big.first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(big.second)) << f.errorString().toStdString();
    }
    rpt.clrLastMsg();
    EXPECT_EQ(rpt.getFtpExchange(nullptr), 1);
    EXPECT_EQ(z7test::readBytes(sobmPath + QStringLiteral("/exchange/a.txt")), QByteArray("alpha"));
    for (const QString &n : {QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        EXPECT_TRUE(rpt.getLastMsg().contains(
            QStringLiteral("Файл %1 сервера больше допустимых %2 байт: не принят.").arg(n).arg(ForeignLimit::kWhole)))
            << rpt.getLastMsg().toStdString();
        EXPECT_FALSE(QFileInfo::exists(sobmPath + QStringLiteral("/exchange/") + n));
    }
}
