// The check dispatch of the marking module: which check applies, the order
// of the online and offline checks and their texts, the administrator
// operations on the channels and the start-up of the channels, over real
// check objects asking loopback responders.
#include "CdnEnv.h"
#include "KtnEnv.h"

#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "marking/CdnOnlTest.h"
#include "marking/TcpiotTest.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"

#include <QDir>
#include <QTemporaryDir>
#include "support/Steps.h"

using z7test::jsonAnswer;

namespace {

// Drives a KtnPrd through mark checks whose channels talk to two local responders, one playing the
// online host and the other the offline module. A test writes option tables, lets channel0() build
// a channel from them and attach it to the module object, prepares replies and then asks for a
// verdict with testKtnMarka(). The module object, the selected channel and the last message live
// on between the calls of one test, so several assertions concern what an earlier call left
// behind. The TSPIoT tests at the end need no responder and look at settings, return codes and
// reply fields.
const QString kPriz = QStringLiteral("признак марочной продукции");
const QString kOtdel = QStringLiteral("поле 'отдел' в справ.товаров");
// The outer "code" answers for the request and "errorCode" for the mark itself. The identifier a1
// and the time 17 are what tag 1265 is later expected to contain.
const QByteArray kGood = "{\"code\":0,\"reqId\":\"a1\",\"reqTimestamp\":\"17\","
                         "\"codes\":[{\"cis\":\"x\",\"errorCode\":0,\"isBlocked\":false}]}";
// The offline module wraps its answer in a "results" array, one level deeper than the online
// reply.
const QByteArray kOflGood = "{\"results\":[{\"code\":0,\"reqId\":\"r\",\"reqTimestamp\":\"7\",\"inst\":\"i9\","
                            "\"version\":\"v2\",\"codes\":[{\"cis\":\"x\",\"isBlocked\":false}]}]}";
const QByteArray kMarka = "0104600000000001215abc";

// The fixture adds to KtnEnv the online and offline tables, a work folder for the files of the
// channels, and the terminal setting that selects a channel. Marked goods are recognised by
// department here: 30000 counts as marked and 5 does not.
class KtnCheck : public z7test::KtnEnv
{
protected:
    // The base set-up comes first because it builds the registry, the file cache and the module
    // object used below. The global pointers are registered with the guard before they are
    // changed, so that the values put back are those from before the test.
    void SetUp() override
    {
        KtnEnv::SetUp();
        g.keep(nastrterm);
        g.keep(srabPath);
        // The folders are made at once, since tests put files below them, such as the sample reply
        // in /dat.
        srabPath = work.path();
        QDir().mkpath(work.path() + QStringLiteral("/prm"));
        QDir().mkpath(work.path() + QStringLiteral("/dat"));
        QFile f(QStringLiteral(":/data/tab/ktncdn.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        // The option makes the department field decide whether goods are marked, which is what
        // gives the record in the next line its meaning.
        ASSERT_TRUE(start({{kPriz, kOtdel}}));
        marked = dept(30000);
        nt.dsrDvaFr = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции для двух ФР"));
        ASSERT_TRUE(nt.dsrDvaFr);
        nt.fnDvaFr = QStringLiteral("/prm/nastr.dvafr");
        ASSERT_GE(fk.setFileAttr(nt.fnDvaFr, nt.dsrDvaFr, true, true), 0);
        // Writes the default record, so that channelChoice() has a record 0 in which to change a
        // single field.
        ASSERT_TRUE(fk.setFile(nt.fnDvaFr, nt.dsrDvaFr->dfltRec));
        nastrterm = &nt;
    }
    static QString base(const nettest::Responder &r) { return r.url(QString()).toString(); }
    // Only the stored setting changes here. The tests read getCdn() after a following ifKtnCdn()
    // or ifKtnOfl() call, which is where the new choice shows.
    void channelChoice(const QString &v)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор проверки марочного товара в режиме online"), v));
    }
    // Binds the named table to its file, writes the given fields into record 0 and returns the
    // file name. Fields not listed keep what the file already held. The checks are EXPECT and not
    // ASSERT because a googletest ASSERT can stand only in a function returning void.
    QString table(const QString &name, const QMap<QString, QString> &values)
    {
        QString fn;
        bool ok = true;
        KtnPrd::bindTable(name, &fn, &ok);
        EXPECT_TRUE(ok) << name.toStdString();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            EXPECT_TRUE(fk.setReprToFile(fn, 0, it.key(), it.value())) << it.key().toStdString();
        return fn;
    }
    // Channel 0 with its online side on the host responder and, when asked,
    // its offline side on the module responder.
    CdnOnlTest *channel0(bool online, bool offline)
    {
        // Both tables are written before the channel object is created, so its start already finds
        // the addresses and the on or off switches of this test.
        const QString hb = base(host), mb = base(module);
        table(QStringLiteral("Проверка в режиме online:параметры"),
              {{QStringLiteral("предварительная проверка марки в ОИСМ"), online ? "+" : "-"},
               {QStringLiteral("продуктивный URL"), hb},
               {QStringLiteral("token"), QStringLiteral("tok")},
               {QStringLiteral("таймаут проверки марки(мс)"), QStringLiteral("2000")}});
        table(QStringLiteral("Проверка в режиме offline:параметры"),
              {{QStringLiteral("проверка марки в режиме offline"), offline ? "+" : "-"},
               {QStringLiteral("URL"), mb},
               {QStringLiteral("пользователь"), QStringLiteral("u")},
               {QStringLiteral("пароль"), QStringLiteral("p")},
               {QStringLiteral("таймаут проверки марки(мс)"), QStringLiteral("2000")}});
        auto *c = new CdnOnlTest(0, &k);
        EXPECT_EQ(c->initCdn(), 0);
        QString hostsFn = c->hostsFn;
        // The host list is cut down to one record pointing at the responder, so the health query
        // that follows and the later checks have no other host to go to.
        Z7_STEP(fk.resetFile(hostsFn) >= 0);
        Z7_STEP(fk.dobavRecDflt(hostsFn, 1) == 0);
        Z7_STEP(fk.setReprToFile(hostsFn, 0, QStringLiteral("URL"), hb));
        EXPECT_EQ(c->getCdnHealthMinFromFile(), 0);
        // The start of the offline side asks the module for its status, so a "ready" reply has to
        // be waiting before initOffline() is called.
        module.queue << jsonAnswer("{\"version\":\"1.2\",\"status\":\"ready\"}");
        Z7_STEP(c->initOffline() == 0);
        // Forgets the requests made during the start. Tests that count module requests then see
        // only those caused by a mark check.
        module.requests.clear();
        // The pointer is simply overwritten, so a test that calls channel0() a second time must
        // first delete the old object.
        k.cdnOnl0 = c;
        return c;
    }

    QTemporaryDir work;
    NastrTerm nt;
    QByteArray marked;
    nettest::Responder host, module;
};

// Walks one channel through a refusal, a confirmation, oversized identifiers and a failed service.
// Only the last of these may bring in the offline module, and the request count shows it.
TEST_F(KtnCheck, OnlineVerdictsFailuresAndTheOfflineFallback)
{
    channel0(true, true);
    int mode = -1;
    ASSERT_TRUE(k.ifKtnCdn(&marked, &mode));
    ASSERT_TRUE(k.ifKtnOfl(&marked, &mode));
    QByteArray plain = dept(5);
    EXPECT_FALSE(k.ifKtnCdn(&plain, &mode));

    // a verdict of the authority: no offline request
    k.lastMsg(7, QStringLiteral("an earlier operation"));
    // The request succeeds (outer code 0) but the mark carries errorCode 10. That inner code
    // becomes the result, and as it is an answer and not a failure, the module is left alone
    // although its side is switched on.
    host.answer = jsonAnswer("{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":10,\"isBlocked\":false}]}");
    TypeKtnRez r = k.testKtnMarka(kMarka, marked);
    EXPECT_EQ(r.code, 10);
    EXPECT_EQ(r.text, QStringLiteral("ГИС МТ не подтвердил марку. Осн.пров.КМ не найден в ГИС МТ"));
    EXPECT_TRUE(module.requests.isEmpty());
    // the refused mark's record carries that verdict, not the store's older code
    QString refused = r.text;
    // Code 7 was stored before the check, so getting 10 here shows that the code belongs to the
    // text passed in.
    EXPECT_EQ(k.invKtnCode(&refused), 10);

    // confirmed online
    host.answer = jsonAnswer(kGood);
    r = k.testKtnMarka(kMarka, marked);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(k.getTag1265(), QStringLiteral("UUID=a1&Time=17"));

    // FIXED: a reply whose identifiers make tag 1265 too long for the
    // journal's record of it (cut there, the register got the cut text) or
    // for its TLV (the length wrapped, a corrupt TLV 1260 went to the
    // register) confirms nothing; the longest that fits still confirms.
    // "UUID=" and "&Time=17" are 13 bytes; the TLV 1265 carries 65535, the
    // TLV 1260 65535 with the 1262 to 1264 TLVs (29 bytes) and the 1265's
    // head. The TLV rows go without a journal.
    ASSERT_NE(jrn, nullptr);
    ASSERT_NE(jrn->txtText, nullptr);
    // The limit is taken from the journal's own field description, so the first two rows follow
    // the field if its length changes.
    const int kept = jrn->txtText->len;
    Jrn *const journal = jrn;
    // Worked through for the third row: an identifier of 65489 bytes gives a tag text of 65502,
    // and the 33 further bytes fill the 1260 length to exactly 65535. One byte more gives 65536,
    // which two length bytes cannot hold. In the last row the 1265 text alone is 65536 bytes long.
    const struct {
        bool journal;
        int idLen;
        int code;
    } sizes[] = {{true, kept - 13, 0},
                 {true, kept - 13 + 1, 214},
                 {false, 65535 - 13 - 33, 0},
                 {false, 65535 - 13 - 33 + 1, 214},
                 {false, 65535 - 13 + 1, 214}};
    for (const auto &z : sizes) {
        jrn = z.journal ? journal : nullptr;
        host.answer = jsonAnswer(QByteArray(kGood).replace("\"a1\"", "\"" + QByteArray(z.idLen, 'a') + "\""));
        r = k.testKtnMarka(kMarka, marked);
        // The journal is put back straight after the check, before the results are compared, so
        // nothing later runs without it.
        jrn = journal;
        EXPECT_EQ(r.code, z.code) << z.idLen;
        if (z.code != 0)
            EXPECT_EQ(r.text, QStringLiteral("Ошибка при проверке марки. Осн.пров.Реквизит 1265 из ответа не помещается в чек"));
        else
            EXPECT_EQ(k.getTag1265().size(), z.idLen + 13);
    }
    // The longest value that fits: 65502 characters and 33 bytes make 65535, and the outer tag and
    // length add 4.
    EXPECT_EQ(KtnPrd::tlv1260Of(KtnPrd::tlv1260Value(QString(65535 - 13 - 33 + 13, QLatin1Char('a')))).size(), 65535 + 4);

    // 310: the offline pair, unwrapped
    host.queue = {jsonAnswer("{\"code\":5000}", 503, "E"), jsonAnswer("{\"code\":5000}", 503, "E")};
    module.answer = jsonAnswer(kOflGood);
    r = k.testKtnMarka(kMarka, marked);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("Осн.пров.ошибки отсутствуют"));
    EXPECT_EQ(module.requests.size(), 1);
}

// The expiry date the desk and the keg dialog read after a confirmed mark is
// that mark's: a mark confirmed offline, after a failed online check or for
// goods the online check does not cover, has none, whatever an earlier
// reply or the sample reply carried.
TEST_F(KtnCheck, AMarkConfirmedOfflineHasNoExpiryOfAnEarlierReply)
{
    // With this switch on, the words in the goods' sign field decide which checks apply, and the
    // module is started again under it. The two records differ only in СЧЗ, and only the one that
    // has it falls under the online check.
    m.sprav.useMp = true;
    ASSERT_TRUE(start({{kPriz, kOtdel}}));
    QByteArray both = sign(QStringLiteral("[МРК,СЧЗ,ЛЧЗ]")), offOnly = sign(QStringLiteral("[МРК,ЛЧЗ]"));
    QFile sample(work.path() + QStringLiteral("/dat/cdndbgreply.txt"));
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    // The sample carries a 2031 date while the online reply below carries one in 2027, so a date
    // left over from either could be told apart.
    ASSERT_GT(sample.write("{\"code\":0,\"reqId\":\"s1\",\"reqTimestamp\":\"9\",\"codes\":[{\"cis\":\"x\","
                           "\"expireDate\":\"2031-01-02T00:00:00Z\"}]}"),
              0);
    sample.close();
    channel0(true, true);
    int mode = -1;
    ASSERT_TRUE(k.ifKtnCdn(&both, &mode));
    ASSERT_FALSE(k.ifKtnCdn(&offOnly, &mode));
    ASSERT_TRUE(k.ifKtnOfl(&offOnly, &mode));
    module.answer = jsonAnswer(kOflGood);
    const QByteArray dated = "{\"code\":0,\"reqId\":\"a1\",\"reqTimestamp\":\"17\",\"codes\":[{\"cis\":\"x\","
                             "\"errorCode\":0,\"isBlocked\":false,\"expireDate\":\"2027-02-01T00:00:00.000Z\"}]}";
    // The order of the rows is part of the test. Each row without a date comes after something
    // that had one, either the sample reply or a dated online reply, and the same module object
    // serves all of them.
    const struct {
        const char *name;
        QList<QByteArray> replies;   // the online host's, in turn
        bool online;                 // the goods under the online check
        bool dated;
    } cases[] = {
        {"offline only, after the sample reply", {}, false, false},
        {"confirmed online with a date", {jsonAnswer(dated)}, true, true},
        {"offline only, after a dated reply", {}, false, false},
        {"confirmed online with a date again", {jsonAnswer(dated)}, true, true},
        {"the online check fails, offline confirms",
         {jsonAnswer("{\"code\":5000}", 503, "E"), jsonAnswer("{\"code\":5000}", 503, "E")}, true, false},
    };
    for (const auto &x : cases) {
        SCOPED_TRACE(x.name);
        host.queue = x.replies;
        // Cleared for each row, so the count compared below is that of this row: none, one, or two
        // when the online check fails.
        host.requests.clear();
        const TypeKtnRez r = k.testKtnMarka(kMarka, x.online ? both : offOnly);
        ASSERT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_EQ(host.requests.size(), x.replies.size());
        // Starts with the opposite of the expected value, so the comparison fails if
        // getExpireDate() leaves the flag untouched.
        bool has = !x.dated;
        const QDateTime d = k.getExpireDate(&has);
        EXPECT_EQ(has, x.dated);
        if (x.dated) {
            EXPECT_EQ(d, QDateTime(QDate(2027, 2, 1), QTime(0, 0)));
        }
    }
}

TEST_F(KtnCheck, WithoutTheOfflineCheckAFailureIsReportedAndOnlyOfflineAnswersAlone)
{
    channel0(true, false);
    // The same double failure as in the fallback test, but with the offline side off the failure
    // itself comes back as code 310.
    host.queue = {jsonAnswer("{\"code\":5000}", 503, "E"), jsonAnswer("{\"code\":5000}", 503, "E")};
    TypeKtnRez r = k.testKtnMarka(kMarka, marked);
    EXPECT_EQ(r.code, 310);
    EXPECT_EQ(r.text, QStringLiteral("Ошибка при проверке марки. Осн.пров.Сервис трансграничной проверки кодов недоступен"));
    k.setCdn(0);
    EXPECT_EQ(k.testOflMarka(kMarka, marked).code, 1000);
    EXPECT_EQ(k.testOflMarka(kMarka, marked).text, QStringLiteral("Офлай-проверка не установлена."));

    // only the offline check: the online host is never asked
    delete k.cdnOnl0;
    k.cdnOnl0 = nullptr;
    host.requests.clear();
    channel0(true, true);
    // Code 203 in the outer field reports an emergency on the service side and is not a verdict on
    // the mark.
    host.answer = jsonAnswer("{\"code\":203,\"description\":\"авария\"}");
    k.testKtnMarka(kMarka, marked);   // the emergency switches online off
    // Drops the request that brought the emergency reply, so an empty list at the end means no
    // request was made after it.
    host.requests.clear();
    module.answer = jsonAnswer(kOflGood);
    int mode = -1;
    EXPECT_FALSE(k.ifKtnCdn(&marked, &mode));
    r = k.testKtnMarka(kMarka, marked);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("Осн.пров.ошибки отсутствуют"));
    EXPECT_TRUE(host.requests.isEmpty());
}

