// The transport-module client against a loopback module: the request cycle,
// posts byte for byte, lists and deletions, and the organisation id.
#include "egais/EgaisEnv.h"

#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "net/Http.h"

#include "support/ClosedPort.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextCodec>

using namespace z7test;

namespace {

// Points the client and the shared exchange settings at a loopback peer, which answers as scripted
// and keeps the requests it receives.
class EgaisAdminTest : public EgaisEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadDescriptions());
        pointAtPeer();
        ASSERT_TRUE(startBoth());
        // The replies are saved in this folder under the names given by prh(), so it has to exist
        // before the first request.
        QDir().mkpath(glob.prhDir);
    }
    // The body with its boundary replaced by "B".
    static QByteArray masked(const QByteArray &body, QByteArray *boundary)
    {
        *boundary = body.mid(2, body.indexOf("\r\n") - 2);
        // The boundary is the first line of the body without its two leading dashes: in "--AB12"
        // the line break is at 6, so four characters from position 2 give AB12. Masking it lets a
        // body be compared with a stored one, while the real value goes back to the caller for the
        // header check.
        QByteArray b = body;
        return b.replace(*boundary, "B");
    }
};

// A reply that counts as accepted: url and sign end up in kvitUrl and kvitSign.
const QByteArray okReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>e4b0-11</url><sign>SIG</sign>"
                           "<ver>2</ver></A>";

} // namespace

TEST_F(EgaisAdminTest, SilentModuleWaitsTheWholeTimeout)
{
    UtmReply silent;
    silent.silent = true;
    peer.on("GET", "/opt/out", silent);
    adm.utmTimeout = 10;
    // The wait counts steps, ten to a second, and does not look at the clock. With 2 ms steps a
    // timeout of 10 s therefore passes in a fraction of that time.
    adm.waitStepMs = 2;
    QSignalSpy spy(&adm, &EgaisAdmin::snWait);
    EXPECT_FALSE(adm.getDocsUrl());
    QList<int> secs;
    for (const QList<QVariant> &a : spy)
        secs << a.at(0).toInt();
    // Step k reports k / 10 whole seconds: steps 1 to 9 give 0, steps 10 to 19 give 1, and so on
    // up to step 100, which gives 10 and ends the wait. That makes 100 signals.
    QList<int> want;
    for (int i = 0; i < 9; ++i)
        want << 0;
    for (int s = 1; s <= 9; ++s)
        for (int i = 0; i < 10; ++i)
            want << s;
    want << 10;
    EXPECT_EQ(secs, want);
    EXPECT_EQ(adm.getLastMsg(),
              QStringLiteral("ЕГАИС. Чтение документов %1: нет связи с УТМ-модулем.").arg(peer.url("/opt/out")));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("docstotal.xml"))));
}

TEST_F(EgaisAdminTest, QuickReplyEndsTheWaitAndIsSavedAsReceived)
{
    const QByteArray list = "<?xml version=\"1.0\"?><A><url>x</url></A>";
    UtmReply r;
    r.body = list;
    // This peer answers from a thread of its own, on its own port, so the client is pointed there
    // instead of at the fixture's peer.
    UtmPeerThread module("GET", "/opt/out", r);
    adm.utmPort = module.port();
    ASSERT_TRUE(adm.getDocsUrl()) << adm.getLastMsg().toStdString();   // the network layer starts slowly once
    adm.waitStepMs = 300;   // one step is ample for a loopback answer
    QSignalSpy spy(&adm, &EgaisAdmin::snWait);
    ASSERT_TRUE(adm.getDocsUrl()) << adm.getLastMsg().toStdString();
    // One signal means that the reply ended the wait within the first 300 ms step.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(readBytes(prh(QStringLiteral("docstotal.xml"))), list);
}

