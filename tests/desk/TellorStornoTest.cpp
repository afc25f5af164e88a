// Storno at the desk: the current line taken back by its record's operation
// (one row per operation), a manual discount taken back before its line,
// goods taken back by code, and the refusals.

#include "StornoDeskTest.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {

using z7test::StornoDeskTest;

// Drives a desk through receipts that open() fills with goods lines, then takes records back in
// three ways: koStrLastOpr with a record number, commands typed through type(), or koHandle with
// the entry fields set by hand. Each outcome is read back from the error text, the kinds of
// records left in the receipt, and its quantities or total. An error stays pending until reset()
// or a new desk, and a pending error makes the next storno do nothing, so cases sharing a desk
// must clear it in between.
class TellorStornoTest : public StornoDeskTest
{
protected:
    // The record built with zero quantity and sum serves only to name the goods. Quantities are in
    // thousandths, so 1000 is one piece, and 0 means that none of these goods is left.
    int kolvoOf(const QByteArray &goods)
    {
        return desk->pjcc->getTovKolvo(tov(goods, 0, 0));
    }
    // Compares whole names, so a STRTOVINF record is not counted as TOV.
    int count(const QString &kind) { return kinds(desk->pjcc).count(kind); }
};

TEST_F(TellorStornoTest, OneRowPerRecordOperation)
{
    // A row with no error and removed false is a storno that passes silently and leaves the record
    // in place. Kinds listed twice depend on a second condition: NAL, TOV and ITOG on the card
    // payment, SKDPI on the discount type.
    const struct {
        const char *kind;
        int skdType;       // of the discount system
        bool withOpl2;     // a card payment is in the receipt
        const char *error; // "" none
        bool removed;
    } rows[] = {
        {"DOSTNOM", 0, false, "", false},
        {"ADRPOK", 0, false, "", true},
        {"NAL", 0, false, "", true},
        {"NAL", 0, true, "", false},
        {"OPL2", 0, true, "", true},
        {"TOV", 0, true, "Сторно текущей позиции. Есть безналичная оплата / Выполнение операции невозможно", false},
        {"TOV", 0, false, "", true},
        {"SKDPI", 2, false, "Сторно автоматической скидки. / Выполнение операции невозможно", false},
        {"SKDPI", 1, false, "", true},
        {"NBKPI", 0, false, "Сторно автоматической скидки. / Выполнение операции невозможно", false},
        {"DK", 0, false, "", true},
        {"BK", 0, false, "", true},
        {"BCO", 0, false, "", true},
        {"K11B", 0, false, "", true},
        {"GMBK", 0, false, "", true},
        {"INNPOK", 0, false, "", true},
        {"NAMPOK", 0, false, "", true},
        {"OPLBON", 0, false, "", true},
        {"RRNOTM", 0, false, "", true},
        {"DOKNOM", 0, false, "", true},
        {"CHEKPRINT", 0, false, "", true},
        {"SUBCHEK", 0, false, "", true},
        {"ITOG", 0, false, "", true},
        {"ITOG", 0, true, "Сторно текущей позиции. Есть безналичная оплата / Выполнение операции невозможно", false},
        {"PSROPL", 0, false, "", true},
        {"FRERR", 0, false, "", false},
    };
    for (const auto &r : rows) {
        const QString kind = QString::fromLatin1(r.kind);
        SCOPED_TRACE(std::string(r.kind) + (r.withOpl2 ? " with OPL2" : ""));
        newDesk();
        skd.type = r.skdType;
        // Sums are in hundredths: 6250 for one piece and 6000 for two make the 12250 used below
        // for the total and the card payment.
        open({tov(goodsA, 1000, 6250), tov(goodsB, 2000, 6000)});
        int n = 1;  // the first goods line
        if (kind != QLatin1String("TOV")) {
            QByteArray rec;
            // The record must have the layout of its kind: NAL holds two sums, paid and change,
            // the next three kinds hold one, and the rest are made from the kind alone.
            if (kind == QLatin1String("NAL"))
                rec = j().creSum2Rec(kind, 5000, QStringLiteral("SDACHANAL"), 0);
            else if (kind == QLatin1String("ITOG") || kind == QLatin1String("OPL2") || kind == QLatin1String("OPLBON"))
                rec = j().creSum1Rec(kind, 12250, 0);
            else
                rec = j().creKopRec(kind);
            // putRec gives the number of the new record, which aims the storno at it and not at a
            // goods line.
            n = desk->pjcc->putRec(rec);
        }
        // The payment goes in after the record under test, so n still points to that record. The
        // OPL2 row has its payment already.
        if (r.withOpl2 && kind != QLatin1String("OPL2")) {
            ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 12250, 0)), 0);
        }
        // The flag is kept apart from the OPL2 record, so it is set here to agree with what was
        // put straight into the receipt.
        desk->flOplKrt = r.withOpl2;
        const int before = count(kind);
        const int tovBefore = count(QStringLiteral("TOV"));
        desk->koStrLastOpr(n);
        EXPECT_EQ(err().toStdString(), r.error);
        EXPECT_EQ(count(kind), r.removed ? before - 1 : before);
        // Taking back goods leaves a STRTOVINF record in the line's place. Other kinds must
        // neither touch the goods nor leave such a record.
        if (kind == QLatin1String("TOV") && r.removed) {
            EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 1);
            EXPECT_EQ(kolvoOf(goodsA), 0);
        } else if (kind != QLatin1String("TOV")) {
            EXPECT_EQ(count(QStringLiteral("TOV")), tovBefore);
            EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 0);
        }
        if (kind == QLatin1String("OPL2")) {
            EXPECT_EQ(kd->krtCalls, 1);
        }
        if (kind == QLatin1String("OPLBON")) {
            EXPECT_EQ(count(QStringLiteral("ITOG")), 0);
        }
        // The storno removes the receipt discount, and the recount after
        // any storno removes the receipt-wide discounts once more.
        if (kind == QLatin1String("SKDPI") && r.removed) {
            EXPECT_EQ(skd.udal, 2);
        }
        // Zeroed so that the next SKDPI row counts only its own removals.
        skd.udal = 0;
        EXPECT_EQ(desk->chekStat, 1);
    }
}

