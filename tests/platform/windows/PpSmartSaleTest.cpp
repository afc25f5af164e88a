// The SmartSale serial driver against a scripted terminal on a
// pseudo-terminal: start-up and identifier, the link's acknowledgements,
// judgement of answers and the cancel key, payments with their receipt
// records, the emergency cancellation and the bank reports.
#include "SmartSaleEnv.h"

#include "devices/SerialDeviceUtil.h"
#include "support/DebugCapture.h"

#include "common/StatusNames.h"
#include "journal/FrTypeBankChek.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "platform/windows/smartsale/PpSmartSale.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>


using namespace sstest;

namespace {

// The second line holds the reference: the digits after its colon are expected in the RRN record,
// while all three lines go into the receipt as BANKCHEK records.
const QStringList Slip{QStringLiteral("ОПЛАТА"), QStringLiteral("НОМЕР ССЫЛКИ RRN: 123456789012"),
                       QStringLiteral("ОДОБРЕНО")};

// The driver opens the slave end of a pseudo-terminal under a device name, and the scripted
// terminal at the other end answers its requests. A test sets a script, runs an operation, then
// looks at the request fields, the acknowledgements and the receipt records. The peer is declared
// before the terminal that is built on it, and the driver last, so it is destroyed first.
class SmartSaleFix : public ::testing::Test
{
protected:
    SmartSaleFix() : env(QStringLiteral(":/data/tab/kppsmartsale.xml")), term(peer) {}
    void SetUp() override
    {
        ASSERT_TRUE(peer.isOpen());
        // The name in the parameters leads to the pseudo-terminal through this link, so it must
        // exist before init() opens the port.
        ASSERT_TRUE(dev.link(QStringLiteral("ttyS7"), peer.slave()));
        term.start();
        // By default every request is approved with status 1 and the common slip, which also lets
        // the link test in init() succeed. A test replaces the script for anything else.
        term.setScript([](const Fields &r) { return answer(r, 1, Slip); });
        parm.name = QStringLiteral("SmartSale");
        parm.interface = 1;
        parm.comPort = QStringLiteral("ttyS7");
        parm.comSpeed = 115200;
        parm.answerTimeoutSec = 2;
        parm.terminalId = QStringLiteral("12345678");
        parm.allowCancel = true;
        parm.isMain = true;
        pp.ppName = QStringLiteral("Пинпад");
        pp.parmTable = env.parmTable;
        // Short pauses keep the tests quick. LateAnswerIsAcknowledgedAndLogged raises drainMs
        // again, because there the driver has to pick up bytes that came before its request.
        pp.drainMs = 30;
        pp.tickMs = 20;
        // The fixed clock makes field 21 of the requests predictable: 20261219101112.
        pp.now = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 11, 12)); };
    }
    void TearDown() override { peer.stop(); }
    // Runs the start-up and then forgets its traffic, so that req(0) and the first acknowledgement
    // belong to the test's own operation. The result of init() is returned, as one test expects
    // the start to fail.
    bool start()
    {
        const bool ok = pp.init(parm);
        // The link test's acknowledgement is on its way.
        QThread::msleep(20);
        term.clear();
        // The list is static and survives from test to test, so messages from before this point
        // would mix with those the operation causes.
        SysLog::loadMsgList.clear();
        return ok;
    }
    // An index past the received requests gives an empty field list, so a request that was not
    // sent fails the comparison instead of crashing.
    Fields req(int i) { return term.reqs().value(i); }

    Env env;
    z7test::PtyPeer peer;
    devtest::DevFolder dev;
    Terminal term;
    TypePinpadParam parm;
    PpSmartSale pp;
};

