// Promotions at the desk: a promotion code sells its goods and its gift in
// one block (the gift brought to 1.00, the goods line discounted by 1.00), a
// gift equal to its goods makes one line, a storno of any line takes the
// block back, the keg volume shortage, and a failed execution that leaves no
// open block.

#include "KegDeskTest.h"

#include "discount/SkKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {

using z7test::KegDeskTest;

// The promotions table of the discount system.
class ActSkidka : public z7test::TestSkidka
{
public:
    QList<ActionRekv> acts;
    // Answers the promotion search alone. The desk puts the typed code in its own promotion record
    // before the call; 0 means the record is now filled, 1 that the function is another one, the
    // code is empty or no promotion has it.
    int dopFunc(JrnCurCh *, SkdDesk *desk, const QString &name, const QString &) override
    {
        if (name != QStringLiteral("Акции:поиск") || desk->skdActRekv().shkAct.isEmpty())
            return 1;
        for (const ActionRekv &a : acts)
            if (a.shkAct == desk->skdActRekv().shkAct) {
                // The whole record is replaced, so nothing of an earlier promotion stays in it.
                desk->skdActRekv() = a;
                return 0;
            }
        return 1;
    }
};

// Quantities are in thousandths: 1000 is one piece, or one litre of beer. The bonuses are the same
// in each promotion, 5 for the goods and 7 for the gift.
ActionRekv act(const char *shk, const char *naim, const char *tov, int kolTov, const char *pdk, int kolPdk)
{
    ActionRekv a;
    a.shkAct = QString::fromLatin1(shk);
    a.naimAct = QString::fromUtf8(naim);
    a.kodTov = QString::fromLatin1(tov);
    a.kolTov = kolTov;
    a.kodPdrk = QString::fromLatin1(pdk);
    a.kolPdrk = kolPdk;
    a.bonTov = 5;
    a.bonPdrk = 7;
    return a;
}

class TellorActTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        QFile g(work.path() + m.sprav.tovFn);
        // Appended, so the goods already in the file keep their places and stay on sale.
        ASSERT_TRUE(g.open(QIODevice::Append));
        g.write(noPrice);
        g.close();
        // One promotion for each path: two different goods, a gift equal to its goods, goods sold
        // by volume from a keg, and a gift whose zero price makes the sale fail halfway.
        as.acts = {act("777", "Хлеб к молоку", "100", 1000, "200", 1000),
                   act("778", "Три по цене двух", "100", 2000, "100", 1000),
                   act("779", "Пивная", "500", 1000, "200", 1000),
                   act("780", "Без цены", "100", 1000, "600", 1000)};
        skidka = &as;
        desk->flSkdAct = true;
    }
    QString chek() { return kinds(desk->pjcc).join(QLatin1Char(' ')); }
    qint64 sum(QByteArray r, BinFldDsr *f) { return TabDsr::int64FromRec(&r, f); }

    QByteArray noPrice = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000604")},
                                  {QStringLiteral("код"), QStringLiteral("600")},
                                  {QStringLiteral("название"), QStringLiteral("Пакет")},
                                  {QStringLiteral("цена"), QStringLiteral("0.00")},
                                  {QStringLiteral("отдел"), QStringLiteral("1")},
                                  {QStringLiteral("налог"), QStringLiteral("1")}});
    ActSkidka as;
};

