// The automatic rests request against the loopback transport module, waits
// at zero: a whole run from the warehouse request to the directories, the
// repeat of a refused transfer without the form B references named, and a
// run continued from the step in the status file.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisZsoEnv.h"
#include "support/FailingFs.h"

#include <QRegularExpression>

#include <algorithm>

using namespace z7test;

namespace {

// The start dialog answering with one key.
class KeyDialog : public AvtRptZaprDialog
{
public:
    // The parameter hides the member of the same name, so std::move(key) empties the parameter and
    // not the field. A body added here would see the moved-from string unless it wrote this->key.
    KeyDialog(std::function<void(const QString &)> k, QString key) : onKey(std::move(k)), key(std::move(key)) {}
    int exec() override
    {
        // The key is delivered before exec returns, with no event loop, so whatever onKey sets is
        // already in place when the caller looks at the result.
        onKey(key);
        return 1;
    }
    std::function<void(const QString &)> onKey;
    QString key;
};

class DialogServices : public AvtRptServicesDouble
{
public:
    // Records the text and hands out a fresh dialog with rc at zero. No pointer to the dialog is
    // kept here, so the caller has the one that exists.
    AvtRptZaprDialog *zaprWin(const QString &, const QString &, const QString &text, QWidget *, int *rc,
                              std::function<void(const QString &)> onKey) override
    {
        shown << text;
        *rc = 0;
        // The dialog takes a copy of the key at this moment. A test that wants another answer must
        // set avtWs.key before it starts the run.
        return new KeyDialog(onKey, key);
    }
    // Texts pile up over the runs of one test. An empty list therefore proves that no start dialog
    // was asked for, and a size of 1 that it was asked for once.
    QStringList shown;
    QString key = QStringLiteral("PRODOLGIT");
};

class EgaisZsoAvtZaprTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(AvtRptServices::services);
        AvtRptServices::services = &avtWs;
        // startAll loads the descriptions and points the client at the peer, and init reads the
        // stock relation from those descriptions, so the two cannot change places.
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        // A fixed clock keeps dates and times in the run's output independent of the day the test
        // runs.
        zso.avt.clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(9, 41)); };
        zso.avt.tickMs = 0;
        const QByteArray zal = fixture(QStringLiteral("egais_zso"), QStringLiteral("reply_zal.xml"));
        QByteArray sklad = zal;
        // The warehouse reply is made from the hall one by renaming its elements. The pattern ends
        // in ">" without a leading "<", so it matches opening and closing tags alike. The write
        // detaches sklad, and zal stays the hall reply.
        sklad.replace("ReplyRestsShop_v2", "ReplyRests_v2").replace("ShopPosition>", "StockPosition>");
        int n = 0;
        // The found tag is put back at the same place, so the search must resume beyond it or it
        // would find the same one for ever. The tag has 14 characters, the opening InformF2RegId
        // 19 and "FB-0001" 7, which makes the 40 skipped.
        for (int at = sklad.indexOf("</rst:Product>"); at >= 0; at = sklad.indexOf("</rst:Product>", at + 40)) {
            const QByteArray fb2 = "</rst:Product><rst:InformF2RegId>FB-000" + QByteArray::number(++n) + "</rst:InformF2RegId>";
            sklad.replace(at, 14, fb2);
        }
        // Three different receipt ids let the answers be told apart: offer lists a reply under the
        // id of the request it belongs to.
        peer.on("POST", "/opt/in/QueryRests_v2", receipt("kv-s"));
        peer.on("POST", "/opt/in/QueryRestsShop_v2", receipt("kv-z"));
        peer.on("POST", "/opt/in/TransferToShop", receipt("kv-t"));
        peer.on("GET", "/opt/in", QByteArray("<?xml version=\"1.0\"?><A></A>"));
        // Kept for tests that replace the list of replies and still need the same warehouse rests.
        skladReply = sklad;
        offer({{"kv-s", "/opt/out/ReplyRests_v2/1", sklad},
               {"kv-t", "/opt/out/Ticket/2", ticket("Accepted", "")},
               {"kv-z", "/opt/out/ReplyRestsShop_v2/3", zal}});
    }
    static QByteArray receipt(const char *url)
    {
        return QByteArray("<A><url>") + url + "</url><sign>S</sign><ver>2</ver></A>";
    }
    // Two nested elements share the name OperationResult: the outer one groups, the inner one
    // carries the verdict. The comment goes in as it is, without escaping, so it must hold no
    // markup characters.
    static QByteArray ticket(const char *result, const char *comment)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
                          "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>TransferToShop</tc:DocType>"
                          "<tc:OperationResult><tc:OperationResult>") +
               result + "</tc:OperationResult><tc:OperationComment>" + comment +
               "</tc:OperationComment></tc:OperationResult></ns:Ticket></ns:Document></ns:Documents>";
    }
    // Publishes the replies waiting at the module: one list under /opt/out, plus a handler to read
    // and one to delete each document. A later call has to supply the whole list again, as the
    // refused transfer test does with its own two replies.
    void offer(const QList<std::tuple<QByteArray, QByteArray, QByteArray>> &docs)
    {
        QByteArray list = "<?xml version=\"1.0\"?><A>";
        for (const auto &d : docs) {
            // The list carries the full address, while the handlers below are registered by bare
            // path. Both come from the same tuple element, so they cannot drift apart.
            list += "<url replyId=\"" + std::get<0>(d) + "\">" + peer.url(QString::fromUtf8(std::get<1>(d))).toUtf8() + "</url>";
            peer.on("GET", std::get<1>(d), std::get<2>(d));
            peer.on("DELETE", std::get<1>(d), QByteArray());
        }
        peer.on("GET", "/opt/out", list + "</A>");
    }
    // Counts posts to exactly this path since the requests were last cleared. Clearing them before
    // a second run is what makes a count of 1 mean one post in that run.
    int posts(const QByteArray &path) const
    {
        int n = 0;
        for (const UtmRequest &r : peer.requests)
            n += r.method == "POST" && r.path == path ? 1 : 0;
        return n;
    }
    QString status() { return QString::fromUtf8(readBytes(zso.avtStatFfn)); }
    DialogServices avtWs;
    QByteArray skladReply;
};

} // namespace

