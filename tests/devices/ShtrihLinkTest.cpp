// The Shtrih link and command layer against a scripted register on a
// pseudo-terminal and on a loopback TCP server: builders and readers, error
// texts and command names, the handshake with its faults, nothing executed
// twice, and no password in the log.
#include "devices/shtrih/ShtrihLink.h"

#include "devices/shtrih/FrShtrihCP.h"

#include "common/SysLog.h"
#include "devices/SerialPortList.h"
#include "net/Tcp.h"
#include "ShtrihPeer.h"
#include "ShtrihTables.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QFile>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::GlobalsGuard;
using z7test::ShtrihPeer;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

// A work folder with the built-in tables, a link with short waits.
struct LinkFx : ::testing::Test
{
    GlobalsGuard guard;
    ShtrihLink link;
    ShtrihPeer peer;

    void SetUp() override
    {
        for (const char *f : {"err/frshtrihfr.err", "err/frshtrihfn.err", "frcmd/shtrihcmd.txt"}) {
            QDir().mkpath(QFileInfo(guard.path(f)).path());
            QFile::copy(QStringLiteral(":/data/") + f, guard.path(f));
        }
        ShtrihLink::setWaitScale(0.02);
        link.setErrList(guard.workDir(), true);
        link.setPrintCmd(guard.workDir());
        link.dispName = QStringLiteral("ФР ШТРИХ-ФР");
        link.searchTmt = 200;
        link.cmdTmt = 1000;
        link.ansTmt = 1000;
        link.baud = 115200;
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        ShtrihLink::setWaitScale(1.0);
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        link.rs.close();
    }
    void serial()
    {
        link.iface = 1;
        link.port = peer.serial();
    }
    void tcp()
    {
        link.iface = 0;
        link.cmdTmt = 2000;
        ASSERT_EQ(link.setTcpLink(QStringLiteral("127.0.0.1"), peer.listen(), 2000), 0);
        // The option reaches the connected socket: no Nagle delay between
        // an answer's ACK and the next ENQ.
        EXPECT_TRUE(link.tcp->isLowDelay());
    }
    int run(char code)
    {
        link.cmdprlToBuf(code);
        return link.execCmd(link.cmdTmt, true, false);
    }
    int run2(char sub)
    {
        link.cmd2prlToBuf(sub);
        return link.execCmd(link.cmdTmt, true, false);
    }
};

} // namespace

TEST(ShtrihBuf, BuildersAndReaders)
{
    ShtrihLink l;
    l.password = 0x01020304;
    struct Case { long long v; int n; const char *hex; } cases[] = {
        {-1, 2, "ffff"}, {300, 1, "2c"}, {0x1234, 4, "34120000"}, {-2, 5, "feffffffff"}};
    for (const Case &c : cases) {
        l.cmdBuf.clear();
        l.cmdInt64ToBuf(c.v, c.n);
        EXPECT_EQ(l.cmdBuf.toHex(), QByteArray(c.hex)) << c.v;
    }
    l.cmdBuf.clear();
    l.cmdStringToBuf(QStringLiteral("АБВ"), 5);
    l.cmdStringToBuf(QStringLiteral("АБВГД"), 2);
    EXPECT_EQ(l.cmdBuf.toHex(), QByteArray("c0c1c20000c0c1"));
    l.cmdprlToBuf(0x10);
    EXPECT_EQ(l.cmdBuf.toHex(), QByteArray("1004030201"));
    l.cmd2prlToBuf(0x46);
    EXPECT_EQ(l.cmdBuf.toHex(), QByteArray("ff4604030201"));

    l.ansBuf = hx("1100") + QByteArray("\xC0\xC1\xC2  \0\0", 7) + hx("fe ff 01");
    EXPECT_EQ(l.cmdStringFromAns(2, 7), QStringLiteral("АБВ"));
    EXPECT_EQ(l.cmdIntFromAns(9, 2), 0xFFFE); // no sign extension
    EXPECT_EQ(l.cmdByteArrayFromAns(9, 0), hx("feff01"));
    EXPECT_EQ(ShtrihPeer::frame(hx("1004030201")).toHex(), QByteArray("02051004030201") + QByteArray::number(0x05 ^ 0x10 ^ 4 ^ 3 ^ 2 ^ 1, 16).rightJustified(2, '0'));
}