TEST_F(EgaisAdminTest, GetCarriesOnlyTheHost)
{
    peer.on("GET", "/opt/in", "<A/>");
    ASSERT_TRUE(adm.getZaprUrl());
    ASSERT_EQ(peer.requests.size(), 1);
    // The port belongs to the Host value, since the module does not listen on the default one.
    EXPECT_EQ(peer.requests[0].header("Host"), ("127.0.0.1:" + peer.port()).toLatin1());
    EXPECT_TRUE(peer.requests[0].header("Content-type").isEmpty());
    EXPECT_TRUE(peer.requests[0].body.isEmpty());
}

TEST_F(EgaisAdminTest, RefusedPortAndHttpErrors)
{
    {
        // A port where nobody listens refuses the connection at once, which has to read like a
        // module that stays silent: no link.
        const z7test::ClosedPort closed;
        ASSERT_NE(closed.port(), 0);
        adm.utmPort = QString::number(closed.port());
        EXPECT_FALSE(adm.getDocsUrl());
        EXPECT_EQ(adm.otvetId, 111);
        EXPECT_TRUE(adm.getLastMsg().endsWith(QStringLiteral("/opt/out: нет связи с УТМ-модулем.")));
    }
    // Back to the working peer, so that the next failure comes from the HTTP status and not from
    // the connection.
    adm.utmPort = peer.port();
    peer.on("GET", "/opt/out", "bad things", 500);
    EXPECT_FALSE(adm.getDocsUrl());
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("ЕГАИС. Чтение документов %1. Ошибка ").arg(peer.url("/opt/out"))));
    // The body of an error answer is quoted in the message, so the module's own words are not
    // lost.
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("bad things")));
}

TEST_F(EgaisAdminTest, PostDokByteForByte)
{
    peer.on("POST", "/opt/in/ActChargeOnShop_v2", okReply);
    const QByteArray doc = fixture(QStringLiteral("egais_post"), QStringLiteral("ActChargeOnShop.xml"));
    ASSERT_FALSE(doc.isEmpty());
    // The second argument becomes the last part of the path under /opt/in, the third serves only
    // the messages, and the last names the file that receives the reply.
    ASSERT_TRUE(adm.postDok(QStringLiteral("ActChargeOnShop.xml"), QStringLiteral("ActChargeOnShop_v2"),
                            QStringLiteral("Постановка на баланс"), doc, QStringLiteral("kvit.xml")))
        << adm.getLastMsg().toStdString();
    ASSERT_EQ(peer.requests.size(), 1);
    const UtmRequest &r = peer.requests[0];
    EXPECT_EQ(r.method + ' ' + r.path, QByteArray("POST /opt/in/ActChargeOnShop_v2"));
    QByteArray boundary;
    // The whole body is compared, line breaks and part headers included, with the boundary alone
    // masked because it differs from post to post.
    EXPECT_EQ(masked(r.body, &boundary), fixture(QStringLiteral("egais_post"), QStringLiteral("postdok.body")));
    // Thirty hexadecimal digits without a zero.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9A-F]{30}$")).match(QString::fromLatin1(boundary)).hasMatch())
        << boundary.constData();
    EXPECT_EQ(r.header("Host"), ("127.0.0.1:" + peer.port()).toLatin1());
    // The header has to repeat the boundary used in the body, or the receiver could not split the
    // parts.
    EXPECT_EQ(r.header("Content-type"), "multipart/form-data, boundary=" + boundary);
    EXPECT_EQ(r.headerCount("Content-type"), 1);
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(r.body.size()));
    EXPECT_EQ(adm.kvitUrl, QStringLiteral("e4b0-11"));
    EXPECT_EQ(adm.kvitSign, QStringLiteral("SIG"));
    // An accepted reply is both parsed into fields and kept on disk byte for byte.
    EXPECT_EQ(readBytes(prh(QStringLiteral("kvit.xml"))), okReply);
}

