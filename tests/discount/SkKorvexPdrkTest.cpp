// Korvex gifts: the entitlement by the initial volume bought, the offers of
// the choice window (scripted here; the window itself is tested under
// tests/discount/win), the gift sold free, refusals remembered.
#include "SkKorvexTestUtil.h"

#include "support/TestFiles.h"

#include <functional>
#include "support/Steps.h"

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

// Sells what the gift step asks for as a line of the receipt.
class GiftDesk : public KorvexDesk
{
public:
    int prdTov(QByteArray rec, int kolvo, const QByteArray &edIzm, const QString &, bool) override
    {
        sold << kolvo;
        return sell ? sell(rec, kolvo, edIzm) : 1;
    }
    bool skdKeyLock() const override { return lock; }
    void setSkdKeyLock(bool on) override { lock = on; }
    std::function<int(QByteArray, int, QByteArray)> sell;
    QList<int> sold;
    bool lock = false;
};

class SkKorvexPdrk : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        link.edIzmDsr = unitsLayout();
        ASSERT_NE(link.edIzmDsr, nullptr);
        if (link.edIzmFn.isEmpty())
            link.edIzmFn = QStringLiteral("/dat/edizm.bin");
        ASSERT_GE(fk.setFileAttrIfNew(link.edIzmFn, link.edIzmDsr), 0);
        ASSERT_TRUE(fk.setFile(link.edIzmFn, QByteArray()));
        milk = item("1", "50.00", "Молоко", "0", "5");
        bread = item("2", "30.00", "Хлеб", "0", "6");
        gift = item("9", "20.00", "Шоколад");
        other = item("8", "40.00", "Кофе");
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        ASSERT_TRUE(z7test::writeBytes(work.path() + m.sprav.tovFn, milk + bread + gift + other));
        ASSERT_GE(fk.setFileAttrIfNew(m.sprav.tovFn, m.sprav.tovDsr), 0);
        ASSERT_EQ(start(), 0);
        desk.sell = [this](QByteArray rec, int kolvo, QByteArray edIzm) {
            QByteArray g = rec;
            const int n = line(g, kolvo);
            if (!edIzm.isEmpty()) {
                // the unit record right under its goods line
                bool ok = false;
                if (n + 1 < chek.getRecCount())
                    chek.insRec(n + 1, edIzm, &ok);
                else
                    Z7_STEP(chek.putNewRec(edIzm, &ok, false) >= 0);
                chek.tovReport();
            }
            return 0;
        };
        savedHook = SkKorvex::pdrkChoose;
        SkKorvex::pdrkChoose = [this](const QString &file, BinTabDsr *layout, const QString &screen,
                                      const QString &title, QWidget *, std::function<bool(const QString &, int)> onKey) {
            ++opened;
            lastTitle = title;
            lastScreen = screen;
            lockedInside = desk.lock;
            offers.clear();
            for (int r = 0; r < fk.getRowsOfFile(file, false); ++r)
                offers << fk.getReprFromFile(file, r, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed();
            Q_UNUSED(layout);
            onKey(key, row);
            return 0;
        };
    }
    // The built-in units layout; only the offers and refusals read it.
    virtual BinTabDsr *unitsLayout()
    {
        return link.edIzmDsr ? link.edIzmDsr
                             : m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Единицы измерения"));
    }
    void TearDown() override
    {
        SkKorvex::pdrkChoose = savedHook;
        SkKorvexTest::TearDown();
    }
    void fresh()
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        k->curChek = &chek;
    }
    int run() { return k->vichAvtSkd(&chek, &desk, false); }
    int share(int n) { return tovInt(n, j().tovSkdSumma); }
    int lines() { return count("TOV"); }
    void putSkdOff(int n)
    {
        const int at = tovAt(n);
        QByteArray r = chek.getRec(at);
        TabDsr::intToRec(0, &r, j().tovSkdTip);
        TabDsr::int64ToRec(0, &r, j().tovSkdSumma);
        chek.replRecM(at, r);
        chek.tovReport();
    }

    GiftDesk desk;
    QByteArray milk, bread, gift, other;
    QString key = QStringLiteral("ENTER");
    int row = 0;
    int opened = 0;
    QString lastTitle, lastScreen;
    QStringList offers;
    bool lockedInside = false;
    decltype(SkKorvex::pdrkChoose) savedHook;
};

} // namespace

TEST_F(SkKorvexPdrk, GiftsDueChosenAndKeptFree)
{
    rows("Подарки", {{"5", "2.000", "9", "1.000"}});
    fresh();
    line(milk, 5000);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(lastTitle, QStringLiteral("Выбор подарка за Молоко"));
    EXPECT_EQ(lastScreen, QStringLiteral("Настройки скидок/Tellor Korvex/Выбор подарка"));
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(desk.lock);
    EXPECT_EQ(offers, QStringList{QStringLiteral("9")});
    // 5 bought by 2: two gifts, sold free
    EXPECT_EQ(desk.sold, QList<int>{2000});
    ASSERT_EQ(lines(), 2);
    EXPECT_EQ(share(1), 4000);
    EXPECT_EQ(tovInt(1, j().tovSkdTip), j().kopSKDTOV);
    // the entitlement used up: no window; the discount comes back
    putSkdOff(1);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(share(1), 4000);
}