TEST_F(LinkFx, ErrorTexts)
{
    struct Case { int rc; const char *text; } cases[] = {
        {263, "Ошибка 263 Ошибка обмена "},
        {1, "Ошибка 1 Неизвестная команда, неверный формат посылки или неизвестные параметры "},
        {264, "Ошибка 264 Ошибка обмена  "},
        {400, "Ошибка 400. Нет текста ошибки "},
        {-3, "Ошибка -3. Нет текста ошибки "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(link.getErrText(c.rc), QString::fromUtf8(c.text)) << c.rc;

    // The same code is not rebuilt; a detail is appended once.
    link.getErrText(80);
    link.errs.lines[80] = QStringLiteral("80 changed");
    EXPECT_EQ(link.getErrText(80), QStringLiteral("Ошибка 80 Идет печать предыдущей команды "));
    link.errs.detail = QStringLiteral("строка 3");
    EXPECT_EQ(link.getErrText(80), QStringLiteral("Ошибка 80 changed строка 3"));
    EXPECT_EQ(link.getErrText(263), QStringLiteral("Ошибка 263 Ошибка обмена "));

    link.errs.text286 = QString();
    EXPECT_EQ(link.getErrText(286), QString());
    link.errs.text286 = QStringLiteral("Готовый текст");
    EXPECT_EQ(link.getErrText(286), QStringLiteral("Готовый текст"));
    EXPECT_TRUE(link.getErrText(505).startsWith(QStringLiteral("Ошибка 505")));

    link.setErrList(guard.workDir(), false);
    EXPECT_EQ(link.getErrText(1), QStringLiteral("Ошибка 1 Неисправен накопитель ФП 1, ФП 2 или часы "));
    EXPECT_EQ(link.errs.lines.size(), 296);
    link.setErrList(guard.path("none"), true);
    EXPECT_EQ(link.getErrText(17), QStringLiteral("Ошибка 17. Нет файла ошибок"));
}

TEST_F(LinkFx, CommandNamesInLog)
{
    DebugLog log;
    link.dbgPrintCmd(hx("8d01000000"));
    link.dbgPrintCmd(hx("2c01000000"));
    link.dbgPrintCmd(hx("ff7701000000"));
    EXPECT_TRUE(log.has(QStringLiteral("FrShtrih::dbgPrintCmd: Команда 8D <Открыть чек>, стр. 31")));
    EXPECT_TRUE(log.has(QStringLiteral("Команда 2C не найдена")));
    EXPECT_TRUE(log.has(QStringLiteral("Команда ff77 не найдена")));
    EXPECT_EQ(link.getCmdListElem(0), QStringLiteral("01h"));
    EXPECT_EQ(link.getCmdListElem(100000), QString());
}

// The handshake over the serial line, fault by fault.
TEST_F(LinkFx, SerialExchange)
{
    serial();
    peer.script(hx("11"), {hx("1100") + hx("0102")});
    EXPECT_EQ(run(0x11), 0);
    EXPECT_EQ(link.ansBuf, hx("11000102"));
    EXPECT_EQ(link.cmdIntFromAns(2, 2), 0x0201);

    // 8Dh with a two-byte answer succeeds; with a third byte that byte is... the second.
    peer.script(hx("8d"), {hx("8d00"), hx("8d33aa")});
    EXPECT_EQ(run(char(0x8D)), 0);
    EXPECT_EQ(run(char(0x8D)), 51);

    // FF01h answered by FF02h: another command's answer, repeated uncounted.
    peer.other = 3;
    EXPECT_EQ(run2(0x01), 0);
    EXPECT_EQ(peer.executed().size(), 3 + 4);

    // Ten times printing, then done: the five tries are not used up.
    peer.busy = 10;
    EXPECT_EQ(run(0x10), 0);
    EXPECT_EQ(peer.executed().size(), 7 + 11);

    // Printing for ever ends at the bound with 80.
    peer.busyForever = true;
    EXPECT_EQ(run(0x10), 80);
    peer.busyForever = false;

    // Another command's answer for ever ends after ten repeats with 250.
    peer.other = 1000;
    const int before = peer.executed().size();
    EXPECT_EQ(run(0x10), 250);
    EXPECT_EQ(peer.executed().size() - before, 11);
}

// A damaged answer of a sale is taken from the register, not sent again.
TEST_F(LinkFx, NothingExecutedTwice)
{
    serial();
    peer.badLrc = 1;
    EXPECT_EQ(run(char(0x80)), 0);
    ASSERT_EQ(peer.executed().size(), 1);
    EXPECT_EQ(uchar(peer.executed().at(0).at(0)), 0x80);
}

TEST_F(LinkFx, PendingAnswerOnFirstTryIsStale)
{
    serial();
    // A pending answer of 41h left over: on try 0 dropped (264), then sent.
    peer.script(hx("41"), {hx("4100")});
    link.cmdprlToBuf(0x41);
    ASSERT_EQ(link.rs.openPort1(link.port, 115200, 0, 0, false, 8), 0);
    link.portOpen = true;
    {
        QByteArray in = ShtrihPeer::frame(link.cmdBuf);
        peer.feed(in); // executed once, answer pending
    }
    EXPECT_EQ(link.sndCmdOne(link.cmdBuf, 0).rc, 264);
    // The stale answer was acknowledged: the next try sends the command.
    EXPECT_EQ(link.sndCmdOne(link.cmdBuf, 1).rc, 0);
    EXPECT_EQ(peer.executed().size(), 2);
    // On a try above 0 a pending answer to this command is taken (once the
    // device has seen the driver's ACK of the last answer).
    QThread::msleep(100);
    QByteArray in = ShtrihPeer::frame(link.cmdBuf);
    peer.feed(in);
    const FrTypeAnsCmd a = link.sndCmdOne(link.cmdBuf, 1);
    EXPECT_EQ(a.rc, 0);
    EXPECT_EQ(a.ans, hx("4100"));
    EXPECT_EQ(peer.executed().size(), 3);
}

TEST_F(LinkFx, SerialFailures)
{
    serial();
    peer.nakAll = true;
    EXPECT_EQ(run(0x10), 263);
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("Ошибка 263 Ошибка обмена ")));
    peer.nakAll = false;

    peer.dieMidFrame = true;
    link.cmdTmt = 100;
    const int before = peer.rawReceived().size();
    EXPECT_EQ(run(0x10), 268);
    EXPECT_EQ(peer.executed().size(), 1);
    // One ENQ, the frame (its LEN is 05h too), then three silent ENQs on
    // each of the four tries left.
    EXPECT_EQ(peer.rawReceived().mid(before).count('\x05'), 1 + 1 + 4 * 3);
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("Ошибка 268 Ошибка обмена")));
}