TEST_F(SmartSaleFix, StartUp)
{
    ASSERT_TRUE(pp.init(parm));
    EXPECT_TRUE(env.logged(QStringLiteral("инициализации завершилась успешно.")));
    term.clear();
    EXPECT_FALSE(pp.flNoInit);
    // The speed is read at the other end of the line, so this shows that the parameter really
    // reached the port.
    EXPECT_EQ(peer.speed(), 115200);
    EXPECT_EQ(pp.lastChek(nullptr), 17);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Операция не реализована"));
    // Unchanged parameters give 0. A new line speed is reported with 1, while a new answer timeout
    // alone still counts as no change.
    EXPECT_EQ(pp.testNewParm(parm), 0);
    TypePinpadParam other = parm;
    other.comSpeed = 9600;
    EXPECT_EQ(pp.testNewParm(other), 1);
    other = parm;
    other.answerTimeoutSec = 90;
    EXPECT_EQ(pp.testNewParm(other), 0);

    struct Case {
        const char *name;
        int interf;
        const char *role;
        const char *msg;
    };
    const Case cases[] = {
        {"ethernet", 0, "Пинпад", "Недопустимый тип интерфейса - 0."},
        {"no options description", 1, "Третий пинпад", "Нет описателя таблицы <Опции>"},
    };
    for (const Case &c : cases) {
        PpSmartSale p2;
        // The role decides which options table is looked up; the second case has a valid interface
        // and fails because its role has none.
        p2.ppName = QString::fromUtf8(c.role);
        TypePinpadParam prm = parm;
        prm.interface = c.interf;
        EXPECT_FALSE(p2.init(prm)) << c.name;
        EXPECT_EQ(p2.initErrText, QString::fromUtf8(c.msg)) << c.name;
        EXPECT_TRUE(p2.flNoInit);
    }
    // Both refused starts ended before any exchange; the first driver's own link test was cleared
    // above.
    EXPECT_TRUE(term.reqs().isEmpty());
}

TEST_F(SmartSaleFix, TerminalIdentifier)
{
    // Configured: sent in the link test; one of 16 characters is not.
    ASSERT_TRUE(start());
    parm.terminalId = QStringLiteral("1234567890123456");
    ASSERT_TRUE(pp.init(parm));
    const Fields lt = term.reqs().value(0);
    // Field 27, which carries the identifier, is missing, and the rest of the link test goes out
    // as usual.
    EXPECT_EQ(numbers(lt), (QList<int>{25, 50, 52}));
    EXPECT_EQ(value(lt, 25), QByteArray("26"));

    // None configured: the reported one is adopted and stored.
    term.setScript([](const Fields &r) { return answer(r, 1, {}, {}, fld(27, "87654321")); });
    parm.terminalId.clear();
    ASSERT_TRUE(pp.init(parm));
    EXPECT_EQ(pp.idTerm, QStringLiteral("87654321"));
    EXPECT_EQ(env.storedId(), QStringLiteral("87654321"));

    // Another terminal than the configured one: refused, nothing stored.
    ASSERT_TRUE(env.fk.setReprToFile(env.parmTable, 0, QStringLiteral("идентификатор терминала"), QString()));
    parm.terminalId = QStringLiteral("12345678");
    EXPECT_FALSE(pp.init(parm));
    EXPECT_EQ(pp.initErrText,
              QStringLiteral("Идентификатор терминала 87654321 не совпадает с настроенным 12345678."));
    EXPECT_TRUE(env.storedId().isEmpty());
    // The driver keeps the configured identifier and does not take over the foreign one.
    EXPECT_EQ(pp.idTerm, QStringLiteral("12345678"));
}