TEST_F(TellorActTest, GoodsAndGiftInOneBlock)
{
    type(QStringLiteral("777 TOVAR"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(chek(), QStringLiteral("CHEKNACH SKDACTBEG TOV TOV SKDACTEND"));
    const QList<QByteArray> tov = recs(QStringLiteral("TOV"));
    ASSERT_EQ(tov.size(), 2);
    // The goods line discounted by 1.00, the gift brought to 1.00.
    EXPECT_EQ(num(tov[0], j().tovSkdTip), j().kopSKDTOV);
    EXPECT_EQ(sum(tov[0], j().tovSkdSumma), 100);
    // The bread costs 30.00, so a discount of 29.00 leaves the gift at 1.00.
    EXPECT_EQ(sum(tov[1], j().tovSkdSumma), 3000 - 100);
    // The 1.00 charged for the gift is the 1.00 taken off the goods: 62.50 - 1.00 + 30.00 - 29.00
    // = 62.50, the price of the goods alone.
    EXPECT_EQ(sum(tov[0], j().tovSumma) - sum(tov[0], j().tovSkdSumma) + sum(tov[1], j().tovSumma)
                  - sum(tov[1], j().tovSkdSumma),
              6250);
    // The bonuses in the lines' goods records.
    if (spravtov->skidka1Fld) {
        // The bonus is read from the copy of the goods record kept inside the line, cut to the
        // directory's record length before its field is used.
        QByteArray g0 = j().getTovFromRec(tov[0]).left(spravtov->recLen);
        EXPECT_EQ(TabDsr::intFromRec(&g0, spravtov->skidka1Fld), 5);
    }
    // Both ends of the block complete, with the promotion's code and name.
    const QList<QByteArray> beg = recs(QStringLiteral("SKDACTBEG"));
    ASSERT_EQ(beg.size(), 1);
    EXPECT_EQ(num(beg[0], j().actSost), 1);
    EXPECT_EQ(text(beg[0], j().actBarcode), QStringLiteral("777"));
    EXPECT_EQ(num(recs(QStringLiteral("SKDACTEND")).value(0), j().actSost), 1);
    // Zero means that no block is open; a value left here would tie later lines to a finished
    // promotion.
    EXPECT_EQ(desk->actBegRec, 0);
}

TEST_F(TellorActTest, AGiftEqualToItsGoodsMakesOneLine)
{
    type(QStringLiteral("778 TOVAR"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(chek(), QStringLiteral("CHEKNACH SKDACTBEG TOV SKDACTEND"));
    const QByteArray line = recs(QStringLiteral("TOV")).value(0);
    // Two bought and one given make 3.000 on one line. The discount is the full price of one,
    // 62.50, with no 1.00 moved between lines as there is for two different goods.
    EXPECT_EQ(num(line, j().tovKolvo), 3000);
    EXPECT_EQ(sum(line, j().tovSkdSumma), 6250);
}

TEST_F(TellorActTest, StornoOfAnyLineTakesTheBlockBack)
{
    type(QStringLiteral("200 TOVAR"));
    type(QStringLiteral("777 TOVAR"));
    // "Оставить": nothing changes.
    answer(false);
    // The receipt holds bread sold on its own, then the goods and the gift of the block, so number
    // 2 points inside the block.
    desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 2));
    EXPECT_EQ(asked, QStringLiteral("Можно сторнировать только всю акцию вместе с товарами."));
    EXPECT_EQ(err(), QStringLiteral("Удаление товара из акции. / Операция не выполнена."));
    // A refusal must leave all three lines, since half a promotion would keep a discount without
    // its goods.
    EXPECT_EQ(recs(QStringLiteral("TOV")).size(), 3);
    reset();
    answer(true);
    desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 2));
    EXPECT_EQ(err(), QString());
    // Both lines of the block go, though one was named; the bread sold separately stays.
    EXPECT_EQ(recs(QStringLiteral("TOV")).size(), 1) << chek().toStdString();
    EXPECT_EQ(recs(QStringLiteral("SKDSTRACTBEG")).size(), 1);
    EXPECT_EQ(recs(QStringLiteral("SKDSTRACTEND")).size(), 1);
    // The block's marks change to the storno kinds, so the block no longer counts as a promotion
    // in the receipt.
    EXPECT_EQ(recs(QStringLiteral("SKDACTBEG")).size(), 0);
    // A new promotion code works afterwards.
    type(QStringLiteral("777 TOVAR"));
    // The one closing mark belongs to the second sale, as the first block's mark has become a
    // storno mark.
    EXPECT_EQ(recs(QStringLiteral("SKDACTEND")).size(), 1);
}