TEST_F(LinkFx, SerialLengthZeroAndBadLrc)
{
    z7test::PtyPeer dev;
    link.port = dev.slave();
    ASSERT_EQ(link.rs.openPort1(link.port, 115200, 0, 0, false, 8), 0);
    dev.write(hx("0200"));
    EXPECT_EQ(link.rcvMsg().rc, 263);
    EXPECT_TRUE(dev.readQuiet(100).isEmpty()); // no NAK
    dev.write(ShtrihPeer::frame(hx("1000"), true));
    EXPECT_EQ(link.rcvMsg().rc, 263);
    EXPECT_EQ(dev.read(1, 500), hx("15"));
}

TEST_F(LinkFx, LinkAndSpeeds)
{
    z7test::TempDevDir dev;
    SerialPortList::setDevDir(dev.path());
    z7test::PtyPeer silentA, silentB, reserved;
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS0"), silentA.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS1"), silentB.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS2"), reserved.slave()));
    Rs232::setPortGiven(QStringLiteral("scale"), QStringLiteral("ttyS2"));
    link.iface = 1;
    link.port = QStringLiteral("ttyS0");
    link.searchTmt = 20;

    // 28800 is no speed of the list: nothing is sent.
    link.baud = 28800;
    link.searchMode = QStringLiteral("Не искать");
    EXPECT_EQ(link.connect(), 258);
    EXPECT_TRUE(silentA.readQuiet(50).isEmpty());

    link.baud = 9600;
    link.searchMode = QStringLiteral("По всем портам");
    EXPECT_EQ(link.connect(), 258);
    // Three ENQs at the configured speed, then at each of the seven.
    EXPECT_EQ(silentA.readQuiet(50).count('\x05'), 3 + 7 * 3);
    EXPECT_EQ(silentB.readQuiet(50).count('\x05'), 7 * 3);
    EXPECT_TRUE(reserved.readQuiet(50).isEmpty());
    // None answered: the configured port is back, the next command's ENQ
    // goes out there.
    EXPECT_EQ(link.port, QStringLiteral("ttyS0"));
    EXPECT_EQ(link.execCmd(20, false, false), 268);
    EXPECT_GT(silentA.readQuiet(50).count('\x05'), 0);
    EXPECT_TRUE(silentB.readQuiet(50).isEmpty());
    SerialPortList::setDevDir(QString());
    Rs232::clearPortsGiven();

    {
        // The USB adapters of one family: the register under another
        // number is taken, with none the configured port stays.
        z7test::TempDevDir usb;
        SerialPortList::setDevDir(usb.path());
        z7test::PtyPeer silentUsb;
        ShtrihPeer other;
        ASSERT_TRUE(usb.link(QStringLiteral("ttyUSB0"), silentUsb.slave()));
        ASSERT_TRUE(usb.link(QStringLiteral("ttyUSB1"), other.serial()));
        link.port = QStringLiteral("ttyUSB0");
        EXPECT_EQ(link.testLink(115200, 20), 0);
        EXPECT_EQ(link.port, QStringLiteral("ttyUSB1"));
        other.silent = true;
        link.port = QStringLiteral("ttyUSB0");
        EXPECT_EQ(link.testLink(115200, 20), 261);
        EXPECT_EQ(link.port, QStringLiteral("ttyUSB0"));
        SerialPortList::setDevDir(QString());
        link.rs.close();
        link.portOpen = false;
    }

    serial();
    EXPECT_EQ(link.setBaudRate(14400), 54);
    EXPECT_EQ(link.setBaudRate(57600), 0);
    EXPECT_EQ(peer.executed().last().mid(5), hx("000564"));
    EXPECT_EQ(link.baud, 57600);
    // 14h accepted, then no answer at the new speed: the register listens
    // there alone, the speed is kept and the link test's code returned.
    peer.respond = [this](const QByteArray &cmd) {
        if (uchar(cmd.at(0)) == 0x14)
            peer.silent = true;
        return QByteArray();
    };
    EXPECT_EQ(link.setBaudRate(19200), 261);
    EXPECT_EQ(link.baud, 19200);
    peer.respond = nullptr;
    peer.silent = false;

    serial();
    link.baud = 115200;
    link.searchMode = QStringLiteral("Не искать");
    EXPECT_EQ(link.connect(), 0);
    EXPECT_TRUE(SysLog::lastLogText.contains(QStringLiteral("ФР найден. Порт")));
}

