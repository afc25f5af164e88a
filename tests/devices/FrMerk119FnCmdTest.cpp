// The Mercury-119F link and command set against a scripted register on a
// pseudo-terminal: the frame checks, the command layouts, the speed and port
// search, and peers that lose, damage or cut their answers. No frame that
// changes the register is sent twice.
#include "devices/mercury/FrMerk119FnCmd.h"

#include "common/SysLog.h"
#include "devices/SerialPortList.h"
#include "MercuryPeer.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"
#include "support/PtyPeer.h"

#include <QThread>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::GlobalsGuard;
using z7test::MercuryPeer;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

struct MercLinkFx : ::testing::Test
{
    GlobalsGuard guard;
    FrMerk119FnCmd link;
    MercuryPeer peer;

    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.02);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setWaitScale(1.0);
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        link.close();
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
    }
    TypeDopOborudFrParam rec(const QString &port, int speed, const QString &search)
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("Меркурий-119Ф");
        p.interface = 1;
        p.port = port;
        p.speed = QString::number(speed);
        p.search = search;
        p.searchTimeoutMs = 500;
        return p;
    }
    // The link open on the peer at 115200.
    void up()
    {
        ASSERT_EQ(link.open(rec(peer.serial(), 115200, QStringLiteral("Не искать"))), 0);
    }
    QStringList log() const { return SysLog::loadMsgList; }
};

// An answer frame for command cmd with the given data and a LEN off by delta.
QByteArray badLen(int cmd, const QByteArray &data, int delta)
{
    QByteArray f = MercuryPeer::answer(cmd, data);
    const int len = f.size() - 3 + delta;
    f[1] = char(len & 0xFF);
    f[2] = char(len >> 8);
    const int c = MercuryPeer::crc(f.mid(1, f.size() - 3));
    f[f.size() - 2] = char(c & 0xFF);
    f[f.size() - 1] = char(c >> 8);
    return f;
}

QByteArray flipCrc(QByteArray f)
{
    f[f.size() - 1] = char(f.at(f.size() - 1) ^ 0x40);
    return f;
}

} // namespace

TEST(MercFrame, CrcFrameAndAnswerChecks)
{
    EXPECT_EQ(FrMerk119FnCmd::crc_ccitt(QByteArrayLiteral("123456789")), 0x29B1);
    const QByteArray empty = FrMerk119FnCmd::frame(0x45, QByteArray());
    ASSERT_EQ(empty.size(), 6);
    EXPECT_EQ(empty.left(4), hx("02030045"));
    EXPECT_EQ(MercuryPeer::crc(empty.mid(1, 3)), uchar(empty.at(4)) | (uchar(empty.at(5)) << 8));
    EXPECT_EQ(FrMerk119FnCmd::frame(0x5C, hx("0100")), MercuryPeer::frame(0x5C, hx("0100")));

    // The checks of an answer handed over as it is (an interface without a
    // transport of its own).
    const QByteArray ok = MercuryPeer::answer(0x5C, hx("0100"));
    const struct
    {
        QByteArray ans;
        int rc;
    } cases[] = {
        {hx("0203"), FrMerk119FnCmd::ErrShort},
        {QByteArray(1, '\x05') + ok.mid(1), FrMerk119FnCmd::ErrNoStx},
        {ok + QByteArray(1, '\0'), FrMerk119FnCmd::ErrLength},
        {flipCrc(ok), FrMerk119FnCmd::ErrCrc},
        {MercuryPeer::answer(0x99, QByteArray(), 0, 0), FrMerk119FnCmd::ErrCode},
        {MercuryPeer::answer(0x99, QByteArray(), 0, 1), 1},
        {ok, 0},
    };
    FrMerk119FnCmd link;
    link.iface = 7;
    for (const auto &c : cases) {
        QByteArray a = c.ans;
        EXPECT_EQ(link.execCmd(0x5C, hx("0100"), &a, 100), c.rc) << c.ans.toHex().constData();
    }
}