TEST_F(SmartSaleFix, FieldListingLevelWritesOnlyListings)
{
    parm.msgLevel = 4;
    // The capture has to exist before start(), since the link test is the exchange whose output is
    // examined.
    z7test::DebugCapture cap;
    ASSERT_TRUE(start());
    const QStringList lines = cap.lines();
    EXPECT_TRUE(cap.contains(QStringLiteral("testLinkParm curcmd:")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Поле №25 Код операции <26>")));
    for (const QString &l : lines) {
        const bool listing = l.contains(QStringLiteral("curcmd:")) || l.contains(QStringLiteral("rcvpack:"))
                             || l.contains(QStringLiteral(" Поле №")) || l.contains(QStringLiteral("dbgPrintFlds"))
                             || l.contains(QStringLiteral("Подпол")) || l.contains(QStringLiteral("Нет полей"));
        // A line that names the driver's class must carry one of the listing marks above. Output
        // from other classes is not judged.
        const bool driverDebug = l.contains(QStringLiteral("PpSmartSale::")) && !listing;
        EXPECT_FALSE(driverDebug) << l.toStdString();
    }
}

// What comes back for the terminal's messages, and how an answer is judged.
TEST_F(SmartSaleFix, LinkAndJudgement)
{
    ASSERT_TRUE(start());
    // ack21 and trans are option values, type is the receipt type, rc the result of opl() and code
    // the driver's own error code. In acks "R" marks the request and the others are control bytes
    // in hexadecimal: 06 is ACK, 04 is EOT.
    struct Case {
        const char *name;
        const char *ack21;
        const char *trans;
        int type;
        std::function<QByteArray(const Fields &)> script;
        int rc;
        int code;
        const char *msg;
        QStringList acks;
    };
    // An operation 21 message comes ahead of the real answer and repeats the request's transaction
    // number. It must not be taken for the result of the payment.
    const auto msg21 = [](const Fields &r) { return frame(fld(25, "21") + fld(26, value(r, 26))); };
    // An answered request is closed with three ACK and one EOT, even when the payment is then
    // judged as failed. The option for operation 21 adds one ACK for that message. The frame with
    // a bad check value gets no acknowledgement, so its row looks like a plain answer, and silence
    // leaves just the request.
    const QList<Case> cases{
        {"op 21, no ack", "-", "+", 2, [&](const Fields &r) { return msg21(r) + answer(r, 1, Slip); }, 0, 0, "",
         {"R", "06", "06", "06", "04"}},
        {"op 21, one ack", "+", "+", 2, [&](const Fields &r) { return msg21(r) + answer(r, 1, Slip); }, 0, 0, "",
         {"R", "06", "06", "06", "06", "04"}},
        {"refund 04 answered 29", "-", "+", 3, [](const Fields &r) { return answer(r, 1, Slip, "29"); }, 0, 0, "",
         {"R", "06", "06", "06", "04"}},
        {"other transaction, checked", "-", "+", 2,
         [](const Fields &) { return frame(fld(25, "01") + fld(26, "999") + fld(39, "1")); }, 2, 23,
         "Не совпадает идентификатор транзакции", {"R", "06", "06", "06", "04"}},
        // FIXED: a missing number gave code 23 with no text
        {"no transaction number, checked", "-", "+", 2,
         [](const Fields &) { return frame(fld(25, "01") + fld(39, "1")); }, 2, 23,
         "Не совпадает идентификатор транзакции", {"R", "06", "06", "06", "04"}},
        {"other transaction, not checked", "-", "-", 2,
         [](const Fields &) { return frame(fld(25, "01") + fld(26, "999") + fld(39, "1")); }, 0, 0, "",
         {"R", "06", "06", "06", "04"}},
        {"refused", "-", "+", 2, [](const Fields &r) { return answer(r, 16); }, 2, 22,
         "Статус не 'Одобрено' . Отказано", {"R", "06", "06", "06", "04"}},
        {"bad check value, then the answer", "-", "+", 2,
         [](const Fields &r) { return frame(fld(25, "01"), true) + answer(r, 1, Slip); }, 0, 0, "",
         {"R", "06", "06", "06", "04"}},
        {"silence", "-", "+", 2, [](const Fields &) { return QByteArray(); }, 2, 12, "Превышен таймаут приема",
         {"R"}},
    };
    for (const Case &c : cases) {
        // A busy machine must not turn an answer into a timeout: only the
        // silent terminal waits out the short answer time.
        pp.tmtAnsMs = c.acks.size() == 1 ? 300 : 5000;
        // Both options are written for each case, so a value set by the case before cannot carry
        // over. They take effect without a new init().
        env.opt(QStringLiteral("SmartSale"), QStringLiteral("ответ ACK на операцию 21"), QString::fromUtf8(c.ack21));
        env.opt(QStringLiteral("SmartSale"), QStringLiteral("проверять номер транзакции(поле 26)"),
                QString::fromUtf8(c.trans));
        term.clear();
        term.setScript(c.script);
        JrnCurCh *ch = env.rcpt(c.type);
        EXPECT_EQ(pp.opl(12550, ch, true, nullptr), c.rc) << c.name;
        EXPECT_EQ(pp.rc, c.code) << c.name;
        if (*c.msg) {
            EXPECT_EQ(pp.getLastMsg(), QString::fromUtf8(c.msg)) << c.name;
        }
        // The driver's last bytes reach the terminal after opl() returns.
        QElapsedTimer waited;
        waited.start();
        // The loop ends as soon as the bytes match and gives up after 3 seconds; the comparison
        // below then shows what really arrived.
        while (term.acks() != c.acks && waited.elapsed() < 3000)
            QThread::msleep(10);
        EXPECT_EQ(term.acks(), c.acks) << c.name;
        // A payment that failed must leave no slip in the receipt, whatever the terminal sent.
        if (c.rc != 0) {
            EXPECT_TRUE(env.recs(ch, QStringLiteral("BANKCHEK")).isEmpty()) << c.name;
        }
    }
}

TEST_F(SmartSaleFix, CancelKey)
{
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 1500;
    term.setScript([](const Fields &) { return QByteArray(); });
    // Allowed: the key during the wait ends it as cancelled.
    env.onState = [this](const QString &s) {
        if (s.startsWith(QStringLiteral("Обмен")) && !term.reqs().isEmpty())
            pp.pkHandle(QStringLiteral("SBROS"));
    };
    JrnCurCh *ch = env.rcpt(2);
    // A cancelled wait gives 1 with code 31, unlike the timeout further down, which gives 2 with
    // code 12. The message also sends the cashier to the pinpad, because the request had already
    // gone out.
    EXPECT_EQ(pp.opl(100, ch, true, nullptr), 1);
    EXPECT_EQ(pp.rc, 31);
    EXPECT_TRUE(pp.getLastMsg().startsWith(QStringLiteral("Отмена оператором\r\nОперация отменена кассиром\r\n")));
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Проверьте результат операции на пинпаде")));
    EXPECT_TRUE(env.states.contains(QStringLiteral("title Продажа. Оплата по карте.")));

    // Not allowed: the key does nothing and the wait runs out.
    parm.allowCancel = false;
    // The link test in start() needs an answer, so the terminal is made to reply for that moment
    // and falls silent again afterwards. The key handler stays in place and is still triggered
    // during the payment.
    term.setScript([](const Fields &r) { return answer(r, 1); });
    ASSERT_TRUE(start());
    term.setScript([](const Fields &) { return QByteArray(); });
    pp.tmtAnsMs = 300;
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 2);
    EXPECT_EQ(pp.rc, 12);

    // The approval read in the pass after the key: it counts.
    parm.allowCancel = true;
    // Without this the handler of the first part could press the key during the new start-up,
    // where cancelling is allowed again.
    env.onState = nullptr;
    term.setScript([](const Fields &r) { return answer(r, 1); });
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 1500;
    // The terminal's approval is in the port, not yet read, when the key
    // comes.
    term.setScript([](const Fields &) { return QByteArray(); });
    bool pressed = false;
    // The order matters: the approval is written to the line first, the pause lets it arrive, and
    // the key is queued for the event loop, so it is handled after this callback returns. The
    // driver then sees the key while an unread approval waits in the port. The flag keeps this to
    // one time.
    env.onState = [&](const QString &) {
        if (!pressed && !term.reqs().isEmpty()) {
            pressed = true;
            // The answer is built from the request just received, so its transaction number passes
            // the driver's check.
            peer.write(answer(term.reqs().last(), 1, Slip));
            QThread::msleep(50);
            QTimer::singleShot(0, [this] { pp.pkHandle(QStringLiteral("SBROS")); });
        }
    };
    pp.tickMs = 1;
    ch = env.rcpt(2);
    // The approval wins over the key: the payment counts as made and its slip is recorded, since
    // otherwise the card would be charged without a trace in the receipt.
    EXPECT_EQ(pp.opl(100, ch, true, nullptr), 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(env.recs(ch, QStringLiteral("BANKCHEK")), Slip);
}

TEST_F(SmartSaleFix, LateAnswerIsAcknowledgedAndLogged)
{
    ASSERT_TRUE(start());
    pp.tmtAnsMs = 200;
    term.setScript([](const Fields &) { return QByteArray(); });
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 2);
    // The first request is kept before the terminal's memory is cleared; its transaction number is
    // needed for the late answer and for the expected log line.
    const Fields first = req(0);
    term.clear();
    term.setScript([](const Fields &r) { return answer(r, 1, Slip); });
    // The first request's approval comes only now, before the next request.
    ASSERT_TRUE(peer.write(answer(first, 1, Slip)));
    QThread::msleep(30);
    // A longer look at the line before the next request, so that the late answer is found even on
    // a slow machine.
    pp.drainMs = 300;
    JrnCurCh *ch = env.rcpt(2);
    EXPECT_EQ(pp.opl(200, ch, true, nullptr), 0);
    QThread::msleep(20);
    // The four bytes before "R" show that the late answer was fully acknowledged before the new
    // request went out. The acknowledgements of the second payment follow and are cut off here.
    EXPECT_EQ(term.acks().mid(0, 5), (QStringList{"06", "06", "06", "04", "R"}));
    EXPECT_TRUE(env.logged(QStringLiteral("ответ на прежний запрос: операция 01, транзакция %1, статус 1.")
                               .arg(QString::fromLatin1(value(first, 26)))));
    EXPECT_TRUE(env.logged(QStringLiteral("НОМЕР ССЫЛКИ RRN: 123456789012")));
    // The amount is 200 kopecks in twelve digits: the second payment was sent with its own data,
    // and the late approval was not counted for it.
    EXPECT_EQ(value(req(0), 0), QByteArray("000000000200"));
}

TEST_F(SmartSaleFix, SaleAndRefunds)
{
    ASSERT_TRUE(start());
    JrnCurCh *ch = env.rcpt(2);
    ASSERT_EQ(pp.opl(12550, ch, true, nullptr), 0);
    const Fields sale = req(0);
    EXPECT_EQ(numbers(sale), (QList<int>{0, 4, 8, 21, 25, 26, 27, 50, 52}));
    EXPECT_EQ(value(sale, 0), QByteArray("000000012550"));
    EXPECT_EQ(value(sale, 4), QByteArray("643"));
    EXPECT_EQ(value(sale, 8), QByteArray("3"));
    EXPECT_EQ(value(sale, 21), QByteArray("20261219101112"));
    EXPECT_EQ(value(sale, 25), QByteArray("01"));
    EXPECT_EQ(value(sale, 26), QByteArray::number(pp.numTrans));
    EXPECT_EQ(value(sale, 27), QByteArray("12345678"));
    EXPECT_EQ(env.kinds(ch), (QStringList{"BANKCHEK", "BANKCHEK", "BANKCHEK", "RRN"}));
    EXPECT_EQ(env.recs(ch, QStringLiteral("RRN")), QStringList{"123456789012"});
    // The receipt must already be on disk with the reference when opl() returns, not just in
    // memory.
    QFile saved(env.g.path(QStringLiteral("dat/curchek.jrn")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(jrn->creTXT(QStringLiteral("RRN"), QStringLiteral("123456789012"))));
    EXPECT_EQ(pp.sumOper, 12550);

    // A return without an earlier receipt.
    term.clear();
    ASSERT_EQ(pp.opl(5000, env.rcpt(3), true, nullptr), 0);
    // Compared with the sale, field 34 is added. Fields 1, 13 and 14 are absent because no earlier
    // receipt is known.
    EXPECT_EQ(numbers(req(0)), (QList<int>{0, 4, 8, 21, 25, 26, 27, 34, 50, 52}));
    EXPECT_EQ(value(req(0), 25), QByteArray("04"));

    // A return by receipt: its card payment and reference.
    term.clear();
    JrnCurCh *ret = env.rcpt(3);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("REPORT"), QStringLiteral("начало"))), 0);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("VCREKV"), QString())), 0);
    // The earlier card payment is 100000 and the refund below 30000, so a mix-up of the two would
    // show in field 1.
    ASSERT_GE(ret->putRec(jrn->creSum2Rec(QStringLiteral("VCOPL"), 0, QString(), 100000)), 0);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("VCSLIP"), QStringLiteral("КОД АВТОРИЗАЦИИ: A1B2"))), 0);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("VCSLIP"), QStringLiteral("RRN: 000011112222"))), 0);
    term.setScript([](const Fields &r) { return answer(r, 1, Slip); });
    ASSERT_EQ(pp.opl(30000, ret, true, nullptr), 0);
    const Fields byChek = req(0);
    EXPECT_EQ(numbers(byChek), (QList<int>{0, 1, 4, 8, 13, 14, 21, 25, 26, 27, 34, 50, 52}));
    // Field 1 repeats the earlier payment in full. The authorization code and the reference were
    // cut out of the two recorded slip lines, and operation 29 takes the place of 04.
    EXPECT_EQ(value(byChek, 1), QByteArray("000000100000"));
    EXPECT_EQ(value(byChek, 13), QByteArray("A1B2"));
    EXPECT_EQ(value(byChek, 14), QByteArray("000011112222"));
    EXPECT_EQ(value(byChek, 25), QByteArray("29"));

    // The transaction ID goes before the RRN when the option says so.
    term.clear();
    // The slip offers both numbers, so the RRN record shows which one the driver prefers. It is
    // the transaction ID until the option is set to RRN.
    term.setScript([](const Fields &r) {
        return answer(r, 1, {QStringLiteral("RRN: 000011112222"), QStringLiteral("ID ТРАНЗАКЦИИ: T-77")});
    });
    ch = env.rcpt(2);
    ASSERT_EQ(pp.opl(100, ch, true, nullptr), 0);
    EXPECT_EQ(env.recs(ch, QStringLiteral("RRN")), QStringList{"T-77"});
    env.opt(QStringLiteral("SmartSale"), QStringLiteral("идентификатор транзакции"), QStringLiteral("RRN"));
    ch = env.rcpt(2);
    ASSERT_EQ(pp.opl(100, ch, true, nullptr), 0);
    EXPECT_EQ(env.recs(ch, QStringLiteral("RRN")), QStringList{"000011112222"});
    // The prompt for typing a reference follows the same option, so the cashier is asked for the
    // number that was recorded.
    EXPECT_EQ(pp.vvodRRN(), QStringLiteral(" Введите из чека поле <...RRN>"));

    // Refund by a typed reference.
    term.clear();
    ASSERT_EQ(pp.vzvRrn(env.rcpt(3), true, 700, QStringLiteral("123456789012"), false, nullptr), 0);
    EXPECT_EQ(value(req(0), 14), QByteArray("123456789012"));
    // A typed reference alone keeps operation 04; 29 was used above when the receipt also carried
    // the earlier payment.
    EXPECT_EQ(value(req(0), 25), QByteArray("04"));

    // A receipt of another type.
    EXPECT_EQ(pp.opl(100, env.rcpt(7), true, nullptr), 1);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(7)));
}

