// The desk's SBP payment against a local HTTP responder: the settings
// table, the payment wait and its outcomes on the QR display and in the
// receipt, the report after a restart and the error texts.
#include "devices/RfbSbpParm.h"
#include "RecProgress.h"
#include "SettingsTables.h"
#include "journal/JrnModelTestUtil.h"
#include "net/NetTestUtil.h"
#include "tables/FileKeshTestUtil.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "support/DebugLog.h"
#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DqrNo.h"
#include "devices/RfbSbp.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include "support/Steps.h"

using namespace z7test;

namespace {

// The QR display as the payment sees it.
class RecDqr : public DqrNo
{
public:
    // The display's calls go into one list as words, so a test compares their order and text in a
    // single step. The "QR " prefix keeps the buyer's code apart from the outcome that follows it.
    void setQR(const QString &text) override { shown << QStringLiteral("QR ") + text; }
    void putOK() override { shown << QStringLiteral("OK"); }
    void putERROR() override { shown << QStringLiteral("ERROR"); }
    QStringList shown;
};

// Both reply builders use this identity by default, so a payment reply belongs to the registered
// code unless a test passes another one.
const char *const QrId = "AD100004BAL7227F9BNP6KNE007J9B3K";
const char *const Key = "Kx9-secret-bearer-0042";

QByteArray ok200(const QByteArray &body)
{
    return nettest::httpAnswer(200, "OK", body);
}

// The identity goes into the code's own field, the payload and the picture address. The payload is
// what the display shows, so a test can tell there which of two codes it got.
QByteArray qrReply(const char *qrId = QrId)
{
    return ok200(QByteArray(R"({"qrId":")") + qrId
                 + R"(","qrStatus":"NEW","qrExpirationDate":"2026-12-18T11:00:00+03:00","payload":"https://qr.nspk.ru/)"
                 + qrId + R"(?type=02","qrUrl":"https://qr.example/)" + qrId + R"("})");
}

// The amount is pasted without quotes: "100.5" becomes a JSON number, while "\"5\"" becomes a JSON
// string. The extra fields stand before the amount and must bring their own closing comma, or the
// reply is no longer JSON.
QByteArray payReply(const char *status, const char *amount, const QByteArray &extra = QByteArray(),
                    const char *qrId = QrId)
{
    return ok200(QByteArray(R"({)") + extra + R"("amount":)" + amount
                 + R"(,"order":"1f2e3d4c-5b6a-7980-a1b2-c3d4e5f60718","paymentStatus":")" + status + R"(","qrId":")"
                 + qrId
                 + R"(","sbpMerchantId":"MA0000000001","transactionDate":"2026-12-18T10:00:30.123+03:00","transactionId":7123})");
}

