// The Korvex link started over a work folder: its tables, and load files
// applied to every directory.
#include "KorvexEnv.h"

#include "support/FailingFs.h"

#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/XmlTabDsr.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

using namespace z7test;

namespace {

class KorvexSprav : public KorvexEnv
{
protected:
    // A goods line of the back office: code, barcode, name, price, quantity,
    // department, tax, group; field 17 "1".
    static QString tov(const char *code, const char *bar, const char *name, const char *price)
    {
        // For code 11 and price 30.50 this gives
        // "11;4600000000011;x;Хлеб;30.50;1,5;0;2;0;0;1;0;0;0;0;7;1". The stored row takes its name
        // from field 4, not from the "x" in field 3, and turns the quantity 1,5 into 1.500.
        // Department 2, tax 1 and group 7 come from fields 8, 11 and 16.
        return QStringLiteral("%1;%2;x;%3;%4;1,5;0;2;0;0;1;0;0;0;0;7;1").arg(code, bar, QString::fromUtf8(name), price);
    }
};

TEST_F(KorvexSprav, InitTakesTheGoodsFieldsAndMakesTheFiles)
{
    // No load has run in this test, so the start alone must have made these files.
    for (const QString &fn : {dk.obmFn, dk.optFn, dk.edIzmFn, dk.alkFn, dk.zpaFn, dk.pdcFn, dk.kegFn, skdFn("dkn"),
                              skdFn("bkn"), skdFn("bon"), dk.skdOptFn, dk.skdBonOptFn})
        EXPECT_TRUE(QFileInfo::exists(fk.getFullName(fn))) << fn.toStdString();
    // The link's own tables take the type of a barcode or goods code from the goods directory's
    // fields, so that a value fits both. The gift code is checked for its length too.
    BinFldDsr *bar = TabDsr::getTabFld(dk.edIzmDsr, QStringLiteral("штрихкод"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->type, st.barcodeFld->type);
    BinFldDsr *gift = TabDsr::getTabFld(dk.skdDir(QStringLiteral("pdrk"))->dsr, QStringLiteral("код подарка"));
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->type, st.kodFld->type);
    EXPECT_EQ(gift->len, st.kodFld->len);
    // Only the first three characters are tested here: the rest of the name is taken from fnLoad
    // itself.
    EXPECT_EQ(dk.fnLoad, QStringLiteral("spr") + QString() + dk.fnLoad.mid(3));
    EXPECT_FALSE(dk.isBon());
}

TEST_F(KorvexSprav, AFileWithEveryKindReachesEveryDirectory)
{
    // The first character tells the kinds apart: "#" a unit, "[" a seller, "!" a scheme, "%" a
    // card. Goods and group lines have no such mark and differ in field 17, which is 1 for goods
    // and 0 for a group. PROD is needed for the seller line, which a load without it refuses.
    const bool ok = loadText(QStringLiteral("##@@&&$$$CLR PROD\n#\n") + tov("11", "4600000000011", "Хлеб", "30.50")
                             + QStringLiteral("\n7;;Выпечка;;;;;;;;;;;;;;0\n"
                                              "#11;4600000000028;;Батон;45.00;;;;;2\n"
                                              "[5;Иванова;Продавец Иванова\n"
                                              "!1;Схема;\n"
                                              "%7770001;Карта;Спасибо;1,50;1;0;;;;;;;;\n"));
    EXPECT_TRUE(ok) << dk.getLastMsg().toStdString() << errText().toStdString();
    EXPECT_EQ(rows(st.tovFn), QStringLiteral("11;4600000000011;Хлеб;30.50;1.500;2;1;7"));
    EXPECT_EQ(rowList(st.grpFn).value(0).section(QLatin1Char(';'), 0, 2), QStringLiteral("7;Выпечка;разрешена"));
    // The stored unit has its barcode first and the goods code second, the reverse of the load
    // line, and its last field 2 becomes 2.000.
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000028;11;Батон;45.00;2.000"));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец Иванова"));
    EXPECT_EQ(rows(skdFn("skhem")), QStringLiteral("1;Схема;0"));
    EXPECT_EQ(rows(skdFn("dkn")), QStringLiteral("7770001;Карта;Спасибо;1.50;1;0;0"));
    EXPECT_EQ(errText(), QStringLiteral("Дата загрузки 05-03-26 09:07\r\nВыгрузка успешна!\r\n"));
}

