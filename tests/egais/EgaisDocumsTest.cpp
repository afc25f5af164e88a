// The administrator's EGAIS menu started as the program starts it, against
// the loopback transport module: its reports, the documents menu reaching
// the waybill list and the hall's rests request, the link test.
#include "egais/EgaisDocums.h"
#include "egais/EgaisPrihAlk.h"
#include "egais/EgaisZsoEnv.h"
#include "fiscal/FiscReg.h"
#include "support/FailingFs.h"

#include <QMap>

using namespace z7test;

namespace {

// Menus that pick their items by name, in order, and keep what each answered.
class MenuServices : public EgaisServicesDouble
{
public:
    // Plays back the picks scripted for this title: each name becomes its index in items, onEnter
    // runs with that index, and the answer is kept as name|code|text. A title with no script gets
    // an empty list, so the menu is noted and left at once with 0.
    int menu(QWidget *, const QString &title, const QStringList &items, MenuFn onEnter) override
    {
        // Titles are noted on the way in and answers on the way out. When a pick opens a further
        // menu, this method is entered again, so the outer title comes first in menus but the
        // inner answer comes first in answers.
        menus << title;
        for (const QString &pick : picks.value(title)) {
            // A name that is not among the items gives index -1, and it is passed on as it is. The
            // alcohol directories test depends on this to reach the menu's answer to a bad row.
            const TypeErrText_ e = onEnter(items.indexOf(pick), nullptr);
            answers << QStringLiteral("%1|%2|%3").arg(pick).arg(e.code).arg(e.text);
        }
        return 0;
    }
    // Menu title to the names to pick in it, in order. The key must equal the title exactly as the
    // menu shows it, full stop included.
    QMap<QString, QStringList> picks;
    QStringList menus, answers;
};

// Adds to the base environment a scripted menu and the terminal setting that turns EGAIS documents
// on. The tests then drive EgaisDocums through its reports or call its steps directly.
class EgaisDocumsTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(pegaisprihalk);
        // Set before startAll so that the services are already the double when the start-up runs.
        // The static pointer refers to a member of this fixture, so TearDown must clear it before
        // the member dies.
        EgaisWinServices::services = &ms;
        ASSERT_TRUE(startAll());
        // EGAIS documents switched on in the terminal settings.
        nt.dsrSfp = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        ASSERT_TRUE(nt.dsrSfp);
        nt.fnSfp = g.path(QStringLiteral("prm/sfp_test.bin"));
        // The file gets its description first, then a default record, then the one changed field.
        // nastrterm is pointed at the settings only after all three have worked; a failed ASSERT
        // here ends SetUp and the test body is not run.
        ASSERT_GE(fk.setFileAttr(nt.fnSfp, nt.dsrSfp, false, true, true), 0);
        ASSERT_EQ(fk.creFileDflt(nt.fnSfp), 0);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:документы"), QStringLiteral("+")));
        nastrterm = &nt;
    }
    // Runs even when SetUp failed half way, so the static pointer does not outlive ms.
    void TearDown() override { EgaisWinServices::services = nullptr; }

    MenuServices ms;
};

} // namespace

