// The EFTPOS driver over loopback TCP: the message stream, the operations
// against a scripted terminal, the slips in the receipt and on the register,
// the cancel key and the log lines.
#include "BankReceipt.h"
#include "EftPosPeer.h"
#include "RecProgress.h"
#include "RecSlipFr.h"
#include "journal/JrnModelTestUtil.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "support/ClosedPort.h"
#include "support/GlobalsGuard.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/PpEftPos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace z7test;

namespace {

class PpEftPosTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model.init());
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        g.keep(fiscReg);
        fiscReg = &slipFr;
        parm.name = QStringLiteral("EFTPOS");
        parm.interface = 0;
        parm.ipAddress = QStringLiteral("127.0.0.1");
        parm.ipPort = peer.port();
        parm.connectTimeoutSec = 2;
        parm.answerTimeoutSec = 2;
        parm.terminalId = QStringLiteral("12345678");
        parm.isMain = true;
        pp.ppName = QStringLiteral("Пинпад");
    }
    void TearDown() override
    {
        setOperationProgressHook(OperationProgressHook());
        qDeleteAll(owned);
    }
    bool start()
    {
        peer.reply({eftMsg("31")});
        return pp.init(parm);
    }
    // A window that records, with the cancel key at hand.
    void withWindow()
    {
        setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()> cancel) {
            cancelKey = cancel;
            states << QStringLiteral("title ") + title;
            return new RecProgress(&states);
        });
    }
    QStringList recs(JrnCurCh *ch, const QString &kind) { return bankRecs(ch, kind); }
    // An open receipt of the type whose records the test reads.
    JrnCurCh *rcpt(int type) { return bankReceipt(&owned, type); }
    bool logged(const QString &part) const { return loadMsgLogged(part); }

    QString dat(const QString &name) const { return g.path(QStringLiteral("dat/") + name); }

    GlobalsGuard g;
    JrnModel m;
    QList<JrnCurCh *> owned;
    EftPosTcpPeer peer;
    TypePinpadParam parm;
    PpEftPos pp;
    RecSlipFr slipFr;
    QStringList states;
    std::function<void()> cancelKey;
};

const QString Slip1 = QStringLiteral("ОПЛАТА\nСУММА 12.34");
const QString Slip2 = QStringLiteral("\nОДОБРЕНО");

} // namespace

// The answers of an uninitialised driver and the messages of an operation.
TEST_F(PpEftPosTcp, ContractOfTheInterface)
{
    // A refused port: init fails and the driver refuses work at once.
    const z7test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    parm.ipPort = closed.port();
    pp.rptPrefix = QStringLiteral("Доп.");
    EXPECT_FALSE(pp.init(parm));
    EXPECT_TRUE(pp.flNoInit);
    EXPECT_EQ(pp.drvName, QStringLiteral("EftPos"));
    JrnCurCh *ch = rcpt(2);
    EXPECT_NE(pp.opl(1234, ch, true, nullptr), 0);
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 0);
    QStringList names;
    pp.getReports(&names);
    EXPECT_EQ(names, (QStringList{"Доп.EFT: Сверка", "Доп.EFT: Краткий отчёт", "Доп.EFT: Полный отчёт"}));
    for (const QString &n : names)
        EXPECT_EQ(pp.execReport(n, ch, nullptr), 3) << n.toStdString();
    pp.lastMsgText = QStringLiteral("как было");
    EXPECT_EQ(pp.execReport(QStringLiteral("EFT: Сверка"), ch, nullptr), 4);
    EXPECT_EQ(pp.lastMsgText, QStringLiteral("как было"));

    // Two messages joined by exactly one CR LF, none before the first.
    pp.lastMsgText.clear();
    pp.lastMsg(0, QStringLiteral("первое"));
    pp.lastMsg(1, QStringLiteral("второе"));
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("первое\r\nвторое"));
}

TEST_F(PpEftPosTcp, ClosedReceiptIsRefusedWithoutAByte)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(peer.commands.size(), 1);
    EXPECT_EQ(peer.commands.value(0), QByteArray("30001234567800"));
    JrnCurCh *ch = rcpt(0);
    EXPECT_EQ(pp.opl(1234, ch, true, nullptr), 1);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Недопустимый тип чека - Чек закрыт."));
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.commands.size(), 1);
}

