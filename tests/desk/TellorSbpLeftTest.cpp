// A receipt paid by SBP through the bank's QR API whose answer went with
// the power: the bank a loopback peer that keeps the codes it registered and
// what the buyer did with each; the power cut as the bank took the payment
// query (the work folder as it was then, the register never asked), the
// till made again from it. The bank is asked about the code first: paid,
// the receipt closes with that payment and no new code is made; not yet, the
// same code is waited on again; declined, the receipt is free for a new
// code; the bank silent, nothing pays the receipt.

#include "CardDeskTest.h"

#include "devices/DqrNo.h"
#include "devices/RfbSbp.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "net/NetTestUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>

#include "support/Steps.h"

namespace {

// The bank: the codes it registered in turn and the status each has; a
// new code's status is `fresh` until the buyer does something with it.
struct Bank {
    Bank()
    {
        peer.onRequest = [this](const QByteArray &req) {
            if (req.startsWith("POST ")) {
                const QByteArray id = "QR" + QByteArray::number(codes.size() + 1);
                codes << id;
                status[id] = fresh;
                peer.answer = nettest::httpAnswer(
                    200, "OK",
                    R"({"qrId":")" + id + R"(","qrStatus":"NEW","payload":"https://qr.nspk.ru/)" + id
                        + R"(","qrUrl":"https://qr.example/)" + id + R"("})");
                return;
            }
            static const QRegularExpression path(QStringLiteral("/qr/([^/]*)/payment-info"));
            const QByteArray id = path.match(QString::fromLatin1(req.left(req.indexOf('\n')))).captured(1).toLatin1();
            asked << id;
            if (onQuery)
                onQuery(id);
            peer.answer = silent ? QByteArray()
                                 : nettest::httpAnswer(200, "OK",
                                                       R"({"amount":500,"order":"o-1","paymentStatus":")"
                                                           + status[id] + R"(","qrId":")" + id
                                                           + R"(","sbpMerchantId":"MA1","transactionDate":)"
                                                             R"("2026-12-18T10:00:30+03:00","transactionId":9})");
        };
    }
    int paid() const
    {
        int n = 0;
        for (const auto &s : status)
            n += s.second == "SUCCESS";
        return n;
    }
    nettest::Responder peer;
    QList<QByteArray> codes;  // registered, in turn
    QList<QByteArray> asked;  // the codes of the payment queries, in turn
    std::map<QByteArray, QByteArray> status;
    QByteArray fresh = "SUCCESS";
    bool silent = false;
    std::function<void(const QByteArray &)> onQuery;
};

class RecDqr : public DqrNo
{
public:
    void setQR(const QString &text) override { shown << text; }
    QStringList shown;
};

class TellorSbpLeftTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(sbpAsKind4());
        QFile d(QStringLiteral(":/data/tab/kraifpay.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&d), 0);
        ASSERT_EQ(sbp.init(), 0);
        const QString fn = QStringLiteral("/prm/raifpayparm.bin");
        ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("Мерчант"), QStringLiteral("MA1")));
        ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("Таймаут ожидания оплаты"), QStringLiteral("00:00:03")));
        ASSERT_EQ(sbp.init(), 0);
        sbp.rfbSbp->baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(bank.peer.server.serverPort());
        sbp.rfbSbp->replySteps = 5;
        sbp.stepMs = 20;
        savedAvt = psbpavt;
        savedSbp = prfbsbpparm;
        savedDqr = dqrPok;
        psbpavt = nullptr;
        prfbsbpparm = &sbp;
        dqrPok = &dqr;
    }
    void TearDown() override
    {
        psbpavt = savedAvt;
        prfbsbpparm = savedSbp;
        dqrPok = savedDqr;
        z7test::CardDeskTest::TearDown();
    }
    // The work folder's files of the day as they are.
    std::map<QString, QByteArray> folder()
    {
        std::map<QString, QByteArray> files;
        QDir d(dat(QString()));
        for (const QString &n : d.entryList(QDir::Files)) {
            QFile f(d.filePath(n));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
            files[n] = f.readAll();
        }
        return files;
    }
    // A sale of 500.00 on the disk, paid by SBP with the power cut as the
    // bank takes the first payment query; the till made again from the
    // work folder as it was then, the receipt back.
    void cutAtFirstQuery(const QByteArray &status)
    {
        bank.fresh = status;
        ASSERT_NO_FATAL_FAILURE(sale(50000));
        ASSERT_TRUE(desk->pjcc->toFile());
        std::map<QString, QByteArray> atCut;
        bank.onQuery = [&](const QByteArray &) {
            if (atCut.empty())
                atCut = folder();
        };
        static_cast<void>(desk->koHandle(QStringLiteral("SBP"))); // what it did after the cut went with the power
        bank.onQuery = nullptr;
        ASSERT_FALSE(atCut.empty()) << "the bank was never asked about the payment";
        // The power went as the bank took the query: the till never had
        // its answer, the register never had the receipt.
        for (const QString &n : QDir(dat(QString())).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(dat(n)));
        for (const auto &f : atCut)
            ASSERT_TRUE(z7test::writeBytes(dat(f.first), f.second));
        prn.reset();
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->otkrChekBack();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt is back open";
        bank.asked.clear();
        dqr.shown.clear();
    }
    int journalled(const QString &kind) { return journal().count(kind); }
    // A new journal and desk, no receipt, a bank that has registered no code.
    void freshDay()
    {
        for (const char *f : {"pkm.jrn", "curchek.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        bank.codes.clear();
        bank.status.clear();
        bank.silent = false;
        prn.reset();
        newDesk();
    }

    Bank bank;
    RfbSbpParm sbp;
    RecDqr dqr;
    SbpAvt *savedAvt = nullptr;
    RfbSbpParm *savedSbp = nullptr;
    DqrPok *savedDqr = nullptr;
};

// The buyer paid before the power went: the receipt closes with that
// payment, the bank asked about its code and no new one made; until then
// no other kind pays it.
TEST_F(TellorSbpLeftTest, PaidBeforeThePowerWentClosesWithThatPayment)
{
    ASSERT_NO_FATAL_FAILURE(cutAtFirstQuery("SUCCESS"));
    EXPECT_EQ(bank.paid(), 1);
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("могла пройти до сбоя питания")))
        << desk->lastErrText.toStdString();
    desk->lastErrCode = 0;
    type(QStringLiteral("ITOG"));
    EXPECT_EQ(prn.itogCalls, 0) << "cash pays no receipt the buyer may have paid by SBP";
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Сначала нажмите клавишу СБП")))
        << desk->lastErrText.toStdString();
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(bank.codes, QList<QByteArray>{"QR1"}) << "no new code for a receipt the buyer paid";
    EXPECT_EQ(bank.asked, QList<QByteArray>{"QR1"});
    EXPECT_EQ(bank.paid(), 1);
    EXPECT_EQ(prn.itogCalls, 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(journalled(QStringLiteral("OPL4")), 1);
    EXPECT_EQ(journalled(QStringLiteral("BANKCHEK")), 8);
    EXPECT_EQ(journalled(QStringLiteral("PPERR")), 0) << "the code's mark is settled";
}

// The bank's word on the code left waiting: each outcome with what the
// receipt and the bank hold after, and the SBP key after it.
TEST_F(TellorSbpLeftTest, TheBanksWordOnTheCodeLeftWaiting)
{
    struct Case {
        const char *name;
        QByteArray before, after;  // the code's status at the cut and as the key asks again
        bool silent;
        int rc;
        const char *told;
        bool leftMarked;
        bool shownAgain;
    };
    const QList<Case> cases{
        {"not paid yet, paid in the wait again", "IN_PROGRESS", "SUCCESS", false, 0, "", false, true},
        {"declined", "IN_PROGRESS", "DECLINED", false, 108, "не прошла: Платёж отклонен", false, true},
        {"the bank silent", "IN_PROGRESS", "SUCCESS", true, 104, "банк не ответил", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshDay());
        ASSERT_NO_FATAL_FAILURE(cutAtFirstQuery(c.before));
        // The first query after the restart finds the code as the cut left
        // it, the later ones as the buyer left it since.
        bank.onQuery = [this, &c](const QByteArray &id) {
            if (bank.asked.size() == 2)
                bank.status[id] = c.after;
        };
        bank.silent = c.silent;
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), c.rc);
        EXPECT_EQ(bank.codes, QList<QByteArray>{"QR1"}) << "the code left waiting is asked about, no new one";
        ASSERT_FALSE(bank.asked.isEmpty());
        EXPECT_EQ(bank.asked.first(), QByteArray("QR1"));
        EXPECT_EQ(dqr.shown, c.shownAgain ? QStringList{QStringLiteral("https://qr.nspk.ru/QR1")} : QStringList());
        if (c.rc == 0) {
            bank.onQuery = nullptr;
            EXPECT_EQ(prn.itogCalls, 1);
            EXPECT_EQ(journalled(QStringLiteral("OPL4")), 1);
            continue;
        }
        EXPECT_TRUE(desk->lastErrText.contains(QString::fromUtf8(c.told))) << desk->lastErrText.toStdString();
        EXPECT_EQ(prn.itogCalls, 0);
        ASSERT_GT(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(texts(QStringLiteral("PPERR")).size(), c.leftMarked ? 1 : 0) << "the code's mark";
        EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("OPL4")));
        // The next key: a silent bank answering now settles the same code;
        // a declined one is settled, and a new code is made and paid.
        bank.onQuery = nullptr;
        bank.status["QR1"] = c.after;
        bank.silent = false;
        bank.fresh = "SUCCESS";
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(bank.codes.size(), c.leftMarked ? 1 : 2);
        EXPECT_EQ(bank.paid(), 1);
        EXPECT_EQ(prn.itogCalls, 1);
        EXPECT_EQ(journalled(QStringLiteral("OPL4")), 1);
    }
}