// Goes through one documents menu four times with different scripts: the waybill intake with the
// hall's rests request, putting on balance, and the warehouse's move, then asks for the tare
// reports by name.
TEST_F(EgaisDocumsTest, MenuReachesTheWaybillListAndTheHallRestsRequest)
{
    EgaisDocums docs;
    ASSERT_TRUE(docs.init()) << docs.getLastMsg().toStdString();
    // Checked apart from init, because the stock object has its own readiness flag and docs.zsOst
    // is dereferenced further down.
    ASSERT_TRUE(docs.zsOstOk) << docs.getLastMsg().toStdString();
    QStringList reports;
    docs.getReports(&reports);
    ASSERT_EQ(reports.size(), 10);
    EXPECT_EQ(reports.first(), QStringLiteral("ЕГАИС: Проведение документов"));

    // One waybill waits in the module; the hall's request is taken.
    const QString wbPath = QStringLiteral("/opt/out/WAYBILL_v4/123");
    // These routes make up one exchange: the list names the waybill by its full address at the
    // peer, the GET gives its body and the DELETE lets it be taken off. The POST route below gives
    // the request its receipt, kv-1.
    peer.on("GET", "/opt/out",
            QStringLiteral("<?xml version=\"1.0\"?><A><url>%1</url></A>").arg(peer.url(wbPath)).toUtf8());
    peer.on("GET", wbPath.toUtf8(), fixture(QStringLiteral("egais_prih"), QStringLiteral("WAYBILL_v4123.xml")));
    peer.on("DELETE", wbPath.toUtf8(), QByteArray());
    peer.on("POST", "/opt/in/QueryRestsShop_v2",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>kv-1</url><sign>S</sign><ver>2</ver></A>");
    const QString hall = QStringLiteral("Торг. зал. Операции с остатками");
    // Both picks are made in a single visit to the outer menu: first the waybill intake, then the
    // hall item, whose text is also the title of the menu it opens.
    ms.picks[QStringLiteral("ЕГАИС: Проведение документов")] = QStringList{QStringLiteral("Приём ТТН"), hall};
    ms.picks[QStringLiteral("Торг. зал. Операции с остатками")] = QStringList{QStringLiteral("Запрос остатков")};
    ms.tableRc = 0;
    // The waybill list opens a table as well, so the key is pressed only when the latest heading
    // holds the rests request's part. "Зал/Запрос остатков/Запросы|..." matches, "Приём
    // алкоголя/ТТН|..." does not.
    ms.onTableExec = [this](EgaisServicesDouble::ScriptedTable *) {
        if (ms.setups.last().contains(QStringLiteral("/Запрос остатков/")))
            ms.tableKey(QStringLiteral("ZAPROST"), 0);
    };

    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Проведение документов"), nullptr), 0);
    EXPECT_EQ(ms.menus, (QStringList{QStringLiteral("ЕГАИС: Проведение документов"), hall}));
    // An ASSERT, since first() and last() below need a filled list; two windows are expected, the
    // waybill list and the requests table.
    ASSERT_GE(ms.setups.size(), 2);
    EXPECT_EQ(ms.setups.first(), QStringLiteral("Приём алкоголя/ТТН|Список текущих накладных: 1"));
    EXPECT_EQ(ms.setups.last(), QStringLiteral("Зал/Запрос остатков/Запросы|Зал. Запросы по остаткам."));
    // The intake is picked first and opens no scripted menu of its own, so its answer stands ahead
    // of those from the hall.
    EXPECT_EQ(ms.answers.first(), QStringLiteral("Приём ТТН|0|"));
    bool posted = false;
    for (const UtmRequest &r : peer.requests)
        posted = posted || (r.method == "POST" && r.path == "/opt/in/QueryRestsShop_v2");
    EXPECT_TRUE(posted);
    // The request must also be on record: the url from the module's reply to the POST, kv-1, is
    // expected in the receipt field of record 0. The value is trimmed before it is compared.
    const QString akti = QStringLiteral("%1/ost1/akti.bin").arg(docs.zsOst->zsDirPath);
    ASSERT_GE(fk.setFileAttrIfNew(akti, pZsZaprosiDsr, false, false, true), 0);
    EXPECT_EQ(fk.getReprFromFile(akti, 0, QStringLiteral("квитанция"), QString()).trimmed(), QStringLiteral("kv-1"));
    // Putting on balance opens its acts window.
    ms.menus.clear();
    // The double only ever appends, so the answers are emptied to make first() mean this run. The
    // setups are not emptied, which is why the window is checked through last().
    ms.answers.clear();
    ms.picks[hall] = QStringList{QStringLiteral("Постановка на баланс")};
    ms.picks[QStringLiteral("ЕГАИС: Проведение документов")] = QStringList{hall};
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Проведение документов"), nullptr), 0);
    // The outer menu now picks only the hall, and the inner pick finishes before the outer one, so
    // the first answer is the inner one.
    EXPECT_EQ(ms.answers.first(), QStringLiteral("Постановка на баланс|0|"));
    EXPECT_EQ(ms.setups.last(), QStringLiteral("Постановка на баланс/Акты|Зал. Постановка на баланс. Актов: 0"));
    // The warehouse's move to the hall is the stock object's: without an
    // answered warehouse rests request it says so.
    const QString sklad = QStringLiteral("Склад. Операции с остатками");
    ms.answers.clear();
    ms.picks[sklad] = QStringList{QStringLiteral("Перемещение в торг.зал")};
    ms.picks[QStringLiteral("ЕГАИС: Проведение документов")] = QStringList{sklad};
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Проведение документов"), nullptr), 0);
    // Code 1 together with the text shows that the refusal came back through both menus as an
    // answer, without a window being needed to tell it.
    EXPECT_EQ(ms.answers.first().toStdString(), "Перемещение в торг.зал|1|Нет полученных остатков");
    // The check of the tare acts is the stock object's: with no act there is
    // nothing to check.
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Вскрытие тары: проверка актов"), nullptr), 0)
        << docs.getLastMsg().toStdString();
    // Viewing differs from checking: with no acts the check succeeds with 0, while the view has
    // nothing to open and answers 1.
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Вскрытие тары: просмотр актов"), nullptr), 1);
}

// Fixes the return codes of execReport: 4 for a name that is not its own, 3 for its own report
// before init, and 0 or 1 for a report that ran.
TEST_F(EgaisDocumsTest, ReportsAnswerByNameAndState)
{
    EgaisDocums idle;
    // A marker text, so that the check after the foreign report can tell an untouched message from
    // one that was emptied.
    idle.lastMsgText = QStringLiteral("before");
    EXPECT_EQ(idle.execReport(QStringLiteral("X-отчёт"), nullptr), 4);
    EXPECT_EQ(idle.getLastMsg(), QStringLiteral("before"));
    // Never started: every report of its own answers 3.
    EXPECT_EQ(idle.execReport(QStringLiteral("Тест ЕГАИС"), nullptr), 3);

    EgaisDocums docs;
    ASSERT_TRUE(docs.init());
    // Each reply is built by a lambda called on the spot, which sets one field and leaves the
    // others of UtmReply at their defaults.
    const struct {
        const char *what;
        UtmReply reply;
        int rc;
        const char *lastLine;
    } cases[] = {
        {"answers", [] { UtmReply r; r.body = "<A><CAType>x</CAType></A>"; return r; }(), 0, "Связь с ЕГАИС установлена"},
        {"hangs up", [] { UtmReply r; r.hangUp = true; return r; }(), 1, "Связь с ЕГАИС не установлена"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The path is registered anew for each case and the same docs object is kept, so the
        // hang-up must be reported even though the call before it succeeded.
        peer.on("GET", "/diagnosis", c.reply);
        EXPECT_EQ(docs.execReport(QStringLiteral("Тест ЕГАИС"), nullptr), c.rc);
        // The message may hold several lines joined by CR LF, and only the last one gives the
        // outcome. Splitting a text without a separator yields the whole text, so a one-line
        // message works too.
        EXPECT_EQ(docs.getLastMsg().split(QStringLiteral("\r\n")).last(), QString::fromUtf8(c.lastLine))
            << docs.getLastMsg().toStdString();
    }
}

// Feeds the version checks one ticket line at a time and watches three things: the return code,
// the last line of the message and whether the waybill version in the exchange settings has moved.
TEST_F(EgaisDocumsTest, VersionChecksReadTheReplyLine)
{
    EgaisDocums docs;
    ASSERT_TRUE(docs.init());
    peer.on("GET", "/opt/out",
            QStringLiteral("<?xml version=\"1.0\"?><A><url>%1</url></A>").arg(peer.url(QStringLiteral("/opt/out/Ticket/6"))).toUtf8());
    // The name joins the last two parts of the address: /opt/out/Ticket/6 gives Ticket6.txt. The
    // test writes the reply line straight into this file and registers no route for the ticket
    // itself.
    const QString txt = glob.prhDir + QStringLiteral("Ticket6.txt");
    const QString obmen = glob.obmenFn;
    // Reads the setting afresh at each call, so one lambda serves to look at it after every case.
    const auto field = [&] {
        return fk.getReprFromFile(obmen, 0, QStringLiteral("версия протокола для ТТН"), QString()).trimmed();
    };
    ASSERT_TRUE(fk.setReprToFile(obmen, 0, QStringLiteral("версия протокола для ТТН"), QStringLiteral("третья")));
    // The first line shows that the name is matched whatever its case. The third lacks the leading
    // "#" and the fourth stops after Accepted, and both must count as no answer, not as a refusal.
    const struct {
        const char *line;
        int rc;
        const char *last;
    } cases[] = {
        {"#infoversionttn;Accepted;ok;", 0, "Перезапустите программу."},
        {"#InfoVersionTTN;Rejected;нет;", 1,
         "Возможно надо установить четвёртую версию протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН."},
        // Malformed replies are passed over by the client: no answer.
        {"InfoVersionTTN;Accepted;ok;", 1, "Отчёт <Проверка перехода на четвёртую версию>: Нет ответа."},
        {"#InfoVersionTTN;Accepted", 1, "Отчёт <Проверка перехода на четвёртую версию>: Нет ответа."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Put back for each case, because the accepted reply changes the field to the fourth
        // version and the next case expects to find the third.
        ASSERT_TRUE(fk.setReprToFile(obmen, 0, QStringLiteral("версия протокола для ТТН"), QStringLiteral("третья")));
        writeBytes(txt, QByteArray(c.line) + "\r\n");
        // testToV4 is called directly here, not through execReport, so the report name that the
        // message quotes between < and > has to be set by hand.
        docs.rptName = QStringLiteral("Проверка перехода на четвёртую версию");
        EXPECT_EQ(docs.testToV4(), c.rc) << docs.getLastMsg().toStdString();
        EXPECT_EQ(docs.getLastMsg().split(QStringLiteral("\r\n")).last(), QString::fromUtf8(c.last))
            << docs.getLastMsg().toStdString();
        // Only an accepted reply may switch the version; a refusal or a missing answer must leave
        // the setting alone.
        EXPECT_EQ(field(), c.rc == 0 ? QStringLiteral("четвёртая") : QStringLiteral("третья"));
    }
    // No ticket in the module's list.
    peer.on("GET", "/opt/out", QByteArray("<?xml version=\"1.0\"?><A></A>"));
    EXPECT_EQ(docs.testToV2(), 1);
    EXPECT_TRUE(docs.getLastMsg().endsWith(QStringLiteral("Нет ответа."))) << docs.getLastMsg().toStdString();
    // A broken list is told as broken, not as no answer yet.
    peer.on("GET", "/opt/out",
            QStringLiteral("<?xml version=\"1.0\"?><A><url>%1</url><url>%1")
                .arg(peer.url(QStringLiteral("/opt/out/Ticket/6")))
                .toUtf8());
    // The list breaks off inside its second url element, so it is not well-formed XML. A single
    // arg() fills both %1 marks, which makes the two addresses the same.
    EXPECT_EQ(docs.testToV2(), 1);
    EXPECT_TRUE(docs.getLastMsg().contains(QStringLiteral("Фильтрация URL: "))) << docs.getLastMsg().toStdString();
    EXPECT_FALSE(docs.getLastMsg().contains(QStringLiteral("Нет ответа."))) << docs.getLastMsg().toStdString();
}

// Covers three separate things on one started object: turning deferred cheques into text, the
// readers of replies, and the answers of the alcohol directories menu.
TEST_F(EgaisDocumsTest, DeferredChequesRepliesAndTheAlcoholMenu)
{
    EgaisDocums docs;
    ASSERT_TRUE(docs.init());
    // The deferred cheques' folder without cheques.
    const QString sup = sa.getBinFileSubdir(QString(), QStringLiteral("ЕГАИС:отложенные чеки"));
    // With an empty name the cheques' folder would be the work folder itself, so the test stops
    // here.
    ASSERT_FALSE(sup.isEmpty());
    QDir().mkpath(srabPath + QLatin1Char('/') + sup);
    EXPECT_EQ(docs.execReport(QStringLiteral("Все SUP-чеки в техт"), nullptr), 1);
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("SUP-чеки: нет отложенных чеков"));
    // Two deferred cheques: each written out as text beside itself.
    const QString dir = srabPath + QLatin1Char('/') + sup + QLatin1Char('/');
    // Each file holds exactly two journal records of zero bytes. The length is taken from jrn, so
    // it follows the journal's layout.
    for (const char *f : {"a1.sup.bin", "b2.sup.bin"})
        writeBytes(dir + QLatin1String(f), QByteArray(jrn->recLen * 2, '\0'));
    EXPECT_EQ(docs.execReport(QStringLiteral("Все SUP-чеки в техт"), nullptr), 0) << docs.getLastMsg().toStdString();
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("SUP-чеки преобразованы в текстовый вид"));
    // Only the last ending changes: a1.sup.bin becomes a1.sup.txt.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("a1.sup.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("b2.sup.txt")));
    {
        // A work folder whose name holds ".bin": the texts still go beside
        // the cheques; a text that cannot be written is told.
        const QString keptSrab = srabPath;
        // Changing each ".bin" in the full path would aim at w.txt/.../a1.sup.txt, in a folder
        // that was not made. Only the file's own ending may change.
        srabPath = g.path(QStringLiteral("w.bin"));
        const QString wdir = srabPath + QLatin1Char('/') + sup + QLatin1Char('/');
        QDir().mkpath(wdir);
        for (const char *f : {"a1.sup.bin", "b2.sup.bin"})
            writeBytes(wdir + QLatin1String(f), QByteArray(jrn->recLen * 2, '\0'));
        // Results are gathered in locals and checked after srabPath has its old value again, so no
        // check runs while the folder is switched.
        const int good = docs.execReport(QStringLiteral("Все SUP-чеки в техт"), nullptr);
        const QString goodMsg = docs.getLastMsg();
        const bool beside = QFileInfo::exists(wdir + QStringLiteral("a1.sup.txt"));
        // Neither 0 nor 1, so if the obstacle below cannot be set up the later check fails and
        // does not pass by chance.
        int bad = -1;
        QString badMsg;
        {
            // Only b2 is blocked, so the run is a partial failure. The obstacle lasts to the end
            // of this block.
            FailingPath blocked(wdir + QStringLiteral("b2.sup.txt"), FsFailure::FolderInPlace);
            if (blocked.ready()) {
                bad = docs.execReport(QStringLiteral("Все SUP-чеки в техт"), nullptr);
                badMsg = docs.getLastMsg();
            }
        }
        srabPath = keptSrab;
        EXPECT_EQ(good, 0) << goodMsg.toStdString();
        EXPECT_TRUE(beside);
        EXPECT_EQ(bad, 1);
        // wdir ends with a slash, so the message is expected to give the cheque's bare name and
        // then the full path of the text.
        EXPECT_TRUE(badMsg.contains(QStringLiteral("SUP-чек b2.sup.bin: не записан файл %1b2.sup.txt").arg(wdir)))
            << badMsg.toStdString();
        // One failed cheque is enough for code 1, and the summary line comes after the line about
        // that cheque.
        EXPECT_TRUE(badMsg.endsWith(QStringLiteral("Не все SUP-чеки преобразованы в текстовый вид")))
            << badMsg.toStdString();
    }

    // Readers of replies: a document of another type leaves the outputs.
    const QString base = g.path(QStringLiteral("reply"));
    // The readers take the path without its ending, so the file is written as reply.xml while base
    // stays "reply".
    writeBytes(base + QStringLiteral(".xml"),
               "<?xml version=\"1.0\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\"><ns:Document>"
               "<ns:ReplyRests_v2><x/></ns:ReplyRests_v2></ns:Document></ns:Documents>");
    // Each output starts with a text of its own. Joined they read "keepcdm", so a single
    // comparison shows that neither reader touched any of them.
    QString regId = QStringLiteral("keep"), c1 = QStringLiteral("c"), c2 = QStringLiteral("d");
    QStringList marks{QStringLiteral("m")};
    EXPECT_FALSE(docs.razbReplyRestBCode(base, &regId, &marks));
    EXPECT_FALSE(docs.getTicQueryRestBCode(base, &c1, &c2));
    EXPECT_EQ(regId + c1 + c2 + marks.join(QString()), QStringLiteral("keepcdm"));
    // Here true means failure: a file that cannot be read gives true and a message, whereas a
    // readable document of another type gives false.
    EXPECT_TRUE(docs.razbReplyRestBCode(g.path(QStringLiteral("none")), &regId, &marks));
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("Ошибка xml-файла %1").arg(g.path(QStringLiteral("none"))));

    // The alcohol directories menu: the waybills' marks, register 3, and a
    // row past the end.
    const QString title = QStringLiteral("ЕГАИС: Справочники алкоголя.");
    ms.picks[title] = QStringList{QStringLiteral("Получение марок из ТТН"), QStringLiteral("Регистр 3. Справочник марок"),
                                  QStringLiteral("Зал. Справочник пива"), QStringLiteral("Регистр 3. Справочник алкоголя"),
                                  QStringLiteral("нет такого")};
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Справочники алкоголя"), nullptr), 0);
    // The whole list is compared, so order and count matter too. Empty directories answer 1 with a
    // text, and the name that is not in the menu arrives as -1 and gets the program error.
    EXPECT_EQ(ms.answers, (QStringList{QStringLiteral("Получение марок из ТТН|0|"),
                                       QStringLiteral("Регистр 3. Справочник марок|1|Пустой справочник"),
                                       QStringLiteral("Зал. Справочник пива|0|"),
                                       QStringLiteral("Регистр 3. Справочник алкоголя|1|ЕГАИС. Пустой справочник"),
                                       QStringLiteral("нет такого|1|Ошибка программы")}));
}

