// The check object's HTTP exchange and its judging, the result texts of a
// channel, and the marking authority's host list: the request, the measured
// hosts, the choice of the fastest usable host and the blocking of a slow one.

#include "CdnEnv.h"
#include "support/FailingFs.h"

#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <QFileInfo>

using z7test::CdnEnv;

namespace {

// Drives the check object against local responders and against settings and host tables in the
// store fk, then reads back result codes, texts, table fields and the raw requests. Most host
// cases take the same path: onlTable writes a channel's settings, make builds the object, initCdn
// loads them, and only then can hosts be fetched, chosen or blocked. hostRows comes after make
// because it fills the table the object names in hostsFn. A responder gives its queued replies
// first and falls back to its fixed answer, so the order of queueing decides which request gets
// the host list. Dates and block periods depend on the fixture's clock.
class CdnExchange : public CdnEnv
{
};

TEST_F(CdnExchange, AnErrorPageInTheBodyFailsWithItsStatusAndTheHeadersComeInOrder)
{
    nettest::Responder r;
    r.answer = z7test::jsonAnswer("<html>HTTP ERROR 409 Conflict</html>");
    onlTable(0, onlSettings(base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    // The exchange itself succeeds, so cdnPost returns 0. The failure shows only when cdnTestRpl
    // reads the body, finds status 409 there and turns it into result 1.
    EXPECT_EQ(c->cdnPost(r.url("/x").toString(), QStringLiteral("{}"), 0, 3000), 0);
    EXPECT_EQ(c->cdnTestRpl(0), 1);
    // The number after the prefix counts the posts of this object, not its failures, so an extra
    // post placed before this one would change the expected text.
    EXPECT_EQ(c->getLastText(), QStringLiteral("CDN. 1 Задание с таким uuid уже есть на сервере"));
    EXPECT_EQ(c->getLastCode(), 409);
    ASSERT_EQ(r.requests.size(), 1);
    const QList<QByteArray> names = z7test::headerNames(r.request);
    const int host = names.indexOf("Host"), type = names.indexOf("Content-type"), key = names.indexOf("X-API-KEY"),
              len = names.indexOf("Content-Length");
    // indexOf gives -1 for a missing header. With host at least 0 and each next index strictly
    // greater, the chain fails for a missing header as well as for a wrong order.
    EXPECT_TRUE(host >= 0 && host < type && type < key && key < len) << r.request.toStdString();
    EXPECT_EQ(z7test::headerValue(r.request, "X-API-KEY"), QByteArray("tok-secret-1"));
    EXPECT_EQ(z7test::headerValue(r.request, "Host"), r.url().authority().toLatin1());
}

TEST_F(CdnExchange, NoUrlSendsNothingAndATimeOutOfZeroIsJudgedAfterTheAbortWait)
{
    auto c = make(0);
    // With no URL the post ends at once with 207, and the caller hands that code to cdnTestRpl to
    // get the text.
    EXPECT_EQ(c->cdnPost(QString(), QStringLiteral("{}"), 0, 1000), 207);
    EXPECT_EQ(c->cdnTestRpl(207), 1);
    EXPECT_EQ(c->getLastText(), QStringLiteral("CDN. 1 Ошибка программы. Нет url."));

    nettest::Responder silent;   // never answers
    // The clock covers both the post and the judging. A time out of 0 must not mean waiting
    // without end: the silent server has to be given up within 2500 ms.
    QElapsedTimer t;
    t.start();
    const int rc = c->cdnPost(silent.url("/x").toString(), QStringLiteral("{}"), 0, 0);
    EXPECT_EQ(c->cdnTestRpl(rc), 1);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(c->getLastText().startsWith(QStringLiteral("CDN. 2 Нет связи с сервером."))) << c->getLastText();
}

TEST_F(CdnExchange, TheKegMemberSendsItsBearerTokenAndJudgesWithItsOwnPrefix)
{
    nettest::Responder r;
    r.answer = z7test::jsonAnswer("HTTP ERROR 400 Bad Request");
    auto c = make(0);
    c->kegToken = QStringLiteral("keg-tok");
    // The result of kegPost goes straight into kegTestRpl, the same two steps as cdnPost and
    // cdnTestRpl.
    EXPECT_EQ(c->kegTestRpl(c->kegPost(r.url("/doc").toString(), QStringLiteral("{}"), 0, 3000)), 1);
    EXPECT_EQ(c->getLastText(), QStringLiteral("KEG. 1 Ошибка формата запроса"));
    const QList<QByteArray> names = z7test::headerNames(r.request);
    const int host = names.indexOf("Host"), type = names.indexOf("Content-type"), auth = names.indexOf("Authorization"),
              len = names.indexOf("Content-Length");
    EXPECT_TRUE(host >= 0 && host < type && type < auth && auth < len) << r.request.toStdString();
    EXPECT_EQ(z7test::headerValue(r.request, "Authorization"), QByteArray("Bearer keg-tok"));
    // No kegTestRpl follows here, so kegPost has set the text for a missing URL itself. It counts
    // as the second post, hence "KEG. 2".
    EXPECT_EQ(c->kegPost(QString(), QString(), 0, 100), 207);
    EXPECT_EQ(c->getLastText(), QStringLiteral("KEG. 2 Ошибка программы. Нет url."));
}

TEST_F(CdnExchange, ResultTextsCarryTheChannelsPrefix)
{
    auto c0 = make(0);
    auto c1 = make(1);
    // An unknown code still gives a readable text with its number in it, never an empty one.
    EXPECT_EQ(c0->cdnCheckErrToStr(999), QStringLiteral("Осн.пров.Неизвестная ошибка 999"));
    EXPECT_EQ(c1->cdnCheckErrToStr(14), QStringLiteral("Доп.пров.КМ заблокирован в ГИС МТ"));
    // Channel 1 puts its own prefix before a text that speaks of the main check, so both names
    // stand in one message.
    EXPECT_EQ(c1->cdnCheckErrToStr(311), QStringLiteral("Доп.пров.Осн. проверка: превышено время проверки в ГИС МТ"));
    EXPECT_TRUE(CdnOnlTest::ifCdnCheckErr(14));
    EXPECT_FALSE(CdnOnlTest::ifCdnCheckErr(0));
    // 20 is not 0 and yet is no check error, so callers cannot replace this method by a comparison
    // with 0.
    EXPECT_FALSE(CdnOnlTest::ifCdnCheckErr(20));
}

class CdnHosts : public CdnEnv
{
};

TEST_F(CdnHosts, TheChoiceTakesTheFirstOfTheFastestAndNeverAnAverageAtTheListTimeOut)
{
    onlTable(0, onlSettings(nettest::closedUrl()));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    // Each case holds the stored hosts with their average times in ms, the expected result and the
    // expected row, where -1 means no host. Equal times go to the lower row: 900, 700, 700 gives
    // row 1. The limit is exclusive: 1999 is taken and 2000 is not, so a lone host at 2000 gives
    // 201, just as an empty table does.
    const struct {
        QList<QPair<QString, int>> rows;
        int rc, row;
    } cases[] = {
        {{{"http://a", 700}, {"http://b", 700}}, 0, 0},
        {{{"http://a", 900}, {"http://b", 700}, {"http://c", 700}}, 0, 1},
        {{{"http://a", 2000}, {"http://b", 1999}}, 0, 1},
        {{{"http://a", 2000}}, 201, -1},
        {{}, 201, -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.rows.size());
        // The same object serves all cases, so each choice must come from the rows just written.
        // The fourth case also shows that row 1, chosen before it, is dropped and not kept.
        hostRows(*c, k.rows);
        EXPECT_EQ(c->getCdnHealthMinFromFile(), k.rc);
        EXPECT_EQ(c->chosenHost(), k.row);
        // The check address is the chosen host plus a fixed path. Without a chosen host it is
        // empty, not the bare path.
        EXPECT_EQ(c->checkUrl(), k.row < 0 ? QString() : k.rows.at(k.row).first + "/api/v4/true-api/codes/check");
    }
}

TEST_F(CdnHosts, ABlockedHostIsSkippedForFifteenMinutes)
{
    onlTable(0, onlSettings(nettest::closedUrl()));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    hostRows(*c, {{"http://a", 100}, {"http://b", 200}});
    // blkCdnHealthMin takes no argument and blocks the host chosen last, so a choice has to be
    // made before it.
    ASSERT_EQ(c->getCdnHealthMinFromFile(), 0);
    ASSERT_EQ(c->chosenHost(), 0);
    c->blkCdnHealthMin();
    EXPECT_EQ(blocked(*c, 0), 1);
    EXPECT_EQ(field(c->hostsFn, 0, QStringLiteral("время блокировки")), QStringLiteral("10:00"));
    // Blocking also raises the stored average from 100 to 2000, a value the choice does not take.
    // Lifting the block alone would therefore not bring the host back; it needs a new time as
    // well.
    EXPECT_EQ(field(c->hostsFn, 0, QStringLiteral("средн.время проверки(мс)")), QStringLiteral("2000"));

    // The clock now stands at 10:14, inside the fifteen minutes, so row 1 is chosen although it
    // was the slower one.
    at = at.addSecs(14 * 60);
    EXPECT_EQ(c->getCdnHealthMinFromFile(), 0);
    EXPECT_EQ(c->chosenHost(), 1);
    EXPECT_EQ(blocked(*c, 0), 1);

    // The clock now stands at 10:16, sixteen minutes after the block.
    at = at.addSecs(2 * 60);
    // The rows are written anew to give the first host its average of 100 again. The block and its
    // 10:00 stamp are then put back by hand, so that only the age of the block decides.
    hostRows(*c, {{"http://a", 100}, {"http://b", 200}});
    ASSERT_TRUE(fk.setIntToFile(c->hostsFn, 0, QStringLiteral("блокировка"), 1));
    ASSERT_TRUE(fk.setReprToFile(c->hostsFn, 0, QStringLiteral("дата блокировки"), QStringLiteral("04-05-26")));
    ASSERT_TRUE(fk.setReprToFile(c->hostsFn, 0, QStringLiteral("время блокировки"), QStringLiteral("10:00")));
    EXPECT_EQ(c->getCdnHealthMinFromFile(), 0);
    // The choice itself clears an expired block in the table; no separate call is needed.
    EXPECT_EQ(blocked(*c, 0), 0);
    EXPECT_EQ(c->chosenHost(), 0);
}

TEST_F(CdnHosts, TheStartUpFetchesAndMeasuresTheListOnlyWhenTheStoredOneIsUnusable)
{
    nettest::Responder r;
    QList<QByteArray> paths;
    // The second word of the request line is the path, so paths records what was asked for and in
    // which order.
    r.onRequest = [&](const QByteArray &req) { paths << req.split(' ').value(1); };
    const QByteArray list = "{\"code\":0,\"description\":\"ok\",\"hosts\":[{\"host\":\"" + base(r).toLatin1()
                            + "\"},{\"host\":\"ftp://elsewhere\"}]}";
    r.answer = z7test::jsonAnswer("{\"code\":0,\"avgTimeMs\":5}");
    // The queued list answers the first request. The measurement that follows gets the fixed
    // answer, which carries no hosts.
    r.queue << z7test::jsonAnswer(list);
    const QString onl = onlTable(0, onlSettings(base(r)));
    {
        auto c = make(0);
        // The log is opened before init so that it catches the lines written during start-up.
        z7test::DebugLog log;
        TypeErrText_ e1, e2;
        c->init(&e1, &e2);
        EXPECT_EQ(e1.code, 0) << e1.text;
        // The list is asked for once.
        EXPECT_EQ(paths, (QList<QByteArray>{"/api/v4/true-api/cdn/info", "/api/v4/true-api/cdn/health/check"}));
        EXPECT_EQ(c->hostList(), QStringList{base(r)});   // the ftp host is dropped
        EXPECT_EQ(c->chosenHost(), 0);
        EXPECT_TRUE(QFileInfo::exists(wd.path(c->hostsFn + ".bak")));
        // The table keeps a 64-character value in place of the token the list was fetched with.
        // That is enough to notice a changed token without storing it in the clear.
        const QString digest = field(onl, 0, QStringLiteral("token получения списка CDN-площадок"));
        EXPECT_EQ(digest.size(), 64);
        EXPECT_NE(digest, QStringLiteral("tok-secret-1"));
        EXPECT_EQ(field(onl, 0, QStringLiteral("дата получения списка CDN-площадок")), QStringLiteral("04-05-26"));
        EXPECT_FALSE(log.has(QStringLiteral("tok-secret-1")));
    }
    // The stored list is fresh: no request.
    paths.clear();
    {
        // A new object works on the tables left by the first one, so the host it chooses can come
        // only from the stored list.
        auto c = make(0);
        ASSERT_EQ(c->initCdn(), 0);
        EXPECT_EQ(c->getCdnSqr(), 0);
        EXPECT_TRUE(paths.isEmpty());
        EXPECT_EQ(c->chosenHost(), 0);
    }
    // Another token, a list date never set, a list older than its period.
    const QList<QPair<QString, QString>> stale{
        {QStringLiteral("token"), QStringLiteral("tok-secret-2")},
        {QStringLiteral("дата получения списка CDN-площадок"), QStringLiteral("00-00-00")},
        {QStringLiteral("дата получения списка CDN-площадок"), QStringLiteral("24-04-26")},
    };
    for (const auto &s : stale) {
        SCOPED_TRACE(s.second.toStdString());
        auto c = make(0);
        ASSERT_EQ(c->initCdn(), 0);
        // The list must be fresh before it is spoiled, or the fetch below would prove nothing.
        // Each round leaves it fresh for the next, because its own fetch stamps the list again.
        ASSERT_EQ(c->getCdnSqr(), 0);
        ASSERT_EQ(c->testGetNovCdnHealthList(), 0);
        ASSERT_TRUE(fk.setReprToFile(onl, 0, s.first, s.second));
        // The field was changed in the table behind the object's back, so the settings are loaded
        // once more before the start-up decision is repeated.
        ASSERT_EQ(c->initCdn(), 0);
        paths.clear();
        r.queue << z7test::jsonAnswer(list);
        EXPECT_EQ(c->getCdnSqr(), 0);
        EXPECT_EQ(paths, (QList<QByteArray>{"/api/v4/true-api/cdn/info", "/api/v4/true-api/cdn/health/check"}));
    }
}

// A host list the disk refuses gives 304, and the list is not stamped as
// fetched: the next start asks for it again.
TEST_F(CdnHosts, AHostListTheDiskRefusesGives304AndStaysUnstamped)
{
    nettest::Responder r;
    const QByteArray list = "{\"code\":0,\"description\":\"ok\",\"hosts\":[{\"host\":\"" + base(r).toLatin1() + "\"}]}";
    r.answer = z7test::jsonAnswer("{\"code\":0,\"avgTimeMs\":5}");
    const QString onl = onlTable(0, onlSettings(base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    for (z7test::FsFailure how : {z7test::FsFailure::FolderInPlace, z7test::FsFailure::FlushFails}) {
        SCOPED_TRACE(z7test::fsFailureName(how));
        // Each round uses up one queued reply, so the list is queued anew for each kind of disk
        // failure.
        r.queue << z7test::jsonAnswer(list);
        // The failure is bound to this object's lifetime and ends with the round, before the next
        // kind is set up on the same path.
        z7test::FailingPath fail(fk.getFullName(c->hostsFn), how);
        ASSERT_TRUE(fail.ready());
        const QString stamp = field(onl, 0, QStringLiteral("дата получения списка CDN-площадок"));
        EXPECT_EQ(c->getCdnHealth(), 304);
        EXPECT_EQ(field(onl, 0, QStringLiteral("дата получения списка CDN-площадок")), stamp);
        // An unchanged stamp proves nothing if it already holds the current date. This line rules
        // that out, and in the second round it would also catch a stamp wrongly written in the
        // first.
        EXPECT_NE(stamp, QStringLiteral("04-05-26"));
    }
}

// A new host list the disk fills under keeps the stored list whole, never
// the first hosts of the new one: 304, and the old hosts stay in use.
TEST_F(CdnHosts, ANewListTheDiskFillsUnderKeepsTheStoredOne)
{
    // h1 and h2 only lend their addresses to the stored hosts. The list is asked from r.
    nettest::Responder r, h1, h2;
    QByteArray list = "{\"code\":0,\"description\":\"ok\",\"hosts\":[";
    for (int i = 0; i < 3; ++i)
        list += (i ? ",{\"host\":\"" : "{\"host\":\"") + base(r).toLatin1() + "/n" + QByteArray::number(i) + "\"}";
    list += "]}";
    r.answer = z7test::jsonAnswer("{\"code\":0,\"avgTimeMs\":5}");
    onlTable(0, onlSettings(base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
    // The case rests on exactly two stored records against three new ones, so this is checked
    // before the disk is limited.
    ASSERT_EQ(fk.getRowsOfFile(c->hostsFn, false), 2);
    // The limit below is counted in records. With a record of 100 bytes it would be 250: the two
    // old records take 200 and fit, the three new ones take 300 and do not.
    const BinTabDsr *dsr = fk.getFileDsr(c->hostsFn);
    ASSERT_NE(dsr, nullptr);
    const QString path = fk.getFullName(c->hostsFn);
    r.queue << z7test::jsonAnswer(list);
    {
        // room for two records and a half: the old list fits, the new does not
        z7test::FileSizeLimit full(quint64(dsr->recLen) * 5 / 2);
        EXPECT_EQ(c->getCdnHealth(), 304);
        // The file holds exactly two whole records, with no part of a third left behind.
        EXPECT_EQ(QFileInfo(path).size(), 2 * dsr->recLen);
    }
    EXPECT_EQ(fk.getRowsOfFile(c->hostsFn, false), 2);
    EXPECT_EQ(field(c->hostsFn, 0, QStringLiteral("URL")), base(h1));
    EXPECT_EQ(field(c->hostsFn, 1, QStringLiteral("URL")), base(h2));
    // The checks above may be served from rows already loaded. After a reload the same host has to
    // come from the file itself.
    ASSERT_TRUE(fk.reload(c->hostsFn));
    EXPECT_EQ(field(c->hostsFn, 1, QStringLiteral("URL")), base(h2));
}

// A refresh whose list request fails keeps the stored hosts: the next check
// goes to one of them.
TEST_F(CdnHosts, AFailedRefreshKeepsTheStoredHosts)
{
    nettest::Responder list, h1, h2;
    list.answer = z7test::jsonAnswer("{}", 500, "Internal Server Error");
    h1.answer = h2.answer = z7test::jsonAnswer(
        "{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":-1,\"isBlocked\":false}]}");
    onlTable(0, onlSettings(base(list)));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    hostRows(*c, {{base(h1), 100}, {base(h2), 200}});
    EXPECT_EQ(c->setCdnHealth(), 303);
    // One failed request ends the refresh; it is not repeated.
    EXPECT_EQ(list.requests.size(), 1);
    EXPECT_EQ(fk.getRowsOfFile(c->hostsFn, false), 2);
    EXPECT_EQ(field(c->hostsFn, 1, QStringLiteral("URL")), base(h2));
    EXPECT_EQ(c->checkCdnMarka(QStringLiteral("0104600000000001215abc"), QString()), 0) << c->getLastMsg();
    // The request goes to h1 because its stored average of 100 beats 200, so the averages survive
    // the failed refresh along with the addresses.
    EXPECT_EQ(h1.requests.size(), 1);
}

TEST_F(CdnHosts, AListThatCannotBeUsedGives303WithItsReason)
{
    nettest::Responder r;
    onlTable(0, onlSettings(base(r)));
    auto c = make(0);
    ASSERT_EQ(c->initCdn(), 0);
    // A list of a host the check takes, under the code given.
    const auto list = [&r](const char *code) {
        return z7test::jsonAnswer("{\"code\":" + QByteArray(code) + ",\"description\":\"сбой\",\"hosts\":[{\"host\":\""
                                  + base(r).toLatin1() + "\"}]}");
    };
    // 4294967296 is 2 to the power of 32, and its low 32 bits are all 0, so cutting it to an int
    // would read as success. A null code leaves nothing before the colon in the text, but it still
    // fails.
    const struct {
        QByteArray answer;
        const char *detail;
    } cases[] = {
        {z7test::jsonAnswer("{\"code\":0,\"hosts\":[]}"), "Получен пустой список CDN-площадок"},
        // a code that is no int: never the 0 of a good list
        {list("4294967296"), "Ошибка сервера при получении списка CDN-площадок. 4294967296: сбой"},
        {list("\"E7\""), "Ошибка сервера при получении списка CDN-площадок. E7: сбой"},
        {list("null"), "Ошибка сервера при получении списка CDN-площадок. : сбой"},
        {z7test::jsonAnswer("{\"code\":7,\"description\":\"нет\"}"),
         "Ошибка сервера при получении списка CDN-площадок. 7: нет"},
        {z7test::jsonAnswer("{}", 503, "Busy"), "Осн.пров.Ошибка HTTP при получении списка CDN-площадок"},
        {z7test::jsonAnswer("garbage"), "Ошибка сервера при получении списка CDN-площадок"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.detail);
        r.answer = k.answer;
        EXPECT_EQ(c->getNovCdnHealthList(), 303);
        // All these failures share result 303. The object remembers the reason, and
        // cdnCheckErrToStr adds it to the common text, so it must be asked before the next fetch.
        EXPECT_TRUE(c->cdnCheckErrToStr(303).startsWith(QStringLiteral("Осн.пров.Не получен список CDN-площадок. ")
                                                        + QString::fromUtf8(k.detail)))
            << c->cdnCheckErrToStr(303);
    }
}

TEST_F(CdnHosts, SettingsThatLeaveTheOnlineCheckOff)
{
    // Test mode with no test URL, even with a production URL.
    auto s = onlSettings(nettest::closedUrl());
    s.insert(QStringLiteral("тестовый режим"), QStringLiteral("+"));
    s.insert(QStringLiteral("тестовый URL"), QString());
    onlTable(1, s);
    auto c = make(1);
    EXPECT_EQ(c->initCdn(), 301);
    // The two getters differ on purpose: getFlOnlTestPrm tells what the settings ask for,
    // getFlOnlTest whether the check is really in effect after initCdn.
    EXPECT_FALSE(c->getFlOnlTest());
    EXPECT_TRUE(c->getFlOnlTestPrm());

    // No network for a refresh.
    onlTable(0, onlSettings(nettest::closedUrl()));
    z7test::NoNetObmen net;
    // obmen outlives the local net it points to, so it is set back to null before this case ends.
    obmen = &net;
    auto c0 = make(0);
    ASSERT_EQ(c0->initCdn(), 0);
    // A missing network is found before a request is tried and has its own result 206, apart from
    // the 303 of a list that could not be got.
    EXPECT_EQ(c0->setCdnHealth(), 206);
    EXPECT_EQ(c0->getLastText(), QStringLiteral("Нет сети для получения списка CDN-площадок"));
    obmen = nullptr;
}

TEST(CdnHostFilter, HostsOfAListGetTheKeyOnlyOverHttpsOrTheBasesScheme)
{
    // An https host is accepted whatever the base is, an http host only when the base is http too.
    // Another scheme, a bare name and an empty string are refused.
    const struct {
        const char *host, *base;
        bool ok;
    } cases[] = {
        {"https://cdn1.example", "https://base.example", true},
        {"http://cdn1.example", "https://base.example", false},
        {"http://cdn2.example", "http://base.example", true},
        {"https://cdn1.example", "http://base.example", true},
        {"ftp://cdn1.example", "http://base.example", false},
        {"cdn1.example", "http://base.example", false},
        {"", "https://base.example", false},
    };
    for (const auto &k : cases)
        EXPECT_EQ(CdnOnlTest::hostAccepted(QString::fromUtf8(k.host), QString::fromUtf8(k.base)), k.ok) << k.host;
}

} // namespace

namespace {

// The settings tables of both channels: the keys are secrets of the table
// editors, the copy of the token the host list came with too (FIXED: it was
// shown in the clear); channel 1's offline table has the
// test switch after the switch and no emulation field.
TEST_F(CdnHosts, TheSettingsTablesOfBothChannels)
{
    // Gives the field names in table order and marks secret ones with a star. An unknown table
    // gives an empty list, so the comparisons below fail instead of reading through a null
    // pointer.
    const auto names = [](const QString &table) {
        QStringList out;
        BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Марочные изделия/") + table);
        if (dsr && dsr->flds)
            for (BinFldDsr *f : *dsr->flds)
                out << f->name + (f->secret ? QStringLiteral("*") : QString());
        return out;
    };
    for (const char *t : {"Проверка в режиме online:параметры", "Доп. проверка в режиме online:параметры"}) {
        const QStringList f = names(QString::fromUtf8(t));
        EXPECT_EQ(f.size(), 12) << t;
        EXPECT_TRUE(f.contains(QStringLiteral("token*"))) << t;
        EXPECT_TRUE(f.contains(QStringLiteral("token получения списка CDN-площадок*"))) << t;
    }
    // Whole lists are compared, so a field that is moved, renamed or no longer secret fails here,
    // not just a missing one.
    EXPECT_EQ(names(QStringLiteral("Проверка в режиме offline:параметры")),
              (QStringList{"проверка марки в режиме offline", "URL", "пользователь", "пароль*",
                           "таймаут проверки марки(мс)", "отладочный режим"}));
    EXPECT_EQ(names(QStringLiteral("Доп. проверка в режиме offline:параметры")),
              (QStringList{"проверка марки в режиме offline", "тестовый режим", "URL", "пользователь", "пароль*",
                           "таймаут проверки марки(мс)"}));
    EXPECT_EQ(names(QStringLiteral("Доп. проверка в режиме online:CDN-площадки")).size(), 6);
}

} // namespace
