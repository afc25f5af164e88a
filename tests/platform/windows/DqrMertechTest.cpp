// The Mertech QR display against a pseudo-terminal: the frames it sends,
// the port failure, the waits on a test clock and the link test's sequence.
#include "platform/windows/devices/DqrMertech.h"
#include "platform/windows/devices/WinDqr.h"

#include "common/SysLog.h"
#include "devices/SerialPortList.h"
#include "support/PtyPeer.h"

#include <QTemporaryDir>

#include <QTextCodec>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using z7test::PtyPeer;

namespace {

TypeDopOborudDqrParam parm(const QString &port)
{
    TypeDopOborudDqrParam p;
    p.name = QStringLiteral("Mertech");
    p.port = port;
    p.speed = 115200;
    return p;
}

TEST(DqrMertech, FramesOnTheLine)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.isOpen());
    DqrMertech d;
    ASSERT_TRUE(d.init(parm(peer.slave())));
    const QString link300 = QStringLiteral("https://qr.example.com/") + QString(277, QLatin1Char('a'));
    ASSERT_EQ(link300.size(), 300);
    const QString cyr = QStringLiteral("Оплата №5");
    // A character outside the code page's reach, of two UTF-16 units.
    const QString wide = QStringLiteral("pay\U0001F600me");
    const QByteArray wideBytes = QTextCodec::codecForName("Windows-1251")->fromUnicode(wide);
    QByteArray wideLen(2, '\0');
    wideLen[0] = char(wideBytes.size() >> 8);
    wideLen[1] = char(wideBytes.size() & 0xFF);
    struct Case {
        const char *what;
        std::function<void()> call;
        QByteArray frame;
    } cases[] = {
        {"clear", [&] { d.clear(); }, QByteArray::fromHex("02F003434C5303")},
        {"putOK", [&] { d.putOK(); }, QByteArray::fromHex("02F003636F727265637403")},
        {"putERROR", [&] { d.putERROR(); }, QByteArray::fromHex("02F0036D697374616B6503")},
        {"testPo", [&] { d.testPo(); }, QByteArray::fromHex("02F0033044313330323F03")},
        {"setQR empty", [&] { d.setQR(QString()); }, QByteArray::fromHex("02F2020000" "02F203")},
        {"setQR 300", [&] { d.setQR(link300); },
         QByteArray::fromHex("02F202012C") + link300.toLatin1() + QByteArray::fromHex("02F203")},
        {"setQR cyrillic", [&] { d.setQR(cyr); },
         QByteArray::fromHex("02F2020009") + QTextCodec::codecForName("Windows-1251")->fromUnicode(cyr)
             + QByteArray::fromHex("02F203")},
        // FIXED: the length counted the text's UTF-16 units, not its bytes
        {"setQR wide", [&] { d.setQR(wide); },
         QByteArray::fromHex("02F202") + wideLen + wideBytes + QByteArray::fromHex("02F203")},
    };
    for (const Case &c : cases) {
        c.call();
        EXPECT_TRUE(peer.expect(c.frame, 2000)) << c.what;
    }
    // prog sends nothing and says the display has no such operation.
    EXPECT_EQ(d.prog(QStringLiteral("что угодно")), 1);
    EXPECT_FALSE(d.progErr.isEmpty());
    d.clear();
    EXPECT_TRUE(peer.expect(QByteArray::fromHex("02F003434C5303"), 2000));
    d.term();
}

TEST(DqrMertech, APortThatCannotBeOpenedAndAClosedPort)
{
    DqrMertech d;
    // Before init nothing is written and nothing fails.
    d.clear();
    d.setQR(QStringLiteral("x"));
    EXPECT_FALSE(d.rs.isOpen());
    // A port name without a folder is an entry of the port folder, here an
    // empty one.
    QTemporaryDir ports;
    const QString keptDir = SerialPortList::devDir();
    SerialPortList::setDevDir(ports.path());
    const bool keptFl = SysLog::flLoadMsg;
    const QStringList keptMsgs = SysLog::loadMsgList;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_FALSE(d.init(parm(QStringLiteral("ttyS9"))));
    const QStringList logged = SysLog::loadMsgList;
    SysLog::flLoadMsg = keptFl;
    SysLog::loadMsgList = keptMsgs;
    SerialPortList::setDevDir(keptDir);
    EXPECT_EQ(logged, (QStringList{QStringLiteral("   Инициализация."),
                                   QStringLiteral("Дисплей QR-кода: ttyS9, 115200. Ошибка открытия порта: ttyS9.")}));
    std::unique_ptr<DqrPok> made(makeWinDqr(QStringLiteral("Mertech")));
    EXPECT_TRUE(qobject_cast<DqrMertech *>(made.get()));
    EXPECT_EQ(makeWinDqr(QStringLiteral("Симулятор")), nullptr);
}

// The waits of the link test and its sequence.
class RecMertech : public DqrMertech
{
public:
    QStringList calls;
    void clear() override { calls << QStringLiteral("clear"); }
    void testPo() override { calls << QStringLiteral("testPo"); }
    void putOK() override { calls << QStringLiteral("putOK"); }
    void putERROR() override { calls << QStringLiteral("putERROR"); }
    void setQR(const QString &t) override { calls << QStringLiteral("setQR ") + t; }
    void waitTimeout(int ms) override { calls << QStringLiteral("wait %1").arg(ms); }
};

TEST(DqrMertech, TheWaitsAndTheLinkTest)
{
    // A clock that moves one millisecond at each reading: a wait of n
    // rounds of t reads n * (t + 1) times.
    DqrMertech d;
    qint64 now = 0;
    d.clock = [&now] { return now++; };
    struct Case {
        int ms;
        qint64 reads;
    } cases[] = {{999, 1000}, {1000, 2 * 501}, {1499, 2 * 501}, {0, 2}};
    for (const Case &c : cases) {
        const qint64 from = now;
        d.waitTimeout(c.ms);
        EXPECT_EQ(now - from, c.reads) << c.ms;
    }
    RecMertech r;
    r.testLink();
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("wait 3000"), QStringLiteral("clear"), QStringLiteral("wait 3000"),
                                    QStringLiteral("testPo"), QStringLiteral("wait 3000"), QStringLiteral("putOK"),
                                    QStringLiteral("wait 3000"), QStringLiteral("putERROR"),
                                    QStringLiteral("wait 3000"), QStringLiteral("clear"),
                                    QStringLiteral("setQR ") + DqrPok::sampleLink(), QStringLiteral("wait 6000"),
                                    QStringLiteral("clear")}));
}

} // namespace
