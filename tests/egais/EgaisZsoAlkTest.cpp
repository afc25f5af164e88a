// The one current rests request of each place against the loopback
// transport module: numbering by the injected clock, posting, failures, the
// reply or a ticket, the beer and strong tables, clearing and the archive.
#include "egais/EgaisZsoEnv.h"

using namespace z7test;

namespace {

class EgaisZsoAlkTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(9, 41)); };
        ws.tableRc = 0;   // the request list opens (and closes at once: no keys)
    }
    static QByteArray receipt(const char *url)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>") + url + "</url><sign>S</sign><ver>2</ver></A>";
    }
    void offer(const QString &replyId, const QString &path, const QByteArray &body, int cutAt = -1)
    {
        peer.on("GET", "/opt/out",
                QStringLiteral("<?xml version=\"1.0\"?><A><url replyId=\"%1\">%2</url></A>").arg(replyId, peer.url(path)).toUtf8());
        UtmReply r;
        r.body = body;
        r.cutAt = cutAt;
        peer.on("GET", path.toUtf8(), r);
        peer.on("DELETE", path.toUtf8(), QByteArray());
    }
    QString zo(const char *field) { return column(zso.alkZoAktiFfn, QString::fromUtf8(field)).value(0); }
    QByteArray ticket(const char *docType, const char *conclusion, const char *comment) const
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
                          "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>") +
               docType + "</tc:DocType><tc:RegID>r1</tc:RegID><tc:Result><tc:Conclusion>" + conclusion +
               "</tc:Conclusion><tc:Comments>" + comment + "</tc:Comments></tc:Result></ns:Ticket></ns:Document></ns:Documents>";
    }
};

} // namespace

TEST_F(EgaisZsoAlkTest, RequestOfEachPlacePostsItsDocumentNumberedByTheDate)
{
    zso.flagAlkAvt = true;
    for (const char *mesto : {"Зал", "Склад"}) {
        SCOPED_TRACE(mesto);
        const bool zal = QString::fromUtf8(mesto) == QStringLiteral("Зал");
        const QByteArray path = zal ? "/opt/in/QueryRestsShop_v2" : "/opt/in/QueryRests_v2";
        peer.on("POST", path, receipt("kv-zo"));
        peer.requests.clear();
        ASSERT_EQ(zso.alkZaprOst(QString::fromUtf8(mesto), nullptr), 0);
        ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0) << zso.getLastMsg().toStdString();
        ASSERT_EQ(peer.requests.size(), 1);
        EXPECT_EQ(peer.requests.first().path, path);
        EXPECT_TRUE(peer.requests.first().body.contains(zal ? "filename=\"QueryRestsShop.xml\"" : "filename=\"QueryRests.xml\""));
        EXPECT_TRUE(peer.requests.first().body.contains(zal ? "<ns:QueryRestsShop_v2>" : "<ns:QueryRests_v2>"));
        EXPECT_EQ(zo("ном.док."), QStringLiteral("ZO240315"));
        EXPECT_EQ(zo("дата"), QStringLiteral("2024-03-15"));
        EXPECT_EQ(zo("время"), QStringLiteral("09:41"));
        EXPECT_EQ(zo("квитанция"), QStringLiteral("kv-zo"));
        EXPECT_EQ(zo("состояние"), QStringLiteral("квитанция получена"));
    }
}

TEST_F(EgaisZsoAlkTest, FailedPostLeavesNoActAndNoReplyYetKeepsTheState)
{
    peer.on("POST", "/opt/in/QueryRestsShop_v2", QByteArray("<A><error>нет</error></A>"));
    ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Зал"), nullptr), 0);
    EXPECT_EQ(zso.alkNewZaprOst(nullptr), 1);
    EXPECT_EQ(zo("ном.док."), QStringLiteral("нет акта"));
    EXPECT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет квитанции"));

    peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-1"));
    ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
    peer.on("GET", "/opt/out", QByteArray("<?xml version=\"1.0\"?><A></A>"));
    EXPECT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 2);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет ответа, проверьте ответ позже."));
    zso.flagAlkAvt = true;
    EXPECT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 0);
    EXPECT_TRUE(zso.getLastMsg().isEmpty());
    EXPECT_EQ(zo("состояние"), QStringLiteral("квитанция получена"));
}

TEST_F(EgaisZsoAlkTest, TicketsInsteadOfTheRests)
{
    peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-1"));
    ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Зал"), nullptr), 0);
    ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
    const struct {
        const char *docType, *conclusion, *msg;
    } cases[] = {
        {"QUERYRESTS_V2", "Rejected", "Запрос отклонён. плохо"},
        {"QueryRests_v2", "Accepted", "Ошибка запроса. плохо"},
        {"WayBill_v4", "Rejected", "Неправильная структура ответа."},
    };
    int n = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        const QString path = QStringLiteral("/opt/out/Ticket/%1").arg(++n);
        offer(QStringLiteral("kv-1"), path, ticket(c.docType, c.conclusion, "плохо"));
        peer.requests.clear();
        {
            KeptBeforeDelete kept(&peer);
            EXPECT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 1);
            EXPECT_TRUE(kept.named(zso.alkOstDir + QStringLiteral("zoTicket%1.xml").arg(n)));
        }
        EXPECT_EQ(zso.getLastMsg(), QString::fromUtf8(c.msg));
        EXPECT_TRUE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("zoTicket%1.xml").arg(n)));
        EXPECT_TRUE(peer.lines().contains("DELETE " + path.toUtf8()));
        EXPECT_EQ(zo("состояние"), QStringLiteral("квитанция получена"));
    }
}

