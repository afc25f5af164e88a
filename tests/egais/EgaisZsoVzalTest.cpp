// The transfer of the warehouse rests into the hall against the loopback
// transport module: the act from the rests table less the excluded form B
// ids, one transfer at a time, the tickets and the clearing of a transfer.
#include "egais/EgaisZsoEnv.h"

#include <QXmlStreamReader>

using namespace z7test;

namespace {

// The fixture puts five known rows into the rests table and one row into the acts table before
// each test, and registers a receipt for the transfer post. The tests call zso directly, then
// compare three things: the requests the peer recorded, the files in alkOstDir and the first row
// of the transfer acts file.
class EgaisZsoVzalTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        // The fixed clock makes the act's number and time predictable: 2024-03-15 14:05:09 gives
        // VZ240315140509 and 14:05.
        zso.avt.clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)); };
        zso.alkMesto = QStringLiteral("Склад");
        // The place is set before this call, and the paths alkOstDir and alkZoAktiFfn are read
        // only after it.
        ASSERT_EQ(zso.alkSetParm(), 0);
        ost = zso.alkOstDir + QStringLiteral("ost.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ost, pSoOstPoziciiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(ost), 0);
        // Rows 2 and 5 are beer, written in different case. Excluding both leaves a beer-only
        // transfer without a row.
        const char *names[] = {"Водка", "Пиво светлое", "Коньяк", "Вино", "ПИВО тёмное"};
        ASSERT_EQ(fk.dobavRecDflt(ost, 5), 0);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("название"), QString::fromUtf8(names[i])));
            // The trailing ampersand makes the act prove its escaping: A4& has to arrive as
            // A4&amp;.
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("алк.код"), QStringLiteral("A%1&").arg(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("кол-во"), QString::number(i + 1)));
            // Number, code, quantity and form B id all follow from the row: index 3 holds A4&, 4
            // and FB-4. A mix-up of rows therefore shows in the act.
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("справка Б"), QStringLiteral("FB-%1").arg(i + 1)));
        }
        ASSERT_GE(fk.setFileAttrIfNew(zso.alkZoAktiFfn, pZsZaprosiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(zso.alkZoAktiFfn), 0);
        ASSERT_EQ(fk.dobavRecDflt(zso.alkZoAktiFfn, 1), 0);
        // A day earlier than the clock, so that the act's comment, which quotes this date and
        // time, cannot be confused with the transfer date.
        ASSERT_TRUE(fk.setReprToFile(zso.alkZoAktiFfn, 0, QStringLiteral("дата"), QStringLiteral("2024-03-14")));
        ASSERT_TRUE(fk.setReprToFile(zso.alkZoAktiFfn, 0, QStringLiteral("время"), QStringLiteral("18:30")));
        // The receipt id kv-vz comes back as the replyId in offer(), which is what ties the
        // tickets to this act.
        peer.on("POST", "/opt/in/TransferToShop", QByteArray("<A><url>kv-vz</url><sign/><ver/></A>"));
    }
    // An acts file without rows gives an empty string here, so a comparison fails instead of
    // reading past the list.
    QString vz(const char *f) { return column(zso.alkVzAktiFfn, QString::fromUtf8(f)).value(0); }
    // Counts from the last clearing of peer.requests, not from the start of the test.
    int posts() const
    {
        int n = 0;
        for (const UtmRequest &r : peer.requests)
            n += r.method == "POST" ? 1 : 0;
        return n;
    }
    // The inner part goes in unescaped, so the caller passes whole elements with the tc prefix.
    QByteArray ticket(const QByteArray &inner) const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>TransferToShop</tc:DocType>" +
               inner + "</ns:Ticket></ns:Document></ns:Documents>";
    }
    // Lists every path under the same replyId and answers its DELETE. The bodies are not
    // registered here: a test adds a GET for each document it expects to be fetched.
    void offer(const QStringList &paths)
    {
        QByteArray list = "<?xml version=\"1.0\"?><A>";
        for (const QString &p : paths)
            list += "<url replyId=\"kv-vz\">" + peer.url(p).toUtf8() + "</url>";
        peer.on("GET", "/opt/out", list + "</A>");
        peer.on("GET", "/opt/in", QByteArray("<?xml version=\"1.0\"?><A></A>"));
        for (const QString &p : paths)
            peer.on("DELETE", p.toUtf8(), QByteArray());
    }
    QString ost;
};

} // namespace