// The setting selects the additional channel, for which no object exists. Neither check may then
// apply, and the main channel must not step in for it.
TEST_F(KtnCheck, GoodsOfAChannelWithoutObjectAreNotChecked)
{
    channel0(true, true);
    channelChoice(QStringLiteral("дополнительная проверка"));
    int mode = -1;
    EXPECT_FALSE(k.ifKtnCdn(&marked, &mode));
    EXPECT_FALSE(k.ifKtnOfl(&marked, &mode));
    EXPECT_EQ(k.getCdn(), 1);
    EXPECT_FALSE(k.isCdn());
    // Without a channel object the code passed in is not looked up; the text says that the check
    // is not selected.
    EXPECT_EQ(k.cdnCheckErrToStr(10), QStringLiteral("Доп. расширенная проверка не выбрана"));
    const TypeKtnRez r = k.testKtnMarka(kMarka, marked);   // called without a check: no confirmation
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("Ошибка при проверке марки. "));
    channelChoice(QStringLiteral("основная проверка"));
    // The main channel works again with no new start, as the choice is taken up when the goods are
    // examined.
    EXPECT_TRUE(k.ifKtnCdn(&marked, &mode));
    EXPECT_EQ(k.getCdn(), 0);
}

// These operations take a channel number of their own, which may differ from the selected one.
// Each part therefore compares getCdn() with the value set before.
TEST_F(KtnCheck, AdministratorOperationsKeepTheSelectedChannel)
{
    CdnOnlTest *c = channel0(true, true);
    k.setCdn(0);
    EXPECT_EQ(k.setSysadmCdnHealth(1), 301);
    EXPECT_EQ(k.getLastText(), QStringLiteral("Доп. расширенная проверка не выбрана"));
    EXPECT_EQ(k.getCdn(), 0);
    EXPECT_EQ(k.initSysadmOflServ(1), 1);
    EXPECT_EQ(k.getLastText(), QStringLiteral("Доп. сервер offline-проверки не предусмотрен"));
    EXPECT_EQ(k.statSysadmOflServ(7), 0);

    // The reverse case: channel 1 is selected while the operation addresses channel 0, which is
    // the one that exists.
    k.setCdn(1);
    // The status differs from the "ready" given at the start, and the message then ends with the
    // request to restart the program.
    module.answer = jsonAnswer("{\"version\":\"1.2\",\"status\":\"initialization\"}");
    EXPECT_EQ(k.statSysadmOflServ(0), 0) << c->getLastMsg().toStdString();
    EXPECT_EQ(k.getLastText(), QStringLiteral("Версия сервера offline-проверки: 1.2\r\nСтатус сервера offline-проверки: "
                                              "initialization\r\nДля применения статуса перезапустите программу"));
    EXPECT_EQ(k.getCdn(), 1);

    module.answer = jsonAnswer("{}");
    EXPECT_EQ(k.initSysadmOflServ(0), 0) << k.getLastText().toStdString();
    EXPECT_EQ(k.getLastText(), QStringLiteral("Инициализация сервера offline-проверки запущена, проверьте статус"));
}