TEST_F(EgaisZsoAlkTest, ReplyTakenWholeIsSplitIntoBeerAndStrong)
{
    peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-1"));
    ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Зал"), nullptr), 0);
    ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
    QByteArray reply = fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml"));
    reply.replace("Пиво светлое", "ПИВО СВЕТЛОЕ").replace("Водка \"Столичная\"; 0,5", "Вино красное");
    const QString path = QStringLiteral("/opt/out/ReplyRestsShop_v2/5");
    offer(QStringLiteral("kv-1"), path, reply, reply.size() / 3);
    peer.requests.clear();
    EXPECT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 1);
    EXPECT_FALSE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("ost.xml")));
    EXPECT_FALSE(peer.lines().contains("DELETE " + path.toUtf8()));

    offer(QStringLiteral("kv-1"), path, reply);
    ASSERT_EQ(zso.alkProvZaprOst(QStringLiteral("Зал"), nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(zo("состояние"), QStringLiteral("получен ответ"));
    EXPECT_EQ(zso.m_alkcount, 2);
    EXPECT_EQ(zso.alkRows + zso.alkRows2, zso.m_alkcount);
    EXPECT_EQ(column(zso.pivOstFfn, QStringLiteral("название")), QStringList{QStringLiteral("ПИВО СВЕТЛОЕ")});
    EXPECT_EQ(column(zso.kraOstFfn, QStringLiteral("название")), QStringList{QStringLiteral("Вино красное")});

    // Checked again: the module is not asked; a damaged table, or an empty
    // one beside the rests' text, is rebuilt.
    for (const QByteArray &damaged : {QByteArray("xyz"), QByteArray()}) {
        SCOPED_TRACE(damaged.size());
        // As a new start finds it: the cache holds no copy.
        static_cast<void>(fk.removeFile(zso.alkOstDir + QStringLiteral("ost.bin"))); // the file is written anew below
        writeBytes(zso.alkOstDir + QStringLiteral("ost.bin"), damaged);
        peer.requests.clear();
        EXPECT_TRUE(zso.alkCreOstBin(QStringLiteral("Зал"))) << zso.getLastMsg().toStdString();
        EXPECT_EQ(zso.m_alkcount, 2);
        EXPECT_EQ(column(zso.pivOstFfn, QStringLiteral("название")), QStringList{QStringLiteral("ПИВО СВЕТЛОЕ")});
        EXPECT_TRUE(peer.requests.isEmpty());
    }
}

// A ticket read out on its own (the debug key) is a request that failed,
// whatever its conclusion; its text is the message.
TEST_F(EgaisZsoAlkTest, ATicketReadOutAloneIsAFailure)
{
    zso.alkMesto = QStringLiteral("Склад");
    ASSERT_EQ(zso.alkSetParm(), 0);
    const QString dir = zso.alkOstDir;
    const struct {
        const char *conclusion, *msg;
    } cases[] = {
        {"Rejected", "Запрос отклонён. плохо"},
        {"Accepted", "Ошибка запроса. плохо"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conclusion);
        for (const QString &f : QDir(dir).entryList({QStringLiteral("zoTicket*")}, QDir::Files))
            QFile::remove(dir + f);
        writeBytes(dir + QStringLiteral("zoTicket7.xml"), ticket("QueryRests_v2", c.conclusion, "плохо"));
        zso.lastMsgText.clear();
        EXPECT_EQ(zso.alkDbgRdcTicket(), 1);
        EXPECT_EQ(zso.getLastMsg(), QString::fromUtf8(c.msg));
    }
}

TEST_F(EgaisZsoAlkTest, ClearingOnePlaceLeavesTheOtherAndArchivesOfOneDayNeverMix)
{
    peer.on("POST", "/opt/in/QueryRests_v2", receipt("kv-s"));
    peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-z"));
    ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Зал"), nullptr), 0);
    ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
    const QString hallDoc = zso.alkOstDir + QStringLiteral("zaprost.xml");
    ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Склад"), nullptr), 0);
    ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
    EXPECT_TRUE(QFileInfo::exists(hallDoc));
    const QString skladDoc = zso.alkOstDir + QStringLiteral("zaprost.xml");
    zso.alkMesto = QStringLiteral("Зал");
    writeBytes(zso.alkZalOstDir + QStringLiteral("ost.txt"), "@UL;x\n");
    ASSERT_EQ(zso.alkOstClear(), 0);
    EXPECT_FALSE(QFileInfo::exists(zso.alkZalOstDir + QStringLiteral("ost.txt")));
    EXPECT_TRUE(QFileInfo::exists(skladDoc));

    // Two archives of one day.
    ws.answer = 1;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(zso.alkZaprOst(QStringLiteral("Склад"), nullptr), 0);
        ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
        ASSERT_EQ(zso.alkOstToArh(), 0) << zso.getLastMsg().toStdString();
    }
    const QString arh = glob.arhDir;
    EXPECT_TRUE(QFileInfo::exists(arh + QStringLiteral("ZO240315/zaprost.xml")));
    EXPECT_TRUE(QFileInfo::exists(arh + QStringLiteral("ZO240315_2/zaprost.xml")));
    EXPECT_FALSE(QFileInfo::exists(skladDoc));
    // Nothing to archive asks nothing.
    ws.shown.clear();
    zso.alkZoAktiFfn = alkSkladOstDir + QStringLiteral("zoakti.bin");
    EXPECT_EQ(zso.alkOstToArh(), 0);
    EXPECT_EQ(zso.getLastMsg().split(QStringLiteral("\r\n")).last(), QStringLiteral("Последний запрос остатков отсутствует."));
    EXPECT_TRUE(ws.shown.isEmpty());
}
