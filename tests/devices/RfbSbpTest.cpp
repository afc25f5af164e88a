// The SBP QR API client against a local HTTP responder: the registration
// request byte for byte, the payment query, the reply checks and the
// failures of the exchange.
#include "devices/RfbSbp.h"
#include "devices/MGenerateQRCode.h"
#include "net/NetTestUtil.h"
#include "common/EscapeLookup.h"
#include "common/SysLog.h"
#include "support/ClosedPort.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <ctime>

namespace {

QByteArray ok200(const QByteArray &body)
{
    return nettest::httpAnswer(200, "OK", body);
}

// A good registration reply. Tests that need a bad one change a copy of it.
const QByteArray QrReply = R"({"qrId":"AD100004BAL7227F9BNP6KNE007J9B3K","qrStatus":"NEW","qrExpirationDate":"2026-12-18T11:00:00+10:00","payload":"https://qr.nspk.ru/AD100004BAL7227F9BNP6KNE007J9B3K?type=02","qrUrl":"https://e-commerce.raiffeisen.ru/api/sbp/v1/qr/AD100004BAL7227F9BNP6KNE007J9B3K/image"})";

// The amount is pasted as it is, so the caller decides between a number and a quoted text.
// Merchant and code can be replaced to build a reply that belongs to another payment.
QByteArray payReply(const char *status, const char *amount, const char *merchant = "MA0000000001",
                    const char *qrId = "AD100004BAL7227F9BNP6KNE007J9B3K")
{
    return ok200(QByteArray(R"({"additionalInfo":"","amount":)") + amount + R"(,"createDate":"2026-12-18T10:00:00+10:00","currency":"RUB","merchantId":123,"order":"x","paymentStatus":")"
                 + status + R"(","qrId":")" + qrId + R"(","sbpMerchantId":")" + merchant
                 + R"(","transactionDate":"2026-12-18T10:00:30+10:00","transactionId":7})");
}

// The time zone of the test, put back afterwards.
struct Zone {
    // The flag is kept beside the value because qgetenv gives an empty array both for an unset
    // variable and for an empty one. tzset makes the C library take over the change, here and in
    // the destructor.
    explicit Zone(const char *tz) : saved(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~Zone()
    {
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray saved;
    bool had;
};

class RfbSbpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // init comes first, as it sets the address that the next line replaces with the
        // responder's.
        ASSERT_EQ(sbp.init(QStringLiteral("MA0000000001"), QStringLiteral("secret-key-1"), true, 1), 0);
        sbp.baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(web.server.serverPort());
        sbp.replySteps = 30;
    }
    // Looks only above the empty line, so text in the body is never taken for a header. Names are
    // compared in lower case, as HTTP ignores their case, and trimming drops the carriage return
    // left by the split.
    QByteArray header(const QByteArray &request, const QByteArray &name)
    {
        for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n'))
            if (line.toLower().startsWith(name.toLower() + ":"))
                return line.mid(name.size() + 1).trimmed();
        return QByteArray();
    }
    // Needed beside header(), which gives an empty array both for a missing header and for one
    // without a value. The line feed before the name makes it match only at the start of a line.
    bool hasHeader(const QByteArray &request, const QByteArray &name)
    {
        return request.left(request.indexOf("\r\n\r\n")).toLower().contains("\n" + name.toLower() + ":");
    }

    z7test::GlobalsGuard g;
    nettest::Responder web;
    RfbSbp sbp;
};

} // namespace