// One fixture with every kind of line: the tables, the error file byte for
// byte, the marked copy and the run request.
TEST_F(KorvexSprav, AFixtureOfEveryKind)
{
    // Both spies are connected before the load, so a signal sent at any point from here on is
    // counted.
    QSignalSpy exec(&dk, &DusKorvex::snExec);
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    dk.fnLoad = QStringLiteral("spr01.txt");
    EXPECT_TRUE(loadFixture(QStringLiteral("all_kinds.txt"))) << "record errors never fail a load";
    EXPECT_EQ(readBytes(dk.errFilePath()), readBytes(korvexCase(QStringLiteral("all_kinds.err"))));
    EXPECT_EQ(rows(st.tovFn), QStringLiteral("11;4600000000011;Хлеб;30.50;1.500;2;1;7|12;4600000000012;Молоко;60.00;2.000;2;1;7"));
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000028;11;Батон;45.00;2.000"));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец Иванова"));
    EXPECT_EQ(kas.findTellor(4321), 2);
    EXPECT_EQ(rows(skdFn("avt")), QStringLiteral("1;2;Скидка 5;1;1;5.00;Скидка;00-00-00;00-00-00;00:00;00:00;0;0;0.000;0.000;0.00;0.00;0;5.00;0;0"));
    EXPECT_EQ(rows(skdFn("fix")), QStringLiteral("3;Фикс;1;1;10.00;Чек;1;0;1;0.00;100;200;0"));
    EXPECT_EQ(rows(skdFn("dkn")), QStringLiteral("7770001;Карта;Спасибо;1.50;1;0;0"));
    EXPECT_EQ(rows(skdFn("bkn")), QStringLiteral("7770002;Бонус;Чек;2.50;3;0;+79000000000"));
    EXPECT_EQ(rows(dk.alkFn), QStringLiteral("11;22;200"));
    EXPECT_EQ(rows(dk.zpaFn), QStringLiteral("1;Ночь;1;0;999;00-00-00;00-00-00;23:00;08:00;7;0"));
    EXPECT_EQ(fk.getReprFromFile(dk.optFn, 0, QStringLiteral("ИспользоватьУТМ"), QStringLiteral("0,r, ")), QStringLiteral("0"));
    // The marked copy keeps the load's lines but has "@" as its second line where a load still to
    // be taken has "#". A file with that "@" is later recognised as already loaded and changes
    // nothing.
    const QStringList marked = fromCp1251(readBytes(dk.workDir + QStringLiteral("/tmp_rpf.txt"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(marked.value(0), QStringLiteral("##@@&&$$$CLR PROD USR V_SHK DIS_C"));
    EXPECT_EQ(marked.value(1), QStringLiteral("@"));
    EXPECT_EQ(marked.value(2), QStringLiteral("11;4600000000011;Хлеба;Хлеб;30.50;1,5;0;2;0;0;1;0;0;0;0;7;1"));
    // The run request of the load goes out through testReboot. The fixture's request carries false
    // and "prog"; the bare "$$$REEXEC" below goes to the other signal with true and an empty text.
    dk.testReboot();
    ASSERT_EQ(exec.size(), 1);
    EXPECT_EQ(exec.at(0).at(0).toBool(), false);
    EXPECT_EQ(exec.at(0).at(1).toString(), QStringLiteral("prog"));
    EXPECT_EQ(reexec.size(), 0);
    dk.testReboot();
    EXPECT_EQ(exec.size(), 1) << "a request is emitted once";
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV\n#\n$$$REEXEC\n")));
    dk.testReboot();
    ASSERT_EQ(reexec.size(), 1);
    EXPECT_EQ(reexec.at(0).at(0).toBool(), true);
    EXPECT_EQ(reexec.at(0).at(1).toString(), QString());
}

TEST_F(KorvexSprav, DiscountSetUpAndBonusOptions)
{
    const QString bkn = fk.getFullName(skdFn("bkn"));
    // One blank record is added to the card file, so its content differs from that of a newly made
    // file. Should one of the starts below make the file anew, the comparison after the loop would
    // show it.
    const QByteArray cards = readBytes(bkn) + QByteArray(dk.skdDir(QStringLiteral("bkn"))->dsr->recLen, ' ');
    ASSERT_TRUE(fk.setFile(skdFn("bkn"), cards));
    const QString opt = dk.skdBonOptFn;
    auto set = [&](const char *key, const char *value) {
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QString::fromUtf8(key), QString::fromUtf8(value))) << key;
    };
    // The queue period is 300 only when GetMeBack is on and the queue is sent periodically.
    // Sending at the end of a receipt, or GetMeBack switched off, gives 0.
    const struct {
        const char *gmb, *queue;
        int period;
    } periods[] = {{"+", "периодически", 300}, {"+", "по концу чека", 0}, {"-", "периодически", 0}};
    for (const auto &p : periods) {
        set("GetMeBack", p.gmb);
        set("GetMeBack:отправка очереди транзакций", p.queue);
        // The period is worked out in init, so each pair of options needs a newly started object.
        DusKorvex other;
        other.workDir = tmp.path();
        ASSERT_TRUE(other.init(wd.workDir()));
        EXPECT_EQ(other.dezPeriodSec, p.period) << p.gmb << p.queue;
    }
    EXPECT_EQ(readBytes(bkn), cards) << "an existing card file stays";

    set("Локальные карты", "+");
    // The changed option shows in isBon at once, with no new init between the write and the call.
    EXPECT_TRUE(dk.isBon());
    set("Локальные карты", "-");
    EXPECT_FALSE(dk.isBon());

    // the access key of the bonus service never reaches the trace
    set("GetMeBack:ключ", "s3cretKey");
    // The trace has to be on and SysLog has to collect its messages, or the log would be empty and
    // the check that the key is absent would prove nothing. Both settings outlive the calls, so
    // they are reset at the end.
    dk.setDbgParm(0x1, true);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(dk.getSkdBonOpt(QStringLiteral("GetMeBack:ключ")), QStringLiteral("s3cretKey"));
    // An option that is not secret is read as well, after the key; the joined log of both calls
    // must hold the key's name with "***" in place of its value.
    dk.getSkdBonOpt(QStringLiteral("GetMeBack:учётная запись"));
    const QString log = SysLog::loadMsgList.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("GetMeBack:ключ ***"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cretKey")));
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
    dk.setDbgParm(0, true);
}

// init stops at a required table without a layout, logs why, and goes on
// past an optional one.
TEST_F(KorvexSprav, InitFailsOnEveryRequiredLayout)
{
    const QString link = QStringLiteral("Доп. учётная система/Tellor Korvex/");
    const QString skd = QStringLiteral("Настройки скидок/Tellor Korvex/");
    const struct {
        QString table;
        bool fails;
    } cases[] = {
        {link + "Обмен", true},          {link + "Остатки", true},         {link + "Кассиры", true},
        {link + "Опции", true},          {link + "Кеги пива", true},       {skd + "Накопит.скидки", true},
        {skd + "Бонус. доп. карты", true}, {link + "Доставка:товары", false},
        {skd + "Анкета покупателя по бонусной карте/Конфигурация", false},
    };
    SysLog::flLoadMsg = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        SysLog::loadMsgList.clear();
        const QString key = c.table + QStringLiteral("/Конфигурация полей");
        // The pointer is fetched before the removal and given back after it, so removeBinTabDsr
        // must only unhook the layout and not delete it. Putting it back leaves each case lacking
        // just its own table.
        BinTabDsr *kept = tabDsr->getBinTabDsr(c.table);
        ASSERT_TRUE(kept);
        ASSERT_TRUE(tabDsr->removeBinTabDsr(c.table));
        DusKorvex other;
        other.workDir = tmp.path();
        // EXPECT and not ASSERT: a failed check must not leave the test before the layout is back
        // in the registry, which the later cases use.
        EXPECT_EQ(other.init(wd.workDir()), !c.fails);
        // The message is expected for optional tables too. It names the layout's full key, that is
        // the table's path with "/Конфигурация полей" added, not the table alone.
        EXPECT_TRUE(SysLog::loadMsgList.join(QLatin1Char('\n')).contains(QStringLiteral("Нет таблицы <%1>").arg(key)))
            << SysLog::loadMsgList.join(QLatin1Char('\n')).toStdString();
        tabDsr->putBinTabDsr(kept);
    }
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}

