// The GetMeBack client's requests and answers: the envelope and headers,
// the time-outs, the result codes, client searches and gift codes.
#include "GetMeBackTestUtil.h"

#include <QElapsedTimer>

using namespace z7test;

namespace {

using GetMeBackReq = GetMeBackTest;

// A search by card is checked at both ends: the bytes that went out, compared whole so that
// spacing and field order count too, and the fields read back from the answer.
TEST_F(GetMeBackReq, CardSearchSendsTheEnvelopeAndHeaders)
{
    // userJson writes the balance as a bare JSON number, so 15.456 roubles are 1545.6 kopecks, and
    // the expected balance below is the nearest whole one, 1546.
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15.456")}, 1);
    ASSERT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 0);
    // One search costs one request; a repeat or a preliminary call would show here.
    ASSERT_EQ(peer.requests.size(), 1);
    const QByteArray r = peer.requests.first();
    EXPECT_TRUE(r.startsWith("POST /rest/base/v33/validator/get-users HTTP/1.1\r\n")) << r.constData();
    EXPECT_EQ(bodyOf(r), QByteArray("{ \"api_key\": \"K3y-s3cr3t\",  \"limit\":\"1\", \"offset\":\"0\", \"phone\":\"\", "
                                    "\"id_client\":\"\", \"card_num\": \"123456789\"  }"));
    EXPECT_EQ(headerOf(r, "Host"), QByteArray("shop.gmb.test"));
    EXPECT_EQ(headerOf(r, "Content-type"), QByteArray("application/json"));
    EXPECT_EQ(headerOf(r, "Content-Length"), QByteArray::number(bodyOf(r).size()));
    // The address is built as scheme, account, domain and fixed path; the address option does not
    // show in it.
    EXPECT_EQ(dez().adrUrl, QStringLiteral("http://shop.gmb.test/rest/base/v33/validator/"));
    // the client as the service gave it, the balance in kopecks, rounded
    EXPECT_EQ(dez().userKrt.id_client, 5);
    EXPECT_EQ(dez().userKrt.phone, QStringLiteral("79001112233"));
    EXPECT_EQ(dez().userKrt.name, QStringLiteral("Иван"));
    EXPECT_EQ(dez().userKrt.balance, 1546);
    EXPECT_EQ(dez().userKrt.maxPayBonusK, 50);
}

// A Cyrillic code makes the byte count differ from the character count, which an ASCII body could
// not show.
TEST_F(GetMeBackReq, ContentLengthCountsUtf8Bytes)
{
    // An "error" status in a 200 answer is a refusal by the service: getGift gives 72 and keeps
    // the message, which getErrText appends to its own text.
    peer.answer = httpOk("{\"status\":\"error\",\"message\":\"нет\"}");
    EXPECT_EQ(dez().getGift(QStringLiteral("Подарок"), nullptr, false), 72);
    ASSERT_EQ(peer.requests.size(), 1);
    const QByteArray body = bodyOf(peer.requests.first());
    EXPECT_EQ(body, QByteArray("{ \"api_key\": \"K3y-s3cr3t\",  \"code\":\"Подарок\"  }"));
    EXPECT_EQ(headerOf(peer.requests.first(), "Content-Length").toInt(), body.size());
    // "Подарок" is 7 letters of two bytes each in UTF-8 and the rest is ASCII, so the body has 7
    // bytes more than characters. A length counted in characters would cut off the last 7 bytes.
    EXPECT_EQ(body.size(), QString::fromUtf8(body).size() + 7);
    EXPECT_EQ(dez().getErrText(72), QStringLiteral("GetMeBack: Ошибка при чтении подарков. нет"));
}

// Both look-ups follow the same range rule, so each value is given to both settings at once and
// the two results are compared separately.
TEST_F(GetMeBackReq, TimeOutSettingsOutsideTwoToSixtyAreSixty)
{
    // The pairs sit on the edges of the range: 1 and 61 are just outside and become 60, 2 and 60
    // are just inside and stay, and 17 stands for the middle.
    const QList<QPair<const char *, int>> cases{{"0", 60}, {"1", 60}, {"61", 60}, {"2", 2}, {"60", 60}, {"17", 17}};
    for (const auto &c : cases) {
        // startDez adds these rows after the fixture's own value of 2 for the same options, and
        // the later row is the one that holds.
        ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:таймаут обмена с сервером(сек.) при поиске карты", c.first},
                            {"Опции бонусных скидок",
                             "GetMeBack:таймаут обмена с сервером(сек.) при отправке очереди транзакций", c.first}}),
                  0);
        EXPECT_EQ(dez().tmtKrt, c.second) << c.first;
        EXPECT_EQ(dez().tmtQue, c.second) << c.first;
        // The third time-out does not follow either option and stays at 60 even when both are 2.
        EXPECT_EQ(dez().tmtUsers, 60);
    }
}

