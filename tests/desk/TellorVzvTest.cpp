// Returns by receipt at the desk: the source receipt found in the current
// shift before the closed ones (tests/data/desk_vzv holds a closed shift's
// journal), a sale before a purchase of the same number, the payments of a
// partial return split as the source receipt was paid (the cash rounding
// within what each kind paid, one record of a kind however often the total
// is typed), and the refusals; the receipt-kind keys.

#include "StornoDeskTest.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"

#include <QDir>

namespace {

using z7test::StornoDeskTest;

class TellorVzvTest : public StornoDeskTest
{
protected:
    void closedShift()
    {
        QFile::copy(z7test::testDataPath(QStringLiteral("desk_vzv/01000004.jrn")), dat(QStringLiteral("01000004.jrn")));
    }
    // The goods names of a receipt's goods lines.
    QStringList goodsOf(JrnCurCh *c)
    {
        QStringList r;
        for (int i = 0; i < c->getRecCount(); ++i) {
            QByteArray x = c->getRec(i);
            if (j().getOper(&x) == j().kopTOV)
                r << m.sprav.nameFromRecord(j().getTovFromRec(x).left(m.sprav.recLen)).trimmed();
        }
        return r;
    }
    int sumOf(const QString &kind, BinFldDsr *fld)
    {
        const int n = desk->pjcc->findRecKop(j().getKop(kind));
        if (n < 0)
            return -1;
        QByteArray r = desk->pjcc->getRec(n);
        return static_cast<int>(TabDsr::int64FromRec(&r, fld));
    }
    void find(int nom)
    {
        desk->vvNomer = nom;
        ASSERT_EQ(desk->koHandle(QStringLiteral("NOMVZVCHEK")), 0);
    }
    // The view's cursor on the source receipt's goods line of the goods.
    void onLine(const QString &name)
    {
        for (int row = 0; row < desk->pvcjcc->getCntRow(); ++row) {
            const int n = desk->pvcjcc->getCurRecNum(row);
            QByteArray x = desk->pvcjcc->getRec(n);
            if (j().getOper(&x) == j().kopTOV
                && m.sprav.nameFromRecord(j().getTovFromRec(x).left(m.sprav.recLen)).trimmed() == name) {
                desk->vcCurRow = row;
                return;
            }
        }
        FAIL() << "no line " << name.toStdString();
    }
    // The view's cursor on the source receipt's nth goods line.
    void onRow(int nth)
    {
        for (int row = 0, seen = 0; row < desk->pvcjcc->getCntRow(); ++row) {
            QByteArray x = desk->pvcjcc->getRec(desk->pvcjcc->getCurRecNum(row));
            if (j().getOper(&x) == j().kopTOV && seen++ == nth) {
                desk->vcCurRow = row;
                return;
            }
        }
        FAIL() << "no goods line " << nth;
    }
};

TEST_F(TellorVzvTest, TheSourceReceiptIsFound)
{
    closedShift();
    registered(12, 2, {tov(goodsA, 1000, 6250)}, 6250, 0);
    registered(13, 4, {tov(goodsB, 1000, 3000)}, 0, 3000);
    registered(13, 2, {tov(goodsA, 2000, 12500)}, 12500, 0);
    registered(14, 4, {tov(goodsB, 3000, 9000)}, 0, 9000);
    registered(7, 4, {tov(goodsB, 1000, 3000)}, 0, 3000);
    const struct {
        int nom;
        const char *goods;  // "" not found
        int type;
    } cases[] = {
        {13, "Молоко", 2},  // a sale before a purchase of the same number
        {12, "Молоко", 2},  // the current shift before the closed one
        {7, "Хлеб", 4},     // a purchase in the current shift before a sale in the closed one
        {14, "Хлеб", 4},    // a purchase
        {99, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nom);
        reset();
        ASSERT_EQ(desk->koVcOtmena(), 0);
        desk->flPkp = desk->pkpChosen = false;
        find(c.nom);
        if (!*c.goods) {
            EXPECT_EQ(err(), QStringLiteral("Чек не найден. / Выполнение операции невозможно"));
            EXPECT_FALSE(desk->vcMode);
            continue;
        }
        EXPECT_EQ(err(), QString());
        ASSERT_TRUE(desk->vcMode);
        EXPECT_EQ(goodsOf(desk->pvcjcc), QStringList{QString::fromUtf8(c.goods)});
        EXPECT_EQ(desk->pvcjcc->chekType, c.type);
        EXPECT_EQ(desk->flPkp, c.type == 4);
        EXPECT_EQ(desk->curOpers, kasvzvchekopers);
    }
    // Leaving the view without a return.
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    EXPECT_FALSE(desk->vcMode);
    EXPECT_EQ(desk->curOpers, kasprdopers);
    EXPECT_EQ(desk->chekStat, 0);
}

TEST_F(TellorVzvTest, PaymentsFollowTheSourceReceipt)
{
    closedShift();
    // 500.00 of a receipt of 1000.00 paid 600.00 by card and 400.00 in cash.
    find(7);
    ASSERT_TRUE(desk->vcMode);
    onLine(QStringLiteral("Чайник"));
    desk->vvKolvo = 2000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_EQ(desk->pjcc->chekType, 3);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    EXPECT_FALSE(desk->vcMode);
    const QStringList k = kinds(desk->pjcc);
    EXPECT_EQ(k.value(0), QStringLiteral("CHEKNACH"));
    EXPECT_TRUE(k.contains(QStringLiteral("VCREKV")));
    EXPECT_TRUE(k.contains(QStringLiteral("VCOPL")));
    EXPECT_EQ(sumOf(QStringLiteral("VCOPL"), j().s2Summa), 40000);
    EXPECT_EQ(sumOf(QStringLiteral("VCOPL"), j().s2Summa2), 60000);
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovKolvo), 2000);
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovSumma), 50000);
    EXPECT_EQ(sumOf(QStringLiteral("OPL2"), j().s1Summa), 30000);
    EXPECT_EQ(sumOf(QStringLiteral("NAL"), j().s2Summa), 20000);
    // The receipt is no longer edited by storno.
    desk->koStrLastOpr(-1);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку продажи. / Редактирование запрещено"));
    reset();
    // The whole receipt returned gets the source receipt's payments.
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    reset();
    ASSERT_EQ(desk->chekStat, 0);
    find(7);
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVALLCHEK")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_FALSE(desk->vcMode);
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovKolvo), 4000);
    EXPECT_EQ(sumOf(QStringLiteral("OPL2"), j().s1Summa), 60000);
    EXPECT_EQ(sumOf(QStringLiteral("NAL"), j().s2Summa), 40000);
}