// FIXED: a refund by reference number, which the terminal cannot do, gave
// the message of the operation before as its reason.
TEST_F(PpEftPosTcp, RefundByNumberIsRefusedWithItsOwnReason)
{
    ASSERT_TRUE(start());
    peer.reply({eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ")), eft32(Slip1, true)});
    ASSERT_EQ(pp.opl(1234, rcpt(2), true, nullptr), 5);
    const int sent = peer.commands.size();
    JrnCurCh *ch = rcpt(3);
    EXPECT_EQ(pp.vzvRrn(ch, true, 1234, QStringLiteral("123456789012"), true, nullptr), 1);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Возврат по номеру ссылки терминалом не поддерживается."));
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.commands.size(), sent);
    EXPECT_TRUE(recs(ch, QStringLiteral("BANKCHEK")).isEmpty());
}

// The message stream: several answers in a block, an answer over several
// reads, short and broken messages.
TEST_F(PpEftPosTcp, AnswerStream)
{
    ASSERT_TRUE(start());
    // Two answers in one block: two getAns, one read.
    peer.reply({eftMsg("5M", QStringLiteral("ВСТАВЬТЕ")), eftMsg("50")});
    ASSERT_EQ(pp.putCmd(QStringLiteral("21"), QString()), 0);
    ASSERT_EQ(pp.getAns(), 0);
    EXPECT_EQ(pp.pktAns, eftMsg("5M", QStringLiteral("ВСТАВЬТЕ")));
    EXPECT_EQ(pp.rcvBlock.size(), pp.rcvPos + eftMsg("50").size());
    ASSERT_EQ(pp.getAns(), 0);
    EXPECT_EQ(pp.pktAns, eftMsg("50"));

    // One answer in two segments, the rest 300 ms later: one whole message.
    const QByteArray whole = eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"));
    peer.reply(QList<EftChunk>{{whole.left(14), 0}, {whole.mid(14), 300}});
    ASSERT_EQ(pp.putCmd(QStringLiteral("21"), QString()), 0);
    ASSERT_EQ(pp.getAns(), 0);
    EXPECT_EQ(pp.pktAns, whole);

    // A length that is not two hexadecimal digits: 30, and the next receive
    // reads anew. FIXED: a sign or a blank took a length never sent.
    for (const char *len : {"ZZ", "-1", " F", "+F", "F "}) {
        pp.lastMsgText.clear();
        peer.reply(QList<EftChunk>{{QByteArray("600012345678") + len + "0000", 0}, {eftMsg("54"), 300}});
        ASSERT_EQ(pp.putCmd(QStringLiteral("21"), QString()), 0) << len;
        EXPECT_EQ(pp.getAns(), 30) << len;
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Ошибка преобразования длины"))) << len;
        ASSERT_EQ(pp.getAns(), 0) << len;
        EXPECT_EQ(pp.pktAns, eftMsg("54")) << len;
    }

    // 13 bytes, then silence: 24 after the answer time.
    pp.tmtAnsMs = 500;
    peer.reply({QByteArray("6000123456780")});
    ASSERT_EQ(pp.putCmd(QStringLiteral("21"), QString()), 0);
    EXPECT_EQ(pp.getAns(), 24);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Не принят пакет ответа")));
}

// Bytes of an exchange that went wrong are never an answer to the next one:
// the tail of a message whose length broke, or an approval that came after
// its payment timed out, would pay the next receipt with nobody charged.
TEST_F(PpEftPosTcp, StaleBytesOfAFailedExchangeAnswerNothing)
{
    struct Case {
        const char *name;
        QList<EftChunk> first;
        int firstRc;
        int settleMs;   // time the test lets pass before the next payment
    };
    const QByteArray staleApproval = eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")) + eft32(Slip1, true);
    const QList<Case> cases{
        {"tail of a message with a broken length",
         {{eftMsg("50") + QByteArray("5M0012345678ZZ"), 0}, {staleApproval, 50}}, 30, 0},
        {"approval after the time-out", {{eftMsg("50"), 0}, {staleApproval, 1600}}, 24, 1000},
    };
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.reply(c.first);
        JrnCurCh *ch = rcpt(2);
        ASSERT_EQ(pp.opl(1234, ch, true, nullptr), c.firstRc);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < c.settleMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        // The terminal declines the next payment, its answer comes last.
        pp.tmtAnsMs = 2000;
        peer.reply(QList<EftChunk>{{eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ")) + eft32(Slip1, true), 300}});
        JrnCurCh *next = rcpt(2);
        EXPECT_EQ(pp.opl(1234, next, true, nullptr), 5);
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Ошибка авторизации: ОТКАЗ."))) << pp.getLastMsg().toStdString();
        EXPECT_TRUE(recs(next, QStringLiteral("BANKCHEK")).isEmpty());
        pp.tmtAnsMs = 400;
    }
    EXPECT_TRUE(logged(QStringLiteral("байт прежнего обмена")));
}

// A payment or refund the terminal took but never answered may have gone
// through: the cashier is told so, not only that the link failed. A
// terminal that reported its own error has answered.
TEST_F(PpEftPosTcp, UnansweredOperationLeavesItsStateUnknown)
{
    struct Case {
        const char *name;
        int type;
        QList<EftChunk> answer;
        bool closeAfter;
        int rc;
        bool unknown;
    };
    const QByteArray approval = eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"));
    const QList<Case> cases{
        {"silence after 50", 2, {{eftMsg("50"), 0}}, false, 24, true},
        {"refund, silence after 50", 3, {{eftMsg("50"), 0}}, false, 24, true},
        {"broken length", 2, {{QByteArray("600012345678ZZ") + approval.mid(14), 0}}, false, 30, true},
        {"connection closed inside the result", 2, {{eftMsg("50") + approval.left(40), 0}}, true, 24, true},
        {"terminal error 5X", 2, {{eftMsg("5X", QStringLiteral("07КАРТА НЕ ЧИТАЕТСЯ")), 0}}, false, 28, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh connection: one may end with the peer gone.
        PpEftPos drv;
        drv.ppName = QStringLiteral("Пинпад");
        peer.reply({eftMsg("31")});
        ASSERT_TRUE(drv.init(parm));
        drv.tmtAnsMs = 500;
        peer.reply(c.answer, c.closeAfter);
        JrnCurCh *ch = rcpt(c.type);
        EXPECT_EQ(drv.opl(1234, ch, true, nullptr), c.rc);
        EXPECT_EQ(drv.getLastMsg().contains(QStringLiteral("Результат операции на терминале неизвестен")), c.unknown)
            << drv.getLastMsg().toStdString();
        EXPECT_TRUE(recs(ch, QStringLiteral("BANKCHEK")).isEmpty());
        drv.term();
    }

    // The cashier's cancel key stops the wait, not the terminal.
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 10000;
    peer.reply({eftMsg("50")});
    QTimer::singleShot(300, [this] { pp.slOtmena(); });
    EXPECT_EQ(pp.opl(1234, rcpt(2), true, nullptr), 31);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Результат операции на терминале неизвестен")));
}

TEST_F(PpEftPosTcp, PeerClosingMidAnswerPaysNothing)
{
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 1000;
    const QByteArray whole = eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"));
    peer.reply(QList<EftChunk>{{eftMsg("50") + whole.left(40), 0}}, true);
    JrnCurCh *ch = rcpt(2);
    EXPECT_EQ(pp.opl(1234, ch, true, nullptr), 24);
    EXPECT_TRUE(recs(ch, QStringLiteral("BANKCHEK")).isEmpty());
}

// A payment through the scripted terminal, table of answers and results.
TEST_F(PpEftPosTcp, PaymentOutcomes)
{
    struct Case {
        const char *name;
        QList<QByteArray> answers;
        int rc;
        bool slipInReceipt;
        const char *msg;
    };
    const QList<Case> cases{
        {"approved",
         {eftMsg("50"), eftMsg("52"), eftMsg("5M", QStringLiteral("ВВЕДИТЕ ПИН")), eftMsg("53"),
          eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eft32(Slip1, false), eft32(Slip2, true)},
         0, true, ""},
        {"declined 05",
         {eftMsg("50"), eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ")), eft32(Slip1, true)},
         5, false, "Ошибка авторизации: ОТКАЗ."},
        {"no bank answer 96", {eftMsg("50"), eft60(QStringLiteral("96"), QStringLiteral("НЕТ СВЯЗИ"))},
         96, false, "Сбой связи с банком. Не получен ответ."},
        {"declined 03 is not a cancel request",
         {eft60(QStringLiteral("03"), QStringLiteral("ОТКАЗ")), eft32(Slip1, true)}, 103, false,
         "Ошибка авторизации: ОТКАЗ."},
        {"terminal error 5X", {eftMsg("5X", QStringLiteral("07КАРТА НЕ ЧИТАЕТСЯ"))}, 28, false,
         "Ошибка: 07 КАРТА НЕ ЧИТАЕТСЯ"},
        // A response code is its two digits: one cut short after "0", or
        // with a blank or a sign in it, is no approval.
        {"response code cut short",
         {eftMsg("60", QString::fromLatin1(eft60(QStringLiteral("00"), QString()).mid(14, 57)) + QLatin1Char('0')),
          eft32(Slip1, true)}, 1, false,
         "Ошибка авторизации"},
        {"response code with a blank", {eft60(QStringLiteral(" 0"), QStringLiteral("?")), eft32(Slip1, true)}, 1,
         false, "Ошибка авторизации: ?."},
        {"response code with a sign", {eft60(QStringLiteral("+0"), QStringLiteral("?")), eft32(Slip1, true)}, 1,
         false, "Ошибка авторизации: ?."},
        // Approved, but the slip never comes: the card is charged, so the
        // desk is told to cancel it rather than that nothing was paid.
        {"approved without its slip", {eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eftMsg("31")}, 4,
         false, "Ошибка кода ответа"},
    };
    ASSERT_TRUE(start());
    withWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        QFile::remove(dat(QStringLiteral("curchek.jrn")));
        peer.reply(c.answers);
        JrnCurCh *ch = rcpt(2);
        EXPECT_EQ(pp.opl(1234, ch, true, nullptr), c.rc);
        EXPECT_EQ(peer.commands.last(), QByteArray("1000123456780C000000001234"));
        EXPECT_EQ(ch->refusal.toStdString(), "");
        const QStringList bank = recs(ch, QStringLiteral("BANKCHEK"));
        if (c.slipInReceipt) {
            EXPECT_EQ(bank, (QStringList{"ОПЛАТА", "СУММА 12.34", "ОДОБРЕНО"}));
            EXPECT_TRUE(states.contains(QStringLiteral("Пинпад. EFT: ВВЕДИТЕ ПИН.")));
            EXPECT_TRUE(states.contains(QStringLiteral("title Пинпад. Продажа")));
            // The approval is on disk before the driver answers.
            QFile f(dat(QStringLiteral("curchek.jrn")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().contains(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО"))));
        } else {
            EXPECT_TRUE(bank.isEmpty());
            EXPECT_TRUE(pp.getLastMsg().contains(QString::fromUtf8(c.msg))) << pp.getLastMsg().toStdString();
        }
    }
    EXPECT_TRUE(logged(QStringLiteral("->EFTPOS код=10 id=0012345678 длина=0C")));
    EXPECT_TRUE(logged(QStringLiteral("Команда: Продажа")));
    EXPECT_TRUE(logged(QStringLiteral(" сумма=000000001234")));
    EXPECT_TRUE(logged(QStringLiteral("Сообщение 5M: EFTPOS-> код=5M")));
}

TEST_F(PpEftPosTcp, LoginRequestedDuringARefund)
{
    ASSERT_TRUE(start());
    peer.reply({eftMsg("51")});
    peer.reply({eftMsg("31")});
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eft32(Slip1, true)});
    JrnCurCh *ch = rcpt(3);
    EXPECT_EQ(pp.opl(1234, ch, true, nullptr), 0);
    ASSERT_EQ(peer.commands.size(), 4);
    EXPECT_EQ(peer.commands.mid(1).join(' '),
              QByteArray("1400123456780C000000001234 30001234567800 1400123456780C000000001234"));
    EXPECT_EQ(recs(ch, QStringLiteral("BANKCHEK")).size(), 2);
}

// Slips: long lines cut at 32, empty lines dropped, a CR ends the text.
TEST_F(PpEftPosTcp, SlipLines)
{
    ASSERT_TRUE(start());
    const QString line70 = QString(70, QLatin1Char('x'));
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")),
                eft32(line70 + QStringLiteral("\n\nКОНЕЦ\rхвост\nещё"), true)});
    JrnCurCh *ch = rcpt(2);
    EXPECT_EQ(pp.opl(100, ch, true, nullptr), 0);
    EXPECT_EQ(pp.chekLines, (QStringList{QString(32, 'x'), QString(32, 'x'), QString(6, 'x'), "КОНЕЦ"}));
}

// Emergency cancellation: "1A", then "19"; a declined cancellation is no
// cancellation.
TEST_F(PpEftPosTcp, Cancellation)
{
    ASSERT_TRUE(start());
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"), QStringLiteral("REF000000042")),
                eft32(Slip1, true)});
    JrnCurCh *ch = rcpt(2);
    ASSERT_EQ(pp.opl(1234, ch, true, nullptr), 0);

    // "1A" answered by an error, "19" by "54": cancelled without a slip.
    // FIXED: the payment's slip is no slip of the cancellation: nothing is
    // filed as BANKAVR and nothing printed.
    peer.reply({eftMsg("5X", QStringLiteral("12НЕТ"))});
    peer.reply({eftMsg("54")});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 1);
    EXPECT_EQ(peer.commands.value(peer.commands.size() - 2), QByteArray("1A0012345678") + "18REF000000042000000001234");
    EXPECT_EQ(peer.commands.last(), QByteArray("190012345678") + "0CREF000000042");
    EXPECT_TRUE(recs(ch, QStringLiteral("BANKAVR")).isEmpty());
    EXPECT_TRUE(slipFr.printed.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Команда: Отмена")));

    // "1A" refused with its slip, "19" approved with its own: only the
    // approval's slip is filed, and printed twice.
    peer.reply({eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ")), eft32(QStringLiteral("ОТКАЗ 1A"), true)});
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eft32(QStringLiteral("ОТМЕНА\nСУММА 12.34"), true)});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 1);
    EXPECT_EQ(recs(ch, QStringLiteral("BANKAVR")), (QStringList{"ОТМЕНА", "СУММА 12.34"}));
    EXPECT_EQ(slipFr.printed, (QStringList{"ОТМЕНА", "СУММА 12.34", "ОТМЕНА", "СУММА 12.34"}));

    // FIXED: "1A" approved but its slip never comes: cancelled all the same,
    // not reported as failed and not asked again as "19".
    const int sent = peer.commands.size();
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eftMsg("31")});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1);
    EXPECT_EQ(peer.commands.size(), sent + 1);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Чек отмены от терминала не получен.")));

    // Both forms declined with "05": not cancelled, the reason kept.
    peer.reply({eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ ОТМЕНЫ")), eft32(Slip1, true)});
    peer.reply({eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ ОТМЕНЫ")), eft32(Slip1, true)});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 0);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Ошибка авторизации: ОТКАЗ ОТМЕНЫ.")));
}

