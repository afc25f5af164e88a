// The acceptance act (its document, the post to the loopback module, the
// list keys), the repeal of a waybill, and the archive moves by hand, over
// the scripted window services.
#include "common/ForeignGround.h"

#include <QTemporaryDir>
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "support/FailingFs.h"

#include "tables/BinTabDsr.h"

#include <QRegularExpression>
#include <QTimer>

#include <memory>

using namespace z7test;

namespace {

class EgaisPrihSendTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        // The list rows that setRow edits below come out of this call, so the documents have to be
        // in place before it.
        ASSERT_EQ(prih->prihAkti(), 0);
        // The services pointer is static and ws is a member of the fixture, so TearDown clears the
        // pointer before ws is destroyed.
        EgaisWinServices::services = &ws;
        glob.fsrarId = QStringLiteral("030000123456");
        // The ampersand and angle brackets are deliberate: they must arrive escaped in the act,
        // "A&1" as "A&amp;1" and "<ok>" as "&lt;ok&gt;".
        setRow(0, QStringLiteral("номер Акта"), QStringLiteral("A&1"));
        setRow(0, QStringLiteral("дата Акта"), QStringLiteral("2019-03-20"));
        setRow(0, QStringLiteral("комент.Акта"), QStringLiteral("<ok> & fine"));
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }
    void setRow(int row, const QString &field, const QString &value)
    {
        // A row lives twice, in the list and in the waybill's own folder, so the edit is followed
        // by a copy to keep the two equal. A failed ASSERT here leaves this helper but not the
        // calling test, which goes on with its remaining lines.
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, row, field, value)) << field.toStdString();
        ASSERT_TRUE(glob.copyAktiToLocAkti(row));
    }
    // Marks of a position's own file: "+" found, "-" missing.
    void marks(int row, int pos, const QList<QPair<const char *, const char *>> &list)
    {
        // This call selects the position and leaves the name of its marks file in posMarkiFn, so
        // the name is read after it.
        ASSERT_GE(prih->setKorMarkiPos(row, pos), 0);
        const QString fn = prih->posMarkiFn;
        // The file is emptied and then given as many default records as there are marks. Without
        // this, marks of an earlier case would stay, and the rows written in the loop would not
        // exist yet.
        ASSERT_TRUE(fk.setFile(fn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(fn, list.size()), 0);
        for (int i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(fk.setReprToFile(fn, i, QStringLiteral("наличие"), QLatin1String(list.at(i).first)));
            ASSERT_TRUE(fk.setReprToFile(fn, i, QStringLiteral("марка"), QString::fromUtf8(list.at(i).second)));
        }
    }
    int posts() const
    {
        int n = 0;
        // The comparison adds 1 for a POST and 0 for anything else, so DELETE requests do not
        // count.
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST");
        return n;
    }
    void listIn()
    {
        // The fixture owns the table and prih gets a plain pointer to it. Several tests set that
        // pointer back to null once they are done with the list window.
        list.reset(new EgaisServicesDouble::ScriptedTable(&ws));
        prih->aktiDlg = list.get();
    }

    EgaisServicesDouble ws;
    // Declared after ws and therefore destroyed before it, because the table is built with a
    // pointer to ws.
    std::unique_ptr<EgaisServicesDouble::ScriptedTable> list;
    // The folder name joins "ttn", the waybill's date and its document number: 2019-03-15 and
    // WAYBILL_v4123 give ttn20190315123.
    const QString s1 = QStringLiteral("ttn20190315123");
    const QString s2 = QStringLiteral("ttn20190316124");
    // The url is the ticket number of a post. It comes back to the operator as "квитанция U-1"
    // when the reply cannot be stored.
    const QByteArray okReply = "<A><url>U-1</url><sign>S</sign><ver>2</ver></A>";
};

} // namespace

