// The hall-warehouse transfer acts of a waybill (list, form, numbering),
// their document, the posting to the loopback transport module and the
// reply check, and the transfer of a whole waybill to the hall.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "egais/QtPrint.h"

#include "tables/BinTabDsr.h"

#include <QDate>
#include <QFile>

using namespace z7test;

namespace {

class EgaisZalSkladTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
        glob.fsrarId = QStringLiteral("030000123456");
        EgaisWinServices::services = &ws;
        ws.tableRc = 0;
        ws.newLabels = QStringList{QStringLiteral("AktId")};
        ws.newLines = QStringList{QStringLiteral("AktNom"), QStringLiteral("AktDat"), QStringLiteral("AktKom"),
                                  QStringLiteral("Kolvo")};
        dir = glob.prhDir + s1;
        prih->ttnDir = dir;
        prih->ttnPrhFn = dir + QStringLiteral("/prh.bin");
        prih->ttnAktiFn = dir + QStringLiteral("/akti.bin");
        prih->ttnTitle = QStringLiteral("Накладная № Н-1 от 2019-03-15.");
        ASSERT_GE(fk.setFileAttrIfNew(prih->ttnPrhFn, glob.aktDsr, false, false, true), 0);
        ws.onTableExec = [this](EgaisServicesDouble::ScriptedTable *t) {
            const QString screen = ws.setups.last();
            const auto key = ws.tableKey;
            if (screen.startsWith(QStringLiteral("Акты торг.зал-склад/ТТН"))) {
                if (listScript)
                    listScript(key, t);
            } else if (screen.startsWith(QStringLiteral("Формир. акта")) && formScript) {
                formScript(key, t);
            }
        };
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }

    using Key = EgaisWinServices::KeyFn;
    // The list runs keys in order; each new act's form is filled by the
    // form script (a saved act by default).
    void runList(const QList<QPair<QString, int>> &keys)
    {
        listScript = [keys](const Key &k, EgaisServicesDouble::ScriptedTable *) {
            for (const auto &p : keys)
                k(p.first, p.second);
        };
        ASSERT_EQ(prih->torgZalSklad(nullptr), 0) << prih->getLastMsg().toStdString();
    }
    void saveAs(const QString &nom, const QString &dat)
    {
        formScript = [nom, dat](const Key &, EgaisServicesDouble::ScriptedTable *t) {
            t->lines[QStringLiteral("AktNom")] = nom;
            t->lines[QStringLiteral("AktDat")] = dat;
            t->execRc = 1;
        };
    }
    QString zs(int row, const QString &field)
    {
        return fk.getReprFromFile(dir + QStringLiteral("/zsakti.bin"), row, field, QString::fromLatin1(fmtPlain))
            .trimmed();
    }
    int acts() { return fk.getRowsOfFile(dir + QStringLiteral("/zsakti.bin"), false); }
    QByteArray ticket(const QByteArray &inner) const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>TransferToShop</tc:DocType>"
               + inner + "</ns:Ticket></ns:Document></ns:Documents>";
    }
    QByteArray list(const QString &replyId, const QStringList &paths) const
    {
        QByteArray b = "<?xml version=\"1.0\"?><A>";
        for (const QString &p : paths)
            b += "<url replyId=\"" + replyId.toUtf8() + "\">" + peer.url(p).toUtf8() + "</url>";
        return b + "</A>";
    }
    int posts() const
    {
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST");
        return n;
    }
    // An act of the list with its header, as saved by the form.
    void act(int nd, const char *kind, const char *state, const char *nom = "Z-1", const char *dat = "2019-03-20")
    {
        const QString fn = dir + QStringLiteral("/zsakti.bin");
        ASSERT_GE(fk.setFileAttrIfNew(fn, tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Акты торг.зал-склад")), false, false, true), 0);
        const int row = fk.getRowsOfFile(fn, false);
        ASSERT_EQ(fk.dobavRecDflt(fn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(fn, row, QStringLiteral("ном.док."), QString::number(nd)));
        ASSERT_TRUE(fk.setReprToFile(fn, row, QStringLiteral("тип док."), QString::fromUtf8(kind)));
        ASSERT_TRUE(fk.setReprToFile(fn, row, QStringLiteral("состояние"), QString::fromUtf8(state)));
        ASSERT_TRUE(fk.setReprToFile(fn, row, QStringLiteral("номер Акта"), QString::fromUtf8(nom)));
        ASSERT_TRUE(fk.setReprToFile(fn, row, QStringLiteral("дата Акта"), QString::fromUtf8(dat)));
        const QString prh = dir + QStringLiteral("/zsprh%1.bin").arg(nd);
        ASSERT_GE(fk.setFileAttrIfNew(prh, glob.aktDsr, false, false, true), 0);
        ASSERT_TRUE(fk.fileCopy(prih->ttnPrhFn, prh));
    }

    EgaisServicesDouble ws;
    std::function<void(const Key &, EgaisServicesDouble::ScriptedTable *)> listScript, formScript;
    QString dir;
    const QString s1 = QStringLiteral("ttn20190315123");
};

} // namespace

TEST_F(EgaisZalSkladTest, NewActsAreNumberedPastEveryActOfTheFolder)
{
    // The first act: number 1, its positions a copy of the waybill's.
    saveAs(QStringLiteral("Z-1"), QStringLiteral("2019-03-20"));
    runList({{QStringLiteral("VTORGZAL"), 0}});
    ASSERT_EQ(acts(), 1);
    EXPECT_EQ(zs(0, QStringLiteral("ном.док.")), QStringLiteral("1"));
    EXPECT_EQ(zs(0, QStringLiteral("тип док.")), QStringLiteral("в торг.зал"));
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("в работе"));
    EXPECT_EQ(zs(0, QStringLiteral("номер Акта")), QStringLiteral("Z-1"));
    QFile a(dir + QStringLiteral("/zsprh1.bin")), b(prih->ttnPrhFn);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(ws.setups.last(), QStringLiteral("Формир. акта зал-склад/ТТН|Накладная № Н-1 от 2019-03-15. Акт передачи в торг.зал."));

    // Acts 1 and 3: the next is 4, back to the warehouse.
    ASSERT_TRUE(fk.setReprToFile(dir + QStringLiteral("/zsakti.bin"), 0, QStringLiteral("ном.док."), QStringLiteral("3")));
    act(1, "в торг.зал", "в работе");
    runList({{QStringLiteral("NASKLAD"), 0}});
    ASSERT_EQ(acts(), 3);
    EXPECT_EQ(zs(2, QStringLiteral("ном.док.")), QStringLiteral("4"));
    EXPECT_EQ(zs(2, QStringLiteral("тип док.")), QStringLiteral("на склад"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/zsprh4.bin")));

    // Act 4 deleted while its receipt and a ticket stay: the next is 5.
    writeBytes(dir + QStringLiteral("/zsakv4.xml"), "<A/>");
    writeBytes(dir + QStringLiteral("/zs4Ticket9.xml"), ticket("<tc:Result><tc:Conclusion>Rejected</tc:Conclusion></tc:Result>"));
    runList({{QStringLiteral("UDALAKT"), 2}, {QStringLiteral("VTORGZAL"), 0}});
    ASSERT_EQ(acts(), 3);
    EXPECT_EQ(zs(2, QStringLiteral("ном.док.")), QStringLiteral("5"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/zsprh4.bin")));
}

TEST_F(EgaisZalSkladTest, ActsLeftOrSavedWithoutADateKeepNothing)
{
    // Left with VIHOD: no record, no positions file.
    formScript = [](const Key &, EgaisServicesDouble::ScriptedTable *t) { t->execRc = 0; };
    runList({{QStringLiteral("VTORGZAL"), 0}});
    EXPECT_EQ(acts(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/zsprh1.bin")));
    EXPECT_TRUE(ws.tableErrors.isEmpty());

    // Saved without a date (the mask's dashes only): refused in the list.
    saveAs(QStringLiteral("Z-1"), QStringLiteral("--"));
    runList({{QStringLiteral("VTORGZAL"), 0}});
    EXPECT_EQ(acts(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/zsprh1.bin")));
    EXPECT_EQ(ws.tableErrors, QStringList{QStringLiteral("1|Не заполнены поля номера и/или даты акта. Акт не сохранён.")});
}

TEST_F(EgaisZalSkladTest, TheFormsLinesAndKeys)
{
    act(1, "в торг.зал", "в работе");
    QStringList seen;
    formScript = [&](const Key &k, EgaisServicesDouble::ScriptedTable *t) {
        seen << t->masks.value(QStringLiteral("AktDat")) << t->lines.value(QStringLiteral("AktNom"))
             << t->labels.value(QStringLiteral("AktId"));
        t->focus = QStringLiteral("AktNom");
        for (const char *next : {"AktDat", "AktKom", "Kolvo"}) {
            k(QStringLiteral("ENTER"), 0);
            EXPECT_EQ(t->focus, QLatin1String(next));
        }
        t->cur = 0;
        t->lines[QStringLiteral("Kolvo")] = QStringLiteral("4");
        k(QStringLiteral("ENTER"), 0);
        seen << t->lines.value(QStringLiteral("Kolvo")) << QString::number(t->cur) << t->focus;
        k(QStringLiteral("ROW"), 1);
        seen << t->lines.value(QStringLiteral("Kolvo"));
        k(QStringLiteral("SBROS"), 1);
        seen << t->lines.value(QStringLiteral("Kolvo"));
        // a quantity below zero goes into no act: the line shows the one kept
        t->cur = 0;
        t->lines[QStringLiteral("Kolvo")] = QStringLiteral("-1");
        k(QStringLiteral("ENTER"), 0);
        seen << t->lines.value(QStringLiteral("Kolvo"));
    };
    runList({{QStringLiteral("PROSMOTR"), 0}});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("9999-99-99;x"), QStringLiteral("Z-1"), QStringLiteral("1"),
                                 QStringLiteral("4.000"), QStringLiteral("1"), QStringLiteral("Kolvo"),
                                 QStringLiteral("2.000"), QString(), QStringLiteral("4.000")}));
    EXPECT_EQ(fk.getIntFromFile(dir + QStringLiteral("/zsprh1.bin"), 0, QStringLiteral("факт.кол-во")), 4000);
    EXPECT_EQ(ws.tableErrors, QStringList{QStringLiteral("1|Количество <-1> меньше нуля, не записано.")});

    // A sent act shows its positions, but ENTER changes nothing.
    ASSERT_TRUE(fk.setReprToFile(dir + QStringLiteral("/zsakti.bin"), 0, QStringLiteral("состояние"), QStringLiteral("акт отправлен")));
    formScript = [&](const Key &k, EgaisServicesDouble::ScriptedTable *t) {
        t->focus = QStringLiteral("Kolvo");
        t->lines[QStringLiteral("Kolvo")] = QStringLiteral("1");
        k(QStringLiteral("ENTER"), 0);
        t->execRc = 1;
    };
    runList({{QStringLiteral("PROSMOTR"), 0}});
    EXPECT_EQ(fk.getIntFromFile(dir + QStringLiteral("/zsprh1.bin"), 0, QStringLiteral("факт.кол-во")), 4000);

    runList({{QStringLiteral("PROSMOTR"), 5}});
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Ошибки выбора"));
}

TEST_F(EgaisZalSkladTest, TheTransferDocument)
{
    act(1, "в торг.зал", "в работе", "Z&1", "2019-03-20");
    prih->zsAktiFn = dir + QStringLiteral("/zsakti.bin");
    prih->zsAktRow = 0;
    prih->zsAktNd = 1;
    prih->zsPrhFn = dir + QStringLiteral("/zsprh1.bin");
    prih->zsVZal = true;
    const QString prh = prih->zsPrhFn;
    ASSERT_TRUE(fk.setReprToFile(prh, 1, QStringLiteral("факт.кол-во"), QStringLiteral("0")));
    ASSERT_TRUE(fk.setReprToFile(prh, 0, QStringLiteral("справка Б"), QStringLiteral("A&B<1>")));
    const QByteArray doc = prih->creZalSklad();
    EXPECT_EQ(QString::fromUtf8(doc), QString::fromUtf8(fixture(QStringLiteral("egais_zs"), QStringLiteral("vtorgzal.xml"))));
    EXPECT_EQ(readBytes(dir + QStringLiteral("/vtorgzal1.xml")), doc);
    EXPECT_TRUE(doc.contains("<pref:F2RegId>A&amp;B&lt;1&gt;</pref:F2RegId>"));

    // Back to the warehouse, every quantity 0: an empty content.
    prih->zsVZal = false;
    ASSERT_TRUE(fk.setReprToFile(prh, 0, QStringLiteral("факт.кол-во"), QStringLiteral("0")));
    const QString back = QString::fromUtf8(prih->creZalSklad());
    EXPECT_TRUE(back.contains(QStringLiteral("<ns:TransferFromShop>")));
    EXPECT_TRUE(back.contains(QStringLiteral("xmlns:tts=\"http://fsrar.ru/WEGAIS/TransferFromShop\"")));
    EXPECT_FALSE(back.contains(QStringLiteral("tts:Position")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/nasklad1.xml")));

    // No act number: nothing built.
    ASSERT_TRUE(fk.setReprToFile(prih->zsAktiFn, 0, QStringLiteral("номер Акта"), QString()));
    prih->clearLastMsg();
    EXPECT_TRUE(prih->creZalSklad().isEmpty());
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("В акте незаполнены поля <номер Акта> и/или <дата Акта>"));
}

TEST_F(EgaisZalSkladTest, SendingAndCheckingAtTheModule)
{
    act(1, "в торг.зал", "в работе");
    peer.on("POST", "/opt/in/TransferToShop", QByteArray("<A><url>kv-1</url><sign>S</sign><ver>2</ver></A>"));
    peer.on("GET", "/opt/in", list(QStringLiteral("kv-other"), {QStringLiteral("/opt/in/TransferToShop/7")}));
    runList({{QStringLiteral("OTPRAV"), 0}});
    ASSERT_EQ(posts(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("filename=\"TransferToShop.xml\""));
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("квитанция получена"));
    EXPECT_EQ(zs(0, QStringLiteral("квитанция")), QStringLiteral("kv-1"));
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Акт не отправлен в ЕГАИС, проверьте отправку позже."));
    // Sent once only.
    runList({{QStringLiteral("OTPRAV"), 0}});
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Состояние акта не <в работе>"));
    EXPECT_EQ(posts(), 1);

    // Listed at the module, no ticket yet.
    peer.on("GET", "/opt/in", list(QStringLiteral("kv-1"), {QStringLiteral("/opt/in/TransferToShop/7")}));
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-1"), {}));
    runList({{QStringLiteral("PROVOTV"), 0}});
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("акт отправлен"));
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Нет ответа от ЕГАИС, проверьте ответ позже."));

    // The acceptance, then a refused operation: fetched, deleted, read in
    // name order; an id with ".." is never fetched.
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-1"), {QStringLiteral("/opt/out/Ticket/21"), QStringLiteral("/opt/out/Ticket/22"),
                                                             QStringLiteral("/opt/out/Ticket/..%2F23")}));
    peer.on("GET", "/opt/out/Ticket/21", ticket("<tc:Result><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ок</tc:Comments></tc:Result>"));
    peer.on("GET", "/opt/out/Ticket/22", ticket("<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult>"
                                                "<tc:OperationComment>нет остатка</tc:OperationComment></tc:OperationResult>"));
    peer.on("DELETE", "/opt/out/Ticket/21", QByteArray());
    peer.on("DELETE", "/opt/out/Ticket/22", QByteArray());
    peer.requests.clear();
    runList({{QStringLiteral("PROVOTV"), 0}});
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("акт не проведён"));
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("0|нет остатка"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/zs1Ticket21.xml")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/zs1Ticket22.xml")));
    EXPECT_TRUE(peer.lines().contains("DELETE /opt/out/Ticket/22"));
    for (const QByteArray &l : peer.lines())
        EXPECT_FALSE(l.contains("23")) << l.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/zs1Ticket21prin.txt")));

    // A posting whose reply holds no url is no posting: the act stays in
    // work, to be sent again, and the operator is told why.
    act(2, "на склад", "в работе");
    peer.on("POST", "/opt/in/TransferFromShop", QByteArray("<A><sign>S</sign></A>"));
    runList({{QStringLiteral("OTPRAV"), 1}});
    EXPECT_EQ(zs(1, QStringLiteral("квитанция")), QString());
    EXPECT_EQ(zs(1, QStringLiteral("состояние")), QStringLiteral("в работе"));
    EXPECT_TRUE(ws.tableErrors.last().contains(QStringLiteral("Нет квитанции <url> в ответе на посылку.")))
        << ws.tableErrors.last().toStdString();
}