// A promotion under a part paid by any non-cash kind stays: taking its
// goods back would leave the part above the receipt.
TEST_F(TellorActTest, APromotionUnderANonCashPartStays)
{
    type(QStringLiteral("200 TOVAR"));
    type(QStringLiteral("777 TOVAR"));
    ASSERT_EQ(recs(QStringLiteral("TOV")).size(), 3) << chek().toStdString();
    for (int kind = 2; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        reset();
        // The payment of 10.00 is put in as a bare record. It is less than the 30.00 of bread that
        // would remain, so the refusal goes by the presence of the payment and not by its amount.
        const int opl = desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL%1").arg(kind), 1000, 0));
        ASSERT_GE(opl, 0);
        answer(true);
        desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 2));
        EXPECT_EQ(err().toStdString(), "Сторно текущей позиции. Есть безналичная оплата / Выполнение операции невозможно");
        // The refusal comes before the question: a consent is ready, yet nothing was asked.
        EXPECT_EQ(asked, QString());
        ASSERT_EQ(recs(QStringLiteral("TOV")).size(), 3) << chek().toStdString();
        // Taken out by the number putRec gave, so the next round meets its own kind of payment
        // alone.
        desk->pjcc->remRec(opl);
    }
}

TEST_F(TellorActTest, KegVolumeShortage)
{
    // The keg holds 0.3 l and the promotion needs 1 l.
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
    type(QStringLiteral("779 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Акция / Нет требуемого объёма товара Пиво светлое для акции Пивная\r\n"
                                    "Требуется 1 л., в наличии 0.3 л.\r\nПодключите ещё одну кегу."));
    // The volume is checked before the block is opened, so a shortage leaves neither a mark in the
    // receipt nor a change in the keg.
    EXPECT_EQ(recs(QStringLiteral("SKDACTBEG")).size(), 0);
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
    // Enough beer in the keg: sold by volume within the block.
    fresh();
    kv.kegpiv[0].ost = 2000;
    type(QStringLiteral("779 TOVAR"));
    EXPECT_EQ(err(), QString());
    // The beer brings its own marking and keg records, which must stay between its line and the
    // gift, inside the block.
    EXPECT_EQ(chek(), QStringLiteral("CHEKNACH SKDACTBEG TOV TOVKTN1265 TOVKTN KEGLINK TOV SKDACTEND"));
    // 2000 less the 1000 sold.
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 1000);
}