TEST_F(MercLinkFx, SerialReceiveLimits)
{
    up();
    const QByteArray data = hx("0100");
    QByteArray a;
    const struct
    {
        QByteArray raw;
        int rc;
    } cases[] = {
        {badLen(0x5C, hx("01000000"), 1), FrMerk119FnCmd::ErrTimeout},
        {badLen(0x5C, hx("01000000"), -1), FrMerk119FnCmd::ErrLength},
        {flipCrc(MercuryPeer::answer(0x5C, hx("01000000"))), FrMerk119FnCmd::ErrCrc},
        {hx("55aa55aa11"), FrMerk119FnCmd::ErrTimeout}, // noise without an STX
        // FIXED: line noise before a good frame is dropped and the answer
        // taken; it failed with -1002 and a command done read as failed.
        {hx("33") + MercuryPeer::answer(0x5C, hx("01000000")), 0},
        {MercuryPeer::answer(0x5C, QByteArray(31999 - 11, 'x')), 0},
        {MercuryPeer::answer(0x5C, QByteArray(32000 - 11, 'x')), FrMerk119FnCmd::ErrOverflow},
    };
    for (const auto &c : cases) {
        // The command is repeatable: three attempts, each answered alike.
        peer.script(0x5C, {c.raw, c.raw, c.raw});
        EXPECT_EQ(link.execCmd(0x5C, data, &a, 10000), c.rc) << c.raw.left(8).toHex().constData();
        if (c.rc == 0) {
            EXPECT_EQ(a.size(), c.raw.size() - c.raw.indexOf('\x02'));
            EXPECT_EQ(a, c.raw.mid(c.raw.indexOf('\x02')));
        }
    }
    EXPECT_EQ(link.getLastError(FrMerk119FnCmd::ErrTimeout), QStringLiteral("Меркурий-119Ф. Таймаут. Нет связи."));
    EXPECT_EQ(link.getLastRc(), FrMerk119FnCmd::ErrTimeout);
    EXPECT_EQ(link.getLastError(-1108), QStringLiteral("Меркурий-119Ф. Неизвестная ошибка -1108"));
}

TEST_F(MercLinkFx, CommandLayouts)
{
    up();
    QByteArray v;
    // Parameter answers: empty value, too short, another number.
    const struct
    {
        QByteArray raw;
        int rc;
    } params[] = {
        {MercuryPeer::answer(0x5C, hx("01000000")), 0},
        {MercuryPeer::answer(0x5C, hx("010000")), FrMerk119FnCmd::ErrParamLen},
        {MercuryPeer::answer(0x5C, hx("020002003412")), FrMerk119FnCmd::ErrParamNo},
        {MercuryPeer::answer(0x5C, hx("0100050034")), FrMerk119FnCmd::ErrParamLen},
    };
    for (const auto &c : params) {
        peer.script(0x5C, {c.raw});
        v = "old";
        EXPECT_EQ(link.getParamKKT(1, &v), c.rc) << c.raw.toHex().constData();
        EXPECT_TRUE(v.isEmpty());
    }
    peer.setParam(12, hx("0300"));
    EXPECT_EQ(link.getParamKKT(12, &v), 0);
    EXPECT_EQ(v, hx("0300"));
    EXPECT_EQ(link.putParamKKT(7, hx("0100")), 0);
    EXPECT_EQ(peer.param(7), hx("0100"));
    EXPECT_EQ(peer.requests().last().data, hx("070002000100"));

    EXPECT_EQ(link.uprProgonOtrez(200, true, 1000), 0);
    EXPECT_EQ(peer.requests().last().data, hx("7f01"));
    const int before = peer.requests().size();
    EXPECT_EQ(link.uprProgonOtrez(-1, false, 1000), 0);
    EXPECT_EQ(link.uprVneshUstr(2, 0, 128, -5), 0);
    ASSERT_EQ(peer.requests().size(), before + 1);
    EXPECT_EQ(peer.requests().last().cmd, 0x38);
    EXPECT_EQ(peer.requests().last().data, hx("01010100"));
    EXPECT_EQ(link.writeMessage(1, "AB", 1000), 0);
    EXPECT_EQ(peer.requests().last().data, hx("010002004142"));
    EXPECT_EQ(link.testFR(), 0);
    EXPECT_EQ(peer.requests().last().data, hx("0000"));

    // A document part refused in its status returns the code, data or not.
    peer.script(0x53, {MercuryPeer::answer(0x53, hx("aabbcc"), 0, 1)});
    EXPECT_EQ(link.dokument(hx("040004000100") + hx("0000"), 1000), 1);
    EXPECT_EQ(link.dokument(hx("5c0008001004040007000000"), 1000), 0);
    ASSERT_EQ(peer.docs().size(), 2);
    EXPECT_EQ(peer.docs().last().code, 92);
    EXPECT_EQ(peer.docs().last().value(1040), hx("07000000"));

    peer.script(0xA1, {MercuryPeer::answer(0xA1, hx("0a000000ff"))});
    EXPECT_EQ(link.getDokForOFD(&v, 1000), 0);
    EXPECT_EQ(v, hx("0a000000ff"));

    // The firmware answer first comes for another command: one repeat.
    QByteArray fw(84, '\0');
    fw.replace(20, 13, QByteArrayLiteral("MERCURY-119F "));
    fw[80] = 1;
    fw[81] = 2;
    peer.setFirmware(fw);
    peer.script(0x45, {MercuryPeer::answer(0x46, QByteArray(), 0, 0)});
    QByteArray ver;
    EXPECT_EQ(link.verPoFR(&ver), 0);
    EXPECT_EQ(peer.count(0x45), 2);
    EXPECT_EQ(ver.size(), 89);
    EXPECT_EQ(link.devName, QStringLiteral("MERCURY-119F"));
    EXPECT_EQ(link.statKKT, 0);
}