TEST_F(EgaisZsoAvtZaprTest, AWholeRunEndsWithTheDirectoriesAndStep42)
{
    // With no status file there is no step to continue from, so the run starts at the warehouse
    // request and shows no dialog.
    QFile::remove(zso.avtStatFfn);
    ASSERT_EQ(zso.alkAvtZapr(nullptr), 0) << zso.getLastMsg().toStdString() << avtWs.last->msg.toStdString();
    EXPECT_TRUE(avtWs.shown.isEmpty());
    EXPECT_EQ(posts("/opt/in/QueryRests_v2"), 1);
    EXPECT_EQ(posts("/opt/in/TransferToShop"), 1);
    EXPECT_EQ(posts("/opt/in/QueryRestsShop_v2"), 1);
    EXPECT_EQ(avtWs.last->labels.value(QStringLiteral("Title")), QStringLiteral("Автоматическое получение остатков"));
    const QString msg = avtWs.last->msg;
    // The counts hang together: the hall has two positions, one spirit and one beer, so each of
    // the two directories must report one.
    for (const char *line : {"Склад. Проверка ответа на запрос: получен ответ. Позиций 2",
                             "Перемещение в торговый зал: акт проведён", "Зал. Позиций 2, из них кр. алкоголя 1, пива 1",
                             "Остатки в справочник пива: Добавлены товары без штрихкода", "Справочник пива: позиций 1",
                             "Справочник крепкого алкоголя: позиций 1", "Отчёт успешно завершён."})
        EXPECT_TRUE(msg.contains(QString::fromUtf8(line))) << line << "\n" << msg.toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("42")));
    EXPECT_FALSE(zso.flagAlkAvt);

    // The next start begins anew without the dialog.
    peer.requests.clear();
    ASSERT_EQ(zso.alkAvtZapr(nullptr), 0);
    EXPECT_TRUE(avtWs.shown.isEmpty());
    EXPECT_EQ(posts("/opt/in/QueryRests_v2"), 1);
}

