// The online check of a mark: the request, the verdicts of the reply, its
// requisites (tag 1265, the expiry date) and the retries over the hosts.

#include "CdnEnv.h"

#include "fiscal/FiscalTlv.h"

using z7test::jsonAnswer;

namespace {

const QByteArray kGood = "{\"code\":0,\"description\":\"\",\"reqId\":\"a1-b2\",\"reqTimestamp\":\"1700000000000\","
                         "\"codes\":[{\"cis\":\"010460\",\"errorCode\":-1,\"isBlocked\":false}]}";

class CdnCheck : public z7test::CdnEnv
{
protected:
    void SetUp() override
    {
        CdnEnv::SetUp();
        onlTable(0, onlSettings(base(h1)));
        c = make(0);
        ASSERT_EQ(c->initCdn(), 0);
        hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
        ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    }
    int check(const QString &marka = QStringLiteral("0104600000000001215abc"),
              const QString &fn = QStringLiteral("9999078900001234"))
    {
        return c->checkCdnMarka(marka, fn);
    }

    nettest::Responder h1, h2;
    std::unique_ptr<CdnOnlTest> c;
};

TEST_F(CdnCheck, TheVerdictOfTheReply)
{
    const struct {
        QByteArray reply;
        int rc;
        const char *text;
    } cases[] = {
        {kGood, 0, ""},
        {"{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":0,\"isBlocked\":true}]}", 14,
         "Осн.пров.КМ заблокирован в ГИС МТ"},
        {"{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":10,\"isBlocked\":false}]}", 10,
         "Осн.пров.КМ не найден в ГИС МТ"},
        {"{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":\"3\",\"isBlocked\":false}]}", 3,
         "Осн.пров.КМ не содержит серийный номер"},
        {"{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":0}]}", 0, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.reply.toStdString());
        h1.answer = jsonAnswer(k.reply);
        EXPECT_EQ(check(), k.rc);
        EXPECT_EQ(c->getLastText(), QString::fromUtf8(k.text));
    }
    EXPECT_EQ(h2.requests.size(), 0);
}

TEST_F(CdnCheck, TheRequestBody)
{
    h1.answer = jsonAnswer(kGood);
    ASSERT_EQ(check(QStringLiteral("0104600000000001215ab\"c\x1d" "93xyz"), QStringLiteral("12345")), 0);
    EXPECT_EQ(z7test::bodyOf(h1.request),
              QByteArray("{ \"codes\":[ \"0104600000000001215ab\\\"c\\u001d93xyz\" ], \"fiscalDriveNumber\": \"0000000000012345\" }"));
    EXPECT_EQ(h1.request.split(' ').value(1), QByteArray("/api/v4/true-api/codes/check"));
    EXPECT_EQ(z7test::headerValue(h1.request, "X-API-KEY"), QByteArray("tok-secret-1"));
    EXPECT_EQ(c->storedMarka(), QStringLiteral("0104600000000001215ab\"c93xyz"));
    ASSERT_EQ(check(QStringLiteral("0104600000000001215abc"), QString()), 0);
    EXPECT_EQ(z7test::bodyOf(h1.request), QByteArray("{ \"codes\":[ \"0104600000000001215abc\" ] }"));
}

TEST_F(CdnCheck, TheRequisitesOfTheReply)
{
    h1.answer = jsonAnswer("{\"code\":0,\"reqId\":\"a1-b2\",\"reqTimestamp\":\"1700000000000\",\"codes\":[{\"cis\":\"x\","
                           "\"errorCode\":0,\"isBlocked\":false,\"expireDate\":\"2025-03-01T00:00:00.000Z\"}]}");
    ASSERT_EQ(check(), 0);
    bool valid = false;
    EXPECT_EQ(c->getExpireDate(&valid), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_TRUE(valid);
    EXPECT_EQ(c->getTag1265(), QStringLiteral("UUID=a1-b2&Time=1700000000000"));
    EXPECT_EQ(c->tlv1260(c->getTag1265()), formTLV(1260, KtnPrd::tlv1260Value(c->getTag1265())));

    h1.answer = jsonAnswer(kGood);
    at = at.addSecs(3600);
    ASSERT_EQ(check(), 0);
    EXPECT_EQ(c->getExpireDate(&valid), at.addDays(1));
    EXPECT_FALSE(valid);
}

TEST_F(CdnCheck, AHostThatTimesOutTwiceIsBlockedAndTheNextOneAsked)
{
    h2.answer = jsonAnswer(kGood);   // h1 never answers
    ASSERT_TRUE(fk.setIntToFile(c->onlFn, 0, QStringLiteral("таймаут проверки марки(мс)"), 1000));
    ASSERT_EQ(c->initCdn(), 0);
    ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    EXPECT_EQ(check(), 0) << c->getLastMsg();
    EXPECT_EQ(h1.requests.size(), 2);
    EXPECT_EQ(h2.requests.size(), 1);
    EXPECT_EQ(blocked(*c, 0), 1);
    EXPECT_EQ(c->chosenHost(), 1);
}

TEST_F(CdnCheck, HttpStatusesOfTheRetryLoop)
{
    const struct {
        const char *name;
        QList<QByteArray> h1, h2;
        int rc, n1, n2;
        bool blocked1;
    } cases[] = {
        {"401 ends at once", {jsonAnswer("{}", 401, "Unauthorized")}, {}, 221, 1, 0, false},
        {"500 is repeated at the same host",
         {jsonAnswer("{\"error\":\"x\"}", 500, "Internal Server Error"), jsonAnswer(kGood)}, {}, 0, 2, 0, false},
        {"500 twice moves on", {jsonAnswer("{}", 500, "E"), jsonAnswer("{}", 502, "E")}, {jsonAnswer(kGood)}, 0, 2, 1, true},
        {"429 once", {jsonAnswer("{}", 429, "Too Many"), jsonAnswer(kGood)}, {}, 0, 2, 0, false},
        {"5000 twice", {jsonAnswer("{\"code\":5000}", 503, "E"), jsonAnswer("{\"code\":5000}", 503, "E")}, {}, 310, 2, 0, false},
        {"errorCode 20 is no verdict",
         {jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":20,\"isBlocked\":false}]}")},
         {jsonAnswer(kGood)}, 0, 1, 1, true},
        {"a server error moves on", {jsonAnswer("{\"code\":500,\"description\":\"сбой\"}")}, {jsonAnswer(kGood)}, 0, 1, 1, true},
        {"no cis", {jsonAnswer("{\"code\":0,\"codes\":[]}")}, {jsonAnswer("garbage")}, 201, 1, 1, true},
        // A reply without a verdict confirms nothing: the next host is asked.
        {"no errorCode", {jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"isBlocked\":false}]}")},
         {jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":\"ok\",\"isBlocked\":false}]}")}, 201, 1, 1,
         true},
        {"no errorCode, then a verdict",
         {jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":\"\",\"isBlocked\":false}]}")},
         {jsonAnswer(kGood)}, 0, 1, 1, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
        ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
        h1.requests.clear();
        h2.requests.clear();
        h1.queue = k.h1;
        h2.queue = k.h2;
        h1.answer = h2.answer = jsonAnswer("{\"code\":0,\"codes\":[]}");
        EXPECT_EQ(check(), k.rc) << c->getLastMsg();
        EXPECT_EQ(h1.requests.size(), k.n1);
        EXPECT_EQ(h2.requests.size(), k.n2);
        EXPECT_EQ(blocked(*c, 0), k.blocked1 ? 1 : 0);
    }
}

