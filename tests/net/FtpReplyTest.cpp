// Reply judging of the FTP client against a scripted control peer.
#include <gtest/gtest.h>

#include "FtpScript.h"
#include "net/Ftp562.h"

#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

using namespace nettest;


TEST(FtpReplyTest, GreetingInOneAndTwoReads)
{
    for (bool split : {false, true}) {
        FtpScript sc;
        sc.peer.greeting = split ? "220-Welcome to the\r\n" : "220-Welcome to the\r\n220 server\r\n";
        if (split)
            sc.greeting2 = "220 server\r\n";
        Ftp562 ftp;
        EXPECT_EQ(sc.connect(ftp), 0) << split;
        EXPECT_EQ(ftp.getStringReply(), QString("220 server"));
        EXPECT_EQ(ftp.state(), 3);
    }
}

// One command and its reply: the error number, the accepted line and the
// code that was looked at.
TEST(FtpReplyTest, CommandRepliesAsTable)
{
    struct Case {
        const char *name;
        QByteArray word;
        QByteArray reply;
        std::function<int(Ftp562 &)> run;
        int err;
        QString sReply;
        QString kod;
    };
    const Case cases[] = {
        {"230 to USER", "USER", "230 No password needed\r\n",
         [](Ftp562 &f) { return f.login("anon", "x"); }, 0, "230 Logged in", "230"}, // PASS still goes
        {"550 to DELE", "DELE", "550 No such file\r\n", [](Ftp562 &f) { return f.remove("a.txt"); }, 7,
         "550 No such file", "550"},
        {"553 to DELE", "DELE", "553 Not allowed\r\n", [](Ftp562 &f) { return f.remove("a.txt"); }, 4,
         "553 Not allowed", "553"},
        {"450 to CWD", "CWD", "450 Busy\r\n", [](Ftp562 &f) { return f.cd("d"); }, 4, "450 Busy", "450"},
        {"short lines", "CWD", "22\r\n\r\n2\r\n250 Okay\r\n", [](Ftp562 &f) { return f.cd("d"); }, 0, "250 Okay",
         "250"},
        {"any 2xx", "MKD", "200 Whatever\r\n", [](Ftp562 &f) { return f.mkdir("d"); }, 0, "200 Whatever", "200"},
        {"multi-line help", "HELP", "214-Commands:\r\n USER PASS\r\n214 Help OK\r\n",
         [](Ftp562 &f) { return f.help(""); }, 0, "214 Help OK", "214"},
    };
    for (const Case &c : cases) {
        FtpScript sc;
        sc.peer.greeting = "220 ready\r\n";
        sc.replies[c.word] = c.reply;
        sc.replies["PASS"] = "230 Logged in\r\n";
        Ftp562 ftp;
        ASSERT_EQ(sc.connect(ftp), 0);
        EXPECT_EQ(c.run(ftp), c.err) << c.name;
        EXPECT_EQ(ftp.getError(), c.err) << c.name;
        EXPECT_EQ(ftp.getStringReply(), c.sReply) << c.name;
        EXPECT_EQ(ftp.kodReply, c.kod) << c.name;
    }
}

TEST(FtpReplyTest, UnexpectedClass3AndSilenceGiveTimeout)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    sc.replies["CWD"] = "331 What?\r\n";
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    FastClock clock(400); // a one-minute read lasts 150 ms
    ftp.setClock(clock.source());
    ftp.setTmtRcvData(1);
    EXPECT_EQ(ftp.cd("d"), 2);
    EXPECT_TRUE(ftp.getStringReply().isEmpty());
    EXPECT_EQ(ftp.getStringError(2), QString("2  Таймаут приема ответа"));

    // a server that never greets
    FtpScript silent;
    Ftp562 ftp2;
    ftp2.setClock(clock.source());
    ftp2.init("s", nullptr);
    ftp2.setTmtRcvData(1);
    EXPECT_EQ(ftp2.connectToHost("127.0.0.1", silent.peer.port()), 2);
}

