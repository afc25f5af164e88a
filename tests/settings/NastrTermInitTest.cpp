// The settings object over the built-in descriptions of "Настройки ККТ/":
// init on an empty work folder, the derived values kept by resetTab, and the
// repair of the two-register file.
#include "NastrTermTestUtil.h"

#include "tables/BinFldDsr.h"

#include <QFileInfo>

using namespace z7test;

namespace {

const char *const allTables[] = {
    "Реквизиты организации", "Номер ккм", "Опции", "Остатки", "Опции для двух ФР",
    "Округление", "Десятичная точка", "Часовой пояс", "Оплата по кредитной карте",
    "Оплата по бонусной карте", "Оплата по СБП", "Отложенные чеки", "Сфера приложения",
    "Автоматическая печать чеков", "Опции системного администратора"};

QString defaultText(BinTabDsr *dsr, const QString &field)
{
    QByteArray rec = dsr->dfltRec;
    return TabDsr::reprFromRec(&rec, dsr, field, QStringLiteral("0,r, "));
}

class NastrTermInitTest : public NastrTermEnv {};

TEST_F(NastrTermInitTest, DescriptionsCompileWithTheirDefaults)
{
    for (const char *t : allTables) {
        const QString name = QString::fromUtf8(t);
        BinTabDsr *dsr = nastrDsr(name);
        ASSERT_NE(dsr, nullptr) << t;
        EXPECT_FALSE(nastrFile(name).isEmpty()) << t;
        EXPECT_EQ(dsr->dfltRec.size(), dsr->recLen) << t;
    }
    EXPECT_EQ(nastrDsr(QStringLiteral("Опции"))->flds->size(), 44);
    EXPECT_EQ(nastrDsr(QStringLiteral("Оплата по СБП"))->rows, 0);
    EXPECT_EQ(nastrDsr(QStringLiteral("Опции"))->rows, 1);

    const struct {
        const char *table;
        const char *field;
        const char *text;
    } defaults[] = {
        {"Номер ккм", "номер ккм", "00"},
        {"Десятичная точка", "сумма:десятичная точка", "2"},
        {"Десятичная точка", "количество:десятичная точка", "3"},
        {"Десятичная точка", "рубли:название", "руб."},
        {"Часовой пояс", "часовой пояс", "3"},
        {"Опции", "поиск товара", "код"},
        {"Опции", "нулевой отдел товара", "выполнение операции"},
        {"Опции", "печать названия товара в чеке", "+"},
        {"Опции", "название товара по умолчанию", "Товар"},
        {"Опции", "префикс команды текстом", "$$"},
        {"Опции", "задержка для предупреждения 18+", "3"},
        {"Опции", "таймаут подтверждения при входе в режим продаж(сек.)", "10"},
        {"Опции", "макс. сумма по открытой цене", "0.00"},
        {"Остатки", "продажа при отриц. остатке", "+"},
        {"Опции для двух ФР", "выбор ФР", "только основной"},
        {"Опции для двух ФР", "подключение ден. ящика", "дополнительный ФР"},
        {"Опции для двух ФР", "оплата безналичными", "выбранный ФР"},
        {"Округление", "итог:тип округления", "1-4->0,5-9->10"},
        {"Округление", "код товара для округления", "999999"},
        {"Округление", "название товара для округления", "Округление"},
        {"Оплата по кредитной карте", "количество банковских чеков", "2"},
        {"Оплата по кредитной карте", "отрезка банковского чека", "+"},
        {"Оплата по СБП", "тип чека", "продажа"},
        {"Оплата по СБП", "номер оплаты", "4"},
        {"Отложенные чеки", "автоматическое удаление отложенных чеков при закрытии смены", "+"},
        {"Сфера приложения", "сфера приложения", "магазин"},
        {"Опции системного администратора", "название оплаты OPL3 для чека", "БОНУСАМИ"},
    };
    for (const auto &d : defaults)
        EXPECT_EQ(defaultText(nastrDsr(QString::fromUtf8(d.table)), QString::fromUtf8(d.field)),
                  QString::fromUtf8(d.text))
            << d.table << " / " << d.field;
}

TEST_F(NastrTermInitTest, InitOnEmptyFolderCreatesDefaultsAndDerivedValues)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    for (const char *t : {"Реквизиты организации", "Номер ккм", "Опции", "Опции для двух ФР",
                          "Округление", "Десятичная точка", "Отложенные чеки",
                          "Сфера приложения", "Опции системного администратора"})
        EXPECT_TRUE(fk.isFileExists(nastrFile(QString::fromUtf8(t)))) << t;
    // Tables that init leaves alone.
    EXPECT_FALSE(fk.isFileExists(nastrFile(QStringLiteral("Остатки"))));
    EXPECT_FALSE(fk.isFileExists(nastrFile(QStringLiteral("Оплата по СБП"))));

