// Cash at the desk by keys: the amount received and its change, a part
// payment and its rest, rounding, a return with a card part, the settlement
// methods, the split of a return by receipt, and the right "оплата 1" asked
// also for the cash rest after a card part.

#include <QTimer>

#include "CashDeskTest.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class TellorCashTest : public z7test::CashDeskTest
{
protected:
    // The captions and amounts the three-line window shows.
    QStringList win3()
    {
        const Tellor::ValWin &v = desk->w3;
        QStringList r;
        for (int i = 0; i < 3; ++i)
            r << (v.lb[i] ? v.lb[i]->text() : QString())
              << (i < 2 ? (v.w[i] ? v.w[i]->text() : QString()) : (v.edit ? v.edit->text() : QString()));
        return r;
    }
    bool win3Shown() const { return desk->win3.widget && desk->win3.widget->isVisible(); }
    // A fresh receipt of 1000.00, first paid by the key before (if any),
    // then by the last key, which the register refuses; then the key typed
    // again registers it once.
    void refusedThenRetried(const QString &before, const QString &last, const QString &retry, int kind = 0)
    {
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        osn.reset();
        lastFrStat = osn.st;
        receipt(100000, kind);
        if (!before.isEmpty()) {
            type(before);
            ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        }
        osn.itogRc = 5;
        type(last);
        ASSERT_NE(desk->lastErrCode, 0) << "the register's failure is told";
        ASSERT_GT(desk->pjcc->getRecCount(), 0);
        osn.itogRc = 0;
        clearError();
        type(retry);
        ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(osn.taken, 1);
    }
};