// The discount is kept only when both conditions hold: the cursor is on its row and the discount
// type is 1. The other three rows of the table each break one of them.
TEST_F(TellorStornoTest, AManualReceiptDiscountUnderTheCursorIsKept)
{
    open({tov(goodsA, 1000, 6250)});
    // A receipt discount shows as a line of its own.
    const int skdRec = desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("SKDPI"), 500, 0));
    desk->pjcc->outCurChek(-1);
    // Display rows and record numbers are separate numberings. The assertion after this checks
    // that the row leads back to the same record, or the cursor cases would prove nothing.
    const int skdRow = desk->pjcc->getCurTovRowOnRecNum(skdRec);
    ASSERT_EQ(desk->pjcc->getCurRecNum(skdRow), skdRec);
    const struct {
        int skdType;
        bool onDiscount;
        bool kept;
    } rows[] = {{1, true, true}, {2, true, false}, {0, true, false}, {1, false, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.skdType) + (r.onDiscount ? " on the discount" : " on the goods"));
        skd.type = r.skdType;
        desk->curRow = r.onDiscount ? skdRow : 0;
        EXPECT_EQ(desk->isRuchSkdNbkPI(), r.kept);
    }
    // Removing all discounts asks the discount system and leaves no row chosen.
    skd.udal = 0;
    desk->udalSkdAll();
    EXPECT_EQ(skd.udal, 1);
    EXPECT_EQ(desk->curRow, -1);
}

TEST_F(TellorStornoTest, TheTerminalKeepsACardPaymentThatItDidNotReverse)
{
    open({tov(goodsA, 1000, 6250)});
    const int n = desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 6250, 0));
    desk->flOplKrt = true;
    // The reversal is made to fail, so the record and the flag must both stay: the receipt still
    // carries a payment that was not returned.
    kd->krtOk = false;
    desk->koStrLastOpr(n);
    EXPECT_EQ(count(QStringLiteral("OPL2")), 1);
    EXPECT_TRUE(desk->flOplKrt);
}