    EXPECT_EQ(nt.fnOpt, QStringLiteral("/prm/nastr.opt"));
    EXPECT_EQ(nt.dsrOpt, nastrDsr(QStringLiteral("Опции")));
    EXPECT_EQ(nt.nomKkm, QStringLiteral("00"));
    EXPECT_EQ(nt.nomKkm2, QStringLiteral("00"));
    EXPECT_EQ(dpSumma, 2);
    EXPECT_EQ(dpKolvo, 3);
    EXPECT_EQ(nt.kolvoMnog, 1000);
    EXPECT_EQ(nt.kolvoDel, 1000);
    EXPECT_EQ(*dpRubli, QStringLiteral("руб."));
    EXPECT_EQ(*dpKopejki, QStringLiteral("коп."));
    EXPECT_EQ(nt.itogZnakOkr, 0);
    EXPECT_EQ(nt.itogTipOkr, 0);
    EXPECT_TRUE(nt.otdel18plus->isEmpty());
    EXPECT_TRUE(nt.otdelDopFr->isEmpty());
    EXPECT_EQ(nt.poiskKodShtrihkod, QStringLiteral("код;штрихкод"));
    EXPECT_EQ(nt.tipChekKrt, (QList<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(nt.nomOplKrt, (QList<int>{2, 3, 4}));
    EXPECT_EQ(nt.beznalOpl, (QList<int>{2}));
    EXPECT_EQ(nt.tipChekApc, (QList<int>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(flTmpDbg);
}

TEST_F(NastrTermInitTest, MissingDescriptionOrFileNameStopsInit)
{
    {
        sysAdm = nullptr;  // no map: no file names
        NastrTerm nt;
        EXPECT_FALSE(nt.init());
        EXPECT_TRUE(logged(QStringLiteral("Нет имени файла для таблицы <Настройки ККТ/Реквизиты организации>")));
        sysAdm = &sa;
    }
    TabDsr *old = tabDsr;
    TabDsr empty;
    tabDsr = &empty;
    NastrTerm nt;
    const bool ok = nt.init();
    tabDsr = old;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(logged(QStringLiteral("Нет таблицы <Настройки ККТ/Реквизиты организации/Конфигурация полей>")));
}

TEST_F(NastrTermInitTest, RegisterNumberForms)
{
    const struct {
        const char *stored;
        const char *nomKkm;
        const char *nomKkm2;
    } cases[] = {{"7", "7", "07"}, {"12", "12", "12"}, {" 5", "5", "05"}, {"", "00", "00"}};
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    for (const auto &c : cases) {
        ASSERT_TRUE(set(QStringLiteral("Номер ккм"), QStringLiteral("номер ккм"), QString::fromUtf8(c.stored)));
        EXPECT_EQ(nt.resetTab(QStringLiteral("Номер ккм")).code, 0);
        EXPECT_EQ(nt.nomKkm, QString::fromUtf8(c.nomKkm)) << c.stored;
        EXPECT_EQ(nt.nomKkm2, QString::fromUtf8(c.nomKkm2)) << c.stored;
    }
}

TEST_F(NastrTermInitTest, DecimalPlacesFallBackOutsideTheirRange)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    const struct {
        const char *summa;
        const char *kolvo;
        int dpSumma;
        int dpKolvo;
        int mnog;
    } cases[] = {{"5", "0", 2, 0, 1},     {"-1", "4", 2, 4, 10000}, {"0", "9", 0, 3, 1000},
                 {"3", "1", 3, 1, 10},    {"1", "2", 1, 2, 100}};
    for (const auto &c : cases) {
        ASSERT_TRUE(set(QStringLiteral("Десятичная точка"), QStringLiteral("сумма:десятичная точка"),
                        QString::fromUtf8(c.summa)));
        ASSERT_TRUE(set(QStringLiteral("Десятичная точка"), QStringLiteral("количество:десятичная точка"),
                        QString::fromUtf8(c.kolvo)));
        EXPECT_EQ(nt.resetTab(QStringLiteral("Десятичная точка")).code, 0);
        EXPECT_EQ(dpSumma, c.dpSumma) << c.summa;
        EXPECT_EQ(dpKolvo, c.dpKolvo) << c.kolvo;
        EXPECT_EQ(nt.kolvoMnog, c.mnog) << c.kolvo;
        EXPECT_EQ(nt.kolvoDel, c.mnog) << c.kolvo;
    }
    ASSERT_TRUE(set(QStringLiteral("Десятичная точка"), QStringLiteral("рубли:название"), QStringLiteral("р.")));
    nt.resetTab(QStringLiteral("Десятичная точка"));
    EXPECT_EQ(*dpRubli, QStringLiteral("р."));
    // An empty name falls back to the default.
    ASSERT_TRUE(set(QStringLiteral("Десятичная точка"), QStringLiteral("рубли:название"), QString()));
    nt.resetTab(QStringLiteral("Десятичная точка"));
    EXPECT_EQ(*dpRubli, QStringLiteral("руб."));
    EXPECT_TRUE(logged(QStringLiteral("   рубли:название: руб. по умолчанию")));
    EXPECT_TRUE(logged(QStringLiteral("NastrTerm::init dpSumma:")));
}

TEST_F(NastrTermInitTest, DepartmentListsParse)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    ASSERT_TRUE(set(QStringLiteral("Опции"), QStringLiteral("отделы для предупреждения 18+"),
                    QStringLiteral("1,,a,3")));
    SysLog::loadMsgList.clear();
    EXPECT_EQ(nt.resetTab(QStringLiteral("Опции")).code, 0);
    EXPECT_EQ(*nt.otdel18plus, (QList<int>{1, 3}));
    EXPECT_EQ(loggedCount(QStringLiteral("Настройки ККТ/Опции: Поле <отделы для предупреждения 18+> содержит ошибки.")), 1);
    // The stored text is not rewritten.
    EXPECT_EQ(nt.getOption(QStringLiteral("отделы для предупреждения 18+")), QStringLiteral("1,,a,3"));

    ASSERT_TRUE(set(QStringLiteral("Опции для двух ФР"), QStringLiteral("отделы для доп. ФР"),
                    QStringLiteral("4, 12,x")));
    EXPECT_EQ(nt.resetTab(QStringLiteral("Опции для двух ФР")).code, 0);
    EXPECT_EQ(*nt.otdelDopFr, (QList<int>{4, 12}));
    EXPECT_TRUE(logged(QStringLiteral("Настройки ККТ/Опции для двух ФР: Поле <отделы для доп. ФР> содержит ошибки.")));

    // Both registers in use without departments for the additional one: noted, not an error.
    ASSERT_TRUE(set(QStringLiteral("Опции для двух ФР"), QStringLiteral("отделы для доп. ФР"), QString()));
    ASSERT_TRUE(set(QStringLiteral("Опции для двух ФР"), QStringLiteral("выбор ФР"),
                    QStringLiteral("основной+дополнительный")));
    SysLog::loadMsgList.clear();
    EXPECT_EQ(nt.resetTab(QStringLiteral("Опции для двух ФР")).code, 0);
    EXPECT_TRUE(nt.otdelDopFr->isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Настройки ККТ/Опции для двух ФР: Нет отделов для доп. ФР.")));
}

TEST_F(NastrTermInitTest, TwoRegisterFileOfWrongSizeIsReplaced)
{
    const QString fn = nastrFile(QStringLiteral("Опции для двух ФР"));
    BinTabDsr *dsr = nastrDsr(QStringLiteral("Опции для двух ФР"));
    // Two records, the first one changed: the file is not one record long.
    QByteArray two = dsr->dfltRec + dsr->dfltRec;
    two[0] = 2;
    ASSERT_TRUE(fk.setFile(fn, two));
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    EXPECT_EQ(fk.getFile(fn).value_or(QByteArray()), dsr->dfltRec);
    EXPECT_EQ(readBytes(wd.path(fn)), dsr->dfltRec);

    // One record of the right size stays as it is.
    QByteArray one = dsr->dfltRec;
    one[0] = 1;
    ASSERT_TRUE(fk.setFile(fn, one));
    NastrTerm nt2;
    ASSERT_TRUE(nt2.init());
    EXPECT_EQ(fk.getFile(fn).value_or(QByteArray()), one);
    EXPECT_EQ(nt2.viborFr(), 1);
}

TEST_F(NastrTermInitTest, ResetTabOfOtherTablesChangesNothing)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    for (const char *t : {"Остатки", "Часовой пояс", "Оплата по СБП", "Нет такой таблицы"}) {
        const NastrTermRez rez = nt.resetTab(QString::fromUtf8(t));
        EXPECT_EQ(rez.code, 0) << t;
        EXPECT_TRUE(rez.msg.isEmpty()) << t;
    }
    EXPECT_FALSE(fk.isFileExists(nastrFile(QStringLiteral("Остатки"))));
}

TEST_F(NastrTermInitTest, FileThatCannotBeCreatedGivesCodeOne)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    nt.nomKkm = nt.nomKkm2 = QStringLiteral("42");
    // The parameter folder is taken by a file: no table file can be written there.
    QDir(wd.path(QStringLiteral("/prm"))).removeRecursively();
    writeBytes(wd.path(QStringLiteral("/prm")), QByteArray("x"));
    FileKesh fresh;
    fileKesh = &fresh;
    sa.setKeshFileAttr();
    const NastrTermRez rez = nt.resetTab(QStringLiteral("Номер ккм"));
    EXPECT_EQ(rez.code, 1);
    EXPECT_EQ(rez.msg, QStringLiteral("Ошибка создания файла <Настройки ККТ/Номер ккм>"));
    EXPECT_EQ(nt.nomKkm, QStringLiteral("00"));
    EXPECT_EQ(nt.nomKkm2, QStringLiteral("00"));

    nt.itogZnakOkr = 2;
    const NastrTermRez okr = nt.resetTab(QStringLiteral("Округление"));
    EXPECT_EQ(okr.code, 1);
    EXPECT_EQ(okr.msg, QStringLiteral("Ошибка создания файла <Настройки ККТ/Округление>"));
    EXPECT_EQ(nt.itogZnakOkr, 2);  // kept
    fileKesh = &fk;
}

TEST_F(NastrTermInitTest, DebugOptionBits)
{
    NastrTerm nt;
    ASSERT_TRUE(nt.init());
    ASSERT_TRUE(set(QStringLiteral("Опции"), QStringLiteral("протокол"), QStringLiteral("3")));
    ASSERT_TRUE(set(QStringLiteral("Опции"), QStringLiteral("отладочная печать чека"), QStringLiteral("7")));
    nt.initDbgOption();
    EXPECT_EQ(uprotocol, 3);
    EXPECT_EQ(uPjccDbg, 7);
    EXPECT_TRUE(flDbg);
    EXPECT_TRUE(flVzvDbg);
    EXPECT_TRUE(flTmpDbg);
    EXPECT_FALSE(flDopPrnDbg);
    EXPECT_FALSE(flKasDbg18);

    for (const char *p : {"0", "4"}) {
        ASSERT_TRUE(set(QStringLiteral("Опции"), QStringLiteral("протокол"), QString::fromUtf8(p)));
        nt.initDbgOption();
        EXPECT_TRUE(flTmpDbg) << p;
        EXPECT_FALSE(flDbg) << p;
    }
    ASSERT_TRUE(set(QStringLiteral("Опции"), QStringLiteral("протокол"), QStringLiteral("49152")));
    nt.initDbgOption();
    EXPECT_TRUE(flKasDbg);
    EXPECT_TRUE(flKasDbg18);
    EXPECT_FALSE(flCmprDbg);
    nt.getReports(nullptr);
    QStringList reps;
    nt.getReports(&reps);
    ASSERT_EQ(reps.size(), 10);
    EXPECT_EQ(reps.first(), QStringLiteral("Два ФР: Только основной"));
    EXPECT_EQ(reps.last(), QStringLiteral("Два пинпада: по выбранному ФР"));
}

} // namespace