TEST_F(LinkFx, TcpExchange)
{
    tcp();
    peer.script(hx("ff46"), {hx("ff4600aa")});
    peer.badLrc = 1;
    EXPECT_EQ(run2(0x46), 0);
    EXPECT_EQ(link.ansBuf, hx("ff4600aa"));
    EXPECT_EQ(peer.executed().size(), 1);

    peer.splitMs = 200;
    EXPECT_EQ(run(0x11), 0);
    EXPECT_EQ(peer.executed().size(), 2);
    peer.splitMs = 0;

    peer.busy = 10;
    EXPECT_EQ(run(0x10), 0);

    peer.dieMidFrame = true;
    link.cmdTmt = 1000;
    EXPECT_EQ(run(0x10), 258);
}

// The ACK of an answer, and the one after an unexpected byte on ENQ, have
// reached the register when the call returns: the register reads them while
// the program runs no events.
TEST_F(LinkFx, TcpAckLeavesAtOnce)
{
    tcp();
    struct Case { const char *enqReply; int rc; } cases[] = {{"", 0}, {"33", 264}};
    for (const Case &c : cases) {
        peer.enqReply = hx(c.enqReply);
        const int before = peer.rawReceived().size();
        link.cmdprlToBuf(0x10);
        const int rc = c.rc == 0 ? link.execCmd(link.cmdTmt, false, false) : link.sndCmdOneTcp(link.cmdBuf, 1).rc;
        EXPECT_EQ(rc, c.rc) << c.enqReply;
        while (peer.readHostNow(200) && !peer.rawReceived().endsWith(hx("06"))) {
        }
        EXPECT_TRUE(peer.rawReceived().mid(before).endsWith(hx("06")))
            << c.enqReply << " " << peer.rawReceived().mid(before).toHex().constData();
    }
}