// Fourteen acts are compared whole with stored documents: four protocol suffixes by three kinds (0
// reject, 1 accept, 2 partial), plus a partial act with marks for _v3 and _v4.
TEST_F(EgaisPrihSendTest, ActDocumentsByVersionAndKind)
{
    const QString p1 = sub(s1, QStringLiteral("prh.bin"));
    // The position table needs the act's columns before an actual quantity can be written. Row 1
    // then holds an actual quantity of 1 for the partial acts.
    ASSERT_GE(fk.setFileAttrIfNew(p1, glob.aktDsr, false, false, true), 0);
    ASSERT_TRUE(fk.setReprToFile(p1, 1, QStringLiteral("факт.кол-во"), QStringLiteral("1")));
    const struct {
        const char *suffix;
        int kind;
        bool withMarks;
        // Name of the expected document, which also labels the case in a failure report.
        const char *golden;
    } cases[] = {
        {"", 0, false, "akt_reject.xml"},         {"", 1, false, "akt_accept.xml"},
        {"", 2, false, "akt_partial.xml"},        {"_v2", 0, false, "akt_v2_reject.xml"},
        {"_v2", 1, false, "akt_v2_accept.xml"},   {"_v2", 2, false, "akt_v2_partial.xml"},
        {"_v3", 0, false, "akt_v3_reject.xml"},   {"_v3", 1, false, "akt_v3_accept.xml"},
        {"_v3", 2, false, "akt_v3_partial.xml"},  {"_v3", 2, true, "akt_v3_partial_marks.xml"},
        {"_v4", 0, false, "akt_v4_reject.xml"},   {"_v4", 1, false, "akt_v4_accept.xml"},
        {"_v4", 2, false, "akt_v4_partial.xml"},  {"_v4", 2, true, "akt_v4_partial_marks.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        glob.protVerTtn = QLatin1String(c.suffix);
        // The module is made anew after the suffix is set, so the table, kind and marks flag have
        // to be given to it again in every case.
        ASSERT_TRUE(makeModule());
        prih->curPrhFn = p1;
        // Position 0 mixes two missing marks with a found one, while position 1 has nothing
        // missing. The ampersand in the first mark also puts escaping to the test in the acts that
        // carry marks.
        marks(0, 0, {{"-", "MARK-A&1"}, {"+", "MARK-B"}, {"-", "MARK-C"}});
        marks(0, 1, {{"+", "MARK-D"}});
        glob.setCurTTN(0);
        prih->aktKind = c.kind;
        prih->sMarkami = c.withMarks;
        const QByteArray doc = prih->creAkt();
        // Comparing as strings makes a mismatch readable. The returned bytes must also equal both
        // stored copies, akt.xml in the waybill's folder and the common lastakt.xml.
        EXPECT_EQ(QString::fromUtf8(doc), QString::fromUtf8(fixture(QStringLiteral("egais_akt"), QLatin1String(c.golden))));
        EXPECT_EQ(glob.fileToString(s1 + QStringLiteral("/akt.xml")).toUtf8(), doc);
        EXPECT_EQ(glob.fileToString(QStringLiteral("lastakt.xml")).toUtf8(), doc);
        EXPECT_TRUE(doc.contains("<wa:ACTNUMBER>A&amp;1</wa:ACTNUMBER>"));
        EXPECT_TRUE(doc.contains("<wa:Note>&lt;ok&gt; &amp; fine</wa:Note>"));
    }
}

TEST_F(EgaisPrihSendTest, PartialActsThatCannotGo)
{
    // A good reply is prepared although no post is expected: if an act did slip through it would
    // succeed, and the count of posts at the end would show it.
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    // Both positions of the second waybill differ and have no form B.
    setRow(1, QStringLiteral("состояние"), QStringLiteral("в работе"));
    // With the state and the registration id filled in, row 1 gets past the two refusals that
    // SendingTheAct shows for it, and the check of the positions is reached.
    setRow(1, QStringLiteral("идент.ТТН"), QStringLiteral("WBREG-2"));
    const QString p2 = sub(s2, QStringLiteral("prh.bin"));
    ASSERT_GE(fk.setFileAttrIfNew(p2, glob.aktDsr, false, false, true), 0);
    // An actual quantity of 0 makes both positions differ. The refusal numbers positions from 1,
    // so rows 0 and 1 appear as "1, 2".
    for (int r = 0; r < 2; ++r)
        ASSERT_TRUE(fk.setReprToFile(p2, r, QStringLiteral("факт.кол-во"), QStringLiteral("0")));
    glob.setCurTTN(1);
    prih->curPrhFn = p2;
    // The discrepancy is worked out for the current waybill from the table in curPrhFn, so both
    // are set first.
    ASSERT_TRUE(prih->setRashTTN());
    ws.aktKeys = QStringList{QStringLiteral("PRINAKT")};
    // The result 0 means that the act window ran, not that an act was sent. The outcome is in
    // ws.aktErrors, where "1|" opens an error and "0|" a success.
    EXPECT_EQ(prih->formAkt(1, nullptr, false), 0);
    EXPECT_EQ(ws.aktErrors, QStringList{QStringLiteral("1|Нет справки Б для товаров: 1, 2. Отправка акта запрещена.")});

    // A partial act over an empty position table.
    setRow(0, QStringLiteral("расх.с ТТН"), QStringLiteral("есть"));
    ASSERT_GE(fk.setFileAttrIfNew(sub(s1, QStringLiteral("prh.bin")), glob.aktDsr, false, false, true), 0);
    // Emptying the file after its columns were set leaves a table with no records. The discrepancy
    // mark set by hand still asks for a partial act, which then has nothing to list.
    ASSERT_TRUE(fk.setFile(sub(s1, QStringLiteral("prh.bin")), QByteArray()));
    ws.aktErrors.clear();
    EXPECT_EQ(prih->formAkt(0, nullptr, false), 0);
    EXPECT_EQ(ws.aktErrors, QStringList{QStringLiteral("1|Пустая ТТН. Нет товаров")});
    // Covers both refusals, since the requests are not cleared between them.
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
}

// Follows one act through an accepted post, refusals made before any post, a refusal by the
// module, and silence. The posts add up across these steps: 1, still 1, then 3 at the end.
TEST_F(EgaisPrihSendTest, SendingTheAct)
{
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    ws.aktKeys = QStringList{QStringLiteral("PRINAKT")};
    ASSERT_EQ(prih->formAkt(0, nullptr, false), 0);
    ASSERT_EQ(peer.lines(), QList<QByteArray>{"POST /opt/in/WayBillAct_v4"});
    // The waybill has no discrepancy, so the PRINAKT key yields a full acceptance.
    EXPECT_TRUE(peer.requests.first().body.contains("<wa:IsAccept>Accepted</wa:IsAccept>"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("тип акта")), QStringLiteral("принять"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("акт отправлен"));
    // The copy in the waybill's folder must match the list row byte for byte, not just in its
    // state.
    EXPECT_EQ(fk.getRec(sub(s1, QStringLiteral("akti.bin")), 0), fk.getRec(glob.aktiFn, 0));
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("akv.xml"))));
    EXPECT_EQ(ws.aktErrors, QStringList{QStringLiteral("0|Акт отправлен")});

    // Refused before anything is built, for each reason.
    ws.aktErrors.clear();
    ws.aktKeys = QStringList{QStringLiteral("OTKLAKT")};
    // The scripted key stays in force for all three calls. Row 0 is stopped by its state "акт
    // отправлен", row 1 first by its missing form B and then, once its state is "в работе", by its
    // missing registration id.
    ASSERT_EQ(prih->formAkt(0, nullptr, false), 0);
    EXPECT_EQ(prih->formAkt(1, nullptr, false), 0);   // it ran: the refusal is in the act's messages
    setRow(1, QStringLiteral("состояние"), QStringLiteral("в работе"));
    EXPECT_EQ(prih->formAkt(1, nullptr, false), 0);
    EXPECT_EQ(ws.aktErrors, (QStringList{"1|Акт уже отправлен. ТТН акт отправлен.", "1|Нет справки Б. ТТН нет справки Б.",
                                         "1|Нет идентификатора ТТН. Отправка акта запрещена."}));
    EXPECT_EQ(posts(), 1);

    // The module refuses: the row says so, with its reason.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
    // This reply arrives normally but carries an error element, so it counts as a refusal. Its
    // text goes to the supplier's comment in the row.
    peer.on("POST", "/opt/in/WayBillAct_v4", QByteArray("<A><error>Документ уже принят</error></A>"));
    ws.aktErrors.clear();
    ASSERT_EQ(prih->formAkt(0, nullptr, false), 0);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("ошибка при передаче"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("комент.поставщика на Акт")), QStringLiteral("Документ уже принят"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("тип акта")), QStringLiteral("принять"));
    EXPECT_EQ(ws.aktErrors, QStringList{QStringLiteral("1|") + adm.getLastMsg()});

    // No answer right after that refusal: the row stays as it was.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
    // The earlier reason is wiped from the row, so if the silent attempt picked up the old refusal
    // the whole-record comparison below would show it.
    setRow(0, QStringLiteral("комент.поставщика на Акт"), QString());
    UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/opt/in/WayBillAct_v4", silent);
    const QByteArray before = fk.getRec(glob.aktiFn, 0);
    ws.aktErrors.clear();
    ASSERT_EQ(prih->formAkt(0, nullptr, false), 0);
    // One accepted, one refused and one unanswered post: the silent attempt did reach the module.
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(fk.getRec(glob.aktiFn, 0), before);
    ASSERT_EQ(ws.aktErrors.size(), 1);
    // The message must give some reason after the flag; its wording is left open.
    EXPECT_NE(ws.aktErrors.first(), QStringLiteral("1|"));
}