TEST_F(SmartSaleFix, EmergencyCancellation)
{
    ASSERT_TRUE(start());
    // The card payment the receipt records, and a payment just approved that
    // the desk cancels before it goes into the receipt.
    for (const int inReceipt : {12550, 0}) {
        term.clear();
        env.slipFr.printed.clear();
        JrnCurCh *ch = env.rcpt(2);
        ASSERT_EQ(pp.opl(12550, ch, true, nullptr), 0) << inReceipt;
        const Fields sale = req(0);
        ch->opl2 = inReceipt;
        term.clear();
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 1) << inReceipt;
        const Fields cancel = req(0);
        EXPECT_EQ(value(cancel, 25), QByteArray("53")) << inReceipt;
        Fields expected = sale;
        // Index 4 is field 25, as the sale's fields run 0, 4, 8, 21, 25. Everything else,
        // including the time and the transaction number, must be repeated from the sale.
        expected[4].second = "53";
        EXPECT_EQ(cancel, expected) << inReceipt;
        // The cancellation's slip goes into records of its own, BANKAVR and RRNAVR, apart from
        // those of the sale.
        EXPECT_EQ(env.recs(ch, QStringLiteral("BANKAVR")), Slip) << inReceipt;
        EXPECT_EQ(env.recs(ch, QStringLiteral("RRNAVR")), QStringList{"123456789012"}) << inReceipt;
        // The slip is printed twice. The list was cleared before the sale, so this also shows that
        // opl() itself printed nothing.
        EXPECT_EQ(env.slipFr.printed, Slip + Slip) << inReceipt;
    }

    // After a refund of operation 29: refused without a byte.
    JrnCurCh *ret = env.rcpt(3);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("REPORT"), QString())), 0);
    ASSERT_GE(ret->putRec(jrn->creTXT(QStringLiteral("VCREKV"), QString())), 0);
    // The recorded card payment is what turns the refund below into operation 29.
    ASSERT_GE(ret->putRec(jrn->creSum2Rec(QStringLiteral("VCOPL"), 0, QString(), 100000)), 0);
    ASSERT_EQ(pp.opl(100, ret, true, nullptr), 0);
    ret->opl2 = 100;
    term.clear();
    env.slipFr.printed.clear();
    EXPECT_EQ(pp.avarOtm(ret, true, nullptr, true), 0);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Последнюю операцию нельзя аварийно отменить"));
    // FIXED: the refund's slip was printed again as the cancellation's
    EXPECT_TRUE(env.slipFr.printed.isEmpty());
    // Nothing paid by card: nothing to cancel.
    EXPECT_EQ(pp.avarOtm(env.rcpt(2), true, nullptr, false), 1);
    // A request sent by mistake would need a moment to arrive, so the check for silence waits
    // first.
    QThread::msleep(20);
    EXPECT_TRUE(term.reqs().isEmpty());
}

