// Numbered rests requests against the loopback transport module: the posted
// document, numbering, failures, deletion, the reply taken whole, its
// conversion into the rests table and the acts file rebuilt from folders.
#include "egais/EgaisZsoEnv.h"
#include "support/FailingFs.h"

#include <memory>

using namespace z7test;

namespace {

// Escape character of the rests text: followed by an underscore it marks a semicolon inside a
// field, since a bare semicolon separates fields.
const char esc = 27;

// The fixture starts each test in the hall's environment and supplies the module's side of the
// exchange: a receipt for the post, a list of waiting documents and the reply itself. Tests make
// acts as numbered folders, run a request or a check through zso, and then read the act's record
// and files back along with the requests the peer saw.
class EgaisZsoZaprTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.flagZal = true;
        zso.ostPozDsr = pZoOstPoziciiDsr;
        // Called after the hall flag is set, because the environment depends on the place. A test
        // that changes flagZal has to call it again.
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
    }
    // The url element carries the receipt id, which the request stores in its "квитанция" field
    // and later looks for as replyId.
    static QByteArray receipt(const char *url)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>") + url + "</url><sign>S</sign><ver>2</ver></A>";
    }
    // A list with a single document. A test passes a foreign replyId or url to see that the
    // document is left alone.
    QByteArray docsList(const QString &replyId, const QString &url) const
    {
        return QStringLiteral("<?xml version=\"1.0\"?><A><url replyId=\"%1\">%2</url></A>").arg(replyId, url).toUtf8();
    }
    // A reply in the module for the request's reply id.
    QString offerReply(const QString &replyId, const QByteArray &body, int cutAt = -1)
    {
        const QString path = QStringLiteral("/opt/out/ReplyRestsShop_v2/7");
        peer.on("GET", "/opt/out", docsList(replyId, peer.url(path)));
        UtmReply r;
        r.body = body;
        r.cutAt = cutAt;
        peer.on("GET", path.toUtf8(), r);
        peer.on("DELETE", path.toUtf8(), QByteArray());
        return path;
    }
    // The XML part of a posted multipart body.
    static QByteArray xmlPart(const QByteArray &body)
    {
        // The document starts 4 bytes past the first blank line and ends before the last boundary.
        // In "--b\r\nH: v\r\n\r\n<A/>\r\n--b--" the blank line is found at 9, so the part is the 4
        // bytes from 13 to 17. This holds for a body with one part, which the caller checks first.
        const int start = body.indexOf("\r\n\r\n") + 4;
        const int end = body.lastIndexOf("\r\n--");
        return body.mid(start, end - start);
    }
};

} // namespace

TEST_F(EgaisZsoZaprTest, RequestPostsTheDocumentOfThePlace)
{
    const struct {
        bool zal;
        const char *path, *fileName, *fixtureName;
    } cases[] = {
        {true, "/opt/in/QueryRestsShop_v2", "QueryRestsShop.xml", "zapr_zal.xml"},
        {false, "/opt/in/QueryRests_v2", "QueryRests.xml", "zapr_sklad.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        peer.requests.clear();
        peer.on("POST", c.path, receipt("kv-1"));
        zso.flagZal = c.zal;
        // Repeated after the change of place. Both passes expect act 1, so the numbering of the
        // hall must not carry over to the warehouse.
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
        ASSERT_EQ(zso.zsNewZaprOst(nullptr), 0) << zso.getLastMsg().toStdString();
        ASSERT_EQ(peer.requests.size(), 1);
        const UtmRequest &r = peer.requests.first();
        EXPECT_EQ(r.path, QByteArray(c.path));
        // One part only, otherwise xmlPart would return the parts run together.
        EXPECT_EQ(r.body.count("Content-Disposition"), 1);
        EXPECT_TRUE(r.body.contains(QByteArray("name=\"xml_file\"; filename=\"") + c.fileName + "\""));
        EXPECT_EQ(xmlPart(r.body), fixture(QStringLiteral("egais_zso"), QString::fromLatin1(c.fixtureName)));
        EXPECT_EQ(zso.nomAkt, QStringLiteral("1"));
        EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));
        EXPECT_EQ(actField(1, QStringLiteral("квитанция")), QStringLiteral("kv-1"));
        EXPECT_TRUE(QFileInfo::exists(actFile(1, QStringLiteral("zapr.xml"))));
        EXPECT_TRUE(QFileInfo::exists(actFile(1, QStringLiteral("kv.xml"))));
    }
}