TEST_F(EgaisPrihSendTest, ListKeys)
{
    listIn();
    // An unknown key changes nothing, and ROW just moves the current waybill. Neither redraws the
    // list or shows a message.
    prih->slPrihTTN(QStringLiteral("FOO"), 0);
    prih->slPrihTTN(QStringLiteral("ROW"), 1);
    EXPECT_EQ(prih->curAktRow, 1);
    EXPECT_EQ(glob.getCurTTN(), 1);
    EXPECT_TRUE(ws.tableRedraws.isEmpty());
    EXPECT_TRUE(ws.tableErrors.isEmpty());

    // A marks file that cannot be read counts as having no marks: the operator gets a message and
    // the act window does not open.
    writeBytes(sub(s1, QStringLiteral("kormarki.bin")), "damaged");
    prih->slPrihTTN(QStringLiteral("OTPRMARKI"), 0);
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Нет марок"));
    EXPECT_TRUE(ws.aktCalls.isEmpty());
    prih->slPrihTTN(QStringLiteral("OTPRAKT"), 0);
    prih->slPrihTTN(QStringLiteral("DOPINF"), 1);
    // Each entry holds the window's title, its purpose and the file it works on.
    EXPECT_EQ(ws.aktCalls, (QStringList{QStringLiteral("Приём алкоголя/Форм.акта|form|") + glob.aktiFn,
                                        QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.aktiFn}));
    prih->slPrihTTN(QStringLiteral("PROVMARKI"), 0);
    EXPECT_EQ(ws.tableErrors.last(),
              QStringLiteral("0|Операция не реализована, используйте операцию 'ПРИЁМ ТОВАРА ПО ТТН'"));
    // One redraw for each of OTPRMARKI, OTPRAKT, DOPINF and PROVMARKI; FOO and ROW added none.
    EXPECT_EQ(ws.tableRedraws.size(), 4);

    // The positions window: a changed quantity recomputes the discrepancy.
    ws.tableRc = 0;
    // The mark is set by hand while no quantity was changed. It must survive closing the window,
    // which shows that the discrepancy is not recomputed without a change.
    setRow(0, QStringLiteral("расх.с ТТН"), QStringLiteral("есть"));
    prih->slPrihTTN(QStringLiteral("PRITTN"), 0);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("расх.с ТТН")), QStringLiteral("есть"));
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        // The hook acts just on a window that has the input line "Vvod" and leaves others alone.
        if (!t->hasLine(QStringLiteral("Vvod")))
            return;
        // Plays the operator: 6 is typed and IZMKOL pressed on row 1. The quantity is stored with
        // three decimals, as "6.000".
        t->setLineText(QStringLiteral("Vvod"), QStringLiteral("6"));
        ws.tableKey(QStringLiteral("IZMKOL"), 1);
    };
    // Starting from "нет", the final "есть" can come only from the recomputation.
    setRow(0, QStringLiteral("расх.с ТТН"), QStringLiteral("нет"));
    prih->slPrihTTN(QStringLiteral("PRITTN"), 0);
    EXPECT_EQ(val(sub(s1, QStringLiteral("prh.bin")), 1, QStringLiteral("факт.кол-во")), QStringLiteral("6.000"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("расх.с ТТН")), QStringLiteral("есть"));
    EXPECT_TRUE(ws.setups.last().startsWith(QStringLiteral("Приём алкоголя/Акт приёма|Накладная № Н-1 от 2019-03-15. Марок всего")));
    prih->aktiDlg = nullptr;
}

