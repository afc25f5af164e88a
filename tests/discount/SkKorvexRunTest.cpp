#include "SkKorvexTestUtil.h"

#include "support/TestFiles.h"

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

class SkKorvexRun : public SkKorvexTest
{
protected:
    void fresh(int type = 2)
    {
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(type)), 0);
        k->curChek = &chek;
    }
    int run() { return k->vichAvtSkd(&chek, &desk, false); }
    int share(int n) { return tovInt(n, j().tovSkdSumma); }
    int pct(int n) { return tovInt(n, j().tovSkdProc); }
    int kind(int n) { return tovInt(n, j().tovSkdTip); }
    int price(int n) { return tovInt(n, j().jtCena); }
    // A manual receipt discount of 10.00 % over 100.00, 200.00 and 33.33
    // (with a local bonus card when asked): its subtotal record shows 33.33.
    void tenPercentOverThreeLines(bool bonusCard)
    {
        ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
        fresh();
        if (bonusCard)
            card("BK", 1000, 1);
        for (const auto &p : {std::make_pair("1", "100.00"), std::make_pair("2", "200.00"), std::make_pair("3", "33.33")})
            line(item(p.first, p.second));
        ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, -1), 0);
        ASSERT_EQ(subtotal(), 3333);
    }
    // The discount of the subtotal record, 0 without one.
    int subtotal()
    {
        QByteArray r = firstOf("SKDPI");
        return r.isEmpty() ? 0 : static_cast<int>(TabDsr::int64FromRec(&r, j().piSkdSumma));
    }
    // One scheme 1 and its automatic row of 10.00 % with the given fields.
    void scheme(const QStringList &avt, const char *byCard = "0")
    {
        rows("Схемы", {{"1", "Схема", byCard}});
        rows("Авт.скидки", {avt});
    }
    // A row of "Авт.скидки" for scheme 1 (type 1, percent 10.00) with fields
    // changed by name.
    QStringList avtRow(const QList<QPair<int, QString>> &changes = {}, const char *percent = "10.00",
                       const char *text = "Скидка")
    {
        QStringList r{"1", "1", "Авто", "1", "1", QString::fromLatin1(percent), QString::fromUtf8(text), "00-00-00",
                      "00-00-00", "00:00", "00:00", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
        for (const auto &c : changes)
            r[c.first] = c.second;
        return r;
    }
    // The link's delivery table of (barcode or code, price) rows.
    void dostTable(const QList<std::tuple<const char *, const char *, const char *>> &list)
    {
        link.dostTovDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Доставка:товары"));
        ASSERT_NE(link.dostTovDsr, nullptr);
        link.dostTovFn = map.getBinFileName(QStringLiteral("Доп. учётная система/Tellor Korvex/"), QStringLiteral("Доставка:товары"));
        ASSERT_GE(fk.setFileAttrIfNew(link.dostTovFn, link.dostTovDsr), 0);
        QByteArray all;
        for (const auto &row : list) {
            QByteArray d = link.dostTovDsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromLatin1(std::get<1>(row)), &d, link.dostTovDsr,
                                          QString::fromUtf8(std::get<0>(row))));
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromLatin1(std::get<2>(row)), &d, link.dostTovDsr, QStringLiteral("цена")));
            all += d;
        }
        ASSERT_TRUE(fk.setFile(link.dostTovFn, all));
    }
    KorvexDesk desk;
};

enum AvtCol { DateOt = 7, DateDo = 8, TimeOt = 9, TimeDo = 10, DayOt = 11, DayDo = 12, SumOt = 15, SumDo = 16 };

} // namespace