// The fixture joins real settings files and a real journal with a recorded display, a recorded
// progress window and a local responder in the bank's place. GoogleTest builds a new one for each
// test, so only loops inside a test have to clear the records themselves.
class RfbSbpParmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The model comes first, as the later helpers read the journal and the table descriptions
        // through globals. A failed ASSERT here makes GoogleTest skip the test body, but TearDown
        // still runs.
        ASSERT_TRUE(m.model.init());
        // The guard has to see the pointer before it is changed. Called after the assignment, it
        // would keep the address of this fixture's display.
        g.keep(dqrPok);
        dqrPok = &dqr;
        ASSERT_TRUE(settingsTables(&fk, &sa, QStringLiteral(":/data/tab/kraifpay.xml")));
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        // The hook hands each new window's cancel callback to the fixture, so a test can press the
        // key from inside the responder. The windows write into one list, in the order they are
        // opened and changed.
        setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()> cancel) {
            cancelKey = cancel;
            states << QStringLiteral("window ") + title;
            return new RecProgress(&states);
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it is emptied before the fixture goes. The
        // receipts are deleted here too, while the model, a member, is still alive.
        setOperationProgressHook(OperationProgressHook());
        qDeleteAll(owned);
    }
    // The settings row, then init with the client on the responder.
    int start(RfbSbpParm &p, const QString &wait = QStringLiteral("00:00:03"))
    {
        const QString fn = QStringLiteral("/prm/raifpayparm.bin");
        // The description is tied to the file name first, then the row is made with its defaults,
        // and only then are single fields of row 0 overwritten. All of it precedes init, which
        // reads the settings.
        Z7_STEP(fk.setFileAttrIfNew(fn, tabDsr->getBinTabDsr(RfbSbpParm::TabName)) >= 0);
        Z7_STEP(fk.creFileDflt(fn) == 0);
        Z7_STEP(fk.setReprToFile(fn, 0, QStringLiteral("Мерчант"), QStringLiteral("MA0000000001")));
        Z7_STEP(fk.setReprToFile(fn, 0, QStringLiteral("Секретный ключ"), QString::fromLatin1(Key)));
        Z7_STEP(fk.setReprToFile(fn, 0, QStringLiteral("Таймаут ожидания оплаты"), wait));
        Z7_STEP(fk.setReprToFile(fn, 0, QStringLiteral("Уровень сообщений"), QStringLiteral("1")));
        const int rc = p.init();
        // The client may be missing when init fails, hence the check. The address is replaced
        // after init because init itself sets the bank's one; done earlier it would be lost and
        // the requests would leave the machine.
        if (p.rfbSbp) {
            p.rfbSbp->baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(web.server.serverPort());
            p.rfbSbp->replySteps = 20;
        }
        p.stepMs = 50;
        return rc;
    }
    // The receipt enters the owned list before the steps that can fail, so TearDown frees it in
    // any case. Its store is initialised first and then handed to the receipt's own init.
    JrnCurCh *rcpt()
    {
        auto *c = new JrnCurCh;
        owned << c;
        auto *store = new JCCRepr(c);
        Z7_STEP(store->init(jrn->recLen, 200, QStringLiteral("test"), 0));
        Z7_STEP(c->init(jrn->recLen, 200, store, QStringLiteral("test"), 0));
        c->chekType = 1;
        return c;
    }
    // Picks the bank slip's lines out of the receipt by their operation code, in record order, and
    // passes over the other records. An unpaid receipt therefore gives an empty list.
    QStringList slip(JrnCurCh *ch)
    {
        QStringList out;
        const int kop = jrn->getKop(QStringLiteral("BANKCHEK"));
        for (int i = 0; i < ch->getRecCount(); ++i) {
            QByteArray r = ch->getRec(i);
            if (jrn->getOper(&r) == kop)
                out << jrn->reprFromRec(r, QStringLiteral("текст"), QString());
        }
        return out;
    }
    // The texts of the "SBPRPL" chains, one per chain.
    QStringList chains(JrnCurCh *ch)
    {
        QStringList out;
        const int kop = jrn->getKop(QStringLiteral("TVL"));
        QString cur;
        bool open = false;
        for (int i = 0; i < ch->getRecCount(); ++i) {
            QByteArray r = ch->getRec(i);
            if (jrn->getOper(&r) != kop)
                continue;
            EXPECT_EQ(jrn->reprFromRec(r, QStringLiteral("тип"), QString()).trimmed(), QStringLiteral("13"));
            // A long text is spread over several records, and "прод" equal to 1 says that the next
            // one goes on with it. Flags 1, 1, 0 give one entry. A chain without its closing
            // record is not returned, so it shows up as a wrong count.
            cur += jrn->reprFromRec(r, QStringLiteral("текст"), QString());
            open = jrn->reprFromRec(r, QStringLiteral("прод"), QString()).trimmed() == QLatin1String("1");
            if (!open) {
                out << cur.trimmed();
                cur.clear();
            }
        }
        return out;
    }
    // Payment queries are the GET requests and registrations the POST ones, so this counts how
    // often the bank was asked about a payment. The comparison adds 0 or 1 per request.
    int gets() const
    {
        int n = 0;
        for (const QByteArray &r : web.requests)
            n += r.startsWith("GET ");
        return n;
    }

    // Members are destroyed in reverse order, so the guard, declared first, goes last, after the
    // model, the files and the responder.
    GlobalsGuard g;
    JrnModel m;
    FileKesh fk;
    SysAdm sa;
    RecDqr dqr;
    nettest::Responder web;
    QStringList states;
    // Empty until the first window opens, so callers test it before calling.
    std::function<void()> cancelKey;
    QList<JrnCurCh *> owned;
};

} // namespace