// The reply wait follows the configured time on the real clock: a silent
// server costs the set two seconds, not the transport's one-minute least.
TEST(FtpReplyTest, ReplyWaitFollowsTheSetting)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    ftp.setTmtRcvData(2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ftp.cd("d"), 2);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(FtpReplyTest, ListingWith125AndPasvChecks)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    sc.replies["TYPE"] = "200 Type set\r\n";
    sc.listing = "-rw-r--r--   1 u  g   1234 Dec 17 10:00 a.jrn\r\n"
                 "12-17-26  10:00AM  <DIR>  sub\r\n"
                 "12-17-26  10:00AM  77  b.txt\r\n";
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    EXPECT_EQ(ftp.list(""), 0);
    EXPECT_EQ(ftp.getListName(), QStringList({"a.jrn", "sub", "b.txt"}));
    EXPECT_EQ(ftp.getListSize(), QList<int>({1234, 0, 77}));
    EXPECT_EQ(ftp.getStringReply(), QString("226 Transfer complete."));

    // a 227 without six numbers
    sc.replies["PASV"] = "227 Entering Passive Mode (127,0,0,1,195).\r\n";
    EXPECT_EQ(ftp.list(""), 3);
}

TEST(FtpReplyTest, CancelFlagAndClose)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    sc.cancel = true;
    EXPECT_EQ(ftp.cd("d"), 10);
    EXPECT_EQ(ftp.getStringError(10), QString("10 Отмена обмена"));
    EXPECT_EQ(ftp.close(), 10);
    EXPECT_EQ(ftp.state(), 0);
    spin([] { return false; }, 30);
    EXPECT_TRUE(sc.peer.lines.isEmpty()) << qPrintable(sc.peer.lines.join('|'));
    EXPECT_EQ(ftp.abort(), 0) << "nothing to abort on a closed connection";
}

// Nothing is sent on a closed control connection nor with a line break in
// an argument; the password never reaches the log.
TEST(FtpReplyTest, UnsentCommandsAndPassword)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    sc.replies["USER"] = "331 Password please\r\n";
    sc.replies["PASS"] = "230 Logged in\r\n";
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    {
        LogCapture log;
        ftp.setDbg(3);
        EXPECT_EQ(ftp.login("kassa", "s3cret"), 0);
        EXPECT_FALSE(log.lines().join('\n').contains("s3cret"));
        EXPECT_TRUE(log.has("Ftp562::login password: 0"));
        ftp.setDbg(0);
    }
    EXPECT_EQ(ftp.cd("a\r\nDELE b"), 5);
    EXPECT_EQ(ftp.remove("x\ny"), 5);
    sc.peer.last()->disconnectFromHost();
    ASSERT_TRUE(spin([&]() { return ftp.state() == 0; }));
    EXPECT_EQ(ftp.cd("d"), 5);
    spin([] { return false; }, 30);
    EXPECT_EQ(sc.peer.lines, QStringList({"USER kassa", "PASS s3cret"}));
    EXPECT_EQ(sc.peer.conns.size(), 1) << "no reconnect";
    EXPECT_EQ(ftp.getStringError(11), QString("11  Неисзвестная ошибка"));
    EXPECT_EQ(ftp.getStringError(-1), QString("11  Неисзвестная ошибка"));
    EXPECT_TRUE(ftp.getStringError(0).isEmpty());
}

