// Departments and groups, and the tax a goods line carries on a register.

#include "directories/GoodsDirTestUtil.h"
#include "support/FailingFs.h"

#include <QFileInfo>

using namespace z7test;

namespace {

class SpravTovOtdGrpTest : public GoodsEnv {
protected:
    // A row of a departments or groups layout from field texts.
    static QByteArray row(BinTabDsr *dsr, const QList<QPair<const char *, QString>> &values)
    {
        QByteArray r = dsr->dfltRec;
        for (const auto &v : values)
            EXPECT_TRUE(TabDsr::reprToRec(v.second, &r, dsr, QString::fromUtf8(v.first))) << v.first;
        return r;
    }
    QByteArray otd(int nom, const char *name, const char *nalog, const char *syst = "Общая")
    {
        return row(tabDsr->getBinTabDsr(QStringLiteral("Товары/Отделы")),
                   {{"номер", QString::number(nom)}, {"название", QString::fromUtf8(name)},
                    {"налог", QString::fromUtf8(nalog)}, {"cистема налогообложения", QString::fromUtf8(syst)}});
    }
    QByteArray grp(int nom, const char *name, const char *nalog)
    {
        return row(tabDsr->getBinTabDsr(QStringLiteral("Товары/Группы")),
                   {{"номер", QString::number(nom)}, {"название", QString::fromUtf8(name)},
                    {"налог", QString::fromUtf8(nalog)}, {"cистема налогообложения", QStringLiteral("Общая")}});
    }
};

TEST_F(SpravTovOtdGrpTest, OldDepartmentsGetTheGeneralSystemAndAreSorted)
{
    BinTabDsr *old = tabDsr->getBinTabDsr(QStringLiteral("Товары/Отделы/Стар"));
    ASSERT_TRUE(old);
    ASSERT_EQ(old->recLen, 48);
    QByteArray bytes;
    const char *names[] = {"Вода", "Алкоголь", "Бакалея"};
    for (int i = 0; i < 3; ++i)
        bytes += row(old, {{"номер", QString::number(i + 1)}, {"название", QString::fromUtf8(names[i])},
                           {"налог", QStringLiteral("НДС 10%")}});
    ASSERT_EQ(bytes.size(), 144);
    writeBytes(wd.path(QStringLiteral("/dat/otd.bin")), bytes);

    ASSERT_TRUE(st.init()) << st.errorString().toStdString();
    ASSERT_EQ(readBytes(wd.path(QStringLiteral("/dat/otd.bin"))).size(), 150);
    QStringList got;
    for (int i = 0; i < 3; ++i) {
        got << fk.getReprFromFile(st.otdFn, i, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
        EXPECT_EQ(fk.getReprFromFile(st.otdFn, i, QStringLiteral("cистема налогообложения"), QString()),
                  QStringLiteral("Общая"));
        EXPECT_EQ(fk.getReprFromFile(st.otdFn, i, QStringLiteral("налог"), QString()), QStringLiteral("НДС 10%"));
    }
    EXPECT_EQ(got.join(QLatin1Char(',')), QStringLiteral("Алкоголь,Бакалея,Вода"));
    EXPECT_EQ(st.getOtdNazvanie(3).trimmed(), QStringLiteral("Бакалея"));
    EXPECT_EQ(st.getOtdNalog(3), 2);
}

TEST_F(SpravTovOtdGrpTest, NamesWithoutRowsAndSortedNumberLists)
{
    ASSERT_TRUE(st.init());
    EXPECT_EQ(st.getOtdNazvanie(0), QStringLiteral("Сумма"));
    EXPECT_EQ(st.getOtdNazvanie(-2), QStringLiteral("Сумма"));
    EXPECT_EQ(st.getOtdNazvanie(7), QStringLiteral("Отдел 7"));
    EXPECT_EQ(st.getGrpNazvanie(0), QStringLiteral("Группа 0"));
    EXPECT_EQ(st.getOtdNomSystNalog(7), -1);
    EXPECT_EQ(st.getGrpNdx(7), -1);

    ASSERT_TRUE(fk.setFile(st.otdFn, otd(5, "Яблоки", "НДС 10%") + otd(9, "Бакалея", "НДС 20%")));
    QList<int> noms{5, 2, 9};
    st.sortOtdList(&noms);
    EXPECT_EQ(noms, (QList<int>{9, 5}));
    QList<int> none;
    st.sortOtdList(&none);
    EXPECT_TRUE(none.isEmpty());

    // Groups sorted after departments: their rows have another length.
    ASSERT_TRUE(fk.setFile(st.grpFn, grp(1234567, "Хлеб", "НДС 10%") + grp(42, "Вода", "НДС 20%")
                                         + grp(8, "Сыр", "НДС 10%")));
    QList<int> grps{1234567, 42, 8};
    st.sortGrpList(&grps);
    EXPECT_EQ(grps, (QList<int>{42, 8, 1234567}));
    noms = QList<int>{5, 9};
    st.sortOtdList(&noms);
    EXPECT_EQ(noms, (QList<int>{9, 5}));
}

TEST_F(SpravTovOtdGrpTest, TaxationSystemsAgainstTheRegisteredSet)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
    ASSERT_TRUE(fk.setFile(st.otdFn, otd(1, "Общий", "НДС 20%") + otd(2, "Упрощённый", "НДС 20%", "Упрощенная Доход")));
    const struct {
        int mask;
        bool dopFr;
        int err;
    } cases[] = {{1 | 4, false, 1}, {1 | 2, false, 0}, {2, false, 0}, {-1, false, 0}, {1 | 4, true, 0}};
    for (const auto &c : cases) {
        const SpravTovRez r = st.testSystNalogTab(false, c.mask, c.dopFr);
        EXPECT_EQ(r.err, c.err) << c.mask << c.dopFr;
        if (c.err) {
            EXPECT_EQ(r.text, QStringLiteral("Отдел 2. Система налогообложения не входит в набор, "
                                             "установленный при регистрации."));
        }
    }
    // Without a register reporting its systems the table editor saves freely.
    EXPECT_EQ(st.resetTab(QStringLiteral("Товары/Отделы")).err, 0);
}

TEST_F(SpravTovOtdGrpTest, TaxOfAGoodsLineFromEachSource)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
    ASSERT_TRUE(fk.setFile(st.otdFn, otd(3, "Молочный", "НДС 10%")));
    ASSERT_TRUE(fk.setFile(st.grpFn, grp(7, "Напитки", "НДС 22%")));
    BinTabDsr *jt = tabDsr->getBinTabDsr(QStringLiteral("j_tovar"));
    ASSERT_TRUE(jt);
    BinFldDsr *tov = TabDsr::getTabFld(jt, QStringLiteral("товар"));
    ASSERT_EQ(tov->len, st.recLen);
    auto line = [&](const char *nalog, const char *otdel, const char *grupa) {
        QByteArray l = jt->dfltRec;
        l.replace(tov->offset, st.recLen,
                  goods({{"код", "1"}, {"налог", QString::fromLatin1(nalog)},
                         {"отдел", QString::fromLatin1(otdel)}, {"группа", QString::fromLatin1(grupa)}}));
        return l;
    };
    auto source = [&](const char *s) {
        ASSERT_TRUE(fk.setReprToFile(nl.nlgOptFn[0], 0, QStringLiteral("налог с товара"), QString::fromUtf8(s)));
    };

