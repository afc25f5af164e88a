// The GetMeBack receipt transactions: the sale and return bodies built from
// fixture receipts, and the closed receipt's send.
#include "GetMeBackTestUtil.h"

using namespace z7test;

namespace {

class GetMeBackBon : public GetMeBackTest
{
protected:
    // A sale of milk (62.50) and bread (30.00) with the card, the accrual,
    // the total and the bonus payment.
    void sale(int paid, int accrual = 1050, const QString &fio = QStringLiteral("Петрова"))
    {
        header(2, 12, fio);
        line(item("100", "62.50", "Молоко"));
        line(item("200", "30.00", "Хлеб"));
        // The accrual is in hundredths: 1050 is 10.50, which the sale body gives as the whole
        // number 10.
        dezCard("123456789", accrual);
        // The payment is taken off the total, so both together stay at 92.50: with 1500 paid,
        // 77.50 and 15.00.
        sum1("ITOG", 9250 - paid);
        if (paid)
            sum1("OPLBON", paid);
        chek.tovReport();
        dez().userKrt.id_client = 42;
    }
};

TEST_F(GetMeBackBon, SaleBody)
{
    nt.nomKkm = QStringLiteral("07");
    sale(1500);
    bonusOn(tovAt(0), 1000);
    // sale() made its report before the discount was added, so the report is made again.
    chek.tovReport();
    dez().setPrdBon(&chek);
    EXPECT_EQ(dez().lastBonTyp, QStringLiteral("prd"));
    // The discount of 10.00 lowers only the price of the milk, from 62.50 to 52.50; order_price
    // stays at 92.50. The body has no outer braces, because the sender puts another member in
    // front of it.
    EXPECT_EQ(dez().lastBon,
              QStringLiteral("\"id_branch\": \"07\", \"id_manager\": 3, \"manager_name\": \"Петрова\", \"branch_name\": \"\", "
                             "\"id_client\": 42, \"id_device\": 0, \"order_price\": \"92.50\", \"invoice_num\": 12, "
                             "\"bonus_value\": 10, \"paid_bonus\": 15, \"positions\": "
                             "[{\"id_product\":\"100\",\"name\":\"Молоко\",\"qty\": \"1.000\",\"price\":\"52.50\"},"
                             "{\"id_product\":\"200\",\"name\":\"Хлеб\",\"qty\": \"1.000\",\"price\":\"30.00\"}]"));
    EXPECT_EQ(GetMeBack::keyLine(&chek), QStringLiteral("123456789 16.12.26 10:05"));
    // The body gives the number, sum and bonuses. The card number and the time are not in a sale
    // body and come from the key line.
    EXPECT_EQ(dez().bonToStrForRpt(dez().lastBon, dez().lastBonTyp, GetMeBack::keyLine(&chek)),
              QStringLiteral("Клиент 123456789. Чек продажи №12 от 16.12.26 10:05 на сумму 92.50. Бонусов 10"));
}

TEST_F(GetMeBackBon, PaidBonusAndPositions)
{
    // Amounts are in hundredths and are cut to whole bonuses: 150 is 1.50 and gives 1. No payment
    // gives an empty text, not 0.
    const QList<QPair<int, QString>> paid{{0, QStringLiteral("\"paid_bonus\": \"\"")},
                                          {1500, QStringLiteral("\"paid_bonus\": 15")},
                                          {150, QStringLiteral("\"paid_bonus\": 1")}};
    for (const auto &c : paid) {
        // Each pass needs a fresh receipt with its header record, or the goods and payments of the
        // last pass would add up.
        chek.clearServ();
        ASSERT_TRUE(chek.putNewRec(SkKorvexTest::header()) >= 0);
        sale(c.first);
        dez().setPrdBon(&chek);
        EXPECT_TRUE(dez().lastBon.contains(c.second)) << c.first << dez().lastBon;
        EXPECT_TRUE(jsonOf(("{" + dez().lastBon + "}").toUtf8()).value("positions").isArray());
    }
    // without the goods list, or without goods: an empty text
    dez().spisTov = false;
    // The receipt still has its goods, so the empty text comes from spisTov alone.
    dez().setPrdBon(&chek);
    EXPECT_TRUE(dez().lastBon.endsWith(QStringLiteral("\"positions\": \"\""))) << dez().lastBon;
    dez().spisTov = true;
    chek.clearServ();
    ASSERT_TRUE(chek.putNewRec(SkKorvexTest::header()) >= 0);
    dezCard("123456789", 0);
    chek.tovReport();
    dez().setPrdBon(&chek);
    EXPECT_TRUE(dez().lastBon.endsWith(QStringLiteral("\"positions\": \"\""))) << dez().lastBon;
}

TEST_F(GetMeBackBon, TextValuesAreEscaped)
{
    // Unescaped, the quote would end the name early and the rest would become a second id_client,
    // which the check for 42 below would show.
    header(2, 12, QStringLiteral("Иванов\", \"id_client\": 1"));
    line(item("100", "62.50", "Сок \"Яблоко\" 1\\2"));
    dezCard("123456789", 0);
    sum1("ITOG", 6250);
    chek.tovReport();
    dez().userKrt.id_client = 42;
    dez().setPrdBon(&chek);
    const QJsonObject o = jsonOf(("{" + dez().lastBon + "}").toUtf8());
    ASSERT_FALSE(o.isEmpty()) << dez().lastBon;
    EXPECT_EQ(o.value("manager_name").toString(), QStringLiteral("Иванов\", \"id_client\": 1"));
    EXPECT_EQ(o.value("id_client").toInt(), 42);
    EXPECT_EQ(o.value("positions").toArray().at(0).toObject().value("name").toString(),
              QStringLiteral("Сок \"Яблоко\" 1\\2"));
    // Parsing alone would not show the form of the escapes, so the raw text is checked too: a
    // backslash before each quote and a doubled backslash.
    EXPECT_TRUE(dez().lastBon.contains(QStringLiteral("Сок \\\"Яблоко\\\" 1\\\\2")));
}

TEST_F(GetMeBackBon, ReturnBody)
{
    struct Case {
        int discount, accrual;
        const char *value;
    };
    // The bonus to take back is the accrual less the discount, with the sign turned and the
    // fraction cut. 10.50 gives "-10"; 10.50 - 10.00 = 0.50 gives "-0", where the sign stays;
    // 10.00 - 12.50 = -2.50 gives "2", bonuses handed back to the client.
    for (const Case &c : {Case{0, 1050, "-10"}, Case{1000, 1050, "-0"}, Case{1250, 1000, "2"}}) {
        chek.clearServ();
        ASSERT_TRUE(chek.putNewRec(SkKorvexTest::header()) >= 0);
        header(3, 77, QStringLiteral("Петрова"));
        line(item("100", "123.45", "Молоко"));
        dezCard("123456789", c.accrual);
        sum1("ITOG", 12345);
        if (c.discount)
            bonusOn(tovAt(0), c.discount);
        chek.tovReport();
        // A return names the client by phone, where a sale uses id_client.
        dez().userKrt.phone = QStringLiteral("79001112233");
        dez().setVzvBon(&chek);
        EXPECT_EQ(dez().lastBonTyp, QStringLiteral("vprd"));
        EXPECT_EQ(dez().lastBon,
                  QStringLiteral("\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"Петрова\", "
                                 "\"phone\": \"79001112233\", \"invoice\": \"-123.45\", \"invoice_num\": 77, "
                                 "\"invoice_date\": \"2026-12-16 10-05-07\", \"bonus_value\": \"%1\"")
                      .arg(QString::fromLatin1(c.value)));
    }
    // lastBon still holds the last case, whose "2" is shown as -2. The client is the phone from
    // the body, not the card number of the key line.
    EXPECT_EQ(dez().bonToStrForRpt(dez().lastBon, dez().lastBonTyp, QStringLiteral("123456789 16.12.26 10:05")),
              QStringLiteral("Клиент 79001112233. Чек возвр.продажи №77 от 16.12.26 10:05 на сумму -123.45. Бонусов -2"));
    // The time is taken from the key line only: without it the place stays empty, although the
    // body has an invoice_date.
    EXPECT_EQ(dez().bonToStrForRpt(dez().lastBon, dez().lastBonTyp, QStringLiteral("123456789")),
              QStringLiteral("Клиент 79001112233. Чек возвр.продажи №77 от  на сумму -123.45. Бонусов -2"));
}

// "отправка по концу чека": the transaction is in the queue before it is
// sent and leaves it on "ok" or for the error folder on a refusal.
TEST_F(GetMeBackBon, ImmediateSend)
{
    sale(0);
    dez().setPrdBon(&chek);
    // Kept apart because setVzvBon() replaces lastBon further down.
    const QString body = dez().lastBon;

    peer.answer = httpOk("{\"result\":\"ok\",\"bonus_value\":10,\"bonus_id\":3}");
    EXPECT_EQ(dez().bonChekRpt(&chek), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.last().startsWith("POST /rest/base/v33/validator/bonus "));
    // The key is added only for sending; the files checked below hold the body without it.
    EXPECT_EQ(bodyOf(peer.requests.last()), (QStringLiteral("{ \"api_key\": \"K3y-s3cr3t\", ") + body + " }").toUtf8());
    EXPECT_TRUE(filesIn(qdir()).isEmpty());

    // no answer: it waits in the queue with its key line
    peer.answer.clear();
    EXPECT_EQ(dez().bonChekRpt(&chek), 50);
    // The number 1 is not used again, although the accepted transaction has left the queue.
    ASSERT_EQ(filesIn(qdir()), QStringList{QStringLiteral("000002.prd.txt")});
    EXPECT_EQ(readAll(qdir() + "/000002.prd.txt"), body + "\r\n123456789 16.12.26 10:05\r\n");

    // a refusal of the service: the error folder with its answer
    const QByteArray refusal = "{\"result\":\"error\",\n\"message\":\"bad\"}";
    peer.answer = httpOk(refusal);
    EXPECT_EQ(dez().bonChekRpt(&chek), 55);
    // The error folder counts by itself: this is its first file, while 000002 still waits in the
    // queue.
    ASSERT_EQ(filesIn(edir()), QStringList{QStringLiteral("000001.prd.txt")});
    // The line break inside the answer becomes a space, so the answer takes one line after the
    // body and the key line.
    EXPECT_EQ(readAll(edir() + "/000001.prd.txt"),
              body + "\r\n123456789 16.12.26 10:05\r\n{\"result\":\"error\", \"message\":\"bad\"}\r\n");
    peer.answer = nettest::httpAnswer(409, "Conflict", "dup");
    // An HTTP error status is returned as it is and counts as a refusal, so the transaction goes
    // to the error folder and does not wait.
    EXPECT_EQ(dez().bonChekRpt(&chek), 409);
    EXPECT_EQ(filesIn(edir()).size(), 2);
    // a return refused likewise
    dez().setVzvBon(&chek);
    peer.answer = httpOk("{\"status\":\"error\",\"code\":7}");
    EXPECT_EQ(dez().bonChekRpt(&chek), 68);
    EXPECT_EQ(filesIn(edir()).last(), QStringLiteral("000003.vprd.txt"));
    EXPECT_TRUE(peer.requests.last().startsWith("POST /rest/base/v33/validator/client-migration "));
    // the one that waited is still there, nothing else
    EXPECT_EQ(filesIn(qdir()), QStringList{QStringLiteral("000002.prd.txt")});
}

TEST_F(GetMeBackBon, AQueueThatCannotBeWrittenIsReported)
{
    sale(0);
    dez().setPrdBon(&chek);
    dez().dezDir = work.path() + QStringLiteral("/no/such/folder");
    peer.answer.clear();
    // The failed write takes the place of the 50 for a missing answer, since this transaction is
    // neither sent nor kept.
    EXPECT_EQ(dez().bonChekRpt(&chek), 57);
    EXPECT_EQ(dez().saveDezBonus(QStringLiteral("k")), 57);
    // sent and accepted: nothing lost
    peer.answer = httpOk("{\"result\":\"ok\"}");
    // The sending is tried even when the queue cannot be written, and an accepted transaction
    // makes the result 0.
    EXPECT_EQ(dez().bonChekRpt(&chek), 0);
}

} // namespace