TEST_F(EgaisPrihSendTest, RepealOfAWaybill)
{
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    // The hook runs while the form is open: it fills in the number and presses the send key, as an
    // operator would.
    ws.onFormExec = [&](EgaisFormDouble *f) {
        f->wids[QStringLiteral("AktNom")] = QStringLiteral("A&B<1>");
        ws.formKey(QStringLiteral("OTMTTN"));
    };
    // The request carries whole seconds. An act sent at 12:00:00.700 says 12:00:00, which would
    // seem earlier than a start taken at 12:00:00.500, so the lower bound is moved back one
    // second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(prih->otmTTN(0, nullptr), 0);
    EXPECT_EQ(ws.formCalls, QStringList{QStringLiteral("Отмена ТТН|Накладная № Н-1 от 2019-03-15")});
    EXPECT_EQ(ws.formFks, QStringList{QStringLiteral("5,4,Отправить,%1,OTMTTN").arg(int(Qt::Key_F5))});
    EXPECT_EQ(ws.formWids.value(QStringLiteral("AktDat")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ASSERT_EQ(peer.lines(), QList<QByteArray>{"POST /opt/in/WayBillAct_v4"});
    const QString body = QString::fromUtf8(peer.requests.first().body);
    EXPECT_TRUE(body.contains(QStringLiteral("<ns:FSRAR_ID>030000123456</ns:FSRAR_ID>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<qp:ClientId>030000123456</qp:ClientId>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<qp:RequestNumber>A&amp;B&lt;1&gt;</qp:RequestNumber>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<qp:WBRegId>WBREG-1</qp:WBRegId>")));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<qp:RequestDate>(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)</qp:RequestDate>"))
            .match(body);
    ASSERT_TRUE(m.hasMatch());
    const QDateTime sent = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, QDateTime::currentDateTime());
    // The form shows the very time that went into the request, not a second reading of the clock.
    EXPECT_EQ(ws.formWids.value(QStringLiteral("AktTim")), sent.toString(QStringLiteral("hh:mm:ss")));
    // otm.xml keeps the request and otv.xml the module's reply.
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("otm.xml"))));
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("otv.xml"))));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("запрос на отмену отправлен"));
    EXPECT_EQ(val(sub(s1, QStringLiteral("akti.bin")), 0, QStringLiteral("состояние")),
              QStringLiteral("запрос на отмену отправлен"));
    EXPECT_EQ(ws.formErrors, QStringList{QStringLiteral("0|Запрос на отмену отправлен")});

    // An empty number still goes; a failed post keeps the state.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
    peer.on("POST", "/opt/in/WayBillAct_v4", QByteArray("no"), 500);
    ws.onFormExec = [&](EgaisFormDouble *f) {
        f->wids[QStringLiteral("AktNom")] = QString();
        ws.formKey(QStringLiteral("OTMTTN"));
    };
    ASSERT_EQ(prih->otmTTN(0, nullptr), 0);
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_TRUE(peer.requests.last().body.contains("<qp:RequestNumber></qp:RequestNumber>"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
    // Nothing clears formErrors in this test, yet one message is expected at each check, so the
    // list covers the latest form and does not add up as aktErrors does.
    EXPECT_EQ(ws.formErrors, QStringList{QStringLiteral("1|") + adm.getLastMsg()});

    // Without a registration id nothing is written or sent.
    ASSERT_EQ(prih->otmTTN(1, nullptr), 0);
    EXPECT_EQ(peer.requests.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(sub(s2, QStringLiteral("otm.xml"))));
    EXPECT_EQ(ws.formErrors, QStringList{QStringLiteral("1|Нет идентификатора ТТН. Отправка акта запрещена.")});
    EXPECT_EQ(prih->otmTTN(2, nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет акта."));
}

TEST_F(EgaisPrihSendTest, TheRepealShowsWhatItCarriedAndGoesOnlyWithItsCopy)
{
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    // Opened before midnight, sent after it.
    QDateTime t(QDate(2019, 3, 20), QTime(23, 59, 58));
    // The clock reads t by reference, so the hook can move time forward while the form is open.
    prih->clock = [&t] { return t; };
    QString shownAtOpen;
    ws.onFormExec = [&](EgaisFormDouble *f) {
        shownAtOpen = f->wids.value(QStringLiteral("AktDat"));
        // Five seconds pass, from 23:59:58 to 00:00:03, and the date changes. The request must
        // take the moment of sending, and the form must change from 2019-03-20 to that same
        // moment.
        t = QDateTime(QDate(2019, 3, 21), QTime(0, 0, 3));
        ws.formKey(QStringLiteral("OTMTTN"));
    };
    ASSERT_EQ(prih->otmTTN(0, nullptr), 0);
    EXPECT_EQ(shownAtOpen, QStringLiteral("2019-03-20"));
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("<qp:RequestDate>2019-03-21T00:00:03</qp:RequestDate>"))
        << peer.requests.first().body.constData();
    EXPECT_EQ(ws.formWids.value(QStringLiteral("AktDat")), QStringLiteral("2019-03-21"));
    EXPECT_EQ(ws.formWids.value(QStringLiteral("AktTim")), QStringLiteral("00:00:03"));

    // The request's copy cannot be written: nothing goes, the old copy stays.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
    const QString otm = sub(s1, QStringLiteral("otm.xml"));
    const QByteArray old = readBytes(otm);
    ASSERT_FALSE(old.isEmpty());
    {
        // The failure lasts for this block, so the comparison with the old copy below reads the
        // file under normal conditions.
        FailingPath full(otm, FsFailure::DiskFull);
        ASSERT_TRUE(full.ready());
        ASSERT_EQ(prih->otmTTN(0, nullptr), 0);
    }
    // Still the one request from before: the copy is written ahead of the post, and a failed copy
    // stops it.
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(readBytes(otm), old);
    ASSERT_EQ(ws.formErrors.size(), 1);
    EXPECT_TRUE(ws.formErrors.first().startsWith(QStringLiteral("1|"))) << ws.formErrors.first().toStdString();
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
}

TEST_F(EgaisPrihSendTest, ArchiveAndRestoreByHand)
{
    listIn();
    const QString t1 = QStringLiteral("Накладная № Н-1 от 2019-03-15.");
    // The cases run in order on the same waybill: an unconfirmed one is asked about and kept, a
    // confirmed one with an archive folder is asked about and kept, and the same one is moved on a
    // yes. The move has to come last, as it takes the row out of the list.
    const struct {
        const char *state;
        bool arhExists;
        int answer;
        QStringList asked;
        QString message;
        bool moved;
    } cases[] = {
        {"в работе", false, 0, {"Перемещение в архив|ТТН: в работе."},
         t1 + " ТТН: в работе. ТТН не перемещена в архив <ttn20190315123>", false},
        {"акт подтверждён", true, 0, {"Перемещение в архив|" + t1 + " ТТН уже есть в архивных."},
         t1 + " " + t1 + " ТТН уже есть в архивных. ТТН не перемещена в архив <ttn20190315123>", false},
        // FIXED: without the module's list the documents stay there, and
        // the message says so.
        {"акт подтверждён", true, 1, {"Перемещение в архив|" + t1 + " ТТН уже есть в архивных."},
         "ЕГАИС. Документы ТТН не удалены из УТМ. " + t1 + " ТТН перемещена в архив <ttn20190315123>", true},
    };
    const QString arh = glob.arhDir + s1 + QLatin1Char('/');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        setRow(0, QStringLiteral("состояние"), QString::fromUtf8(c.state));
        if (c.arhExists) {
            QDir().mkpath(arh);
            writeBytes(arh + QStringLiteral("old.txt"), "old");
        }
        ws.shown.clear();
        ws.tableErrors.clear();
        ws.answer = c.answer;
        // The result is the same whether the waybill moved or not, so the outcome is read from the
        // message, the folders and the row count.
        EXPECT_EQ(prih->moveToArh(0), rcRptCont);
        EXPECT_EQ(ws.shown, c.asked);
        EXPECT_EQ(ws.tableErrors, QStringList{QString::number(c.moved ? 0 : 1) + QLatin1Char('|') + c.message});
        EXPECT_EQ(QFileInfo::exists(arh + QStringLiteral("prh.bin")), c.moved);
        // The old archive content survives a refusal. On a yes it is gone, so the archive folder
        // is replaced and not merged.
        EXPECT_EQ(QFileInfo::exists(arh + QStringLiteral("old.txt")), c.arhExists && !c.moved);
        EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), c.moved ? 1 : 2);
    }

    // A confirmed waybill without an archive folder moves unasked.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("акт подтверждён"));
    ws.shown.clear();
    EXPECT_EQ(prih->moveToArh(0), rcRptCont);
    // The scripted answer is still a yes from the last case, so the empty list of questions is
    // what shows that nobody was asked.
    EXPECT_TRUE(ws.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(glob.arhDir + s2 + QStringLiteral("/prh.bin")));

    // Restore over a current folder of the same name, confirmed.
    ASSERT_EQ(glob.creAktiForArhs(), 0);
    ASSERT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 2);
    QDir().mkpath(glob.prhDir + s1);
    writeBytes(sub(s1, QStringLiteral("stale.txt")), "x");
    ws.tableErrors.clear();
    ws.answer = 1;
    EXPECT_EQ(prih->moveToPrh(0), rcRptCont);
    EXPECT_EQ(ws.shown.last(), QStringLiteral("Восстановление из архива|") + t1 + QStringLiteral(" ТТН уже есть в текущих."));
    EXPECT_EQ(ws.tableErrors, QStringList{QStringLiteral("0|") + t1 + QStringLiteral(" ТТН восстановлена из архива <ttn20190315123>")});
    // The file that was in the current folder must be gone: restoring replaces the folder and does
    // not mix old files with the archived ones.
    EXPECT_FALSE(QFileInfo::exists(sub(s1, QStringLiteral("stale.txt"))));
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("prh.bin"))));
    EXPECT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 1);
    prih->aktiDlg = nullptr;

    // An archived waybill's own window and details work in the archive.
    EXPECT_EQ(prih->showOneAkt(0, false, nullptr), 1);
    EXPECT_EQ(prih->ttnDir, glob.arhDir + s2);
    EXPECT_EQ(prih->ttnPrhFn, glob.arhDir + s2 + QStringLiteral("/prh.bin"));
    EXPECT_EQ(prih->prosmArhTTN(0, nullptr), 0);
    EXPECT_EQ(ws.aktCalls.last(), QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.arhAktiFn);
}

