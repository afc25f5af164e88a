// The GetMeBack transaction queue and error folder: numbering, order, the
// client looked up again, the two runs and what leaves the queue how.
#include "GetMeBackTestUtil.h"

#include "common/OperationProgress.h"
#include "support/FailingFs.h"

#include <memory>

using namespace z7test;

namespace {

const QString saleBody = QStringLiteral(
    "\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"Петрова, Анна\", \"branch_name\": \"\", "
    "\"id_client\": 5, \"id_device\": 0, \"order_price\": \"92.50\", \"invoice_num\": 12, \"bonus_value\": 10, "
    "\"paid_bonus\": \"\", \"positions\": \"\"");
const QString vzvBody = QStringLiteral(
    "\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"Петрова\", \"phone\": \"\", \"invoice\": \"-10.00\", "
    "\"invoice_num\": 2, \"invoice_date\": \"2026-12-16 10-05-07\", \"bonus_value\": \"-1\"");

// A progress window that only counts.
struct CountingProgress : OperationProgress {
    explicit CountingProgress(QStringList *log) : log(log) {}
    void setTitle(const QString &t) override { *log << QStringLiteral("title ") + t; }
    void setState(const QString &t) override { *log << QStringLiteral("state ") + t; }
    QStringList *log;
};

class GetMeBackQue : public GetMeBackTest
{
protected:
    void SetUp() override
    {
        GetMeBackTest::SetUp();
        prevHook = setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()>) {
            ++opened;
            progress << QStringLiteral("open ") + title;
            return new CountingProgress(&progress);
        });
    }
    void TearDown() override
    {
        setOperationProgressHook(prevHook);
        GetMeBackTest::TearDown();
    }
    QByteArray user(int id, const char *phone = "79001112233")
    {
        return usersAnswer({userJson(id, "123456789", phone, "Иван", "1")}, 1);
    }
    OperationProgressHook prevHook;
    int opened = 0;
    QStringList progress;
};

