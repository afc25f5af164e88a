// The Darizad link: its settings tables and its requests to a loopback cloud.

#include "DarizadTestUtil.h"

#include "net/Http.h"
#include "support/DebugLog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

using namespace z7test;

namespace {

// Drives one Darizad link from its settings rows to finished HTTP requests. The first tests write
// fields of the "Обмен" table with obm() or switch the goods layout with konf(), reload with
// resetTab(), and compare the link's fields, the returned code and text, and the log. The later
// ones send POSTs through request() to a loopback UtmPeer and check the return code, the message
// text and what the peer recorded. State carries over inside a test: table rows stay as last
// written, messages pile up in getLastMsg(), and the peer's request list keeps growing, so the
// order of the steps matters.
class DusDarizadTest : public DarizadEnv {};

TEST_F(DusDarizadTest, StartUpRegistersTheTablesAndTheQueue)
{
    // The goods directory's own choice of layout is gone; the link's is there.
    EXPECT_FALSE(QFileInfo::exists(wd.path(st.stdKfgFn)));
    EXPECT_TRUE(QFileInfo::exists(wd.path(link.stdKonfFn)));
    EXPECT_TRUE(QFileInfo(wd.path(QStringLiteral("/glm"))).isDir());
    EXPECT_EQ(link.glmDir, wd.path(QStringLiteral("/glm")));
    // A missing "Обмен" took the link's default record, owner-only: it holds
    // the password.
    EXPECT_EQ(link.fltTov, QList<int>{1});
    // Mode 0 is the stored choice "заменять только неалкогольные", read back from the file below;
    // "заменять все товары" loads as 1.
    EXPECT_EQ(link.replaceMode, 0);
    EXPECT_EQ(link.pwd, QStringLiteral("demo2961qaz"));
    EXPECT_EQ(link.usr, QString());
    EXPECT_EQ(link.placeId, QStringLiteral("1"));
    EXPECT_EQ(link.urlLoad, QStringLiteral("http://localhost/apiv3/products/get/"));
    EXPECT_EQ(link.urlUnld, QStringLiteral("http://localhost/apiv3/operations/perform/"));
    EXPECT_EQ(link.tmtLoad, 30);
    EXPECT_EQ(link.tmtUnld, 30);
    EXPECT_EQ(fk.getReprFromFile(link.obmFn, 0, QStringLiteral("загрузка справочника товаров"), QStringLiteral("0,r, ")),
              QStringLiteral("заменять только неалкогольные"));
    // Masks out the owner's bits: the test demands that group and others have no access at all and
    // leaves the owner's own rights unchecked.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(wd.path(link.obmFn)) & others, QFileDevice::Permissions());

    // The reports and what the report frame asks of a component.
    QStringList names;
    link.getReports(&names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Глм: Ручная загрузка"), QStringLiteral("Глм: Ручная выгрузка")}));
    // A report name the link does not know must be turned down with 4 before a progress window
    // opens, hence the zero count.
    ProgressRecorder rec;
    EXPECT_EQ(link.execReport(QStringLiteral("Отчёт чужой"), nullptr), 4);
    EXPECT_EQ(rec.opened, 0);
    // Starts as true so that the false seen afterwards must have been written by tstRptFtp().
    bool ftp = true;
    EXPECT_EQ(link.tstRptFtp(names.first(), &ftp), 0);
    EXPECT_FALSE(ftp);
    EXPECT_EQ(link.execPerReport(names.first()), 4);
    EXPECT_EQ(link.term(names.first(), nullptr), 1);
    EXPECT_EQ(link.smenRpt(ParaZI(3, 0)), 0);
}

TEST_F(DusDarizadTest, ExchangeSettings)
{
    const QString flt = QStringLiteral("фильтр справочника товаров");
    // %1 is the element's position counted from 1, %2 the whole text of the field, not just the
    // bad element.
    const QString bad = QStringLiteral("Ошибка: таблица <Обмен>, поле <фильтр справочника товаров>.\r\nЭлемент %1 не число: <%2>.");
    struct Case {
        const char *text;
        QList<int> list;
        int badAt;  // 0 none
    };
    // The words нп and кп stand for 253 and 254, in either letter case. Reading stops at the first
    // element that is not a plain number and keeps what came before: "1,x,2" gives {1} and
    // position 2. A minus sign is refused too, while 0 is accepted. Empty text counts as one empty
    // element, so it fails at position 1.
    const Case cases[] = {
        {"1,2,3,14,15,нп,кп,10,11,12,13", {1, 2, 3, 14, 15, 253, 254, 10, 11, 12, 13}, 0},
        {"1,x,2", {1}, 2},
        {"1,-2", {1}, 2},
        {"", {}, 1},
        {"1,2,кп", {1, 2, 254}, 0},
        {"НП,0", {253, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // 7 is neither of the modes the table can give here, so finding it after the reload proves
        // the field was not touched, although the row asks for mode 1.
        link.replaceMode = 7;
        ASSERT_TRUE(obm(flt, text));
        ASSERT_TRUE(obm(QStringLiteral("загрузка справочника товаров"), QStringLiteral("заменять все товары")));
        const QPair<int, QString> r = link.resetTab(QStringLiteral("Обмен"));
        // A bad list still returns code 0; the error shows in the text alone.
        EXPECT_EQ(r.first, 0);
        EXPECT_EQ(link.fltTov, c.list);
        EXPECT_EQ(r.second, c.badAt ? bad.arg(c.badAt).arg(text) : QString());
        // A bad list leaves the replace mode alone.
        EXPECT_EQ(link.replaceMode, c.badAt ? 7 : 1);
    }

    // Time-outs below a second, proxy port with letters.
    ASSERT_TRUE(obm(flt, QStringLiteral("1")));
    ASSERT_TRUE(obm(QStringLiteral("таймаут загрузки"), QStringLiteral("00:00:00")));
    // One minute five seconds loads as 65, since the time-outs are held in seconds.
    ASSERT_TRUE(obm(QStringLiteral("таймаут выгрузки"), QStringLiteral("00:01:05")));
    // A port with a letter in it becomes 0 as a whole; the leading 80 is not kept.
    ASSERT_TRUE(obm(QStringLiteral("прокси-порт"), QStringLiteral("80a")));
    ASSERT_TRUE(obm(QStringLiteral("прокси-сервер"), QStringLiteral("  proxy.local ")));
    // The message list is static, so it is emptied before the reload to leave out messages from
    // earlier ones.
    SysLog::loadMsgList.clear();
    // The replaced time-out is reported to the log alone: the result stays 0 with an empty text.
    EXPECT_EQ(link.resetTab(QStringLiteral("Обмен")), qMakePair(0, QString()));
    EXPECT_EQ(link.tmtLoad, 30);
    EXPECT_EQ(link.tmtUnld, 65);
    EXPECT_EQ(link.proxyPort, 0);
    EXPECT_EQ(link.proxyHost, QStringLiteral("proxy.local"));
    EXPECT_TRUE(SysLog::loadMsgList.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Таблица <Обмен>, поле  <таймаут загрузки>; Установлено в <30>.")));
    EXPECT_EQ(link.replaceMode, 1);

    // A server over plain http is warned of: the password goes in clear.
    ASSERT_TRUE(obm(QStringLiteral("сервер загрузки"), QStringLiteral("http://cloud.local/load")));
    // One address is plain and one encrypted, to show that the warning names the first and leaves
    // out the second.
    ASSERT_TRUE(obm(QStringLiteral("сервер выгрузки"), QStringLiteral("https://cloud.local/unld")));
    SysLog::loadMsgList.clear();
    EXPECT_EQ(link.resetTab(QStringLiteral("Обмен")), qMakePair(0, QString()));
    const QString logged = SysLog::loadMsgList.join(QLatin1Char('\n'));
    EXPECT_TRUE(logged.contains(
        QStringLiteral("Darizad: обмен по http без шифрования, пароль передаётся открыто (http://cloud.local/load).")))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("https://cloud.local/unld")));

    EXPECT_EQ(link.resetTab(QStringLiteral("Опции")), qMakePair(0, QString()));
}

TEST_F(DusDarizadTest, UnitsAndGoodsLayouts)
{
    // The standard layout has no unit field.
    EXPECT_EQ(link.resetTab(QStringLiteral("Размерности")),
              qMakePair(1, QStringLiteral("В справочнике товаров нет поля доп_6.")));
    EXPECT_EQ(konf(QStringLiteral("Не_выбрана")), qMakePair(1, QStringLiteral("Нет конфигурации Товары/Zovarad/Не_выбрана")));

    // This layout brings in доп_6, the field whose absence made the units table fail above, so the
    // units can be reloaded only after this step.
    const QPair<int, QString> r = konf(QStringLiteral("Zovarad_Отдел"));
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    QStringList fields;
    for (BinFldDsr *f : *st.tovDsr->flds)
        fields << f->name;
    EXPECT_EQ(fields.join(QLatin1Char(',')).toStdString(), "штрихкод,код,название,отдел,доп_6,цена");
    // The layout switch also rewrites the goods filter in the settings file; the file and the
    // loaded list are checked against each other.
    EXPECT_EQ(fk.getReprFromFile(link.obmFn, 0, QStringLiteral("фильтр справочника товаров"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("1,2,3,4,14,15"));
    EXPECT_EQ(link.fltTov, (QList<int>{1, 2, 3, 4, 14, 15}));

    // A missing units table gets the one unit, which "доп_6" then offers.
    QFile::remove(razmPath());
    EXPECT_EQ(link.resetTab(QStringLiteral("Размерности")), qMakePair(0, QString()));
    EXPECT_EQ(fk.getRowsOfFile(link.razmFn), 1);
    // The unit choices are attached to the field description in st.tovDsr, so they are looked up
    // there and not in the link.
    BinFldDsr *dop6 = TabDsr::getTabFld(st.tovDsr, QStringLiteral("доп_6"));
    ASSERT_NE(dop6, nullptr);
    ASSERT_TRUE(dop6->enumTexts && dop6->enumNums);
    EXPECT_EQ(*dop6->enumTexts, QStringList{QStringLiteral("Штука")});
    EXPECT_EQ(*dop6->enumNums, QList<int>{0});

    EXPECT_EQ(konf(QStringLiteral("Zovarad_Алкоголь")).first, 0);
    EXPECT_EQ(link.fltTov, (QList<int>{1, 2, 3, 14, 15, 253, 254, 10, 11, 12, 13}));
}

// ---- Requests ----

class DarizadRequestTest : public DarizadEnv {
protected:
    // Sends the account form to a path on the peer. flCont is raised before the call because one
    // link serves several requests in a test. tmt is in seconds.
    int post(const QByteArray &path, int tmt = 1)
    {
        link.flCont = true;
        return link.request(peer.url(QString::fromLatin1(path)), tmt, link.setUsrParPlId());
    }
    UtmPeer peer;
};

TEST_F(DarizadRequestTest, OutcomesOfARequest)
{
    const QString noLink =
        QStringLiteral("Zovarad. Загрузка справочников: нет связи с сервером. Проверьте настройки обмена.");
    UtmReply silent;
    silent.silent = true;
    UtmReply hangUp;
    hangUp.hangUp = true;
    peer.on("POST", "/silent", silent);
    peer.on("POST", "/close", hangUp);
    peer.on("POST", "/err", "сломалось", 500);
    peer.on("POST", "/ok", "<response statuscode=\"0\"/>");

    // Silence: about ten rounds of 100 ms.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(post("/silent"), 1);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(link.getLastMsg(), noLink);

    // FIXED: the operator's cancel ends the wait at once, not at its time-out.
    QTimer::singleShot(150, &link, &DusDarizad::slOtmena);
    t.restart();
    link.flCont = true;
    // The timer fires inside request(), which therefore has to process events while it waits. The
    // bound of 700 ms lies between the cancel at 150 ms and the time-out at 1000 ms, so only a
    // wait cut short can pass. The "no link" line in the message checked next is left from the
    // silent request before.
    EXPECT_EQ(link.request(peer.url(QStringLiteral("/silent")), 1, QByteArray()), 1);
    EXPECT_LT(t.elapsed(), 700);
    // Two messages, one line each.
    EXPECT_EQ(link.getLastMsg(), noLink + QStringLiteral("\r\nZovarad. Отчёт отменён оператором."));

    const QString refused = nettest::closedUrl() + QStringLiteral("/x");
    // A refused or dropped connection puts a line of its own before the "no link" text, whereas
    // silence gave that text alone.
    for (const QString &url : {refused, peer.url(QStringLiteral("/close"))}) {
        SCOPED_TRACE(url.toStdString());
        link.lastMsg(0, QString());
        link.flCont = true;
        EXPECT_EQ(link.request(url, 1, QByteArray()), 1);
        EXPECT_TRUE(link.getLastMsg().endsWith(QStringLiteral("\r\n") + noLink)) << link.getLastMsg().toStdString();
    }

    // Messages are appended, so the new one starts after the old length plus the two characters of
    // "\r\n". For status 500 it ends with the body the server sent.
    const int before = link.getLastMsg().size();
    EXPECT_EQ(post("/err"), 1);
    const QString err = link.getLastMsg().mid(before + 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("Zovarad. Загрузка справочников: "))) << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("сломалось."))) << err.toStdString();

    EXPECT_EQ(post("/ok"), 0);
}

TEST_F(DarizadRequestTest, ALateAnswerIsNobodys)
{
    // The first request gives up at about 1000 ms, while its answer is due at 1500. The second
    // starts then and gets its own answer at about 2000, so the stale one falls in the middle of
    // its wait; a time-out of 3 s leaves room for both.
    UtmReply late;
    late.body = "late";
    late.delayMs = 1500;
    UtmReply slow;
    slow.body = "mine";
    slow.delayMs = 1000;
    peer.on("POST", "/late", late);
    peer.on("POST", "/slow", slow);
    EXPECT_EQ(post("/late"), 1);
    // The late answer would come while the next request waits: that one
    // takes its own answer.
    EXPECT_EQ(post("/slow", 3), 0);
    EXPECT_EQ(link.answer(), QStringLiteral("mine"));
    EXPECT_EQ(peer.requests.size(), 2);
}

TEST_F(DarizadRequestTest, TheFormAndItsHeaders)
{
    peer.on("POST", "/ok", "ok");
    link.usr = QStringLiteral("a&b");
    link.pwd = QStringLiteral("p=q");
    link.placeId = QStringLiteral("1");
    // Created before the request so that it is there for whatever the request traces. Both the raw
    // and the encoded form of the password are looked for.
    DebugLog log;
    ASSERT_EQ(post("/ok"), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    // The & and = inside the values must be encoded, or the server would split the form at them.
    EXPECT_EQ(peer.requests.at(0).body, QByteArray("login=a%26b&password=p%3Dq&placeid=1"));
    EXPECT_EQ(peer.requests.at(0).header("Content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(peer.requests.at(0).header("Host"), ("127.0.0.1:" + peer.port()).toLatin1());
    // The password never reaches a trace.
    EXPECT_FALSE(log.has(QStringLiteral("p=q")));
    EXPECT_FALSE(log.has(QStringLiteral("p%3Dq")));

    link.usr = QStringLiteral("kassa1");
    link.pwd = QStringLiteral("demo2961qaz");
    link.placeId = QStringLiteral("31");
    EXPECT_EQ(link.setUsrParPlId(), QByteArray("login=kassa1&password=demo2961qaz&placeid=31"));
}

TEST_F(DarizadRequestTest, AProxyOnlyWhenItsHostIsSet)
{
    peer.on("POST", "/ok", "direct");
    UtmPeer proxy;
    // A client gives a proxy the full address in its request line, so the reply is registered
    // under the whole URL and not under "/ok".
    proxy.on("POST", peer.url(QStringLiteral("/ok")).toLatin1(), "proxied");
    // No proxy host: straight to the server.
    ASSERT_TRUE(obm(QStringLiteral("прокси-порт"), proxy.port()));
    link.resetTab(QStringLiteral("Обмен"));
    // The reload changes the link's settings; creHttp() follows it both times so that the next
    // request is made with them.
    link.creHttp();
    ASSERT_EQ(post("/ok"), 0);
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(proxy.requests.size(), 0);
    // With one, through it.
    ASSERT_TRUE(obm(QStringLiteral("прокси-сервер"), QStringLiteral("127.0.0.1")));
    link.resetTab(QStringLiteral("Обмен"));
    link.creHttp();
    ASSERT_EQ(post("/ok"), 0);
    // Counts are totals for the test: the direct peer still at 1 shows that the second request
    // went to the proxy alone.
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(proxy.requests.size(), 1);
}

} // namespace
