// The flag-file FTP exchange against Debian's pyftpdlib server.
#include <gtest/gtest.h>

#include "net/FtpServerProc.h"
#include "support/DebugLog.h"
#include "support/FakeRunner.h"
#include "tables/FileKeshTestUtil.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/OwnFiles.h"
#include "support/HostileFolder.h"
#include "common/SysLog.h"
#include "net/ObmenFtp.h"
#include "net/Ftp562.h"
#include "support/Steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QCoreApplication>

#include <unistd.h>

using namespace nettest;
using z7test::readBytes;
using z7test::writeBytes;

namespace {

// Each test gets its own server process over a fresh root folder, with user kassa and password
// pw-2, and an ObmenFtp already pointed at its port. Members are destroyed in reverse order, so
// obm goes before the server, and the server before the folders it serves.
class ObmenFtpSrv : public ::testing::Test
{
protected:
    // The order matters: the two SysLog globals go to wd.keep before they are overwritten, and the
    // server is started before init, which reads server.port. A failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override
    {
        wd.keep(SysLog::flLoadMsg);
        wd.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        root = rootDir.path();
        local = localDir.path();
        ASSERT_TRUE(server.start(root, "kassa", "pw-2")) << server.error.toStdString();
        QDir(root).mkdir("in");
        QDir(root).mkdir("out");
        init(true);
    }
    // Port 0 means the fixture's own server; a test that starts a second server passes that one's
    // port. Tests call this again in mid-test to change the password, the attempts or the way
    // flags are checked.
    void init(bool flagsByList, const QString &password = "pw-2", int attempts = 1, quint16 port = 0)
    {
        ASSERT_TRUE(obm.init("LAN", "kassa", password, "пассивный", QString("127.0.0.1:%1").arg(port ? port : server.port), 5,
                 attempts, 5, false, false, QString(), flagsByList));
    }
    // The filter matches a substring anywhere in a line, so callers give only the stable part of a
    // message.
    bool logHas(const QString &text) const { return !SysLog::loadMsgList.filter(text).isEmpty(); }

    z7test::WorkDir wd;
    QTemporaryDir rootDir;
    QTemporaryDir localDir;
    QString root;
    QString local;
    FtpServerProc server;
    ObmenFtp obm;
};

} // namespace

TEST_F(ObmenFtpSrv, RunBracketBusyAndRefusedLogin)
{
    EXPECT_TRUE(obm.testNet(QString())) << "no check asked for";
    ASSERT_EQ(obm.begFtp("in"), 0);
    EXPECT_TRUE(obm.isBusy());
    EXPECT_TRUE(logHas("FTP: /Установка соединения in Результат: без ошибок.")) << "logged without debug";
    // A second start inside an open run answers 1 and sets a message, but must leave the first
    // connection alone; the client state is 3 while a run is open and 0 once it is closed.
    EXPECT_EQ(obm.begFtp("in"), 1);
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕНФТП. Обмен по FTP уже идёт."));
    EXPECT_EQ(obm.client()->state(), 3) << "the open run is untouched";
    writeBytes(root + "/in/a.txt", "1");
    // Inside a run the folder \"..\" stands for the one begFtp opened: a.txt was written to in/
    // and is found here without naming that folder.
    EXPECT_EQ(obm.listFn("..", "a.txt", false), 0);
    EXPECT_EQ(obm.endFtp(), 0);
    EXPECT_FALSE(obm.isBusy());
    EXPECT_EQ(obm.client()->state(), 0);

    obm.setFtpDbgParm(9);
    init(true, "wrong-пароль-3");
    z7test::DebugLog log;
    // Emptied so that the abort lines expected below can only come from the failed login, not from
    // the run before it.
    SysLog::loadMsgList.clear();
    EXPECT_EQ(obm.begFtp("in"), 1);
    EXPECT_FALSE(obm.isBusy());
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Установка соединения: нет связи. ")) << obm.getLastMsg();
    // The 530 reply shows that the server really was asked and refused the login, which gives the
    // password checks below something to catch.
    EXPECT_TRUE(obm.getLastMsg().contains("530")) << obm.getLastMsg();
    EXPECT_FALSE(log.has("wrong-пароль-3"));
    EXPECT_TRUE(SysLog::loadMsgList.filter("wrong-пароль-3").isEmpty());
    EXPECT_TRUE(logHas("FTP: Аборт. таймаут установки связи Состояние"));
    EXPECT_TRUE(logHas("FTP: /Аборт."));
}