TEST_F(SmartSaleFix, ARefusedCancellationPrintsOnlyItsOwnSlip)
{
    ASSERT_TRUE(start());
    const QStringList refusal{QStringLiteral("ОТМЕНА"), QStringLiteral("ОТКАЗАНО")};
    const struct {
        const char *what;
        QStringList slip;
    } cases[] = {
        {"refused without a slip", {}},
        {"refused with a slip of its own", refusal},
    };
    for (const auto &c : cases) {
        // The pass before left a refusing script, and the sale needs an approval again.
        term.setScript([](const Fields &r) { return answer(r, 1, Slip); });
        JrnCurCh *ch = env.rcpt(2);
        ASSERT_EQ(pp.opl(12550, ch, true, nullptr), 0) << c.what;
        ch->opl2 = 12550;
        // The script is called later, so it gets a copy of the slip and does not hold on to the
        // loop variable.
        const QStringList slip = c.slip;
        term.setScript([slip](const Fields &r) { return answer(r, 16, slip); });
        env.slipFr.printed.clear();
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, true), 0) << c.what;
        // For the case without a slip both sides are empty: the sale's slip, still the last one
        // the driver had read, must not come out as the cancellation's.
        EXPECT_EQ(env.slipFr.printed, slip + slip) << c.what;
        EXPECT_FALSE(pp.getLastMsg().isEmpty()) << c.what;
    }
}