TEST_F(EgaisAdminTest, PostAktGoesToTheVersionPath)
{
    // The protocol version is glued to the document type as it stands, so "_v4" turns WayBillAct
    // into WayBillAct_v4.
    glob.protVerTtn = QStringLiteral("_v4");
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    ASSERT_TRUE(adm.postAkt("<a/>", QStringLiteral("akt.xml")));
    ASSERT_EQ(peer.requests.size(), 1);
    // The file name inside the form is fixed and has nothing to do with akt.xml, where the reply
    // is to be saved.
    EXPECT_TRUE(peer.requests[0].body.contains("name=\"xml_file\"; filename=\"TTNAct1.xml\"\r\n"));
}

TEST_F(EgaisAdminTest, PostReplies)
{
    struct Case {
        const char *what;
        QByteArray body;
        QByteArray contentType;
        bool akt;
        bool rez;
        QString msg;
    };
    // The text is encoded as its XML header declares, so the Russian message comes out right only
    // if the parser follows that declaration.
    const QByteArray cp1251 = QTextCodec::codecForName("Windows-1251")->fromUnicode(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?><A><error>Неверная подпись</error></A>"));
    // Each message has two lines, the cause first and then what failed, worded differently for an
    // act. An error tag wins even when a url stands beside it. In the reply that was cut short the
    // url is complete, yet the post still fails: a reply counts only when the whole of it can be
    // parsed.
    const Case cases[] = {
        {"error", "<A><url>u</url><error>Bad doc</error></A>", "application/xml", false, false,
         QStringLiteral("ЕГАИС. Bad doc\r\nЕГАИС. Тест - ошибка выгрузки.")},
        {"error of an act", "<A><error>Bad act</error></A>", "application/xml", true, false,
         QStringLiteral("ЕГАИС. Bad act\r\nЕГАИС. Ошибка выгрузки акта.")},
        {"not XML", "hello", "text/plain", false, false,
         QStringLiteral("ЕГАИС. Нет тега <A> в ответе на посылку.\r\nЕГАИС. Тест - ошибка выгрузки.")},
        {"Windows-1251 error", cp1251, "application/xml", false, false,
         QStringLiteral("ЕГАИС. Неверная подпись\r\nЕГАИС. Тест - ошибка выгрузки.")},
        {"cut short", "<A><url>e4b0-11</url><sign>SI", "application/xml", true, false,
         QStringLiteral("ЕГАИС. Ответ УТМ на посылку не разобран: Premature end of document.\r\n"
                        "ЕГАИС. Ошибка выгрузки акта.")},
        {"no url", "<A><sign>SIG</sign><ver>2</ver></A>", "application/xml", false, false,
         QStringLiteral("ЕГАИС. Нет квитанции <url> в ответе на посылку.\r\nЕГАИС. Тест - ошибка выгрузки.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UtmReply r;
        r.body = c.body;
        r.contentType = c.contentType;
        // The reply is set on both paths, since the case decides only below whether an act or a
        // plain document is sent.
        peer.on("POST", "/opt/in/T", r);
        peer.on("POST", "/opt/in/WayBillAct_v4", r);
        // Clearing the name first makes the check at the end of the pass prove that this post
        // saved nothing.
        QFile::remove(prh(QStringLiteral("r.xml")));
        const bool rez = c.akt ? adm.postAkt("<a/>", QStringLiteral("r.xml"))
                               : adm.postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"),
                                             "<a/>", QStringLiteral("r.xml"));
        EXPECT_EQ(rez, c.rez);
        EXPECT_EQ(adm.getLastMsg(), c.msg);
        EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("r.xml"))));
    }
}