// The automatic discount of a scheme by the receipt's start and the
// scheme's sum.
TEST_F(SkKorvexRun, AutomaticConditions)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьАвтоматическиеСкидки", "1"}}), 0);
    const struct {
        QList<QPair<int, QString>> row;
        QDate date;
        QTime time;
        const char *price;
        bool applies;
    } cases[] = {
        {{{SumOt, "1000.00"}}, {2026, 12, 16}, {10, 0}, "1000.00", true},
        {{{SumOt, "1000.00"}}, {2026, 12, 16}, {10, 0}, "999.99", false},
        {{{SumDo, "2000.00"}}, {2026, 12, 16}, {10, 0}, "1999.99", true},
        {{{SumDo, "2000.00"}}, {2026, 12, 16}, {10, 0}, "2000.00", false},
        {{{DateDo, "31-12-25"}}, {2025, 12, 31}, {10, 0}, "100.00", false},
        {{{DateDo, "31-12-25"}}, {2025, 12, 30}, {10, 0}, "100.00", true},
        {{{DateOt, "01-01-26"}}, {2025, 12, 31}, {10, 0}, "100.00", false},
        {{{TimeOt, "22:00"}, {TimeDo, "06:00"}}, {2026, 12, 16}, {23, 30}, "100.00", true},
        {{{TimeOt, "22:00"}, {TimeDo, "06:00"}}, {2026, 12, 16}, {5, 59}, "100.00", true},
        {{{TimeOt, "22:00"}, {TimeDo, "06:00"}}, {2026, 12, 16}, {6, 0}, "100.00", false},
        {{{TimeOt, "10:00"}, {TimeDo, "10:00"}}, {2026, 12, 16}, {10, 0}, "100.00", false},
        {{{DayOt, "6"}, {DayDo, "7"}}, {2026, 12, 19}, {10, 0}, "100.00", true},
        {{{DayOt, "6"}, {DayDo, "7"}}, {2026, 12, 18}, {10, 0}, "100.00", false},
        {{{DayOt, "3"}, {DayDo, "0"}}, {2026, 12, 18}, {10, 0}, "100.00", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        scheme(avtRow(c.row));
        desk.date = c.date;
        desk.time = c.time;
        fresh();
        line(item("1", c.price, "Молоко", "0", "1"));
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(pct(0), c.applies ? 1000 : 0) << "case " << n;
        ++n;
    }
    // Goods outside every scheme take none; a cap of 5.00 % and a ban.
    scheme(avtRow());
    fresh();
    line(item("1", "100.00", "Молоко", "0", "0"));
    line(item("2", "100.00", "Молоко", "500", "1"));
    line(item("3", "100.00", "Молоко", "-100", "1"));
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(kind(0), 0);
    EXPECT_EQ(pct(1), 500);
    EXPECT_EQ(share(1), 500);
    EXPECT_EQ(kind(2), 0);
}

TEST_F(SkKorvexRun, SchemeByCardAndTheLaterRow)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьАвтоматическиеСкидки", "1"}}), 0);
    scheme(avtRow(), "1");
    fresh();
    line(item("1", "100.00", "Молоко", "0", "1"));
    run();
    EXPECT_EQ(pct(0), 0);
    card("BK", 0, 1);
    run();
    EXPECT_EQ(pct(0), 0);
    fresh();
    card("DK", 0, 0);
    line(item("1", "100.00", "Молоко", "0", "1"));
    run();
    EXPECT_EQ(pct(0), 1000);
    // Two applying rows: the later decides percent and text.
    rows("Схемы", {{"1", "Схема", "0"}});
    rows("Авт.скидки", {avtRow({}, "10.00", "Первая"), avtRow({}, "7.00", "Вторая")});
    fresh();
    line(item("1", "100.00", "Молоко", "0", "1"));
    QByteArray r = chek.getRec(line(item("2", "100.00", "Молоко", "0", "1")));
    const int own = tovAt(1);
    TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
    TabDsr::int64ToRec(300, &r, j().tovSkdSumma);
    chek.replRecM(own, r);
    run();
    EXPECT_EQ(pct(0), 700);
    EXPECT_EQ(k->skdText, QStringLiteral("Вторая"));
    EXPECT_EQ(kind(1), j().kopSKDTOV);
    EXPECT_EQ(share(1), 300);
    EXPECT_EQ(k->sumBase, 10000);
    EXPECT_EQ(k->sumNoBase, 10000);
}

