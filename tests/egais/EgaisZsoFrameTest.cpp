// The stock object's frame and parameters: folders from the shipped
// relation, init failures, act numbering, messages, the hall directory
// repair and the place switch.
#include "egais/EgaisZsoEnv.h"

#include "tables/TabDsr.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace z7test;

namespace {

// Adds no SetUp: the tests need different descriptions, and one needs a file on disk before the
// objects start, so each calls startAll or loadAll itself.
class EgaisZsoFrameTest : public EgaisZsoEnv
{
};

// A description left out of the stock descriptions.
QString without(QString text, const QString &table)
{
    // The table is renamed, not cut out. The XML stays well formed and loads, and a lookup by the
    // old name finds nothing.
    return text.replace(QStringLiteral("n=\"%1/Конфигурация полей\"").arg(table),
                        QStringLiteral("n=\"%1-нет/Конфигурация полей\"").arg(table));
}

// A row of the relation left out.
QString withoutKey(QString text, const QString &key)
{
    // Cuts from the row's opening to the end of its line, which relies on one row per line. The
    // closing quote in the pattern keeps a longer key with the same beginning from matching. A key
    // not found returns the text unchanged, and the case using it then fails because init
    // succeeds.
    const int at = text.indexOf(QStringLiteral("<ri n=\"%1\"").arg(key));
    return at < 0 ? text : text.remove(at, text.indexOf(QLatin1Char('\n'), at) - at);
}

} // namespace

TEST_F(EgaisZsoFrameTest, ShippedRelationNamesTheSetsOfBothPlaces)
{
    ASSERT_TRUE(startAll());
    ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
    // The warehouse comes last, and the checks after the loop depend on that: they expect its
    // folder, skladost.
    for (bool zal : {true, false}) {
        zso.flagZal = zal;
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
        const QString w = zal ? QStringLiteral("zal") : QStringLiteral("sklad");
        // The star in the relation's mask "*ost" gives way to the place, so the hall gets zalost
        // and the warehouse skladost.
        EXPECT_EQ(zso.ostPath, srabPath + QStringLiteral("/ostalk/%1ost/").arg(w));
        // The sibling folders of the place must exist as well, although zsSetEnv was called for
        // "ost" alone.
        for (const char *k : {"ost", "pnb", "sps"})
            EXPECT_TRUE(QFileInfo(g.path(QStringLiteral("ostalk/%1%2").arg(w, QLatin1String(k)))).isDir()) << k;
        EXPECT_EQ(zso.zsAktiFfn, zso.ostPath + QStringLiteral("/akti.bin"));
        EXPECT_TRUE(QFileInfo::exists(zso.zsAktiFfn));
    }
    EXPECT_EQ(zso.docShopV2, QStringLiteral("_v2"));
    // One name however it is built: the cache keys it without the double "/".
    zso.nomAkt = QStringLiteral("5");
    // ostPath already ends in a slash and another is put before the act folder, hence the double
    // one. It is part of the expected name.
    EXPECT_EQ(zso.zsGetFdn(), srabPath + QStringLiteral("/ostalk/skladost//ost5"));
    const int ndx = fk.getFnNdx(zso.zsAktiFfn);
    EXPECT_GE(ndx, 0);
    // The path is spelled here with a single slash. Getting the index of zsAktiFfn back shows that
    // both spellings reach one cache entry; two entries could hold different views of the same
    // file.
    EXPECT_EQ(fk.getFnNdx(srabPath + QStringLiteral("/ostalk/skladost/akti.bin")), ndx);
}

TEST_F(EgaisZsoFrameTest, MaskWithoutStarIsOneFolderForBothPlaces)
{
    // With the star gone from the mask there is no slot for the place, so switching flagZal must
    // not change the folder.
    ASSERT_TRUE(startAll([](QString t) { return t.replace(QStringLiteral("v=\"*ost\""), QStringLiteral("v=\"ost\"")); }));
    ASSERT_TRUE(zso.init());
    zso.flagZal = true;
    ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
    const QString hall = zso.ostPath;
    zso.flagZal = false;
    ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
    EXPECT_EQ(zso.ostPath, hall);
    // Equality of the two paths alone would also hold if both were wrong in the same way, so the
    // path is checked in full too.
    EXPECT_EQ(hall, srabPath + QStringLiteral("/ostalk/ost/"));
}