TEST_F(EgaisAdminTest, TimedOutPostLeavesNoOldReply)
{
    peer.on("POST", "/opt/in/T", "<A><error>old</error></A>");
    EXPECT_FALSE(adm.postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"), "<a/>",
                             QStringLiteral("r.xml")));
    // Makes sure that an error is held from the first post; otherwise its absence after the second
    // would prove nothing.
    ASSERT_EQ(adm.kvitErr, QStringLiteral("old"));
    UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/opt/in/T", silent);
    adm.utmTimeout = 1;
    EXPECT_FALSE(adm.postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"), "<a/>",
                             QStringLiteral("r.xml")));
    // The second post got no answer, so the fields must be empty: they are reset when a post
    // begins, not when a reply arrives.
    EXPECT_TRUE(adm.kvitErr.isEmpty());
    EXPECT_TRUE(adm.kvitUrl.isEmpty());
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Выгрузка Тест: нет связи с УТМ-модулем."));
}

TEST_F(EgaisAdminTest, LateReplyDoesNotAnswerTheNextRequest)
{
    UtmReply late;
    late.body = "<first/>";
    // The first request gives up after about 1 s, and its answer is due at 1.5 s. The second
    // request starts at about 1 s and is answered at about 2 s, so the late answer falls into its
    // wait and must not be taken for its own.
    late.delayMs = 1500;
    peer.on("GET", "/opt/out", late);
    UtmReply second;
    second.body = "<second/>";
    second.delayMs = 1000;   // the first one's late answer comes while this one waits
    peer.on("GET", "/opt/in", second);
    // Ten steps make a second, so steps of 100 ms bring the timeouts in line with the delays of
    // the peer.
    adm.waitStepMs = 100;
    adm.utmTimeout = 1;
    EXPECT_FALSE(adm.getDocsUrl());
    adm.utmTimeout = 3;
    ASSERT_TRUE(adm.getZaprUrl()) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(prh(QStringLiteral("zaprstotal.xml"))), QByteArray("<second/>"));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("docstotal.xml"))));
}

TEST_F(EgaisAdminTest, OverlongReplyIsRefused)
{
    // The limit is put far below the 5000 bytes that the peer sends. The reply is then dropped
    // whole, and no shortened file is left.
    adm.pHttp->setMaxAnswer(1000);
    peer.on("GET", "/opt/out", QByteArray(5000, 'x'));
    EXPECT_FALSE(adm.getDocsUrl());
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Ответ УТМ длиннее 1000 байт."));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("docstotal.xml"))));
}

TEST_F(EgaisAdminTest, DocumentsOfAWaybill)
{
    peer.on("GET", "/opt/out/WayBill_v4/25", "<wb/>");
    peer.on("GET", "/opt/out/FORM2REGINFO/26", "<fb/>");
    // The peer has no answer for the middle address. That makes the result false, but the loop
    // goes on: the third document is still fetched and all three requests are made.
    QStringList urls{peer.url("/opt/out/WayBill_v4/25"), peer.url("/opt/out/Ticket/404"),
                     peer.url("/opt/out/FORM2REGINFO/26")};
    EXPECT_FALSE(adm.getDocsForTTN(&urls));
    // The file name is made of the last two parts of the address joined together: WayBill_v4 and
    // 25 give WayBill_v425.xml.
    EXPECT_EQ(readBytes(prh(QStringLiteral("WayBill_v425.xml"))), QByteArray("<wb/>"));
    EXPECT_EQ(readBytes(prh(QStringLiteral("FORM2REGINFO26.xml"))), QByteArray("<fb/>"));
    EXPECT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Чтение документа")));

    QStringList none;
    peer.requests.clear();
    // An empty list is a success with nothing to do.
    EXPECT_TRUE(adm.getDocsForTTN(&none));
    EXPECT_TRUE(peer.requests.isEmpty());

    // names made of what the module's urls may not hold
    QStringList bad{peer.url("/opt/out/x/.."), peer.url("/opt/out/..%2F..%2Fetc/passwd"),
                    peer.url("/opt/out/a\\b/c")};
    EXPECT_FALSE(adm.getDocsForTTN(&bad));
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_EQ(adm.getLastMsg().count(QStringLiteral("Недопустимый адрес документа")), 3);
    // Still just the two documents fetched at the start, so none of the refused names has left a
    // file.
    EXPECT_EQ(QDir(glob.prhDir).entryList(QDir::Files).size(), 2);
}