    // The default tax "НДС не облагается" is VAT number 4, register number 104.
    QByteArray l = line("1", "3", "7");
    source("значение по умолчанию");
    EXPECT_EQ(nl.getTovNalog(0, &l, true), 104);
    source("справочник товаров");
    EXPECT_EQ(nl.getTovNalog(0, &l, true), 101);
    EXPECT_EQ(nl.lastNlg.nazv, QStringLiteral("НДС 20%"));
    EXPECT_EQ(nl.lastNlg.stavka, 2000);
    QByteArray l0 = line("0", "3", "7");
    EXPECT_EQ(nl.getTovNalog(0, &l0, false), 104);
    // VAT number 13 has no name: the first row without a name, row 0.
    QByteArray l13 = line("13", "3", "7");
    EXPECT_EQ(nl.getTovNalog(0, &l13, false), 0);
    source("справочник отделов");
    EXPECT_EQ(nl.getTovNalog(0, &l, true), 102);
    QByteArray noDept = line("1", "4", "7");
    EXPECT_EQ(nl.getTovNalog(0, &noDept, false), 104);
    source("справочник групп");
    EXPECT_EQ(nl.getTovNalog(0, &l, true), 111);
    EXPECT_EQ(nl.lastNlg.stavka, 2200);

    EXPECT_EQ(nl.getStavka(0, 0), 0);
    EXPECT_EQ(nl.getStavka(0, 2), 2000);
    EXPECT_EQ(nl.getNazv(0, 2), QStringLiteral("НДС 20%"));
    EXPECT_EQ(nl.getStavka(0, 14), 0);
}