// A start whose goods directory has no field the units take from it fails
// there, and the units layout of the registry stays the one there was.
TEST_F(KorvexSprav, InitFailsOnAGoodsFieldTheUnitsLack)
{
    const QString units = QStringLiteral("Доп. учётная система/Tellor Korvex/Единицы измерения");
    BinTabDsr *kept = tabDsr->getBinTabDsr(units);
    ASSERT_TRUE(kept);
    // The loop goes over the addresses of the field pointers, so it can set the shared goods field
    // to null for one start and then restore it. With one of the two gone, init has to fail.
    for (BinFldDsr **fld : {&st.kodFld, &st.nameFld}) {
        BinFldDsr *had = *fld;
        *fld = nullptr;
        DusKorvex other;
        other.workDir = tmp.path();
        EXPECT_FALSE(other.init(wd.workDir()));
        *fld = had;
        // The pointer itself is compared: a failed start must leave the same layout object
        // registered, not an equal copy or a half-built one.
        EXPECT_EQ(tabDsr->getBinTabDsr(units), kept);
    }
}

// init stops at a required table without a file name, logs why, and goes
// on past an optional one.
TEST_F(KorvexSprav, InitFailsOnEveryRequiredFileName)
{
    const QString link = QStringLiteral("Доп. учётная система/Tellor Korvex/");
    XmlTabDsr *reg = tabDsr->findXmlTabVal(SysAdm::prefix + link);
    ASSERT_TRUE(reg && reg->flds);
    const struct {
        const char *table;
        bool fails;
    } cases[] = {{"Обмен", true},   {"Единицы измерения", true}, {"Опции", true},
                 {"Алкоголь", true}, {"Запрет продажи алкоголя", true}, {"Продавцы", true},
                 {"Кеги пива", true}, {"Доставка:товары", false}, {"Доставка:опции", false}};
    SysLog::flLoadMsg = true;
    for (const auto &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        SCOPED_TRACE(table.toStdString());
        Fld *item = nullptr;
        // The registry list may hold null entries, hence the check before the name is read.
        for (Fld *f : *reg->flds)
            if (f && f->n == table)
                item = f;
        ASSERT_TRUE(item);
        // The renamed entry is no longer found under the table's name, so the table has a layout
        // but no file name. The name is restored right after init, before the log is checked.
        item->n += QStringLiteral("-нет");
        SysLog::loadMsgList.clear();
        DusKorvex other;
        other.workDir = tmp.path();
        EXPECT_EQ(other.init(wd.workDir()), !c.fails);
        item->n = table;
        const QString log = SysLog::loadMsgList.join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("Нет имени файла для таблицы <%1>").arg(link + table))) << log.toStdString();
    }
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}

// The fixed work files, the journal's operation codes, the link's own
// receipt and the bonus and rests files in the file cache.
TEST_F(KorvexSprav, InitSetsItsWorkFilesAndReceipt)
{
    // The ftp work file lies under srabPath, while the bonus and rests files lie in the link's own
    // work folder.
    EXPECT_EQ(dk.ftpWorkFn, srabPath + QStringLiteral("/dat/duskvftp.txt"));
    EXPECT_EQ(dk.bonusFn, tmp.path() + QStringLiteral("/bonus.csv"));
    EXPECT_EQ(dk.ostBinFn, tmp.path() + QStringLiteral("/ostatki.bin"));
    EXPECT_EQ(fk.getFileDsr(dk.bonusFn), dk.bonDopDsr);
    EXPECT_EQ(fk.getFileDsr(dk.ostBinFn), dk.ostDsr);
    EXPECT_EQ(dk.kopOpl.size(), 4);
    // without a journal there is no receipt to hold
    EXPECT_EQ(dk.ownChek, nullptr);

    // The receipt is made in init and only when the global jrn is set, so a second link is started
    // with a journal in place. Its record length is set before that start.
    Jrn j;
    Jrn *kept = jrn;
    jrn = &j;
    j.recLen = 64;
    DusKorvex other;
    other.workDir = tmp.path();
    EXPECT_TRUE(other.init(wd.workDir()));
    ASSERT_NE(other.ownChek, nullptr);
    EXPECT_EQ(other.ownChek->name, QStringLiteral("DusKorvex"));
    jrn = kept;

    // the progress of a journal unload counts the journals done before it
    dk.jrnDoneBase = 1;
    // One journal done before and one done now make 2 of 4, hence 50%.
    dk.jrnTotal = 4;
    dk.jrnDone(1);
    EXPECT_EQ(dk.progressText, QStringLiteral("Выгрузка журналов 50%"));
}