TEST_F(EgaisAdminTest, ListsOfTheModule)
{
    // The entries differ in what a reader may trip over: a replyId used twice, one missing, one
    // with spaces around it, an address with spaces and an address nested one level deeper.
    writeBytes(prh(QStringLiteral("docstotal.xml")),
               "<?xml version=\"1.0\"?><A>"
               "<url replyId=\"r1\">http://h/opt/out/WayBill_v4/1</url>"
               "<url> http://h/opt/out/TtnHistoryF2Reg/2 </url>"
               "<url replyId=\"r1\">http://h/opt/out/Ticket/3</url>"
               "<x><url>http://h/opt/out/TTNHISTORYF2REG/4</url></x>"
               "<url replyId=\" r2 \">http://h/opt/out/Ticket/5</url>"
               "</A>");
    QStringList words{QStringLiteral("TTNHISTORYF2REG")}, out;
    EXPECT_TRUE(adm.filtrDocsUrl(&words, &out));
    // The word is matched without regard to case, and the address comes out with its spaces
    // untouched. The nested one would match as well but is not taken: only a url directly under
    // the root counts.
    EXPECT_EQ(out, QStringList{QStringLiteral(" http://h/opt/out/TtnHistoryF2Reg/2 ")});
    // With a repeated replyId this call gives the first address in file order, while
    // getAllUrlsFromDocs() gives them all in that order.
    EXPECT_EQ(adm.getUrlFromDocs(QStringLiteral("r1")), QStringLiteral("http://h/opt/out/WayBill_v4/1"));
    EXPECT_EQ(adm.getAllUrlsFromDocs(QStringLiteral("r1")),
              (QStringList{QStringLiteral("http://h/opt/out/WayBill_v4/1"), QStringLiteral("http://h/opt/out/Ticket/3")}));
    EXPECT_TRUE(adm.getUrlFromDocs(QStringLiteral("zz")).isEmpty());
    // An empty answer has two meanings: the id is not in the list, or the list could not be
    // opened. Only the second leaves a message, as here, where zaprstotal.xml was never saved.
    EXPECT_TRUE(adm.getUrlFromZapr(QStringLiteral("r1")).isEmpty());
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Не открыт файл zaprstotal.xml"));

    bool found = true;
    peer.requests.clear();
    adm.clearLastMsg();
    // The name is checked before anything is sent: a waybill is not a kind of document that this
    // call accepts. The found flag starts as true to show that a refusal clears it.
    EXPECT_TRUE(adm.getDocInfoVer(peer.url("/opt/out/WayBill_v4/25"), &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Неправильное имя файла: WayBill_v425"));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisAdminTest, ABrokenListOfTheModuleIsNoList)
{
    const QByteArray head = "<?xml version=\"1.0\"?><A><url>http://h/opt/out/TTNHISTORYF2REG/1</url>";
    // Apart from the empty one, each list begins with a complete address that the filter would
    // accept. The call must still fail, because what was read before the break may be only a part
    // of the list.
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {{"cut inside a url", head + "<url>http://h/opt/out/TTNHISTORYF2REG/2"},
                 {"cut after a url", head},
                 {"mismatched tag", head + "<url>http://h/opt/out/TTNHISTORYF2REG/3</uri></A>"},
                 {"empty", QByteArray()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(prh(QStringLiteral("docstotal.xml")), c.text);
        QStringList words{QStringLiteral("TTNHISTORYF2REG")}, out;
        EXPECT_FALSE(adm.filtrDocsUrl(&words, &out));
        EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("ЕГАИС. Фильтрация URL: "))) << adm.getLastMsg().toStdString();
        // Nothing of a broken list is deleted at the module.
        peer.requests.clear();
        // Deletion is switched on, so it is the broken list alone that keeps requests from being
        // sent.
        adm.delHistF2 = true;
        EXPECT_FALSE(adm.delTtnHist());
        EXPECT_TRUE(peer.requests.isEmpty());
    }
}

TEST_F(EgaisAdminTest, HistoryDeletion)
{
    // Deletion works from the list already on disk and does not ask the module for a new one, so
    // the list is written here directly.
    writeBytes(prh(QStringLiteral("docstotal.xml")),
               ("<A><url>" + peer.url("/opt/out/TTNHISTORYF2REG/7") + "</url><url>" + peer.url("/opt/out/WayBill_v4/8")
                + "</url></A>")
                   .toUtf8());
    peer.on("DELETE", "/opt/out/TTNHISTORYF2REG/7", "");
    adm.delHistF2 = false;
    // Switched off, the deletion is a success that sends nothing.
    EXPECT_TRUE(adm.delTtnHist());
    EXPECT_TRUE(peer.requests.isEmpty());
    adm.delHistF2 = true;
    EXPECT_TRUE(adm.delTtnHist());
    // The waybill in the same list is left alone; only the history address is deleted.
    EXPECT_EQ(peer.lines(), QList<QByteArray>{"DELETE /opt/out/TTNHISTORYF2REG/7"});
}

TEST_F(EgaisAdminTest, OrganisationId)
{
    struct Case {
        QByteArray body;
        bool rez;
        const char *id;
    } cases[] = {{"<a><CN>030000123456</CN></a>", true, "030000123456"},
                 {"<a><CN></CN></a>", false, ""},
                 {"<a><CN>0300001</a>", false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.constData());
        peer.on("GET", "/diagnosis", c.body);
        // Starts with an old value to show that a failed call empties it, so a caller cannot go on
        // with an earlier id. An empty CN and one that is never closed both count as failures.
        QString id = QStringLiteral("old");
        EXPECT_EQ(glob.getFsrar_id(&id), c.rez);
        EXPECT_EQ(id, QLatin1String(c.id));
    }
    peer.requests.clear();
    // Without a host the call ends before any request, with a message of its own instead of the
    // one about a missing link.
    glob.utmHost.clear();
    QString id;
    EXPECT_FALSE(glob.getFsrar_id(&id));
    EXPECT_EQ(glob.getLastMsg(),
              QStringLiteral("ЕГАИС. Не установлены параметры связи с УТМ-модулем(Таблица <ЕГАИС/Обмен>."));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisAdminTest, MismatchingIdBlocksPosts)
{
    egaisSaleOn();
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), QStringLiteral("030000111111"));
    EgaisGlob g2;
    // The client is given no other link to g2: it finds the block through this global pointer when
    // it posts.
    pegaisglob = &g2;
    ASSERT_TRUE(g2.init());
    peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
    g2.testFsrar_id(2);
    // The configured id comes first and the module's second.
    EXPECT_EQ(g2.postBlock(), QStringLiteral("ЕГАИС. Несоответствие Fsrar_id: 030000111111 030000123456."));
    peer.requests.clear();
    EXPECT_FALSE(adm.postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"), "<a/>",
                             QStringLiteral("r.xml")));
    // The block works before sending: the document never reaches the module, and the client passes
    // on the reason.
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Несоответствие Fsrar_id")));

    // the same id written without its leading zeros
    peer.on("GET", "/diagnosis", "<a><CN>30000111111</CN></a>");
    // The new comparison also lifts the block set before, so 030000111111 and 30000111111 count as
    // equal.
    g2.testFsrar_id(2);
    EXPECT_TRUE(g2.postBlock().isEmpty());
}