TEST_F(EgaisZsoZaprTest, NextRequestAfterTheHighestAndFilledValuesEscaped)
{
    // Folders 1, 2 and 5 leave a gap on purpose. The next number is 6, one past the highest, and
    // neither the free 3 nor the count plus one, 4.
    for (int n : {1, 2, 5})
        makeAct(n, QStringLiteral("квитанция получена"));
    // With no current row the acts file is built anew from the folders, so the new request sees
    // the acts made above.
    zso.zsCurRow = -1;
    ASSERT_EQ(zso.zsCreAkti(), 0);
    // Both characters would break the XML if they were put into the document as they are.
    glob.fsrarId = QStringLiteral("03<&1");
    peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-6"));
    ASSERT_EQ(zso.zsNewZaprOst(nullptr), 0);
    EXPECT_EQ(zso.nomAkt, QStringLiteral("6"));
    EXPECT_TRUE(QFileInfo(zso.zsGetFdn()).isDir());
    EXPECT_TRUE(peer.requests.last().body.contains("<ns:FSRAR_ID>03&lt;&amp;1</ns:FSRAR_ID>"));
}

TEST_F(EgaisZsoZaprTest, SilentModuleLeavesNoAct)
{
    UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/opt/in/QueryRestsShop_v2", silent);
    EXPECT_EQ(zso.zsNewZaprOst(nullptr), 1);
    EXPECT_TRUE(zso.getLastMsg().contains(QStringLiteral("Запрос остатков в торговом зале")))
        << zso.getLastMsg().toStdString();
    // An empty file name gives the act's folder itself, so not even an empty folder may remain.
    EXPECT_FALSE(QFileInfo::exists(actFile(1, QString())));
}

TEST_F(EgaisZsoZaprTest, CheckKeyTakesTheNewestAndDeclinedDeleteMovesDown)
{
    makeAct(1, QStringLiteral("квитанция получена"), QStringLiteral("k1"));
    makeAct(2, QStringLiteral("квитанция получена"), QStringLiteral("k2"));
    zso.zsCurRow = -1;
    ASSERT_EQ(zso.zsCreAkti(), 0);
    offerReply(QStringLiteral("k2"), fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml")));
    // Row 0, act 1, is selected, yet the check below stores the reply in the folder of act 2, the
    // highest number.
    zso.slZsZaprosi(QStringLiteral("ROW"), 0);
    zso.slZsZaprosi(QStringLiteral("PROVOTV"), 0);
    EXPECT_TRUE(QFileInfo::exists(actFile(2, QStringLiteral("ost.xml"))));
    EXPECT_FALSE(QFileInfo::exists(actFile(1, QStringLiteral("ost.xml"))));

    // Answer 2 declines the deletion: both folders stay, and the current row moves from the first
    // act to the second.
    ws.answer = 2;
    zso.slZsZaprosi(QStringLiteral("UDALZO"), 0);
    EXPECT_EQ(zso.zsCurRow, 1);
    EXPECT_EQ(zso.zsLastRow, 1);
    EXPECT_TRUE(QFileInfo::exists(actFile(1, QStringLiteral("akti.bin"))));
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Отмена удаления"));
    ws.answer = 1;
    // Row 0 is passed again and act 1 is the one removed, although zsCurRow stood at 1 after the
    // refusal.
    zso.slZsZaprosi(QStringLiteral("UDALZO"), 0);
    EXPECT_FALSE(QFileInfo::exists(actFile(1, QString())));
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("ном.док.")), QStringList{QStringLiteral("2")});
}