// A receipt back with its code's mark is cancelled by no path while the
// bank's word on the code is not known: the buyer may have paid it. The
// cashier is sent to the SBP key, and once the bank has settled the code
// unpaid the receipt cancels; the bank silent, it stays.
TEST_F(TellorSbpLeftTest, ACodeLeftWaitingKeepsItsReceiptFromTheCancelUntilTheBankSettlesIt)
{
    const struct {
        const char *name;
        std::function<void(Tellor *)> cancel;
    } paths[] = {
        {"the cancel key", [](Tellor *d) { static_cast<void>(d->koHandle(QStringLiteral("OTMCHEK"))); }}, // told on the screen
        {"the emergency cancel", [](Tellor *d) { static_cast<void>(d->koHandle(QStringLiteral("AVROTMCHEK"))); }}, // told on the screen
        // an emptied receipt's and the deferred ones' cancel
        {"the journal's cancel alone", [](Tellor *d) { static_cast<void>(d->otmChekNoReg(3)); }}, // told on the screen
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(freshDay());
        ASSERT_NO_FATAL_FAILURE(cutAtFirstQuery("IN_PROGRESS"));
        const auto refused = [&](const char *when) {
            SCOPED_TRACE(when);
            desk->lastErrCode = 0;
            desk->lastErrText.clear();
            p.cancel(desk.get());
            EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("на сумму 500.00 могла пройти до сбоя питания: чек не отменён")))
                << desk->lastErrText.toStdString();
            EXPECT_TRUE(desk->lastErrText.contains(prfbsbpparm ? QStringLiteral("Сначала нажмите клавишу СБП")
                                                                : QStringLiteral("Касса не может спросить о ней банк")))
                << desk->lastErrText.toStdString();
            EXPECT_EQ(journalled(QStringLiteral("OTMKON")), 0);
            ASSERT_GT(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(texts(QStringLiteral("PPERR")).size(), 1) << "the code's mark";
            EXPECT_EQ(prn.otmenaCalls, 0);
        };
        refused("the bank not asked yet");
        EXPECT_TRUE(bank.asked.isEmpty()) << "the cancel asks the bank nothing";
        prfbsbpparm = nullptr;
        refused("the bank's component not started");
        prfbsbpparm = &sbp;
        // The bank silent at the SBP key: its word still not known.
        bank.silent = true;
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 104);
        refused("the bank silent");
        // The bank declined the code: settled unpaid, the receipt cancels.
        bank.silent = false;
        bank.status["QR1"] = "DECLINED";
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 108);
        desk->lastErrCode = 0;
        p.cancel(desk.get());
        EXPECT_EQ(journalled(QStringLiteral("OTMKON")), 1) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(bank.codes, QList<QByteArray>{"QR1"});
        EXPECT_EQ(bank.paid(), 0);
    }
}

// Its line struck out, the receipt back with the code's mark is empty, and
// an empty receipt is to be cancelled by itself after every key: it stays
// with the mark, and no message follows each key, until the SBP key has the
// bank's word; declined, the cancel key cancels it.
TEST_F(TellorSbpLeftTest, AnEmptiedReceiptWithACodeLeftWaitingStaysUntilTheBankSettlesIt)
{
    ASSERT_NO_FATAL_FAILURE(opt(QStringLiteral("авт. отмена нулевого чека"), QStringLiteral("+")));
    ASSERT_NO_FATAL_FAILURE(cutAtFirstQuery("IN_PROGRESS"));
    desk->lastErrCode = 0;
    type(QStringLiteral("STORNO STORNO"));
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->itog, 0) << "the line struck out: " << desk->lastErrText.toStdString();
    EXPECT_EQ(texts(QStringLiteral("PPERR")).size(), 1) << "the code's mark";
    EXPECT_EQ(journalled(QStringLiteral("OTMKON")), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    type(QStringLiteral("SBROS"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(journalled(QStringLiteral("OTMKON")), 0);
    bank.status["QR1"] = "DECLINED";
    EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 108);
    EXPECT_TRUE(texts(QStringLiteral("PPERR")).isEmpty());
    desk->lastErrCode = 0;
    type(QStringLiteral("SBROS OTMCHEK"));
    EXPECT_EQ(journalled(QStringLiteral("OTMKON")), 1) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

} // namespace