TEST_F(EgaisZsoFrameTest, InitFailsWithTheMessageOfWhatIsMissing)
{
    const QString rel = QStringLiteral("ЕГАИС/Остатки/Файлы");
    // Each case pairs an edit of the description text with the message init must give. The edits
    // are a relation renamed, a relation emptied, a row removed and a table renamed.
    const struct {
        std::function<QString(QString)> edit;
        const char *msg;
    } cases[] = {
        {[&](QString t) { return t.replace(QStringLiteral("n=\"%1\"").arg(rel), QStringLiteral("n=\"нет\"")); },
         "Нет отношения <ЕГАИС/Остатки/Файлы>."},
        {[&](QString t) {
             const int a = t.indexOf(QStringLiteral("<nr n=\"%1\">").arg(rel));
             // The closing tag is looked for from the relation's own start, so an earlier
             // relation's end is not taken. The 5 added below is the length of "</nr>", which puts
             // the tag itself inside the replaced span.
             const int b = t.indexOf(QStringLiteral("</nr>"), a);
             return t.replace(a, b + 5 - a, QStringLiteral("<nr n=\"%1\"></nr>").arg(rel));
         },
         "Пустое отношение <ЕГАИС/Остатки/Файлы>."},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/запрос остатков")); }, "Запрос остатков: нет папки"},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/постановка на баланс")); },
         "Постановка на баланс: Нет папки"},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/списание")); }, "Списание: Нет папки"},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/списки продукции")); },
         "Справочник продукции: нет папки"},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/списки организаций")); },
         "Справочник организаций: нет папки"},
        {[](QString t) { return withoutKey(t, QStringLiteral("папка/зал-склад")); }, "Зал-склад: нет папки"},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Список продукции/Списки")); },
         "ЕГАИС. Нет описателя файла справочника продукции: ЕГАИС/Список продукции/Списки."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Список продукции/Позиции")); },
         "ЕГАИС. Нет описателя файла позиций: ЕГАИС/Список продукции/Позиции."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Реквизиты организации/Списки")); },
         "ЕГАИС. Нет описателя файла справочника организаций: ЕГАИС/Реквизиты организации/Списки."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Реквизиты организации/Позиции")); },
         "ЕГАИС. Нет описателя файла реквизитов организации: ЕГАИС/Реквизиты организации/Позиции."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Акты торг.зал-склад")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Акты торг.зал-склад."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Постановка на баланс/Акты")); },
         "ЕГАИС. Нет описателя файлов позиций: ЕГАИС/Постановка на баланс/Акты."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Постановка на баланс/Позиции")); },
         "ЕГАИС. Нет описателя файлов позиций: ЕГАИС/Постановка на баланс/Позиции."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Списание/Зал/Позиции")); },
         "ЕГАИС. Нет описателя файлов позиций: ЕГАИС/Списание/Зал/Позиции."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Списание/Склад/Позиции")); },
         "ЕГАИС. Нет описателя файлов позиций: ЕГАИС/Списание/Склад/Позиции."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Алкоголь/Перем. в торг. зал")); },
         "ЕГАИС. Нет описателя файла актов перем.в торг.зал: ЕГАИС/Алкоголь/Акты перем.в торг.зал."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Алкоголь/Зал/Списание/Акт")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Алкоголь/Зал/Списание/Акт."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Вскрытие тары/Товары")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Вскрытие тары/Товары."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Вскрытие тары/Марки")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Вскрытие тары/Марки."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Списание пива по журналу смены/Товары")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Списание пива по журналу смены/Товары."},
        {[](QString t) { return without(t, QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары")); },
         "ЕГАИС. Нет описателя файла актов: ЕГАИС/Частичная инвентаризация/Товары."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        // The descriptions of the case before are dropped and the pointer cleared, so a table left
        // out now cannot be found among those loaded earlier.
        delete tabDsr;
        tabDsr = nullptr;
        ASSERT_TRUE(loadAll(c.edit));
        // A new object per case starts with no messages. The exact comparison below would fail if
        // the text of the previous case were still joined in front.
        EgaisZalSkladOst z;
        EXPECT_FALSE(z.init());
        EXPECT_EQ(z.getLastMsg(), QString::fromUtf8(c.msg));
        // A failed init must also leave initOk down, so the flag agrees with the returned value.
        EXPECT_FALSE(z.initOk);
    }
    // An empty warehouse-to-hall folder does not stop it.
    delete tabDsr;
    tabDsr = nullptr;
    // The value is emptied but its row stays, which is a different case from withoutKey, where the
    // row itself goes.
    ASSERT_TRUE(loadAll([](QString t) { return t.replace(QStringLiteral("v=\"skladzal\""), QStringLiteral("v=\"\"")); }));
    EgaisZalSkladOst z;
    EXPECT_TRUE(z.init()) << z.getLastMsg().toStdString();
}

TEST_F(EgaisZsoFrameTest, NextActNumberIsTheLargestPlusOne)
{
    ASSERT_TRUE(startAll());
    ASSERT_TRUE(zso.init());
    ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
    // With no acts recorded the numbering starts at 1, and the row for the new act is 0.
    zso.setNextNomAkt();
    EXPECT_EQ(zso.nomAkt, QStringLiteral("1"));
    EXPECT_EQ(zso.zsCurRow, 0);
    ASSERT_EQ(fk.dobavRecDflt(zso.zsAktiFfn, 3), 0);
    // The largest number stands in the middle. Taking the last record's number would give 3 and
    // counting the records 4; only a search for the maximum gives 8.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, i, QStringLiteral("ном.док."), QString::number(QList<int>{1, 7, 2}[i])));
    zso.setNextNomAkt();
    EXPECT_EQ(zso.nomAkt, QStringLiteral("8"));
    // zsCurRow points one past the three existing rows, where the record of the new act would go.
    EXPECT_EQ(zso.zsCurRow, 3);
}

TEST_F(EgaisZsoFrameTest, MessagesJoinByCrLfAndWaitOnlyRunsEvents)
{
    zso.lastMsg(0, QStringLiteral("first"));
    zso.lastMsg(1, QStringLiteral("second"));
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("first\r\nsecond"));
    bool ran = false;
    // A timer with zero delay still needs the event loop to fire, so ran becomes true only if
    // slWait processes events while it waits.
    QTimer::singleShot(0, [&] { ran = true; });
    zso.slWait(3);
    EXPECT_TRUE(ran);
    EXPECT_EQ(zso.rptExecWin, nullptr);
}