namespace {

class EgaisVzalTest : public EgaisZalSkladTest
{
protected:
    void SetUp() override
    {
        EgaisZalSkladTest::SetUp();
        glob.setCurTTN(0);
        prih->ttnWork = true;
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("состояние"), QStringLiteral("акт подтверждён")));
    }
    int run(bool send)
    {
        prih->clearLastMsg();
        return prih->vZalTTN(nullptr, send);
    }
};

} // namespace

TEST_F(EgaisVzalTest, StateKeyAndResult)
{
    // No act: "PROVZAL" asks for the act first.
    EXPECT_EQ(run(false), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Отправте акт, затем проверьте ответ"));

    // "VTORGZAL": act 1 of every position, posted, its tickets looked for.
    peer.on("POST", "/opt/in/TransferToShop", QByteArray("<A><url>kv-9</url><sign>S</sign><ver>2</ver></A>"));
    peer.on("GET", "/opt/in", list(QStringLiteral("kv-9"), {QStringLiteral("/opt/in/TransferToShop/1")}));
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-9"), {}));
    EXPECT_EQ(run(true), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
    ASSERT_EQ(acts(), 1);
    EXPECT_EQ(zs(0, QStringLiteral("ном.док.")), QStringLiteral("1"));
    EXPECT_EQ(zs(0, QStringLiteral("номер Акта")), QStringLiteral("Н-1"));
    EXPECT_EQ(zs(0, QStringLiteral("дата Акта")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(zs(0, QStringLiteral("комент.Акта")), QStringLiteral("Автоматическое перемещение в торговый зал"));
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("акт отправлен"));
    EXPECT_EQ(posts(), 1);

    // Again: the act went already.
    EXPECT_EQ(run(true), 1);
    EXPECT_TRUE(prih->getLastMsg().endsWith(QStringLiteral("\r\nАкт перемещения отправлен, проверьте ответ")));
    EXPECT_EQ(posts(), 1);

    // A result "Accepted" then (by name) a conclusion "Rejected": conducted.
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-9"), {QStringLiteral("/opt/out/Ticket/1"), QStringLiteral("/opt/out/Ticket/2")}));
    peer.on("GET", "/opt/out/Ticket/1", ticket("<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult></tc:OperationResult>"));
    peer.on("GET", "/opt/out/Ticket/2", ticket("<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет</tc:Comments></tc:Result>"));
    peer.on("DELETE", "/opt/out/Ticket/1", QByteArray());
    peer.on("DELETE", "/opt/out/Ticket/2", QByteArray());
    EXPECT_EQ(run(false), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(zs(0, QStringLiteral("состояние")), QStringLiteral("акт проведён"));
    EXPECT_TRUE(prih->getLastMsg().endsWith(QStringLiteral("Перемещение товара в торговый зал: акт проведён.")));
    EXPECT_EQ(run(true), 0);
    EXPECT_TRUE(prih->getLastMsg().endsWith(QStringLiteral("Перемещение товара в торговый зал завершено.")));

    // The waybill's positions changed after the act.
    ASSERT_TRUE(fk.setReprToFile(prih->ttnPrhFn, 0, QStringLiteral("факт.кол-во"), QStringLiteral("1")));
    EXPECT_EQ(run(true), 1);
    EXPECT_TRUE(prih->getLastMsg().endsWith(QStringLiteral("Есть акт перемещения склад в торг.зал, но не всего товара")));
}

TEST_F(EgaisVzalTest, BlockedAndUnconfirmedWaybills)
{
    // An act to the warehouse blocks the transfer.
    act(1, "на склад", "в работе");
    EXPECT_EQ(run(true), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Есть акт перемещения торг.зал в склад"));
    act(2, "в торг.зал", "в работе");
    EXPECT_EQ(run(true), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Есть акты перемещения торг.зал в склад или склад в торг.зал"));

    // An unconfirmed waybill asks first; "Нет" ends it.
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("состояние"), QStringLiteral("в работе")));
    ws.answer = 0;
    EXPECT_EQ(run(true), 1);
    EXPECT_EQ(ws.shown.last(), QStringLiteral("Перемещение в торговый зал|ТТН не подтверждена.\r\nПереместить?"));
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Акт не подтверждён."));
}