TEST_F(TellorStornoTest, AManualDiscountGoesBeforeItsLine)
{
    skd.type = 1;
    open({tov(goodsA, 1000, 6250)});
    QByteArray line = desk->pjcc->getRec(1);
    // The discount lives in fields of the goods record itself, not in a record of its own. The
    // percent is in hundredths: 1000 is 10.00%, and 10% of 6250 is the 625 written as its sum.
    TabDsr::intToRec(j().kopSKDTOV, &line, j().tovSkdTip);
    TabDsr::intToRec(1000, &line, j().tovSkdProc);
    TabDsr::intToRec(625, &line, j().tovSkdSumma);
    desk->pjcc->replRec(1, line);
    // The display is rebuilt after the record is replaced, and the cursor is then put on the line,
    // because the typed command names no record.
    desk->pjcc->outCurChek(1);
    desk->setCurChekRow(desk->pjcc->getCurTovRowOnRecNum(1));
    type(QStringLiteral("STORNO STORNO"));
    // The typed command passes -1 where the other tests pass a record number.
    EXPECT_TRUE(lines.contains(QStringLiteral("Tellor::koStrLastOpr: -1")));
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(count(QStringLiteral("TOV")), 1);
    // Read again because the earlier copy still holds the discount.
    line = desk->pjcc->getRec(1);
    EXPECT_EQ(TabDsr::intFromRec(&line, j().tovSkdTip), 0);
    EXPECT_EQ(TabDsr::intFromRec(&line, j().tovSkdSumma), 0);
    EXPECT_EQ(TabDsr::intFromRec(&line, j().tovKolvo), 1000);
    // The second storno takes the line itself back.
    desk->setCurChekRow(desk->pjcc->getCurTovRowOnRecNum(1));
    type(QStringLiteral("STORNO STORNO"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(count(QStringLiteral("TOV")), 0);
    EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 1);
}

// The sections share one desk and build on each other: the receipt opened for the second one
// serves all the later ones, so their order matters.
TEST_F(TellorStornoTest, RefusalsOfTheCurrentLine)
{
    // No receipt.
    desk->koStrLastOpr(-1);
    EXPECT_EQ(err(), QStringLiteral("Чек закрыт. / Выполнение операции невозможно"));
    reset();
    // With an error pending nothing happens at all.
    open({tov(goodsA, 1000, 6250)});
    desk->outError(1, QStringLiteral("Ошибка"), QStringLiteral("ждёт"));
    const QByteArray before = desk->pjcc->getChek();
    desk->koStrLastOpr(1);
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(err(), QStringLiteral("Ошибка / ждёт"));
    reset();
    // A record number beyond the receipt.
    desk->koStrLastOpr(40);
    EXPECT_EQ(err(), QStringLiteral("Сторно текущей позиции. / Выполнение операции невозможно"));
    reset();
    // A return by receipt and a special-conditions receipt are not edited.
    ASSERT_GE(desk->pjcc->putRec(j().creKopRec(QStringLiteral("VCREKV"))), 0);
    desk->koStrLastOpr(1);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку продажи. / Редактирование запрещено"));
    reset();
    ASSERT_GE(desk->pjcc->putRec(j().creKopRec(QStringLiteral("SUPFLAG"))), 0);
    // The VCREKV record is still in the receipt, so this also shows which message wins when both
    // marks are present.
    desk->koStrLastOpr(1);
    EXPECT_EQ(err(), QStringLiteral("Чек спец.усл.прод. / Редактирование запрещено"));
    // The receipt has grown by the two marks alone; no refused storno added or removed a record.
    EXPECT_EQ(desk->pjcc->getChek().size(), before.size() + 2 * m.model.recLen);
    reset();
    // A right set to "-" refuses the storno.
    desk->pjcc->remAllKop(j().kopSUPFLAG);
    // With both marks gone, the right is the only reason left to refuse.
    desk->pjcc->remAllKop(j().kopVCREKV);
    right(QStringLiteral("сторно"), QStringLiteral("-"));
    desk->koStrLastOpr(1);
    EXPECT_EQ(err(), QStringLiteral("сторно / Операция запрещена"));
    EXPECT_EQ(count(QStringLiteral("TOV")), 1);
}

TEST_F(TellorStornoTest, GoodsByCode)
{
    open({tov(goodsA, 1000, 6250), tov(goodsB, 1000, 3000)});
    // Two pieces when one is held.
    desk->vvTovCode = "100";
    desk->vvKolvo = 2000;
    // koHandle returns 0 even though the storno is refused; the refusal shows only in the error
    // text.
    ASSERT_EQ(desk->koHandle(QStringLiteral("STRKOLTOV")), 0);
    EXPECT_EQ(err(), QStringLiteral("Сторно. / Нет достаточного количества"));
    EXPECT_EQ(kolvoOf(goodsA), 1000);
    EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 0);
    reset();
    // Exactly the piece held: the line goes, one information record stays.
    type(QStringLiteral("STORNO 100 TOVAR"));
    EXPECT_EQ(commands().last(), QStringLiteral("STRTOV"));
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(kolvoOf(goodsA), 0);
    EXPECT_EQ(count(QStringLiteral("TOV")), 1);
    ASSERT_EQ(count(QStringLiteral("STRTOVINF")), 1);
    // The position in the list of kinds is also the record number.
    const int inf = kinds(desk->pjcc).indexOf(QStringLiteral("STRTOVINF"));
    QByteArray r = desk->pjcc->getRec(inf);
    EXPECT_EQ(TabDsr::intFromRec(&r, j().tovKolvo), 1000);
    EXPECT_EQ(TabDsr::intFromRec(&r, j().tovSumma), 6250);
    // Goods not in the directory.
    desk->vvTovCode = "999";
    ASSERT_EQ(desk->koHandle(QStringLiteral("STRTOV")), 0);
    EXPECT_EQ(err(), QStringLiteral("Поиск товара / Товар <999> не найден"));
    EXPECT_EQ(desk->lastErrCode, 2);
    reset();
    // Registration by operation refuses every storno of goods.
    opt(QStringLiteral("регистрация товара"), QStringLiteral("по операции"));
    for (const char *w : {"STRTOV", "STRKOLTOV", "STRSCAN", "STRKOLSCAN"}) {
        // These goods are still in the receipt, so the refusal cannot come from a missing line.
        desk->vvTovCode = "200";
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(w)), 0);
        EXPECT_EQ(err(), QStringLiteral("Регистрация по операции. / Выполнение операции невозможно")) << w;
        reset();
    }
    EXPECT_EQ(count(QStringLiteral("TOV")), 1);
    EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 1);
}