// The starting tables of the replacement cases: two goods, a group, a
// unit, a seller and a discount card.
class KorvexRpl : public KorvexSprav
{
protected:
    void SetUp() override
    {
        KorvexSprav::SetUp();
        if (HasFatalFailure())
            return;
        // The load needs PROD, since without it the seller line would be refused and the set-up
        // would fail. Later tests rely on these values: bread at 30.00, milk at 60.00 and the unit
        // 4600000000028 at 45.00.
        ASSERT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR PROD\n#\n") + tov("11", "4600000000011", "Хлеб", "30.00") + "\n"
                             + tov("12", "4600000000012", "Молоко", "60.00")
                             + QStringLiteral("\n7;;Выпечка;;;;;;;;;;;;;;0\n"
                                              "#11;4600000000028;;Батон;45.00;;;;;2\n"
                                              "[5;Иванова;Продавец\n"
                                              "%777;Старая;Чек;1;1;0;;;;;;;;\n")))
            << dk.getLastMsg().toStdString() << errText().toStdString();
        units = rows(dk.edIzmFn);
        ASSERT_EQ(units, QStringLiteral("4600000000028;11;Батон;45.00;2.000"));
    }
    // Gives the code and name of the first group, or an empty string when there are no groups, as
    // value(0) of an empty list is an empty string.
    QString group() { return rowList(st.grpFn).value(0).section(QLatin1Char(';'), 0, 1); }
    QString units;
};

TEST_F(KorvexRpl, WithoutCommandsUnitsAndGoodsAreUpdated)
{
    // Goods 12 goes from 60.00 to 65.00 and the first unit from 45.00 to 50.00, while unit
    // 4600000000042 is new. Goods 11, the group and the seller are not in the load and must stay
    // as they were.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n") + tov("12", "4600000000012", "Молоко", "65.00")
                         + QStringLiteral("\n#11;4600000000028;;Батон;50.00;;;;;2\n#12;4600000000042;;Пакет;5.00;;;;;1\n")))
        << errText().toStdString();
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000028;11;Батон;50.00;2.000|4600000000042;12;Пакет;5.00;1.000"));
    EXPECT_EQ(rows(st.tovFn), QStringLiteral("11;4600000000011;Хлеб;30.00;1.500;2;1;7|12;4600000000012;Молоко;65.00;1.500;2;1;7"));
    EXPECT_EQ(group(), QStringLiteral("7;Выпечка"));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец"));
}

TEST_F(KorvexRpl, UnitsMergeByTheModeOfTheLoad)
{
    // This line has the barcode and goods code of the unit loaded in SetUp, with the price 99.00
    // in place of 45.00, so the stored price tells which record won.
    const QString same = QStringLiteral("#11;4600000000028;;Батон;99.00;;;;;2\n");
    const QString fresh = QStringLiteral("#12;4600000000042;;Пакет;5.00;;;;;1\n");
    // replace mode stays on beside "$$$ADD" (only "$$$CLR" turns it off):
    // an equal key takes the new record, a new one is added
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$ADD\n#\n") + same + fresh)) << errText().toStdString();
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000028;11;Батон;99.00;2.000|4600000000042;12;Пакет;5.00;1.000"));
    // delete: the listed units go, a unit not there is no error
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$DEL\n#\n") + same + QStringLiteral("#13;4600000000059;;Нет;1.00;;;;;1\n")));
    EXPECT_EQ(rows(dk.edIzmFn), QStringLiteral("4600000000042;12;Пакет;5.00;1.000"));
}

TEST_F(KorvexRpl, WithoutErrorsTheErrorFileHoldsTheNoErrorTextOrGoes)
{
    // The seller line without PROD makes this load fail and leaves errors behind. The next load
    // has to start the error file afresh, or its text would not be just the heading and the
    // success line.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n[6;x;y\n!1;Схема;0\n")) == false);
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n!1;Схема;0\n")));
    EXPECT_EQ(errText(), QStringLiteral("Дата загрузки 05-03-26 09:07\r\nВыгрузка успешна!\r\n"));
    // The option is written to the file only; resetTab then makes the running link take it over.
    // The false in its result stands for no error.
    ASSERT_TRUE(fk.setReprToFile(dk.obmFn, 0, QStringLiteral("всегда создавать файл ошибок"), QStringLiteral("-")));
    ASSERT_FALSE(dk.resetTab(QStringLiteral("Обмен")).first);
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n!1;Схема;0\n")));
    // The load before the option was changed left an error file, so this one must delete it and
    // not merely refrain from writing.
    EXPECT_FALSE(QFile::exists(dk.errFilePath()));
}