// The table runs failing answers through the card look-up and the queue look-up, which share some
// codes and differ in others; after it come the accepted extremes and the keys that are refused
// before sending.
TEST_F(GetMeBackReq, AnswersGiveTheirCodes)
{
    // que picks getUserForQue instead of getUserForKrt; byCard picks both the key and the kind of
    // search; rc is the code expected from that call.
    struct Case {
        const char *what;
        QByteArray answer;
        bool que;
        bool byCard;
        int rc;
    };
    const QByteArray none = usersAnswer({}, 0);
    const auto balance = [](const char *b) { return usersAnswer({userJson(1, "123456789", "7900", "A", b)}, 1); };
    // The client with some of its numbers ("name":value) given instead.
    const auto with = [](const QList<QPair<const char *, const char *>> &numbers) {
        // The replacement works on the text, so a pattern must match userJson's spelling exactly,
        // with no space after the colon; one that does not match would leave the good client
        // unchanged.
        QByteArray u = userJson(1, "123456789", "7900", "A", "1");
        for (const auto &n : numbers)
            u.replace(n.first, n.second);
        return usersAnswer({u}, 1);
    };
    // The card's client found, with the count of the search given instead.
    const auto total = [](const char *t) {
        // The count is spliced in as raw text because usersAnswer takes an int and could not carry
        // 0.4, a quoted word or 4294967296.
        return httpOk(QByteArray("{\"meta\":{\"limit\":1,\"offset\":0,\"total\":") + t + "},\"users\":["
                      + userJson(1, "123456789", "7900", "A", "1") + "]}");
    };
    // The numbers are chosen so that a careless conversion would look valid: 4294967296 cut to 32
    // bits is 0, 4294967297 is 1, and 0.4 truncated is 0. A balance of 21474836.48 is 2147483648
    // kopecks, one more than an int holds. A server error is 52 for the card but 77 for the queue,
    // while 400 and 409 come through as they are.
    const QList<Case> cases{
        {"card, total 0", usersAnswer({userJson(1, "123456789", "7900", "A", "1")}, 0), false, true, 48},
        // a count that is no whole int: never wrapped into 0, "not found"
        {"card, total past the int", total("4294967296"), false, true, 54},
        {"card, total a fraction, queue", total("0.4"), true, true, 54},
        {"card, total not a number", total("\"много\""), false, true, 54},
        {"telephone, no users", usersAnswer({}, 3), false, false, 48},
        {"telephone, no users, queue", none, true, false, 48},
        {"status 409", nettest::httpAnswer(409, "Conflict", "{}"), false, true, 409},
        {"status 409, queue", nettest::httpAnswer(409, "Conflict", "{}"), true, true, 409},
        {"status 400", nettest::httpAnswer(400, "Bad Request", "x"), true, true, 400},
        {"status 500", nettest::httpAnswer(500, "Internal Server Error", "oops"), false, true, 52},
        {"status 500, queue", nettest::httpAnswer(500, "Internal Server Error", "oops"), true, true, 77},
        {"HTTP ERROR 409 in a 200", httpOk("<html>HTTP ERROR 409 conflict</html>"), false, true, 409},
        {"HTTP ERROR 503 in a 200", httpOk("<html>HTTP ERROR 503</html>"), false, true, 52},
        {"HTTP ERROR 503 in a 200, queue", httpOk("<html>HTTP ERROR 503</html>"), true, true, 77},
        {"not JSON", httpOk("<html>hello</html>"), false, true, 54},
        {"not JSON, queue", httpOk("garbage"), true, true, 54},
        // a balance that is no amount of kopecks a card holds
        {"balance past the int", balance("21474836.48"), false, true, 54},
        {"balance far past the int, queue", balance("1e300"), true, true, 54},
        {"balance below zero", balance("-1"), false, true, 54},
        {"balance not a number, queue", balance("\"много\""), true, true, 54},
        // a number of the client that is no int: never wrapped into another
        {"client's number past the int", with({{"\"id_client\":1", "\"id_client\":4294967297"}}), false, true, 54},
        {"client's number a fraction, queue", with({{"\"id_client\":1", "\"id_client\":1.5"}}), true, true, 54},
        {"client's number not a number", with({{"\"id_client\":1", "\"id_client\":\"x\""}}), false, true, 54},
        {"bonus rate past the int, queue", with({{"\"bonus_k\":1", "\"bonus_k\":1e12"}}), true, true, 54},
        {"bonus share not a number", with({{"\"maxPayBonusK\":50", "\"maxPayBonusK\":\"много\""}}), false, true, 54},
        {"delayed balance below the int", with({{"\"balance_delayed\":0", "\"balance_delayed\":-2147483649"}}), false,
         true, 54},
    };
    // All cases run on one started client, so each also shows that the failure before it did not
    // spoil the next request.
    for (const Case &c : cases) {
        peer.answer = c.answer;
        // The peer keeps the requests of earlier cases, so the count is taken before the call and
        // must grow by exactly one.
        const int n = peer.requests.size();
        // The telephone key has ten digits; the check below expects it in the body with a 7 in
        // front, as 79001112233.
        const QString key = c.byCard ? QStringLiteral("123456789") : QStringLiteral("9001112233");
        const int rc = c.que ? dez().getUserForQue(key, c.byCard) : dez().getUserForKrt(key, c.byCard);
        EXPECT_EQ(rc, c.rc) << c.what;
        ASSERT_EQ(peer.requests.size(), n + 1) << c.what;
        if (!c.byCard) {
            EXPECT_TRUE(bodyOf(peer.requests.last()).contains("\"phone\":\"79001112233\"")) << c.what;
        }
        // After a failed search the client's number is -1, even where the answer did hold a
        // client, so a caller cannot take a half-read one for a find.
        EXPECT_EQ((c.que ? dez().userQue : dez().userKrt).id_client, -1) << c.what;
    }
    // A code without a text of its own is still reported with its number, so the HTTP status
    // reaches the operator.
    EXPECT_EQ(dez().getErrText(409), QStringLiteral("GetMeBack: Неизвестная ошибка 409"));
    // the greatest balance an int holds comes whole
    peer.answer = balance("21474836.47");
    // 21474836.47 roubles are 2147483647 kopecks, the last value that fits; the table's
    // 21474836.48 is the first that does not.
    ASSERT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 0);
    EXPECT_EQ(dez().userKrt.balance, 2147483647);
    // the ends of the int come whole, a number in a text too, null is 0
    peer.answer = with({{"\"id_client\":1", "\"id_client\":\"2147483647\""}, {"\"bonus_k\":1", "\"bonus_k\":null"},
                        {"\"maxPayBonusK\":50", "\"maxPayBonusK\":12.6"},
                        {"\"balance_delayed\":0", "\"balance_delayed\":-2147483648"}});
    // Conversion is strict about range, not about form: a quoted number is read, null counts as 0
    // and the share of 12.6 is rounded to 13. A fraction in id_client, by contrast, was refused
    // above.
    ASSERT_EQ(dez().getUserForQue(QStringLiteral("123456789"), true), 0);
    EXPECT_EQ(dez().userQue.id_client, 2147483647);
    EXPECT_EQ(dez().userQue.bonus_k, 0);
    EXPECT_EQ(dez().userQue.maxPayBonusK, 13);
    // Unlike balance, the delayed balance is taken as it stands, with no factor of 100, so the
    // lowest int comes back as the same number.
    EXPECT_EQ(dez().userQue.balance_delayed, -2147483648LL);
    // a key that is neither a card nor a telephone number is not sent
    const int n = peer.requests.size();
    // Each key is passed as a card: 8 digits, 11 digits, nine characters with a letter among them,
    // and a text whose quotes would end the JSON string early. They give 48, the same code as a
    // client not found.
    for (const char *bad : {"12345678", "12345678901", "12345678x", "\" , \"id"})
        EXPECT_EQ(dez().getUserForKrt(QString::fromLatin1(bad), true), 48) << bad;
    EXPECT_EQ(peer.requests.size(), n);
}