TEST_F(EgaisZsoFrameTest, HallDirectoryKindsAreConvertedAndUnknownOnesKept)
{
    // The descriptions are loaded on their own, without startAll, because the record layout is
    // needed to write the directory file before the objects are started.
    ASSERT_TRUE(loadAll());
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Справочник алкоголя и пива"));
    ASSERT_TRUE(dsr);
    QByteArray recs;
    // One record for each outcome: L becomes UL, O becomes FO, and X, which has no conversion,
    // stays X.
    for (const char *k : {"L", "X", "O"}) {
        // Each record begins as a copy of the table's default one, so the fields not set here hold
        // valid defaults and the length is right.
        QByteArray rec = dsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromLatin1(k), &rec, dsr, QStringLiteral("производитель:принадлежность")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("Вино %1").arg(QLatin1String(k)), &rec, dsr,
                                      QStringLiteral("название")));
        recs += rec;
    }
    // init has not run yet, so the folder is made by hand. The file must be in place beforehand,
    // as the conversion is expected from init.
    ASSERT_TRUE(QDir().mkpath(g.path(QStringLiteral("ostalk/zalsprav"))));
    ASSERT_TRUE(writeBytes(g.path(QStringLiteral("ostalk/zalsprav/kra.bin")), recs));
    setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
    ASSERT_TRUE(startBoth());
    ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
    EXPECT_EQ(column(zso.zalSpravKraFfn, QStringLiteral("производитель:принадлежность")),
              (QStringList{QStringLiteral("UL"), QStringLiteral("X"), QStringLiteral("FO")}));
    // The name of the unknown row is checked too: the record is kept whole, not replaced by an
    // empty one.
    EXPECT_EQ(column(zso.zalSpravKraFfn, QStringLiteral("название")).value(1), QStringLiteral("Вино X"));
}