// FIXED: a driver that holds no reference of a payment (the till restarted
// after the approval) sent "1A" with a blank reference and amount 0, then
// "19" with none, asking the terminal to cancel a transaction it named not.
TEST_F(PpEftPosTcp, NoCancellationWithoutTheReferenceOfThePayment)
{
    ASSERT_TRUE(start());
    JrnCurCh *ch = rcpt(2);
    ASSERT_GE(ch->putRec(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОПЛАТА"))), 0);
    ch->opl2 = 1234;
    const int sent = peer.commands.size();
    peer.reply({eftMsg("54")});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 0);
    EXPECT_EQ(peer.commands.size(), sent);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("номер ссылки операции по карте не известен")))
        << pp.getLastMsg().toStdString();
    EXPECT_TRUE(recs(ch, QStringLiteral("BANKAVR")).isEmpty());
    EXPECT_TRUE(slipFr.printed.isEmpty());
}

TEST_F(PpEftPosTcp, CommitOfATransaction)
{
    ASSERT_TRUE(start());
    pp.urn = QStringLiteral("REF000000042");
    // Answers other than an end are waited past.
    peer.reply({eftMsg("53"), eftMsg("5M", QStringLiteral("ЖДИТЕ")), eftMsg("54")});
    EXPECT_EQ(pp.cmdCommitEft(), 0);
    EXPECT_EQ(peer.commands.last(), QByteArray("260012345678") + "0CREF000000042");
    peer.reply({eftMsg("50")});
    EXPECT_EQ(pp.cmdCommitEft(), 0);
    peer.reply({eftMsg("5X", QStringLiteral("12НЕТ"))});
    EXPECT_EQ(pp.cmdCommitEft(), 28);
}