TEST_F(KorvexRpl, ClearEmptiesGroupsAndUnitsUnlessNoGoods)
{
    // NO_TOV takes goods, groups and units out of the clearing: the two goods stay and code 13
    // makes the third.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV\n#\n") + tov("13", "4600000000013", "Соль", "9.00")));
    EXPECT_EQ(group(), QStringLiteral("7;Выпечка"));
    EXPECT_EQ(rows(dk.edIzmFn), units);
    EXPECT_EQ(rowList(st.tovFn).size(), 3) << "replace mode: requisites updated, a new item added";

    // Without NO_TOV the clearing also reaches groups and units, though the load has no line for
    // them. Only goods 13 is left, and it keeps group code 7 even though that group is gone.
    loadText(QStringLiteral("##@@&&$$$CLR\n#\n") + tov("13", "4600000000013", "Соль", "9.00"));
    EXPECT_EQ(rowList(st.grpFn).size(), 0);
    EXPECT_EQ(rows(dk.edIzmFn), QString());
    EXPECT_EQ(rows(st.tovFn), QStringLiteral("13;4600000000013;Соль;9.00;1.500;2;1;7"));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец")) << "sellers only with PROD";
}

TEST_F(KorvexRpl, SellersOnlyWithProd)
{
    // Sellers are only ever replaced whole. A seller line in a load without PROD is not merged but
    // makes the load fail.
    EXPECT_FALSE(loadText(QStringLiteral("##@@&&\n#\n[6;Петрова;Продавец 2\n")));
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Справочник продавцов, добавление не поддерживается.")));
    EXPECT_EQ(rows(dk.pdcFn), QStringLiteral("5;Иванова;Продавец"));
    // With PROD and no seller lines the directory is emptied and the load succeeds: no lines at
    // all means a clear, unlike lines that fail to convert.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV PROD\n#\n")));
    EXPECT_EQ(rows(dk.pdcFn), QString());
}

// A work file that fails to read after its first line: the directory keeps
// what it had, and the same file read whole replaces it.
TEST_F(KorvexRpl, AWorkFileReadShortLeavesTheDirectory)
{
    DusKorvex::SkdDir *cards = dk.skdDir(QStringLiteral("dkn"));
    ASSERT_TRUE(cards);
    // The lines serve twice: joined by line ends they are the work file, and joined by "|" they
    // are the rows expected after a whole read. So they are written in the stored form, with
    // prices such as 5.00.
    const struct {
        const char *id;
        QString fn;
        QString lines;
        std::function<int()> apply;
    } cases[] = {
        {"pdc", dk.pdcFn, QStringLiteral("6;Петрова;Продавец 2|7;Сидорова;Продавец 3"), [&] { return dk.setSpravPdc(); }},
        {"upk", dk.edIzmFn, QStringLiteral("4600000000042;12;Пакет;5.00;1.000|4600000000059;13;Кулёк;2.00;1.000"),
         [&] { return dk.setSpravUpk(); }},
        {"dkn", cards->fn, QStringLiteral("778;Вторая;Чек;0.00;1;0;0|779;Третья;Чек;0.00;1;0;0"),
         [&] { return dk.setSpravSkd(cards->id, cards->title, cards->dsr, cards->fn, true); }},
    };
    // The apply methods are called directly, with no load heading to set the commands, so the
    // flags for whole replacement are set by hand. In a merge the old rows would stay anyway and
    // the test would show little.
    dk.cmd.clr = dk.cmd.prod = dk.cmd.disC = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString txt = dk.workPath(QString::fromLatin1(c.id));
        const QStringList lines = c.lines.split(QLatin1Char('|'));
        const QByteArray bytes = cp1251Of(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        const QString before = rows(c.fn);
        {
            ASSERT_TRUE(writeBytes(txt, bytes));
            // The limit is counted in cp1251 bytes, one for each character. For
            // "6;Петрова;Продавец 2" and its line end that is 22, so the first line is read whole
            // and the failure comes at the second.
            FileReadFails cut(txt, cp1251Of(lines.at(0) + QStringLiteral("\r\n")).size());
            ASSERT_TRUE(cut.ready());
            // The messages are cleared first, so that the text found below comes from this call.
            dk.lastMsgClear();
            EXPECT_EQ(c.apply(), 0);
            EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Ошибка чтения файла <%1>: ").arg(txt)))
                << dk.getLastMsg().toStdString();
            EXPECT_EQ(rows(c.fn), before);
        }
        // The read failure ended with the block above, so the same bytes can now be read to their
        // end. The result is 1 this time, where the cut read gave 0.
        ASSERT_TRUE(writeBytes(txt, bytes));
        EXPECT_EQ(c.apply(), 1) << dk.getLastMsg().toStdString();
        EXPECT_EQ(rows(c.fn), c.lines);
    }
}