TEST_F(RfbSbpParmTest, SettingsAndErrorTexts)
{
    // No file: made with the defaults, owner-only; the wait is ten minutes.
    RfbSbpParm p;
    ASSERT_EQ(p.init(), 0);
    const QString file = g.path(QStringLiteral("prm/raifpayparm.bin"));
    ASSERT_TRUE(QFile::exists(file));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask keeps the bits of group and others, and none may be left. The owner's read bit is
    // checked on its own, as a file with no permissions at all would pass the first check too.
    EXPECT_EQ(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ReadOwner);
    EXPECT_EQ(p.paySec, 600);
    EXPECT_FALSE(p.test);
    EXPECT_EQ(p.sbprpl, 13);
    EXPECT_EQ(p.rfbSbp->baseUrl, QString::fromLatin1(RfbSbp::ProdUrl));
    // The same object is initialised again after the change, so the new address shows that init
    // reads the settings anew each time.
    ASSERT_TRUE(fk.setReprToFile(QStringLiteral("/prm/raifpayparm.bin"), 0, QStringLiteral("Тестовый режим"), QStringLiteral("+")));
    ASSERT_EQ(p.init(), 0);
    EXPECT_EQ(p.rfbSbp->baseUrl, QString::fromLatin1(RfbSbp::TestUrl));

    EXPECT_EQ(p.getErrText(0), QString());
    // The client's codes come back with 100 added: its 4, no connection, is 104 here. Its 0 is
    // success and has no error text, so 100 counts as unknown.
    EXPECT_EQ(p.getErrText(100), QStringLiteral("Неизвестная ошибка 100"));
    EXPECT_EQ(p.getErrText(12), QStringLiteral("Операция отменена оператором"));
    EXPECT_EQ(p.getErrText(104), QStringLiteral("Нет связи с сервером. Проверьте настройки обмена."));

    // A journal without the "SBPRPL" kind: 13, and every payment answers it
    // without a request.
    Jrn *savedJrn = jrn;
    jrn = nullptr;
    RfbSbpParm noKind;
    EXPECT_EQ(noKind.init(), 13);
    // The journal is put back before rcpt(), which reads the record length through it. The object
    // still answers 13 afterwards, so it keeps the result of its failed init.
    jrn = savedJrn;
    EXPECT_EQ(noKind.sbpOpl(500, rcpt(), nullptr), 13);
    EXPECT_EQ(noKind.execReport(RfbSbpParm::RptName, nullptr, nullptr), 13);
    EXPECT_EQ(noKind.getErrText(13), QStringLiteral("В журнале нет операции JSON_SBPRPL"));
    EXPECT_TRUE(web.requests.isEmpty());
    // No description: 10.
    TabDsr *savedTab = tabDsr;
    TabDsr empty;
    tabDsr = &empty;
    RfbSbpParm noDsr;
    EXPECT_EQ(noDsr.init(), 10);
    // The global points at a local object, so it is restored as soon as init has answered.
    tabDsr = savedTab;
    EXPECT_EQ(noDsr.getErrText(10), QStringLiteral("Нет описателя для таблицы 'Параметры RaifPay'"));
}