TEST_F(EgaisZsoZaprTest, ReplyIsTakenWholeThenDeletedAndConverted)
{
    makeAct(1, QStringLiteral("квитанция получена"), QStringLiteral("k1"));
    zso.nomAkt = QStringLiteral("1");
    // The waiting document answers another request, k9 instead of k1, so the check ends without
    // fetching it.
    peer.on("GET", "/opt/out", docsList(QStringLiteral("k9"), peer.url(QStringLiteral("/opt/out/ReplyRestsShop_v2/3"))));
    EXPECT_EQ(zso.zsProvZaprOstCur(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет ответа, проверьте ответ позже."));
    EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));

    // A body cut short leaves nothing behind and the reply on the module.
    const QByteArray reply = fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml"));
    // Half the body arrives. Storing it would leave a broken ost.xml, and deleting the document
    // would lose the only whole copy, so neither may happen and the request stays open for another
    // check.
    const QString path = offerReply(QStringLiteral("k1"), reply, reply.size() / 2);
    peer.requests.clear();
    // The text is cleared between steps so that a message of the previous check cannot satisfy the
    // next one.
    zso.lastMsgText.clear();
    EXPECT_EQ(zso.zsProvZaprOstCur(nullptr), 1);
    EXPECT_FALSE(QFileInfo::exists(actFile(1, QStringLiteral("ost.xml"))));
    EXPECT_FALSE(peer.lines().contains("DELETE " + path.toUtf8()));
    EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));

    offerReply(QStringLiteral("k1"), reply);
    peer.requests.clear();
    zso.lastMsgText.clear();
    {
        // The DELETE removes the module's copy, so ost.xml has to be in place before it is sent.
        // The watcher lives just for this block and covers this one check.
        KeptBeforeDelete kept(&peer);
        ASSERT_EQ(zso.zsProvZaprOstCur(nullptr), 0) << zso.getLastMsg().toStdString();
        EXPECT_TRUE(kept.named(actFile(1, QStringLiteral("ost.xml"))));
    }
    // The exact list also proves the order, and that nothing is asked twice.
    EXPECT_EQ(peer.lines(), (QList<QByteArray>{"GET /opt/out", "GET " + path.toUtf8(), "DELETE " + path.toUtf8()}));
    // The reply is kept byte for byte, which lets a later check convert it again without the
    // module.
    EXPECT_EQ(readBytes(actFile(1, QStringLiteral("ost.xml"))), reply);
    for (const char *f : {"akt.txt", "ost.txt", "ost.bin"})
        EXPECT_TRUE(QFileInfo::exists(actFile(1, QLatin1String(f)))) << f;
    EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("получен ответ"));
    EXPECT_EQ(actField(1, QStringLiteral("дата")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(actField(1, QStringLiteral("время")), QStringLiteral("14:07:31"));
    EXPECT_EQ(actField(1, QStringLiteral("позиций")), QStringLiteral("2"));
    const QString bin = actFile(1, QStringLiteral("ost.bin"));
    // The first name holds quotes and a semicolon. The semicolon is also the separator in the text
    // between the XML and the table, so the name survives only if it is escaped on the way in and
    // restored on the way out.
    EXPECT_EQ(column(bin, QStringLiteral("название")),
              (QStringList{QStringLiteral("Водка \"Столичная\"; 0,5"), QStringLiteral("Пиво светлое")}));
    EXPECT_EQ(column(bin, QStringLiteral("алк.код")),
              (QStringList{QStringLiteral("0100000000001"), QStringLiteral("0300000000002")}));
    EXPECT_EQ(column(bin, QStringLiteral("производитель:принадлежность")),
              (QStringList{QStringLiteral("UL"), QStringLiteral("FO")}));

    // Checked again: nothing is asked of the module.
    peer.requests.clear();
    // The state "получен ответ" ends the exchange, and a further check succeeds without a request.
    EXPECT_EQ(zso.zsProvZaprOstCur(nullptr), 0);
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisZsoZaprTest, UrlsOutsideTheModuleAreNeitherFetchedNorDeleted)
{
    makeAct(1, QStringLiteral("квитанция получена"), QStringLiteral("k1"));
    zso.nomAkt = QStringLiteral("1");
    // Three ways for a url to leave the module's outbox while the replyId matches: dots that climb
    // out of /opt/out, another host on the same port, and the right host with a path outside
    // /opt/out.
    for (const QString &url : {peer.url(QStringLiteral("/opt/out/../../etc/x")),
                               QStringLiteral("http://127.0.0.2:%1/opt/out/ReplyRestsShop_v2/7").arg(peer.port()),
                               peer.url(QStringLiteral("/other/ReplyRestsShop_v2/7"))}) {
        SCOPED_TRACE(url.toStdString());
        peer.on("GET", "/opt/out", docsList(QStringLiteral("k1"), url));
        peer.requests.clear();
        EXPECT_EQ(zso.zsProvZaprOstCur(nullptr), 1);
        // The list is the one request allowed; a GET or DELETE of the url would appear here.
        EXPECT_EQ(peer.lines(), QList<QByteArray>{"GET /opt/out"});
        EXPECT_FALSE(QFileInfo::exists(actFile(1, QStringLiteral("ost.xml"))));
    }
}

TEST_F(EgaisZsoZaprTest, RestsLinesConvertFieldByField)
{
    const QString txt = g.path(QStringLiteral("ostalk/zalost/t.txt"));
    const QString akti = g.path(QStringLiteral("ostalk/zalost/tak.bin"));
    // The converter also writes the number of positions into an acts record, so a record has to
    // exist before the first conversion.
    ASSERT_GE(fk.setFileAttr(akti, pZsZaprosiDsr, false, false, true), 0);
    ASSERT_EQ(fk.creFileDflt(akti), 0);
    // The table is expected beside the text under the same base name: t.txt becomes t.bin.
    const QString bin = g.path(QStringLiteral("ostalk/zalost/t.bin"));
    // In the first line the escape pair turns into a semicolon and the spaces around it stay:
    // "Вино ; сухое". The second line stops after the name, and the missing fields take their
    // defaults, quantity 0 and an empty code.
    const struct {
        QByteArray line;
        const char *name, *kol, *kod;
    } cases[] = {
        {QByteArray("@UL;Вино ") + esc + "_ сухое;3;0001", "Вино ; сухое", "3", "0001"},
        {"@FO;Пиво", "Пиво", "0", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(txt, c.line + "\n");
        zso.lastMsgText.clear();
        ASSERT_TRUE(zso.creNewZaprOstOstParm(txt, pZoOstatkiKfx, akti)) << zso.getLastMsg().toStdString();
        EXPECT_EQ(column(bin, QStringLiteral("название")), QStringList{QString::fromUtf8(c.name)});
        // Compared as numbers, because the table's text of a quantity may carry decimals that "3"
        // does not have.
        EXPECT_EQ(column(bin, QStringLiteral("кол-во")).value(0).toDouble(), QByteArray(c.kol).toDouble());
        EXPECT_EQ(column(bin, QStringLiteral("алк.код")), QStringList{QString::fromUtf8(c.kod)});
    }
    // FIXED: a quantity that does not convert is no zero rest: the reply is
    // refused, named, and the table stays as it was.
    writeBytes(txt, "@UL;Сидр;много;0002\n");
    zso.lastMsgText.clear();
    EXPECT_FALSE(zso.creNewZaprOstOstParm(txt, pZoOstatkiKfx, akti));
    EXPECT_TRUE(zso.getLastMsg().contains(QStringLiteral("поле <кол-во> не прочитано <много>"))) << zso.getLastMsg().toStdString();
    // "Пиво" is the row left by the last case of the loop, so finding it alone shows that the
    // refused text did not touch the table.
    EXPECT_EQ(column(bin, QStringLiteral("название")), QStringList{QStringLiteral("Пиво")});
    // A reply that fails to read midway is refused too, the table as it was.
    writeBytes(txt, "@UL;Сидр;2;0002\n@UL;Вино;3;0003\n@UL;Ром;4;0004\n");
    zso.lastMsgText.clear();
    {
        // A read error must not be taken for the end of the text, or a table missing its later
        // rows would look complete.
        FileReadFails bad(txt, 20);
        ASSERT_TRUE(bad.ready());
        EXPECT_FALSE(zso.creNewZaprOstOstParm(txt, pZoOstatkiKfx, akti));
    }
    EXPECT_EQ(column(bin, QStringLiteral("название")), QStringList{QStringLiteral("Пиво")});
    writeBytes(txt, QByteArray());
    zso.lastMsgText.clear();
    // Empty text differs from a failed one: it is a valid answer of no rests. The conversion
    // succeeds, the old row goes and the count becomes 0.
    EXPECT_TRUE(zso.creNewZaprOstOstParm(txt, pZoOstatkiKfx, akti));
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет остатков."));
    EXPECT_EQ(fk.getRowsOfFile(bin, false), 0);
    EXPECT_EQ(column(akti, QStringLiteral("позиций")), QStringList{QStringLiteral("0")});

    QString d, t;
    // The stamp is split at the T and the fraction of a second is cut off, not rounded: 31.512
    // gives 31.
    EgaisZalSkladOst::replyDateTime(QStringLiteral("2024-03-05T14:07:31.512"), &d, &t);
    EXPECT_EQ(d + QLatin1Char('|') + t, QStringLiteral("2024-03-05|14:07:31"));
}

TEST_F(EgaisZsoZaprTest, ActsFileIsRebuiltFromTheFolders)
{
    for (int n : {2, 10, 9})
        makeAct(n, QStringLiteral("получен ответ"));
    // This act gets a different number, 4, as the last argument, and it is missing from the
    // rebuilt list below.
    makeAct(3, QStringLiteral("получен ответ"), QString(), QStringLiteral("4"));
    // A damaged rests table is rebuilt from its text, and so is an empty
    // one beside rests in its text.
    writeBytes(actFile(9, QStringLiteral("ost.bin")), "xyz");
    // One line of text against three bytes of rubbish in the table: the row read below can have
    // come only from the text.
    writeBytes(actFile(9, QStringLiteral("ost.txt")), "@UL;Коньяк;2;0009\n");
    writeBytes(actFile(2, QStringLiteral("ost.bin")), QByteArray());
    writeBytes(actFile(2, QStringLiteral("ost.txt")), "@UL;Вино;1;0001\n@UL;Ром;3;0002\n@FO;Пиво;4;0003\n");
    // No rests: an empty table beside an empty text is sound.
    writeBytes(actFile(10, QStringLiteral("ost.bin")), QByteArray());
    writeBytes(actFile(10, QStringLiteral("ost.txt")), QByteArray());
    zso.zsCurRow = -1;
    zso.zsLastRow = -1;
    ASSERT_EQ(zso.zsCreAkti(), 0);
    // The rows are ordered by number as text, so 10 comes before 2 and 9.
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("ном.док.")),
              (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("9")}));
    // This is the row of the highest number and not the end of the table: act 10 stands in row 0.
    // Once it is deleted, the highest is 9 in row 1, as checked at the end.
    EXPECT_EQ(zso.zsLastRow, 0);
    EXPECT_EQ(column(actFile(9, QStringLiteral("ost.bin")), QStringLiteral("название")),
              QStringList{QStringLiteral("Коньяк")});
    EXPECT_EQ(column(actFile(2, QStringLiteral("ost.bin")), QStringLiteral("название")),
              (QStringList{QStringLiteral("Вино"), QStringLiteral("Ром"), QStringLiteral("Пиво")}));
    EXPECT_EQ(fk.getRowsOfFile(actFile(10, QStringLiteral("ost.bin")), false), 0);
    // Pruning keeps the rows whose folders are there.
    zso.nomAkt = QStringLiteral("10");
    ASSERT_EQ(zso.zsUdalZaprOstCur(), 0);
    // With a current row set, the acts file is brought in line with the folders that remain: act
    // 10 has no folder any more and loses its row.
    zso.zsCurRow = 0;
    ASSERT_EQ(zso.zsCreAkti(), 0);
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("ном.док.")), (QStringList{QStringLiteral("2"), QStringLiteral("9")}));
    EXPECT_EQ(zso.zsLastRow, 1);
}