TEST_F(TellorActTest, AFailedExecutionLeavesNoOpenBlock)
{
    // The goods have a price and register first; the gift then fails on its zero price, with the
    // block already open.
    type(QStringLiteral("780 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Регистрация товара / Нулевая цена товара"));
    EXPECT_EQ(desk->actBegRec, 0);
    EXPECT_EQ(recs(QStringLiteral("TOV")).size(), 0) << chek().toStdString();
    // The goods line already registered is taken back and leaves this record as its trace.
    EXPECT_EQ(recs(QStringLiteral("STRTOVINF")).size(), 1);
    EXPECT_EQ(recs(QStringLiteral("SKDSTRACTBEG")).size(), 1);
    EXPECT_EQ(recs(QStringLiteral("SKDACTBEG")).size(), 0);
    reset();
    type(QStringLiteral("777 TOVAR"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(recs(QStringLiteral("SKDACTEND")).size(), 1);
    // Both lines come from the new promotion; nothing of the failed one is sold along with it.
    EXPECT_EQ(recs(QStringLiteral("TOV")).size(), 2);
}

TEST_F(TellorActTest, WithoutPromotionsTheCodeIsGoods)
{
    // With promotions off, the code goes straight to the goods search, which has no such goods.
    desk->flSkdAct = false;
    type(QStringLiteral("777 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Поиск товара / Товар <777> не найден"));
    reset();
    // In a return receipt the goods go as ordinary goods too.
    desk->flSkdAct = true;
    desk->flVzv = true;
    type(QStringLiteral("100 TOVAR"));
    // The receipt must already be a return when the code is typed, so an ordinary sale opens it
    // first.
    ASSERT_EQ(desk->chekTip, 3);
    type(QStringLiteral("777 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Поиск товара / Товар <777> не найден"));
    EXPECT_EQ(recs(QStringLiteral("SKDACTBEG")).size(), 0);
}

TEST_F(TellorActTest, ErrorTexts)
{
    EXPECT_EQ(Tellor::getSkdActErrText(0), QStringLiteral("Без ошибок."));
    EXPECT_EQ(Tellor::getSkdActErrText(3), QStringLiteral("Система скидок \"Акции\" не реализована."));
    // The text comes back with its %1 still in place, unlike the unknown code below, whose number
    // is already filled in.
    EXPECT_EQ(Tellor::getSkdActErrText(8), QStringLiteral("Ошибка поля №%1."));
    EXPECT_EQ(Tellor::getSkdActErrText(42), QStringLiteral("Неизвестная ошибка 42"));
}

} // namespace

// The Korvex discount system with its promotions table loaded from the back
// office: a promotion barcode typed as goods sells its goods and gift.
TEST_F(TellorActTest, KorvexPromotionFromItsTable)
{
    // The descriptions come first: skdInit and the options table below are built on them.
    for (const char *res : {":/data/sys/sysadm_dusvrx.xml", ":/data/tab/kdusvrx.xml", ":/data/tab/kskdvrx.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
    }
    ASSERT_TRUE(kv.skdInit());
    const QString opt = sysAdm->getBinFileName(QStringLiteral("Настройки скидок/Tellor Korvex/"), QStringLiteral("Акции:опции"));
    BinTabDsr *optDsr = tabDsr->getBinTabDsr(QStringLiteral("Настройки скидок/Tellor Korvex/Акции:опции"));
    ASSERT_NE(optDsr, nullptr);
    // The options file gets its attributes, then the default record, and then promotions are
    // switched on in it. All this precedes init, after which the flag is expected to be set.
    ASSERT_GE(fk.setFileAttrIfNew(opt, optDsr), 0);
    ASSERT_TRUE(fk.setFile(opt, optDsr->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("акции"), QStringLiteral("+")));
    SkKorvex korvex;
    ASSERT_EQ(korvex.init(), 0);
    ASSERT_TRUE(kv.flActSkd);
    // The load runs as open, add and replace, with the same row given each time. The row gives
    // quantities as 1, where the table made by hand above holds 1000.
    for (const char *cmd : {"open", "addline", "replace"})
        ASSERT_EQ(korvex.dopSprav(QStringLiteral("actskd"), QString::fromLatin1(cmd),
                                  QStringLiteral("}@777;Хлеб к молоку;100;1;200;1"), 1),
                  0)
            << cmd;
    skidka = &korvex;
    // The desk follows the flag read from the options, so this also checks that the option reaches
    // the sale.
    desk->flSkdAct = kv.flActSkd;
    type(QStringLiteral("777 TOVAR"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(chek(), QStringLiteral("CHEKNACH SKDACTBEG TOV TOV SKDACTEND"));
    const QList<QByteArray> tov = recs(QStringLiteral("TOV"));
    ASSERT_EQ(tov.size(), 2);
    // The same result as with the table made by hand: the gift is left at 1.00.
    EXPECT_EQ(sum(tov[1], j().tovSumma) - sum(tov[1], j().tovSkdSumma), 100);
    EXPECT_EQ(text(recs(QStringLiteral("SKDACTBEG")).value(0), j().actName), QStringLiteral("Хлеб к молоку"));
    // korvex lives on this test's stack, so the global pointer must leave it before the test
    // returns.
    skidka = &as;
}