TEST_F(SkKorvexPdrk, OffersAndConflicts)
{
    // of two rows only the one with the larger volume is offered
    rows("Подарки", {{"5", "2.000", "9", "1.000"}, {"5", "3.000", "8", "1.000"}});
    fresh();
    line(milk, 3000);
    key = QStringLiteral("VIHOD");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(offers, QStringList{QStringLiteral("8")});

    // rows of two volumes naming one gift: only the kept row is tested
    rows("Подарки", {{"5", "2.000", "9", "1.000"}, {"5", "3.000", "9", "1.000"}});
    fresh();
    line(milk, 3000);
    offers.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(offers, QStringList{QStringLiteral("9")});

    // the same gift for two goods: 11 naming the second
    rows("Подарки", {{"5", "1.000", "9", "1.000"}, {"6", "1.000", "9", "1.000"}});
    fresh();
    line(milk, 1000);
    line(bread, 1000);
    key = QStringLiteral("ENTER");
    EXPECT_EQ(run(), 11);
    EXPECT_EQ(k->getErrText(11), QStringLiteral("Одинаковые подарки у разных товаров. Продайте в другом чеке товар <Хлеб>."));

    // the goods itself: 2 bought, the third free, no window
    rows("Подарки", {{"5", "2.000", "1", "1.000"}});
    fresh();
    opened = 0;
    line(milk, 3000);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(share(0), 5000);
    EXPECT_EQ(lines(), 1);
}

TEST_F(SkKorvexPdrk, RefusalsAreRemembered)
{
    rows("Подарки", {{"5", "1.000", "9", "1.000"}});
    fresh();
    line(milk, 2000);
    key = QStringLiteral("ESC");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(count("OTMPDRK"), 1);
    EXPECT_TRUE(desk.sold.isEmpty());
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(k->isOtmPdrk(QStringLiteral("9")));
    k->strOtmPdrk(QStringLiteral("9"));
    EXPECT_EQ(count("OTMPDRK"), 0);

    // a gift in a unit of measure: its refusal carries the gift's code too
    BinTabDsr *u = link.edIzmDsr;
    QByteArray unit = u->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("9"), &unit, TabDsr::getTabFld(u, QStringLiteral("код")), false));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("Шоколад 1/2"), &unit, TabDsr::getTabFld(u, QStringLiteral("название")), false));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("11.00"), &unit, TabDsr::getTabFld(u, QStringLiteral("цена")), false));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("0.500"), &unit, TabDsr::getTabFld(u, QStringLiteral("коэффициент")), false));
    ASSERT_TRUE(fk.setFile(link.edIzmFn, unit));
    rows("Подарки", {{"5", "1.000", "9", "0.500"}});
    fresh();
    opened = 0;
    line(milk, 1000);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(offers, QStringList{QStringLiteral("9")});
    EXPECT_EQ(count("OTMPDRK"), 1);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
}

namespace {

// The units layout as the link's start adapts it to the goods directory, so
// that the units of a gift are found by the goods code.
class SkKorvexPdrkUnits : public SkKorvexPdrk
{
protected:
    BinTabDsr *unitsLayout() override
    {
        QFile x(z7test::testDataPath(QStringLiteral("korvex_pdrk/edizm.xml")));
        if (m.reg->xmlFileParser(&x) != 0)
            return nullptr;
        return m.reg->getBinTabDsr(QStringLiteral("КорвексТест/Единицы измерения"));
    }
    QByteArray unit(const char *code, const char *name, const char *price, const char *koeff)
    {
        BinTabDsr *u = link.edIzmDsr;
        QByteArray r = u->dfltRec;
        Z7_STEP(TabDsr::reprToRec(QString::fromLatin1(code), &r, u, QStringLiteral("код")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("47%1").arg(QString::fromLatin1(code)), &r, u, QStringLiteral("штрихкод")));
        Z7_STEP(TabDsr::reprToRec(QString::fromUtf8(name), &r, u, QStringLiteral("название")));
        Z7_STEP(TabDsr::reprToRec(QString::fromLatin1(price), &r, u, QStringLiteral("цена")));
        Z7_STEP(TabDsr::reprToRec(QString::fromLatin1(koeff), &r, u, QStringLiteral("коэффициент")));
        return r;
    }
};

} // namespace

TEST_F(SkKorvexPdrkUnits, GiftChosenInAUnitIsSoldInItAndFree)
{
    ASSERT_TRUE(fk.setFile(link.edIzmFn, unit("9", "Шоколад 1/2", "11.00", "0.500")));
    rows("Подарки", {{"5", "1.000", "9", "0.500"}});
    fresh();
    line(milk, 1000);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(offers, QStringList{QStringLiteral("9")});
    // one gift of the unit: the goods line as the unit sells it, its unit
    // record below it, and the unit's price taken off
    EXPECT_EQ(desk.sold, QList<int>{1000});
    ASSERT_EQ(lines(), 2);
    const int at = tovAt(1);
    QByteArray g = chek.getRec(at);
    EXPECT_EQ(TabDsr::reprFromRec(&g, j().jtKod, QStringLiteral("0,r, ")).trimmed(), QStringLiteral("9"));
    EXPECT_EQ(fieldInt(at, j().jtCena), 1100);
    ASSERT_LT(at + 1, chek.getRecCount());
    QByteArray ed = chek.getRec(at + 1);
    EXPECT_EQ(j().getOper(&ed), j().getKop(QStringLiteral("EDIZMTOV")));
    EXPECT_EQ(fieldInt(at + 1, j().tovKolvo), 500);
    EXPECT_EQ(share(1), 1100);
    EXPECT_EQ(tovInt(1, j().tovSkdTip), j().kopSKDTOV);
    EXPECT_EQ(count("OTMPDRK"), 0);
    // the gift given: the next run asks nothing and keeps it free
    putSkdOff(1);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(share(1), 1100);
    EXPECT_EQ(desk.sold.size(), 1);
}