TEST_F(EgaisPrihSendTest, DeletionAtTheModuleAndTicketFields)
{
    listIn();
    QStringList urls;
    // The last address is a trap: 5012 begins with 501. FORM2REGINFO501 has to match its number as
    // a whole, so deleting the first waybill must leave 5012 and 124 alone.
    for (const char *u : {"WayBill_v4/123", "WayBill_v4/124", "FORM2REGINFO/501", "FORM2REGINFO/5012"})
        urls << QStringLiteral("<url>%1</url>").arg(peer.url(QStringLiteral("/opt/out/") + QLatin1String(u)));
    writeBytes(prh(QStringLiteral("docstotal.xml")), ("<A>" + urls.join(QString()) + "</A>").toUtf8());
    // FIXED: the deletions answer at the documents' own paths (they were
    // refused, and a refused deletion is now told).
    for (const char *u : {"WayBill_v4/123", "WayBill_v4/124", "FORM2REGINFO/501", "FORM2REGINFO/5012"})
        peer.on("DELETE", QByteArray("/opt/out/") + u, QByteArray("<A/>"));

    // A folder without documents: no request, nothing shown.
    QDir(glob.prhDir + s2).removeRecursively();
    QDir().mkpath(glob.prhDir + s2);
    // The question is still asked, but with no documents in the folder there is nothing to look
    // for at the module.
    EXPECT_EQ(prih->udalUtm(1), rcRptCont);
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(ws.tableErrors.isEmpty());
    EXPECT_EQ(ws.shown, QStringList{QStringLiteral("Удаление из УТМ.|Накладная № Н-2 от 2019-03-16.")});

    EXPECT_EQ(prih->udalUtm(0), rcRptCont);
    EXPECT_EQ(peer.lines(), (QList<QByteArray>{"DELETE /opt/out/WayBill_v4/123", "DELETE /opt/out/FORM2REGINFO/501"}));
    EXPECT_TRUE(ws.tableErrors.isEmpty());
    // Removing a document from the module leaves its copy in the waybill's folder.
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("WAYBILL_v4123.xml"))));

    // Up to here the scripted answer let the deletion go on; 0 is the operator's no, which is
    // reported as an error line.
    ws.answer = 0;
    EXPECT_EQ(prih->udalUtm(0), rcRptCont);
    EXPECT_EQ(ws.tableErrors.last(),
              QStringLiteral("1|Накладная № Н-1 от 2019-03-15. Накладная № Н-1 от 2019-03-15. ТТН не удалена из УТМ."));
    prih->aktiDlg = nullptr;

    // A document set aside goes to the backup folder and off the module.
    glob.setCurTTN(0);
    peer.requests.clear();
    EXPECT_TRUE(prih->fileToBak(QStringLiteral("FORM2REGINFO501.xml")));
    EXPECT_TRUE(QFileInfo::exists(glob.bakDir + s1 + QStringLiteral("/FORM2REGINFO501.xml")));
    EXPECT_FALSE(QFileInfo::exists(sub(s1, QStringLiteral("FORM2REGINFO501.xml"))));
    EXPECT_EQ(peer.lines(), QList<QByteArray>{"DELETE /opt/out/FORM2REGINFO/501"});
    EXPECT_FALSE(prih->fileToBak(QStringLiteral("none.txt")));

    writeBytes(prh(QStringLiteral("t1.txt")), "#WayBillAct_v4;WBREG-1;Accepted;ok;\r\n");
    writeBytes(prh(QStringLiteral("t2.txt")), "#WAYBILL;WBREG-1;Accepted;ok;\r\n");
    // The line is split at semicolons after the tag: "#WayBillAct_v4;WBREG-1;Accepted;ok;" gives
    // WBREG-1 and Accepted.
    const ParaStrok p = prih->getOtvetIdOtv(QLatin1Char('#'), QStringLiteral("t1.txt"));
    EXPECT_EQ(p.str1, QStringLiteral("WBREG-1"));
    EXPECT_EQ(p.str2, QStringLiteral("Accepted"));
    const struct {
        char tag;
        // The three misses are a ticket for another document type, a tag that does not open the
        // line, and a file that does not exist. All of them give two empty strings.
        const char *file;
    } others[] = {{'#', "t2.txt"}, {'@', "t1.txt"}, {'#', "none.txt"}};
    for (const auto &c : others) {
        const ParaStrok e = prih->getOtvetIdOtv(QLatin1Char(c.tag), QLatin1String(c.file));
        EXPECT_TRUE(e.str1.isEmpty() && e.str2.isEmpty()) << c.file;
    }
}