// A work file that does not open (a folder stands in its place) is no
// directory of no lines: a load replacing them whole keeps what each had.
TEST_F(KorvexRpl, AWorkFileThatDoesNotOpenLeavesTheDirectory)
{
    // SetUp leaves the alcohol and sale ban directories without rows. They get one each here,
    // since an empty directory could not show that its content was kept.
    ASSERT_TRUE(loadText(QStringLiteral("##@@&&\n#\n<goods_attr id=\"11\" attr_id=\"22\">200</goods_attr>\n"
                                        "`b1;Ночь;1;0;999;;;23.00;08.00;0;\n")))
        << dk.getLastMsg().toStdString() << errText().toStdString();
    DusKorvex::SkdDir *cards = dk.skdDir(QStringLiteral("dkn"));
    ASSERT_TRUE(cards);
    const struct {
        const char *id;
        QString fn;
        std::function<int()> apply;
    } cases[] = {
        {"pdc", dk.pdcFn, [&] { return dk.setSpravPdc(); }},
        {"upk", dk.edIzmFn, [&] { return dk.setSpravUpk(); }},
        {"attr", dk.alkFn, [&] { return dk.setSpravAttr(); }},
        {"zpa", dk.zpaFn, [&] { return dk.setSpravZpa(); }},
        {"dkn", cards->fn, [&] { return dk.setSpravSkd(cards->id, cards->title, cards->dsr, cards->fn, true); }},
    };
    // Whole replacement is switched on for all five directories, the mode in which a file taken
    // for empty would wipe them.
    dk.cmd.clr = dk.cmd.prod = dk.cmd.disC = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString txt = dk.workPath(QString::fromLatin1(c.id));
        const QString before = rows(c.fn);
        // An empty directory would make the last comparison pass whatever the call did.
        ASSERT_FALSE(before.isEmpty());
        FailingPath folder(txt, FsFailure::FolderInPlace);
        ASSERT_TRUE(folder.ready());
        // a folder with an entry has a size: the directory is not taken as sent empty
        ASSERT_GT(QFileInfo(txt).size(), 0);
        dk.lastMsgClear();
        EXPECT_EQ(c.apply(), 0);
        EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("Не открыт файл"))) << dk.getMsgText().toStdString();
        EXPECT_EQ(rows(c.fn), before);
    }
}

// A load whose every line of a directory fails to convert, in the loader or
// in the table, is a damaged file, not the back office's clear (that is a
// load with no such lines): the directory a load replaces whole keeps what
// it had, and the load says why.
TEST_F(KorvexRpl, ALoadOfNoGoodLineOfADirectoryLeavesItWhole)
{
    const QString base = QStringLiteral("##@@&&\n#\n<goods_attr id=\"11\" attr_id=\"22\">200</goods_attr>\n"
                                        "`b1;Ночь;1;0;999;;;23.00;08.00;0;\n#11;4600000000028;;Батон;45.00;;;;;2\n")
                         + tov("11", "4600000000011", "Хлеб", "30.00") + QStringLiteral("\n7;;Выпечка;;;;;;;;;;;;;;0\n");
    // The lines fail for different causes: letters where a number belongs, too few fields, an
    // unclosed tag, the hour 25.00, or 2 in field 17 of a group line. The card case needs DIS_C,
    // because without it cards are merged and not replaced whole.
    const struct {
        const char *what;
        QString fn;
        const char *head, *lines;
    } cases[] = {
        {"Справочник единиц измерения", dk.edIzmFn, "$$$CLR", "#x2;4600000000042;;Пакет;5.00;;;;;1\n#x3;4600000000059;;Кулёк;2.00;;;;;1\n"},
        {"Справочник единиц измерения", dk.edIzmFn, "$$$CLR", "#12;4600000000042;;Пакет\n"},
        {"Справочник алкоголя", dk.alkFn, "$$$CLR", "<goods_attr id=\"11\" attr_id=\"22\">300\n"},
        {"Справочник запрета продажи алкоголя", dk.zpaFn, "$$$CLR", "`bx;Плохо;1;0;999;;;25.00;08.00;0;\n"},
        {"Справочник запрета продажи алкоголя", dk.zpaFn, "$$$CLR", "`b2;День\n"},
        {"Справочник диск. карт", skdFn("dkn"), "$$$CLR NO_TOV DIS_C", "%779;Третья;Чек;x;1;0;;;;;;;;\n"},
        {"Справочник товаров", st.tovFn, "$$$CLR", "13;4600000000013\n14;;Соль\n"},
        {"Справочник групп", st.grpFn, "$$$CLR", "8;;Молочное;;;;;;;;;;;;;;2\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        // The base is loaded again for each case: a load with "$$$CLR" also empties groups and
        // units it has no lines for, so an earlier case may have cleared what a later one needs.
        ASSERT_TRUE(loadText(base)) << dk.getLastMsg().toStdString() << errText().toStdString();
        const QString before = rows(c.fn);
        ASSERT_FALSE(before.isEmpty());
        // Only the heading goes through arg; the lines are added after it, so the "%" that opens a
        // card line is never read as a place marker.
        EXPECT_FALSE(loadText(QStringLiteral("##@@&&%1\n#\n").arg(QString::fromUtf8(c.head)) + QString::fromUtf8(c.lines)));
        const QString said = QString::fromUtf8(c.what) + QStringLiteral(": ни одна строка не преобразована, справочник не изменён.");
        EXPECT_TRUE(dk.getMsgText().contains(said)) << dk.getMsgText().toStdString();
        EXPECT_TRUE(errText().contains(said)) << errText().toStdString();
        EXPECT_EQ(rows(c.fn), before);
    }
}

// The disk stops taking the load's error file after its heading: the file
// no longer tells the back office what failed, nor that nothing did, so it
// is not taken for an error file of no errors, and the operator and the log
// are told. A load that did its work still succeeds.
TEST_F(KorvexRpl, AnErrorFileTheDiskCutIsTold)
{
    // The result depends on the lines and not on the cut file: an unknown line is only reported, a
    // directory with no good line fails the load, and no error at all succeeds.
    const struct {
        const char *where;
        const char *lines;
        bool result;
    } cases[] = {
        {"an error of the walk", "*звёздочка\n", true},
        {"a replacement's report", "#x2;4600000000042;;Пакет;5.00;;;;;1\n", false},
        {"the text of no errors", "", true},
    };
    SysLog::flLoadMsg = true;
    const QString said = QStringLiteral("Файл ошибок загрузки <%1> записан не полностью.").arg(dk.errFilePath());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        SysLog::loadMsgList.clear();
        // The result is declared outside the block because the write failure must end with the
        // block, before the checks.
        bool ok = !c.result;
        {
            // The heading takes 30 bytes in cp1251, line end included, so it is written whole and
            // whatever follows it fails.
            FileStopsMidWrite stop(dk.errFilePath(), quint64(cp1251Of(QStringLiteral("Дата загрузки 05-03-26 09:07\r\n")).size()));
            ASSERT_TRUE(stop.ready());
            ok = loadText(QStringLiteral("##@@&&\n#\n") + tov("13", "4600000000013", "Соль", "9.00") + QStringLiteral("\n")
                          + QString::fromUtf8(c.lines));
        }
        EXPECT_EQ(ok, c.result) << dk.getMsgText().toStdString();
        // The two goods of SetUp and code 13 make three. The later cases load code 13 again, which
        // updates it and leaves the count.
        EXPECT_EQ(rowList(st.tovFn).size(), 3) << "the goods are loaded";
        EXPECT_TRUE(dk.getMsgText().contains(said)) << dk.getMsgText().toStdString();
        EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
        EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Tellor Korvex. ") + said))
            << SysLog::loadMsgList.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFile::exists(dk.errFilePath()));
    }
    // a whole error file tells nothing of the kind
    ASSERT_TRUE(loadText(QStringLiteral("##@@&&\n#\n*звёздочка\n")));
    // The unknown line is still an error here, but the error file could take it, so there is
    // nothing to tell about the file itself.
    EXPECT_FALSE(dk.getMsgText().contains(QStringLiteral("записан не полностью"))) << dk.getMsgText().toStdString();
}