TEST_F(RfbSbpTest, RegistrationRequestExactly)
{
    // This zone is ten hours ahead of UTC with no summer time, so the pattern below can hold a
    // fixed offset. It is set before the current time is read.
    Zone zone("Asia/Vladivostok");
    web.answer = ok200(QrReply);
    const QDateTime before = QDateTime::currentDateTime().addSecs(3600);
    // The sum is passed twice, as the text for the request and in kopecks for the later comparison
    // with the bank's reply.
    ASSERT_EQ(sbp.sbpOpl(QStringLiteral("0.05"), 5), 0);
    const QByteArray req = web.request;
    EXPECT_TRUE(req.startsWith("POST /api/sbp/v2/qrs HTTP/1.1\r\n")) << req.constData();
    EXPECT_EQ(header(req, "Host"), QByteArray("127.0.0.1:") + QByteArray::number(web.server.serverPort()));
    EXPECT_EQ(header(req, "Content-type"), QByteArray("application/json; charset=utf-8"));
    // The key belongs to the payment query only; the registration goes without it.
    EXPECT_FALSE(hasHeader(req, "Authorization"));
    const QByteArray body = req.mid(req.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(header(req, "Content-Length"), QByteArray::number(body.size()));
    // The pattern is anchored at both ends, so an added, missing or moved field fails. Even the
    // blank before the closing brace counts. Only the order number and the expiry time are left
    // open.
    const QRegularExpression re(QString::fromUtf8(
        R"re(^\{"qrType":"QRDynamic","order":"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})","amount":"0\.05","sbpMerchantId":"MA0000000001","qrExpirationDate":"([0-9T:-]{19})\+10:00" \}$)re"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(body));
    ASSERT_TRUE(m.hasMatch()) << body.constData();
    EXPECT_EQ(m.captured(1), sbp.order);
    // The text carries no zone here, so it is read as local time, which is the zone set above. The
    // 5 seconds allow for the time between the two readings of the clock.
    const QDateTime expiry = QDateTime::fromString(m.captured(2), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_LE(qAbs(before.secsTo(expiry)), 5);
    EXPECT_EQ(sbp.getQrId(), QStringLiteral("AD100004BAL7227F9BNP6KNE007J9B3K"));
    EXPECT_TRUE(sbp.getPayLoad().startsWith(QStringLiteral("https://qr.nspk.ru/")));
    // The payload's picture is the QR helper's 1-bit file of it.
    const QByteArray bmp = sbp.getQrBmpPayLoad(3);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(bmp, MGenerateQRCode().getGeneratedQRCode(sbp.getPayLoad(), 3));
    // Size 3 gives a picture, while 11 is refused with an empty result.
    EXPECT_TRUE(sbp.getQrBmpPayLoad(11).isEmpty());
    // A zone west of Greenwich.
    {
        // The inner object saves the outer zone and puts it back at the end of the block.
        Zone west("America/New_York");
        EXPECT_TRUE(RfbSbp::creExpirationDate(1, 0).endsWith(QStringLiteral("-05:00")));
    }
}

TEST_F(RfbSbpTest, RegistrationFailures)
{
    struct Case {
        const char *name;
        QByteArray answer;
        int rc;
        const char *text;
    };
    // The first case replaces the status in a copy, so the shared reply stays as it is. A page
    // that is not JSON fails at the identity, the first field missed, while an error page or
    // status gives 2 with the HTTP code in the text.
    const QList<Case> cases{
        {"qrStatus not NEW", ok200(QByteArray(QrReply).replace("\"NEW\"", "\"PAID\"")), 7,
         "Регистрация QR. Ошибка поля qrStatus."},
        {"not JSON", ok200("<html>"), 7, "Регистрация QR. Ошибка поля qrId."},
        {"HTTP ERROR in an answer", ok200("<h2>HTTP ERROR 404 Not Found</h2>"), 2,
         "POST. Ошибка запроса к серверу 404."},
        {"HTTP 500", nettest::httpAnswer(500, "Internal Server Error", "oops"), 2,
         "POST. Ошибка запроса к серверу 500."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web.answer = c.answer;
        const int rc = sbp.sbpOpl(QStringLiteral("12.34"), 1234);
        EXPECT_EQ(rc, c.rc);
        // Only the beginning is compared, as the message may go on with details of the exchange.
        EXPECT_TRUE(sbp.getErrText(rc).startsWith(QString::fromUtf8(c.text))) << sbp.getErrText(rc).toStdString();
    }

    // Nobody answers: no connection, or silence until the wait is over.
    web.answer.clear();
    // With no answer set the responder stays silent, and the client gives up after its reply
    // steps. A refused connection below ends in the same code 4.
    EXPECT_EQ(sbp.sbpOpl(QStringLiteral("12.34"), 1234), 4);
    EXPECT_EQ(sbp.getErrText(4), QStringLiteral("Нет связи с сервером. Проверьте настройки обмена."));
    const z7test::ClosedPort refused;
    ASSERT_NE(refused.port(), 0);
    sbp.baseUrl = refused.url() + QStringLiteral("/");
    EXPECT_EQ(sbp.sbpOpl(QStringLiteral("12.34"), 1234), 4);
}

TEST_F(RfbSbpTest, PaymentQuery)
{
    // The key goes into no trace or log line.
    z7test::DebugLog trace;
    g.keep(SysLog::flLoadMsg);
    g.keep(SysLog::loadMsgList);
    SysLog::flLoadMsg = true;
    web.answer = ok200(QrReply);
    // Every case below is measured against this one registration: its code, its merchant and 10050
    // kopecks.
    ASSERT_EQ(sbp.sbpOpl(QStringLiteral("100.50"), 10050), 0);
    struct Case {
        const char *name;
        QByteArray answer;
        int rc;
    };
    // Only a reply with the right code, merchant, amount and status gives 0. A mismatch gives 9,
    // the same as not paid yet, so a stranger's payment is never taken for this one. "100.500"
    // fails because an amount with more than two decimals is no amount.
    const QList<Case> cases{
        {"paid, amount as a number", payReply("SUCCESS", "100.5"), 0},
        {"paid, amount as a text", payReply("SUCCESS", "\"100.50\""), 0},
        {"declined", payReply("DECLINED", "100.5"), 8},
        {"not yet", payReply("NOT_STARTED", "100.5"), 9},
        {"another merchant", payReply("SUCCESS", "100.5", "MA0000000002"), 9},
        {"another QR code", payReply("SUCCESS", "100.5", "MA0000000001", "OTHER"), 9},
        {"another amount", payReply("SUCCESS", "100.49"), 9},
        {"three decimals never match", payReply("SUCCESS", "\"100.500\""), 9},
        {"not found", nettest::httpAnswer(404, "Not Found", "no"), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web.answer = c.answer;
        EXPECT_EQ(sbp.getPay(), c.rc);
        // The path stays the same in each case: a reply that names another code does not change
        // which one is asked about.
        EXPECT_TRUE(web.request.startsWith("GET /api/sbp/v1/qr/AD100004BAL7227F9BNP6KNE007J9B3K/payment-info "));
        EXPECT_EQ(header(web.request, "Authorization"), QByteArray("Bearer secret-key-1"));
    }
    // The text speaks of the latest exchange, so the 404 case has to stay last in the table.
    EXPECT_TRUE(sbp.getErrText(6).startsWith(QStringLiteral("GET. Ошибка запроса к серверу 404.")));
    EXPECT_GT(trace.count(), 0);
    EXPECT_FALSE(trace.has(QStringLiteral("secret-key-1")));
    EXPECT_FALSE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("secret-key-1")));

    // No key, no Authorization.
    ASSERT_EQ(sbp.init(QStringLiteral("MA0000000001"), QString(), true, 0), 0);
    // init has set the address again, so the responder's is put back before the query.
    sbp.baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(web.server.serverPort());
    web.answer = payReply("SUCCESS", "100.5");
    static_cast<void>(sbp.getPay()); // the case reads the request the bank got
    EXPECT_FALSE(hasHeader(web.request, "Authorization"));
}

// The code's identity is the bank's word and goes into the payment query's
// path: one that could name another resource there is refused as the
// registration's answer, and never asked about when read back after a
// restart; one of the bank's form is asked about as it is.
TEST_F(RfbSbpTest, ACodesIdentityThatCouldNameAnotherResourceIsNeverQueried)
{
    // The longest identity accepted has 64 characters; the table tries it and one of 65.
    const QString longest(64, QLatin1Char('Z'));
    const struct {
        const char *name;
        QString id;
        bool taken;
    } cases[] = {
        {"up two folders", QStringLiteral("../../v1/refund"), false},
        {"dots alone", QStringLiteral(".."), false},
        {"a slash", QStringLiteral("AD1/refunds"), false},
        {"a query", QStringLiteral("AD1?qrId=AD2"), false},
        {"a fragment", QStringLiteral("AD1#x"), false},
        {"an escape", QStringLiteral("AD1%2F..%2Frefund"), false},
        {"a blank", QStringLiteral("AD1 HTTP/1.1"), false},
        {"a line feed", QStringLiteral("AD1\nX: y"), false},
        {"not Latin", QStringLiteral("АД1"), false},
        {"longer than the bank's", longest + QLatin1Char('Z'), false},
        {"the bank's own", QStringLiteral("AD100004BAL7227F9BNP6KNE007J9B3K"), true},
        {"letters, digits, dash and underscore", QStringLiteral("qr_1-A"), true},
        {"the longest", longest, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The identity is escaped for JSON, so the line feed arrives as part of a valid reply.
        // Otherwise a refusal could come from broken JSON and say nothing about the identity.
        const QByteArray reply = QByteArray(R"({"qrId":")") + stringToJsonString(c.id).toUtf8()
                                 + R"(","qrStatus":"NEW","payload":"https://qr.nspk.ru/x","qrUrl":"u"})";
        web.requests.clear();
        web.queue = {ok200(reply)};
        web.answer = payReply("SUCCESS", "5", "MA0000000001", stringToJsonString(c.id).toUtf8().constData());
        const int reg = sbp.sbpOpl(QStringLiteral("5.00"), 500);
        // A refused identity is still stored, so the query cannot rely on the registration's check
        // alone.
        EXPECT_EQ(sbp.getQrId(), c.id);
        EXPECT_EQ(reg, c.taken ? 0 : 7);
        if (!c.taken) {
            EXPECT_EQ(sbp.getErrText(reg), QStringLiteral("Регистрация QR. Ошибка поля qrId."));
        }
        // The code read back after a restart, from the receipt's mark or
        // the last code's file.
        sbp.restore(c.id, 500, QString());
        // restore() takes an identity without a registration, so getPay checks it once more and
        // answers 3 before anything is sent.
        const int rc = sbp.getPay();
        EXPECT_EQ(rc, c.taken ? 0 : 3);
        ASSERT_FALSE(web.requests.isEmpty());
        EXPECT_TRUE(web.requests.first().startsWith("POST /api/sbp/v2/qrs "));
        if (!c.taken) {
            // The one request is the registration itself.
            EXPECT_EQ(web.requests.size(), 1) << "asked: " << web.requests.last().constData();
            EXPECT_EQ(sbp.getErrText(rc),
                      QStringLiteral("Идентификатор QR-кода не похож на выданный банком. Запрос оплаты не отправлен."));
            EXPECT_TRUE(sbp.getJsonPay().isEmpty());
            continue;
        }
        ASSERT_EQ(web.requests.size(), 2);
        // The comparison runs to the end of the request line, so nothing may be encoded, added or
        // cut in the path.
        EXPECT_TRUE(web.requests.last().startsWith("GET /api/sbp/v1/qr/" + c.id.toLatin1() + "/payment-info HTTP/1.1\r\n"))
            << web.requests.last().constData();
    }
}