// Active mode as RFC 959 has it: the server opens the data connection to
// the announced address only after the transfer command. A refused command
// closes the listener, and the next transfer announces it anew.
TEST(FtpReplyTest, ActiveModeServerConnectsAfterCommand)
{
    FtpScript sc;
    sc.peer.greeting = "220 ready\r\n";
    sc.replies["TYPE"] = "200 Type set\r\n";
    QByteArray stored;
    quint16 announced = 0;
    QStringList order;
    auto dataTo = [&](QTcpSocket *ctl, const QByteArray &send) {
        ctl->write("150 Opening data connection\r\n");
        ctl->flush();
        auto *d = new QTcpSocket(ctl);
        d->connectToHost(QHostAddress::LocalHost, announced);
        if (!d->waitForConnected(2000)) {
            ctl->write("425 Can't open data connection\r\n");
            return;
        }
        order << "data";
        QObject::connect(d, &QTcpSocket::readyRead, [&stored, d]() { stored += d->readAll(); });
        QObject::connect(d, &QTcpSocket::disconnected, [ctl]() { ctl->write("226 Transfer complete\r\n"); });
        if (!send.isEmpty()) {
            d->write(send);
            d->disconnectFromHost();
        }
    };
    sc.peer.onLine = [&](QTcpSocket *s, const QByteArray &line) {
        const QByteArray word = line.split(' ').first();
        order << QString::fromLatin1(word);
        if (word == "PORT") {
            const QList<QByteArray> n = line.mid(5).split(',');
            announced = quint16(n.value(4).toInt() * 256 + n.value(5).toInt());
            s->write("200 PORT ok\r\n");
        } else if (word == "RETR") {
            if (line.endsWith("none.bin"))
                s->write("550 No such file\r\n");
            else
                dataTo(s, "file body");
        } else if (word == "STOR") {
            dataTo(s, QByteArray());
        } else if (word == "NLST") {
            dataTo(s, "a.jrn\r\nb.txt\r\n");
        } else if (sc.replies.contains(word)) {
            s->write(sc.replies.value(word));
        }
    };
    Ftp562 ftp;
    ASSERT_EQ(sc.connect(ftp), 0);
    ftp.setTransferMode(1);
    ftp.setPortAct(0);  // a port the system chooses, announced as it is
    QTemporaryDir dir;
    const QString local = dir.filePath("down.bin");

    EXPECT_EQ(ftp.get("f.bin", local, nullptr), 0) << ftp.getStringReply();
    EXPECT_EQ(z7test::readBytes(local), QByteArray("file body"));
    EXPECT_EQ(order, QStringList({"TYPE", "PORT", "RETR", "data"}));

    EXPECT_EQ(ftp.get("none.bin", dir.filePath("none.bin"), nullptr), 7);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bin")));

    z7test::writeBytes(dir.filePath("up.bin"), "upload body");
    EXPECT_EQ(ftp.put(dir.filePath("up.bin"), "up.bin", nullptr, 4), 0) << ftp.getStringReply();
    EXPECT_EQ(stored, QByteArray("upload body"));

    EXPECT_EQ(ftp.nlst(), 0) << ftp.getStringReply();
    EXPECT_EQ(ftp.getListName(), (QStringList{"a.jrn", "b.txt"}));
}

// A server that answers the transfer command, sends a few bytes and then
// keeps the data connection open in silence: the transfer ends with 2 once
// the loss time-out has passed, the client closes the data connection, a
// download leaves no partial file, and the server's 426 (or no reply at
// all) is taken off the control line instead of answering the next command.
TEST(FtpReplyTest, SilentDataConnectionEndsAtTheLossTimeout)
{
    struct Case {
        const char *name;
        bool download;
        bool reply426;
    } const cases[] = {
        {"download, silent control", true, false},
        {"download, 426 on close", true, true},
        {"listing, 426 on close", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FtpScript sc;
        sc.peer.greeting = "220 ready\r\n";
        sc.replies["TYPE"] = "200 Type set\r\n";
        sc.replies["CWD"] = "250 Okay\r\n";
        bool dataClosed = false;
        const auto base = sc.peer.onLine;
        sc.peer.onLine = [&](QTcpSocket *s, const QByteArray &line) {
            const QByteArray word = line.split(' ').first();
            if (word != "RETR" && word != "LIST") {
                base(s, line);
                return;
            }
            s->write("150 Opening data connection\r\n");
            if (!spin([&]() { return sc.dataConn != nullptr; }))
                return;
            QObject::connect(sc.dataConn, &QTcpSocket::disconnected, [&, s]() {
                dataClosed = true;
                if (c.reply426)
                    s->write("426 Connection closed; transfer aborted\r\n");
            });
            sc.dataConn->write("partial");
        };
        Ftp562 ftp;
        ASSERT_EQ(sc.connect(ftp), 0);
        ftp.setTmtRcvData(1);
        QTemporaryDir dir;
        const QString local = dir.filePath("down.bin");
        QElapsedTimer clock;
        clock.start();
        const int rc = c.download ? ftp.get("f.bin", local, nullptr) : ftp.list("");
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(ftp.getError(), 2);
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(QFile::exists(local));
        EXPECT_TRUE(spin([&]() { return dataClosed; }));
        // the next command gets its own reply
        EXPECT_EQ(ftp.cd("d"), 0) << ftp.getStringReply();
        EXPECT_EQ(ftp.getStringReply(), QString("250 Okay"));
    }
}