TEST_F(SpravTovOtdGrpTest, TaxSumsAndTheAccumulator)
{
    const struct {
        const char *name;
        int sum;
        int tax;
    } sums[] = {{"НДС 20%", 12000, 2000},   {"НДС 20%", 10000, 1667},   {"НДС 20%", 3, 1},
                {"НДС 20%", -3, 0},         {"НДС 10/110%", 100, 9},     {"НДС 20/120%", 3, 1},
                {"НДС 22/122%", 122, 22},   {"НДС 22%", 12200, 2200},    {"НДС 10%", 11000, 1000},
                {"НДС 5%", 10500, 500},     {"НДС 7%", 10700, 700},      {"НДС 0%", 5000, 0},
                {"НДС не облагается", 5000, 0}, {"НДС по умолчанию", 5000, 0}, {"НДС 18%", 5000, 0}};
    for (const auto &c : sums) {
        EXPECT_EQ(nl.getNlgSum(QString::fromUtf8(c.name), c.sum), c.tax) << c.name << " " << c.sum;
        EXPECT_EQ(nl.lastNlg.sum, c.tax);
    }

    const struct {
        const char *in;
        const char *out;
    } vals[] = {{"", "0"}, {"abc", "0"}, {"15", "0"}, {"-1", "0"}, {"14", "14"}, {"0", "0"}, {"7", "7"}};
    for (const auto &v : vals)
        EXPECT_EQ(Nalogi::testTovNalog(QString::fromLatin1(v.in)), QString::fromLatin1(v.out)) << v.in;

    nl.initChekNlgs(0);
    ASSERT_EQ(nl.chekNlgs.size(), 13);
    for (const TypeChekNlg &t : nl.chekNlgs)
        EXPECT_EQ(t.nlgFr, -1);
    for (const char *name : {"НДС 22%", "НДС 22/122%", "НДС 22%"}) {
        ASSERT_NE(nl.getNlgForFr(0, QString::fromUtf8(name)), 0);
        EXPECT_EQ(nl.getNlgSum(nl.lastNlg.nazv, 12200), 2200) << name;
        nl.addChekLastNlg();
    }
    EXPECT_EQ(nl.chekNlgs.at(11).nlgFr, 111);
    EXPECT_EQ(nl.chekNlgs.at(11).sum, 4400);
    EXPECT_EQ(nl.chekNlgs.at(12).nlgFr, 112);
    EXPECT_EQ(nl.chekNlgs.at(12).sum, 2200);
    EXPECT_EQ(nl.chekNlgs.at(1).nlgFr, -1);
}

} // namespace

namespace {

TEST_F(SpravTovOtdGrpTest, GoodsListsByDepartmentAndGroup)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
    auto g = [&](const char *code, const char *name, const char *otdel, const char *grupa) {
        return goods({{"код", QString::fromLatin1(code)}, {"название", QString::fromUtf8(name)},
                      {"отдел", QString::fromLatin1(otdel)}, {"группа", QString::fromLatin1(grupa)}});
    };
    writeBytes(goodsFile(), g("1", "Сыр", "2", "5") + g("2", "Молоко", "1", "5") + g("3", "Кефир", "2", "6")
                               + g("4", "Йогурт", "2", "5"));
    EXPECT_EQ(st.getOtdNom(), (QList<int>{2, 1}));
    QList<int> inOtd = st.getTovRecNumForOtd(2);
    EXPECT_EQ(inOtd, (QList<int>{0, 2, 3}));
    QList<int> withBeyond = inOtd;
    withBeyond << 9;
    EXPECT_EQ(st.getGrpNomForRecs(withBeyond), (QList<int>{5, 6}));
    EXPECT_EQ(st.getTovRecNumForOtdGrp(withBeyond, 5), (QList<int>{0, 3}));

    // The selection sorted by name is read back record by record.
    EXPECT_TRUE(st.sortTovList(&inOtd));
    EXPECT_EQ(st.nameFromRecord(st.getRecObp(0)).trimmed(), QStringLiteral("Йогурт"));
    EXPECT_EQ(st.nameFromRecord(st.getRecObp(2)).trimmed(), QStringLiteral("Сыр"));
    const QByteArray obp = readBytes(st.obpFn);
    QList<int> none;
    static_cast<void>(st.sortTovList(&none)); // an empty selection's answer is not the point: the list file must stay as it was
    EXPECT_EQ(readBytes(st.obpFn), obp);