TEST_F(RfbSbpTest, WaitEndPayQueriesUntilAnEnd)
{
    web.answer = ok200(QrReply);
    ASSERT_EQ(sbp.sbpOpl(QStringLiteral("100.50"), 10050), 0);
    // A short pause between the queries keeps the test quick.
    sbp.pollStepMs = 10;
    // Code 9 keeps the wait going: "not started" and a payment one kopeck short are both passed
    // over until the third reply fits. A decline ends it with 8. A failed query ends it too, with
    // 6, whereas the desk's own wait goes on after one.
    const struct {
        QList<QByteArray> replies;
        int rc;
        int queries;
    } cases[] = {
        {{payReply("NOT_STARTED", "100.5"), payReply("SUCCESS", "100.49"), payReply("SUCCESS", "100.5")}, 0, 3},
        {{payReply("NOT_STARTED", "100.5"), payReply("DECLINED", "100.5")}, 8, 2},
        {{nettest::httpAnswer(500, "Internal Server Error", "down")}, 6, 1},
    };
    for (const auto &c : cases) {
        web.requests.clear();
        web.queue = c.replies;
        web.answer = c.replies.last();
        EXPECT_EQ(sbp.waitEndPay(), c.rc);
        EXPECT_EQ(web.requests.size(), c.queries);
    }
}