// The reconciliation of the additional terminal prints its slip in one
// non-fiscal document.
TEST_F(PpEftPosTcp, ReconciliationAndReports)
{
    pp.rptPrefix = QStringLiteral("Доп.");
    pp.ppName = QStringLiteral("Доп. пинпад");
    ASSERT_TRUE(start());
    RecSlipFr dop;
    pp.setFr(&dop);
    peer.reply({eftMsg("5M", QStringLiteral("ЖДИТЕ")), eftMsg("22", QString(43, QLatin1Char('0'))),
                eft32(QStringLiteral("СВЕРКА ИТОГОВ\nИТОГО 0.00"), true)});
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.EFT: Сверка"), nullptr, nullptr), 0);
    EXPECT_EQ(peer.commands.last(), QByteArray("21001234567800"));
    EXPECT_EQ(dop.printed, (QStringList{"open 6", "СВЕРКА ИТОГОВ", "ИТОГО 0.00", "close"}));
    EXPECT_TRUE(logged(QStringLiteral("Ответ: Закрытие смены")));

    // The short report: "25" with "2"; anything but a slip part fails with 26.
    peer.reply({eftMsg("50")});
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.EFT: Краткий отчёт"), nullptr, nullptr), 26);
    EXPECT_EQ(peer.commands.last(), QByteArray("250012345678012"));
    // A login request: the login, "25" again, the slip printed.
    peer.reply({eftMsg("51")});
    peer.reply({eftMsg("31")});
    peer.reply({eft32(QStringLiteral("КРАТКИЙ"), true)});
    dop.printed.clear();
    const int before = peer.commands.size();
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.EFT: Краткий отчёт"), nullptr, nullptr), 0);
    EXPECT_EQ(peer.commands.mid(before).join(' '), QByteArray("250012345678012 30001234567800 250012345678012"));
    EXPECT_EQ(dop.printed, (QStringList{"open 6", "КРАТКИЙ", "close"}));
    peer.reply({eft32(QStringLiteral("ОТЧЁТ"), true)});
    dop.printed.clear();
    EXPECT_EQ(pp.execReport(QStringLiteral("Доп.EFT: Полный отчёт"), nullptr, nullptr), 0);
    EXPECT_EQ(peer.commands.last(), QByteArray("250012345678013"));
    EXPECT_EQ(dop.printed, (QStringList{"open 6", "ОТЧЁТ", "close"}));
}

