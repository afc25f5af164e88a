// The partial inventory of the hall: act names by day, the counted
// positions against their rests, the write-off run against the loopback
// transport module, copies, deletion and the archive.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisZsoEnv.h"
#include "egais/QtPrint.h"

#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include "support/Steps.h"

using namespace z7test;

namespace {

// The tests drive partial inventory acts whose files share a name prefix in zso.invDir. newAct()
// picks the next name, makes the act, fills its positions and rebuilds the list of acts, after
// which the calls address an act by its index in that list. The date comes from the member now, so
// the names can be foretold, and the directory holds a single beer to be corrected or bound to
// another barcode.
class EgaisZsoSprInvTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(AvtRptServices::services);
        // Both global pointers are passed on before they are overwritten. spravtov is then null,
        // so a test that needs a goods directory sets up its own.
        g.keep(spravtov);
        spravtov = nullptr;
        AvtRptServices::services = &aws;
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.tickMs = 0;
        zso.spisParamWaitSec = 0;
        // The lambda reads the member at each call, so a test moves the day just by assigning to
        // now, without setting the clock again.
        zso.avt.clock = [this] { return now; };
        ASSERT_EQ(zso.alkSpravInvInit(), 0);
        // The position and rest checks below work on zso.spravFfn, so the fixture first makes
        // certain that it names the hall beer directory.
        ASSERT_EQ(zso.spravFfn, zso.zalSpravPivFfn);
        QDir().mkpath(glob.prhDir);
        // The hall beer directory knows one beer.
        const QString f = zso.spravFfn;
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(f, 0, QStringLiteral("производитель:принадлежность"), QStringLiteral("UL")));
        ASSERT_TRUE(fk.setReprToFile(f, 0, QStringLiteral("алк.код"), QStringLiteral("AC-P")));
        ASSERT_TRUE(fk.setReprToFile(f, 0, QStringLiteral("штрихкод"), QStringLiteral("4600000000011")));
    }
    // A new act with positions (barcode, counted, rest).
    void newAct(const QList<std::tuple<const char *, const char *, const char *>> &pos)
    {
        // The name has to be chosen before the act is made: the act files are found afterwards
        // under zso.invNextName.
        zso.setNextSpravInv();
        // The argument is the index of the act to copy; -1 starts one without a source, while a
        // later test passes 0 to copy the first act.
        ASSERT_EQ(zso.alkSpravInvCreAkt(-1), 0);
        for (const auto &p : pos) {
            // The count before the append is the index of the new record, so positions land in the
            // order of the list given.
            const int r = fk.getRowsOfFile(zso.invPozFfn, false);
            ASSERT_EQ(fk.dobavRecDflt(zso.invPozFfn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(zso.invPozFfn, r, QStringLiteral("штрихкод"), QLatin1String(std::get<0>(p))));
            ASSERT_TRUE(fk.setReprToFile(zso.invPozFfn, r, QStringLiteral("кол-во"), QLatin1String(std::get<1>(p))));
            ASSERT_TRUE(fk.setReprToFile(zso.invPozFfn, r, QStringLiteral("остаток"), QLatin1String(std::get<2>(p))));
        }
        // The list of acts is rebuilt last, so that the index passed to the next call leads to the
        // act just made.
        ASSERT_EQ(zso.alkSpravInvCreAkti(), 0);
    }
    QString aktField(const QString &name, const char *field)
    {
        // An act is read through its file name and not through the list, so the value is what was
        // written to disk storage under that name.
        const QString f = zso.invDir + name + QStringLiteral("_akt.bin");
        Z7_STEP(fk.setFileAttrIfNew(f, zso.alkSpisAktDsr, false, false, true) >= 0);
        return fk.getReprFromFile(f, 0, QString::fromUtf8(field), QString()).trimmed();
    }
    AvtRptServicesDouble aws;
    // This date gives the prefix i190320 that the expected names and files carry.
    QDateTime now{QDate(2019, 3, 20), QTime(10, 0)};
};

} // namespace

TEST_F(EgaisZsoSprInvTest, ActNamesByDay)
{
    zso.setNextSpravInv();
    EXPECT_EQ(zso.invNextName, QStringLiteral("i190320_0001"));
    // Acts of earlier days and of today: today's next number.
    for (const char *f : {"i190318_0007_akt.bin", "i190320_0011_akt.bin"})
        writeBytes(zso.invDir + QLatin1String(f), QByteArray());
    zso.setNextSpravInv();
    EXPECT_EQ(zso.invNextName, QStringLiteral("i190320_0012"));
    now = now.addDays(1);
    zso.setNextSpravInv();
    // The numbering starts over with the day: the files of the 20th are still there, yet the 21st
    // begins with 1.
    EXPECT_EQ(zso.invNextName, QStringLiteral("i190321_0001"));
    // A number part with a letter in it yields 0 and not the digits that could be read.
    EXPECT_EQ(EgaisZalSkladOst::getSpravInvPorNom(QStringLiteral("i190320_00x1")), 0);
    // The name is cut to its date part first, and that part is then turned into a date, so the two
    // functions are checked as a pair.
    EXPECT_EQ(EgaisZalSkladOst::getSpravInvDate(EgaisZalSkladOst::getSpravInvDat(QStringLiteral("i190320_0001"))),
              QDate(2019, 3, 20));
}