TEST_F(CdnCheck, TheServersEmergencySwitchesTheOnlineCheckOffForTheRun)
{
    h1.answer = jsonAnswer("{\"code\":203,\"description\":\"авария\"}");
    h2.answer = jsonAnswer(kGood);
    EXPECT_EQ(check(), 213);
    EXPECT_EQ(c->getLastText(), QStringLiteral("Аварийная ситуация на сервере. Online проверка отключена. 203: авария"));
    EXPECT_EQ(c->cdnCheckErrToStr(213), QStringLiteral("Осн.пров.") + c->getLastText());
    EXPECT_FALSE(c->getFlOnlTest());
    EXPECT_NE(check(), 0);
    EXPECT_EQ(h1.requests.size() + h2.requests.size(), 1);
}

TEST_F(CdnCheck, BadPeersNeverConfirmAMark)
{
    ASSERT_TRUE(fk.setIntToFile(c->onlFn, 0, QStringLiteral("таймаут проверки марки(мс)"), 1000));
    ASSERT_EQ(c->initCdn(), 0);
    const struct {
        const char *name;
        QByteArray answer;
    } cases[] = {
        {"garbage", "garbage\r\n\r\n"},
        {"not json", jsonAnswer("<html>ok</html>")},
        {"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\n{\"code\":0,\"codes\":[{\"cis\""},
        {"silence", QByteArray()},
        // a code that is no int: never read as the 0 of a good reply
        {"code past the int", jsonAnswer(QByteArray(kGood).replace("\"code\":0", "\"code\":4294967296"))},
        {"code a fraction", jsonAnswer(QByteArray(kGood).replace("\"code\":0", "\"code\":0.5"))},
        {"code a text", jsonAnswer(QByteArray(kGood).replace("\"code\":0", "\"code\":\"ok\""))},
        {"code null", jsonAnswer(QByteArray(kGood).replace("\"code\":0", "\"code\":null"))},
    };
    z7test::DebugLog log;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
        ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
        h1.answer = h2.answer = k.answer;
        const int rc = check();
        EXPECT_GE(rc, 20);
        EXPECT_FALSE(c->getLastMsg().isEmpty());
        EXPECT_FALSE(c->cdnCheckErrToStr(rc).isEmpty());
        EXPECT_TRUE(c->getFlOnlTest());
    }
    // the code as the server gave it tells the error
    hostRows(*c, {{base(h1), 100}});
    ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    h1.answer = jsonAnswer("{\"code\":\"E7\",\"description\":\"сбой\",\"codes\":[{\"cis\":\"x\",\"errorCode\":0}]}");
    EXPECT_EQ(check(), 201);
    EXPECT_EQ(c->getLastText(), QStringLiteral("Ошибка сервера при проверке марки. E7: сбой"));
    // Three attempts without an end.
    hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
    ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    h1.answer = h2.answer = QByteArray();
    EXPECT_EQ(check(), 311);
    EXPECT_FALSE(log.has(QStringLiteral("tok-secret-1")));
}

TEST_F(CdnCheck, NoHostLeftGives201)
{
    hostRows(*c, {{base(h1), 100}});
    ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    h1.answer = jsonAnswer("{\"code\":1,\"description\":\"x\"}");
    EXPECT_EQ(check(), 201);
    EXPECT_EQ(c->getLastText(), QStringLiteral("Ошибка сервера при проверке марки. 1: x"));
}

} // namespace
