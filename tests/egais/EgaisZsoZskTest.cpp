// The transfer of an answered warehouse rests request into the hall against
// the loopback transport module: only an answered request, one transfer a
// request, the state mirrored into the request, the answers read in order.
#include "egais/EgaisZsoEnv.h"

#include <QXmlStreamReader>

using namespace z7test;

namespace {

// Each case starts from one answered request, act 3, with a two-row rests table and a peer that
// takes the transfer. The cases then press the window's keys through slZsZaprosi() on row 0 and
// read the outcome from win.errors, the state columns and the requests the peer recorded.
class EgaisZsoZskTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        // A fixed clock makes the document predictable: the transfer date has to come out as
        // 2024-03-18.
        zso.avt.clock = [] { return QDateTime(QDate(2024, 3, 18), QTime(9, 0)); };
        zso.flagZal = false;
        zso.ostPozDsr = pSoOstPoziciiDsr;
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
        makeAct(3, QStringLiteral("получен ответ"));
        ost = zso.zsGetFfn(QStringLiteral("ost.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(ost, pSoOstPoziciiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(ost), 0);
        ASSERT_EQ(fk.dobavRecDflt(ost, 2), 0);
        // Row 0 gets K1, 6 and FB-1, row 1 gets K2, 12 and FB-2. The values differ so that a check
        // on the document can tell which row it came from.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("алк.код"), QStringLiteral("K%1").arg(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("кол-во"), QString::number(6 * (i + 1))));
            // The blanks around the value are deliberate: the document is expected to carry FB-2
            // without them.
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("справка Б"), QStringLiteral(" FB-%1 ").arg(i + 1)));
        }
        zso.zsCurRow = -1;
        ASSERT_EQ(zso.zsCreAktiParm(zso.zsDirPath, zso.zsKind, zso.zsAktiFfn, zso.zsAktiDsr), 0);
        ASSERT_EQ(fk.getRowsOfFile(zso.zsAktiFfn, false), 1);
        zso.zsTabDlg = &win;
        // The url kv-zs in this reply is the id of the sent document. The list of answers in
        // TheAnswersAreReadInNameOrderAndTheLastOneWins has to use it as replyId.
        peer.on("POST", "/opt/in/TransferToShop", QByteArray("<A><url>kv-zs</url><sign/><ver/></A>"));
    }
    // win is destroyed before the base part of the fixture, so the pointer to it is dropped first.
    void TearDown() override { zso.zsTabDlg = nullptr; }
    QString reqState() { return column(zso.zsAktiFfn, QStringLiteral("состояние")).value(0); }
    // Counts only the POSTs among the recorded requests, so the GETs and DELETEs of an exchange do
    // not disturb the check for a single transfer.
    int posts() const
    {
        int n = 0;
        for (const UtmRequest &r : peer.requests)
            n += r.method == "POST" ? 1 : 0;
        return n;
    }
    QString ost;
    EgaisTableDouble win;
};

} // namespace