// Three ways to get no answer have three codes: 51 when the connection fails, 50 when the time-out
// passes and 49 when the operator cancels.
TEST_F(GetMeBackReq, ClosedPortSilenceAndCancel)
{
    // nobody listens
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:адрес сервера",
                         nettest::closedHostPort().toUtf8().constData()}}),
              0);
    // Unlike a server error, a refused connection has the same code for the card and for the
    // queue.
    EXPECT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 51);
    EXPECT_EQ(dez().getUserForQue(QStringLiteral("123456789"), true), 51);

    // the peer takes the request and says nothing: 50 after the 2 seconds
    ASSERT_EQ(startDez(), 0);
    // An empty answer makes the peer keep the request and stay silent.
    peer.answer.clear();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 50) << dez().otvetKrt << dez().srvAdr;
    // The lower bound shows that the wait really lasted the fixture's 2 seconds; the upper one
    // leaves room for a slow machine but not for the 60-second default.
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 4500);
    // A time-out is not followed by a second try, and the two searches on the closed port never
    // came here.
    EXPECT_EQ(peer.requests.size(), 1);

    // the operator cancels while the request is out: 49 even though the
    // answer came
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "1")}, 1);
    // The hook runs when the peer has the request, which is while getUserForKrt is still waiting,
    // so the cancel arrives in the middle of the exchange.
    peer.onRequest = [this](const QByteArray &) { dez().slOtmenaKrt(); };
    EXPECT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 49);
    // Without this the hook would cancel the next search too.
    peer.onRequest = nullptr;
    // and the channel is ready for the next request
    EXPECT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 0);
}