TEST_F(TellorVzvTest, AReceiptOnlyInAClosedShift)
{
    // The closed shift holds sale 12, the current shift nothing; a number
    // found nowhere is refused once.
    closedShift();
    find(12);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(goodsOf(desk->pvcjcc), QStringList{QStringLiteral("Хлеб")});
    EXPECT_EQ(desk->pvcjcc->chekType, 2);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    find(8);
    EXPECT_EQ(err(), QStringLiteral("Чек не найден. / Выполнение операции невозможно"));
}

// A power cut in the middle of a cash-in's document left its first record
// alone in the shift's journal; the shift went on and was closed. The
// receipts after that record are still found for their return.
TEST_F(TellorVzvTest, AReceiptAfterADocumentCutShortInAClosedShift)
{
    const QByteArray closed = z7test::readBytes(z7test::testDataPath(QStringLiteral("desk_vzv/01000004.jrn")));
    ASSERT_FALSE(closed.isEmpty());
    const QByteArray head = desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 0, 7, true);
    ASSERT_EQ(head.size(), j().recLen);
    ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("01000004.jrn")), head + closed));
    find(12);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(goodsOf(desk->pvcjcc), QStringList{QStringLiteral("Хлеб")});
}

TEST_F(TellorVzvTest, APartOfALineTakesItsShareOfTheDiscount)
{
    QByteArray line = tov(kettle, 3000, 75000);
    TabDsr::intToRec(j().kopSKDTOV, &line, j().tovSkdTip);
    TabDsr::intToRec(1000, &line, j().tovSkdSumma);
    registered(15, 2, {line}, 74000, 0);
    find(15);
    onLine(QStringLiteral("Чайник"));
    desk->vvKolvo = 1000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovKolvo), 1000);
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovSumma), 25000);
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovSkdSumma), 333);
}