// Calls testFunk three times: with an empty folder, with a prepared act, and after the act was
// posted. The files named t1_ carry the state from one call to the next.
TEST_F(EgaisDocumsTest, TheDebugPostOfAPreparedAct)
{
    EgaisDocums docs;
    ASSERT_TRUE(docs.init());
    const QString dir = srabPath + QStringLiteral("/egaisdbg/");
    QDir().mkpath(dir);
    EXPECT_EQ(docs.testFunk(nullptr), 1);
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("Нет файлов"));
    writeBytes(dir + QStringLiteral("t1_akt.xml"), "<Documents/>");
    // The type names the last part of the address posted to, /opt/in/ActWriteOff_v3. It is written
    // with a line end, which must not get into the address.
    writeBytes(dir + QStringLiteral("t1_tip.txt"), "ActWriteOff_v3\n");
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-d</url><sign>S</sign><ver>2</ver></A>"));
    EXPECT_EQ(docs.testFunk(nullptr), 0) << docs.getLastMsg().toStdString();
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("Акт отправлен"));
    EXPECT_EQ(readBytes(dir + QStringLiteral("t1_url.txt")).trimmed(), QByteArray("kv-d"));
    // Posted: the replies to it are fetched under the test's name.
    const QString path = QStringLiteral("/opt/out/Ticket/4");
    // replyId repeats the receipt kv-d, which ties this ticket to the act posted above.
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-d\">" + peer.url(path).toUtf8() + "</url></A>");
    peer.on("GET", path.toUtf8(), QByteArray("<x/>"));
    peer.on("DELETE", path.toUtf8(), QByteArray());
    EXPECT_EQ(docs.testFunk(nullptr), 0) << docs.getLastMsg().toStdString();
    EXPECT_TRUE(docs.getLastMsg().endsWith(QStringLiteral("Получен ответ."))) << docs.getLastMsg().toStdString();
    // Exactly one reply is stored, under the act's prefix t1_ and with Ticket in its name.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("t1_*Ticket*")}, QDir::Files).size(), 1);
    EXPECT_TRUE(peer.lines().contains("DELETE " + path.toUtf8()));
}