// The reconciliation and the reports whose slip the register does not
// print are failed reports (32) with the register's text in the last
// message; a terminal that hangs up in the middle of the answer fails them
// too. An emergency cancellation whose copies do not print stands.
TEST_F(PpEftPosTcp, FailedReportPrintsAndHangUpsReachTheCaller)
{
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 1000;
    RecSlipFr dop;
    dop.lineRc = 14;
    pp.setFr(&dop);
    const struct {
        const char *rpt;
        QList<QByteArray> answer;
    } cases[] = {
        {"EFT: Сверка", {eftMsg("22", QString(43, QLatin1Char('0'))), eft32(QStringLiteral("СВЕРКА ИТОГОВ"), true)}},
        {"EFT: Краткий отчёт", {eft32(QStringLiteral("ОТЧЁТ"), true)}},
        {"EFT: Полный отчёт", {eft32(QStringLiteral("ОТЧЁТ"), true)}},
    };
    for (const auto &c : cases) {
        peer.reply(c.answer);
        EXPECT_EQ(pp.execReport(QString::fromUtf8(c.rpt), nullptr, nullptr), 32) << c.rpt;
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Чек терминала не напечатан: Нет бумаги")))
            << c.rpt << " " << pp.getLastMsg().toStdString();
    }
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО"), QStringLiteral("REF000000042")),
                eft32(Slip1, true)});
    JrnCurCh *ch = rcpt(2);
    ASSERT_EQ(pp.opl(1234, ch, true, nullptr), 0);
    // FIXED: a cancellation confirmed by "54" brings no slip to print; the
    // copies that fail are those of a cancellation approved with its slip.
    peer.reply({eftMsg("5X", QStringLiteral("12НЕТ"))});
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eft32(QStringLiteral("ОТМЕНА"), true)});
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 1);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Чек терминала не напечатан: Нет бумаги")));

    // The terminal hangs up halfway through its answer.
    dop.lineRc = 0;
    dop.printed.clear();
    for (const auto &c : cases) {
        const QByteArray whole = c.answer.last();
        peer.reply(QList<EftChunk>{{whole.left(whole.size() / 2), 0}}, true);
        EXPECT_NE(pp.execReport(QString::fromUtf8(c.rpt), nullptr, nullptr), 0) << c.rpt;
    }
    EXPECT_TRUE(dop.printed.isEmpty());
}