// A line returned in parts, goods registered by quantity: each part keeps
// its own discount share in whole kopecks and the parts add up to what the
// line was paid, never merged into one line priced anew.
TEST_F(TellorVzvTest, PartsOfALineRefundWhatItWasPaid)
{
    struct Case {
        const char *name;
        QList<int> parts;
        QList<int> skd;  // each part's discount
    };
    const Case cases[] = {
        {"two halves", {500, 500}, {100, 100}},
        {"a part, then the rest", {295, 705}, {59, 141}},
        {"thirds", {333, 333, 334}, {67, 67, 66}},
    };
    int nom = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 1.000 at 250.00 with a discount of 2.00: paid 248.00.
        QByteArray line = tov(kettle, 1000, 25000);
        TabDsr::intToRec(j().kopSKDTOV, &line, j().tovSkdTip);
        TabDsr::intToRec(200, &line, j().tovSkdSumma);
        ASSERT_NO_FATAL_FAILURE(registered(nom, 2, {line}, 24800, 0));
        find(nom++);
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        for (int q : c.parts) {
            onLine(QStringLiteral("Чайник"));
            desk->vvKolvo = q;
            ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
            ASSERT_EQ(err(), QString());
        }
        QList<int> skd;
        int refund = 0;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) != j().kopTOV)
                continue;
            skd << TabDsr::intFromRec(&x, j().tovSkdSumma);
            refund += TabDsr::intFromRec(&x, j().tovSumma) - skd.last();
        }
        EXPECT_EQ(skd, c.skd);
        EXPECT_EQ(refund, 24800);
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, 24800);
        // Nothing of the line is left to return.
        onLine(QStringLiteral("Чайник"));
        desk->vvKolvo = 1;
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
        EXPECT_EQ(err(), QStringLiteral("Возврат по чеку. / В чеке нет такого количества."));
        ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        reset();
        ASSERT_EQ(desk->chekStat, 0);
    }
}

// Parts of a line each rounded to the kopeck can come to more than the
// line: 1.273 kg at 0.12 is 0.15, its parts of 0.209, 0.810 and 0.247 kg
// 0.03, 0.10 and 0.03. A part gives back no more than is left of the line,
// and the last, which takes what is left, never goes below nothing (it was
// a return of -0.01).
TEST_F(TellorVzvTest, APartOfALineGivesBackNoMoreThanIsLeftOfIt)
{
    const QByteArray grain = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000048")},
                                      {QStringLiteral("код"), QStringLiteral("400")},
                                      {QStringLiteral("название"), QStringLiteral("Крупа")},
                                      {QStringLiteral("цена"), QStringLiteral("0.12")},
                                      {QStringLiteral("отдел"), QStringLiteral("1")},
                                      {QStringLiteral("налог"), QStringLiteral("1")}});
    ASSERT_NO_FATAL_FAILURE(registered(30, 2, {tov(grain, 1273, 15)}, 15, 0));
    find(30);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    for (const int q : {209, 810, 247, 7}) {
        ASSERT_NO_FATAL_FAILURE(onLine(QStringLiteral("Крупа")));
        desk->vvKolvo = q;
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
        ASSERT_EQ(err(), QString()) << q;
    }
    QList<int> parts;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray x = desk->pjcc->getRec(i);
        if (j().getOper(&x) == j().kopTOV)
            parts << TabDsr::intFromRec(&x, j().tovSumma);
    }
    EXPECT_EQ(parts, (QList<int>{3, 10, 2, 0}));
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 15);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    reset();
    // A surcharge adds to what is left of the line: 2.647 kg at 4.13 (10.93)
    // with 45.86 added came to 56.79; a part of 2.388 kg gives back its
    // 9.86 and its 41.37 of the surcharge.
    const QByteArray millet = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000055")},
                                       {QStringLiteral("код"), QStringLiteral("500")},
                                       {QStringLiteral("название"), QStringLiteral("Пшено")},
                                       {QStringLiteral("цена"), QStringLiteral("4.13")},
                                       {QStringLiteral("отдел"), QStringLiteral("1")},
                                       {QStringLiteral("налог"), QStringLiteral("1")}});
    QByteArray dear = tov(millet, 2647, 1093);
    TabDsr::intToRec(j().kopNBKTOV, &dear, j().tovSkdTip);
    TabDsr::intToRec(4586, &dear, j().tovSkdSumma);
    ASSERT_NO_FATAL_FAILURE(registered(31, 2, {dear}, 5679, 0));
    find(31);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    ASSERT_NO_FATAL_FAILURE(onLine(QStringLiteral("Пшено")));
    desk->vvKolvo = 2388;
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
    ASSERT_EQ(err(), QString());
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 986 + 4137);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    reset();
}