TEST_F(KorvexRpl, CashiersWithoutASysAdminAreRefusedWhole)
{
    // The raw bytes of the cashiers file are compared, so a partly applied replacement would show
    // as well.
    const QByteArray before = readBytes(fk.getFullName(kas.kasFn));
    EXPECT_FALSE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV USR\n#\n&1;Петров;2;1234\n")));
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Справочник кассиров: нет сисадмина, не заменён.")))
        << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(fk.getFullName(kas.kasFn)), before);
    // The added line differs in its third field, 1 in place of 2, and that makes it the system
    // administrator the check asks for. Looking up 4321 gives that line's number 2, and 333, which
    // neither line holds, gives 0.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV USR\n#\n&1;Петров;2;1234\n&2;Главный;1;4321\n")))
        << dk.getLastMsg().toStdString();
    EXPECT_EQ(kas.findTellor(4321), 2);
    EXPECT_EQ(kas.findTellor(333), 0);
}

TEST_F(KorvexRpl, CardsWholeWithDisCOtherwiseMerged)
{
    // Card 777 takes its new name and discount and 778 is added beside it. With DIS_C below, both
    // go and only the 779 of that load is left.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n%777;Новая;Чек;2;1;0;;;;;;;;\n%778;Вторая;Чек;0;1;0;;;;;;;;\n")));
    EXPECT_EQ(rows(skdFn("dkn")), QStringLiteral("777;Новая;Чек;2.00;1;0;0|778;Вторая;Чек;0.00;1;0;0"));
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV DIS_C\n#\n%779;Третья;Чек;0;1;0;;;;;;;;\n")));
    EXPECT_EQ(rows(skdFn("dkn")), QStringLiteral("779;Третья;Чек;0.00;1;0;0"));
}

TEST_F(KorvexRpl, OneBadDiscountLineLeavesTheOthersApplied)
{
    // The bad line stands between two good ones, so the conversion has to go on after it. The load
    // reports failure, yet schemes 1 and 2 are stored.
    EXPECT_FALSE(loadText(QStringLiteral("##@@&&\n#\n!1;Схема;0\n!x;Плохая;0\n!2;Вторая;1\n")));
    EXPECT_EQ(rows(skdFn("skhem")), QStringLiteral("1;Схема;0|2;Вторая;1"));
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Справочник схем скидок: ошибки преобразования.")));
    // The error file may quote the line with or without its leading "!".
    EXPECT_TRUE(errText().contains(QStringLiteral("!x;Плохая;0")) || errText().contains(QStringLiteral("x;Плохая;0")))
        << errText().toStdString();
}

TEST_F(KorvexRpl, ClearOfFixedDiscountsWithNoLines)
{
    ASSERT_TRUE(loadText(QStringLiteral("##@@&&\n#\n^3;Фикс;1;1;10;Чек;100;1;0;1;;;200;0\n")));
    EXPECT_EQ(rowList(skdFn("fix")).size(), 1);
    // FIX_S with no "^" lines empties the fixed discounts and counts as a success, with its own
    // message. NO_TOV keeps the goods out of the clearing.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR NO_TOV FIX_S\n#\n")));
    EXPECT_EQ(rowList(skdFn("fix")).size(), 0);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Справочник фиксированных скидок очищен.")));
}