// Goods without a price in the directory, sold at the price the cashier
// typed: taken back by code, a part of the line or the whole, the storno is
// at the line's price (it was at the directory's 0.00: the line kept its sum
// for fewer pieces, the storno records counted nothing).
TEST_F(TellorStornoTest, GoodsByCodeAtThePriceTyped)
{
    const QByteArray free = m.goods({{QStringLiteral("код"), QStringLiteral("700")}, {QStringLiteral("цена"), QStringLiteral("0.00")}});
    ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA + goodsB + kettle + free));
    QByteArray sold = free;
    // Only the sold copy gets the price 45.00; the directory's record stays at 0.00.
    spravtov->cenaToRecord(&sold, 4500);
    // One piece leaves 2000 in the line, a total of 6250 + 2 * 4500 = 15250 and a storno sum of
    // 4500. Three pieces leave no line, a total of 6250 and a storno sum of 13500.
    for (const int pieces : {1, 3}) {
        SCOPED_TRACE(pieces);
        open({tov(goodsA, 1000, 6250), tov(sold, 3000, 13500)});
        type(QStringLiteral("STORNO %1 UMNOG 700 TOVAR").arg(pieces));
        EXPECT_EQ(err(), QString());
        EXPECT_EQ(kolvoOf(sold), 3000 - pieces * 1000);
        // The total is recounted from the records before it is read.
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, 6250 + (3 - pieces) * 4500);
        const int inf = kinds(desk->pjcc).indexOf(QStringLiteral("STRTOVINF"));
        ASSERT_GE(inf, 0);
        QByteArray r = desk->pjcc->getRec(inf);
        EXPECT_EQ(TabDsr::intFromRec(&r, j().tovSumma), pieces * 4500);
        desk->pjcc->clear();
        // Both passes use the same desk, so its status is set back by hand along with the cleared
        // receipt.
        desk->chekStat = 0;
        reset();
    }
}

// The storno of goods by code wherever its line stands: the line goes, an
// information record of it stays and the total follows.
TEST_F(TellorStornoTest, GoodsByCodeAtAnyPlace)
{
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        const char *code;
        // Goods lines and total after the storno: without the middle line, 6250 + 25000 = 31250.
        int left, itog;
    };
    const Case cases[] = {
        {"the last line", {tov(goodsA, 1000, 6250), tov(goodsB, 1000, 3000), tov(kettle, 1000, 25000)}, "300", 2, 9250},
        {"a line in the middle", {tov(goodsA, 1000, 6250), tov(goodsB, 1000, 3000), tov(kettle, 1000, 25000)}, "200", 2,
         31250},
        {"the only line", {tov(goodsA, 1000, 6250)}, "100", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newDesk();
        // With this option on, taking back the only line would cancel the whole receipt, and its
        // STRTOVINF record would go too.
        opt(QStringLiteral("авт. отмена нулевого чека"), QStringLiteral("-"));
        open(c.lines);
        type(QStringLiteral("STORNO %1 TOVAR").arg(QString::fromLatin1(c.code)));
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(count(QStringLiteral("TOV")), c.left);
        EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 1);
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, c.itog);
    }
}

TEST_F(TellorStornoTest, TheLastLineTakenBackEmptiesOrCancelsTheReceipt)
{
    for (bool avt : {false, true}) {
        SCOPED_TRACE(avt);
        newDesk();
        opt(QStringLiteral("авт. отмена нулевого чека"), avt ? QStringLiteral("+") : QStringLiteral("-"));
        open({tov(goodsA, 1000, 6250)});
        desk->koStrLastOpr(1);
        EXPECT_EQ(err(), QString());
        if (avt) {
            // With the option on, the receipt is emptied and closed, and the journal holds the
            // cancellation between its opening and closing records.
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(desk->chekStat, 0);
            EXPECT_EQ(journal().first(), QStringLiteral("OTMNACH"));
            EXPECT_EQ(journal().last(), QStringLiteral("OTMKON"));
        } else {
            EXPECT_EQ(desk->chekStat, 1);
            EXPECT_EQ(count(QStringLiteral("STRTOVINF")), 1);
            // With the option off, the receipt stays open without goods and nothing has reached
            // the journal yet.
            EXPECT_TRUE(journal().isEmpty());
        }
        // Neither way calls for a cancellation on osn.
        EXPECT_EQ(osn.otmenaCalls, 0);
    }
}

} // namespace