TEST_F(EgaisZsoSprInvTest, CountsAgainstTheirRests)
{
    // 3 of 5 gives a line of 2; 5 of 5 none.
    newAct({{"4600000000011", "3", "5"}, {"4600000000028", "5", "5"}});
    // Index 0 is the first act made. What goes into the write-off is the rest minus the count: 5 -
    // 3 = 2 for the first position and 5 - 5 = 0 for the second, which therefore gets no line.
    const QString doc = zso.creSpravInvSpisAkt(0);
    ASSERT_FALSE(doc.isEmpty()) << zso.getLastMsg().toStdString();
    const QString bar = zso.invDir + QStringLiteral("i190320_0001_bar.bin");
    ASSERT_EQ(fk.getRowsOfFile(bar, false), 1);
    EXPECT_EQ(fk.getReprFromFile(bar, 0, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed(), QStringLiteral("2"));
    EXPECT_EQ(aktField(QStringLiteral("i190320_0001"), "комент.Акта"), QStringLiteral("Списание пива № i190320_0001"));

    // 6 of 5 refuses the act, naming the position.
    newAct({{"4600000000011", "1", "5"}, {"4600000000011", "6", "5"}});
    EXPECT_TRUE(zso.creSpravInvSpisAkt(1).isEmpty());
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Позиция 2.Количество больше остатка"));

    // A copy of an act is "в работе" whatever the original's state.
    ASSERT_TRUE(fk.setReprToFile(zso.invDir + QStringLiteral("i190320_0001_akt.bin"), 0, QStringLiteral("состояние"),
                     QStringLiteral("акт проведён")));
    // The list is rebuilt after the state was changed in the file, and the next name is chosen
    // before the copy is made, so the copy gets files of its own.
    ASSERT_EQ(zso.alkSpravInvCreAkti(), 0);
    zso.setNextSpravInv();
    ASSERT_EQ(zso.alkSpravInvCreAkt(0), 0);
    EXPECT_EQ(aktField(zso.invNextName, "состояние"), QStringLiteral("в работе"));
    // The copy carries both positions of the first act, and it is on these that the barcode checks
    // below work.
    EXPECT_EQ(fk.getRowsOfFile(zso.invPozFfn, false), 2);

    // A repeated barcode moves to its position; one unknown to the goods
    // directory never stays.
    int at = -1;
    EXPECT_EQ(zso.alkSpravInvDobBar(QStringLiteral("4600000000028"), 0, &at), 0);
    // The second barcode of the copied act stands at index 1. The call reports that place and adds
    // nothing.
    EXPECT_EQ(at, 1);
    EXPECT_EQ(zso.alkSpravInvDobBar(QStringLiteral("4699999999999"), 0, &at), 1);
    // For an unknown barcode the result is 1, the reported place is 0, and the number of positions
    // stays at 2.
    EXPECT_EQ(at, 0);
    EXPECT_EQ(fk.getRowsOfFile(zso.invPozFfn, false), 2);
}

TEST_F(EgaisZsoSprInvTest, TheWriteOffRunAndTheArchive)
{
    newAct({{"4600000000011", "3", "5"}});
    // The answer to the sending carries the receipt kv-i. The lists served for both directions
    // name the same replyId, so the ticket fetched in the end belongs to this act.
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-i</url><sign>S</sign><ver>2</ver></A>"));
    peer.on("GET", "/opt/in",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-i\">" + peer.url(QStringLiteral("/opt/in/ActWriteOffShop_v2/1")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-i\">" + peer.url(QStringLiteral("/opt/out/Ticket/3")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/3",
            "<?xml version=\"1.0\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
            "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:OperationResult>"
            "<tc:OperationResult>Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment>"
            "</tc:OperationResult></ns:Ticket></ns:Document></ns:Documents>");
    peer.on("DELETE", "/opt/out/Ticket/3", QByteArray());
    // A ticket of another act of the day beside it: not this act's.
    writeBytes(zso.invDir + QStringLiteral("i190320_0002_Ticket9.xml"), "<x/>");
    // The rests are corrected only by a conducted act.
    ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, QStringLiteral("кол-во"), QStringLiteral("5")));
    // The stored number is kept as it is, because its scale depends on the field layout. The later
    // checks compare ratios and need no scale.
    const qint64 five = fk.getInt64FromFile(zso.spravFfn, 0, QStringLiteral("кол-во"));
    ASSERT_GT(five, 0);
    // The directory still has 5 here: an act without an accepted ticket is refused before any rest
    // is touched.
    EXPECT_EQ(zso.alkSpravInvKorrOst(0), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Акт не проведён"));
    EXPECT_EQ(zso.alkSpravInvAvtSpis(0, nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(aktField(QStringLiteral("i190320_0001"), "состояние"), QStringLiteral("акт проведён"));
    EXPECT_TRUE(QFileInfo::exists(zso.invDir + QStringLiteral("i190320_0001_Ticket3.xml")));
    EXPECT_TRUE(QFileInfo::exists(zso.invDir + QStringLiteral("i190320_0001_aco.xml")));
    int posts = 0;
    for (const QByteArray &l : peer.lines())
        posts += l.startsWith("POST");
    // One sending for the whole run; the rest of the traffic is reading and deleting.
    EXPECT_EQ(posts, 1);

    // Conducted: not again.
    ASSERT_EQ(zso.alkSpravInvCreAkti(), 0);
    EXPECT_EQ(zso.alkSpravInvAvtSpis(0, nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Акт списания уже обработан."));

    // Its write-off list (5 - 3 = 2) comes off the directory once.
    ASSERT_EQ(zso.alkSpravInvCreAkti(), 0);
    EXPECT_EQ(zso.alkSpravInvKorrOst(0), 0) << zso.getLastMsg().toStdString();
    // After 2 of 5 are taken off, 3 remain, so the new number times 5 equals the old one times 3.
    // Were 5 stored as 5000, this would be 3000 * 5 = 5000 * 3.
    EXPECT_EQ(fk.getInt64FromFile(zso.spravFfn, 0, QStringLiteral("кол-во")) * 5, five * 3);
    EXPECT_EQ(zso.alkSpravInvKorrOst(0), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Остатки уже скорректированы"));
    // The refused second correction must leave the number as the first one made it; taking 2 off
    // again would break the equality.
    EXPECT_EQ(fk.getInt64FromFile(zso.spravFfn, 0, QStringLiteral("кол-во")) * 5, five * 3);

    // To the archive: every file of the act.
    EXPECT_EQ(zso.alkSpravInvVarhiv(0), 0);
    // The pattern holds the act number and its underscore, so the ticket of act 0002 written above
    // is not looked for here.
    EXPECT_TRUE(QDir(zso.invDir).entryList({QStringLiteral("i190320_0001_*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(zso.invArhDir + QStringLiteral("i190320_0001_akt.bin")));
}

TEST_F(EgaisZsoSprInvTest, TheActsAndPositionsWindows)
{
    ws.tableRc = 0;
    QStringList seen;
    // The callback plays the operator and is entered again while it runs: creating an act opens
    // the positions window inside the first key call. That is why the two position errors come
    // before the act's comment text in seen.
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        const QString screen = ws.setups.last();
        // The key handler is copied before any key is pressed, so the second key of the acts
        // window still goes to that window even if the nested one puts its own handler into
        // ws.tableKey.
        const auto key = ws.tableKey;
        if (screen.startsWith(QStringLiteral("АлкогольЗал/Частичная инвентаризация/Акты"))) {
            key(QStringLiteral("SOZDAKT"), 0);
            key(QStringLiteral("DOPINF"), 0);
            seen << ws.shown.last();
            return;
        }
        // The positions of the new act: an unknown barcode never stays,
        // a count above the rest is told.
        t->lines[QStringLiteral("Vvod")] = QStringLiteral("4699999999999");
        key(QStringLiteral("ENTER"), 0);
        seen << ws.tableErrors.last();
        key(QStringLiteral("DOBAVPOZ"), 0);
        // The entry line is read when the key is pressed, so it must hold the count before IZMKOL
        // and the barcode before ENTER.
        t->lines[QStringLiteral("Vvod")] = QStringLiteral("3");
        key(QStringLiteral("IZMKOL"), 0);
        seen << ws.tableErrors.last();
    };
    ASSERT_EQ(zso.alkSpravInvent(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1|Товара с таким штрихкодом нет в справочнике товаров"),
                                 QStringLiteral("1|Количество больше остатка"),
                                 QStringLiteral("Коментарий ответа|Акт: i190320_0001\r\nдата: 2019-03-20\r\nсостояние: "
                                                "\"в работе\"\r\nкоментарий ответа:\r\n")}));
    // The title was made before the act was created, hence no acts in it.
    EXPECT_EQ(ws.setups.first(), QStringLiteral("АлкогольЗал/Частичная инвентаризация/Акты|Частичная инвентаризация. Актов 0."));
    // The refused barcode left no position behind; the single one counted comes from DOBAVPOZ.
    EXPECT_EQ(aktField(QStringLiteral("i190320_0001"), "позиций"), QStringLiteral("1"));

    // Deleting the act takes every file of it.
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *) { ws.tableKey(QStringLiteral("UDALAKT"), 0); };
    ASSERT_EQ(zso.alkSpravInvent(nullptr), 0);
    EXPECT_TRUE(QDir(zso.invDir).entryList({QStringLiteral("i190320_0001_*")}, QDir::Files).isEmpty());
}

TEST_F(EgaisZsoSprInvTest, ABarcodeBoundToAChosenDirectoryRecord)
{
    // The goods know the barcode, the hall beer directory does not.
    SpravTov goods;
    QFile layout(fixturePath(QStringLiteral("egais_spt"), QStringLiteral("goods.xml")));
    ASSERT_EQ(tabDsr->xmlFileParser(&layout), 0);
    // The layout is asked for by name after the file that describes it has been parsed; the check
    // below stops the test if it is not there.
    goods.tovDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИСТТН/Товары"));
    ASSERT_TRUE(goods.tovDsr);
    goods.tovFn = QStringLiteral("/dat/inv_goods.dbt");
    goods.recLen = goods.tovDsr->recLen;
    goods.uchetAttrMode = 0;
    BinFldDsr *barFld = TabDsr::getTabFld(goods.tovDsr, QStringLiteral("штрихкод"));
    ASSERT_TRUE(barFld);
    // The goods file is a single record built by hand: zero bytes for the full record length, with
    // the barcode put at its field's offset. The text put in must be as long as the field, or
    // replace() would change the record length.
    QByteArray rec(goods.recLen, '\0');
    rec.replace(barFld->offset, barFld->len, TabDsr::reprToByteArray(QStringLiteral("4600000000035"), barFld));
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    writeBytes(srabPath + goods.tovFn, rec);
    // The global is set once the record file and the layout fields are ready, since from here on
    // zso can reach the goods through it.
    spravtov = &goods;
    ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, QStringLiteral("кол-во"), QStringLiteral("7")));
    newAct({{"4600000000035", "1", "0"}});

    QStringList errors;
    int chosen = 0;
    ws.tableRc = 0;
    ws.onSearch = [&](EgaisServicesDouble::ScriptedSearch *sr, const QString &) {
        // The record offered is the same both times; the returned value alone tells a choice from
        // a window left without one.
        sr->mainRec = 0;
        return chosen;
    };
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        if (t->screen.startsWith(QStringLiteral("АлкогольЗал/Частичная инвентаризация/Акты"))) {
            t->key(QStringLiteral("AKTPOZ"), 0);
            return;
        }
        // Left without a choice: nothing bound; chosen: the record takes it.
        t->key(QStringLiteral("BARVSPRAV"), 0);
        // The errors are taken between the two attempts. Joining an empty list gives an empty
        // string, so the single empty entry expected below means that leaving the search raised no
        // error.
        errors << ws.tableErrors.join(QLatin1Char('/'));
        chosen = 1;
        t->key(QStringLiteral("BARVSPRAV"), 0);
        // The position's view shows the directory record now bound.
        t->key(QStringLiteral("DOPINF"), 0);
    };
    ASSERT_EQ(zso.alkSpravInvent(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(ws.searches.size(), 2);
    ASSERT_FALSE(ws.shown.isEmpty());
    EXPECT_TRUE(ws.shown.last().startsWith(QStringLiteral("Просмотр позиции|Справочник товаров:"))) << ws.shown.last().toStdString();
    EXPECT_TRUE(ws.shown.last().contains(QStringLiteral("Справочник алкоголя: Штрихкод: 4600000000035")))
        << ws.shown.last().toStdString();
    EXPECT_TRUE(ws.searches.value(0).endsWith(QStringLiteral("|Справочник пива|"))) << ws.searches.value(0).toStdString();
    EXPECT_EQ(errors, QStringList{QString()});
    // The record had the barcode ending in 11 from SetUp; the binding replaces it with that of the
    // position.
    EXPECT_EQ(fk.getReprFromFile(zso.spravFfn, 0, QStringLiteral("штрихкод"), QString()).trimmed(), QStringLiteral("4600000000035"));
    EXPECT_EQ(fk.getReprFromFile(zso.invPozFfn, 0, QStringLiteral("алк"), QString()).trimmed(), QStringLiteral("+"));
    // The position was made with a rest of 0 and now has the 7 of the chosen record, so the
    // binding also brings the rest over.
    EXPECT_EQ(fk.getInt64FromFile(zso.invPozFfn, 0, QStringLiteral("остаток")),
              fk.getInt64FromFile(zso.spravFfn, 0, QStringLiteral("кол-во")));
    // goods is a local object, so the global must stop pointing at it before the test body ends.
    spravtov = nullptr;
}