// The twins of the transport's connection: every attempt counts, the client
// is replaced, and the last message ends with the time-out line.
TEST_F(ObmenFtpSrv, RefusedFolderUsesTheAttempts)
{
    init(true, "pw-2", 3);
    // A QPointer turns null when its object is deleted. The later comparison with first.data()
    // therefore holds in two ways: the old client still exists and differs from the new one, or it
    // is gone and the new one is not null.
    QPointer<Ftp562> first = obm.client();
    EXPECT_FALSE(obm.ftpConnect("nope"));
    EXPECT_TRUE(obm.getLastMsg().endsWith("ОБМЕНФТП. Установка соединения\r\nОБМЕНФТП. таймаут установки связи"))
        << obm.getLastMsg();
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Установка соединения: 7  Файл не найден 550"))
        << obm.getLastMsg();
    EXPECT_NE(obm.client(), first.data());
    ASSERT_TRUE(obm.ftpConnect("in")) << "the new client works";
    EXPECT_TRUE(obm.ftpClose());
    EXPECT_TRUE(obm.ftpClose()) << "closing without a connection";
    // Both a number above the named operations and a negative one must fall back to the same text
    // instead of reading outside the names.
    EXPECT_EQ(obm.getNameCmdFtp(7), QString("Неизвестная операция"));
    EXPECT_EQ(obm.getNameCmdFtp(-1), QString("Неизвестная операция"));
}