TEST_F(KtnCheck, TheLoginWindowStartsTheChannelsAndTheTspiotLine)
{
    table(QStringLiteral("Проверка в режиме online:параметры"),
          {{QStringLiteral("предварительная проверка марки в ОИСМ"), QStringLiteral("+")},
           {QStringLiteral("продуктивный URL"), base(host)}});
    table(QStringLiteral("Доп. проверка в режиме online:параметры"),
          {{QStringLiteral("предварительная проверка марки в ОИСМ"), QStringLiteral("-")}});
    // The log text is filled beforehand so that the test can see the new line being added without
    // the earlier one being lost.
    SysLog::lastErr = QStringLiteral("Проверка маркированных товаров в режиме ТСПИоТ.\r\n");
    // Starts with code 5 and a text, so an empty result shows that initTcpiot() clears what it is
    // given.
    TypeErrText_ t(5, QStringLiteral("x"));
    EXPECT_EQ(k.initTcpiot(&t), 0);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(SysLog::lastErr.contains(QStringLiteral("ТСПИоТ.\r\n")));
    EXPECT_TRUE(SysLog::lastErr.contains(QStringLiteral("Не реализована")));
    TypeErrText_ a, b, c, d;
    EXPECT_TRUE(k.initCdn(&a, &b, &c, &d));
    // After initCdn() only the main channel has its online switch on, so isCdn() follows the
    // selected channel: true for 0, false for 1.
    k.setCdn(0);
    EXPECT_TRUE(k.isCdn());
    k.setCdn(1);
    EXPECT_FALSE(k.isCdn());
    EXPECT_EQ(c.code, 0);
    EXPECT_FALSE(k.isTcpiot());
    EXPECT_EQ(k.testTcpiotMarka(kMarka, marked).code, 330);
}