TEST_F(EgaisZsoAvtZaprTest, ARefusedTransferGoesOnceMoreWithoutTheNamedReferences)
{
    // The hall reply is left out on purpose, as the run must stop before it. The same refusal
    // answers the repeat too, because both transfers get the receipt kv-t.
    offer({{"kv-s", "/opt/out/ReplyRests_v2/1", skladReply},
           {"kv-t", "/opt/out/Ticket/2", ticket("Rejected", "Формы2:FB-0001,X-1")}});
    QFile::remove(zso.avtStatFfn);
    EXPECT_EQ(zso.alkAvtZapr(nullptr), 1);
    // The comment names FB-0001 and X-1, and just the first is taken for a form B reference.
    EXPECT_EQ(readBytes(fb2Reg3TxtFfn), QByteArray("FB-0001"));
    EXPECT_TRUE(avtWs.last->msg.contains(QStringLiteral("Повторное перемещение в торговый зал без помарочного алкоголя")));
    // The repeat carries only the other row; refused again, the run ends.
    ASSERT_EQ(posts("/opt/in/TransferToShop"), 2);
    QByteArray second;
    // The loop does not break at the first match, so the body left in second is that of the last
    // transfer, the repeat.
    for (const UtmRequest &r : peer.requests)
        if (r.path == "/opt/in/TransferToShop")
            second = r.body;
    EXPECT_FALSE(second.contains("FB-0001"));
    EXPECT_TRUE(second.contains("FB-0002"));
    EXPECT_EQ(posts("/opt/in/QueryRestsShop_v2"), 0);
    EXPECT_TRUE(avtWs.last->msg.contains(QStringLiteral("Отчёт завершён с ошибкой.")));
}

TEST_F(EgaisZsoAvtZaprTest, FormBReferencesOfAComment)
{
    // A reference needs "FB-" somewhere in it, not at its start: TEST-FB-7 is kept while X-1 is
    // dropped. Spaces around a name and empty items between commas vanish, and the file holds the
    // returned list joined by commas.
    const struct {
        const char *kom, *file;
        QStringList refs;
    } cases[] = {
        {"Формы2:FB-0001,FB-0002,X-1", "FB-0001,FB-0002", {QStringLiteral("FB-0001"), QStringLiteral("FB-0002")}},
        {"отказ; Формы2: TEST-FB-7 ,,", "TEST-FB-7", {QStringLiteral("TEST-FB-7")}},
        {"без справок", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kom);
        // Old content is planted first, so the case without references shows that the file is
        // emptied and not left from an earlier refusal.
        writeBytes(fb2Reg3TxtFfn, "old");
        EXPECT_EQ(zso.getFb2FromKom(QString::fromUtf8(c.kom)), c.refs);
        EXPECT_EQ(readBytes(fb2Reg3TxtFfn), QByteArray(c.file));
    }
}