TEST_F(EgaisZsoFrameTest, ParametersOfPlaceAndOptions)
{
    ASSERT_TRUE(startAll());
    ASSERT_TRUE(zso.init());
    EXPECT_TRUE(zso.vtAktiFfn.endsWith(QStringLiteral("/ostalk/alkvskrtari/vakti.bin")));
    EXPECT_EQ(zso.aktStatKonec.size(), 4);
    EXPECT_TRUE(zso.vtRegimFfn.startsWith(getTmpDir()));
    EXPECT_NE(QFileInfo(zso.vtRegimFfn).absolutePath(), QDir(QDir::tempPath()).absolutePath()) << "not the shared folder";

    // A missing transfer acts file comes back with its placeholder record.
    QFile::remove(zso.alkVzAktiFfn);
    // alkSetParm works from these three choices, so they are set before the call. Changing one
    // later has no effect on the paths until it is called again.
    zso.alkMesto = QStringLiteral("Зал");
    zso.alkSpravVid = QStringLiteral("Только пиво");
    zso.alkSpisVid = QStringLiteral("по инвентаризации");
    EXPECT_EQ(zso.alkSetParm(), 0);
    // The restored file is not empty: it has one record whose number reads "нет акта".
    EXPECT_EQ(column(zso.alkVzAktiFfn, QStringLiteral("ном.док.")), QStringList{QStringLiteral("нет акта")});
    EXPECT_EQ(zso.alkOstFfn, zso.pivOstFfn);
    EXPECT_EQ(zso.spisKvitName, QStringLiteral("spisinvkvit.xml"));
    EXPECT_GT(zso.ostAlkKodLen, 0);
    // Remembered from the hall call, to show below that the warehouse call does not touch it.
    const int recLen = zso.ostRecLen;
    // The warehouse leaves what the hall call set.
    zso.alkMesto = QStringLiteral("Склад");
    zso.alkSpravVid = QStringLiteral("Регистр 3");
    ASSERT_EQ(zso.alkSetParm(), 0);
    // The beer file chosen for the hall is still there. Code that switches to the warehouse must
    // not take alkOstFfn for a warehouse path.
    EXPECT_EQ(zso.alkOstFfn, zso.pivOstFfn);
    EXPECT_EQ(zso.spisKvitName, QStringLiteral("spisinvkvit.xml"));
    EXPECT_EQ(zso.ostRecLen, recLen);
    // These do follow the place: the positions' description, the directory, here that of register
    // 3, and the document suffix, which is empty for the warehouse.
    EXPECT_EQ(zso.ostPozDsr, pSoOstPoziciiDsr);
    EXPECT_EQ(zso.spravFfn, zso.reg3SpravKraFfn);
    EXPECT_TRUE(zso.docShop.isEmpty());

    // Another write-off option names the shift acts file.
    setField(QStringLiteral("Опции вскрытия тары"), QStringLiteral("списание"),
             QStringLiteral("в конце смены по отдельному отчёту"));
    // The option is read when an object is initialised, so a second object is made after the
    // change; zso keeps the file name it got before.
    EgaisZalSkladOst z;
    ASSERT_TRUE(z.init());
    EXPECT_TRUE(z.vtAktiFfn.endsWith(QStringLiteral("sakti.bin")));
}