TEST_F(EgaisPrihSendTest, NoticesOfTheWaybillVersion)
{
    peer.on("POST", "/opt/in/InfoVersionTTN", okReply);
    ASSERT_EQ(prih->egaisToV4(nullptr), 0) << prih->getLastMsg().toStdString();
    ASSERT_EQ(peer.lines(), QList<QByteArray>{"POST /opt/in/InfoVersionTTN"});
    const QByteArray body = peer.requests.first().body;
    EXPECT_TRUE(body.contains("filename=\"InfoVersionTTN.xml\"")) << body.constData();
    EXPECT_TRUE(body.contains("<qp:WBTypeUsed>WayBill_v4</qp:WBTypeUsed>"));
    EXPECT_TRUE(body.contains("<ns:FSRAR_ID>030000123456</ns:FSRAR_ID>"));
    EXPECT_TRUE(body.contains("<qp:ClientId>030000123456</qp:ClientId>"));
    // to_v4.xml is the request as sent and kv4.xml the reply to it.
    EXPECT_TRUE(QFileInfo::exists(prh(QStringLiteral("to_v4.xml"))));
    EXPECT_TRUE(QFileInfo::exists(prh(QStringLiteral("kv4.xml"))));

    // An empty id still goes, with empty values.
    glob.fsrarId.clear();
    ASSERT_EQ(prih->egaisToV2(nullptr), 0);
    EXPECT_TRUE(peer.requests.last().body.contains("<ns:FSRAR_ID></ns:FSRAR_ID>"));
    EXPECT_TRUE(peer.requests.last().body.contains("<qp:WBTypeUsed>WayBill_v2</qp:WBTypeUsed>"));

    // Nothing posted without a template, or when the id brings the
    // placeholder back.
    const struct {
        const char *id;
        bool dropTemplate;
        const char *message;
    } refused[] = {
        {"030000123456", true, "Ошибка чтения файла <to_v3.txt>"},
        {"%fsrar_id", false,
         "Ошибка формирования файла перехода на третью версию, образец файл <to_v3.txt>."},
    };
    const QString tpl = g.path(QStringLiteral("egais/to_v3.txt"));
    QFile builtIn(QStringLiteral(":/data/egais/to_v3.txt"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    // The first refused case deletes the template, so the built-in text is kept here to write it
    // back for the second.
    const QByteArray v3 = builtIn.readAll();
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message);
        // In the second case the id is itself the placeholder "%fsrar_id". After the substitution
        // the text still contains it, which is taken as a request that was not filled in.
        glob.fsrarId = QString::fromUtf8(c.id);
        if (c.dropTemplate)
            QFile::remove(tpl);
        else
            writeBytes(tpl, v3);
        prih->clearLastMsg();
        EXPECT_EQ(prih->egaisToV3(nullptr), 1);
        EXPECT_EQ(prih->getLastMsg(), QString::fromUtf8(c.message));
        // The two requests are the earlier notices for versions 4 and 2; a refused notice adds
        // none.
        EXPECT_EQ(peer.requests.size(), 2);
    }

    // A failed post: the client's reason, the request kept.
    glob.fsrarId = QStringLiteral("030000123456");
    // The reply stored by the first notice is removed, so its absence at the end shows that the
    // failed post stored nothing.
    QFile::remove(prh(QStringLiteral("kv4.xml")));
    peer.on("POST", "/opt/in/InfoVersionTTN", QByteArray("no"), 500);
    prih->clearLastMsg();
    EXPECT_EQ(prih->egaisToV4(nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), adm.getLastMsg());
    EXPECT_TRUE(QFileInfo::exists(prh(QStringLiteral("to_v4.xml"))));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("kv4.xml"))));
}

