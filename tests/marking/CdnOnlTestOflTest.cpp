// The offline local module (its start-up, status and the check of a mark)
// and the emulation of the online and offline replies from files.

#include "CdnEnv.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QFile>

using z7test::jsonAnswer;

namespace {

// Checks the offline side from start-up to verdict, with a local responder in the place of the
// module, and then the replies read from files in dat/. oflTable writes the settings, initOffline
// or init decides whether the side is on, and checkOflMarka then asks the module, reads the file
// or lets the mark through. An online check leaves its drive number behind for later offline
// requests. The mark literal is split after \x1d because a hex escape takes in all hex digits that
// follow and would swallow the 93.
const QString kMarka = QStringLiteral("0104600000000001215abc\x1d" "93xyz");

class CdnOffline : public z7test::CdnEnv
{
protected:
    // The URL is that of the responder m, so settings and server always match. An empty password
    // is a case of its own: it keeps the offline side off with 308.
    QMap<QString, QString> settings(const QString &pass = QStringLiteral("pass"))
    {
        return {{QStringLiteral("проверка марки в режиме offline"), QStringLiteral("+")},
                {QStringLiteral("URL"), base(m)},
                {QStringLiteral("пользователь"), QStringLiteral("user")},
                {QStringLiteral("пароль"), pass},
                {QStringLiteral("таймаут проверки марки(мс)"), QStringLiteral("2000")}};
    }
    // Start-up and the checks talk to the same responder, so its list of requests grows over a
    // whole case.
    nettest::Responder m;
};

TEST_F(CdnOffline, TheModuleIsAskedWithBasicAuthAndTheDriveNumberOfTheLastOnlineCheck)
{
    oflTable(0, settings());
    m.queue << jsonAnswer("{\"version\":\"1.2\",\"status\":\"ready\"}");
    auto c = make(0);
    ASSERT_EQ(c->initOffline(), 0);
    EXPECT_TRUE(c->getOflIsMrkTest());
    // Start-up sends one request, the status query. It is also the first post counted in the
    // "Offline. N" texts below.
    ASSERT_EQ(m.requests.size(), 1);
    EXPECT_EQ(m.request.split(' ').value(1), QByteArray("/api/v2/status"));
    EXPECT_EQ(z7test::headerValue(m.request, "Authorization"), "Basic " + QByteArray("user:pass").toBase64());
    // An empty header is not sent at all.
    EXPECT_EQ(z7test::headerValue(m.request, "X-ClientId"), QByteArray("<none>"));

    // The numbers in the texts go on counting the object's posts: the status query is 1 and the
    // first three checks are 2 to 4, so the fourth reply is judged as "Offline. 5". Adding or
    // moving a case shifts the numbers after it. Result 12 is a blocked mark, 13 an error told by
    // the module and 1 a reply of the wrong shape. A code of 0.5 belongs to the last kind and must
    // not be cut to 0.
    const struct {
        QByteArray reply;
        int rc;
        const char *text;
    } cases[] = {
        {"{\"results\":[{\"code\":0,\"reqId\":\"r\",\"reqTimestamp\":\"7\",\"inst\":\"i9\",\"version\":\"v2\","
         "\"codes\":[{\"cis\":\"x\",\"isBlocked\":false}]}]}", 0, ""},
        {"{\"results\":[{\"code\":0,\"codes\":[{\"cis\":\"x\",\"isBlocked\":true}]}]}", 12,
         "Осн.пров.Офлайн-проверка: КМ заблокирован в ГИС МТ"},
        {"{\"results\":[{\"code\":5,\"description\":\"неверный запрос\",\"codes\":[{\"cis\":\"x\"}]}]}", 13,
         "Осн.пров.Ошибка offline-сервера при проверке марки. 5: неверный запрос"},
        {"{\"results\":[]}", 1, "Offline. 5 Ответ сервера не распознан."},
        {"{\"results\":[{\"code\":0,\"codes\":[]}]}", 1, "Offline. 6 Ответ сервера не распознан."},
        {"{\"status\":\"ok\"}", 1, "Offline. 7 Ответ сервера не распознан."},
        {"не JSON", 1, "Offline. 8 Ответ сервера не распознан."},
        // a malformed verdict is no "good"
        {"{\"results\":[{\"code\":0,\"codes\":[\"x\"]}]}", 1, "Offline. 9 Ответ сервера не распознан."},
        {"{\"results\":[{\"code\":\"сбой\",\"codes\":[{\"cis\":\"x\",\"isBlocked\":false}]}]}", 1,
         "Offline. 10 Ответ сервера не распознан."},
        {"{\"results\":[{\"code\":0.5,\"codes\":[{\"cis\":\"x\",\"isBlocked\":false}]}]}", 1,
         "Offline. 11 Ответ сервера не распознан."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.reply.toStdString());
        m.answer = jsonAnswer(k.reply);
        EXPECT_EQ(c->checkOflMarka(kMarka), k.rc);
        EXPECT_EQ(c->getLastText(), QString::fromUtf8(k.text));
        EXPECT_EQ(m.request.split(' ').value(1), QByteArray("/api/v2/cis/outCheck"));
        // Only the part of the mark before the \x1d separator is sent; the tail 93xyz stays out.
        EXPECT_EQ(z7test::bodyOf(m.request), QByteArray("{ \"cis_list\":[ \"0104600000000001215abc\" ] }"));
        if (k.rc == 0) {
            // The tag is put together from reqId, reqTimestamp, inst and version of the reply, in
            // this order.
            EXPECT_EQ(c->getTag1265(), QStringLiteral("UUID=r&Time=7&Inst=i9&Ver=v2"));
        }
    }

    // After an online check (here one that was not sent) the module gets
    // the register's drive number.
    static_cast<void>(c->checkCdnMarka(kMarka, QStringLiteral("12345"))); // not sent: the number it takes is read
    static_cast<void>(c->checkOflMarka(kMarka)); // the case reads the header the register's number went into
    // The number 12345 is filled up with zeros on the left to 16 digits.
    EXPECT_EQ(z7test::headerValue(m.request, "X-ClientId"), QByteArray("0000000000012345"));
    const QList<QByteArray> names = z7test::headerNames(m.request);
    const int host = names.indexOf("Host"), type = names.indexOf("Content-type"), auth = names.indexOf("Authorization"),
              id = names.indexOf("X-ClientId"), len = names.indexOf("Content-Length");
    EXPECT_TRUE(host >= 0 && host < type && type < auth && auth < id && id < len) << m.request.toStdString();
}

TEST_F(CdnOffline, StartUpResults)
{
    const struct {
        const char *name;
        QString pass;
        QByteArray status;
        int rc;
        const char *text;
    } cases[] = {
        {"no password", QString(), QByteArray(), 308, "Осн.пров.Ошибки в параметрах сервера офлайн-проверки"},
        {"initialization", QStringLiteral("pass"), "{\"status\":\"initialization\"}", 306,
         "Осн.пров.Сервер офлайн-проверки в состоянии инициализации. Статус initialization"},
        {"not ready", QStringLiteral("pass"), "{\"status\":\"sync\"}", 307,
         "Осн.пров.Сервер офлайн-проверки не готов к работе. Статус sync"},
        {"server error", QStringLiteral("pass"), "{}", 309, "Осн.пров.Offline. 1 "},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        oflTable(0, settings(k.pass));
        // m serves all cases, so the requests of the previous one are dropped first.
        m.requests.clear();
        // The name is wrapped in a QByteArray to compare its text; two plain char pointers would
        // be compared by address.
        m.answer = QByteArray(k.name) == "server error" ? jsonAnswer("{}", 500, "E") : jsonAnswer(k.status);
        auto c = make(0);
        TypeErrText_ onl, ofl;
        c->init(&onl, &ofl);
        EXPECT_EQ(ofl.code, k.rc);
        // Only the beginning is compared, because the text for 309 goes on after its number.
        EXPECT_TRUE(ofl.text.startsWith(QString::fromUtf8(k.text))) << ofl.text;
        EXPECT_FALSE(c->getOflIsMrkTest());
        // Off for the run: a mark is let through unchecked, nothing is sent.
        const int sent = m.requests.size();
        EXPECT_EQ(c->checkOflMarka(kMarka), 0);
        EXPECT_EQ(m.requests.size(), sent);
    }
}

// Every log line of a full run (start-up with the list, a check online and
// offline, the module's init) without the token, the password or the
// Basic credentials.
TEST_F(CdnOffline, NoSecretReachesTheLog)
{
    nettest::Responder cdn;
    const QByteArray list = "{\"code\":0,\"hosts\":[{\"host\":\"" + base(cdn).toLatin1() + "\"}]}";
    // The first reply serves the list request and the second the measurement of its single host.
    // The fixed answer set next then meets the mark check.
    cdn.queue << jsonAnswer(list) << jsonAnswer("{\"code\":0}");
    cdn.answer = jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"isBlocked\":true}]}");
    onlTable(0, onlSettings(base(cdn), QStringLiteral("Tk-9f8e7d")));
    auto s = settings(QStringLiteral("Pw-4c3b2a"));
    oflTable(0, s);
    m.answer = jsonAnswer("{\"status\":\"ready\"}");
    z7test::DebugLog debug;
    // Messages are collected only while this flag is set, so it goes on before the object is made.
    // The list is emptied to drop lines of earlier cases.
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    auto c = make(0);
    TypeErrText_ onl, ofl;
    c->init(&onl, &ofl);
    EXPECT_EQ(onl.code, 0) << onl.text;
    EXPECT_EQ(c->checkCdnMarka(kMarka, QStringLiteral("1")), 14);
    // A reply that cannot be read sends the run through the error path too, so its log lines are
    // searched as well.
    m.answer = jsonAnswer("не JSON");
    EXPECT_EQ(c->checkOflMarka(kMarka), 1);
    EXPECT_EQ(c->postOflInit(), 0);
    // The flag is static and would stay on for the cases that follow.
    SysLog::flLoadMsg = false;
    const QString all = SysLog::loadMsgList.join(QLatin1Char('\n')) + debug.lines().join(QLatin1Char('\n'));
    // Proves that the log was really caught. With an empty log the search for secrets below would
    // pass without showing anything.
    EXPECT_TRUE(all.contains(QStringLiteral("КМ заблокирован")));
    // The Basic credentials are searched for in their encoded form too, since base64 can be turned
    // straight back into user and password.
    for (const QString &secret : {QStringLiteral("Tk-9f8e7d"), QStringLiteral("Pw-4c3b2a"),
                                  QString::fromLatin1(QByteArray("user:Pw-4c3b2a").toBase64())})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    // The plain http module with a password is warned about.
    EXPECT_TRUE(all.contains(QStringLiteral("по открытому каналу http"))) << all.toStdString();
    // The settings files that hold them are the owner's alone.
    for (const QString &fn : {c->onlFn, c->oflFn})
        EXPECT_EQ(QFile::permissions(wd.path(fn)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << fn.toStdString();
}

TEST_F(CdnOffline, InitSendsTheEscapedToken)
{
    onlTable(0, onlSettings(nettest::closedUrl(), QStringLiteral("t\"k")));
    oflTable(0, settings());
    m.answer = jsonAnswer("{\"status\":\"ready\"}");
    auto c = make(0);
    // postOflInit sends the token of the online settings to the offline module, so both sides have
    // to be loaded before it.
    ASSERT_EQ(c->initCdn(), 0);
    ASSERT_EQ(c->initOffline(), 0);
    EXPECT_EQ(c->postOflInit(), 0);
    EXPECT_EQ(m.request.split(' ').value(1), QByteArray("/api/v2/init"));
    // The token holds a quote mark. Sent without the backslash, it would end the JSON string early
    // and break the body.
    EXPECT_EQ(z7test::bodyOf(m.request), QByteArray("{ \"token\":\"t\\\"k\" }"));
}

// Writes the reply files and keeps a responder whose address stands in the settings, so that a
// request sent in spite of the emulation would be seen.
class CdnEmulation : public z7test::CdnEnv
{
protected:
    // Truncating lets each case replace the file of the one before. The file is closed when the
    // helper returns, so the text is complete before the object reads it.
    void file(const char *name, const QByteArray &text)
    {
        QFile f(wd.path(QStringLiteral("dat/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    nettest::Responder r;
};

TEST_F(CdnEmulation, TheOnlineReplyComesFromTheFileWithoutARequest)
{
    auto s = onlSettings(base(r));
    s.insert(QStringLiteral("отладочный режим"), QStringLiteral("+"));
    onlTable(0, s);
    // This is a block without its key line: a code line, which may have blanks before it, the
    // JSON, which may run over several lines, and the closing "--".
    const QByteArray good = "  ??000\n{\"code\":0,\"reqId\":\"e1\",\"reqTimestamp\":\"5\",\n\"codes\":[{\"cis\":\"x\","
                            "\"errorCode\":0,\"isBlocked\":false}]}\n--\n";
    const struct {
        const char *name;
        QByteArray file;
        int rc;
        const char *msg;
    } cases[] = {
        {"good", "!!other\n??000\n{}\n--\n!!0104600000000001215abc93xyz\n" + good, 0, ""},
        {"longer key line", "!!0104600000000001215abc93xyz-tail\n" + good, 0, ""},
        {"no end line", "!!0104600000000001215abc93xyz\n??000\n{\"code\":0}\n", 201,
         "Нет связи с сервером. Проверьте настройки."},
        {"code 111", "!!0104600000000001215abc93xyz\n??111\n\n--\n", 201,
         "Нет связи с сервером. Сервер не работает или неверные настройки."},
        {"broken code line", "!!0104600000000001215abc93xyz\n{}\n--\n", 201, "Проверьте настройки."},
        {"unknown mark", "!!another\n??000\n{}\n--\n", 201, "Проверьте настройки."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        file("emlcdnrpl.txt", k.file);
        auto c = make(0);
        TypeErrText_ onl, ofl;
        c->init(&onl, &ofl);
        EXPECT_EQ(onl.code, 0);
        EXPECT_TRUE(c->isCdnEml());
        EXPECT_EQ(c->checkCdnMarka(kMarka, QStringLiteral("1")), k.rc);
        EXPECT_TRUE(c->getLastMsg().contains(QString::fromUtf8(k.msg))) << c->getLastMsg();
        if (k.rc == 0) {
            EXPECT_EQ(c->getTag1265(), QStringLiteral("UUID=e1&Time=5"));
        }
    }
    // Covers start-up as well: in emulation neither the host list nor a measurement is asked for.
    EXPECT_TRUE(r.requests.isEmpty());
    EXPECT_TRUE(dbgVariant.contains(QStringLiteral("Расширенный контроль марочной продукции отладочный режим.")));
    EXPECT_TRUE(flDbgVariant);
}

TEST_F(CdnEmulation, TheOfflineReplyIsThatOfTheMarkUnderCheck)
{
    // With emulation on, the side starts without URL, user or password. Channel 1 below has only
    // the switch as well, but no emulation, and ends with 308.
    oflTable(0, {{QStringLiteral("проверка марки в режиме offline"), QStringLiteral("+")},
                 {QStringLiteral("отладочный режим"), QStringLiteral("+")}});
    file("emloflrpl.txt", "!!0104600000000001215aaa\n??000\n{\"results\":[{\"code\":0,\"codes\":[{\"isBlocked\":true}]}]}\n--\n"
                          "!!0104600000000001215bbb\n??000\n{\"results\":[{\"code\":0,\"codes\":[{\"isBlocked\":false}]}]}\n--\n");
    auto c = make(0);
    TypeErrText_ onl, ofl;
    c->init(&onl, &ofl);
    EXPECT_EQ(ofl.code, 0);
    EXPECT_TRUE(c->getOflIsMrkTest());
    static_cast<void>(c->checkCdnMarka(QStringLiteral("0104600000000001215bbb"), QString())); // goes first; the offline answer is the case
    // The online check before this one was for the mark ending in bbb, whose block says not
    // blocked. Result 12 shows that the reply is looked up by the mark passed here.
    EXPECT_EQ(c->checkOflMarka(QStringLiteral("0104600000000001215aaa")), 12);
    EXPECT_EQ(c->checkOflMarka(QStringLiteral("0104600000000001215bbb")), 0);
    // A mark with no block in the file is an error, not a pass.
    EXPECT_EQ(c->checkOflMarka(QStringLiteral("0104600000000001215ccc")), 1);
    EXPECT_TRUE(dbgVariant.contains(QStringLiteral("Проверка в режиме offline отладочный режим.")));

    // Channel 1's offline side has no emulation.
    oflTable(1, {{QStringLiteral("проверка марки в режиме offline"), QStringLiteral("+")}});
    auto c1 = make(1);
    c1->init(&onl, &ofl);
    EXPECT_FALSE(c1->isOflEml());
    EXPECT_EQ(ofl.code, 308);
}

TEST(CdnSampleReply, TheConstructorReadsTheSampleReply)
{
    z7test::GlobalsGuard g;
    QFile f(g.path(QStringLiteral("dat/cdndbgreply.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"code\":0,\"reqId\":\"s1\",\"reqTimestamp\":\"9\",\"codes\":[{\"cis\":\"x\",\"expireDate\":\"2030-01-02T03:04:05Z\"}]}");
    // The file is closed before the object is built, because the constructor reads it and would
    // otherwise miss text still in the buffer.
    f.close();
    CdnOnlTest c(0);
    EXPECT_EQ(c.getTag1265(), QStringLiteral("UUID=s1&Time=9"));
    // Starts as false, so the true expected below must have been set by getExpireDate.
    bool valid = false;
    // Qt takes a QDateTime built this way as local time, so the hours of the reply are expected
    // unchanged.
    EXPECT_EQ(c.getExpireDate(&valid), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(valid);
}

} // namespace