TEST_F(SmartSaleFix, NoLinkBeforeAPayment)
{
    term.setScript([](const Fields &) { return QByteArray(); });
    pp.tmtAnsMs = 200;
    pp.rptPrefix = QStringLiteral("Доп.");
    pp.ppName = QStringLiteral("Доп. пинпад");
    EXPECT_FALSE(start());
    // Set again because start() ran init() with the 2 seconds of the parameters.
    pp.tmtAnsMs = 200;
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 1);
    EXPECT_TRUE(pp.getLastMsg().endsWith(QStringLiteral("Пинпад. Нет связи.")));
    // The reports of a driver whose start failed: 3 and its start text.
    QStringList names;
    pp.getReports(&names);
    // The prefix goes in front of every report name, which lets the desk tell the reports of two
    // pinpads apart.
    EXPECT_EQ(names, (QStringList{"Доп.SS: Сверка", "Доп.SS: Краткий отчёт", "Доп.SS: Полный отчёт"}));
    term.clear();
    EXPECT_EQ(pp.execReport(names[0], env.rcpt(2), nullptr), 3);
    EXPECT_EQ(pp.getLastMsg(), pp.initErrText);
    pp.lastMsgText = QStringLiteral("как было");
    // Without the prefix the name belongs to another driver. The result is 4 and the last message
    // stays untouched, so that driver's text is not overwritten.
    EXPECT_EQ(pp.execReport(QStringLiteral("SS: Сверка"), nullptr, nullptr), 4);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("как было"));
    QThread::msleep(20);
    EXPECT_TRUE(term.reqs().isEmpty());
}

