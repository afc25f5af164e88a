// The administrator's EGAIS menu started as the program starts it, against
// the loopback transport module: its reports, the documents menu reaching
// the waybill list and the hall's rests request, the link test.
#include "egais/EgaisDocums.h"
#include "egais/EgaisPrihAlk.h"
#include "egais/EgaisZsoEnv.h"

#include <QMap>

using namespace z7test;

namespace {

// Menus that pick their items by name, in order, and keep what each answered.
class MenuServices : public EgaisServicesDouble
{
public:
    int menu(QWidget *, const QString &title, const QStringList &items, MenuFn onEnter) override
    {
        menus << title;
        for (const QString &pick : picks.value(title)) {
            const TypeErrText_ e = onEnter(items.indexOf(pick), nullptr);
            answers << QStringLiteral("%1|%2|%3").arg(pick).arg(e.code).arg(e.text);
        }
        return 0;
    }
    QMap<QString, QStringList> picks;
    QStringList menus, answers;
};

class EgaisDocumsTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(pegaisprihalk);
        EgaisWinServices::services = &ms;
        ASSERT_TRUE(startAll());
        // EGAIS documents switched on in the terminal settings.
        nt.dsrSfp = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        ASSERT_TRUE(nt.dsrSfp);
        nt.fnSfp = g.path(QStringLiteral("prm/sfp_test.bin"));
        fk.setFileAttr(nt.fnSfp, nt.dsrSfp, false, true, true);
        fk.creFileDflt(nt.fnSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:документы"), QStringLiteral("+")));
        nastrterm = &nt;
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }

    MenuServices ms;
};

} // namespace

TEST_F(EgaisDocumsTest, MenuReachesTheWaybillListAndTheHallRestsRequest)
{
    EgaisDocums docs;
    ASSERT_TRUE(docs.init()) << docs.getLastMsg().toStdString();
    ASSERT_TRUE(docs.zsOstOk) << docs.getLastMsg().toStdString();
    QStringList reports;
    docs.getReports(&reports);
    ASSERT_EQ(reports.size(), 10);
    EXPECT_EQ(reports.first(), QStringLiteral("ЕГАИС: Проведение документов"));

    // One waybill waits in the module; the hall's request is taken.
    const QString wbPath = QStringLiteral("/opt/out/WAYBILL_v4/123");
    peer.on("GET", "/opt/out",
            QStringLiteral("<?xml version=\"1.0\"?><A><url>%1</url></A>").arg(peer.url(wbPath)).toUtf8());
    peer.on("GET", wbPath.toUtf8(), fixture(QStringLiteral("egais_prih"), QStringLiteral("WAYBILL_v4123.xml")));
    peer.on("DELETE", wbPath.toUtf8(), QByteArray());
    peer.on("POST", "/opt/in/QueryRestsShop_v2",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>kv-1</url><sign>S</sign><ver>2</ver></A>");
    const QString hall = QStringLiteral("Торг. зал. Операции с остатками");
    ms.picks[QStringLiteral("ЕГАИС: Проведение документов")] = QStringList{QStringLiteral("Приём ТТН"), hall};
    ms.picks[QStringLiteral("Торг. зал. Операции с остатками")] = QStringList{QStringLiteral("Запрос остатков")};
    ms.tableRc = 0;
    ms.onTableExec = [this](EgaisServicesDouble::ScriptedTable *) {
        if (ms.setups.last().contains(QStringLiteral("/Запрос остатков/")))
            ms.tableKey(QStringLiteral("ZAPROST"), 0);
    };

    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Проведение документов"), nullptr), 0);
    EXPECT_EQ(ms.menus, (QStringList{QStringLiteral("ЕГАИС: Проведение документов"), hall}));
    ASSERT_GE(ms.setups.size(), 2);
    EXPECT_EQ(ms.setups.first(), QStringLiteral("Приём алкоголя/ТТН|Список текущих накладных: 1"));
    EXPECT_EQ(ms.setups.last(), QStringLiteral("Зал/Запрос остатков/Запросы|Зал. Запросы по остаткам."));
    EXPECT_EQ(ms.answers.first(), QStringLiteral("Приём ТТН|0|"));
    bool posted = false;
    for (const UtmRequest &r : peer.requests)
        posted = posted || (r.method == "POST" && r.path == "/opt/in/QueryRestsShop_v2");
    EXPECT_TRUE(posted);
    const QString akti = QStringLiteral("%1/ost1/akti.bin").arg(docs.zsOst->zsDirPath);
    fk.setFileAttrIfNew(akti, pZsZaprosiDsr, false, false, true);
    EXPECT_EQ(fk.getReprFromFile(akti, 0, QStringLiteral("квитанция"), QString()).trimmed(), QStringLiteral("kv-1"));
    // Putting on balance opens its acts window.
    ms.menus.clear();
    ms.answers.clear();
    ms.picks[hall] = QStringList{QStringLiteral("Постановка на баланс")};
    ms.picks[QStringLiteral("ЕГАИС: Проведение документов")] = QStringList{hall};
    EXPECT_EQ(docs.execReport(QStringLiteral("ЕГАИС: Проведение документов"), nullptr), 0);
    EXPECT_EQ(ms.answers.first(), QStringLiteral("Постановка на баланс|0|"));
    EXPECT_EQ(ms.setups.last(), QStringLiteral("Постановка на баланс/Акты|Зал. Постановка на баланс. Актов: 0"));
}

TEST_F(EgaisDocumsTest, ReportsAnswerByNameAndState)
{
    EgaisDocums idle;
    idle.lastMsgText = QStringLiteral("before");
    EXPECT_EQ(idle.execReport(QStringLiteral("X-отчёт"), nullptr), 4);
    EXPECT_EQ(idle.getLastMsg(), QStringLiteral("before"));
    // Never started: every report of its own answers 3.
    EXPECT_EQ(idle.execReport(QStringLiteral("Тест ЕГАИС"), nullptr), 3);

    EgaisDocums docs;
    ASSERT_TRUE(docs.init());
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
        peer.on("GET", "/diagnosis", c.reply);
        EXPECT_EQ(docs.execReport(QStringLiteral("Тест ЕГАИС"), nullptr), c.rc);
        EXPECT_EQ(docs.getLastMsg().split(QStringLiteral("\r\n")).last(), QString::fromUtf8(c.lastLine))
            << docs.getLastMsg().toStdString();
    }
}