TEST_F(KorvexRpl, ACancelOrAnAlreadyLoadedFileChangesNothing)
{
    QString text = QStringLiteral("##@@&&$$$CLR PROD\n#\n");
    for (int i = 0; i < 600; ++i)
        text += tov(QByteArray::number(100 + i).constData(), "", "Товар", "1.00") + QStringLiteral("\n");
    QMap<QString, QByteArray> before;
    // The raw files are kept, not their rows, so that any rewrite which changed a byte would be
    // noticed.
    for (const QString &fn : {st.tovFn, st.grpFn, dk.edIzmFn, dk.pdcFn, skdFn("dkn")})
        before.insert(fn, readBytes(fk.getFullName(fn)));
    // the operator cancels at the fifth progress point (line 505): events
    // are let in there only
    int points = 0;
    QTimer tick;
    tick.setInterval(0);
    // A timer with interval 0 fires when the load lets events in, so each tick stands for one
    // progress point.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++points == 5)
            dk.slOtmena();
    });
    tick.start();
    EXPECT_FALSE(loadText(text));
    tick.stop();
    // Still five ticks after the load has returned: it let no more events in once it was
    // cancelled.
    EXPECT_EQ(points, 5);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("отменено оператором"))) << dk.getLastMsg().toStdString();
    // No marked copy may be left, as its "@" would make a cancelled load look like one already
    // taken.
    EXPECT_FALSE(QFile::exists(dk.workDir + QStringLiteral("/tmp_rpf.txt")));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readBytes(fk.getFullName(it.key())), it.value()) << it.key().toStdString();

    dk.setFlRabota(true);
    // The "@" in the second line marks a file already loaded. The load returns true, writes the
    // heading without the success text, and ignores even "$$$CLR".
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&$$$CLR\n@\n")));
    EXPECT_EQ(errText(), QStringLiteral("Дата загрузки 05-03-26 09:07\r\n"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readBytes(fk.getFullName(it.key())), it.value()) << it.key().toStdString();
}

// A cancel at the progress point of the load file's last line stops the
// load as one before it does.
TEST_F(KorvexRpl, ACancelAtTheLastLineStopsTheLoad)
{
    QString text = QStringLiteral("##@@&&$$$CLR PROD\n#\n");
    for (int i = 0; i < 101; ++i)
        text += tov(QByteArray::number(100 + i).constData(), "", "Товар", "1.00") + QStringLiteral("\n");
    const QByteArray goods = readBytes(fk.getFullName(st.tovFn));
    int points = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Only the first tick cancels; the load has to notice it even though hardly any lines are
        // left to read.
        if (++points == 1)
            dk.slOtmena();
    });
    tick.start();
    EXPECT_FALSE(loadText(text));
    tick.stop();
    // The text names the forming of the work files, so the load stopped before it touched a
    // directory, and goods and units are as SetUp left them.
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Формирование справочников, отменено оператором.")))
        << dk.getLastMsg().toStdString();
    EXPECT_FALSE(QFile::exists(dk.workDir + QStringLiteral("/tmp_rpf.txt")));
    EXPECT_EQ(readBytes(fk.getFullName(st.tovFn)), goods);
    EXPECT_EQ(units, rows(dk.edIzmFn));
}

// The operator cancels while the directories are replaced: the conversion
// stops with a part of its lines, and a directory replaced whole keeps what
// it had instead of taking that part.
TEST_F(KorvexRpl, ACancelWhileTheDirectoriesAreReplacedKeepsTheWholeOnes)
{
    // This fills the alcohol and sale ban directories, which must not be empty for the checks on
    // them to mean anything.
    ASSERT_TRUE(loadText(QStringLiteral("##@@&&\n#\n<goods_attr id=\"11\" attr_id=\"22\">200</goods_attr>\n"
                                        "`b1;Ночь;1;0;999;;;23.00;08.00;0;\n")))
        << dk.getLastMsg().toStdString() << errText().toStdString();
    QString text = QStringLiteral("##@@&&$$$CLR PROD DIS_C\n#\n");
    for (int i = 0; i < 150; ++i) {
        const QString n = QString::number(100 + i);
        text += tov(n.toLatin1().constData(), "", "Товар", "1.00") + QStringLiteral("\n");
        // With n = 100 the card line "%%1" becomes "%100", since arg replaces "%1" and leaves the
        // first "%" as it is. The unit's barcode becomes 46000000100.
        text += QStringLiteral("#%1;46000000%1;;Пакет;1.00;;;;;1\n[%1;Продавец;Продавец %1\n%%1;Карта;Чек;1;1;0;;;;;;;;\n"
                               "<goods_attr id=\"%1\" attr_id=\"22\">200</goods_attr>\n`b%1;Ночь;1;0;999;;;23.00;08.00;0;\n")
                    .arg(n);
    }
    // These are the directories that CLR, PROD and DIS_C together make the load replace whole.
    // Each has 150 new lines waiting in it.
    const QStringList whole{st.tovFn, dk.pdcFn, dk.edIzmFn, dk.alkFn, dk.zpaFn, skdFn("dkn")};
    QMap<QString, QString> before;
    for (const QString &fn : whole) {
        before.insert(fn, rows(fn));
        ASSERT_FALSE(before.value(fn).isEmpty()) << fn.toStdString();
    }
    // the cancel reaches the first conversion: the load file is read whole
    bool cancelled = false;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The progress text leaves "Справочники: формирование" when the work files are done, so
        // the first tick with another text falls in the replacement stage. The flag keeps the
        // cancel to one call.
        if (!cancelled && !dk.progressText.startsWith(QStringLiteral("Справочники: формирование"))) {
            cancelled = true;
            dk.slOtmena();
        }
    });
    tick.start();
    EXPECT_FALSE(loadText(text));
    tick.stop();
    ASSERT_TRUE(cancelled);
    // This message speaks of the replacement, unlike the one for a cancel while the load file is
    // being read. The directories reached after the cancel must be unchanged too, not only the one
    // being converted.
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("замена отменена оператором"))) << dk.getLastMsg().toStdString();
    for (const QString &fn : whole)
        EXPECT_EQ(rows(fn), before.value(fn)) << fn.toStdString();
}

} // namespace