TEST_F(SmartSaleFix, Reconciliation)
{
    ASSERT_TRUE(start());
    const QStringList slip{QStringLiteral("СВЕРКА ИТОГОВ"), QStringLiteral("СУММА  ОБЩ.: 1'234.56"),
                           QStringLiteral("КОЛИЧЕСТВО: 7")};
    term.setScript([&](const Fields &r) { return answer(r, 1, slip); });
    JrnCurCh *ch = env.rcpt(1);
    ASSERT_EQ(pp.execReport(QStringLiteral("SS: Сверка"), ch, nullptr), 0);
    EXPECT_EQ(numbers(req(0)), (QList<int>{21, 25, 26, 27}));
    EXPECT_EQ(value(req(0), 25), QByteArray("59"));
    // REPORT opens and RPTRC closes the block. The slip lines and the BANKSMNZAKR record with the
    // totals stand between them.
    EXPECT_EQ(env.kinds(ch), (QStringList{"REPORT", "BANKCHEK", "BANKCHEK", "BANKCHEK", "BANKSMNZAKR", "RPTRC"}));
    QByteArray psr;
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        if (jrn->getStrKop(jrn->getOper(&r)) == QLatin1String("BANKSMNZAKR"))
            psr = r;
    }
    ASSERT_FALSE(psr.isEmpty());
    // The count of 7 from the slip is kept in psrSposob, and the total of 1'234.56 in psrSumma as
    // 123456 kopecks.
    EXPECT_EQ(TabDsr::intFromRec(&psr, jrn->psrSposob), 7);
    EXPECT_EQ(TabDsr::int64FromRec(&psr, jrn->psrSumma), 123456);
    EXPECT_EQ(env.slipFr.printed, QStringList{"open 6"} + slip + QStringList{"close"});
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Дождитесь на пинпаде сообщения 'Ожидание команды от ККМ'"));

    // Without a total line: 0, not the last reconciliation's total.
    term.setScript([](const Fields &r) { return answer(r, 1, {QStringLiteral("СВЕРКА ИТОГОВ")}); });
    ASSERT_EQ(pp.execReport(QStringLiteral("SS: Сверка"), env.rcpt(1), nullptr), 0);
    EXPECT_EQ(pp.sverkaSum, 0);
    EXPECT_EQ(pp.sverkaKol, 0);

    // Refused: the records still, no print.
    env.slipFr.printed.clear();
    term.setScript([&](const Fields &r) { return answer(r, 16, slip); });
    ch = env.rcpt(1);
    EXPECT_EQ(pp.execReport(QStringLiteral("SS: Сверка"), ch, nullptr), 1);
    // A refused reconciliation still leaves a complete block in the receipt, with its opening and
    // closing records, but nothing goes to the printer.
    EXPECT_EQ(env.kinds(ch).first(), QStringLiteral("REPORT"));
    EXPECT_EQ(env.kinds(ch).last(), QStringLiteral("RPTRC"));
    EXPECT_TRUE(env.slipFr.printed.isEmpty());
}