// Flag-guarded downloads, each in a folder of its own: (check by listing,
// server files, flag, delete after, server rights) -> code, message, local
// copy and what stays on the server.
TEST_F(ObmenFtpSrv, LoadWithFlagAsTable)
{
    // One row is one download. The field byList goes to init, flag and removeAfter go to zagrFn,
    // and leftOnServer must be written in name order because the folder is read back sorted by
    // name.
    struct Case {
        const char *name;
        bool byList;
        QStringList serverFiles;
        QString flag;
        bool removeAfter;
        bool readOnly;
        int code;
        QString msg;  // what the last message holds ("" = empty)
        bool localMade;
        QStringList leftOnServer;
    };
    // The flag is consumed only after the file has arrived: in the row with a flag but no file,
    // fl.txt stays on the server. With removeAfter false a success deletes the flag alone, with
    // true the file as well. A flag that cannot be deleted gives 9 although the local copy is
    // already complete. The listing must match the whole name, so fl.txt.bak does not count as
    // fl.txt.
    const Case cases[] = {
        {"by listing, flag there", true, {"spr.txt", "fl.txt"}, "fl.txt", true, false, 0, "", true, {}},
        {"by listing, only a longer name", true, {"spr.txt", "fl.txt.bak"}, "fl.txt", false, false, 6,
         "ОБМЕНФТП. Загрузка: нет флага fl.txt.", false, {"fl.txt.bak", "spr.txt"}},
        {"by reading, flag there", false, {"spr.txt", "fl.txt"}, "fl.txt", false, false, 0, "", true, {"spr.txt"}},
        {"by reading, no flag", false, {"spr.txt"}, "fl.txt", false, false, 1,
         "ОБМЕНФТП. Загрузка файла fl.txt: нет флага. Чтение файла: 7  Файл не найден 550", false, {"spr.txt"}},
        {"by reading, flag but no file", false, {"fl.txt"}, "fl.txt", false, false, 1,
         "ОБМЕНФТП. Загрузка файла spr.txt: ошибка чтения. Чтение файла: 7", false, {"fl.txt"}},
        {"no flag asked", true, {"spr.txt"}, "", false, false, 0, "", true, {"spr.txt"}},
        {"flag the user may not delete", true, {"spr.txt", "fl.txt"}, "fl.txt", false, true, 9,
         "550 Not enough privileges.\r\nОБМЕНФТП. Загрузка: ошибка удаления флага.", true, {"fl.txt", "spr.txt"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folders are c0, c1 and so on, so files left by one row cannot satisfy or spoil the
        // next.
        const QString folder = QString("c%1").arg(n++);
        QDir(root).mkdir(folder);
        for (const QString &f : c.serverFiles)
            writeBytes(root + "/" + folder + "/" + f, f == "spr.txt" ? "goods\r\n" : "");
        // Declared inside the loop body so that the process lives until the row's endFtp and is
        // gone before the next row starts.
        FtpServerProc readOnly;
        if (c.readOnly) {
            // In pyftpdlib's permission letters, e is changing folder, l listing and r reading.
            // Without d the download works and the flag's deletion is refused with 550.
            ASSERT_TRUE(readOnly.start(root, "kassa", "pw-2", "elr"));
            init(c.byList, "pw-2", 1, readOnly.port);
        } else {
            init(c.byList);
        }
        const QString dst = local + "/spr.txt";
        // An old copy is there before every download. A success must replace its content, and a
        // failure must leave no file at all, so that stale goods are not mistaken for a fresh
        // load.
        writeBytes(dst, "old");
        ASSERT_EQ(obm.begFtp(folder), 0);
        EXPECT_EQ(obm.zagrFn("..", "spr.txt", dst, c.flag, c.removeAfter), c.code);
        if (c.msg.isEmpty())
            EXPECT_EQ(obm.getLastMsg(), QString());
        else
            EXPECT_TRUE(obm.getLastMsg().contains(c.msg)) << obm.getLastMsg();
        EXPECT_EQ(obm.client()->state(), c.code == 0 ? 3 : 0) << "a failure closes the run's connection";
        EXPECT_EQ(QFile::exists(dst), c.localMade);
        if (c.localMade) {
            EXPECT_EQ(readBytes(dst), QByteArray("goods\r\n"));
        }
        // Read from the disk and not over FTP, so the check does not depend on the connection,
        // which a failed row has already closed.
        QStringList left = QDir(root + "/" + folder).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(left, c.leftOnServer);
        // Ending a run answers 0 even when a failed download has closed its connection before.
        ASSERT_EQ(obm.endFtp(), 0);
    }

    // a second load after a success finds the flag gone and loads nothing
    QDir(root).mkdir("again");
    writeBytes(root + "/again/spr.txt", "goods\r\n");
    writeBytes(root + "/again/fl.txt", "");
    init(true);
    const QString dst = local + "/spr2.txt";
    // With a folder named instead of \"..\" the call works outside a run: it connects, loads and
    // closes by itself.
    ASSERT_EQ(obm.zagrFn("again", "spr.txt", dst, "fl.txt", false), 0) << obm.getLastMsg();
    ASSERT_TRUE(QFile::exists(dst));
    EXPECT_EQ(obm.client()->state(), 0) << "its own connection is closed";
    // Removed so that the last check sees only what the second load does. That load answers 6
    // because the first one deleted fl.txt from the server.
    QFile::remove(dst);
    EXPECT_EQ(obm.zagrFn("again", "spr.txt", dst, "fl.txt", false), 6);
    EXPECT_EQ(obm.getLastMsg(), QString("ОБМЕНФТП. Загрузка: нет флага fl.txt."));
    EXPECT_FALSE(QFile::exists(dst));
}

TEST_F(ObmenFtpSrv, UnloadListAndDelete)
{
    writeBytes(local + "/rep.txt", "report");
    ASSERT_EQ(obm.begFtp("out"), 0);
    // The flag repfl.txt is made in the local folder beside the sent file, and the final true
    // deletes the local original once it has gone.
    EXPECT_EQ(obm.vigrFn("..", "rep.txt", local + "/rep.txt", "repfl.txt", true), 0) << obm.getLastMsg();
    EXPECT_EQ(readBytes(root + "/out/rep.txt"), QByteArray("report"));
    EXPECT_TRUE(QFile::exists(local + "/repfl.txt"));
    EXPECT_FALSE(QFile::exists(local + "/rep.txt"));
    // a local file that is not there is not taken for sent
    EXPECT_EQ(obm.vigrFn("..", "gone.txt", local + "/gone.txt", "gonefl.txt", false), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Выгрузка файла gone.txt: ошибка записи. Нет файла"))
        << obm.getLastMsg();
    EXPECT_FALSE(QFile::exists(local + "/gonefl.txt"));
    ASSERT_EQ(obm.endFtp(), 0);

    ASSERT_EQ(obm.begFtp("out"), 0);
    writeBytes(root + "/out/a.txt", "1");
    writeBytes(root + "/out/b.dat", "22");
    EXPECT_EQ(obm.listFn("..", "*.txt", false), 0);
    QStringList names = obm.getListName();
    // Sorted because the order of a server's listing is not part of what is tested; rep.txt is
    // there from the upload above.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.txt", "rep.txt"}));
    EXPECT_EQ(obm.listFn("..", "b.dat", false), 0);
    // The size list has one entry, the two bytes of \"22\", so each listing replaces the result of
    // the one before.
    EXPECT_EQ(obm.getListSize(), QList<int>{2});
    // The last argument decides what an empty match means: true gives 0 with an empty list and
    // keeps the connection, while false gives 1 and a message for the same mask.
    EXPECT_EQ(obm.listFn("..", "*.xyz", true), 0) << "a missing file allowed";
    EXPECT_TRUE(obm.getListName().isEmpty());
    EXPECT_EQ(obm.client()->state(), 3);
    EXPECT_EQ(obm.listFn("..", "*.xyz", false), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Чтение оглавления *.xyz: ошибка чтения. Нет файла *.xyz"))
        << obm.getLastMsg();
    ASSERT_EQ(obm.endFtp(), 0);

    // A deletion inside a run leaves the run usable.
    writeBytes(root + "/out/b.txt", "2");
    ASSERT_EQ(obm.begFtp("out"), 0);
    EXPECT_EQ(obm.delFn("..", "a.txt"), 0);
    EXPECT_FALSE(QFile::exists(root + "/out/a.txt"));
    EXPECT_EQ(obm.client()->state(), 3) << "the run's connection stays";
    EXPECT_EQ(obm.listFn("..", "b.txt", false), 0) << obm.getLastMsg();
    EXPECT_EQ(obm.delFn("..", "b.txt"), 0);
    EXPECT_FALSE(QFile::exists(root + "/out/b.txt"));
    EXPECT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(obm.client()->state(), 0);
    // The file was deleted in the run above, so the server refuses and the code is 1. A failed
    // connection would give 10, which lets a caller tell the two apart.
    EXPECT_EQ(obm.delFn("out", "a.txt"), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Удаление: ошибка при удалении файла a.txt. Удаление файла: 7"))
        << obm.getLastMsg();
    // An empty file name leaves nothing to delete and counts as success.
    EXPECT_EQ(obm.delFn("out", ""), 0);
}

TEST_F(ObmenFtpSrv, UnloadListWithSentMarks)
{
    writeBytes(local + "/0101.jrn", "j1");
    writeBytes(local + "/0102.jrn", "j2");
    writeBytes(local + "/0102.jro", "");
    writeBytes(local + "/anketa1.txt", "a");
    ASSERT_EQ(obm.begFtp("out"), 0);
    // The mark's name comes from swapping the suffix: 0101.jrn gets 0101.jro. As 0102.jro already
    // exists, 0102.jrn is skipped, and the skip still counts as success. anketa1.txt does not end
    // in .jrn, so it can have no mark and is deleted instead, or it would be sent again next time.
    EXPECT_EQ(obm.vigrListFn("..", local + "/", {"0101.jrn", "0102.jrn", "anketa1.txt"}, ".jrn", ".jro"), 0);
    EXPECT_EQ(readBytes(root + "/out/0101.jrn"), QByteArray("j1"));
    EXPECT_TRUE(QFile::exists(local + "/0101.jro"));
    EXPECT_FALSE(QFile::exists(root + "/out/0102.jrn")) << "already marked as sent";
    EXPECT_EQ(readBytes(root + "/out/anketa1.txt"), QByteArray("a"));
    EXPECT_FALSE(QFile::exists(local + "/anketa1.txt")) << "no mark: deleted when sent";
    EXPECT_TRUE(QFile::exists(local + "/0101.jrn"));
    ASSERT_EQ(obm.endFtp(), 0);
}

// A questionnaire folder others can write: a link named like a questionnaire
// is not sent, and a link named like its marker is neither followed nor
// written through; the plain file still goes and is marked.
TEST_F(ObmenFtpSrv, UnloadListTakesNoLinks)
{
    QTemporaryDir priv;
    writeBytes(priv.path() + "/codes.txt", "5555");
    writeBytes(local + "/anketa1.txt", "a");
    writeBytes(local + "/anketa3.txt", "c");
    ASSERT_TRUE(QFile::link(priv.path() + "/codes.txt", local + "/anketa2.txt"));
    // The link's target does not exist, so a plain existence test would call the marker absent,
    // and creating it would make made.txo in the private folder.
    ASSERT_TRUE(QFile::link(priv.path() + "/made.txo", local + "/anketa3.txo"));
    // The list already leaves out anketa2.txt, which is a link, and anketa3.txt, whose marker name
    // is taken by one.
    const QStringList list = getVigrListFn(local, {"anketa*.txt"}, {".txt", ".txo"});
    EXPECT_EQ(list, QStringList{"anketa1.txt"});
    ASSERT_EQ(obm.begFtp("out"), 0);
    // All three names are given by hand, past the list's own filter, so the upload itself has to
    // refuse the links. One file goes and the result is still 1, because not everything asked for
    // was sent.
    EXPECT_EQ(obm.vigrListFn("..", local + "/", {"anketa1.txt", "anketa2.txt", "anketa3.txt"}, ".txt", ".txo"), 1);
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(readBytes(root + "/out/anketa1.txt"), QByteArray("a"));
    EXPECT_TRUE(QFileInfo(local + "/anketa1.txo").isFile());
    EXPECT_FALSE(QFile::exists(root + "/out/anketa2.txt")) << "a link is not sent";
    EXPECT_FALSE(QFile::exists(root + "/out/anketa3.txt")) << "its marker's name is taken";
    EXPECT_FALSE(QFile::exists(priv.path() + "/made.txo"));
    EXPECT_EQ(readBytes(priv.path() + "/codes.txt"), QByteArray("5555"));
}

// A second name of a private file (a hard link) planted in the exchange
// folder: not sent as a questionnaire, and as a marker its mode stays.
TEST_F(ObmenFtpSrv, UnloadListTakesNoHardLinks)
{
    // This setting is global to the process, so it is cleared again below, before the checks.
    ForeignGround::setExchangeFolder(local);
    QTemporaryDir priv;
    ASSERT_TRUE(writeBytes(priv.path() + "/codes.txt", "5555"));
    ASSERT_TRUE(writeBytes(priv.path() + "/keys.txt", "k"));
    // Only the owner may read or write this file. An upload marker is normally opened to the group
    // and others, so a mode change made through the second name would show on this file.
    ASSERT_TRUE(QFile::setPermissions(priv.path() + "/keys.txt", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeBytes(local + "/anketa1.txt", "a"));
    ASSERT_EQ(::link(QFile::encodeName(priv.path() + "/codes.txt").constData(),
                     QFile::encodeName(local + "/anketa2.txt").constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(priv.path() + "/keys.txt").constData(),
                     QFile::encodeName(local + "/repfl.txt").constData()), 0);
    ASSERT_EQ(obm.begFtp("out"), 0);
    static_cast<void>(obm.vigrListFn("..", local + "/", {"anketa2.txt"}, ".txt", ".txo")); // judged by what arrived
    ASSERT_EQ(obm.endFtp(), 0);
    static_cast<void>(obm.vigrFn("out", "anketa1.txt", local + "/anketa1.txt", "repfl.txt", false)); // judged by the modes below
    ForeignGround::setExchangeFolder(QString());
    EXPECT_FALSE(QFile::exists(root + "/out/anketa2.txt")) << "a hard link is not sent";
    // In Qt's permission bits 0x0070 is the group and 0x0007 is others, so a zero result means
    // that neither gained any access.
    EXPECT_EQ(QFileInfo(priv.path() + "/keys.txt").permissions() & 0x0077, 0);
    EXPECT_EQ(readBytes(priv.path() + "/codes.txt"), QByteArray("5555"));
}

// The server killed during an upload: no sent-mark, the local file kept.
TEST_F(ObmenFtpSrv, ServerKilledDuringUnload)
{
    // 16 << 20 is 16777216 bytes, enough for the transfer to last over several ticks of the poll
    // timer.
    QByteArray big(16 << 20, 'x');
    writeBytes(local + "/0103.jrn", big);
    ASSERT_EQ(obm.begFtp("out"), 0);
    // The timer can only fire because the upload handles events while it waits. QFileInfo gives
    // size 0 for a missing file, so the kill waits until some bytes have arrived under either
    // name.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        // the transfer goes under a ".part" name first
        if (QFileInfo(root + "/out/0103.jrn.part").size() > 0 || QFileInfo(root + "/out/0103.jrn").size() > 0)
            server.kill();
    });
    poll.start(1);
    // The folder is passed without a trailing slash here and with one in other tests; both forms
    // must lead to the same files.
    EXPECT_EQ(obm.vigrListFn("..", local, {"0103.jrn"}, ".jrn", ".jro"), 1);
    poll.stop();
    EXPECT_FALSE(QFile::exists(local + "/0103.jro"));
    EXPECT_FALSE(QFile::exists(root + "/out/0103.jrn")) << "no half file under the real name";
    EXPECT_EQ(QFileInfo(local + "/0103.jrn").size(), big.size());
    ASSERT_EQ(obm.endFtp(), 0);
}

// A close the server refuses: the files went, but none is marked sent or
// deleted, and the result and the message name each of them; a single
// upload likewise, and the end of a run answers 1.
TEST_F(ObmenFtpSrv, ARefusedCloseMarksNothingSent)
{
    FtpServerProc refusing;
    // Set before start so that the server process is launched with it: transfers work as usual and
    // only the closing command is refused.
    refusing.quitReply = "550";
    ASSERT_TRUE(refusing.start(root, "kassa", "pw-2")) << refusing.error.toStdString();
    init(true, "pw-2", 1, refusing.port);
    writeBytes(local + "/0105.jrn", "j5");
    writeBytes(local + "/anketa2.txt", "a2");
    // With the folder named, the call opens and closes its own connection, so the refused close
    // falls inside it. Marks and deletions must therefore wait until the close has succeeded, not
    // just the transfers.
    EXPECT_EQ(obm.vigrListFn("out", local, {"0105.jrn", "anketa2.txt"}, ".jrn", ".jro"), 1);
    EXPECT_EQ(readBytes(root + "/out/0105.jrn"), QByteArray("j5"));
    EXPECT_FALSE(QFile::exists(local + "/0105.jro"));
    EXPECT_TRUE(QFile::exists(local + "/anketa2.txt"));
    EXPECT_TRUE(obm.getLastMsg().contains("не выгружено файлов 2 из 2")) << obm.getLastMsg();
    EXPECT_TRUE(obm.getLastMsg().contains("0105.jrn (ошибка завершения соединения")) << obm.getLastMsg();

    writeBytes(local + "/rep.txt", "r");
    // The single upload asks for deletion too, so both the absent flag and the kept rep.txt show
    // that the refused close stopped the later steps.
    EXPECT_EQ(obm.vigrFn("out", "rep.txt", local + "/rep.txt", "repfl.txt", true), 1);
    EXPECT_FALSE(QFile::exists(local + "/repfl.txt"));
    EXPECT_TRUE(QFile::exists(local + "/rep.txt"));

    ASSERT_EQ(obm.begFtp("out"), 0);
    // The answer is 1, but the run is over all the same; a busy flag left set would block every
    // later begFtp.
    EXPECT_EQ(obm.endFtp(), 1);
    EXPECT_FALSE(obm.isBusy());
}

TEST_F(ObmenFtpSrv, NoServerGivesTenForDeleteAndListUpload)
{
    writeBytes(local + "/0104.jrn", "j");
    EXPECT_EQ(obm.vigrListFn("out", local, {}, ".jrn", ".jro"), 0) << "an empty list needs no server";
    // the server gone inside a run: the flag's listing fails (3), not "no flag"
    ASSERT_EQ(obm.begFtp("in"), 0);
    // Killed after begFtp has succeeded, so the object still holds a connection and learns of the
    // loss only when it sends the next command.
    server.kill();
    // Code 3 says the listing itself failed, unlike 6 for a flag that is really absent; a caller
    // must not read a lost server as nothing to load.
    EXPECT_EQ(obm.zagrFn("..", "spr.txt", local + "/spr.txt", "fl.txt", false), 3);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Загрузка: Нет файла fl.txt Чтение папки: ")) << obm.getLastMsg();
    EXPECT_EQ(obm.listFn("..", "*.txt", false), 1) << "the run's connection is closed";
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(obm.delFn("out", "a.txt"), 10);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Выгрузка: ошибка при соединении. ")) << obm.getLastMsg();
    // The connection fails before any file is tried, so the answer is 10 and not 1, and no mark is
    // made.
    EXPECT_EQ(obm.vigrListFn("out", local, {"0104.jrn"}, ".jrn", ".jro"), 10);
    EXPECT_FALSE(QFile::exists(local + "/0104.jro"));
    EXPECT_FALSE(obm.isBusy());
}

TEST_F(ObmenFtpSrv, UploadMarkerIsSharedWithTheBackOfficeUser)
{
    writeBytes(local + "/rep.txt", "r");
    ASSERT_EQ(obm.vigrFn("out", "rep.txt", local + "/rep.txt", "repfl.txt", false), 0) << obm.getLastMsg();
    // Group write and read for others are needed when another user handles the marker; it is a
    // data file and gets no execute bit.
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
    // The tenth argument switches the network check on and the eleventh is its command line. The
    // fixture passes false for the tenth, which is why testNet succeeds there without a check.
    ASSERT_TRUE(obm.init("LAN", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, true, "ping -c 1 127.0.0.1", true));
    EXPECT_TRUE(obm.testNet("net.txt"));
    ASSERT_EQ(runner.calls.size(), 1);
    // The configured line goes to the shell as one string, so it may hold arguments of its own
    // without being split here.
    EXPECT_EQ(runner.calls[0].program, QString("/bin/sh"));
    EXPECT_EQ(runner.calls[0].args, (QStringList{"-c", "ping -c 1 127.0.0.1"}));
    // The same object is initialised again with an empty line, so the second recorded call shows
    // the fallback; the address must be the last argument of ping.
    ASSERT_TRUE(obm.init("LAN", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, true, QString(), true));
    ASSERT_TRUE(obm.testNet("net.txt"));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls[1].program, QString("ping"));
    EXPECT_EQ(runner.calls[1].args.last(), QString("127.0.0.1"));
}

// The object never dials: its modem members only keep values and the flag.
TEST(ObmenFtpModem, StubsNeverDial)
{
    ObmenFtp obm;
    ASSERT_TRUE(obm.init("модем", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, false, QString(), true));
    // The result follows the connection name given to init: with \"модем\" the call answers false,
    // with \"локальная сеть\" true, for the same modem values.
    EXPECT_FALSE(obm.mdminit("internet", "ttyUSB0", "*99#", "при включении", 60));
    ASSERT_TRUE(obm.init("локальная сеть", "u", "p", "пассивный", "127.0.0.1", 5, 1, 5, false, false, QString(), true));
    EXPECT_TRUE(obm.mdminit("internet", "ttyUSB0", "*99#", "при включении", 60));
    // The link flag is set by this slot and cleared by modemInit; the two calls after that only
    // have to return.
    obm.slMdmLinkUp();
    EXPECT_TRUE(obm.linkIsUp());
    obm.modemInit();
    EXPECT_FALSE(obm.linkIsUp());
    obm.modemUp();
    obm.modemDown();
}

// Without init nothing is sent.
TEST(ObmenFtpNoInit, StepsWithoutAClient)
{
    ObmenFtp obm;
    EXPECT_EQ(obm.begFtp("in"), 1);
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Установка соединения: нет связи. Обмен не инициализирован."))
        << obm.getLastMsg();
    EXPECT_FALSE(obm.isBusy());
    // A missing client is reported with the same code as a server that cannot be reached.
    EXPECT_EQ(obm.delFn("in", "a"), 10);
}

// A cancel arriving while the client waits replaces the client from inside
// that wait: the old one must live until its wait has returned (a deferred
// deletion would free it under the waiting call), and go afterwards.
TEST(ObmenFtpAbort, AClientReplacedInsideItsOwnWaitLivesUntilTheWaitEnds)
{
    z7test::WorkDir wd;
    wd.keep(SysLog::flLoadMsg);
    wd.keep(SysLog::loadMsgList);
    // The system completes the connection for a listening socket even if nobody accepts it, so the
    // client connects and then waits for a greeting that does not come.
    QTcpServer silent; // takes the connection and never greets
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ObmenFtp obm;
    ASSERT_TRUE(obm.init("LAN", "kassa", "pw", "пассивный", QString("127.0.0.1:%1").arg(silent.serverPort()), 1, 1,
                         1, false, false, QString(), true));
    QPointer<Ftp562> old;
    // Two flags, because aliveInWait alone could not tell a client freed too early from a check
    // that never ran.
    bool checked = false;
    bool aliveInWait = false;
    // Fires inside begFtp's wait, about 150 ms in. It remembers the client, aborts, and starts a
    // second timer that looks about 100 ms later, so the wait has to last some 250 ms for the
    // check to count.
    QTimer::singleShot(150, [&] {
        old = obm.client();
        obm.slFtpAbort(QStringLiteral("отмена"));
        QTimer::singleShot(100, [&] {
            checked = true;
            aliveInWait = !old.isNull() && old->isBusy();
        });
    });
    EXPECT_NE(obm.begFtp("in"), 0);
    EXPECT_TRUE(checked) << "the greeting wait ended before the check";
    EXPECT_TRUE(aliveInWait);
    EXPECT_NE(obm.client(), old.data());
    QElapsedTimer t;
    t.start();
    // Gives the event loop up to two seconds to delete the old client and stops as soon as the
    // QPointer turns null.
    while (old && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(old.isNull()) << "the replaced client is freed once idle";
}

// The questionnaire folder made hostile: the questionnaires sent and their
// sent-markers made reach nothing outside, and no canary byte reaches the
// server.
TEST_F(ObmenFtpSrv, HostileQuestionnaireFolder)
{
    ForeignGround::setExchangeFolder(local);
    QTemporaryDir outside;
    z7test::HostileFolder h({local}, outside.path());
    const QString served = root + "/out";
    // Kept outside the lambdas because endFtp runs before the text is asked for and may change the
    // last message.
    QString told;  // what the unload said before the connection ended
    // The three lambdas prepare the folder, do the unload and say whether it went as in a clean
    // folder, and return all that reached the server.
    z7test::HostileFolder::Op op{"выгрузка анкет",
             [&] {
                 // The served folder is emptied on each preparation, so bytes found there later
                 // belong to the latest unload.
                 QDir(served).removeRecursively();
                 QDir().mkpath(served);
                 // the questionnaires as the program writes them: known by its record
                 for (const auto &q : {qMakePair(QString("anketa1.txt"), QByteArray("a")),
                                       qMakePair(QString("anketa2.txt"), QByteArray("b"))}) {
                     writeBytes(local + "/" + q.first, q.second);
                     ASSERT_TRUE(OwnFiles::note(local + "/" + q.first, q.second));
                 }
                 // An empty marker makes anketa2.txt count as sent, which is why the list below is
                 // expected to hold anketa1.txt alone.
                 writeBytes(local + "/anketa2.txo", "");
             },
             [&] {
                 const QStringList list = getVigrListFn(local, {"anketa*.txt"}, {".txt", ".txo"});
                 if (obm.begFtp("out") != 0)
                     return false;
                 const int rc = obm.vigrListFn("..", local + "/", list, ".txt", ".txo");
                 told = obm.getLastMsg();
                 Z7_STEP_OR(obm.endFtp() == 0, false);
                 return rc == 0 && list == QStringList{"anketa1.txt"} && readBytes(served + "/anketa1.txt") == "a"
                        && QFileInfo(local + "/anketa1.txo").isFile();
             },
             [&] {
                 QByteArray all;
                 // Hidden files are read as well, so bytes stored under a dot name are not missed.
                 for (const QString &n : QDir(served).entryList(QDir::Files | QDir::Hidden))
                     all += readBytes(served + "/" + n);
                 return all;
             }};
    op.bound = ForeignLimit::kSend;
    op.reads = QStringList{"anketa*.txt"};
    op.told = [&] { return told; };
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    // The marker's name must be among those touched; otherwise an empty failure list could come
    // from a check that never got as far as the marker.
    EXPECT_TRUE(h.touched.contains("0:anketa1.txo")) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
