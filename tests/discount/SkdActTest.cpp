#include "SkKorvexTestUtil.h"

#include "support/FailingFs.h"
#include "tables/FileKesh.h"

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

class SkdActLoad : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(startEngines(), 0);
        p = k->skdAct;
    }
    int add(const char *line) { return p->convSprav(QStringLiteral("addline"), QString::fromUtf8(line), 1); }
    void load(const QList<const char *> &lines)
    {
        ASSERT_EQ(p->convSprav(QStringLiteral("open"), QString(), 0), 0);
        for (const char *l : lines)
            ASSERT_EQ(add(l), 0) << l;
        ASSERT_EQ(p->convSprav(QStringLiteral("replace"), QString(), 0), 0);
    }
    bool find(const char *shk, ActionRekv *r)
    {
        r->shkAct = QString::fromUtf8(shk);
        return p->ifSkd(r);
    }
    SkdAct *p = nullptr;
};

} // namespace

TEST_F(SkdActLoad, LinesAndLookUp)
{
    ASSERT_EQ(p->convSprav(QStringLiteral("open"), QString(), 0), 0);
    EXPECT_EQ(add("}@2900001;Две по цене одной;101;1,5;102;1"), 0);
    EXPECT_EQ(add("}@2900001;Вторая с тем же кодом;103;1;104;1;5.00;6.00"), 0);
    EXPECT_EQ(add("}@2900002;Мало;101;1;102"), 7);
    p->errParm.clear();
    EXPECT_EQ(add("}@2900003;Плохое кол-во;101;много;102;1"), 8);
    EXPECT_EQ(p->errParm, QStringLiteral("4"));
    EXPECT_EQ(p->getErrText(8), QStringLiteral("Ошибка поля №4."));
    // A quantity or a bonus percent below zero is refused with its field named.
    const struct {
        const char *line, *field;
    } negative[] = {{"}@2900006;Минус товар;101;-1;102;1", "4"},
                    {"}@2900007;Минус подарок;101;1;102;-0,5", "6"},
                    {"}@2900008;Минус бонус товара;101;1;102;1;-2.00;1.00", "7"},
                    {"}@2900009;Минус бонус подарка;101;1;102;1;2.00;-1.00", "8"}};
    for (const auto &c : negative) {
        SCOPED_TRACE(c.line);
        p->errParm.clear();
        EXPECT_EQ(add(c.line), 8);
        EXPECT_EQ(p->errParm, QString::fromLatin1(c.field));
    }
    EXPECT_EQ(add("}-1;0;4601;1;80.00"), -1);
    EXPECT_EQ(add("};2900004;Без префикса;101;1;102;1"), -1);
    ASSERT_EQ(p->convSprav(QStringLiteral("replace"), QString(), 0), 0);

    ActionRekv r;
    ASSERT_TRUE(find("2900001", &r));
    EXPECT_EQ(r.naimAct, QStringLiteral("Две по цене одной"));
    EXPECT_EQ(r.kodTov, QStringLiteral("101"));
    EXPECT_EQ(r.kolTov, 1500);
    EXPECT_EQ(r.kodPdrk, QStringLiteral("102"));
    EXPECT_EQ(r.kolPdrk, 1000);
    EXPECT_EQ(r.bonTov, 200);
    EXPECT_EQ(r.bonPdrk, 100);
    ActionRekv none;
    EXPECT_FALSE(find("2900002", &none));
    EXPECT_FALSE(find("2900006", &none));
    EXPECT_FALSE(find("2900007", &none));
    EXPECT_FALSE(find("2900008", &none));
    EXPECT_FALSE(find("2900009", &none));
    EXPECT_TRUE(none.naimAct.isEmpty());
    EXPECT_FALSE(find("", &none));

    // An empty load keeps the promotions; "clear" empties them.
    ASSERT_EQ(p->convSprav(QStringLiteral("open"), QString(), 0), 0);
    EXPECT_EQ(p->convSprav(QStringLiteral("isexist"), QString(), 0), -1);
    ASSERT_EQ(p->convSprav(QStringLiteral("replace"), QString(), 0), 0);
    EXPECT_TRUE(find("2900001", &r));
    ASSERT_EQ(p->convSprav(QStringLiteral("clear"), QString(), 0), 0);
    EXPECT_FALSE(find("2900001", &r));
}

TEST_F(SkdActLoad, EmptyBarcodeIsNeverFound)
{
    ASSERT_TRUE(fk.setFile(p->actFn, p->actDsr->dfltRec));
    ASSERT_EQ(fk.getRowsOfFile(p->actFn, false), 1);
    ActionRekv r;
    EXPECT_FALSE(find("", &r));
}

// The desk's search through the discount system: with promotions off every
// look-up is "not found".
TEST_F(SkdActLoad, SearchAtTheDesk)
{
    load({"}@2900001;Акция;101;2;102;1"});
    KorvexDesk desk;
    desk.rekv.shkAct = QStringLiteral("2900001");
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Акции:поиск"), QString()), 0);
    EXPECT_EQ(desk.rekv.kodPdrk, QStringLiteral("102"));
    desk.rekv.shkAct = QStringLiteral("2999999");
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Акции:поиск"), QString()), 1);
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Промокод"), QString()), 1);
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Нет такой"), QString()), 0);
    ASSERT_EQ(start({{"Акции:опции", "акции", "-"}}), 0);
    EXPECT_EQ(k->actInitRc, 3);
    EXPECT_FALSE(k->actOn);
    desk.rekv.shkAct = QStringLiteral("2900001");
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("Акции:поиск"), QString()), 1);
    EXPECT_EQ(k->dopSprav(QStringLiteral("actskd"), QStringLiteral("addline"), QStringLiteral("}@1;2;3;1;4;1"), 1), -1);
}

// A load whose table cannot be written answers 12 with the table's name,
// and the promotions in force stay as they were.
TEST_F(SkdActLoad, ALoadWhoseTableCannotBeWrittenKeepsTheOldOne)
{
    load({"}@2900001;Две по цене одной;101;1;102;1"});
    ASSERT_EQ(p->convSprav(QStringLiteral("open"), QString(), 0), 0);
    ASSERT_EQ(add("}@2900005;Новая;105;1;106;1"), 0);
    {
        z7test::FailingPath failing(fileKesh->getFullName(p->actFn), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(failing.ready());
        EXPECT_EQ(p->convSprav(QStringLiteral("replace"), QString(), 0), 12);
        EXPECT_EQ(p->getErrText(12), QStringLiteral("Ошибка записи файла %1.").arg(p->actFn));
        EXPECT_EQ(p->convSprav(QStringLiteral("clear"), QString(), 0), 12);
    }
    ActionRekv r;
    EXPECT_TRUE(find("2900001", &r));
    EXPECT_FALSE(find("2900005", &r));
}