// The fixed percent over a line already discounted by the scheme, by the
// union mode; the same stage twice gives the same receipt.
TEST_F(SkKorvexRun, FixedDiscountByUnionMode)
{
    const struct {
        const char *mode;
        int percent;
    } cases[] = {{"2", 1500}, {"5", 2500}, {"0", 1500}};
    for (const auto &c : cases) {
        ASSERT_EQ(start({{"Опции", "РазрешитьАвтоматическиеСкидки", "1"},
                         {"Опции", "РазрешитьФиксированныеСкидки", "1"},
                         {"Опции", "ОбъединениеСкидокНаЧек", c.mode}}),
                  0);
        scheme(avtRow({}, "15.00"));
        rows("Фикс.скидки", {{"1", "Фикс", "1", "1", "10.00", "Фикс. скидка", "1", "0", "0"}});
        fresh();
        line(item("1", "100.00", "Молоко", "0", "1"));
        line(item("2", "100.00", "Молоко", "0", "0"));
        run();
        run();
        EXPECT_EQ(pct(0), c.percent) << c.mode;
        EXPECT_EQ(pct(1), 1000) << c.mode;
        EXPECT_EQ(count("SKDPI"), 1);
    }
    // A fixed sum above the total is cut to it; no line above its sum.
    ASSERT_EQ(start({{"Опции", "РазрешитьФиксированныеСкидки", "1"}}), 0);
    rows("Фикс.скидки", {{"1", "Фикс", "1", "2", "0", "Сумма", "1", "0", "0", "500.00"}});
    fresh();
    line(item("1", "100.00"));
    line(item("2", "50.00"));
    run();
    EXPECT_EQ(share(0), 10000);
    EXPECT_EQ(share(1), 5000);
}