// A silent server: the queue's look-up waits for the queue's time-out, not
// the card's; the operator's cancel ends either wait at once, with 49.
TEST_F(GetMeBackReq, WaitsEndByTheirOwnTimeOutOrTheCancel)
{
    // The two settings are set far apart: if the queue's look-up used the card's 60 seconds, it
    // would overrun the 4500 ms bound.
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:таймаут обмена с сервером(сек.) при поиске карты", "60"},
                        {"Опции бонусных скидок",
                         "GetMeBack:таймаут обмена с сервером(сек.) при отправке очереди транзакций", "2"}}),
              0);
    ASSERT_EQ(dez().tmtKrt, 60);
    ASSERT_EQ(dez().tmtQue, 2);
    peer.answer.clear();
    // The row without a cancel must last about the queue's 2 seconds and give 50; the two
    // cancelled rows must end within 1500 ms, sooner than either time-out could end them.
    const struct {
        bool que, cancel;
        int rc;
        qint64 from, to; // milliseconds
    } cases[] = {{true, false, 50, 1900, 4500}, {false, true, 49, 0, 1500}, {true, true, 49, 0, 1500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.que) + " " + std::to_string(c.cancel));
        // The hook is cleared first so that a row without a cancel cannot inherit one.
        peer.onRequest = nullptr;
        if (c.cancel)
            peer.onRequest = [this, &c](const QByteArray &) {
                // Each look-up has its own cancel slot, so the hook must call the one that belongs
                // to the waiting call.
                if (c.que)
                    dez().slOtmenaQue();
                else
                    dez().slOtmenaKrt();
            };
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(c.que ? dez().getUserForQue(QStringLiteral("123456789"), true)
                        : dez().getUserForKrt(QStringLiteral("123456789"), true),
                  c.rc);
        EXPECT_GE(t.elapsed(), c.from);
        EXPECT_LT(t.elapsed(), c.to);
    }
    // The hook refers to a row of the local table and must not outlive it.
    peer.onRequest = nullptr;
}