TEST_F(SmartSaleFix, TerminalReports)
{
    ASSERT_TRUE(start());
    // Field 65 is copied from the request, so one script suits both reports: 20 for the short one
    // and 21 for the full one.
    term.setScript([](const Fields &r) {
        return frame(fld(25, "63") + fld(39, "1") + fld(65, value(r, 65)) + fld(67, "1")
                     + fld(90, slip90({QStringLiteral("ОТЧЁТ")})));
    });
    ASSERT_EQ(pp.execReport(QStringLiteral("SS: Краткий отчёт"), nullptr, nullptr), 0);
    EXPECT_EQ(value(req(0), 65), QByteArray("20"));
    EXPECT_EQ(numbers(req(0)), (QList<int>{25, 27, 65}));
    ASSERT_EQ(pp.execReport(QStringLiteral("SS: Полный отчёт"), nullptr, nullptr), 0);
    EXPECT_EQ(value(req(1), 65), QByteArray("21"));
    EXPECT_EQ(env.slipFr.printed, (QStringList{"open 6", "ОТЧЁТ", "close", "open 6", "ОТЧЁТ", "close"}));

    term.setScript([](const Fields &) { return frame(fld(25, "63") + fld(39, "1") + fld(65, "20") + fld(67, "1")); });
    // The answer says 20 although the full report asked for 21. It is refused with code 21 despite
    // its approved status.
    EXPECT_EQ(pp.execReport(QStringLiteral("SS: Полный отчёт"), nullptr, nullptr), 1);
    EXPECT_EQ(pp.rc, 21);
}

TEST(PpSmartSaleCheks, NumberingAndAmounts)
{
    PpSmartSale pp;
    FrTypeSmnBeznalRpt rpt;
    for (const QStringList &lines :
         {QStringList{QStringLiteral("ЧЕК: 12"), QStringLiteral("СУММА: 10.00 RUB")},
          QStringList{QStringLiteral("ЧЕК: 13"), QStringLiteral("СУММА: 1'234.56")},
          QStringList{QStringLiteral("ЧЕК: 15"), QStringLiteral("ОДОБРЕНО")}}) {
        FrTypeBankChek c;
        c.lines = lines;
        // A value that does not occur in the lines, so an amount that was not written by
        // rptCheks() would show as 99.
        c.int2 = 99;
        rpt.cheks << c;
    }
    rpt.int6 = rpt.int7 = 5;
    EXPECT_EQ(pp.rptCheks(&rpt), 0);
    // The numbers run 12, 13, 15. The message names the two around the gap, and the gap does not
    // change the result of 0.
    EXPECT_EQ(rpt.messages, QStringList{"Нарушение нумерации чеков: 13 15"});
    EXPECT_EQ(rpt.cheks[0].int2, 1000);
    EXPECT_EQ(rpt.cheks[1].int2, 123456);
    // A receipt without an amount line gets 0 and does not keep its earlier value.
    EXPECT_EQ(rpt.cheks[2].int2, 0);
    EXPECT_EQ(rpt.int6, 0);
    EXPECT_EQ(rpt.int7, 0);
}

} // namespace