TEST_F(EgaisAdminTest, ProtocolVersionAnswers)
{
    const QByteArray answer = "<D><Ticket><DocType>InfoVersionTTN</DocType><Result><Conclusion>Accepted</Conclusion>"
                              "<Comments>ok</Comments></Result></Ticket></D>";
    const QByteArray other = "<D><Ticket><DocType>WayBillAct_v4</DocType><Result><Conclusion>Accepted</Conclusion>"
                             "</Result></Ticket></D>";
    peer.on("GET", "/opt/out/Ticket/5", other);
    peer.on("GET", "/opt/out/Ticket/6", answer);
    // Ticket 7 has no scripted answer and must never be asked for: the search ends at ticket 6,
    // the first that answers the version request.
    QStringList urls{peer.url("/opt/out/Ticket/5"), peer.url("/opt/out/Ticket/6"), peer.url("/opt/out/Ticket/7")};
    QSignalSpy spy(&adm, &EgaisAdmin::snNextItem);
    bool found = false;
    EXPECT_EQ(adm.getDocsInfoVer(&urls, &found), QStringLiteral("Ticket6.txt"));
    EXPECT_TRUE(found);
    // Two tickets were read but one signal was sent, so a progress display must not take the count
    // of signals for the count of documents.
    EXPECT_EQ(spy.count(), 1);
    // the ticket that answers something else is gone, the answer kept
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("Ticket5.xml"))));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("Ticket5.txt"))));
    // The reduced form is one line with the document type, the conclusion and the comment, each
    // closed by a semicolon.
    EXPECT_EQ(QString::fromUtf8(readBytes(prh(QStringLiteral("Ticket6.txt")))),
              QStringLiteral("#InfoVersionTTN;Accepted;ok;\r\n"));
    EXPECT_EQ(peer.lines(), (QList<QByteArray>{"GET /opt/out/Ticket/5", "GET /opt/out/Ticket/6"}));

    // reduced before: no request
    peer.requests.clear();
    // The text file left by the earlier call is the answer, so a ticket once reduced need not be
    // at the module any more.
    EXPECT_EQ(adm.getDocInfoVer(peer.url("/opt/out/Ticket/6"), &found), QStringLiteral("Ticket6.txt"));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisAdminTest, LinkTest)
{
    peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
    ASSERT_TRUE(adm.testUtmObm()) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(prh(QStringLiteral("docsurl.xml"))), QByteArray("<a><CN>030000123456</CN></a>"));
    // The link test asks for the same page twice, so one successful check makes two requests.
    EXPECT_EQ(peer.lines(), (QList<QByteArray>{"GET /diagnosis", "GET /diagnosis"}));
}