// A fixed sum spread over lines that each round up (and one of a few
// kopecks, a weighed or a packing line, last): no line gets less than
// nothing or more than its sum, and the lines' shares are the sum.
TEST_F(SkKorvexRun, AFixedSumSpreadGivesNoLineANegativeShare)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьФиксированныеСкидки", "1"}}), 0);
    const struct {
        const char *sum;
        QList<const char *> prices;
    } cases[] = {
        {"10.00", {"170.99", "124.07", "97.76", "0.28", "0.06"}},
        {"1.00", {"188.21", "0.05", "1.99", "0.22", "131.05", "0.03"}},
        {"0.02", {"1.50", "1.50", "1.50", "0.01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sum);
        rows("Фикс.скидки", {{"1", "Фикс", "1", "2", "0", "Сумма", "1", "0", "0", c.sum}});
        fresh();
        int code = 0;
        for (const char *p : c.prices)
            line(item(QByteArray::number(++code).constData(), p));
        ASSERT_EQ(run(), 0);
        int total = 0;
        for (int n = 0; n < c.prices.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_GE(share(n), 0);
            EXPECT_LE(share(n), tovInt(n, j().tovSumma));
            total += share(n);
        }
        EXPECT_EQ(total, TabDsr::strToInt(QString::fromLatin1(c.sum), BinFldDsr::SUMMA, nullptr));
        EXPECT_EQ(chek.sumTov - chek.itog, total);
    }
}

TEST_F(SkKorvexRun, ManualDiscounts)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    fresh();
    line(item("1", "100.00"));
    line(item("2", "200.00"));
    line(item("3", "33.33"));
    ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, -1), 0);
    EXPECT_EQ(share(0), 1000);
    EXPECT_EQ(share(1), 2000);
    EXPECT_EQ(share(2), 333);
    // A refused receipt request keeps the discount given before.
    EXPECT_EQ(k->vichRuchSkd(&chek, -1, 50000, -1, -1), 23);
    EXPECT_EQ(k->getErrText(23), QStringLiteral("Сумма скидки больше допустимой суммы - 333.33"));
    EXPECT_EQ(k->vichRuchSkd(&chek, -1, 0, -1, -1), 21);
    EXPECT_EQ(share(1), 2000);
    const QString opt = fileOf("Опции ручных скидок");
    const struct {
        const char *type, *isp1, *isp2;
        int percent, sum, row, line, rc;
    } cases[] = {
        {"сумма", "-", "-", 1000, -1, -1, -1, 35},
        {"все", "-", "-", -1, -1, 3, -1, 40},
        {"все", "-", "-", -1, 20000, -1, 1, 20},
        {"все", "-", "флаг начисления скидки", 500, -1, -1, 1, 19},
        {"все", "-", "-", -1, -1, -1, 0, 18},
    };
    rows("Проценты ручных скидок", {{"Пять", "5%", "5.00"}, {"Семь", "7%", "7.00"}});
    for (const auto &c : cases) {
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Тип ручных скидок"), QString::fromUtf8(c.type)));
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Использование поля 'скидка1'"), QString::fromUtf8(c.isp1)));
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Использование поля 'скидка2'"), QString::fromUtf8(c.isp2)));
        EXPECT_EQ(k->vichRuchSkd(&chek, c.percent, c.sum, c.row, c.line), c.rc) << c.type << " " << c.rc;
    }
    // A table row with a percent below zero is no discount: refused on a
    // line and on the receipt, and the receipt stays as it was.
    rows("Проценты ручных скидок", {{"Пять", "5%", "5.00"}, {"Семь", "7%", "7.00"}, {"Минус", "-5%", "-5.00"}});
    for (const int at : {tovAt(0), -1}) {
        SCOPED_TRACE(at);
        const QByteArray before = chek.getChek();
        EXPECT_EQ(k->vichRuchSkd(&chek, -1, -1, 3, at), 21);
        EXPECT_EQ(chek.getChek(), before);
    }
    // A line's percent within its cap; table row 2.
    ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Использование поля 'скидка2'"), QStringLiteral("-")));
    ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Использование поля 'скидка1'"), QStringLiteral("максимальный процент")));
    fresh();
    line(item("1", "100.00", "Молоко", "500"));
    ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, tovAt(0)), 0);
    EXPECT_EQ(pct(0), 500);
    EXPECT_EQ(kind(0), j().kopSKDTOV);
    ASSERT_EQ(k->vichRuchSkd(&chek, -1, -1, 2, -1), 0);
    EXPECT_EQ(kind(0), j().kopSKDTOV);
    // FIXED: in automatic mode a manual request is refused with a text (it
    // answered 0, the cashier's key silently ignored), and changes nothing.
    ASSERT_EQ(start({{"Опции", "РазрешитьАвтоматическиеСкидки", "1"}}), 0);
    const QByteArray before = chek.getChek();
    EXPECT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, -1), 48);
    EXPECT_EQ(k->getErrText(48), QStringLiteral("Ручные скидки запрещены"));
    EXPECT_EQ(chek.getChek(), before);
}

// A line's own discount given over its share of a receipt discount: the
// subtotal record shows what the other lines keep (it kept the whole 33.33,
// and the receipt printed 10.00 more discount than it gave).
TEST_F(SkKorvexRun, ALineDiscountOverASpreadShareLeavesTheSubtotalRecordRight)
{
    tenPercentOverThreeLines(false);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(k->vichRuchSkd(&chek, 500, -1, -1, tovAt(1)), 0);
    chek.tovReport();
    EXPECT_EQ(kind(1), j().kopSKDTOV);
    EXPECT_EQ(share(1), 1000);
    EXPECT_EQ(subtotal(), 1333);
    EXPECT_EQ(subtotal(), chek.skdPiTov);
    EXPECT_EQ(chek.itog, 33333 - 1333 - 1000);
    EXPECT_EQ(count("SKDPI"), 1);
}

// So with a bonus card, whose removal keeps the receipt's discounts, after a
// line with its share is taken back.
TEST_F(SkKorvexRun, ALineTakenBackWithABonusCardLeavesTheSubtotalRecordRight)
{
    tenPercentOverThreeLines(true);
    if (HasFatalFailure())
        return;
    chek.remRec(tovAt(1));
    k->udalSkdItg(&chek);
    chek.tovReport();
    EXPECT_EQ(subtotal(), 1333);
    EXPECT_EQ(subtotal(), chek.skdPiTov);
    EXPECT_EQ(chek.itog, 13333 - 1333);
}