TEST_F(EgaisDocumsTest, TheBeerOfTheLastShiftIsTheStockObjects)
{
    // The test changes the global status of the last shift, so it is handed to the guard first.
    g.keep(lastFrStat);
    EgaisDocums docs;
    ASSERT_TRUE(docs.init()) << docs.getLastMsg().toStdString();
    ASSERT_TRUE(docs.zsOstOk) << docs.getLastMsg().toStdString();
    // The last shift has an act already: its acts view opens.
    lastFrStat.lastShift = 12;
    EgaisZalSkladOst *zs = docs.getZalSkladOst();
    // The name is made of the shift in four digits and the act's number: shift 12, act 1 gives
    // s0012_0001. It must agree with lastShift set above for the act to belong to the last shift.
    const QString akt = zs->pivSmenDir + QStringLiteral("s0012_0001_akt.bin");
    ASSERT_GE(fk.setFileAttrIfNew(akt, zs->alkSpisAktDsr, false, false, true), 0);
    ASSERT_EQ(fk.dobavRecDflt(akt, 1), 0);
    ms.tableRc = 0;
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Списание пива: по последней смене"), nullptr), 0)
        << docs.getLastMsg().toStdString();
    // The list is compared as a whole, so the acts window must be the only one opened. The heading
    // shows the shift without padding and counts the one act.
    EXPECT_EQ(ms.setups, QStringList{QStringLiteral(
                             "АлкогольЗал/Списание пива по журналу смены/Акты|Списание. Смена 12. Актов 1.")});
}