TEST_F(KtnCheck, TspiotSettingsAndReplyRequisites)
{
    TcpiotTest t;
    // This call must come before the table is filled, because it looks at the default.
    EXPECT_EQ(t.init(), 330);   // the mode off by default
    table(QStringLiteral("Проверка в режиме ТС ПИоТ:параметры"),
          {{QStringLiteral("режим ТС ПИоТ"), QStringLiteral("+")}, {QStringLiteral("тестовый token"), "secret-tok"}});
    EXPECT_EQ(t.init(), 0);
    EXPECT_TRUE(t.isTcpiot());
    // Even after a successful init() the check itself returns 330, so no mark is confirmed by this
    // path.
    const int rc = t.checkTcpiotMarka(QString::fromLatin1(kMarka), marked);
    EXPECT_EQ(rc, 330);
    EXPECT_EQ(TcpiotTest::checkTcpiotErrToStr(rc), QStringLiteral("Режим ТС ПИоТ не установлен."));
    EXPECT_EQ(TcpiotTest::checkTcpiotErrToStr(5), QStringLiteral("Режим ТС ПИоТ. Неизвестная ошибка."));
    // Both flags are set at once to show that the block is what gets reported.
    t.blocked = t.applied = true;
    EXPECT_FALSE(t.getTcpRplRekv());
    EXPECT_EQ(t.rplErr, QStringLiteral("Блокировка ОГВ"));
    EXPECT_TRUE(t.getTag1265().isEmpty());
    bool valid = true;
    t.getExpireDate(&valid);
    EXPECT_FALSE(valid);
}

using KtnNoTables = z7test::KtnEnv;

// The plain environment does not load the channel descriptions. The code is the same 330 as for a
// mode switched off, and prmFound tells the two apart.
TEST_F(KtnNoTables, TspiotWithoutItsTableIsOff)
{
    TcpiotTest t;
    EXPECT_EQ(t.init(), 330);
    EXPECT_FALSE(t.isTcpiot());
    EXPECT_FALSE(t.prmFound);
}

} // namespace