TEST_F(MercLinkFx, NothingThatChangesTheRegisterIsSentTwice)
{
    up();
    // A damaged answer: a parameter write is not repeated, a read is.
    peer.script(0x57, {flipCrc(MercuryPeer::answer(0x57, QByteArray()))});
    EXPECT_EQ(link.putParamKKT(7, hx("0100")), FrMerk119FnCmd::ErrCrc);
    EXPECT_EQ(peer.count(0x57), 1);
    const QByteArray bad = flipCrc(MercuryPeer::answer(0x5C, hx("01000000")));
    peer.script(0x5C, {bad, bad, bad});
    QByteArray v;
    const int reads = peer.count(0x5C);
    EXPECT_EQ(link.getParamKKT(1, &v), FrMerk119FnCmd::ErrCrc);
    EXPECT_EQ(peer.count(0x5C), reads + 3);

    // A late answer left on the line is not taken for the next command's.
    peer.line().write(MercuryPeer::answer(0x5C, hx("01000200aaaa")));
    QThread::msleep(30);
    peer.setParam(1, hx("0100"));
    EXPECT_EQ(link.getParamKKT(1, &v), 0);
    EXPECT_EQ(v, hx("0100"));

    // The register dies halfway through its answer to a document part.
    peer.dieIn(0x53);
    EXPECT_EQ(link.dokument(hx("04000000"), 1000), FrMerk119FnCmd::ErrTimeout);
    EXPECT_EQ(peer.count(0x53), 1);
}

TEST_F(MercLinkFx, SpeedAndPortSearch)
{
    z7test::TempDevDir dev;
    SerialPortList::setDevDir(dev.path());
    z7test::PtyPeer silent, scale;
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS0"), silent.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS2"), scale.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.serial()));
    Rs232::setPortGiven(QStringLiteral("scale"), QStringLiteral("ttyS2"));
    peer.setSpeed(57600);

    // 38400 is no speed of the list: nothing sent, no search.
    EXPECT_EQ(link.setLink(38400, 100), FrMerk119FnCmd::ErrNoLink);
    DebugLog dbg;
    ASSERT_EQ(link.open(rec(QStringLiteral("ttyUSB0"), 38400, QStringLiteral("По текущему порту"))), 0);
    EXPECT_EQ(link.curSpeed, 57600);
    QStringList tried;
    for (const QString &l : dbg.with(QStringLiteral("findBaud<:")))
        tried << l.section(QLatin1Char(' '), -1);
    EXPECT_EQ(tried, (QStringList{"9600", "19200", "57600"}));
    EXPECT_TRUE(log().contains(QStringLiteral("   ФР найден. Порт ttyUSB0, скорость 57600.")));
    EXPECT_TRUE(log().contains(QStringLiteral("   ФР не найден. Порт ttyUSB0 , скорость 9600")));
    link.close();

    // All ports: the configured one at every speed first, then the others,
    // never the scale's port.
    SysLog::loadMsgList.clear();
    dbg.clear();
    ASSERT_EQ(link.open(rec(QStringLiteral("ttyS0"), 9600, QStringLiteral("По всем портам"))), 0);
    EXPECT_EQ(link.curPort, QStringLiteral("ttyUSB0"));
    const QStringList lost = log().filter(QStringLiteral("не найден"));
    ASSERT_GE(lost.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lost.at(i).contains(QStringLiteral("ttyS0"))) << lost.at(i).toStdString();
    EXPECT_TRUE(scale.readQuiet(50).isEmpty());
    link.close();

    // A port that does not open.
    EXPECT_EQ(link.open(rec(QStringLiteral("ttyS9"), 9600, QStringLiteral("Не искать"))), FrMerk119FnCmd::ErrOpen);
    EXPECT_FALSE(log().filter(QStringLiteral("Ошибка открытия порта.")).isEmpty());
    EXPECT_EQ(link.getLastError(FrMerk119FnCmd::ErrOpen), QStringLiteral("Меркурий-119Ф. Ошибка открытия порта"));

    // Other interfaces.
    TypeDopOborudFrParam p = rec(QStringLiteral("ttyS0"), 9600, QString());
    p.interface = 3;
    EXPECT_EQ(link.open(p), FrMerk119FnCmd::ErrBt);
    EXPECT_EQ(link.execCmd(0x5C, hx("0100"), nullptr, 100), FrMerk119FnCmd::ErrBt);
    p.interface = 0;
    EXPECT_EQ(link.open(p), FrMerk119FnCmd::ErrEth);
    p.interface = 4;
    EXPECT_EQ(link.open(p), FrMerk119FnCmd::ErrIface);
}