    // A list that cannot be written is reported, and the one before stays:
    // the goods panel then refuses rather than showing it.
    for (FsFailure how : {FsFailure::FolderInPlace, FsFailure::FlushFails}) {
        SCOPED_TRACE(fsFailureName(how));
        QList<int> other{1};
        {
            FailingPath fail(st.obpFn, how);
            ASSERT_TRUE(fail.ready());
            EXPECT_FALSE(st.sortTovList(&other));
        }
        EXPECT_EQ(readBytes(st.obpFn), obp);
        EXPECT_EQ(st.nameFromRecord(st.getRecObp(0)).trimmed(), QStringLiteral("Йогурт"));
    }

    // A changed goods file is read afresh, never from an old copy.
    writeBytes(goodsFile(), g("1", "Айран", "2", "5") + g("2", "Молоко", "1", "5"));
    QList<int> first{0, 1};
    EXPECT_TRUE(st.sortTovList(&first));
    EXPECT_EQ(st.nameFromRecord(st.getRecObp(0)).trimmed(), QStringLiteral("Айран"));
}

TEST_F(SpravTovOtdGrpTest, ChangedFieldConfigurationRebuildsTheLayout)
{
    ASSERT_TRUE(st.init());
    const QByteArray goodsBytes(42 * 2, '\x31');
    writeBytes(goodsFile(), goodsBytes);
    // The name widened from 20 to 30 bytes.
    const int nameRow = 2;
    ASSERT_TRUE(fk.setReprToFile(st.kfgFn, nameRow, QStringLiteral("длина"), QStringLiteral("30")));
    ASSERT_TRUE(fk.setReprToFile(st.kfgFn, nameRow, QStringLiteral("макс.дл.предст."), QStringLiteral("30")));
    EXPECT_EQ(st.tabChangeMsg(QStringLiteral("Товары/Конфигурация полей")),
              QStringLiteral("Таблица <Товары/Конфигурация полей> изменена.\r\n"
                             "Справочник товаров и текущий журнал будут удалены.\r\nСохранить изменения?"));
    const SpravTovRez r = st.resetTab(QStringLiteral("Товары/Конфигурация полей"));
    EXPECT_EQ(r.err, 0) << r.text.toStdString();
    EXPECT_EQ(readBytes(goodsFile() + QStringLiteral(".bak")), goodsBytes);
    EXPECT_EQ(QFileInfo(goodsFile()).size(), 0);
    BinTabDsr *changed = tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->recLen, 52);
    EXPECT_TRUE(readBytes(wd.path(QStringLiteral("/prm/kst.xml"))).contains("l=\"30\""));
}

TEST_F(SpravTovOtdGrpTest, MeasureUnitAndPaymentObject)
{
    ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная")));
    const QByteArray g = goods({{"код", "1"}});
    // No fractional-quantity field: the settings default (none here: "шт.").
    EXPECT_EQ(st.tag2108FromRecord(g), 0);
    EXPECT_EQ(st.nameTag2108FromRecord(g), QStringLiteral("шт."));
    QByteArray rec = g;
    // The payment-object attribute comes from the option, "товар" by default.
    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("поле признака предмета расчёта"),
                                 QStringLiteral("значение опции 'признак предмета расчёта'")));
    EXPECT_EQ(st.getPPR(&rec), 1);
    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("признак предмета расчёта"), QStringLiteral("услуга")));
    EXPECT_EQ(st.getPPR(&rec), 4);
    // From "доп_5", which this layout lacks.
    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("поле признака предмета расчёта"),
                                 QStringLiteral("поле 'доп_5' в справ.товаров")));
    EXPECT_EQ(st.getPPR(&rec), 0);

    // A goods field inside a report record is found through "товар".
    BinFldDsr *kod = st.getBinFldDsr(st.tovRptDsr, QStringLiteral("код"));
    ASSERT_TRUE(kod);
    EXPECT_EQ(kod->offset, st.tovRptFld->offset + st.kodFld->offset);
    delete kod;
    EXPECT_EQ(st.getBinFldDsr(st.tovRptDsr, QStringLiteral("нет такого")), nullptr);
    EXPECT_EQ(st.getBinFldDsr(st.tovRptDsr, QStringLiteral("количество")), st.kolRptFld);
}

} // namespace