// The act the module took whose reply cannot be stored: the act counts as
// sent, and the operator learns that its tickets will find no act.
TEST_F(EgaisPrihSendTest, AnActSentWhoseReplyIsNotStoredIsTold)
{
    peer.on("POST", "/opt/in/WayBillAct_v4", okReply);
    ws.aktKeys = QStringList{QStringLiteral("PRINAKT")};
    const QString akv = sub(s1, QStringLiteral("akv.xml"));
    {
        // With a folder standing where akv.xml belongs, the reply cannot be written, although the
        // post itself succeeds.
        FailingPath broken(akv, FsFailure::FolderInPlace);
        ASSERT_TRUE(broken.ready());
        ASSERT_EQ(prih->formAkt(0, nullptr, false), 0);
    }
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("акт отправлен"));
    ASSERT_EQ(ws.aktErrors.size(), 1);
    // The line is flagged as an error even though the row says "акт отправлен", because the
    // operator has to know about the lost ticket.
    EXPECT_TRUE(ws.aktErrors.first().startsWith(QStringLiteral("1|Акт отправлен, но ответ УТМ (квитанция ")))
        << ws.aktErrors.first().toStdString();
    EXPECT_TRUE(ws.aktErrors.first().contains(QStringLiteral("квитанция U-1"))) << ws.aktErrors.first().toStdString();
    EXPECT_TRUE(ws.aktErrors.first().contains(QStringLiteral("Не открыт файл"))) << ws.aktErrors.first().toStdString();
}

