// The beer inventory of the hall and the write-off of its shortages against
// the loopback transport module: the shortage table, the document, the act
// sent only while EGAIS has not taken it, its answers, a new act started
// clean, and the archive of the hall folder.
#include "egais/EgaisZsoEnv.h"

#include <QXmlStreamReader>

using namespace z7test;

namespace {

// Stops after DocType with Document and Ticket still open. A test supplies the result elements,
// and offer adds the closing tags.
const char *const kTicketHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
    "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>ActWriteOffShop_v2</tc:DocType>";

class EgaisZsoInvTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20)); };
        // The place and the kind of write-off are set before alkSetParm, which picks the file
        // names from them. The lines after it already use those names.
        zso.alkMesto = QStringLiteral("Зал");
        zso.alkSpisVid = QStringLiteral("по инвентаризации");
        ASSERT_EQ(zso.alkSetParm(), 0);
        // Three beers: rests 5, 3 and 2.5.
        const QString piv = zso.pivOstFfn;
        ASSERT_GE(fk.resetFile(piv), 0);
        ASSERT_EQ(fk.dobavRecDflt(piv, 3), 0);
        // Book rests as text. The third is a fraction so that a shortage of less than one bottle
        // can be made.
        const char *rests[] = {"5", "3", "2.5"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(fk.setReprToFile(piv, i, QStringLiteral("производитель:принадлежность"), i == 1 ? "FO" : "UL"));
            // The ampersand in each name makes the document invalid XML unless the name is escaped
            // when written.
            ASSERT_TRUE(fk.setReprToFile(piv, i, QStringLiteral("название"), QStringLiteral("Пиво %1 & Ко").arg(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(piv, i, QStringLiteral("алк.код"), QStringLiteral("P%1").arg(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(piv, i, QStringLiteral("кол-во"), QString::fromLatin1(rests[i])));
            ASSERT_TRUE(fk.setReprToFile(piv, i, QStringLiteral("ИНН"), QStringLiteral("7700000001")));
        }
        // The one receipt id, kv-inv, serves every act sent here. Signature and version are empty
        // elements, and the post must still count as received.
        peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-inv</url><sign/><ver/></A>"));
    }
    // Begins the inventory and types the counted quantities.
    void counted(const QStringList &kol)
    {
        // Each call starts the inventory over. A list shorter than the three beers changes just
        // the first rows; the others keep what alkBegInvent gave them.
        ASSERT_EQ(zso.alkBegInvent(), 0);
        EgaisTableDouble t;
        // The table lives on this function's stack, so the pointer must be cleared again before
        // the return; otherwise the next use of invPozDlg would reach a dead object.
        zso.invPozDlg = &t;
        for (int i = 0; i < kol.size(); ++i) {
            // The typed text has to be in the input line before the key is sent, since the key's
            // handler takes the quantity from there.
            t.lines[QStringLiteral("Vvod")] = kol.at(i);
            zso.slProsmInv(QStringLiteral("IZMKOL"), i);
        }
        zso.invPozDlg = nullptr;
    }
    // Reads row 0 of the write-off acts file, which is where the current act of this kind stands.
    QString act(const char *f)
    {
        return fk.getReprFromFile(zso.alkSpisAktiFfn, 0, QString::fromUtf8(f), QString()).trimmed();
    }
    // Offers tickets for kv-inv, the id given by the receipt. The texts in t.second are results
    // without the envelope, which is completed here.
    void offer(const QList<QPair<QString, QByteArray>> &tickets)
    {
        QByteArray list = "<?xml version=\"1.0\"?><A>";
        for (const auto &t : tickets) {
            list += "<url replyId=\"kv-inv\">" + peer.url(t.first).toUtf8() + "</url>";
            peer.on("GET", t.first.toUtf8(), QByteArray(kTicketHead) + t.second + "</ns:Ticket></ns:Document></ns:Documents>");
            peer.on("DELETE", t.first.toUtf8(), QByteArray());
        }
        peer.on("GET", "/opt/out", list + "</A>");
        peer.on("GET", "/opt/in", QByteArray("<?xml version=\"1.0\"?><A></A>"));
    }
};

} // namespace

TEST_F(EgaisZsoInvTest, OnlyShortagesBecomePositionsAndAnActWithoutThemIsNotSent)
{
    // Against rests of 5, 3 and 2.5 the counts 2, 3 and 4 give a shortage of 3, no difference and
    // a surplus of 1.5. One position is expected, with quantity 3.000.
    counted({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    ASSERT_GE(fk.setFileAttrIfNew(zso.pivoInvAktiFfn, pZsZaprosiDsr, false, false, true), 0);
    // The number is INV followed by year, month and day of the fixed clock: 15 March 2024 gives
    // 240315.
    EXPECT_EQ(fk.getReprFromFile(zso.pivoInvAktiFfn, 0, QStringLiteral("ном.док."), QString()).trimmed(),
              QStringLiteral("INV240315"));
    EXPECT_EQ(column(zso.pivoInvFfn, QStringLiteral("кол-во")),
              (QStringList{QStringLiteral("2.000"), QStringLiteral("3.000"), QStringLiteral("4.000")}));
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(column(zso.alkSpisPozFfn, QStringLiteral("название")), QStringList{QStringLiteral("Пиво 1 & Ко")});
    EXPECT_EQ(column(zso.alkSpisPozFfn, QStringLiteral("кол-во")), QStringList{QStringLiteral("3.000")});
    EXPECT_EQ(act("ном.док."), QStringLiteral("SPISINV240315"));
    EXPECT_EQ(act("позиций"), QStringLiteral("1"));

    const QString doc = zso.creAlkSpAkt();
    QXmlStreamReader x(doc);
    // Reading to the end makes the parser check the whole document; an error anywhere in it would
    // show in hasError.
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The stored quantity 3.000 goes into the document as the whole number 3.
    EXPECT_TRUE(doc.contains(QStringLiteral("<awr:Quantity>3</awr:Quantity>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Пиво 1 &amp; Ко")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<awr:TypeWriteOff>Реализация</awr:TypeWriteOff>")));

    // The view of a position, and of a barcode not found.
    EXPECT_EQ(zso.alkProsmSpravPoz(zso.pivoInvFfn, 1, QString()),
              QStringLiteral("Пиво 2 & Ко\r\nЁмкость: 0  Крепость: 0 Код вида продукции: \r\nПроизводитель:\r\nИНН: "
                             "7700000001  КПП: \r\n"));
    // Row -1 stands for a barcode that matched nothing, and the answer then quotes the barcode
    // instead of reading a record.
    EXPECT_EQ(zso.alkProsmSpravPoz(zso.pivoInvFfn, -1, QStringLiteral("460")),
              QStringLiteral("Позиция со штрихкодом 460 отсутствует"));

    // Everything counted: an act of no positions, never sent.
    counted({QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2.5")});
    // No shortage is not an error for the act itself: the call returns 0 and writes a count of
    // zero. It is the sending that refuses.
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0);
    EXPECT_EQ(act("позиций"), QStringLiteral("0"));
    EXPECT_EQ(zso.alkSpisPoz(), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет позиций для списания"));
    // Less than one bottle short stops the document.
    counted({QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2")});
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0);
    // Messages are joined one after another, so the earlier ones are cleared before an exact
    // comparison.
    zso.lastMsgText.clear();
    EXPECT_TRUE(zso.creAlkSpAkt().isEmpty());
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нулевое количество продукции. Акт № SPISINV240315 от 2024-03-15, позиция 1"));
    EXPECT_TRUE(peer.requests.isEmpty());
}

// The shortages replace the act's positions in one step: a disk that stops
// in the middle of the write leaves the old positions whole, as the act's
// count still tells them, never part of the new ones to be sent.
TEST_F(EgaisZsoInvTest, ShortagesReplaceThePositionsWholeOrNotAtAll)
{
    // Counting 4 of 5 leaves one shortage, so the positions file holds the single record that
    // positionsWholeAfterCut requires at its start.
    counted({QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2.5")});
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0) << zso.getLastMsg().toStdString();
    // Now all three are short, by 4, 2 and 1.5, so the new file would be three records long. A
    // file of any other length than one or three means a torn write.
    counted({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    positionsWholeAfterCut(zso.alkSpisPozFfn, zso.alkSpisAktiFfn, [this] {
        static_cast<void>(zso.alkCreSpisInvPoz()); // what the disk kept is looked at after it
    });
}

TEST_F(EgaisZsoInvTest, TheActGoesOnceAndItsAnswersSetItsState)
{
    // One of five bottles counted: the act has a shortage of 4 to write off.
    counted({QStringLiteral("1")});
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0);
    // No post yet: no answers to read.
    EXPECT_EQ(zso.alkProvSpis(), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Не получена квитанция."));
    ASSERT_EQ(zso.alkSpisPoz(), 0) << zso.getLastMsg().toStdString();
    // The id from the receipt is stored in the act. The later check finds its answers by it, as
    // they are listed under the same replyId.
    EXPECT_EQ(act("квитанция"), QStringLiteral("kv-inv"));
    EXPECT_EQ(act("состояние"), QStringLiteral("квитанция получена"));
    EXPECT_TRUE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("spisinvaco.xml")));

    // Refused with a comment.
    offer({{QStringLiteral("/opt/out/Ticket/41"),
            "<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет остатков</tc:Comments></tc:Result>"}});
    {
        // The answer must be in the hall folder before the module is told to delete it, or a break
        // between the two would lose it for good. The file name ends in the last two parts of the
        // reply's path, Ticket and 41.
        KeptBeforeDelete kept(&peer);
        // Code 3 means the act was refused on receipt. The comment is stored with the act so the
        // user can see why.
        EXPECT_EQ(zso.alkProvSpis(), 3);
        EXPECT_TRUE(kept.named(zso.alkOstDir + QStringLiteral("tzinvTicket41.xml")));
    }
    EXPECT_EQ(act("состояние"), QStringLiteral("акт не принят"));
    EXPECT_EQ(act("комент.Ответа"), QStringLiteral("нет остатков"));

    // Sent again after the refusal; accepted and conducted.
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0);
    ASSERT_EQ(zso.alkSpisPoz(), 0);
    // Two separate answers arrive: the first says the act was accepted, the second that it was
    // conducted. The final state comes from the second.
    offer({{QStringLiteral("/opt/out/Ticket/42"), "<tc:Result><tc:Conclusion>Accepted</tc:Conclusion></tc:Result>"},
           {QStringLiteral("/opt/out/Ticket/43"),
            "<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult></tc:OperationResult>"}});
    EXPECT_EQ(zso.alkProvSpis(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(act("состояние"), QStringLiteral("акт проведён"));
    EXPECT_TRUE(zso.getLastMsg().endsWith(QStringLiteral("Товар из торгового зала списан.")));

    // Conducted: never sent again, and a check stays off the module.
    peer.requests.clear();
    EXPECT_EQ(zso.alkSpisPoz(), 1);
    EXPECT_EQ(zso.getLastMsg(),
              QStringLiteral("Акт № SPISINV240315 в состоянии <акт проведён>. Повторная отправка недопустима."));
    EXPECT_EQ(zso.alkProvSpis(), 0);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Списание товара из торгового зал завершено."));
    EXPECT_TRUE(peer.requests.isEmpty());
}

// A finished act answers the same code on every check, the module asked
// only the first time.
TEST_F(EgaisZsoInvTest, AFinishedActAnswersTheSameCodeOnEveryCheck)
{
    // Three final outcomes: 3 for an act not accepted, 2 for one accepted but not conducted, 0 for
    // one conducted. The code must match the stored state, since the second check has nothing else
    // to go by.
    const struct {
        const char *ticket;
        int rc;
        const char *state;
    } cases[] = {
        {"<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет</tc:Comments></tc:Result>", 3, "акт не принят"},
        {"<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult><tc:OperationComment>нет"
         "</tc:OperationComment></tc:OperationResult>",
         2, "акт не проведён"},
        {"<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult></tc:OperationResult>", 0, "акт проведён"},
    };
    // Numbers the tickets 61, 62 and 63, so an answer of one round cannot be mistaken for that of
    // another.
    int n = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // Each round ends in a final state, which is what allows the next one to start a new act.
        counted({QStringLiteral("1")});
        ASSERT_EQ(zso.alkCreSpisInvPoz(), 0) << zso.getLastMsg().toStdString();
        ASSERT_EQ(zso.alkSpisPoz(), 0) << zso.getLastMsg().toStdString();
        offer({{QStringLiteral("/opt/out/Ticket/%1").arg(++n), c.ticket}});
        EXPECT_EQ(zso.alkProvSpis(), c.rc) << zso.getLastMsg().toStdString();
        EXPECT_EQ(act("состояние"), QString::fromUtf8(c.state));
        peer.requests.clear();
        // The requests were cleared just before, so an equal code with no request shows that it
        // comes from the act's record.
        EXPECT_EQ(zso.alkProvSpis(), c.rc);
        EXPECT_TRUE(peer.requests.isEmpty());
    }
}

TEST_F(EgaisZsoInvTest, ANewActStartsCleanAndNeverReadsTheOldAnswers)
{
    counted({QStringLiteral("1")});
    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0);
    ASSERT_EQ(zso.alkSpisPoz(), 0);
    // Waiting for its answers: no new act.
    EXPECT_EQ(zso.alkCreSpisInvPoz(), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Акт SPISINV240315 ожидает ответа ЕГАИС. Состояние <квитанция получена>."));
    offer({{QStringLiteral("/opt/out/Ticket/51"),
            "<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult></tc:OperationResult>"}});
    ASSERT_EQ(zso.alkProvSpis(), 0);
    ASSERT_TRUE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("tzinvTicket51.xml")));

    ASSERT_EQ(zso.alkCreSpisInvPoz(), 0) << zso.getLastMsg().toStdString();
    // The old act's answers are moved, not deleted: gone from the hall folder, found in the
    // archive under the act's number.
    EXPECT_FALSE(QFileInfo::exists(zso.alkOstDir + QStringLiteral("tzinvTicket51.xml")));
    EXPECT_TRUE(QFileInfo::exists(glob.obmZalOstDir + QStringLiteral("SPISINV240315/tzinvTicket51.xml")));
    // The new act has the same number as the old one, as both are of the same day. An empty
    // receipt and the starting state are what set it apart.
    EXPECT_EQ(act("квитанция"), QString());
    EXPECT_EQ(act("состояние"), QStringLiteral("в работе"));
    // With the old ticket still in reach the new act would look conducted without ever being sent.
    // It must report that it has no receipt.
    EXPECT_EQ(zso.alkProvSpis(), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Не получена квитанция."));
}

TEST_F(EgaisZsoInvTest, TheHallFolderIsArchivedIntoAFolderOfItsOwn)
{
    ASSERT_GE(fk.setFileAttrIfNew(zso.alkZalZoAktiFfn, pZsZaprosiDsr, false, false, true), 0);
    ASSERT_GE(fk.resetFile(zso.alkZalZoAktiFfn), 0);
    ASSERT_EQ(fk.dobavRecDflt(zso.alkZalZoAktiFfn, 1), 0);
    // The placeholder number stands for no request at all, so there is nothing to name an archive
    // after. The call returns 0 and asks the user nothing.
    ASSERT_TRUE(fk.setReprToFile(zso.alkZalZoAktiFfn, 0, QStringLiteral("ном.док."), QStringLiteral("нет акта")));
    ws.answer = 1;
    EXPECT_EQ(zso.alkZalToArh(), 0);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Последний запрос остатков отсутствует."));
    EXPECT_TRUE(ws.shown.isEmpty());

    // The archive root lies in the exchange folder, which others write:
    // links planted where the archive is built or would go lead nowhere.
    QTemporaryDir priv;
    ASSERT_TRUE(writeBytes(priv.path() + QStringLiteral("/journal.jrn"), "j"));
    ASSERT_TRUE(QDir().mkpath(glob.obmZalOstDir));
    // The two links are of different kinds: .part leads to an existing folder, while _3 leads to a
    // path that does not exist. A plain existence test follows links and would call the name _3
    // free.
    ASSERT_TRUE(QFile::link(priv.path(), glob.obmZalOstDir + QStringLiteral("ZO240315.part")));
    ASSERT_TRUE(QFile::link(priv.path() + QStringLiteral("/none"), glob.obmZalOstDir + QStringLiteral("ZO240315_3")));
    // The expected names show the choice: the plain number first, then _2, and _4 after that,
    // because _3 is taken by the link.
    for (const char *dir : {"ZO240315", "ZO240315_2", "ZO240315_4"}) {
        SCOPED_TRACE(dir);
        // The archive empties the hall folder, its requests file too.
        ASSERT_GE(fk.setFileAttrIfNew(zso.alkZalZoAktiFfn, pZsZaprosiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(zso.alkZalZoAktiFfn), 0);
        ASSERT_EQ(fk.dobavRecDflt(zso.alkZalZoAktiFfn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(zso.alkZalZoAktiFfn, 0, QStringLiteral("ном.док."), QStringLiteral("ZO240315")));
        // The marker holds the name of the folder it should land in, so a round archived into
        // another folder would be noticed.
        writeBytes(zso.alkOstDir + QStringLiteral("marker.txt"), dir);
        zso.lastMsgText.clear();
        ASSERT_EQ(zso.alkZalToArh(), 0) << zso.getLastMsg().toStdString();
        EXPECT_EQ(readBytes(glob.obmZalOstDir + QLatin1String(dir) + QStringLiteral("/marker.txt")), QByteArray(dir));
        // The files must have left the hall folder, so the next round starts from an empty one and
        // brings its own marker.
        EXPECT_TRUE(QDir(zso.alkOstDir).entryList(QDir::Files).isEmpty());
    }
    // The folder behind the .part link still has its one file with the old content: nothing was
    // written through the link and nothing in it was removed.
    EXPECT_EQ(readBytes(priv.path() + QStringLiteral("/journal.jrn")), QByteArray("j"));
    EXPECT_EQ(QDir(priv.path()).entryList(QDir::Files), QStringList{QStringLiteral("journal.jrn")});
    // The dangling link is left as it was, neither followed nor replaced by a folder.
    EXPECT_TRUE(QFileInfo(glob.obmZalOstDir + QStringLiteral("ZO240315_3")).isSymLink());
}