TEST_F(GetMeBackQue, NamesNumbersAndOrder)
{
    dez().lastBon = saleBody;
    dez().lastBonTyp = QStringLiteral("prd");
    EXPECT_EQ(dez().saveDezBonus(QStringLiteral("123456789 16.12.26 10:05")), 0);
    EXPECT_EQ(filesIn(qdir()), QStringList{QStringLiteral("000001.prd.txt")});
    dez().nomDez = 999999;
    EXPECT_EQ(dez().saveDezBonus(QStringLiteral("k")), 0);
    EXPECT_EQ(QFileInfo(dez().dezFfn(1000000)).fileName(), QStringLiteral("000000.prd.txt"));
    EXPECT_TRUE(QFile::exists(dez().dezFfn(1000000)));
    for (const QString &n : filesIn(qdir()))
        QFile::remove(qdir() + QLatin1Char('/') + n);
    EXPECT_EQ(GetMeBack::dezFnToNom(QStringLiteral("000012.vprd.txt")), 12);
    EXPECT_EQ(dez().dezFnToTyp(QStringLiteral("000012.vprd.txt")), QStringLiteral("vprd"));
    EXPECT_EQ(dez().dezFnToTyp(QStringLiteral("000012.prd.txt")), QStringLiteral("prd"));

    // the numbers go on from the highest file after a restart
    stored(qdir(), QStringLiteral("000010.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.vprd.txt"), {vzvBody, QStringLiteral("9001112233 16.12.26 10:06")});
    stored(qdir(), QStringLiteral("notes.txt"), {QStringLiteral("x")});
    ASSERT_EQ(startDez(), 0);
    EXPECT_EQ(dez().nomDez, 10);
    EXPECT_EQ(dez().getDezCount(), 2);
    EXPECT_EQ(dez().minDezBonusFn(), QStringLiteral("000002.vprd.txt"));
    // the return numbered 2 goes before the sale numbered 10
    peer.queue = {httpOk("{\"status\":\"ok\"}"), user(5), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(peer.requests.at(0).startsWith("POST /rest/base/v33/validator/client-migration "));
    EXPECT_TRUE(peer.requests.at(1).startsWith("POST /rest/base/v33/validator/get-users "));
    EXPECT_TRUE(peer.requests.at(2).startsWith("POST /rest/base/v33/validator/bonus "));
    EXPECT_EQ(filesIn(qdir()), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(GetMeBackQue, TheClientIsLookedUpAgain)
{
    // a sale whose client has another number now; the cashier's name holds
    // a comma before the member replaced
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    peer.queue = {user(77), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setNextDezBonus(), 0);
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_TRUE(bodyOf(peer.requests.at(0)).contains("\"card_num\": \"123456789\""));
    QString expected = saleBody;
    expected.replace(QStringLiteral("\"id_client\": 5"), QStringLiteral("\"id_client\":77"));
    EXPECT_EQ(bodyOf(peer.requests.at(1)), (QStringLiteral("{ \"api_key\": \"K3y-s3cr3t\", ") + expected + " }").toUtf8());

    // a return keyed by a telephone number: sent as it is, no lookup
    stored(qdir(), QStringLiteral("000002.vprd.txt"), {vzvBody, QStringLiteral("9001112233 16.12.26 10:06")});
    peer.queue = {httpOk("{\"status\":\"ok\"}")};
    EXPECT_EQ(dez().setNextDezBonus(), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(bodyOf(peer.requests.at(2)).contains("\"phone\":\"9001112233\"")) << bodyOf(peer.requests.at(2)).constData();
    // keyed by a card: the client's telephone number from the lookup
    stored(qdir(), QStringLiteral("000003.vprd.txt"), {vzvBody, QStringLiteral("123456789 16.12.26 10:06")});
    peer.queue = {user(5, "79005556677"), httpOk("{\"status\":\"ok\"}")};
    EXPECT_EQ(dez().setNextDezBonus(), 0);
    ASSERT_EQ(peer.requests.size(), 5);
    EXPECT_TRUE(bodyOf(peer.requests.at(4)).contains("\"phone\":\"79005556677\", \"invoice\": \"-10.00\""));
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
}

TEST_F(GetMeBackQue, FilesThatCannotBeSentLeaveWithoutARequest)
{
    stored(qdir(), QStringLiteral("000001.prd.txt"), {QString(), QStringLiteral("123456789 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.prd.txt"), {QStringLiteral("\"a\": 1, \"b\": 2"), QStringLiteral("k")});
    stored(qdir(), QStringLiteral("000003.prd.txt"),
           {QStringLiteral("\"a\": 1, \"b\": 2, \"c\": 3, \"d\": 4, \"e\": 5"), QStringLiteral("k")});
    // not a body at all: kept in the error folder, not dropped
    stored(qdir(), QStringLiteral("000004.prd.txt"), {QStringLiteral("garbage, , ,"), QStringLiteral("k")});
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 67);
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    ASSERT_EQ(filesIn(edir()), QStringList{QStringLiteral("000001.prd.txt")});
    EXPECT_TRUE(readAll(edir() + "/000001.prd.txt").startsWith(QStringLiteral("garbage, , ,\r\nk\r\n")));
}

TEST_F(GetMeBackQue, ThePeriodicRunOpensNoWindow)
{
    dez().infoMsg = true;
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    peer.queue = {user(5), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(dez().winOn);
    // the run with its window: one window with the progress of each file
    stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    peer.queue = {user(5), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonus(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(progress.contains(QStringLiteral("open GetMeBack: Отправка неотправленных транзакций")));
    EXPECT_TRUE(progress.contains(
        QStringLiteral("state №1, Клиент 123456789. Чек продажи №12 от 16.12.26 10:05 на сумму 92.50. Бонусов 10")))
        << progress.join('\n');
    EXPECT_TRUE(dez().infoMsg);
}

TEST_F(GetMeBackQue, RefusalsAndUnknownClientsGoToTheErrorFolder)
{
    // an unknown card in the run with a window: filed with the text of 48,
    // and the next file is sent
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("111111111 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:06")});
    // a send refused with the status 400, and a lookup answered 409
    stored(qdir(), QStringLiteral("000003.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:07")});
    stored(qdir(), QStringLiteral("000004.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:08")});
    peer.queue = {usersAnswer({}, 0),
                  user(5),
                  httpOk("{\"result\":\"ok\"}"),
                  user(5),
                  nettest::httpAnswer(400, "Bad Request", "no"),
                  nettest::httpAnswer(409, "Conflict", "busy")};
    EXPECT_EQ(dez().setAllDezBonus(), 409);
    EXPECT_EQ(peer.requests.size(), 6);
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    ASSERT_EQ(filesIn(edir()).size(), 3);
    EXPECT_EQ(readAll(edir() + "/000001.prd.txt"),
              saleBody + "\r\n111111111 16.12.26 10:05\r\nGetMeBack: карта не найдена\r\n");
    // the send refused with 400: its adjusted body and an empty reason
    QString adjusted = saleBody;
    adjusted.replace(QStringLiteral("\"id_client\": 5"), QStringLiteral("\"id_client\":5"));
    EXPECT_EQ(readAll(edir() + "/000002.prd.txt"), adjusted + "\r\n123456789 16.12.26 10:07\r\n\r\n");
    EXPECT_TRUE(readAll(edir() + "/000003.prd.txt").endsWith(QStringLiteral("\r\nGetMeBack: Неизвестная ошибка 409\r\n")));
    // a sale refused by the service: its answer as the reason
    stored(qdir(), QStringLiteral("000005.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:09")});
    peer.queue = {user(5), httpOk("{\"result\":\"fail\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 55);
    EXPECT_TRUE(readAll(edir() + "/000004.prd.txt").endsWith(QStringLiteral("\r\n{\"result\":\"fail\"}\r\n")));
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
}

TEST_F(GetMeBackQue, AnExchangeFailureStopsTheRun)
{
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:06")});
    stored(qdir(), QStringLiteral("000003.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:07")});
    // the peer goes away once the first file is sent
    peer.queue = {user(5), httpOk("{\"result\":\"ok\"}")};
    peer.onRequest = [this](const QByteArray &) {
        if (peer.requests.size() == 2)
            peer.server.close();
    };
    EXPECT_EQ(dez().setAllDezBonus(), 51);
    EXPECT_EQ(filesIn(qdir()), (QStringList{QStringLiteral("000002.prd.txt"), QStringLiteral("000003.prd.txt")}));
    EXPECT_TRUE(filesIn(edir()).isEmpty());
    // no network: nothing asked, nothing moved
    NoNetObmen noNet;
    obmen = &noNet;
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 70);
    EXPECT_EQ(filesIn(qdir()).size(), 2);
    obmen = nullptr;
}

// A lookup the server fails (a 5xx) says nothing of the card: the file waits
// at the head of the queue for the next run.
TEST_F(GetMeBackQue, AServerFaultInTheLookupKeepsTheQueue)
{
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:06")});
    peer.queue = {nettest::httpAnswer(500, "Internal Server Error", "down"),
                  nettest::httpAnswer(503, "Service Unavailable", "down")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 77);
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(filesIn(qdir()), (QStringList{QStringLiteral("000001.prd.txt"), QStringLiteral("000002.prd.txt")}));
    EXPECT_TRUE(filesIn(edir()).isEmpty());
    // the service back: both go out
    peer.queue = {user(5), httpOk("{\"result\":\"ok\"}"), user(5), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    EXPECT_TRUE(filesIn(edir()).isEmpty());
}

TEST_F(GetMeBackQue, ErrorFilesAreSentAsStored)
{
    stored(edir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05"), QStringLiteral("old")});
    stored(edir(), QStringLiteral("000002.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05"), QStringLiteral("old")});
    ASSERT_EQ(startDez(), 0);
    EXPECT_EQ(dez().nomDezErr, 2);
    peer.queue = {httpOk("{\"result\":\"ok\"}"), httpOk("{\"result\":\"no\"}")};
    EXPECT_EQ(dez().setDezErrBonus(QStringLiteral("000001.prd.txt")), 0);
    EXPECT_EQ(bodyOf(peer.requests.at(0)), (QStringLiteral("{ \"api_key\": \"K3y-s3cr3t\", ") + saleBody + " }").toUtf8());
    // refused again: under a new number with the new reason
    EXPECT_EQ(dez().setDezErrBonus(QStringLiteral("000002.prd.txt")), 55);
    EXPECT_EQ(filesIn(edir()), QStringList{QStringLiteral("000003.prd.txt")});
    EXPECT_TRUE(readAll(edir() + "/000003.prd.txt").endsWith(QStringLiteral("{\"result\":\"no\"}\r\n")));
    EXPECT_EQ(peer.requests.size(), 2);
}

// A step of a queue run that fails in the middle: the run's result says so,
// the discount system's message names the transaction, and only the files
// whose transaction the service took have left the queue.
TEST_F(GetMeBackQue, AStepThatFailsInTheMiddleOfARunIsNamedAndNothingElseIsDone)
{
    const QByteArray ok = httpOk("{\"result\":\"ok\"}");
    struct Case {
        const char *what;
        // what the second file's send is answered (empty: no peer left)
        QByteArray answer;
        // the second file's queue file cannot go once the service took it;
        // the error folder's file cannot be written
        bool stuck, errFolderFull;
        int code;                 // the run's result
        const char *text;         // the part of the message about the second file
        QStringList queueLeft;    // the files still queued
        int errFiles, bonusPosts; // files in the error folder, transactions sent
    } cases[] = {
        {"a reply that does not convert", httpOk("<html>busy</html>"), false, false, 54,
         "000002.prd.txt: GetMeBack: Ошибка ответа от сервера.", {"000002.prd.txt", "000003.prd.txt"}, 0, 2},
        {"a send that fails", QByteArray(), false, false, 51,
         "000002.prd.txt: GetMeBack: Ошибка обмена. Нет связи с сервером", {"000002.prd.txt", "000003.prd.txt"}, 0, 1},
        {"a refusal", httpOk("{\"result\":\"fail\"}"), false, false, 55,
         "000002.prd.txt: GetMeBack: Ошибка при начислении бонусов.", {}, 1, 3},
        {"the refusal's error file not written", httpOk("{\"result\":\"fail\"}"), false, true, 57,
         "000002.prd.txt: GetMeBack: Ошибка при сохранении неотправленных бонусов.",
         {"000002.prd.txt", "000003.prd.txt"}, 0, 2},
        {"a transaction taken that cannot leave the queue", ok, true, false, 58,
         "000002.prd.txt: GetMeBack: Ошибка удаления неотправленных бонусов. 000002.prd.txt", {"000003.prd.txt"}, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &d : {qdir(), edir()})
            for (const QString &n : filesIn(d))
                QFile::remove(d + QLatin1Char('/') + n);
        ASSERT_EQ(startDez(), 0);
        peer.requests.clear();
        for (const char *n : {"000001.prd.txt", "000002.prd.txt", "000003.prd.txt"})
            stored(qdir(), QString::fromLatin1(n), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
        peer.queue = {user(5), ok, user(5)};
        if (!c.answer.isEmpty())
            peer.queue << c.answer;
        peer.queue << user(5) << ok;
        std::unique_ptr<FailingPath> failing;
        peer.onRequest = [&](const QByteArray &) {
            // the peer answers the second file's lookup and then goes away
            if (peer.requests.size() == 3 && c.answer.isEmpty())
                peer.server.close();
            // the disk fills while the second file is sent
            if (peer.requests.size() == 4 && c.errFolderFull)
                failing = std::make_unique<FailingPath>(edir() + QStringLiteral("/000001.prd.txt"), FsFailure::DiskFull);
        };
        int sent = 0;
        dez().afterOkHook = [&]() {
            if (++sent == 2 && c.stuck)
                failing = std::make_unique<FailingPath>(qdir() + QStringLiteral("/000002.prd.txt"), FsFailure::FolderInPlace);
        };
        const int rc = k->setAllDezBonus();
        failing.reset();
        dez().afterOkHook = nullptr;
        peer.onRequest = nullptr;
        EXPECT_EQ(rc, c.code == 0 ? 0 : c.code + 100);
        EXPECT_TRUE(k->getErrText(rc).contains(QString::fromUtf8(c.text))) << k->getErrText(rc).toStdString();
        EXPECT_FALSE(k->getErrText(rc).contains(QStringLiteral("000001.prd.txt"))) << k->getErrText(rc).toStdString();
        QStringList left = filesIn(qdir());
        if (c.stuck)
            left.removeAll(QStringLiteral("000002.prd.txt"));  // put back by the failing path's end
        EXPECT_EQ(left, c.queueLeft);
        EXPECT_EQ(filesIn(edir()).size(), c.errFiles);
        int posts = 0;
        for (const QByteArray &r : peer.requests)
            posts += r.startsWith("POST /rest/base/v33/validator/bonus ") ? 1 : 0;
        EXPECT_EQ(posts, c.bonusPosts);
        if (!peer.server.isListening()) {
            ASSERT_TRUE(peer.server.listen(QHostAddress::LocalHost, 0));
        }
    }
}

// A transaction the service took whose queue file cannot be removed is
// emptied instead: the next run drops it without sending it again.
TEST_F(GetMeBackQue, ATransactionTakenIsNeverSentTwice)
{
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody, QStringLiteral("123456789 16.12.26 10:05")});
    ReadOnlyFolder ro(qdir());
    if (!ro.effective())
        GTEST_SKIP() << "the folder's rights do not stop this process";
    peer.queue = {user(5), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    EXPECT_EQ(peer.requests.size(), 2);
    EXPECT_EQ(readAll(qdir() + QStringLiteral("/000001.prd.txt")), QString());
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    EXPECT_EQ(peer.requests.size(), 2);
}

} // namespace