TEST_F(RfbSbpParmTest, PaidAtTheFirstQueryDespiteTheCancelKey)
{
    // The trace starts before the settings are read, so that a key written out during init would
    // be found as well.
    DebugLog trace;
    RfbSbpParm p;
    ASSERT_EQ(start(p), 0);
    // The queued answer serves the registration. Once the queue is empty, every further request
    // gets web.answer, here the payment reply.
    web.queue = {qrReply()};
    web.answer = payReply("SUCCESS", "100.5");
    // The cashier presses "Отмена" while the first query is on its way.
    web.onRequest = [this](const QByteArray &req) {
        if (req.startsWith("GET ") && cancelKey)
            cancelKey();
    };
    JrnCurCh *ch = rcpt();
    // The sum of 10050 kopecks goes out as "100.50" and comes back as the number 100.5, which
    // still matches. The cancel key is pressed during the query, yet its reply decides: giving up
    // here would leave a paid buyer with an unpaid receipt.
    ASSERT_EQ(p.sbpOpl(10050, ch, nullptr), 0);
    EXPECT_EQ(gets(), 1);
    EXPECT_TRUE(web.requests.first().contains(R"("amount":"100.50")"));
    EXPECT_EQ(dqr.shown, (QStringList{QStringLiteral("QR https://qr.nspk.ru/%1?type=02").arg(QrId), "OK"}));
    // The window opens with an empty title, and the real one is set afterwards.
    EXPECT_EQ(states.first(), QStringLiteral("window "));
    EXPECT_TRUE(states.contains(QStringLiteral("title СБП: Проверка оплаты")));
    const QString order = p.rfbSbp->order;
    // 32 hexadecimal digits and 4 dashes. The slip prints the order number without dashes, which
    // brings it to 32 characters.
    ASSERT_EQ(order.size(), 36);
    // The values come from the bank's reply: the time is printed without its milliseconds and
    // zone, and the number 100.5 is written out with two decimals.
    EXPECT_EQ(slip(ch), (QStringList{
                            "Райфайзен банк СБП        Оплата",
                            "2026-12-18                 10:00:30",
                            "Мерчант:            MA0000000001",
                            "Сумма (Руб):          100.50",
                            "               ОДОБРЕНО(SUCCESS)",
                            "Идентификатор платежа:  7123",
                            "1f2e3d4c5b6a7980a1b2c3d4e5f60718",
                            QString(32, QLatin1Char('=')),
                        }));
    const QByteArray reply = payReply("SUCCESS", "100.5");
    // Adding 4 skips the empty line that ends the HTTP header, which leaves the body. The joined
    // chain must equal it exactly, so the journal holds the bank's words unchanged.
    EXPECT_EQ(chains(ch), QStringList{QString::fromUtf8(reply.mid(reply.indexOf("\r\n\r\n") + 4))});
    // The receipt with its slip is on the disk.
    QFile cur(g.path(QStringLiteral("dat/curchek.jrn")));
    // The file is read past the receipt object, so this checks what would survive a restart and
    // not what is in memory.
    ASSERT_TRUE(cur.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cur.readAll().contains("1f2e3d4c5b6a7980a1b2c3d4e5f60718"));
    // The key went only into the request's header.
    EXPECT_GT(trace.count(), 0);
    // The count above shows that the trace did record something. Without it, the missing key would
    // prove nothing.
    EXPECT_FALSE(trace.has(QString::fromLatin1(Key)));
    EXPECT_FALSE(SysLog::loadMsgList.join('\n').contains(QString::fromLatin1(Key)));
    EXPECT_TRUE(web.requests.last().contains(QByteArray("Authorization: Bearer ") + Key));
}

TEST_F(RfbSbpParmTest, SlipWithPurposeAndInformation)
{
    RfbSbpParm p;
    ASSERT_EQ(start(p), 0);
    web.queue = {qrReply()};
    // The amount is a JSON string this time and has no decimals: "5" is read as 500 kopecks and
    // printed as 5.00.
    web.answer = payReply("SUCCESS", "\"5\"", R"("paymentPurpose":"Чек 12","additionalInfo":"Касса 1",)");
    JrnCurCh *ch = rcpt();
    ASSERT_EQ(p.sbpOpl(500, ch, nullptr), 0);
    const QStringList lines = slip(ch);
    // The usual 8 lines and two optional fields, each a heading with its text below: 8 + 4 = 12.
    // They stand before the sum, which moves from index 3 to 7.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(3, 4), (QStringList{"Назначение платежа:         ", "Чек 12",
                                            "Доп. информация:                         ", "Касса 1"}));
    EXPECT_EQ(lines.at(7), QStringLiteral("Сумма (Руб):          5.00"));
}

