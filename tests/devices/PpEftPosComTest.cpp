// The EFTPOS driver on a serial line: the sessions, frames and retries
// against a terminal scripted on the master side of a pseudo-terminal pair.
#include "EftPosPeer.h"
#include "devices/DeviceParams.h"
#include "devices/PpEftPos.h"
#include "devices/Rs232.h"
#include "devices/SerialPortList.h"
#include "common/SysLog.h"
#include "support/GlobalsGuard.h"
#include "support/PtyPeer.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using z7test::PtyPeer;

namespace {

const char ENQ = 0x05, ACK = 0x06, EOT = 0x04, NAK = 0x15, DLE = 0x10, STX = 0x02, ETX = 0x03;

QByteArray frame(const QByteArray &msg, bool badLrc = false)
{
    char lrc = 0;
    for (char c : msg)
        lrc ^= c;
    if (badLrc)
        lrc ^= 0x55;
    return QByteArray(1, DLE) + STX + msg + DLE + ETX + lrc;
}

// The terminal's behaviour, shared with the peer's thread.
struct Script {
    int silentEnq = 0;       // ENQs left unanswered
    int nakFrames = 0;       // command frames answered by NAK
    int badLrc = 0;          // answer frames sent with a wrong LRC
    bool cutMidFrame = false; // the answer stops after a few bytes
    QByteArray answer;       // the answer message
    QByteArray beforeAck;    // sent once before the ACK of the first ENQ
    QList<QByteArray> commands;
    QByteArray seen;         // every control byte the driver sent
};

// A scripted EFTPOS terminal: takes one command frame, then answers.
PtyPeer::Rule terminal(std::shared_ptr<Script> s, std::shared_ptr<QMutex> m)
{
    enum State { WaitEnq, WaitFrame, WaitEot, WaitAck1, WaitAck2, Done };
    auto st = std::make_shared<State>(WaitEnq);
    return [s, m, st](QByteArray &pending) -> QByteArray {
        QMutexLocker lock(m.get());
        QByteArray out;
        while (!pending.isEmpty()) {
            if (*st == WaitFrame && pending.at(0) != DLE) {
                s->seen += pending.at(0);
                pending.remove(0, 1);
                continue;
            }
            if (*st == WaitFrame) {
                const int etx = pending.indexOf(ETX, 2);
                if (etx < 0 || pending.size() < etx + 2)
                    return out;
                s->commands << pending.mid(2, etx - 3);
                pending.remove(0, etx + 2);
                if (s->nakFrames > 0) {
                    --s->nakFrames;
                    out += NAK;
                } else {
                    out += ACK;
                    *st = WaitEot;
                }
                continue;
            }
            const char b = pending.at(0);
            pending.remove(0, 1);
            s->seen += b;
            switch (*st) {
            case WaitEnq:
                if (b == ENQ) {
                    if (s->silentEnq > 0) {
                        --s->silentEnq;
                    } else {
                        out += s->beforeAck;
                        s->beforeAck.clear();
                        out += ACK;
                        *st = WaitFrame;
                    }
                }
                break;
            case WaitEot:
                if (b == EOT && !s->answer.isEmpty()) {
                    out += ENQ;
                    *st = WaitAck1;
                }
                break;
            case WaitAck1:
            case WaitAck2:
                if (b == ACK && *st == WaitAck2) {
                    out += EOT;
                    *st = Done;
                } else if (b == ACK || b == NAK) {
                    if (s->cutMidFrame) {
                        out += frame(s->answer).left(6);
                        *st = Done;
                    } else {
                        out += frame(s->answer, s->badLrc > 0);
                        if (s->badLrc > 0)
                            --s->badLrc;
                        *st = WaitAck2;
                    }
                }
                break;
            default:
                break;
            }
        }
        return out;
    };
}

class PpEftPosCom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.isOpen());
        parm.name = QStringLiteral("EFTPOS");
        parm.interface = 1;
        parm.comPort = peer.slave();
        parm.comSpeed = 9600;
        parm.answerTimeoutSec = 2;
        parm.terminalId = QStringLiteral("12345678");
        pp.ppName = QStringLiteral("Пинпад");
        pp.tmtEnqMs = 300;
        pp.tmtSessionMs = 300;
        pp.testLinkPauseMs = 10;
        pp.tmtAnsMs = 1000;
    }
    void play() { peer.answer(terminal(s, m)); }
    // The driver's last byte reaches the terminal a moment later.
    bool endsWithEot()
    {
        for (int i = 0; i < 100; ++i) {
            if (state().seen.endsWith(EOT))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    Script state()
    {
        QMutexLocker lock(m.get());
        return *s;
    }

    z7test::GlobalsGuard g;
    PtyPeer peer;
    TypePinpadParam parm;
    PpEftPos pp;
    std::shared_ptr<Script> s = std::make_shared<Script>();
    std::shared_ptr<QMutex> m = std::make_shared<QMutex>();
};

} // namespace