TEST_F(EgaisZsoVzalTest, TheActCarriesTheRowsNotExcludedNumberedByTheirRows)
{
    const QStringList excl{QStringLiteral("FB-2"), QStringLiteral("FB-3")};
    EXPECT_EQ(zso.alkVzalRows(excl), 3);
    // With all five ids excluded the count is a plain 0, not an error.
    EXPECT_EQ(zso.alkVzalRows({QStringLiteral("FB-1"), QStringLiteral("FB-2"), QStringLiteral("FB-3"),
                               QStringLiteral("FB-4"), QStringLiteral("FB-5")}),
              0);
    ASSERT_EQ(zso.alkVzal(nullptr, excl), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Квитанция получена, проверьте ответ позже."));
    ASSERT_EQ(posts(), 1);
    const QByteArray body = peer.requests.first().body;
    EXPECT_TRUE(body.contains("filename=\"TransferToShop.xml\""));
    const QString doc = QString::fromUtf8(readBytes(zso.alkOstDir + QStringLiteral("vtorgzal.xml")));
    QXmlStreamReader x(doc);
    // The reader finds errors only as it goes, so the document is read to its end before
    // hasError() says anything about the whole.
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // No test value holds a percent sign, so one found here would be a template key left unfilled.
    EXPECT_FALSE(doc.contains(QLatin1Char('%')));
    QStringList ids;
    // The opening tag is 14 characters long, so the value starts at at + 14 and runs up to the
    // next angle bracket.
    for (int at = doc.indexOf(QStringLiteral("<tts:Identity>")); at >= 0;
         at = doc.indexOf(QStringLiteral("<tts:Identity>"), at + 1))
        ids << doc.mid(at + 14, doc.indexOf(QLatin1Char('<'), at + 14) - at - 14);
    // The first Identity is the act's own number. The positions keep their row numbers 1, 4 and 5
    // and are not renumbered to 1, 2, 3 after the exclusion.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("VZ240315140509"), QStringLiteral("1"), QStringLiteral("4"),
                                QStringLiteral("5")}));
    EXPECT_TRUE(doc.contains(QStringLiteral("<tts:ProductCode>A4&amp;</tts:ProductCode>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<pref:F2RegId>FB-5</pref:F2RegId>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<tts:TransferDate>2024-03-15</tts:TransferDate>")));
    EXPECT_EQ(vz("ном.док."), QStringLiteral("VZ240315140509"));
    EXPECT_EQ(vz("время Акта"), QStringLiteral("14:05"));
    EXPECT_EQ(vz("комент.Акта"), QStringLiteral("Акт перемещения остатков в торговый зал от 2024-03-14 18:30."));
    EXPECT_EQ(vz("квитанция"), QStringLiteral("kv-vz"));
    EXPECT_EQ(vz("состояние"), QStringLiteral("квитанция получена"));

    // Beer only in automatic mode, with no beer left: an empty Content.
    zso.flagAlkAvt = true;
    zso.alkVzalOpt = QStringLiteral("только пива");
    // The act is still waiting for its answer, and a waiting act blocks another transfer, so it is
    // cleared first.
    ASSERT_EQ(zso.alkVzalClear(), 0);
    // The two excluded ids are the beer rows and the other three are not beer, yet the call still
    // succeeds.
    ASSERT_EQ(zso.alkVzal(nullptr, {QStringLiteral("FB-2"), QStringLiteral("FB-5")}), 0);
    const QString beer = QString::fromUtf8(readBytes(zso.alkOstDir + QStringLiteral("vtorgzal.xml")));
    EXPECT_FALSE(beer.contains(QStringLiteral("<tts:Position>")));
    EXPECT_TRUE(beer.contains(QStringLiteral("<tts:Content>")));
}

TEST_F(EgaisZsoVzalTest, OneTransferAtATimeAndTheAnswersOfItsOwnAct)
{
    ASSERT_EQ(zso.alkVzal(nullptr, {}), 0);
    // Sent and not yet answered: another transfer is refused, from the
    // window as well.
    for (const char *state : {"квитанция получена", "акт отправлен", "акт принят"}) {
        // The state is written straight into the acts file, so each waiting state is tried without
        // playing out the exchange that leads to it.
        ASSERT_TRUE(fk.setReprToFile(zso.alkVzAktiFfn, 0, QStringLiteral("состояние"), QString::fromUtf8(state)));
        EXPECT_EQ(zso.alkVzal(nullptr, {}), 1);
        EXPECT_EQ(zso.getLastMsg(),
                  QStringLiteral("Перемещение в торговый зал не завершено. Состояние <%1>.").arg(QString::fromUtf8(state)));
    }
    EgaisTableDouble win;
    zso.vzDlg = &win;
    zso.slAlkSkladVz(QStringLiteral("VZAL"), 0);
    // The loop left the state at "акт принят", and the refusal shown in the window names it.
    EXPECT_EQ(win.errors.value(0), QStringLiteral("Перемещение в торговый зал не завершено. Состояние <акт принят>."));
    // The one post is the first transfer; none of the four refused attempts reached the module.
    EXPECT_EQ(posts(), 1);

    // Accepted, then refused with a comment: the act ends "акт не проведён".
    ASSERT_TRUE(fk.setReprToFile(zso.alkVzAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("квитанция получена")));
    // All three documents carry the act's replyId, so what sets the third apart is its path, which
    // is not a ticket.
    offer({QStringLiteral("/opt/out/Ticket/31"), QStringLiteral("/opt/out/Ticket/32"),
           QStringLiteral("/opt/out/ReplyOther/33")});
    peer.on("GET", "/opt/out/Ticket/31", ticket("<tc:Result><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ок</tc:Comments></tc:Result>"));
    peer.on("GET", "/opt/out/Ticket/32",
            ticket("<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult><tc:OperationComment>Формы2:FB-4</tc:OperationComment></tc:OperationResult>"));
    ASSERT_EQ(zso.alkProvVzal(QStringLiteral("Склад"), nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(vz("состояние"), QStringLiteral("акт не проведён"));
    // The comment of the later ticket wins over the "ок" of the first.
    EXPECT_EQ(vz("комент.Ответа"), QStringLiteral("Формы2:FB-4"));
    EXPECT_EQ(zso.alkVzalText, QStringLiteral("Формы2:FB-4"));
    EXPECT_FALSE(peer.lines().contains("GET /opt/out/ReplyOther/33"));
    EXPECT_FALSE(peer.lines().contains("DELETE /opt/out/ReplyOther/33"));

    // Final: a check does not reach the module.
    peer.requests.clear();
    EXPECT_EQ(zso.alkProvVzal(QStringLiteral("Склад"), nullptr), 0);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Перемещение товара в торговый зал завершено."));
    EXPECT_TRUE(peer.requests.isEmpty());

    // Refused: the window sends again, the old tickets cleared first.
    EXPECT_TRUE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("vzTicket31.xml")));
    win.errors.clear();
    zso.slAlkSkladVz(QStringLiteral("VZAL"), 0);
    // The window is a local of this test, so the pointer is dropped before the window goes.
    zso.vzDlg = nullptr;
    // The requests were cleared above, so this counts the repeated transfer alone.
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(QDir(zso.alkOstDir).entryList({QStringLiteral("vzTicket*")}, QDir::Files).isEmpty());
    EXPECT_EQ(vz("состояние"), QStringLiteral("квитанция получена"));
}