TEST_F(EgaisZsoAvtZaprTest, AStoppedRunIsContinuedFromItsStep)
{
    // A status of step 32 with an error: the dialog shows it and the run
    // goes on with the hall reply.
    writeBytes(zso.avtStatFfn, "14-03-2024 18:00\r\n32\r\n1\r\n");
    writeBytes(zso.avtProtFfn, "старый протокол\r\n");
    // The broken run had the warehouse rests and had sent the hall request.
    zso.flagAlkAvt = true;
    // The earlier work is redone by hand in the state that step 32 leaves: both requests sent, the
    // warehouse reply taken in, the hall reply still waiting at the module.
    for (const char *place : {"Склад", "Зал"}) {
        ASSERT_EQ(zso.alkZaprOst(QString::fromUtf8(place), nullptr), 0);
        ASSERT_EQ(zso.alkNewZaprOst(nullptr), 0);
        if (QString::fromUtf8(place) == QStringLiteral("Склад")) {
            ASSERT_EQ(zso.alkProvZaprOst(QStringLiteral("Склад"), nullptr), 0) << zso.getLastMsg().toStdString();
        }
    }
    zso.flagAlkAvt = false;
    // Forgets the posts made while preparing, so the zero counts below speak of the continued run
    // alone.
    peer.requests.clear();
    ASSERT_EQ(zso.alkAvtZapr(nullptr), 0) << zso.getLastMsg().toStdString() << avtWs.last->msg.toStdString();
    ASSERT_EQ(avtWs.shown.size(), 1);
    EXPECT_EQ(avtWs.shown.first(),
              QStringLiteral("14-03-2024 18:00\r\nЗал. Отправка запроса остатков\r\nПроизошда ошибка, см. протокол"));
    EXPECT_EQ(posts("/opt/in/QueryRests_v2"), 0);
    EXPECT_EQ(posts("/opt/in/QueryRestsShop_v2"), 0);
    EXPECT_TRUE(avtWs.last->msg.contains(QStringLiteral("старый протокол")));
    EXPECT_EQ(avtWs.last->labels.value(QStringLiteral("Title")),
              QStringLiteral("Автоматическое получение остатков. Продолжение."));

    // Cancelled in the dialog: nothing runs.
    writeBytes(zso.avtStatFfn, "14-03-2024 18:00\r\n32\r\n1\r\n");
    avtWs.key = QStringLiteral("OTMENIT");
    peer.requests.clear();
    EXPECT_EQ(zso.alkAvtZapr(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Отчёт отменён"));
    EXPECT_TRUE(peer.requests.isEmpty());
}

// A file that cannot be written in the middle of the run: the run ends as
// failed and says where, the step is not marked done; a status file not
// written is told in the run's messages.
TEST_F(EgaisZsoAvtZaprTest, AWriteThatFailsInTheRunIsToldAndNotMarkedDone)
{
    // The two cases differ in weight. A directory that cannot be written fails the run, though the
    // spirits directory is still built after it. An unwritable status file leaves the result at 0
    // and is just reported.
    const struct {
        const char *what;
        QString path;
        int rc;
        QStringList lines, absent;
        bool step42;
    } cases[] = {
        {"the beer directory", zso.zalSpravPivFfn, 1,
         {QStringLiteral("Остатки в справочник пива: "), QStringLiteral("Справочник крепкого алкоголя: позиций 1"),
          QStringLiteral("Отчёт завершён с ошибкой.")},
         {QStringLiteral("Остатки в справочнике пива заменены")},
         false},
        {"the status file", zso.avtStatFfn, 0,
         {QStringLiteral("Не записано состояние отчёта в файл ") + zso.avtStatFfn, QStringLiteral("Отчёт успешно завершён.")},
         {},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(zso.avtStatFfn);
        peer.requests.clear();
        int rc = -1;
        {
            // The block bounds the life of the failure: the checks after it, status() among them,
            // read the disk once broken has gone out of scope.
            FailingPath broken(c.path, FsFailure::FolderInPlace);
            ASSERT_TRUE(broken.ready());
            rc = zso.alkAvtZapr(nullptr);
        }
        EXPECT_EQ(rc, c.rc);
        ASSERT_TRUE(avtWs.last);
        const QString msg = avtWs.last->msg;
        for (const QString &l : c.lines)
            EXPECT_TRUE(msg.contains(l)) << l.toStdString() << "\n" << msg.toStdString();
        // A line of its own: the failure's text may begin with the same words
        // ("... заменены не все").
        const QStringList shown = msg.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        for (const QString &l : c.absent)
            EXPECT_FALSE(std::any_of(shown.cbegin(), shown.cend(), [&l](const QString &m) { return m.trimmed().endsWith(l); }))
                << l.toStdString() << "\n" << msg.toStdString();
        // The notice must appear once for the whole run, not again for later steps, and not at all
        // when the status file is fine.
        EXPECT_EQ(msg.count(QStringLiteral("Не записано состояние отчёта")), c.path == zso.avtStatFfn ? 1 : 0);
        // Matched as a line of its own, so the same digits inside a date or time cannot pass for
        // the step.
        EXPECT_EQ(status().contains(QStringLiteral("\r\n42\r\n")), c.step42);
        // Both runs got as far as the hall request, which places the failure after it and not at
        // the start.
        EXPECT_EQ(posts("/opt/in/QueryRestsShop_v2"), 1);
    }
}