TEST_F(PpEftPosCom, LoginFrameAndAnswer)
{
    s->answer = QByteArray("31001234567800");
    play();
    ASSERT_TRUE(pp.init(parm)) << pp.getLastMsg().toStdString();
    const Script got = state();
    ASSERT_EQ(got.commands.size(), 1);
    EXPECT_EQ(frame(got.commands.at(0)).toHex(' '),
              QByteArray("10 02 33 30 30 30 31 32 33 34 35 36 37 38 30 30 10 03 0b"));
    EXPECT_EQ(frame(s->answer).toHex(' '), QByteArray("10 02 33 31 30 30 31 32 33 34 35 36 37 38 30 30 10 03 0a"));
    EXPECT_EQ(pp.pktAns, s->answer);
    // ENQ, the command's EOT, the ACK of the session and of the frame; the
    // terminal's EOT ends it, the driver sends none after.
    EXPECT_EQ(got.seen, QByteArray(1, ENQ) + EOT + ACK + ACK);
}

TEST_F(PpEftPosCom, SessionAndFrameRetries)
{
    struct Case {
        const char *name;
        int silentEnq, nakFrames, badLrc;
        int rc;
        const char *msg;
    };
    const Case cases[] = {
        {"ENQ answered at the third try", 2, 0, 0, 0, ""},
        {"ENQ silent three times", 3, 0, 0, 20, "Ошибка открытия сессии передачи"},
        {"NAK twice, then taken", 0, 2, 0, 0, ""},
        {"NAK three times", 0, 3, 0, 23, "Не принят пакет команды"},
        {"wrong LRC, then the repeated frame", 0, 0, 1, 0, ""},
        {"three frames with a wrong LRC", 0, 0, 3, 24, "Не принят пакет ответа"},
    };
    ASSERT_TRUE(pp.init(parm) == false); // nobody plays the terminal yet
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.stop();
        {
            QMutexLocker lock(m.get());
            *s = Script();
            s->silentEnq = c.silentEnq;
            s->nakFrames = c.nakFrames;
            s->badLrc = c.badLrc;
            s->answer = QByteArray("31001234567800");
        }
        peer.readQuiet(50);
        play();
        pp.lastMsgText.clear();
        pp.pktAns.clear();
        int rc = pp.putCmd(QStringLiteral("30"), QString());
        if (rc == 0)
            rc = pp.getAns();
        EXPECT_EQ(rc, c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(pp.pktAns, QByteArray("31001234567800"));
        } else {
            EXPECT_TRUE(pp.getLastMsg().contains(QString::fromUtf8(c.msg))) << pp.getLastMsg().toStdString();
            EXPECT_TRUE(endsWithEot());
            // A frame that failed its check is never the answer.
            EXPECT_TRUE(pp.pktAns.isEmpty());
        }
    }
}

TEST_F(PpEftPosCom, TerminalSilentMidFrame)
{
    s->answer = QByteArray("31001234567800");
    s->cutMidFrame = true;
    play();
    EXPECT_FALSE(pp.init(parm));
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Превышен таймаут приема")));
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Пинпад: Нет связи.")));
    EXPECT_TRUE(endsWithEot());
}

TEST_F(PpEftPosCom, SessionLinkCheck)
{
    s->answer = QByteArray("31001234567800");
    play();
    ASSERT_TRUE(pp.init(parm)) << pp.getLastMsg().toStdString();
    // The terminal takes the session: ENQ, then EOT, nothing else.
    auto again = [this](int silentEnq) {
        peer.stop();
        {
            QMutexLocker lock(m.get());
            *s = Script();
            s->silentEnq = silentEnq;
        }
        play();
        pp.lastMsgText.clear();
    };
    again(0);
    EXPECT_EQ(pp.testLinkCnlEft(), 0);
    EXPECT_TRUE(endsWithEot());
    EXPECT_EQ(state().seen, QByteArray(1, ENQ) + EOT);
    // A silent terminal: 22.
    again(3);
    EXPECT_EQ(pp.testLinkCnlEft(), 22);
    EXPECT_FALSE(pp.getLastMsg().isEmpty());
}