// A gift answer is judged in steps: the status, then the type, then whether the gift can be used.
// The price is kept in kopecks, like a balance.
TEST_F(GetMeBackReq, GiftCodes)
{
    // The price of 99.995 is 9999.5 kopecks and rounds up to 10000.
    peer.answer = httpOk("{\"status\":\"ok\",\"type\":\"gift\",\"client\":{\"phone\":\"79001112233\"},"
                         "\"gift\":{\"id_ext\":\"G7\",\"name\":\"Кружка\",\"price\":99.995,\"active\":true,\"can_use\":false}}");
    // A gift that cannot be used gives 74, yet its fields are filled, so the caller can still name
    // it.
    EXPECT_EQ(dez().getGift(QStringLiteral("GIFT1"), nullptr, false), 74);
    EXPECT_EQ(dez().giftPhone, QStringLiteral("79001112233"));
    EXPECT_EQ(dez().giftIdExt, QStringLiteral("G7"));
    EXPECT_EQ(dez().giftName, QStringLiteral("Кружка"));
    EXPECT_EQ(dez().giftPrice, 10000);
    EXPECT_TRUE(dez().giftActive);
    EXPECT_FALSE(dez().giftCanUse);
    EXPECT_TRUE(bodyOf(peer.requests.last()).contains("\"code\":\"GIFT1\""));

    // The client part is absent here and the code is still accepted, so a gift need not belong to
    // a known telephone.
    peer.answer = httpOk("{\"status\":\"ok\",\"type\":\"gift\",\"gift\":{\"price\":10,\"active\":true,\"can_use\":true}}");
    EXPECT_EQ(dez().getGift(QStringLiteral("GIFT1"), nullptr, false), 0);
    EXPECT_EQ(dez().giftPrice, 1000);

    // Three refusals share the code 72 and differ in errText: the service's own message, a code of
    // another type, and a status that is neither ok nor error.
    const QList<QPair<QByteArray, QString>> refusals{
        {"{\"status\":\"error\",\"message\":\"Код использован\"}", QStringLiteral("Код использован")},
        {"{\"status\":\"ok\",\"type\":\"promo\"}", QStringLiteral("Запрошенный код не код подарка")},
        {"{\"status\":\"wait\"}", QStringLiteral("Неизвестная ошибка. Запрошенный код не код подарка")}};
    for (const auto &c : refusals) {
        peer.answer = httpOk(c.first);
        EXPECT_EQ(dez().getGift(QStringLiteral("G"), nullptr, false), 72) << c.first.constData();
        EXPECT_EQ(dez().errText, c.second);
    }

    // the answer from a file acts only in test mode
    QFile f(sobmPath + QStringLiteral("giftcodereply.txt"));
    // The file goes to the temporary exchange folder that the fixture has put in sobmPath.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"status\":\"ok\",\"type\":\"gift\",\"gift\":{\"price\":5,\"active\":true,\"can_use\":true}}");
    f.close();
    const int n = peer.requests.size();
    // With test mode off the file is passed over: the result is 72 and the price is 0, not the
    // file's 500 kopecks.
    EXPECT_EQ(dez().getGift(QStringLiteral("G"), nullptr, true), 72);
    EXPECT_EQ(dez().giftPrice, 0);
    // The fixture's TearDown puts the flag back.
    SysLog::flTestMode = true;
    EXPECT_EQ(dez().getGift(QStringLiteral("G"), nullptr, true), 0);
    EXPECT_EQ(dez().giftPrice, 500);
    // Neither of the two calls went to the peer, whether or not the file was used.
    EXPECT_EQ(peer.requests.size(), n);
}

// Both log captures are alive during a card search and a queue run with debugging turned up, and
// then every captured line is searched for the key.
TEST_F(GetMeBackReq, TheAccessKeyReachesNoLogLine)
{
    nettest::LogCapture qlog;
    LogCapture syslog;
    // Protocol output and all the low 16 debug bits are switched on, so that the lines most likely
    // to quote a request do get written.
    dez().setDbgProt(true);
    link.dbgWord = 0xffff;
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "1")}, 1);
    EXPECT_EQ(dez().getUserForKrt(QStringLiteral("123456789"), true), 0);
    // A queue file holds the sale's JSON fields on its first line and the card with the time on
    // its second.
    stored(qdir(), QStringLiteral("000001.prd.txt"),
           {QStringLiteral("\"id_branch\": \"1\", \"id_manager\": 1, \"manager_name\": \"A\", \"branch_name\": \"\", "
                           "\"id_client\": 5, \"id_device\": 0, \"order_price\": \"1.00\""),
            QStringLiteral("123456789 16.12.26 10:05")});
    // The queue run takes two answers in this order: the client's look-up, then the acceptance of
    // the sale. With the search above that makes the 3 requests expected below.
    peer.queue = {usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "1")}, 1), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonus(), 0);
    EXPECT_EQ(peer.requests.size(), 3);
    // The key must really have been sent, or its absence from the logs would prove nothing.
    EXPECT_TRUE(peer.requests.last().contains("K3y-s3cr3t"));
    QStringList all = nettest::LogCapture::lines() + syslog.lines();
    // An empty capture would let the loop pass without checking a line.
    EXPECT_FALSE(all.isEmpty());
    for (const QString &l : all)
        EXPECT_FALSE(l.contains(QStringLiteral("K3y-s3cr3t"))) << l;
}

TEST_F(GetMeBackReq, WithoutADomainTheClientIsNotReady)
{
    const int n = peer.requests.size();
    // The empty domain comes after the fixture's gmb.test and replaces it; startDez then hands
    // back the client's own start code, 46.
    EXPECT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:домен", ""}}), 46);
    const TypeTestDkRez t = k->testDezDK("123456789", 3);
    // The card check repeats the start code instead of trying the service, so the request count
    // stays as it was.
    EXPECT_EQ(t.code, 46);
    EXPECT_EQ(peer.requests.size(), n);
}