TEST_F(EgaisZsoZskTest, OnlyAnAnsweredRequestIsTransferredAndOnlyOnce)
{
    ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("квитанция получена")));
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("На запрос остатков не получен ответ."));

    // An empty rests table: the request shows the started transfer, and
    // VZAL may be pressed again.
    ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("получен ответ")));
    // Held by value, since the table is emptied next and has to be put back for the second press.
    const QByteArray rests = *fk.getFile(ost);
    ASSERT_TRUE(fk.setFile(ost, QByteArray()));
    win.errors.clear();
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("В акте нет позиций"));
    EXPECT_EQ(reqState(), QStringLiteral("получен ответ; в зал:в работе"));
    ASSERT_TRUE(fk.setFile(ost, rests));
    win.errors.clear();
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    // The count runs from the start of the case, so 1 also proves that the two refused presses
    // before it sent nothing.
    ASSERT_EQ(posts(), 1) << win.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reqState(), QStringLiteral("получен ответ; в зал:квитанция получена"));
    // The list row and the act's own record must agree: the request's state stays in front and the
    // transfer's state follows after "; в зал:".
    EXPECT_EQ(actField(3, QStringLiteral("состояние")), QStringLiteral("получен ответ; в зал:квитанция получена"));
    const QString doc = QString::fromUtf8(readBytes(zso.zsGetFfn(QStringLiteral("vtorgzal3.xml"))));
    // The text checks below would pass on a broken document too, so it is first parsed to its end.
    QXmlStreamReader x(doc);
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<tts:TransferNumber>3</tts:TransferNumber>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<tts:TransferDate>2024-03-18</tts:TransferDate>")));
    // The second row's 12, written with three decimals.
    EXPECT_TRUE(doc.contains(QStringLiteral("<tts:Quantity>12.000</tts:Quantity>"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<pref:F2RegId>FB-2</pref:F2RegId>")));
    EXPECT_TRUE(QFileInfo::exists(zso.zsGetFfn(QStringLiteral("zsakv3.xml"))));

    // Sent: refused.
    win.errors.clear();
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("См. состояние акта."));
    EXPECT_EQ(posts(), 1);
}

TEST_F(EgaisZsoZskTest, TheAnswersAreReadInNameOrderAndTheLastOneWins)
{
    // Without a transfer there is nothing to ask about, so the key is refused.
    zso.slZsZaprosi(QStringLiteral("PROVZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("Не было перемещения в зал"));
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    ASSERT_EQ(posts(), 1);
    // Both tickets share this envelope; only the inner part, the verdict, differs.
    const auto ticket = [](const QByteArray &inner) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>TransferToShop</tc:DocType>" +
               inner + "</ns:Ticket></ns:Document></ns:Documents>";
    };
    // Three answers to the same document. The third is not a ticket, and the checks below expect
    // it to be neither fetched nor deleted.
    QByteArray list = "<?xml version=\"1.0\"?><A>";
    for (const char *p : {"/opt/out/Ticket/61", "/opt/out/Ticket/62", "/opt/out/ReplyOther/63"})
        list += "<url replyId=\"kv-zs\">" + peer.url(QLatin1String(p)).toUtf8() + "</url>";
    peer.on("GET", "/opt/out", list + "</A>");
    peer.on("GET", "/opt/in", QByteArray("<?xml version=\"1.0\"?><A></A>"));
    peer.on("GET", "/opt/out/Ticket/61", ticket("<tc:Result><tc:Conclusion>Accepted</tc:Conclusion></tc:Result>"));
    peer.on("GET", "/opt/out/Ticket/62",
            ticket("<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult><tc:OperationComment>нет справки</tc:OperationComment></tc:OperationResult>"));
    for (const char *p : {"/opt/out/Ticket/61", "/opt/out/Ticket/62"})
        peer.on("DELETE", p, QByteArray());
    win.errors.clear();
    zso.slZsZaprosi(QStringLiteral("PROVZAL"), 0);
    // Ticket 61 accepts and ticket 62 rejects. Read in name order, 62 comes last, so the act ends
    // as not carried out and the comment of 62 is shown.
    EXPECT_EQ(reqState(), QStringLiteral("получен ответ; в зал:акт не проведён"));
    EXPECT_TRUE(win.errors.value(0).contains(QStringLiteral("нет справки")));
    EXPECT_FALSE(peer.lines().contains("GET /opt/out/ReplyOther/63"));
    EXPECT_FALSE(peer.lines().contains("DELETE /opt/out/ReplyOther/63"));
    // The ticket is kept under the act number 3 and the last two parts of its path, Ticket and 62.
    EXPECT_TRUE(QFileInfo::exists(zso.zsGetFfn(QStringLiteral("zs3Ticket62.xml"))));

    // Final: no exchange.
    peer.requests.clear();
    win.errors.clear();
    zso.slZsZaprosi(QStringLiteral("PROVZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("Перемещение товара в торговый зал завершено."));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisZsoZskTest, AnActWithAKeyLeftIsNotPosted)
{
    const QString obr = g.path(QStringLiteral("egais/zalsklad.txt"));
    // Nothing supplies a value for %bogus, so the key is still in the finished act and the
    // transfer must stop before the POST.
    writeBytes(obr, readBytes(obr).replace("</ns:Documents>", "<x>%bogus</x></ns:Documents>"));
    zso.slZsZaprosi(QStringLiteral("VZAL"), 0);
    EXPECT_EQ(win.errors.value(0), QStringLiteral("Ошибка формирования акта перемещения, образец файл <zalsklad.txt>."));
    EXPECT_EQ(posts(), 0);
    // The post may be tried again.
    EXPECT_EQ(reqState(), QStringLiteral("получен ответ; в зал:в работе"));
}