// The act goes and its state cannot be kept, in the waybill's folder or in
// the list: the operator is told the act went, and it is not posted again.
TEST_F(EgaisPrihSendTest, AnActSentWhoseStateIsNotKeptIsToldAndNotSentTwice)
{
    UtmReply taken;
    taken.body = okReply;
    taken.delayMs = 60; // within the client's wait, long enough for the break below
    peer.on("POST", "/opt/in/WayBillAct_v4", taken);
    const struct {
        const char *what;
        QString file;
        const char *told;
    } cases[] = {
        {"the waybill's folder", sub(s1, QStringLiteral("akti.bin")), "Не записано состояние ТТН в её папку"},
        {"the list", glob.aktiFn, "Не записано поле <тип акта>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Resets both the list row and the folder's copy, so the second case does not start from
        // the state left by the first.
        setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
        peer.requests.clear();
        ws.aktErrors.clear();
        ws.aktKeys = QStringList{QStringLiteral("PRINAKT")};
        // The file breaks once the module has the post.
        std::unique_ptr<FailingPath> broken;
        QTimer poll;
        poll.setInterval(1);
        // The timer fires while the client waits for the delayed reply. Breaking the file any
        // earlier would spoil the steps before the post, which use the same files. The check of
        // broken makes it happen once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!broken && posts() > 0)
                broken.reset(new FailingPath(c.file, FsFailure::FolderInPlace));
        });
        poll.start();
        EXPECT_EQ(prih->formAkt(0, nullptr, false), 0);
        // The timer is stopped before the file is mended below, since posts() stays above 0 and
        // another tick would break it again.
        poll.stop();
        EXPECT_EQ(posts(), 1);
        ASSERT_EQ(ws.aktErrors.size(), 1);
        EXPECT_TRUE(ws.aktErrors.first().startsWith(QStringLiteral("1|Акт отправлен, но состояние ТТН не записано.")))
            << ws.aktErrors.first().toStdString();
        EXPECT_TRUE(ws.aktErrors.first().contains(QString::fromUtf8(c.told))) << ws.aktErrors.first().toStdString();
        EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("akv.xml"))));
        // The file is mended here, so the second send meets normal files and is judged by the
        // stored state alone.
        broken.reset();
        // What was kept refuses a second send. With the list itself not
        // written only the message stands between the operator and a second
        // act of the waybill, which the module refuses.
        if (c.file != glob.aktiFn) {
            ws.aktErrors.clear();
            ws.aktKeys = QStringList{QStringLiteral("PRINAKT")};
            EXPECT_EQ(prih->formAkt(0, nullptr, false), 0);
            EXPECT_EQ(posts(), 1);
            EXPECT_EQ(ws.aktErrors, QStringList{QStringLiteral("1|Акт уже отправлен. ТТН акт отправлен.")});
        }
        // Removed so that the next case has to store its own reply to pass the check above.
        QFile::remove(sub(s1, QStringLiteral("akv.xml")));
    }
}

// An archive folder of the waybill's name planted as a link to a private
// folder: "Переместить" empties nothing there and moves nothing into it.
TEST_F(EgaisPrihSendTest, AnArchiveFolderThatIsALinkIsNotEmptied)
{
    listIn();
    // The exchange folder is set for this test and cleared again right after the move, so later
    // tests do not inherit it.
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    ASSERT_TRUE(writeBytes(outside.path() + QStringLiteral("/keep.txt"), "private"));
    setRow(0, QStringLiteral("состояние"), QStringLiteral("акт подтверждён"));
    // The archive's parent folder has to exist before a link can be made inside it.
    QDir().mkpath(glob.arhDir);
    ASSERT_TRUE(QFile::link(outside.path(), glob.arhDir + s1));
    // The operator agrees to replace the existing archive folder, so it is not a refusal at the
    // question that keeps the linked folder intact.
    ws.answer = 1;
    EXPECT_EQ(prih->moveToArh(0), rcRptCont);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_EQ(readBytes(outside.path() + QStringLiteral("/keep.txt")), QByteArray("private"));
    // Hidden entries are listed too, so a dot file moved through the link would also be noticed.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2) << "the waybill stays where it was";
}