TEST_F(EgaisZsoVzalTest, ClearingKeepsTheReceiptWithoutTicketsAndAFailedPostSaysWhy)
{
    writeBytes(zso.alkOstDir + QStringLiteral("vzkvit.xml"), "<A/>");
    writeBytes(zso.alkOstDir + QStringLiteral("vtorgzal.xml"), "<x/>");
    ASSERT_EQ(zso.alkVzalClear(), 0);
    // Without a vzTicket file the receipt survives the clearing while the act document goes. Once
    // a ticket file lies beside it, as below, the receipt is removed too.
    EXPECT_TRUE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("vzkvit.xml")));
    EXPECT_FALSE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("vtorgzal.xml")));
    EXPECT_EQ(vz("ном.док."), QStringLiteral("нет акта"));
    writeBytes(zso.alkOstDir + QStringLiteral("vzTicket1.xml"), "<x/>");
    ASSERT_EQ(zso.alkVzalClear(), 0);
    EXPECT_FALSE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("vzkvit.xml")));

    peer.on("POST", "/opt/in/TransferToShop", QByteArray("<A><error>Документ не прошёл проверку</error></A>"));
    // The post is answered, but with an error element and no url. The resulting state does not
    // block the next transfer, which below gets as far as the template.
    EXPECT_EQ(zso.alkVzal(nullptr, {}), 1);
    EXPECT_EQ(vz("состояние"), QStringLiteral("ошибка при передаче"));
    EXPECT_FALSE(vz("комент.Ответа").isEmpty());

    // A key left in the act: nothing posted.
    const QString obr = g.path(QStringLiteral("egais/zalsklad.txt"));
    // The template is read whole before it is overwritten. The added key has no value, so it stays
    // in the finished act and stops the post.
    writeBytes(obr, readBytes(obr).replace("</ns:Documents>", "<x>%bogus</x></ns:Documents>"));
    peer.requests.clear();
    EXPECT_EQ(zso.alkVzal(nullptr, {}), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Ошибка формирования акта перемещения, образец файл <zalsklad.txt>."));
    EXPECT_TRUE(peer.requests.isEmpty());

    // An empty rests table: no document.
    ASSERT_GE(fk.resetFile(ost), 0);
    peer.requests.clear();
    EXPECT_EQ(zso.alkVzal(nullptr, {}), 1);
    // The template still holds the bad key, yet the message is about positions: the lack of rows
    // is reported ahead of the template error.
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("В акте нет позиций"));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisZsoVzalTest, StrongRowsOfTheFormBIdsGoIntoTheHallTableWithoutQuantity)
{
    // FB-2 is beer and FB-3 is cognac, so one row is expected in the hall table. Its quantity is
    // 0.000 although the warehouse row holds 3.
    ASSERT_EQ(zso.alkFb2Vzal({QStringLiteral("FB-2"), QStringLiteral("FB-3")}), 0);
    ASSERT_GE(fk.setFileAttrIfNew(zso.kraOstFfn, pZoOstPoziciiDsr, false, false, true), 0);
    EXPECT_EQ(column(zso.kraOstFfn, QStringLiteral("название")), QStringList{QStringLiteral("Коньяк")});
    EXPECT_EQ(column(zso.kraOstFfn, QStringLiteral("кол-во")), QStringList{QStringLiteral("0.000")});
}