// Under the cash rounding the cash part's kopecks of a partial return go
// to the other kind only as far as it has left: over the returns each kind
// gets back what it paid, no more.
TEST_F(TellorVzvTest, TheRoundingRemainderStaysWithinWhatTheKindPaid)
{
    // 250.00 paid 248.51 in cash and 1.49 by kind 3, before the rounding.
    osn.st.lastChek = osn.st.lastFd = 29;
    lastFrStat = osn.st;
    open({tov(kettle, 1000, 25000)});
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 24851, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL3"), 149, 0)), 0);
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), false, false), 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0);
    nt.itogZnakOkr = 2;  // to a rouble
    osn.viplOk = true;
    int cash = 0, kind3 = 0;
    for (const int q : {940, 60}) {
        SCOPED_TRACE(q);
        find(30);
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        onLine(QStringLiteral("Чайник"));
        desk->vvKolvo = q;
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
        ASSERT_FALSE(desk->vcMode);
        ASSERT_EQ(desk->koVcItog(), 0) << err().toStdString();
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << kinds(desk->pjcc).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(desk->vcBezNalNom, q == 940 ? 3 : 0);
        cash += desk->vcNalSumma;
        kind3 += desk->vcBezNalSumma;
        EXPECT_LE(kind3, 149);
        reset();
    }
    EXPECT_EQ(cash, 24851);
    EXPECT_EQ(kind3, 149);
}

// A whole return of a sale paid by a kind of its own, its total typed again
// after the register refused it: the refund keeps one payment record of the
// kind, the amount the sale paid by it, however often the total is typed,
// and the register takes the receipt with that one record.
TEST_F(TellorVzvTest, ATotalTypedAgainKeepsOneRefundRecordOfTheKind)
{
    for (const char *kind : {"OPL2", "OPL3", "OPL4"}) {
        SCOPED_TRACE(kind);
        const int nom = 40 + QByteArray(kind).right(1).toInt();
        osn.st.lastChek = osn.st.lastFd = nom - 1;
        lastFrStat = osn.st;
        open({tov(kettle, 1000, 25000)});
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QString::fromLatin1(kind), 25000, 0)), 0);
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), false, false), 0) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0);
        find(nom);
        ASSERT_TRUE(desk->vcMode) << err().toStdString();
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVALLCHEK")), 0);
        ASSERT_EQ(err(), QString());
        const auto records = [&] {
            QList<int> r;
            for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
                QByteArray x = desk->pjcc->getRec(i);
                if (j().getOper(&x) == j().getKop(QString::fromLatin1(kind)))
                    r << int(TabDsr::int64FromRec(&x, j().s1Summa));
            }
            return r;
        };
        osn.itogRc = 6;
        for (int again = 0; again < 2; ++again) {
            ASSERT_NE(desk->koVcItog(), 0) << "refused";
            ASSERT_NE(err(), QString()) << "the refusal is told";
            reset();
            EXPECT_EQ(records(), QList<int>{25000}) << again;
        }
        osn.itogRc = 0;
        QList<int> registered;
        osn.onItog = [&] { registered = records(); };
        ASSERT_EQ(desk->koVcItog(), 0);
        osn.onItog = nullptr;
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(registered, QList<int>{25000});
        EXPECT_EQ(desk->vcBezNalSumma, 25000);
        reset();
    }
}

TEST_F(TellorVzvTest, ALineIsReturnedOnce)
{
    closedShift();
    find(7);
    onLine(QStringLiteral("Чайник"));
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovKolvo), 4000);
    const QByteArray before = desk->pjcc->getChek();
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку. / В чеке нет такого количества."));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVALLCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку. / Товары были выбраны. Возврат всего чека запрещён"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    // More than the line holds.
    reset();
    desk->vvKolvo = 1000;
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку. / В чеке нет такого количества."));
}

// Goods scanned twice make two lines of the same goods at the same price:
// each is returned once, in the same return or a later one, and each gives
// back what it was paid (the second one 200.00 after its discount).
TEST_F(TellorVzvTest, TwoLinesOfTheSameGoodsAreEachReturnedOnce)
{
    QByteArray plain = tov(kettle, 1000, 25000);
    QByteArray cheaper = plain;
    TabDsr::intToRec(j().kopSKDTOV, &cheaper, j().tovSkdTip);
    TabDsr::intToRec(5000, &cheaper, j().tovSkdSumma);
    osn.viplOk = true;
    // Both lines in one return, the discounted one first.
    ASSERT_NO_FATAL_FAILURE(registered(40, 2, {plain, cheaper}, 45000, 0));
    find(40);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    for (const int nth : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(onRow(nth));
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
        EXPECT_EQ(err(), QString()) << nth;
    }
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 45000);
    ASSERT_NO_FATAL_FAILURE(onRow(0));
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку. / В чеке нет такого количества."));
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    reset();
    ASSERT_EQ(desk->chekStat, 0);
    // The discounted line returned alone; the other one later, whole.
    ASSERT_NO_FATAL_FAILURE(registered(41, 2, {plain, cheaper}, 45000, 0));
    find(41);
    ASSERT_NO_FATAL_FAILURE(onRow(1));
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    ASSERT_EQ(desk->koVcItog(), 0) << err().toStdString();
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->getRecCount(), 0);
    reset();
    find(41);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVALLCHEK")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(goodsOf(desk->pjcc), QStringList{QStringLiteral("Чайник")});
    EXPECT_EQ(sumOf(QStringLiteral("TOV"), j().tovSkdSumma), 0);
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 25000);
    EXPECT_EQ(sumOf(QStringLiteral("NAL"), j().s2Summa), 25000);
}