TEST(RfbSbp, AmountsInKopecks)
{
    // Decimals are filled up to two: "100.5" is 10050 and "5." is 500. Anything that is not plain
    // digits with at most one point and two decimals gives -1, which no real sum can be. The
    // largest 64-bit value is still read, and one kopeck more gives -1 instead of wrapping round.
    const struct {
        const char *text;
        qint64 kop;
    } cases[] = {{"100", 10000}, {"100.5", 10050}, {"123.45", 12345}, {"5.", 500}, {"0.05", 5},
                 {"1.234", -1},  {"abc", -1},      {"", -1},          {"1e+21", -1},
                 // Past 32 bits, and past 64.
                 {"21474836.48", 2147483648LL}, {"42949672.96", 4294967296LL},
                 {"92233720368547758.07", 9223372036854775807LL}, {"92233720368547758.08", -1},
                 // A point followed by a sign or a blank is no amount.
                 {".+5", -1},    {". 8", -1},      {".\t4", -1},      {".-5", -1},
                 {"+5", -1},     {"1 .00", -1},    {".", -1},         {"-", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(RfbSbp::toSumRub(QString::fromLatin1(c.text)), c.kop) << c.text;
}

// A sum of 2^31 kopecks and more goes to the bank as it is, and the bank's
// payment of it is this payment: the answer's amount is read in 64 bits and
// compared to the kopeck.
TEST_F(RfbSbpTest, AmountsAroundTwoToTheThirtyFirstKopecks)
{
    // The values lie on both sides of the signed 32-bit limit and at 2^32. The neighbours one
    // kopeck away show that the comparison is exact at this size and not rounded.
    const struct {
        qint64 kop;
        const char *text;
        const char *less; // one kopeck less
        const char *more; // one kopeck more
    } cases[] = {
        {2147483647LL, "21474836.47", "21474836.46", "21474836.48"},
        {2147483648LL, "21474836.48", "21474836.47", "21474836.49"},
        {2147483649LL, "21474836.49", "21474836.48", "21474836.50"},
        {4294967296LL, "42949672.96", "42949672.95", "42949672.97"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        web.requests.clear();
        // The queue serves the registration, and web.answer then serves each of the queries that
        // follow.
        web.queue = {ok200(QrReply)};
        web.answer = payReply("SUCCESS", c.text);
        ASSERT_EQ(sbp.sbpOpl(QString::fromLatin1(c.text), c.kop), 0);
        ASSERT_FALSE(web.requests.isEmpty());
        EXPECT_TRUE(web.requests.first().contains(QByteArray(R"("amount":")") + c.text + "\"")) << web.requests.first().constData();
        EXPECT_EQ(sbp.sumKop, c.kop);
        EXPECT_EQ(sbp.getPay(), 0) << "the number";
        // The quoted text is a temporary that lives until the end of this statement, long enough
        // for payReply to copy it.
        web.answer = payReply("SUCCESS", (QByteArray("\"") + c.text + "\"").constData());
        EXPECT_EQ(sbp.getPay(), 0) << "the text";
        for (const char *other : {c.less, c.more}) {
            web.answer = payReply("SUCCESS", other);
            // One kopeck too few or too many is answered like a payment not made yet.
            EXPECT_EQ(sbp.getPay(), 9) << other;
        }
        // The code read back after a restart keeps its sum whole.
        sbp.restore(sbp.getQrId(), c.kop, QString());
        web.answer = payReply("SUCCESS", c.text);
        EXPECT_EQ(sbp.getPay(), 0) << "restored";
    }
}
