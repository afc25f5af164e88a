// The hall write-off document of a positions act: the producer kinds'
// templates filled from the rests lines of their own requests, the marks,
// the checks that keep a document from going out half built, and the post
// following the act's state.
#include "egais/EgaisZsoEnv.h"

#include <QXmlStreamReader>

using namespace z7test;

namespace {

// Name field with quotes, an ampersand and angle brackets, so a document that puts it in unescaped
// is not well-formed XML and the reader in the tests reports it.
const char *const kUl = "@UL;Водка \"Столичная\" & <Ко>;5;0001;40;0.5;200;0100;7700000001;770001001;ООО Завод;Завод;643;77;Москва;";
// Foreign producer line. The two fields after 0200 are empty where kUl has 7700000001 and
// 770001001, and so is the one before Berlin, so empty values go through the template too.
const char *const kTs = "@TS;Вино;3;0002;12;0.75;400;0200;;;Wine Trade;Wine;276;;Berlin";

// Every test starts from three rests requests, one act in row 0 with the state "акт не принят",
// and an empty positions file. A test then adds positions and marks files and builds or sends act
// 0.
class EgaisZsoSpsTest : public EgaisZsoEnv
{
protected:
    // A failed ASSERT here ends SetUp, and the framework then skips the test body, so no test runs
    // on a half-prepared ground.
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.flagZal = true;
        zso.ostPozDsr = pZoOstPoziciiDsr;
        // The rests files are written while the environment is "ost"; the switch to "sps" comes
        // after them, before any file of the act is made.
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
        for (int n : {1, 2}) {
            QDir().mkpath(zso.ostPath + QStringLiteral("ost%1").arg(n));
            writeBytes(zso.ostPath + QStringLiteral("ost%1/ost.txt").arg(n),
                       n == 1 ? QByteArray("@XX;x\n") + kUl + "\n" : QByteArray(kTs) + "\n");
        }
        // A line shorter than its kind's keys.
        QDir().mkpath(zso.ostPath + QStringLiteral("ost3"));
        // Three fields in all, which is the <3> in the "Мало параметров" message expected below.
        writeBytes(zso.ostPath + QStringLiteral("ost3/ost.txt"), "@TS;Вино;3\n");
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("sps")), 0);
        zso.zsPozDsr = zso.spsZalPozDsr;
        zso.nomAkt = QStringLiteral("1");
        // The act number is set just before this call. The call answers false when all went well,
        // hence ASSERT_FALSE.
        ASSERT_FALSE(zso.zsSetOprSubDir());
        // Adds the single row 0 that the next lines fill and that creSpsAkt(0) and
        // otpravSpisanie(nullptr, 0) are given.
        ASSERT_EQ(fk.dobavRecDflt(zso.zsAktiFfn, 1), 0);
        set(zso.zsAktiFfn, 0, "ном.док.", "1");
        set(zso.zsAktiFfn, 0, "номер Акта", "A-7");
        set(zso.zsAktiFfn, 0, "дата Акта", "2024-03-15");
        set(zso.zsAktiFfn, 0, "причина", "Порча");
        set(zso.zsAktiFfn, 0, "состояние", "акт не принят");
        zso.zsPozFfn = zso.zsGetFfn(QStringLiteral("pos.bin"));
        // The file gets its record description first; position() and the row count work through
        // it. The reset after it leaves no rows.
        ASSERT_GE(fk.setFileAttrIfNew(zso.zsPozFfn, zso.spsZalPozDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(zso.zsPozFfn), 0);
    }
    // Writes one field by its name. ASSERT leaves only this helper, not the test that called it: a
    // misspelt field marks the test failed, but the test goes on.
    void set(const QString &f, int r, const char *fld, const QString &v)
    {
        ASSERT_TRUE(fk.setReprToFile(f, r, QString::fromUtf8(fld), v)) << fld;
    }
    void set(const QString &f, int r, const char *fld, const char *v) { set(f, r, fld, QString::fromUtf8(v)); }
    // Adds a position: ost is the number of the request folder, line the line in its ost.txt
    // counted from 1, kol the quantity as text, so that "0.5" can be given as well.
    void position(const char *ost, const char *line, const char *kol)
    {
        // The row count is taken before the append, so it is the index of the new row: 0 in an
        // empty file, 1 for the second position.
        const int r = fk.getRowsOfFile(zso.zsPozFfn, false);
        ASSERT_EQ(fk.dobavRecDflt(zso.zsPozFfn, 1), 0);
        set(zso.zsPozFfn, r, "остатки", ost);
        set(zso.zsPozFfn, r, "позиция", line);
        set(zso.zsPozFfn, r, "кол-во", kol);
    }
    void marks(const char *line, int n)
    {
        const QString f = zso.zsGetFfn(QStringLiteral("marki%1.bin").arg(QLatin1String(line)));
        ASSERT_GE(fk.setFileAttrIfNew(f, zso.mrkDsr, false, false, true), 0);
        // Drops the rows of an earlier call, otherwise the marks of the previous case would be
        // counted with the new ones.
        ASSERT_GE(fk.resetFile(f), 0);
        ASSERT_EQ(fk.dobavRecDflt(f, n), 0);
        for (int i = 0; i < n; ++i)
            set(f, i, "марка", QStringLiteral("M%1&").arg(i));
    }
};

} // namespace