TEST_F(TellorCashTest, CashWithChange)
{
    struct Case {
        const char *name;
        int total;
        int znak;                  // rounding of totals: 0 none, 2 to a rouble
        QStringList keys;          // key sequences typed one after the other
        QList<QPair<int, int>> nal;  // cash records: amount, change
    };
    const QList<Case> cases{
        {"1500 for 1000", 100000, 0, {"1500.00 ITOG"}, {{150000, 50000}}},
        {"600 then 500", 100000, 0, {"600.00 ITOG", "500.00 ITOG"}, {{60000, 0}, {50000, 10000}}},
        {"the whole in cash", 100000, 0, {"ITOG"}, {{100000, 0}}},
        // The rounded total taken: the 0.40 is the receipt's cash rounding,
        // not a change below zero.
        {"100.40 paid 100.00", 10040, 2, {"100.00 ITOG"}, {{10000, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        osn.reset();
        nt.itogZnakOkr = c.znak;
        nt.itogTipOkr = 0;
        lastFrStat = osn.st;
        receipt(c.total);
        for (int i = 0; i < c.keys.size(); ++i) {
            type(c.keys.at(i));
            ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
            if (i + 1 < c.keys.size()) {
                // A part paid: the payment window shows the rest, nothing registered.
                EXPECT_EQ(osn.itogCalls, 0);
                ASSERT_TRUE(win3Shown());
                EXPECT_EQ(win3().mid(0, 4), (QStringList{"НАЛИЧНЫЕ", "600.00", "ОСТАТОК", "400.00"}));
            }
        }
        EXPECT_EQ(osn.itogCalls, 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        const QList<QByteArray> recs = journalRecs();
        QStringList k = journal();
        k.removeAll(QStringLiteral("FRERR"));
        EXPECT_EQ(sums(recs, QStringLiteral("NAL")), c.nal);
        const QList<QPair<int, int>> okr = c.znak ? QList<QPair<int, int>>{{40, 0}} : QList<QPair<int, int>>{};
        EXPECT_EQ(sums(recs, QStringLiteral("NALOKRRM")), okr);
        ASSERT_GE(k.indexOf(QStringLiteral("NAL")), 0);
        EXPECT_LT(k.indexOf(QStringLiteral("NAL")), k.indexOf(QStringLiteral("ITOGFR")));
        EXPECT_EQ(k.last(), QStringLiteral("CHEKKON"));
        if (QLatin1String(c.name) == QLatin1String("1500 for 1000")) {
            // The change window.
            ASSERT_TRUE(win3Shown());
            EXPECT_EQ(win3(), (QStringList{"ИТОГО", "1000.00", "НАЛИЧНЫЕ", "1500.00", "СДАЧА", "500.00"}));
        }
    }
}

TEST_F(TellorCashTest, ReturnWithACardPartPaysTheRestInCash)
{
    receipt(100000, 1);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 30000, 0)), 0);
    type(QStringLiteral("ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("NAL")), (QList<QPair<int, int>>{{70000, 0}}));
}

TEST_F(TellorCashTest, CashRestAfterACardPartAsksTheRight)
{
    right(QStringLiteral("оплата 1"), QStringLiteral("Админ"));
    receipt(100000);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 30000, 0)), 0);
    // The card part leaves the payment window open for the rest.
    desk->ndoOtkr();
    ASSERT_TRUE(desk->isNdoOtkr());
    const QByteArray before = desk->pjcc->getChek();
    // The cashier is no administrator: an administrator must sign it, and a
    // password of nobody's is refused.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        asked = desk->avtAdmWin.widget && desk->avtAdmWin.widget->isVisibleTo(desk->kasWin);
        type(QStringLiteral("12345 ITOG"));
    });
    type(QStringLiteral("ITOG"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("оплата 1"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка авторизации"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(osn.itogCalls, 0);
    // With the right the rest goes in cash: Сброс closes the refusal and
    // shows the rest again, Итог pays it.
    right(QStringLiteral("оплата 1"), QStringLiteral("Кассир"));
    type(QStringLiteral("SBROS"));
    EXPECT_TRUE(desk->isNdoOtkr());
    EXPECT_EQ(osn.itogCalls, 0);
    type(QStringLiteral("ITOG"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("NAL")), (QList<QPair<int, int>>{{70000, 0}}));
}

TEST_F(TellorCashTest, SettlementMethods)
{
    // Unpaid: the whole as prepayment 100%, registered.
    receipt(100000);
    type(QStringLiteral("PSROPL2"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("PSROPL")), (QList<QPair<int, int>>{{1, 100000}}));
    // After 200 in cash: prepayment of the 800 left.
    QFile::remove(dat(QStringLiteral("pkm.jrn")));
    receipt(100000);
    type(QStringLiteral("200.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
    type(QStringLiteral("PSROPL2"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 2);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("PSROPL")), (QList<QPair<int, int>>{{2, 80000}}));
    // Credit only without payments.
    receipt(100000);
    type(QStringLiteral("200.00 ITOG"));
    type(QStringLiteral("PSROPL6"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Закрытие чека."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Данный предмет расчёта только без оплат."));
    EXPECT_EQ(osn.itogCalls, 2);
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("PSROPL")));
}

// A receipt paid whole by a prepayment, no cash or card, whose register
// timed out after it took the receipt: the next total recognises it and
// journals it once, as any paid receipt.
TEST_F(TellorCashTest, APrepaidReceiptRetriedAfterATimeOutIsJournalledOnce)
{
    receipt(100000);
    osn.itogRc = 5;
    osn.takeOnError = true;
    type(QStringLiteral("PSROPL2"));
    ASSERT_NE(desk->lastErrCode, 0) << "the time-out is told";
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(osn.taken, 1);
    osn.itogRc = 0;
    osn.takeOnError = false;
    clearError();
    type(QStringLiteral("ITOG"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "journalled";
    EXPECT_EQ(osn.taken, 1) << "registered once";
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), 1);
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("PSROPL")), (QList<QPair<int, int>>{{1, 100000}}));
    EXPECT_TRUE(sums(journalRecs(), QStringLiteral("NAL")).isEmpty());
}

// A receipt settled on credit whose register failed: the payment key the
// cashier retries with registers it again and adds no payment to it.
TEST_F(TellorCashTest, ACreditReceiptRetriedTakesNoPayment)
{
    ASSERT_NO_FATAL_FAILURE(opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("-")));
    for (const char *key : {"ITOG", "OPL2"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(refusedThenRetried({}, QStringLiteral("PSROPL6"), QString::fromLatin1(key)));
        const QList<QByteArray> recs = journalRecs();
        EXPECT_EQ(sums(recs, QStringLiteral("PSROPL")), (QList<QPair<int, int>>{{6, 100000}}));
        EXPECT_TRUE(sums(recs, QStringLiteral("NAL")).isEmpty());
        EXPECT_TRUE(sums(recs, QStringLiteral("OPL2")).isEmpty());
    }
}