// A list or a reply names the addresses the till reads and deletes: only the
// module's own documents are fetched, stored or deleted; an address on any
// other host or port, or with a user or a query, reaches nobody.
TEST_F(EgaisAdminTest, DocumentsAreReadAndDeletedOnlyAtTheModule)
{
    UtmPeer other;
    ASSERT_TRUE(other.isListening());
    // The other peer would answer properly, so if a request did get there the call would succeed
    // and the request would be on record.
    other.on("GET", "/opt/out/Ticket/1", "<Accepted/>");
    other.on("DELETE", "/opt/out/Ticket/1", "");
    peer.on("GET", "/opt/out/Ticket/1", "<T/>");
    peer.on("DELETE", "/opt/out/Ticket/1", "");
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(peer.port());
    // Each address is spoiled in one respect: port, host name, scheme, user, query, dot segments
    // or leading folder. The host is compared as written, so localhost is refused although it
    // leads to the same machine as 127.0.0.1.
    const QString refused[] = {
        other.url(QStringLiteral("/opt/out/Ticket/1")),
        QStringLiteral("http://localhost:%1/opt/out/Ticket/1").arg(peer.port()),
        QStringLiteral("https://127.0.0.1:%1/opt/out/Ticket/1").arg(peer.port()),
        QStringLiteral("http://u:p@127.0.0.1:%1/opt/out/Ticket/1").arg(peer.port()),
        base + QStringLiteral("/opt/out/Ticket/1?x=1"),
        base + QStringLiteral("/opt/out/../../etc/passwd"),
        base + QStringLiteral("/other/Ticket/1"),
    };
    for (const QString &url : refused) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_FALSE(adm.getUrl(QStringLiteral("t.xml"), url, QStringLiteral("Чтение ответа на акт")));
        // The message names the reason, which tells a refused address from a module that did not
        // answer.
        EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("не из УТМ"))) << adm.getLastMsg().toStdString();
        EXPECT_FALSE(adm.delUrl(url));
    }
    EXPECT_TRUE(other.requests.isEmpty());
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("t.xml"))));

    // The same address with nothing changed is accepted for reading and for deletion. This shows
    // that the refusals above came from the differences and not from the peer.
    ASSERT_TRUE(adm.getUrl(QStringLiteral("t.xml"), base + QStringLiteral("/opt/out/Ticket/1"), QStringLiteral("Чтение")))
        << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(prh(QStringLiteral("t.xml"))), QByteArray("<T/>"));
    EXPECT_TRUE(adm.delUrl(base + QStringLiteral("/opt/out/Ticket/1")));
    EXPECT_EQ(peer.requests.size(), 2);
}