TEST_F(GetMeBackReq, TheSchemeDefaultsToHttps)
{
    // The fixture sets http explicitly, so the default is read from the table's description and
    // not from the running options.
    BinTabDsr *dsr = m.reg->getBinTabDsr(prefix() + QStringLiteral("Опции бонусных скидок"));
    ASSERT_NE(dsr, nullptr);
    BinFldDsr *f = TabDsr::getTabFld(dsr, QStringLiteral("GetMeBack:тип HTTP-сервера"));
    ASSERT_NE(f, nullptr);
    QByteArray rec = dsr->dfltRec;
    EXPECT_EQ(TabDsr::reprFromRec(&rec, f, QString()).trimmed(), QStringLiteral("https"));
    GetMeBack g;
    // init is given only the scheme, the account and the key; the gmb.test in the address comes
    // from the options that the fixture has already set.
    EXPECT_EQ(g.init(QStringLiteral("https"), QStringLiteral("shop"), QStringLiteral("k")), 0);
    EXPECT_EQ(g.adrUrl, QStringLiteral("https://shop.gmb.test/rest/base/v33/validator/"));
}

} // namespace

namespace {

// An older, shorter options file is imitated by cutting the tail off a current one; after a start
// the old fields must keep their values and the file must have its full length again.
TEST_F(GetMeBackReq, AnOptionsFileOfTheShorterLayoutKeepsItsValues)
{
    // the bonus options as written before the domain and the address
    const QString fn = fileOf("Опции бонусных скидок");
    BinTabDsr *dsr = m.reg->getBinTabDsr(prefix() + QStringLiteral("Опции бонусных скидок"));
    ASSERT_NE(dsr, nullptr);
    QFile f(fk.getFullName(fn));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray rec = f.read(dsr->recLen);
    // A short read would mean that the file is not a full record and the cut below would fall in
    // the wrong place.
    ASSERT_EQ(rec.size(), dsr->recLen);
    // The last 128 bytes hold the domain and the address, so the fields before them are left
    // untouched.
    ASSERT_TRUE(f.resize(dsr->recLen - 128));
    f.close();
    ASSERT_TRUE(fk.changeFile(fn));
    // the link's start gives it the new fields at their defaults
    ASSERT_TRUE(link.skdInit());
    EXPECT_EQ(QFileInfo(fk.getFullName(fn)).size(), dsr->recLen);
    // These three lie before the cut and keep the fixture's values, while the two below lose
    // theirs and come back blank.
    EXPECT_EQ(link.getSkdBonOpt(QStringLiteral("GetMeBack")), QStringLiteral("+"));
    EXPECT_EQ(link.getSkdBonOpt(QStringLiteral("GetMeBack:учётная запись")), QStringLiteral("shop"));
    EXPECT_EQ(link.getSkdBonOpt(QStringLiteral("GetMeBack:ключ")), QStringLiteral("K3y-s3cr3t"));
    EXPECT_TRUE(link.getSkdBonOpt(QStringLiteral("GetMeBack:домен")).trimmed().isEmpty());
    EXPECT_TRUE(link.getSkdBonOpt(QStringLiteral("GetMeBack:адрес сервера")).trimmed().isEmpty());
    // without a domain the client stays not ready
    k.reset(new SkKorvex);
    // The discount system itself starts with 0; only the bonus client reports 46, so a missing
    // domain does not stop the rest.
    EXPECT_EQ(k->init(), 0);
    EXPECT_EQ(k->dezInitRc, 46);
    // the access key's file is its owner's
    EXPECT_EQ(QFile::permissions(fk.getFullName(fn)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

} // namespace

namespace {

// An HTTPS address whose peer speaks no TLS: nothing in the clear reaches
// it (the key above all), and no answer is taken.
TEST_F(GetMeBackReq, HttpsWithoutAVerifiedPeerFails)
{
    // Only the scheme changes; the address still leads to the same plain HTTP peer, so no TLS
    // session can be set up.
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:тип HTTP-сервера", "https"}}), 0);
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    const int rc = dez().getUserForKrt(QStringLiteral("123456789"), true);
    // The attempt may end as a time-out, a failed connection or a failed exchange, and the test
    // does not depend on which.
    EXPECT_TRUE(rc == 50 || rc == 51 || rc == 52) << rc;
    EXPECT_TRUE(peer.requests.isEmpty());
    // The peer had a valid client ready, so -1 shows that none of it was taken.
    EXPECT_EQ(dez().userKrt.id_client, -1);
}

} // namespace