// Copies of a line (the same goods, quantity and amount: bottles scanned
// one by one) are one to the cashier: whichever of them the cashier picks,
// in one return or in later ones, is returned while a copy is left, and
// none once all are back. A later copy returned first left the earlier
// one refused.
TEST_F(TellorVzvTest, CopiesOfALineAreReturnedInAnyOrder)
{
    const QByteArray bottle = tov(kettle, 1000, 25000);
    osn.viplOk = true;
    struct Case {
        const char *name;
        QList<QList<int>> returns;  // the lines picked, a return each
    };
    const Case cases[] = {
        {"the last, the first, the middle", {{2}, {0}, {1}}},
        {"the first line each time", {{0}, {0}, {0}}},
        {"two in one return, then the first", {{2, 0}, {0}}},
        {"all three in one return", {{1, 1, 1}}},
    };
    int nom = 50;
    // Each case on a sale of its own; a refusal stops that case alone.
    const auto run = [&](const Case &c) {
        ASSERT_NO_FATAL_FAILURE(registered(nom, 2, {bottle, bottle, bottle}, 75000, 0));
        for (const QList<int> &picks : c.returns) {
            find(nom);
            ASSERT_TRUE(desk->vcMode) << err().toStdString();
            for (const int nth : picks) {
                ASSERT_NO_FATAL_FAILURE(onRow(nth));
                desk->vvKolvo = 1000;
                ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVKOLTOV")), 0);
                ASSERT_EQ(err().toStdString(), "") << "line " << nth;
            }
            desk->pjcc->tovReport();
            EXPECT_EQ(desk->pjcc->itog, 25000 * picks.size());
            ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
            ASSERT_EQ(desk->koVcItog(), 0) << err().toStdString();
            ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
            reset();
        }
        // All three are back: nothing is left to return.
        find(nom);
        EXPECT_EQ(err().toStdString(), "Возврат по чеку. / Товары этого чека уже возвращены.");
        EXPECT_FALSE(desk->vcMode);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
        reset();
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        reset();
        ASSERT_EQ(desk->chekStat, 0);
        ++nom;
    }
}

TEST_F(TellorVzvTest, ReceiptKindKeys)
{
    // Sale is the default: purchase and purchase return are chosen, sale is refused.
    ASSERT_EQ(desk->koHandle(QStringLiteral("PKPTOV")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_TRUE(desk->flPkp);
    ASSERT_EQ(desk->koHandle(QStringLiteral("VZVPKPTOV")), 0);
    EXPECT_TRUE(desk->flVzv && desk->flPkp);
    EXPECT_EQ(desk->koHandle(QStringLiteral("PRDTOV")), 2);
    EXPECT_EQ(err(), QStringLiteral("Продажа установлена по умолчанию. / Выполнение операции невозможно"));
    reset();
    EXPECT_FALSE(desk->flPkp);
    ASSERT_EQ(desk->koHandle(QStringLiteral("VZVTOV")), 0);
    EXPECT_TRUE(desk->flVzv);
    EXPECT_EQ(err(), QString());
    // A refused return right clears the kind.
    reset();
    right(QStringLiteral("возврат продажи"), QStringLiteral("-"));
    EXPECT_EQ(desk->koHandle(QStringLiteral("VZVTOV")), 2);
    EXPECT_EQ(err(), QStringLiteral("возврат продажи / Операция запрещена"));
    EXPECT_FALSE(desk->flVzv);
    reset();
    // With a receipt open no kind is chosen.
    open({tov(goodsA, 1000, 6250)});
    EXPECT_EQ(desk->koHandle(QStringLiteral("PKPTOV")), 2);
    EXPECT_EQ(err(), QStringLiteral("Чек открыт. / Выполнение операции невозможно"));
    EXPECT_FALSE(desk->flPkp);
    // Purchase as the default: the purchase keys are refused.
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    reset();
    opt(QStringLiteral("продажа или покупка"), QStringLiteral("покупка"));
    EXPECT_EQ(desk->koHandle(QStringLiteral("PKPTOV")), 2);
    EXPECT_EQ(err(), QStringLiteral("Покупка установлена по умолчанию. / Выполнение операции невозможно"));
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("PRDTOV")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_TRUE(desk->flPrd);
}

} // namespace