TEST_F(RfbSbpParmTest, OutcomesOfTheWait)
{
    const QByteArray failed = nettest::httpAnswer(500, "Internal Server Error", "down");
    struct Case {
        const char *name;
        const char *wait;
        QList<QByteArray> replies; // after the registration
        bool cancel;
        int rc;
        const char *text;
        int queries;
        const char *display; // after the QR code
        bool slip;
    };
    // Each payment is for 1234 kopecks, so 12.34 matches and 12.35 does not: a decline with the
    // wrong amount ends as 109 and not 108. A wait of 3 seconds gives three queries, one per
    // second, while the 5-second cases end earlier by a reply or the key.
    const QList<Case> cases{
        {"declined", "00:00:05", {payReply("DECLINED", "12.34")}, false, 108, "Платёж отклонен", 1, "ERROR", false},
        {"a failed query goes on", "00:00:05", {failed, payReply("SUCCESS", "12.34")}, false, 0, "", 2, "OK", true},
        {"not paid in time", "00:00:03", {payReply("NOT_STARTED", "12.34")}, false, 109, "Статус NOT_STARTED.", 3,
         "ERROR", false},
        // Not this payment's, yet the bank's word ends the wait unpaid.
        {"declined for another amount", "00:00:05", {payReply("DECLINED", "12.35")}, false, 109, "Статус DECLINED.",
         1, "ERROR", false},
        {"cancelled", "00:00:05", {payReply("NOT_STARTED", "12.34")}, true, 12, "Операция отменена оператором", 1,
         "ERROR", false},
        {"a wait of 0 asks nothing", "00:00:00", {}, false, 109, "Оплата не подтверждена банком.", 0, "ERROR", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RfbSbpParm p;
        ASSERT_EQ(start(p, QString::fromLatin1(c.wait)), 0);
        web.requests.clear();
        web.queue = QList<QByteArray>{qrReply()} + c.replies;
        // The last reply repeats for as long as the payment keeps asking. last() needs a list that
        // is not empty, so the case without replies is handled apart.
        web.answer = c.replies.isEmpty() ? QByteArray() : c.replies.last();
        web.onRequest = [this, &c](const QByteArray &req) {
            if (c.cancel && req.startsWith("GET ") && cancelKey)
                cancelKey();
        };
        // The display and the states belong to the fixture and would otherwise still hold the
        // previous case's calls.
        dqr.shown.clear();
        states.clear();
        JrnCurCh *ch = rcpt();
        const int rc = p.sbpOpl(1234, ch, nullptr);
        // The window counts the wait down after each query that did not end it.
        if (c.queries >= 2) {
            // A wait of 5 seconds shows 4 after the first query, and one of 3 shows 2.
            EXPECT_TRUE(states.contains(QStringLiteral("Ожидание оплаты. Осталось %1 сек.").arg(p.paySec - 1)));
        }
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(p.getErrText(rc), QString::fromUtf8(c.text));
        EXPECT_EQ(gets(), c.queries);
        EXPECT_EQ(dqr.shown.size(), 2);
        // value() gives an empty string when the entry is missing, so a display without an outcome
        // fails the comparison and does not stop the program.
        EXPECT_EQ(dqr.shown.value(1), QString::fromLatin1(c.display));
        EXPECT_EQ(slip(ch).isEmpty(), !c.slip);
        // One chain of the bank's last reply, empty when none came.
        EXPECT_EQ(chains(ch).size(), 1);
        if (c.queries == 0) {
            EXPECT_EQ(chains(ch), QStringList{QString()});
        }
        // The callback refers to this case by reference, so it is removed before the loop moves
        // on.
        web.onRequest = nullptr;
    }
}

TEST_F(RfbSbpParmTest, RegistrationFailuresLeaveDisplayAndReceipt)
{
    RfbSbpParm p;
    ASSERT_EQ(start(p), 0);
    // The reply is complete but for the status, which has to be NEW for a code just registered.
    // The client's 7 arrives as 107.
    web.queue = {ok200(R"({"qrId":"X","qrStatus":"PAID","payload":"p","qrUrl":"u"})")};
    JrnCurCh *ch = rcpt();
    EXPECT_EQ(p.sbpOpl(500, ch, nullptr), 107);
    EXPECT_EQ(p.getErrText(107), QStringLiteral("Регистрация QR. Ошибка поля qrStatus."));
    // The answer has HTTP status 200, but its page speaks of an error. The 404 in the message is
    // taken from the page's text.
    web.queue = {ok200("<h1>HTTP ERROR 404</h1>")};
    EXPECT_EQ(p.sbpOpl(500, ch, nullptr), 102);
    EXPECT_TRUE(p.getErrText(102).startsWith(QStringLiteral("POST. Ошибка запроса к серверу 404.")));
    EXPECT_TRUE(dqr.shown.isEmpty());
    // Both attempts used the same receipt, so an empty one clears them both. No window was opened
    // either: the wait starts only after a good registration.
    EXPECT_EQ(ch->getRecCount(), 0);
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(RfbSbpParmTest, TwoPaymentsAndTheReportAfterARestart)
{
    JrnCurCh *first = rcpt();
    JrnCurCh *second = rcpt();
    {
        // The object lives in a block of its own, so it is gone before the next one is made. What
        // that one knows about the last code can come only from the disk.
        RfbSbpParm p;
        ASSERT_EQ(start(p), 0);
        // Four requests are served in turn: the first registration and its query, the second
        // registration from the queue, and the second query from web.answer.
        web.queue = {qrReply("QRFIRST"), payReply("SUCCESS", "1", QByteArray(), "QRFIRST"), qrReply("QRSECOND")};
        web.answer = payReply("SUCCESS", "2", QByteArray(), "QRSECOND");
        ASSERT_EQ(p.sbpOpl(100, first, nullptr), 0);
        ASSERT_EQ(p.sbpOpl(200, second, nullptr), 0);
        EXPECT_EQ(slip(first).at(3), QStringLiteral("Сумма (Руб):          1.00"));
        EXPECT_EQ(slip(second).at(3), QStringLiteral("Сумма (Руб):          2.00"));
        EXPECT_EQ(slip(first).size(), 8);
        EXPECT_EQ(slip(second).size(), 8);
        ASSERT_EQ(chains(first).size(), 1);
        ASSERT_EQ(chains(second).size(), 1);
        EXPECT_TRUE(chains(first).first().contains(QStringLiteral("QRFIRST")));
        EXPECT_TRUE(chains(second).first().contains(QStringLiteral("QRSECOND")));
    }
    // A new program run asks about the code registered before it.
    RfbSbpParm again;
    ASSERT_EQ(start(again), 0);
    web.requests.clear();
    web.queue.clear();
    QStringList names;
    again.getReports(&names);
    EXPECT_EQ(names, QStringList{RfbSbpParm::RptName});
    // An unknown report name is refused with 4 before anything is sent.
    EXPECT_EQ(again.execReport(QStringLiteral("Сверка"), nullptr, nullptr), 4);
    EXPECT_TRUE(web.requests.isEmpty());
    // The bank's reply for 2 roubles is still set. The report answers 0 only if both the second
    // code and its sum of 200 kopecks were read back.
    EXPECT_EQ(again.execReport(RfbSbpParm::RptName, nullptr, nullptr), 0);
    ASSERT_EQ(web.requests.size(), 1);
    EXPECT_TRUE(web.requests.first().startsWith("GET /api/sbp/v1/qr/QRSECOND/payment-info "));
    web.answer = payReply("NOT_STARTED", "2", QByteArray(), "QRSECOND");
    EXPECT_EQ(again.execReport(RfbSbpParm::RptName, nullptr, nullptr), 109);
    EXPECT_EQ(again.getLastMsg(), QStringLiteral("Статус NOT_STARTED."));
}

// A registered code the disk does not keep is never shown to the buyer: after
// a restart the report would ask about the code before it, paid for another
// receipt.
TEST_F(RfbSbpParmTest, ACodeTheDiskDoesNotKeepIsNotShown)
{
    RfbSbpParm p;
    ASSERT_EQ(start(p), 0);
    web.queue = {qrReply("QRFIRST"), payReply("SUCCESS", "1", QByteArray(), "QRFIRST"), qrReply("QRSECOND")};
    web.answer = payReply("SUCCESS", "2", QByteArray(), "QRSECOND");
    // The first payment goes through and leaves its code in the file. That is the older code which
    // a report would wrongly ask about if the second one were shown.
    ASSERT_EQ(p.sbpOpl(100, rcpt(), nullptr), 0);
    dqr.shown.clear();
    web.requests.clear();
    JrnCurCh *ch = rcpt();
    {
        // The refusal lasts for this block only. ready() confirms that it is in force, as
        // otherwise the payment would simply succeed.
        const RenameOntoFails refused(g.path(QStringLiteral("dat/rfbsbp.last")));
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(p.sbpOpl(200, ch, nullptr), 14);
    }
    EXPECT_EQ(p.getErrText(14), QStringLiteral("Не записан файл последней оплаты по СБП. Оплата не начата."));
    EXPECT_TRUE(dqr.shown.isEmpty());
    EXPECT_EQ(gets(), 0);
    EXPECT_EQ(ch->getRecCount(), 0);
}

// A receipt of 2^31 kopecks and more: the bank is asked for the sum whole,
// the receipt's mark and the last code's file keep it whole, so that the
// bank's payment matches after a restart too.
TEST_F(RfbSbpParmTest, AmountsAroundTwoToTheThirtyFirstKopecks)
{
    // The first value is the largest a signed 32-bit number holds and the second is one more. The
    // third is 2^32, whose low 32 bits are all zero, so cutting it to 32 bits would leave 0.
    const struct {
        qint64 kop;
        const char *text;
    } cases[] = {
        {2147483647LL, "21474836.47"},
        {2147483648LL, "21474836.48"},
        {4294967296LL, "42949672.96"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        RfbSbpParm p;
        ASSERT_EQ(start(p), 0);
        web.requests.clear();
        web.queue = {qrReply()};
        web.answer = payReply("SUCCESS", c.text);
        // The receipt as the disk holds it while the buyer pays.
        JrnCurCh *ch = rcpt();
        QList<QByteArray> waiting;
        // Copies the records at the first query only, while the receipt holds the payment's mark
        // and no result. The lambda refers to locals of this loop, so it is removed right after
        // the payment.
        web.onRequest = [&](const QByteArray &req) {
            if (req.startsWith("GET ") && waiting.isEmpty())
                for (int i = 0; i < ch->getRecCount(); ++i)
                    waiting << ch->getRec(i);
        };
        ASSERT_EQ(p.sbpOpl(c.kop, ch, nullptr), 0);
        web.onRequest = nullptr;
        EXPECT_TRUE(web.requests.first().contains(QByteArray(R"("amount":")") + c.text + "\""));
        ASSERT_EQ(slip(ch).size(), 8);
        EXPECT_EQ(slip(ch).at(3), QStringLiteral("Сумма (Руб):          ") + QString::fromLatin1(c.text));

        // A new program run asks about the last code for its sum.
        RfbSbpParm again;
        ASSERT_EQ(start(again), 0);
        EXPECT_EQ(again.execReport(RfbSbpParm::RptName, nullptr, nullptr), 0) << again.getLastMsg().toStdString();

        // The receipt back with the mark, its answer lost: settled as paid.
        JrnCurCh *back = rcpt();
        // Putting the copied records into a new receipt gives the state after a stop in the middle
        // of the wait.
        for (const QByteArray &r : qAsConst(waiting))
            ASSERT_GE(back->putRec(r), 0);
        QString id;
        qint64 sum = 0;
        // markAt gives a negative number when there is no mark; otherwise it fills in the identity
        // and the sum. After the settlement the mark is gone and the slip's 8 lines stand in the
        // receipt.
        ASSERT_GE(RfbSbpParm::markAt(back, &id, &sum), 0);
        EXPECT_EQ(id, QString::fromLatin1(QrId));
        EXPECT_EQ(sum, c.kop);
        EXPECT_EQ(again.sbpSettle(back, nullptr), 0);
        EXPECT_LT(RfbSbpParm::markAt(back), 0);
        EXPECT_EQ(slip(back).size(), 8);
    }
}