// One act file with one default record is enough for the view to open; the other two reports are
// then asked for in states where they have to refuse.
TEST_F(EgaisDocumsTest, TheOpeningOfTareReportsReachTheStockObject)
{
    g.keep(lastFrStat);
    EgaisDocums docs;
    ASSERT_TRUE(docs.init()) << docs.getLastMsg().toStdString();
    ASSERT_TRUE(docs.zsOst);
    EgaisZalSkladOst &zs = *docs.zsOst;
    const QString akt = zs.vtDir + QStringLiteral("v0012_0001_akt.bin");
    ASSERT_GE(fk.setFileAttrIfNew(akt, zs.alkSpisAktDsr, false, false, true), 0);
    ASSERT_EQ(fk.dobavRecDflt(akt, 1), 0);
    // The document number is made equal to the file's name without its ending part, v0012_0001.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("ном.док."), QStringLiteral("v0012_0001")));
    ms.tableRc = 0;
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Вскрытие тары: просмотр актов"), nullptr), 0)
        << docs.getLastMsg().toStdString();
    EXPECT_EQ(ms.setups.last(), QStringLiteral("АлкогольЗал/Акты вскрытия тары|Акты вскрытия тары. Актов 1"));

    // The option is changed only after the view was checked, so the two reports below run with
    // writing off set to a separate report at the end of the shift.
    ASSERT_TRUE(fk.setReprToFile(alkOptVtFn, 0, QStringLiteral("списание"),
                                 QStringLiteral("в конце смены по отдельному отчёту")));
    lastFrStat.lastShift = 12;
    // Shift 12 does have an act, but its record holds defaults apart from the number and was not
    // marked as rejected here, so there is nothing to repeat.
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Вскрытие тары: повт. списание операций последней смены"), nullptr), 1);
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("Нет отклонённого акта для повторного списания."));
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Вскрытие тары: печать отчёта"), nullptr), 1);
    // The shift number in the text comes from lastFrStat, and this test wrote no journal for shift
    // 12.
    EXPECT_EQ(docs.getLastMsg(), QStringLiteral("Ошибка открытия журнала смены 12"));
}