// The waybill folders of the archive lie in the exchange folder, where anyone
// may plant a link: a reply or a document is written in place of a link at its
// name, and a folder that is a link takes nothing, the file outside is left as
// it was.
TEST_F(EgaisAdminTest, RepliesAndDocumentsNeverWriteThroughALink)
{
    // Declares the exchange folder as the place where links are not followed; it is set before any
    // of the writes below.
    ForeignGround::setExchangeFolder(sobmPath);
    peer.on("POST", "/opt/in/T", okReply);
    peer.on("GET", "/opt/out/Ticket/1", "<T/>");
    const QString url = QStringLiteral("http://127.0.0.1:%1/opt/out/Ticket/1").arg(peer.port());
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.path() + QStringLiteral("/r.xml");
    const QString wb = glob.arhDir + QStringLiteral("5");
    ASSERT_TRUE(QDir().mkpath(wb));
    // Four passes: the link is either the reply's own name or the folder above it, and the write
    // comes from a post or from a read.
    for (const bool viaFolder : {false, true}) {
        for (const bool get : {false, true}) {
            SCOPED_TRACE(std::string(viaFolder ? "folder" : "name") + (get ? " get" : " post"));
            // Written again in each pass, so that damage done in one could not hide in the next.
            ASSERT_TRUE(writeBytes(secret, "private"));
            const QString at = viaFolder ? wb + QStringLiteral("/in") : wb + QStringLiteral("/r.xml");
            // Removing a link takes away the link itself and not the file it points to; it also
            // clears what the pass before left at this name.
            QFile::remove(at);
            ASSERT_TRUE(QFile::link(viaFolder ? outside.path() : secret, at));
            // With a linked folder this is wb/in/r.xml, which seen through the link is the outside
            // file itself. With a linked name the path is the link.
            const QString path = at + (viaFolder ? QStringLiteral("/r.xml") : QString());
            const bool ok = get ? adm.getUrl(path, url, QStringLiteral("Чтение"), true)
                                : adm.postDok(QStringLiteral("t.xml"), QStringLiteral("T"), QStringLiteral("Тест"),
                                              "<a/>", path, true);
            EXPECT_EQ(readBytes(secret), QByteArray("private"));
            if (viaFolder) {
                // a post the module took stays taken, only its reply is not kept
                EXPECT_EQ(ok, !get);
                EXPECT_TRUE(get || !adm.replyKept);
                // The message gives the path as it was passed in, not the place the link leads to.
                EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ЕГАИС. Не открыт файл %1.").arg(path));
            } else {
                EXPECT_TRUE(ok) << adm.getLastMsg().toStdString();
                EXPECT_TRUE(get || adm.replyKept);
                // The link is gone and a plain file stands at its name: the reply replaced the
                // link instead of being written into its target.
                EXPECT_TRUE(ForeignGround::isPlainFile(at));
                EXPECT_EQ(readBytes(at), get ? QByteArray("<T/>") : okReply);
            }
        }
    }
}