// "SBROS" is ignored without a window and cancels the wait with one.
TEST_F(PpEftPosTcp, CancelKey)
{
    ASSERT_TRUE(start());
    pp.pkHandle(QStringLiteral("SBROS"));
    EXPECT_FALSE(pp.flOtmena);

    pp.tmtAnsMs = 10000;
    withWindow();
    peer.reply({eftMsg("50")});
    QTimer::singleShot(300, [this] { pp.pkHandle(QStringLiteral("SBROS")); });
    JrnCurCh *ch = rcpt(2);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(pp.opl(1234, ch, true, nullptr), 31);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Отмена оператором")));
    EXPECT_FALSE(pp.flOtmena);
}

// Run by PowerCutAfterTheApproval in a child process: pays against the
// parent's terminal in the parent's work folder and dies the moment the
// driver answers.
TEST_F(PpEftPosTcp, DISABLED_PowerCutChild)
{
    const QList<QByteArray> arg = qgetenv("Z7_EFT_POWERCUT").split(';');
    ASSERT_EQ(arg.size(), 2);
    parm.ipPort = arg.at(0).toInt();
    srabPath = QString::fromLocal8Bit(arg.at(1));
    ASSERT_TRUE(pp.init(parm));
    JrnCurCh *ch = rcpt(2);
    if (pp.opl(1234, ch, true, nullptr) == 0)
        ::raise(SIGKILL);
    ::_exit(3);
}

// A till killed right after the terminal approved finds the slip of the
// approval in its receipt file.
TEST_F(PpEftPosTcp, PowerCutAfterTheApproval)
{
    peer.reply({eftMsg("31")});
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eft32(Slip1, true)});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("Z7_EFT_POWERCUT"), QStringLiteral("%1;%2").arg(peer.port()).arg(g.workDir()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PpEftPosTcp.DISABLED_PowerCutChild")});
    QElapsedTimer t;
    t.start();
    while ((child.state() != QProcess::NotRunning || t.elapsed() < 100) && t.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(child.state(), QProcess::NotRunning);
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().right(2000).constData();
    QFile f(dat(QStringLiteral("curchek.jrn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОПЛАТА"))));
    EXPECT_TRUE(saved.contains(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("СУММА 12.34"))));
}