// A sale paid in cash parts, the last with change, whose register refused
// it: the total typed again, with the amount or without, registers it with
// the cash records it was paid by and no further one.
TEST_F(TellorCashTest, ASalePaidInPartsRetriedTakesNoFurtherCash)
{
    for (const char *key : {"1500.00 ITOG", "ITOG"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(refusedThenRetried(QStringLiteral("600.00 ITOG"), QStringLiteral("1500.00 ITOG"),
                                                   QString::fromLatin1(key)));
        EXPECT_EQ(sums(journalRecs(), QStringLiteral("NAL")), (QList<QPair<int, int>>{{60000, 0}, {150000, 110000}}));
    }
}

TEST_F(TellorCashTest, ReturnByReceiptMovesTheCashRoundingToTheCard)
{
    nt.itogZnakOkr = 2;
    receipt(100000, 1);
    desk->pjcc->insRec(1, j().creKopRec(QStringLiteral("VCREKV")));
    // At its total, as leaving the return view puts it.
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 69950, 0)), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 30050, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_EQ(desk->koVcItog(), 0);
    // No bank terminal is required: the refund goes to the card and the receipt is registered.
    // The split: 700.00 to the card, 300.00 in cash.
    EXPECT_TRUE(lines.contains(QStringLiteral("Tellor::koVcItog: 100000 2 70000 30000"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
}

// A purchase or a return (not by receipt) paid by a part of kind 4 and the
// rest in cash, whose register refused it: the key typed again registers
// the parts as they were paid, to the kopeck; the cash rounding moves none
// of the cash part's kopecks to the kind, as it does for a return by receipt.
TEST_F(TellorCashTest, APartByKindAndCashRetriedKeepsItsSplit)
{
    ASSERT_NO_FATAL_FAILURE(opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("-")));
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 0;
    struct Case {
        const char *name;
        bool purchase;
        int kind;
        const char *retry;
    };
    const QList<Case> cases{
        {"a purchase, the total again", true, 0, "ITOG"},
        {"a purchase, the kind's key again", true, 0, "OPL4"},
        {"a return, the total again", false, 1, "ITOG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desk->pkpChosen = c.purchase;
        ASSERT_NO_FATAL_FAILURE(refusedThenRetried(QStringLiteral("300.55 OPL4"), QStringLiteral("ITOG"),
                                                   QString::fromLatin1(c.retry), c.kind));
        desk->pkpChosen = false;
        const QList<QByteArray> recs = journalRecs();
        EXPECT_EQ(sums(recs, QStringLiteral("OPL4")), (QList<QPair<int, int>>{{30055, 0}}));
        EXPECT_EQ(sums(recs, QStringLiteral("NAL")), (QList<QPair<int, int>>{{69945, 0}}));
    }
}

TEST_F(TellorCashTest, AmountBelowTheTotalOnTheMainRegisterIsRefusedFirst)
{
    receipt(100000, 1);
    desk->vvSumma = 50000;
    ASSERT_EQ(desk->koSumNalFrOsn(), 0);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Введённая сумма меньше суммы чека."));
    clearError();
    desk->vvSumma = 50000;
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 10000, QStringLiteral("SDACHANAL"), 0)), 0);
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->koSumNal(), 0);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек возврата. Ввод суммы запрещён."));
}

// A part paid, then an amount that would take the sum paid beyond what a
// receipt holds: refused, nothing more recorded.
TEST_F(TellorCashTest, PaidSumBeyondTheReceiptIsRefused)
{
    receipt(100000);
    type(QStringLiteral("600.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    const QByteArray before = desk->pjcc->getChek();
    type(QStringLiteral("9999999.99 ITOG"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Сумма оплат превысит максимально допустимую."));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(osn.itogCalls, 0);
}

} // namespace