TEST_F(LinkFx, CpFlavour)
{
    ShtrihLink cp(ShtrihLink::Cp);
    cp.searchTmt = 50;
    cp.cmdTmt = 1000;
    cp.iface = 1;
    cp.port = peer.serial();
    EXPECT_EQ(cp.setLink(28800, 50), 10258);
    EXPECT_EQ(cp.setBaudRate(14400), 10054);
    EXPECT_TRUE(peer.rawReceived().isEmpty());
    // A register answering ENQ later than the search time-out is silent.
    peer.silent = true;
    cp.cmdprlToBuf(0x10);
    EXPECT_EQ(cp.execCmd(0, false, false), 268);
    cp.rs.close();
}

// A lone FFh over TCP: the register driver receives once more and finds
// nothing; the printer driver reads it as 0, an unexpected byte.
TEST_F(LinkFx, TcpLoneFf)
{
    tcp();
    peer.enqReply = hx("ff");
    link.cmdprlToBuf(0x10);
    EXPECT_EQ(link.sndCmdOneTcp(link.cmdBuf, 1).rc, 268);

    ShtrihLink cp(ShtrihLink::Cp);
    cp.iface = 0;
    cp.cmdTmt = 1000;
    ASSERT_EQ(cp.setTcpLink(QStringLiteral("127.0.0.1"), peer.listen(), 1000), 0);
    const QByteArray before = peer.rawReceived();
    cp.cmdprlToBuf(0x10);
    EXPECT_EQ(cp.sndCmdOneTcp(cp.cmdBuf, 1).rc, 264);
    for (int i = 0; i < 50 && !peer.rawReceived().mid(before.size()).endsWith(hx("06")); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(peer.rawReceived().mid(before.size()).endsWith(hx("06")));
}

TEST_F(LinkFx, NoPasswordInLog)
{
    serial();
    link.password = 0x1A2B3C4D;
    link.setDbgParm(1 | 2 | 4 | 8 | 16 | 32 | 4096);
    DebugLog log;
    EXPECT_EQ(run(0x10), 0);
    link.cmdprlToBuf(char(0xFE));
    link.cmdIntToBuf(0x5E6F7A0B, 4);
    EXPECT_EQ(link.execCmd(1000, false, true), 0);
    EXPECT_EQ(run2(0x46), 0);
    ASSERT_FALSE(log.lines().isEmpty());
    const QString all = log.lines().join('\n').toUpper();
    for (const char *s : {"4D 3C 2B 1A", "4D3C2B1A", "0B 7A 6F 5E", "0B7A6F5E", "439041101", "1581218315"})
        EXPECT_FALSE(all.contains(QLatin1String(s))) << s;
    EXPECT_TRUE(all.contains(QStringLiteral("FRSHTRIH::EXECCMD: 10 ** ** ** **")));
    EXPECT_EQ(peer.executed().at(0).mid(1, 4), hx("4d3c2b1a"));
}

// The printer's three log bits: the exchange bit carries the TCP and retry
// lines, the register's other bits mean nothing to it, and a level below 1
// is silence.
TEST(ShtrihCp, LogBits)
{
    struct Case { int level; bool oper, trans, cmd; } cases[] = {
        {1, true, false, false}, {2, false, true, false}, {4, false, false, true},
        {8 | 16 | 32 | 4096, false, false, false}, {-1, false, false, false}, {7, true, true, true}};
    for (const Case &c : cases) {
        FrShtrihCP cp;
        cp.setDbgParm(c.level);
        EXPECT_EQ(cp.dbgOper, c.oper) << c.level;
        EXPECT_EQ(cp.dbgTrans, c.trans) << c.level;
        EXPECT_EQ(cp.dbgCmd, c.cmd) << c.level;
        EXPECT_EQ(cp.dbgTcp, c.trans) << c.level;
        EXPECT_EQ(cp.dbgRetry, c.trans) << c.level;
        EXPECT_FALSE(cp.dbgItem || cp.dbgKtn) << c.level;
    }
}

// The printer's password comes from its own "Пароли" table, is sent, and
// never reaches its command dump.
TEST_F(LinkFx, CpPassword)
{
    z7test::ShtrihTables tabs(guard);
    ASSERT_TRUE(tabs.ok());
    FileKesh &kesh = tabs.kesh;
    FrShtrihCP cp;
    ASSERT_TRUE(cp.setPasswords(QStringLiteral("Доп. ФР/"), QStringLiteral("dopfrshtrihcp")));
    EXPECT_EQ(cp.password, 30u);
    EXPECT_EQ(QFile::permissions(guard.path("prm/dopfrshtrihcp.pwd")) & 0x0077, QFileDevice::Permissions());
    ASSERT_TRUE(kesh.setIntToFile(QStringLiteral("/prm/dopfrshtrihcp.pwd"), 0, QStringLiteral("пароль ФР"),
                                  0x1A2B3C4D));
    ASSERT_TRUE(cp.setPasswords(QStringLiteral("Доп. ФР/"), QStringLiteral("dopfrshtrihcp")));
    cp.searchTmt = 200;
    cp.cmdTmt = 1000;
    cp.baud = 115200;
    cp.iface = 1;
    cp.port = peer.serial();
    cp.setDbgParm(7);
    DebugLog log;
    cp.cmdprlToBuf(0x10);
    EXPECT_EQ(cp.execCmd(false), 0);
    cp.rs.close();
    EXPECT_EQ(peer.executed().value(0).toHex(), QByteArray("104d3c2b1a"));
    const QString all = log.lines().join('\n').toUpper();
    EXPECT_TRUE(all.contains(QStringLiteral("FRSHTRIHCP::EXECCMD: 10 ** ** ** **")));
    for (const char *s : {"4D 3C 2B 1A", "4D3C2B1A", "439041101"})
        EXPECT_FALSE(all.contains(QLatin1String(s))) << s;
}