TEST_F(SkKorvexRun, RemovalWithABonusCardKeepsTheSpreadDiscounts)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    fresh();
    card("BK", 1000, 1);
    line(item("1", "100.00"));
    ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, -1), 0);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creTXTM(QStringLiteral("TEXTM"), k->textmBonus, QStringLiteral("Бонусов к начислению: 1.00")), &ok, false), 0);
    k->udalSkdItg(&chek);
    EXPECT_EQ(count("TEXTM"), 0);
    EXPECT_EQ(share(0), 1000);
}

TEST_F(SkKorvexRun, DeliveryReceipts)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    dostTable({{"штрихкод", "461", "80.00"}, {"код", "463", "5.00"}});
    if (HasFatalFailure())
        return;
    fresh();
    card("DK", 500, 0);
    const QByteArray milk = item("1", "100.00"), bread = item("3", "30.00", "Хлеб"), tob = item("2", "150.00", "Табак");
    line(milk, 2000);
    line(bread);
    line(tob);
    ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, -1), 0);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDokNom(QStringLiteral("STRDOST"), 4), &ok, false), 0);
    ASSERT_GE(chek.putNewRec(j().creDokNom(QStringLiteral("DOSTNOM"), 5), &ok, false), 0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(count("DK") + count("SKDPI") + count("STRDOST"), 0);
    EXPECT_EQ(share(0), 0);
    EXPECT_EQ(tovInt(0, j().tovSumma), 16000);
    EXPECT_EQ(tovInt(1, j().tovSumma), 500);
    EXPECT_EQ(tovInt(2, j().tovSumma), 15000);
    EXPECT_EQ(k->getSkdType(&chek), 2);
    // Cancelled: the directory prices back, by barcode or by code.
    desk.goods.insert("461", milk);
    m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
    ASSERT_TRUE(z7test::writeBytes(work.path() + m.sprav.tovFn, milk + bread));
    ASSERT_GE(fk.setFileAttrIfNew(m.sprav.tovFn, m.sprav.tovDsr), 0);
    k->dopFunc(&chek, &desk, QStringLiteral("Сторно доставки"), QString());
    EXPECT_EQ(tovInt(1, j().tovSumma), 3000);
    EXPECT_EQ(count("STRDOST"), 1);
    EXPECT_EQ(count("DOSTNOM"), 0);
    EXPECT_EQ(tovInt(0, j().tovSumma), 20000);
    EXPECT_EQ(price(0), 10000);
}

// A line's own discount, given before the receipt became a delivery, is
// taken off with the spread ones: a delivery receipt takes no discounts, and
// a sum taken from the former price would lie above a lower delivery price
// (the line, and the receipt's total, below zero).
TEST_F(SkKorvexRun, ADeliveryReceiptKeepsNoDiscountOfALine)
{
    ASSERT_EQ(start({{"Опции", "РазрешитьРучныеСкидки", "1"}}), 0);
    dostTable({{"штрихкод", "461", "5.00"}});
    if (HasFatalFailure())
        return;
    fresh();
    line(item("1", "100.00"));
    line(item("2", "40.00"));
    ASSERT_EQ(k->vichRuchSkd(&chek, -1, 9000, -1, tovAt(0)), 0);
    ASSERT_EQ(k->vichRuchSkd(&chek, 1000, -1, -1, tovAt(1)), 0);
    ASSERT_EQ(share(0), 9000);
    ASSERT_EQ(share(1), 400);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDokNom(QStringLiteral("DOSTNOM"), 5), &ok, false), 0);
    ASSERT_TRUE(ok);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(tovInt(0, j().tovSumma), 500);
    EXPECT_EQ(tovInt(1, j().tovSumma), 4000);
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(kind(n), 0);
        EXPECT_EQ(share(n), 0);
        EXPECT_EQ(pct(n), 0);
    }
    EXPECT_EQ(chek.skdTov, 0);
    EXPECT_EQ(chek.itog, 4500);
}