TEST_F(PpEftPosCom, AWriteErrorReopensThePort)
{
    // The port is a name in the device folder; the adapter drops off and
    // comes back as a fresh line under the same name.
    struct DevFolder : z7test::TempDevDir {
        DevFolder() { SerialPortList::setDevDir(path()); }
        ~DevFolder()
        {
            SerialPortList::setDevDir(QString());
            Rs232::clearPortsGiven();
        }
    } dev;
    ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.slave()));
    parm.comPort = QStringLiteral("ttyUSB0");
    s->answer = QByteArray("31001234567800");
    play();
    ASSERT_TRUE(pp.init(parm)) << pp.getLastMsg().toStdString();
    peer.hangUp();
    PtyPeer fresh;
    ASSERT_TRUE(fresh.isOpen());
    QFile::remove(dev.path() + QStringLiteral("/ttyUSB0"));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), fresh.slave()));
    {
        QMutexLocker lock(m.get());
        *s = Script();
        s->answer = QByteArray("31001234567800");
    }
    fresh.answer(terminal(s, m));
    pp.retryWriteMs = 10;
    pp.pktAns.clear();
    ASSERT_EQ(pp.putCmd(QStringLiteral("30"), QString()), 0) << pp.getLastMsg().toStdString();
    ASSERT_EQ(pp.getAns(), 0);
    EXPECT_EQ(pp.pktAns, QByteArray("31001234567800"));
    EXPECT_EQ(state().commands.size(), 1);
    // No line at all any more: the port cannot be opened again.
    fresh.hangUp();
    QFile::remove(dev.path() + QStringLiteral("/ttyUSB0"));
    pp.lastMsgText.clear();
    EXPECT_EQ(pp.putCmd(QStringLiteral("30"), QString()), 10);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("порт"))) << pp.getLastMsg().toStdString();
}

// FIXED: any byte was taken as the terminal's ACK or ENQ, so what a late
// answer left on the line opened the next command's sessions, and its frame
// was read as that command's answer: a payment the terminal declined could
// be taken as approved.
TEST_F(PpEftPosCom, ALateAnswerIsNoAnswerToTheNextCommand)
{
    g.keep(SysLog::flLoadMsg);
    g.keep(SysLog::loadMsgList);
    SysLog::flLoadMsg = true;
    const QByteArray approved = z7test::eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"));
    const QByteArray declined = z7test::eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ"));
    struct Case {
        const char *name;
        QByteArray late;    // what the earlier payment's terminal sends after the driver gave up
        bool inSession;     // it comes while the next command waits for its ACK, not before
    };
    const Case cases[] = {
        {"its session and frame", QByteArray(1, ENQ) + frame(approved) + EOT, false},
        {"acknowledgements, then its session", QByteArray(1, ACK) + ACK + ENQ + frame(approved) + EOT, false},
        {"its session and frame while the next command opens", QByteArray(1, ENQ) + frame(approved) + EOT, true},
    };
    ASSERT_FALSE(frame(approved).contains(ACK));
    s->answer = QByteArray("31001234567800");
    play();
    ASSERT_TRUE(pp.init(parm)) << pp.getLastMsg().toStdString();
    pp.tmtAnsMs = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The terminal takes the payment and does not answer in time.
        peer.stop();
        {
            QMutexLocker lock(m.get());
            *s = Script();
        }
        play();
        ASSERT_EQ(pp.putCmd(QStringLiteral("10"), QStringLiteral("000000001234")), 0) << pp.getLastMsg().toStdString();
        ASSERT_EQ(pp.getAns(), 12);
        // Its approval comes when nobody waits for it any more.
        if (!c.inSession) {
            ASSERT_TRUE(peer.write(c.late));
            QThread::msleep(100);
        }
        peer.stop();
        {
            QMutexLocker lock(m.get());
            *s = Script();
            s->answer = declined;
            if (c.inSession)
                s->beforeAck = c.late;
        }
        play();
        SysLog::loadMsgList.clear();
        pp.lastMsgText.clear();
        pp.pktAns.clear();
        // The next payment gets the terminal's own answer to it.
        const int sent = pp.putCmd(QStringLiteral("10"), QStringLiteral("000000001234"));
        EXPECT_EQ(sent, 0) << pp.getLastMsg().toStdString();
        const int got = sent == 0 ? pp.getAns() : sent;
        EXPECT_EQ(got, 0) << pp.getLastMsg().toStdString();
        EXPECT_EQ(pp.pktAns, got == 0 ? declined : QByteArray());
        EXPECT_EQ(state().commands.size(), 1);
        bool told = false;
        for (const QString &l : SysLog::loadMsgList)
            told = told || l.contains(QStringLiteral("байт прежнего обмена"));
        EXPECT_TRUE(told);
    }
}