TEST_F(EgaisZsoSpsTest, DocumentOfTwoKindsFromTwoRequests)
{
    position("1", "2", "2");
    position("2", "1", "1");
    // No marks files are made in this test; with the flag set the build does not ask for them.
    zso.flagBezMarok = true;
    // The argument is the act's row. An empty string means the build was refused, with the reason
    // in getLastMsg().
    const QString doc = zso.creSpsAkt(0);
    ASSERT_FALSE(doc.isEmpty()) << zso.getLastMsg().toStdString();
    QXmlStreamReader x(doc);
    // The reader also counts as being at its end after an error, so broken XML stops the loop and
    // shows in hasError().
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // Neither rests line nor the act has a percent sign, so one found here is a template
    // placeholder that was not filled.
    EXPECT_FALSE(doc.contains(QLatin1Char('%')));
    EXPECT_TRUE(doc.contains(QStringLiteral("Водка &quot;Столичная&quot; &amp; &lt;Ко&gt;")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<oref:INN>7700000001</oref:INN>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<oref:TS>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<awr:Quantity>2</awr:Quantity>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<awr:Identity>2</awr:Identity>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<awr:TypeWriteOff>Порча</awr:TypeWriteOff>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<ns:FSRAR_ID>030000123456</ns:FSRAR_ID>")));
}

TEST_F(EgaisZsoSpsTest, BuildStopsOnWhatWouldMakeAWrongDocument)
{
    const struct {
        const char *ost, *line, *kol;
        bool bezMarok;
        // 0 makes no marks file, a positive number makes that many marks, and a negative one makes
        // as many rows and blanks the last: -2 gives two rows with the second empty.
        int marks;
        const char *msg;
    } cases[] = {
        {"1", "2", "0.5", true, 0, "Нулевое количество продукции. Акт № A-7 от 2024-03-15, позиция 2"},
        {"1", "2", "3", false, 2, "Несоответствие количества продукции и кол-ва марок: прод=3, марки=2"},
        {"1", "1", "1", true, 0, "Неизвестная принадлежность производителя <XX>. Акт № A-7, позиция 1"},
        {"1", "9", "1", true, 0, "Нет строки 9 файла позиций"},
        {"3", "1", "1", true, 0, "Мало параметров <3> в строке остатков. Акт № A-7, позиция 1"},
        // The marks file has a row for each bottle, the second one empty.
        {"1", "2", "2", false, -2, "Нет марки в строке 2 файла марок. Акт № A-7 от 2024-03-15, позиция 2"},
    };
    // Each case must stop the build with its own message. The first gives 0.5 of a bottle, which
    // is reported as a zero quantity; the second asks for 3 bottles against 2 marks.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        // Each case needs its position alone in the act, otherwise the faulty one of the case
        // before would stop the build first.
        ASSERT_GE(fk.resetFile(zso.zsPozFfn), 0);
        position(c.ost, c.line, c.kol);
        if (c.marks)
            marks(c.line, qAbs(c.marks));
        // For -2 the row is 2 - 1 = 1, counted from 0, and the message names it as row 2, counted
        // from 1.
        if (c.marks < 0)
            set(zso.zsGetFfn(QStringLiteral("marki%1.bin").arg(QLatin1String(c.line))), -c.marks - 1, "марка", "");
        zso.flagBezMarok = c.bezMarok;
        // Without this the text of the case before could still be there when the message is
        // compared.
        zso.lastMsgText.clear();
        EXPECT_TRUE(zso.creSpsAkt(0).isEmpty());
        EXPECT_TRUE(zso.getLastMsg().startsWith(QString::fromUtf8(c.msg))) << zso.getLastMsg().toStdString();
        // Refused at the till: nothing goes to the module.
        peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-s</url><sign/><ver/></A>"));
        // Cleared for each case, so the empty list below speaks of this send alone. The answer set
        // above would let a post succeed if one were made.
        peer.requests.clear();
        // Sending builds the document again and fails for the same reason. The text was not
        // cleared since the build, so only its presence is checked.
        EXPECT_EQ(zso.otpravSpisanie(nullptr, 0), 1);
        EXPECT_TRUE(zso.getLastMsg().contains(QString::fromUtf8(c.msg))) << zso.getLastMsg().toStdString();
        EXPECT_TRUE(peer.requests.isEmpty());
    }
}

TEST_F(EgaisZsoSpsTest, MarksGoIntoThePositionAndTheActIsPostedOnlyWhenNotTaken)
{
    position("1", "2", "2");
    marks("2", 2);
    zso.flagBezMarok = false;
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-s</url><sign/><ver/></A>"));
    // The state from SetUp, "акт не принят", allows sending. The module's answer carries the
    // receipt kv-s, which ends up in akti.bin, and the state moves on to "квитанция получена".
    ASSERT_EQ(zso.otpravSpisanie(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("filename=\"ActWriteOffShop.xml\""));
    // The mark is M0& in the file and must be escaped in the body that is sent.
    EXPECT_TRUE(peer.requests.first().body.contains("<MarkCode>M0&amp;</MarkCode>"));
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("квитанция получена")});
    EXPECT_EQ(column(zso.zsGetFfn(QStringLiteral("akti.bin")), QStringLiteral("квитанция")),
              QStringList{QStringLiteral("kv-s")});
    // The state left by the first send now forbids a second one: the refusal names it, and the
    // request count stays at 1.
    EXPECT_EQ(zso.otpravSpisanie(nullptr, 0), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Акт № 1 в состоянии <квитанция получена>. Повторная отправка недопустима."));
    EXPECT_EQ(peer.requests.size(), 1);
}

TEST_F(EgaisZsoSpsTest, EachWriteOffDocumentHasItsOwnPath)
{
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-3</url><sign/><ver/></A>"));
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-2</url><sign/><ver/></A>"));
    // Both methods get the same text and body, so the path and the file name can differ only by
    // the method called. The version is in the path but not in the file name.
    EXPECT_TRUE(zso.postDokSpisReg3(QStringLiteral("Акт"), "<x/>", g.path(QStringLiteral("kv3.xml"))));
    EXPECT_TRUE(zso.postDokSpisShop(QStringLiteral("Акт"), "<x/>", g.path(QStringLiteral("kv2.xml"))));
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_TRUE(peer.requests.at(0).body.contains("filename=\"ActWriteOff.xml\""));
    EXPECT_TRUE(peer.requests.at(1).body.contains("filename=\"ActWriteOffShop.xml\""));
    EXPECT_EQ(peer.lines(), (QList<QByteArray>{"POST /opt/in/ActWriteOff_v3", "POST /opt/in/ActWriteOffShop_v2"}));
}

TEST_F(EgaisZsoSpsTest, AnswersOfEgaisSetTheActState)
{
    position("1", "2", "2");
    zso.flagBezMarok = true;
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-s</url><sign/><ver/></A>"));
    ASSERT_EQ(zso.otpravSpisanie(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    // Wraps a result in the ticket envelope; the caller passes either tc:Result or
    // tc:OperationResult, the two kinds of answer checked here.
    const auto ticket = [](const QByteArray &inner) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>ActWriteOffShop_v2</tc:DocType>" +
               inner + "</ns:Ticket></ns:Document></ns:Documents>";
    };
    // Builds the module's document list. Each entry bears the replyId kv-s, the receipt of the act
    // just sent, which ties the answers to it.
    const auto list = [this](const QStringList &paths) {
        QByteArray b = "<?xml version=\"1.0\"?><A>";
        for (const QString &p : paths)
            b += "<url replyId=\"kv-s\">" + peer.url(p).toUtf8() + "</url>";
        return b + "</A>";
    };
    peer.on("GET", "/opt/in", list({QStringLiteral("/opt/in/ActWriteOffShop_v2/1")}));
    // Two tickets and one document of another kind under the same receipt: the tickets are to be
    // taken, the other left alone.
    peer.on("GET", "/opt/out", list({QStringLiteral("/opt/out/Ticket/21"), QStringLiteral("/opt/out/Ticket/22"),
                                     QStringLiteral("/opt/out/ReplyOther/23")}));
    peer.on("GET", "/opt/out/Ticket/21", ticket("<tc:Result><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ок</tc:Comments></tc:Result>"));
    // Ticket 21 only accepts the document; the operation result in ticket 22 is what makes the act
    // conducted.
    peer.on("GET", "/opt/out/Ticket/22",
            ticket("<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult><tc:OperationComment>проведён</tc:OperationComment></tc:OperationResult>"));
    // Deletion would also be answered for ReplyOther, so its absence from the requests shows that
    // it was not asked for.
    for (const char *p : {"/opt/out/Ticket/21", "/opt/out/Ticket/22", "/opt/out/ReplyOther/23"})
        peer.on("DELETE", p, QByteArray());
    peer.requests.clear();
    zso.flagPnb = false;
    ASSERT_EQ(zso.zsProvPostNaBal(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("акт проведён")});
    EXPECT_EQ(column(zso.zsGetFfn(QStringLiteral("akti.bin")), QStringLiteral("состояние")),
              QStringList{QStringLiteral("акт проведён")});
    EXPECT_TRUE(peer.lines().contains("DELETE /opt/out/Ticket/22"));
    EXPECT_FALSE(peer.lines().contains("DELETE /opt/out/ReplyOther/23"));
    EXPECT_TRUE(QFileInfo::exists(zso.zsGetFfn(QStringLiteral("Ticket21.xml"))));

    // A refused act: its comment is reported.
    for (const char *f : {"Ticket21.xml", "Ticket22.xml"})
        QFile::remove(zso.zsGetFfn(QLatin1String(f)));
    peer.on("GET", "/opt/out", list({QStringLiteral("/opt/out/Ticket/24")}));
    // A refusal in tc:Result sets "акт не принят", even though the act was conducted a moment ago.
    peer.on("GET", "/opt/out/Ticket/24", ticket("<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет товара</tc:Comments></tc:Result>"));
    peer.on("DELETE", "/opt/out/Ticket/24", QByteArray());
    zso.lastMsgText.clear();
    // The check itself succeeds although the act was refused: the result is 0, and the refusal
    // shows in the state and the message.
    ASSERT_EQ(zso.zsProvPostNaBal(nullptr, 0), 0);
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("акт не принят")});
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("нет товара"));
}

TEST_F(EgaisZsoSpsTest, TheActWithMarksIsTheDocumentEgaisExpects)
{
    position("1", "2", "2");
    position("2", "1", "1");
    marks("2", 2);
    marks("1", 1);
    zso.flagBezMarok = false;
    // Two positions of 2 and 1 bottles with exactly as many marks, so the count check passes.
    const QByteArray doc = zso.creSpsAkt(0).toUtf8();
    ASSERT_FALSE(doc.isEmpty()) << zso.getLastMsg().toStdString();
    QXmlStreamReader x(doc);
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // Compared byte by byte: a change of order, spacing or line ends in the templates fails here
    // and needs a new act_marks.xml.
    EXPECT_EQ(doc, fixture(QStringLiteral("egais_sps"), QStringLiteral("act_marks.xml")));
}