// A request whose record cannot be written, a post the module refuses and
// a ticket that cannot be kept after the post: the result says so, the
// message names what failed, and nothing counts as done that was not.
TEST_F(EgaisZsoZaprTest, ARequestThatFailsIsToldAndNotMarkedDone)
{
    enum class Fail { RecordUnwritable, ModuleRefuses, TicketUnwritable };
    // Each case gives the posts expected, a part of the message and whether the act's receipt file
    // stays. The call returns 1 in all three, so these columns are what tells them apart.
    const struct {
        const char *what;
        Fail fail;
        int posts;
        const char *msg;
        bool actLeft;
    } cases[] = {
        {"the request's record is not written", Fail::RecordUnwritable, 0, "Не записан файл", false},
        {"the module refuses the post", Fail::ModuleRefuses, 1, "Запрос остатков в торговом зале", false},
        {"the ticket is not kept after the post", Fail::TicketUnwritable, 1,
         "Запрос остатков отправлен, но его квитанция kv-1 не записана.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty folder makes the new request number 1 in every case, which the paths and
        // messages below count on.
        QDir(zso.zsDirPath).removeRecursively();
        QDir().mkpath(zso.zsDirPath);
        zso.zsCurRow = -1;
        ASSERT_EQ(zso.zsCreAkti(), 0);
        peer.requests.clear();
        zso.lastMsgText.clear();
        peer.on("POST", "/opt/in/QueryRestsShop_v2", c.fail == Fail::ModuleRefuses ? QByteArray("boom") : receipt("kv-1"),
                c.fail == Fail::ModuleRefuses ? 500 : 200);
        const QString akti = actFile(1, QStringLiteral("akti.bin"));
        // Held by pointer because the obstacle appears at different moments, before the call or in
        // the middle of it, and has to be gone before the files are examined.
        std::unique_ptr<FailingPath> broken;
        if (c.fail == Fail::RecordUnwritable) {
            // A folder standing where the record belongs makes the write fail. No post is
            // expected, so the record must be written before anything is sent.
            broken.reset(new FailingPath(akti, FsFailure::FolderInPlace));
            ASSERT_TRUE(broken->ready());
        }
        // The record breaks while the post waits for the module: the first
        // events run are those of the post, after the record is written.
        if (c.fail == Fail::TicketUnwritable)
            QTimer::singleShot(0, [&] { broken.reset(new FailingPath(akti, FsFailure::FolderInPlace)); });
        EXPECT_EQ(zso.zsNewZaprOst(nullptr), 1);
        if (c.fail == Fail::TicketUnwritable) {
            // Proves that the timer did fire during the call; otherwise the case would run without
            // its failure.
            ASSERT_TRUE(broken && broken->ready());
        }
        EXPECT_TRUE(zso.getLastMsg().contains(QString::fromUtf8(c.msg))) << zso.getLastMsg().toStdString();
        if (c.fail == Fail::RecordUnwritable) {
            // The message has to lead to the very file, with the act's folder ost1 in front.
            EXPECT_TRUE(zso.getLastMsg().contains(QStringLiteral("ost1/akti.bin"))) << zso.getLastMsg().toStdString();
        }
        EXPECT_EQ(peer.requests.size(), c.posts);
        // The obstacle stands at akti.bin, so it is removed before actField reads the record.
        broken.reset();
        // In the last case the module has already accepted the request. Removing the act would
        // lose the receipt id needed to find the reply, so kv.xml stays and the message names
        // kv-1.
        EXPECT_EQ(QFileInfo::exists(actFile(1, QStringLiteral("kv.xml"))), c.actLeft);
        if (c.actLeft) {
            // The record could not be updated after the post, so it must not claim a receipt.
            EXPECT_NE(actField(1, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));
        }
    }
}

// A reply that does not convert and a reply that cannot be stored: the
// check fails with the reason, the request is not marked answered, and a
// reply not stored stays on the module.
TEST_F(EgaisZsoZaprTest, AReplyThatFailsLeavesTheRequestUnanswered)
{
    QByteArray bad = fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml"));
    // Spoils one quantity of the second position and leaves the XML well formed, so the reply is
    // stored and the failure comes in the conversion.
    bad.replace("<rst:Quantity>12</rst:Quantity>", "<rst:Quantity>много</rst:Quantity>");
    const QByteArray good = fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml"));
    enum class Fail { DoesNotConvert, NotStored, TableNotWritten };
    const struct {
        const char *what;
        Fail fail;
        QByteArray body;
        QStringList msgs;
        // The two flags are equal in each case: the module's copy is deleted exactly when ost.xml
        // has been stored.
        bool stored, deleted;
    } cases[] = {
        {"a quantity does not convert", Fail::DoesNotConvert, bad,
         {QStringLiteral("Позиция 2 ответа: поле <кол-во> не прочитано <много>."),
          QStringLiteral("Ошибка записи ответа: остатки.")},
         true, true},
        {"the reply cannot be stored", Fail::NotStored, good, {}, false, false},
        {"the rests table cannot be written", Fail::TableNotWritten, good, {QStringLiteral("Ошибка записи ответа: остатки.")},
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A leftover ost.xml from the previous case would be converted without asking the module,
        // so each case starts from an empty folder.
        QDir(zso.zsDirPath).removeRecursively();
        makeAct(1, QStringLiteral("квитанция получена"), QStringLiteral("k1"));
        zso.nomAkt = QStringLiteral("1");
        const QString path = offerReply(QStringLiteral("k1"), c.body);
        std::unique_ptr<FailingPath> broken;
        if (c.fail != Fail::DoesNotConvert) {
            // Blocking ost.xml.part stops the reply before it gets its final name, while blocking
            // ost.bin lets it be stored and stops only the table.
            broken.reset(new FailingPath(actFile(1, c.fail == Fail::NotStored ? QStringLiteral("ost.xml.part")
                                                                               : QStringLiteral("ost.bin")),
                                         FsFailure::FolderInPlace));
            ASSERT_TRUE(broken->ready());
        }
        peer.requests.clear();
        zso.lastMsgText.clear();
        EXPECT_EQ(zso.zsProvZaprOstCur(nullptr), 1);
        // The case of the reply not stored lists no messages, so this line is its check that a
        // reason is given.
        EXPECT_FALSE(zso.getLastMsg().isEmpty());
        for (const QString &m : c.msgs)
            EXPECT_TRUE(zso.getLastMsg().contains(m)) << m.toStdString() << "\n" << zso.getLastMsg().toStdString();
        // A folder in place of ost.bin would count as existing, so it goes before the checks
        // below.
        broken.reset();
        // The request keeps its waiting state, which is what allows the check to be repeated.
        EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));
        EXPECT_FALSE(QFileInfo::exists(actFile(1, QStringLiteral("ost.bin"))));
        EXPECT_EQ(QFileInfo::exists(actFile(1, QStringLiteral("ost.xml"))), c.stored);
        EXPECT_EQ(peer.lines().contains("DELETE " + path.toUtf8()), c.deleted);
        if (c.fail == Fail::TableNotWritten) {
            // The next check converts the stored reply.
            peer.requests.clear();
            // By now the module's copy is deleted, so the second check has to work from the stored
            // ost.xml. It succeeds without a single request and gives the same rows as an
            // undisturbed check.
            ASSERT_EQ(zso.zsProvZaprOstCur(nullptr), 0) << zso.getLastMsg().toStdString();
            EXPECT_TRUE(peer.requests.isEmpty());
            EXPECT_EQ(actField(1, QStringLiteral("состояние")), QStringLiteral("получен ответ"));
            EXPECT_EQ(column(actFile(1, QStringLiteral("ost.bin")), QStringLiteral("название")),
                      (QStringList{QStringLiteral("Водка \"Столичная\"; 0,5"), QStringLiteral("Пиво светлое")}));
        }
    }
}
