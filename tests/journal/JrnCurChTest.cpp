// The open receipt: scans merged by quantity, cards kept last, payments and
// their shares, rounding to roubles, tax records, named field texts, files.

#include "ReceiptTestUtil.h"

#include "support/FailingFs.h"
#include "tables/FileKeshTestUtil.h"

#include <QDateTime>
#include <QFile>
#include <QMap>

#include <functional>

using namespace z7test;

namespace {
// Drives one receipt, chek, through the calls that change it and checks its records, totals and
// returned indexes after the steps. A header goes in first, then goods lines, then payments; later
// steps such as rounding, taxes and reports work on the records already there. putNewRec places a
// record and keeps the totals current, whereas tests that use putRec call a report or a rounding
// method before they read a total. Amounts are whole kopecks and quantities thousandths, so 6250
// is 62.50 and 1000 is one unit. Case tables share the one receipt, so each case empties it before
// it starts.
struct Scan {
    const char *goods;  // "A", "B", "free"
    int kolvo;
    int want;           // index returned
};
} // namespace

class JrnCurChScan : public ReceiptTest {
protected:
    // Any name other than A or B gives the goods with a free price, so a misspelt name is not
    // reported.
    QByteArray goodsOf(const char *g) { return QByteArray(g) == "A" ? goodsA : QByteArray(g) == "B" ? goodsB : freePrice; }
    // Plays one scan and returns the index putNewRec gives, or -1 when the scan is refused. The
    // price is read from the goods record, so the amount follows the quantity: A at 62.50 gives
    // 6250 for 1000 and -6250 for -1000. The product is formed in int, so quantities have to stay
    // small. The third argument asks for merging with a line of the same goods.
    int scan(const char *g, int kolvo)
    {
        const QByteArray goods = goodsOf(g);
        QByteArray gg = goods;
        const int price = static_cast<int>(TabDsr::int64FromRec(&gg, TabDsr::getBinFldDsr(QStringLiteral("цена"), m.sprav.tovDsr->flds)));
        bool ok = false;
        return chek.putNewRec(tov(goods, kolvo, price * kolvo / 1000), &ok, true, false);
    }
};

TEST_F(JrnCurChScan, MergedByQuantity)
{
    const int TOV = j().kopTOV;
    ASSERT_GE(chek.putNewRec(header()), 0);
    EXPECT_EQ(scan("A", 1000), 1);
    QByteArray withSkd = chek.getRec(1);
    // Marks the line as discounted with no amount. The next scan merges into the same line and has
    // to clear the mark, which the check of tovSkdTip for 0 below shows.
    TabDsr::intToRec(j().kopSKDTOV, &withSkd, j().tovSkdTip);
    chek.replRecM(1, withSkd);
    EXPECT_EQ(scan("A", 1000), 1);
    EXPECT_EQ(ops(), (QList<int>{j().kopCHEKNACH, TOV}));
    EXPECT_EQ(fieldInt(1, j().tovKolvo), 2000);
    EXPECT_EQ(fieldInt(1, j().tovSumma), 12500);
    EXPECT_EQ(fieldInt(1, j().tovSkdTip), 0);
    EXPECT_EQ(chek.itog, 12500);
    // A negative scan takes one unit off the merged line: 2000 - 1000 leaves 1000, and 12500 -
    // 6250 leaves 6250.
    EXPECT_EQ(scan("A", -1000), 1);
    EXPECT_EQ(fieldInt(1, j().tovKolvo), 1000);
    EXPECT_EQ(fieldInt(1, j().tovSumma), 6250);
    // A tax and a unit record on the line; B after it stays.
    chek.insRecIfTovSubkopMis(1, j().creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1042, QStringLiteral("НДС 20%")));
    chek.insRecIfTovSubkopMis(1, j().creTovRec(QStringLiteral("EDIZMTOV"), 6000, 0, goodsA));
    // The line at 1 now has its tax record at 2 and its unit record at 3, so the next goods line
    // lands at 4.
    EXPECT_EQ(scan("B", 1000), 4);
    EXPECT_EQ(ops(), (QList<int>{j().kopCHEKNACH, TOV, j().kopNLGTOV, j().kopEDIZMTOV, TOV}));
    // The last unit takes the line with its sub-operation records.
    EXPECT_EQ(scan("A", -1000), 1);
    EXPECT_EQ(ops(), (QList<int>{j().kopCHEKNACH, TOV}));
    // Only the 64 bytes from offset 22 are compared, so a difference elsewhere in the record would
    // not show. The line of B has moved from index 4 to 1, because three records went.
    EXPECT_EQ(chek.getRec(1).mid(22, 64), tov(goodsB, 1000, 3000).mid(22, 64));
    EXPECT_EQ(chek.itog, 3000);
    // Goods outside the last sub-receipt cannot be taken back.
    ASSERT_GE(chek.putNewRec(j().creSkdNbkPiRec(QStringLiteral("SUBCHEK"), 0, QStringLiteral("SKDSUBCHEK"), 0, 0, QStringLiteral("п"))), 0);
    const QByteArray before = chek.getChek();
    bool ok = true;
    // SUBCHEK has closed the part of the receipt that holds B, and there is no line after it to
    // take the unit from. The refusal must leave the bytes of the receipt unchanged, hence the
    // copy taken before.
    EXPECT_EQ(chek.putNewRec(tov(goodsB, -1000, -3000), &ok, true, false), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(chek.getChek(), before);
    // A has no line left anywhere in the receipt, and its storno is refused in the same way.
    EXPECT_EQ(scan("A", -1000), -1);
    EXPECT_EQ(chek.getChek(), before);
}

TEST_F(JrnCurChScan, NoMerging)
{
    struct Case {
        const char *what;
        bool byQuantity;
        QList<Scan> scans;
        int lines;
    };
    for (const Case &c : QList<Case>{{"by operation", false, {{"A", 1000, 1}, {"A", 1000, 2}}, 2},
                                     {"free price", true, {{"free", 1000, 1}, {"free", 1000, 2}}, 2},
                                     {"first line negative", true, {{"A", -1000, -1}}, 0},
                                     {"other goods", true, {{"A", 1000, 1}, {"B", 1000, 2}, {"A", 2000, 1}}, 2}}) {
        SCOPED_TRACE(c.what);
        chek.clear();
        // The merging mode is set before the header goes in, so the whole receipt of the case is
        // made under it. A scan asks for merging in every case; under the first one it still gives
        // two lines.
        byQuantity(c.byQuantity);
        ASSERT_GE(chek.putNewRec(header()), 0);
        for (const Scan &s : c.scans)
            EXPECT_EQ(scan(s.goods, s.kolvo), s.want);
        // The header counts as one record. A refused first scan therefore leaves a count of 1.
        EXPECT_EQ(chek.getRecCount(), 1 + c.lines);
    }
    EXPECT_EQ(fieldInt(1, j().tovKolvo), 3000);
}

TEST_F(JrnCurChScan, CardsStayLast)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    scan("A", 1000);
    // All five are put in between the two goods. GMBK is the exception to the moving: it stays
    // where it was placed, and the second goods line goes in after it but ahead of the other four.
    const QList<const char *> cards = {"DK", "BK", "GMBK", "BCO", "K11B"};
    for (const char *c : cards)
        ASSERT_GE(chek.putNewRec(j().creDK(QString::fromLatin1(c), "123", 0, 0, 0, 0, QString())), 0);
    scan("B", 1000);
    EXPECT_EQ(ops(), (QList<int>{j().kopCHEKNACH, j().kopTOV, j().kopGMBK, j().kopTOV, j().kopDK, j().kopBK,
                                 j().kopBCO, j().kopK11B}));
    EXPECT_EQ(chek.dkPos, 7);  // the last card record; K11B fills its own values
    EXPECT_EQ(chek.dkKind, 1);
    EXPECT_EQ(chek.k11bKind, 3);
}

// A receipt of lines and payments against its totals, change, payment kind and shares.
TEST_F(JrnCurChScan, PaymentsAndShares)
{
    struct Pay {
        const char *op;
        int summa;
    };
    struct Case {
        const char *what;
        int type;
        QList<int> lines;  // amounts of one-unit goods lines
        QList<Pay> pays;
        // The payment kind is 0 with nothing paid, the kind's own number when one kind was used,
        // and 5 when several were.
        int itog, nal, sdacha, oplType;
        KoefOpl shares;
        int nalRecs;
    };
    // The shares are in thousandths and add up to 1000 in every row, so a remainder of the
    // division always has to land somewhere. Three equal payments give 334, 333 and 333. The ratio
    // of one to two gives 333 and 667 on 30.00 but 334 and 666 on 0.03, so the expected split
    // depends on the amounts too. In the first row 30000 + 20000 is received for 45000: the cash
    // counted is 45000 and the change 5000.
    const QList<Case> cases = {
        {"cash twice", 2, {45000}, {{"NAL", 30000}, {"NAL", 20000}}, 45000, 45000, 5000, 1, KoefOpl(1000, 0, 0, 0), 1},
        {"cash and card", 2, {10000}, {{"NAL", 3000}, {"OPL2", 7000}}, 10000, 3000, 0, 5, KoefOpl(300, 700, 0, 0), 1},
        {"a third and two", 2, {3000}, {{"NAL", 1000}, {"OPL2", 2000}}, 3000, 1000, 0, 5, KoefOpl(333, 667, 0, 0), 1},
        {"three thirds", 2, {3000}, {{"OPL4", 1000}, {"NAL", 1000}, {"OPL2", 1000}}, 3000, 1000, 0, 5,
         KoefOpl(334, 333, 0, 333), 1},
        {"one kopeck and two", 2, {3}, {{"NAL", 1}, {"OPL2", 2}}, 3, 1, 0, 5, KoefOpl(334, 666, 0, 0), 1},
        {"card only", 2, {2000}, {{"OPL2", 500}, {"OPL2", 1500}}, 2000, 0, 0, 2, KoefOpl(0, 1000, 0, 0), 0},
        {"nothing paid", 2, {2000}, {}, 2000, 0, 0, 0, KoefOpl(1000, 0, 0, 0), 0},
        // Kind 3 is paid like the others: a part of it is no cash.
        {"cash and kind 3", 2, {3000}, {{"OPL3", 1000}, {"NAL", 2000}}, 3000, 2000, 0, 5, KoefOpl(667, 0, 333, 0), 1},
        {"kind 3 only", 2, {2000}, {{"OPL3", 2000}}, 2000, 0, 0, 3, KoefOpl(0, 0, 1000, 0), 0},
        {"card, kind 3 and kind 4 in thirds", 2, {3000}, {{"OPL3", 1000}, {"OPL4", 1000}, {"OPL2", 1000}}, 3000, 0, 0,
         5, KoefOpl(0, 334, 333, 333), 0},
        {"kind 3 and cash with change", 2, {3000}, {{"OPL3", 1000}, {"NAL", 5000}}, 3000, 2000, 3000, 5,
         KoefOpl(667, 0, 333, 0), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(c.type)), 0);
        // Merging is off, so equal goods stay separate lines, and the amount is taken as given
        // whatever the price of the goods is.
        for (int s : c.lines)
            ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, s), nullptr, false), 0);
        for (const Pay &p : c.pays)
            ASSERT_GE(chek.putNewRec(QByteArray(p.op) == "NAL"
                               ? j().creSum2Rec(QStringLiteral("NAL"), p.summa, QString(), 0)
                               : j().creSum1Rec(QString::fromLatin1(p.op), p.summa, 0)), 0);
        EXPECT_EQ(chek.itog, c.itog);
        EXPECT_EQ(chek.nal, c.nal);
        EXPECT_EQ(chek.sdacha, c.sdacha);
        EXPECT_EQ(chek.oplType, c.oplType);
        QByteArray r0 = chek.getRec(0);
        // After a payment the shares are read from the header record, which checks that they were
        // stored there. Without a payment they are worked out on the spot.
        const KoefOpl k = c.pays.isEmpty() ? chek.vichKoefOpl() : TabDsr::koefoplFromRec(&r0, j().kiKoefOpl);
        EXPECT_EQ(QList<int>({k.nal, k.opl2, k.opl3, k.opl4}),
                  QList<int>({c.shares.nal, c.shares.opl2, c.shares.opl3, c.shares.opl4}));
        // Cash paid twice is folded into one NAL record, so the count is 1 even for two cash
        // payments.
        EXPECT_EQ(ops().count(j().kopNAL), c.nalRecs);
        const int n = chek.findRecKop(j().kopNAL);
        if (n >= 0) {
            // The change lives in the cash record itself and carries its kind even when it is 0.
            EXPECT_EQ(fieldInt(n, j().s2Summa2), c.sdacha);
            EXPECT_EQ(fieldInt(n, j().s2Tip2), j().getKop(QStringLiteral("SDACHANAL")));
        }
    }
    // A cash-in document counts its banknotes whatever its lines.
    chek.clear();
    ASSERT_GE(chek.putNewRec(header(7)), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 777), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creKupRec(500000, 1, 500000)), 0);
    ASSERT_GE(chek.putNewRec(j().creKupRec(100000, 0, 100000)), 0);
    // The goods line of 777 does not enter the total: 500000 + 100000 = 600000 comes from the two
    // banknote records.
    EXPECT_EQ(chek.itog, 600000);
    EXPECT_EQ(chek.sumKup, 600000);
    // Payment methods.
    ASSERT_GE(chek.putNewRec(j().crePsr(QStringLiteral("PSROPL"), 2, 50000)), 0);
    EXPECT_EQ(chek.predopl, 50000);
    EXPECT_EQ(chek.psrText, QStringLiteral("ПРЕДОПЛАТА"));
    // The register gives the address of the field and not a copy, so a reader sees the value as it
    // is at that moment.
    EXPECT_EQ(chek.getReg(QStringLiteral("предоплата")).value, &chek.predopl);
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(j().crePsr(QStringLiteral("PSROPL"), 4, 50000)), 0);
    // The same amount with kind 4 is a full payment and leaves the prepaid sum at 0. The receipt
    // was cleared before, so this 0 is not left over from the check above.
    EXPECT_EQ(chek.predopl, 0);
    EXPECT_EQ(chek.psrText, QStringLiteral("ПОЛНЫЙ РАСЧЁТ"));
    EXPECT_TRUE(chek.hasPsr);
}

TEST_F(JrnCurChScan, RoundingToRoubles)
{
    struct Case {
        const char *what;
        int type;
        int received;
        // The part taken off the total: a positive amount makes the receipt cheaper, a negative
        // one dearer, and 0 leaves it alone.
        int amount;
        int itog, nalSumma, nalChange, nal;
        bool okrRec;
    };
    for (const Case &c : QList<Case>{{"paid exactly", 2, 10050, 50, 10000, 10000, 0, 10000, true},
                                     {"200.00 received", 2, 20000, 50, 10000, 20000, 10000, 10000, true},
                                     {"sale return", 3, 20000, 50, 10000, 10000, 0, 10000, true},
                                     {"no rounding", 2, 10050, 0, 10050, 10050, 0, 10050, false},
                                     // The register's total 0.50 above the lines: the receipt reads it.
                                     {"dearer, paid exactly", 2, 10050, -50, 10100, 10100, 0, 10100, true},
                                     {"dearer, 200.00 received", 2, 20000, -50, 10100, 20000, 9900, 10100, true}}) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(c.type)), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 10050), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 10050, 0)), 0);
        ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), c.received, QString(), 0)), 0);
        // The total and the cash are already recorded at this point, and this call rewrites both.
        // With 20000 received and 50 taken off, the total goes from 10050 to 10000 and the change
        // becomes 10000. With -50 the total is 10100 and the change 9900. On a sale return the
        // cash itself is cut to 10000 and no change is recorded.
        chek.setNalOkrRM(c.amount);
        EXPECT_EQ(fieldInt(chek.findRecKop(j().kopITOG), j().s1Summa), c.itog);
        const int n = chek.findRecKop(j().kopNAL);
        EXPECT_EQ(fieldInt(n, j().s2Summa), c.nalSumma);
        EXPECT_EQ(fieldInt(n, j().s2Summa2), c.nalChange);
        EXPECT_EQ(chek.nal, c.nal);
        const int o = chek.findRecKop(j().kopNALOKRRM);
        // A rounding of 0 must add no record at all, not one with a zero amount.
        EXPECT_EQ(o >= 0, c.okrRec);
        if (o >= 0) {
            EXPECT_EQ(fieldInt(o, j().s1Summa), c.amount);
        }
        EXPECT_EQ(chek.okrDoRubM, c.amount);
        // Read again, the receipt keeps its total and cash.
        chek.tovReport();
        EXPECT_EQ(chek.itog, c.itog);
        EXPECT_EQ(chek.nal, c.nal);
        EXPECT_EQ(chek.okrDoRubM, c.amount);
    }
}

TEST_F(JrnCurChScan, RoundingSpreadOverLines)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    struct Case {
        QList<int> lines;
        QList<int> skd;  // resulting SKDPITOV per line (0: untouched)
        int rounding;
    };
    // Shares of the running sum: three lines of 1.75 rounded up each on
    // their own (0.02 x 175 / 526 = 0.67) would leave the last line -0.01.
    for (const Case &c : QList<Case>{{{133, 233, 333}, {19, 33, 47}, 99}, {{100, 200}, {0, 0}, 99},
                                     {{175, 175, 175, 1}, {1, 0, 1, 0}, 2}}) {
        chek.clear();
        ASSERT_GE(chek.putRec(header()), 0);
        for (int s : c.lines)
            ASSERT_GE(chek.putRec(tov(goodsB, 1000, s)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), c.rounding, 0)), 0);
        // Each line gets the rounded share of the running sum less what was given before. For 133,
        // 233 and 333 the sum is 699: 99 x 133 / 699 = 18.8 gives 19, 99 x 366 / 699 = 51.8 gives
        // 52 and so 33, and the last line gets 99 - 52 = 47. Lines of whole roubles are passed
        // over under this variant, so 100 and 200 take nothing.
        chek.okrDoRubToTovs();
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(fieldInt(1 + i, j().tovSkdSumma), c.skd.at(i)) << i;
            // A line whose share comes to 0 keeps the kind 0 as well; it does not become a
            // discount of nothing.
            EXPECT_EQ(fieldInt(1 + i, j().tovSkdTip), c.skd.at(i) ? j().kopSKDPITOV : 0) << i;
        }
    }
    // The second variant: the rouble test places nothing, every line with an
    // amount takes its share (50 x 6250 / 9250 = 33.8, the rest to the last).
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                 QStringLiteral("второй")));
    chek.clear();
    for (const QByteArray &r : {header(), tov(goodsB, 1000, 6250), tov(goodsB, 1000, 3000),
                                j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)})
        ASSERT_GE(chek.putRec(r), 0);
    chek.okrDoRubToTovs();
    EXPECT_EQ(fieldInt(1, j().tovSkdSumma), 34);
    EXPECT_EQ(fieldInt(2, j().tovSkdSumma), 16);
    EXPECT_EQ(fieldInt(2, j().tovSkdTip), j().kopSKDPITOV);
    // A dearer total (a negative rounding) goes over every line as a
    // surcharge, whole roubles or not, whatever the variant.
    for (const char *variant : {"первый", "второй"}) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                     QString::fromUtf8(variant)));
        chek.clear();
        for (const QByteArray &r : {header(), tov(goodsB, 1000, 6250), tov(goodsB, 1000, 3000),
                                    j().creSum1Rec(QStringLiteral("NALOKRRM"), -50, 0)})
            ASSERT_GE(chek.putRec(r), 0);
        chek.okrDoRubToTovs();
        EXPECT_EQ(fieldInt(1, j().tovSkdTip), j().kopNBKPITOV);
        EXPECT_EQ(fieldInt(2, j().tovSkdTip), j().kopNBKPITOV);
        // The sum of the shares is fixed here, not the way they fall on the two lines; the check
        // after it makes sure the last line gets a part.
        EXPECT_EQ(fieldInt(1, j().tovSkdSumma) + fieldInt(2, j().tovSkdSumma), 50);
        EXPECT_GT(fieldInt(2, j().tovSkdSumma), 0);
    }
    // A line discount becomes a subtotal discount of the combined amount.
    chek.curRec = tov(goodsB, 1000, 133);
    TabDsr::intToRec(j().kopNBKTOV, &chek.curRec, j().tovSkdTip);
    TabDsr::int64ToRec(10, &chek.curRec, j().tovSkdSumma);
    // The line has a surcharge of 10 and is given a rounding of 30. Together that is 10 - 30 =
    // -20, so the kind turns from surcharge to discount and the amount is 20.
    chek.trOkrToTov(30, true);
    EXPECT_EQ(TabDsr::intFromRec(&chek.curRec, j().tovSkdTip), j().kopSKDPITOV);
    EXPECT_EQ(TabDsr::int64FromRec(&chek.curRec, j().tovSkdSumma), 20);
}

// A receipt's rounding is spread over its lines as the receipt was rounded,
// whatever the setting when it is read again: its record keeps the way. A
// record of an older version, without the mark, is read by the setting in
// force.
TEST_F(JrnCurChScan, TheRoundingIsSpreadAsTheReceiptWasRounded)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    // Returns the result of the write rather than asserting inside, because a lambda that returns
    // a value cannot hold an ASSERT.
    const auto variant = [&](const char *v) {
        return fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                QString::fromUtf8(v));
    };
    // The rounding the receipt was given under each variant, and how its
    // 0.50 lands on milk 62.50 and loaves 90.00, read under the other one.
    struct Case {
        const char *roundedUnder, *readUnder;
        bool unmarked;
        // The expected mark on the record, then the shares of the two lines. 90.00 is a whole
        // number of roubles, so the first variant puts all 50 on milk. The second spreads it over
        // both: 50 x 6250 / 15250 = 20.5 is given as 20, and the other line takes the remaining
        // 30.
        int mark, milk, loaves;
    };
    for (const Case &c : {Case{"первый", "второй", false, Jrn::okrOverNotWhole, 50, 0},
                          Case{"второй", "первый", false, Jrn::okrOverAll, 20, 30},
                          Case{"первый", "первый", true, Jrn::okrUnmarked, 50, 0},
                          Case{"первый", "второй", true, Jrn::okrUnmarked, 20, 30}}) {
        SCOPED_TRACE(std::string(c.roundedUnder) + " read under " + c.readUnder + (c.unmarked ? ", unmarked" : ""));
        ASSERT_TRUE(variant(c.roundedUnder));
        chek.clear();
        for (const QByteArray &r : {header(), tov(goodsB, 1000, 6250), tov(goodsB, 2000, 9000),
                                    j().creSum1Rec(QStringLiteral("ITOG"), 15250, 0),
                                    j().creSum2Rec(QStringLiteral("NAL"), 15200, QString(), 0)})
            ASSERT_GE(chek.putRec(r), 0);
        // This call writes the rounding record and with it the mark of the variant in force now,
        // so the setting must not be switched before it.
        chek.setNalOkrRM(50);
        const int o = chek.findRecKop(j().kopNALOKRRM);
        ASSERT_GT(o, 0);
        if (c.unmarked) {
            // As an older version wrote it.
            bool ok = false;
            // creSum1Rec builds the same record without the mark, and replacing the marked one
            // gives a receipt that holds no trace of the variant used.
            static_cast<void>(chek.replRecM(o, j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0), &ok)); // ok says it
            ASSERT_TRUE(ok);
        }
        EXPECT_EQ(fieldInt(o, j().s1OkrSpread), c.mark);
        EXPECT_EQ(fieldInt(o, j().s1Summa), 50);
        // The mark has a field of its own and must leave the register number of the record at 0.
        EXPECT_EQ(fieldInt(o, j().s1Fr), 0);
        // Switched only now, after the rounding is recorded, so that the spreading below has to
        // choose between the mark and the setting.
        ASSERT_TRUE(variant(c.readUnder));
        chek.okrDoRubToTovs();
        EXPECT_EQ(fieldInt(1, j().tovSkdSumma), c.milk);
        EXPECT_EQ(fieldInt(2, j().tovSkdSumma), c.loaves);
    }
    // The text journal and the operation lines show the rounding's line as
    // before; read back from the text it is unmarked, read by the setting.
    QByteArray okr = j().creOkrRec(50, Jrn::okrOverNotWhole);
    // The text form has no field for the mark, which is why the record read back equals one made
    // by creSum1Rec.
    QString line = j().recToReadable(okr, QStringLiteral(";"));
    EXPECT_TRUE(line.endsWith(QStringLiteral(";сумма=0.50;фр=0"))) << line.toStdString();
    EXPECT_EQ(j().recFromReadable(line, QStringLiteral(";")), j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0));
    QByteArray plain = j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0);
    EXPECT_EQ(j().recToOpr(okr), j().recToOpr(plain));
}

TEST_F(JrnCurChScan, TaxRecords)
{
    const QByteArray goodsC = m.goods({{QStringLiteral("код"), QStringLiteral("300")},
                                       {QStringLiteral("цена"), QStringLiteral("10.00")},
                                       {QStringLiteral("налог"), QStringLiteral("3")}});
    const int TOV = j().kopTOV, NT = j().kopNLGTOV, NP = j().kopNLGPI;
    // The flag off asks for the taxes on the additional register.
    taxTables(1);
    struct Case {
        const char *option;
        QList<int> ops;
        QList<int> totals;
    };
    // The tax is the part contained in the price: 6250 x 20 / 120 = 1041.7 gives 1042 and 3000 x
    // 10 / 110 = 272.7 gives 273. The third goods bear a tax of 0, so their record and their total
    // appear when everything is written and are missing when only non-zero taxes are.
    for (const Case &c : QList<Case>{
             {"не записывать", {j().kopCHEKNACH, TOV, TOV, TOV, j().kopNAL}, {}},
             {"записывать все", {j().kopCHEKNACH, TOV, NT, TOV, NT, TOV, NT, j().kopNAL, NP, NP, NP}, {1042, 273, 0}},
             {"записывать ненулевые", {j().kopCHEKNACH, TOV, NT, TOV, NT, TOV, j().kopNAL, NP, NP}, {1042, 273}}}) {
        SCOPED_TRACE(c.option);
        taxOption(QString::fromUtf8(c.option));
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsC, 1000, 1000), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 10250, QString(), 0)), 0);
        // The second pass meets the tax records of the first. It has to leave the same list,
        // without a second set of line taxes or totals.
        for (int pass = 0; pass < 2; ++pass) {
            chek.nlgAddReport(false);
            EXPECT_EQ(ops(), c.ops) << pass;
        }
        QList<int> totals;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == NP)
                totals.append(static_cast<int>(TabDsr::int64FromRec(&r, j().nlgSumma)));
        }
        EXPECT_EQ(totals, c.totals);
    }
    // The tax of the line is on its record.
    QByteArray nlg = chek.getRec(2);
    EXPECT_EQ(TabDsr::reprFromRec(&nlg, j().nlgText, QString()), QStringLiteral("НДС 20%"));
    EXPECT_EQ(TabDsr::intFromRec(&nlg, j().nlgProc), 2000);
}

// The tax of a line is on what it costs: a surcharge adds to its sum, a
// discount takes off; the receipt's tax total is theirs.
TEST_F(JrnCurChScan, TaxOfADiscountedAndASurchargedLine)
{
    taxTables(1);
    taxOption(QStringLiteral("записывать все"));
    // Two units of A at 125.00 with a surcharge or a discount of the given amount, set directly in
    // the record. The kind of the change is passed as an operation name.
    const auto line = [this](const char *type, int skd) {
        QByteArray r = tov(goodsA, 2000, 12500);
        TabDsr::intToRec(j().getKop(QString::fromLatin1(type)), &r, j().tovSkdTip);
        TabDsr::int64ToRec(skd, &r, j().tovSkdSumma);
        return r;
    };
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(line("NBKTOV", 1000), nullptr, false), 0);   // 135.00
    ASSERT_GE(chek.putNewRec(line("SKDTOV", 1000), nullptr, false), 0);   // 115.00
    ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 25000, QString(), 0)), 0);
    chek.nlgAddReport(false);
    QList<int> lineTax, total;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        const int op = j().getOper(&r);
        // Line taxes and receipt totals are gathered apart. A total of 0 is passed over, since
        // this option writes zero taxes too.
        if (op == j().kopNLGTOV)
            lineTax << int(TabDsr::int64FromRec(&r, j().nlgSumma));
        else if (op == j().kopNLGPI && TabDsr::int64FromRec(&r, j().nlgSumma) != 0)
            total << int(TabDsr::int64FromRec(&r, j().nlgSumma));
    }
    // The surcharged line costs 13500, and 13500 x 20 / 120 = 2250. The discounted one costs
    // 11500, which gives 1916.7 and so 1917. The total of 25000 gives 4166.7, rounded to 4167, and
    // that is also the sum of the two line taxes.
    EXPECT_EQ(lineTax, (QList<int>{2250, 1917}));
    EXPECT_EQ(total, QList<int>{4167});
}

// Every rate of the tax model has its total among the receipt's: the 22 %
// rates (numbers 11 and 12) were left out, their lines taxed and their
// receipt's totals short of them.
TEST_F(JrnCurChScan, TaxTotalOfEveryRate)
{
    taxTables(1);
    taxOption(QStringLiteral("записывать все"));
    ASSERT_GE(chek.putNewRec(header()), 0);
    // One goods item per tax number, each with a code of its own from 401 to 412 and the same
    // price, so that a missing total can be traced to its number.
    for (int n = 1; n <= 12; ++n) {
        const QByteArray g = m.goods({{QStringLiteral("код"), QString::number(400 + n)},
                                      {QStringLiteral("цена"), QStringLiteral("122.00")},
                                      {QStringLiteral("налог"), QString::number(n)}});
        ASSERT_GE(chek.putNewRec(tov(g, 1000, 12200), nullptr, false), 0);
    }
    ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 12 * 12200, QString(), 0)), 0);
    chek.nlgAddReport(false);
    QMap<int, int> totals;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        // Added up and not assigned, so a total written twice for one number would come out
        // doubled and fail the comparison.
        if (j().getOper(&r) == j().kopNLGPI)
            totals[TabDsr::intFromRec(&r, j().nlgNomer)] += int(TabDsr::int64FromRec(&r, j().nlgSumma));
    }
    // All the lines cost 12200, so the figures differ by rate alone: 12200 x 20 / 120 = 2033,
    // 12200 x 10 / 110 = 1109, 12200 x 22 / 122 = 2200. Numbers 3 and 4 must be present with a
    // total of 0, because a missing key makes the maps unequal.
    const QMap<int, int> want{{1, 2033}, {2, 1109}, {3, 0},   {4, 0},   {5, 2033},  {6, 1109},
                              {7, 581},  {8, 798},  {9, 581}, {10, 798}, {11, 2200}, {12, 2200}};
    EXPECT_EQ(totals, want);
}

// The taxes of a receipt of the main register (its flag on) come from the
// main register's tables alone, every VAT entry with its total (the rates of
// 22 % too); the receipt's VAT registers are those totals, and the taxes of
// its lines where it holds none.
TEST_F(JrnCurChScan, TaxTotalsOfEveryVatEntryOnTheMainRegister)
{
    taxTables(0);
    const QByteArray at22 = m.goods({{QStringLiteral("код"), QStringLiteral("400")},
                                     {QStringLiteral("цена"), QStringLiteral("122.00")},
                                     {QStringLiteral("налог"), QStringLiteral("11")}});
    const QByteArray at22in = m.goods({{QStringLiteral("код"), QStringLiteral("500")},
                                       {QStringLiteral("цена"), QStringLiteral("61.00")},
                                       {QStringLiteral("налог"), QStringLiteral("12")}});
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(tov(at22, 1000, 12200), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(tov(at22in, 1000, 6100), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 30800, QString(), 0)), 0);
    // Runs nlgReport first, since that is what fills the registers, and then reads them through
    // the addresses getReg gives. A name without a register shows as -1, which cannot be mistaken
    // for a tax of 0. The last name is the sum of all the taxes.
    const auto registers = [this] {
        chek.nlgReport();
        QList<int> r;
        for (const char *n : {"налог1", "налог11", "налог12", "налог"}) {
            const TypeReg reg = chek.getReg(QString::fromUtf8(n));
            r << (reg.value ? *static_cast<int *>(reg.value) : -1);
        }
        return r;
    };
    // no tax records kept: the lines' taxes
    taxOption(QStringLiteral("не записывать"));
    chek.nlgAddReport(true);
    EXPECT_EQ(countOf(j().kopNLGPI), 0);
    // No total is recorded, so these come from the lines: 12500 x 20 / 120 = 2083, 12200 x 22 /
    // 122 = 2200 and 6100 x 22 / 122 = 1100, together 5383.
    EXPECT_EQ(registers(), (QList<int>{2083, 2200, 1100, 5383}));
    taxOption(QStringLiteral("записывать ненулевые"));
    chek.nlgAddReport(true);
    QList<int> totals;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        // Number and amount are stored one after the other in a flat list, so the check also fixes
        // the order of the totals.
        if (j().getOper(&r) == j().kopNLGPI)
            totals << TabDsr::intFromRec(&r, j().nlgNomer) << int(TabDsr::int64FromRec(&r, j().nlgSumma));
    }
    EXPECT_EQ(totals, (QList<int>{1, 2083, 11, 2200, 12, 1100}));
    // the registers read the totals the receipt holds
    QByteArray last = chek.getRec(chek.getRecCount() - 1);
    ASSERT_EQ(j().getOper(&last), j().kopNLGPI);
    // One kopeck more than the line's tax gives. If the registers were still formed from the lines
    // they would show 1100 and 5383; reading the record gives 1101 and 5384.
    TabDsr::int64ToRec(1101, &last, j().nlgSumma);
    ASSERT_FALSE(chek.replRecM(chek.getRecCount() - 1, last).isEmpty());
    EXPECT_EQ(registers(), (QList<int>{2083, 2200, 1101, 5384}));
}

TEST_F(JrnCurChScan, TaxationSystem)
{
    BinTabDsr *otd = m.reg->getBinTabDsr(QStringLiteral("ЖурналТест/Отделы"));
    ASSERT_NE(otd, nullptr);
    m.sprav.otdDsr = otd;
    m.sprav.otdFn = QStringLiteral("/dat/otd.bin");
    QByteArray rows;
    // Department 1 and department 2 get different taxation systems, so a receipt with goods of
    // both has no single answer.
    for (const auto &r : {qMakePair(1, QStringLiteral("Упрощенная Доход")), qMakePair(2, QStringLiteral("Общая"))}) {
        QByteArray rec = otd->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QString::number(r.first), &rec, otd, QStringLiteral("номер")));
        ASSERT_TRUE(TabDsr::reprToRec(r.second, &rec, otd, QStringLiteral("cистема налогообложения")));
        rows += rec;
    }
    ASSERT_GE(fk.setFileAttr(m.sprav.otdFn, otd, true, true), 0);
    ASSERT_TRUE(fk.setFile(m.sprav.otdFn, rows));
    // The main register's tax options with the taxation systems as items.
    nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход"),
                               QStringLiteral("Упрощенная Доход минус Расход"),
                               QStringLiteral("Единый налог на вмененный доход"),
                               QStringLiteral("Единый сельскохозяйственный налог"),
                               QStringLiteral("Патентная система налогообложения")};
    nl.systNamesChek = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН ДОХОД"),
                                   QStringLiteral("УСН ДОХОД-РАСХОД"), QStringLiteral("ЕНВД"),
                                   QStringLiteral("ЕСХН"), QStringLiteral("ПАТЕНТ>")};
    // The three lists go together by position: bit 4 stands at index 2 and so belongs to the third
    // name. A new system has to be added at the same place in each of them.
    nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
    nl.nlgOptFn[0] = QStringLiteral("/prm/nlgopt.bin");
    nl.nlgOptDsr[0] = m.reg->getBinTabDsr(QStringLiteral("Налоги фиск.регистратора/Опции"));
    // The field description keeps the address of this list and is not reset after the test, so the
    // list has to outlive the function; a plain local would leave the description with a dangling
    // pointer.
    static QStringList snoItems;
    snoItems = nl.systNames;
    if (nl.nlgOptDsr[0])
        TabDsr::getTabFld(nl.nlgOptDsr[0], QStringLiteral("cистема налогообложения по умолчанию"))->enumTexts = &snoItems;
    table(nl.nlgOptFn[0], nl.nlgOptDsr[0]);
    struct Case {
        const char *what;
        QString vibor;
        QList<QByteArray> recs;
        bool ok;
        int sno;
    };
    const QByteArray a = tov(goodsA, 1000, 6250);
    const QByteArray b = tov(goodsB, 1000, 3000);
    // The last argument is the register the record is for. This one belongs to the other register,
    // so a question about register 0 has to pass over it, even when it stands first in the
    // receipt.
    const QByteArray snoOther = j().creSnoRec(QStringLiteral("SNO"), 2, 1);
    const QByteArray snoMain = j().creSnoRec(QStringLiteral("SNO"), 4, 0);
    const QList<Case> cases = {
        {"record of the register", QString(), {snoOther, snoMain}, true, 2},
        {"record of the other register only", QStringLiteral("запрос в начале чека"), {snoOther}, false, -9},
        {"default", QStringLiteral("значение по умолчанию"), {snoOther}, true, 1},
        {"one department", QStringLiteral("справочник отделов"), {a, a}, true, 1},
        {"two departments", QStringLiteral("справочник отделов"), {a, b}, false, -9},
        {"no goods", QStringLiteral("справочник отделов"), {}, true, -1},
        {"groups without the field", QStringLiteral("справочник групп"), {a}, false, -9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(nl.setOption(0, QStringLiteral("выбор cистемы налогообложения"), c.vibor), 1);
        ASSERT_EQ(nl.setOption(0, QStringLiteral("cистема налогообложения по умолчанию"), QStringLiteral("Упрощенная Доход")), 1);
        chek.clearServ();
        ASSERT_GE(chek.putRec(header()), 0);
        for (const QByteArray &r : c.recs)
            ASSERT_GE(chek.putRec(r), 0);
        // A value the method never gives here. When the system cannot be decided the result is
        // false and this value must still be there; a receipt without goods is a success and gives
        // -1 instead.
        int sno = -9;
        // The answer is an index in the lists and not a bit. The record with 4 gives 2, and the
        // default system, second in the list, gives 1.
        EXPECT_EQ(chek.getSystNalogObl(0, &sno), c.ok);
        EXPECT_EQ(sno, c.sno);
    }
    // 6 is two bits, 2 and 4. The name shown is that of the lower one, at index 1.
    chek.setSNO(6);
    EXPECT_EQ(chek.snoName, QStringLiteral("УСН ДОХОД"));
}

// The state of a goods line never carries over from the line before.
TEST_F(JrnCurChScan, LineStateReset)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    chek.insRecIfTovSubkopMis(1, j().creEGAIST(QStringLiteral("TOVKTNINV"), 3, QStringLiteral("MARKA")));
    chek.insRecIfTovSubkopMis(1, j().creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1042, QStringLiteral("НДС 20%")));
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    EXPECT_EQ(chek.getSubkopCnt(1), 2);
    EXPECT_EQ(chek.getKTNINV(), QStringLiteral("MARKA"));
    EXPECT_EQ(chek.getKTNmarka(), QStringLiteral("MARKA"));
    EXPECT_TRUE(chek.getIsTovKTN());
    EXPECT_EQ(chek.getNlgText(), QStringLiteral("НДС 20%"));
    EXPECT_EQ(chek.getSubkopCnt(4), 0);
    EXPECT_EQ(chek.getKTNINV(), QString());
    EXPECT_EQ(chek.getKTNmarka(), QString());
    EXPECT_EQ(chek.getNlgText(), QString());
    EXPECT_EQ(chek.getNlgNomer(), -1);
    // Index 0 is the header and not a goods line, which gives a count of 0 like a line without
    // attached records.
    EXPECT_EQ(chek.getSubkopCnt(0), 0);
    EXPECT_EQ(chek.getNdxCASHBACK(), -1);
    EXPECT_EQ(chek.getLinkKEG(), -1);
    // Removing the line keeps its marking record; with the marks it goes too.
    bool ok = false;
    // The tax record goes together with the line, while TOVKTNINV is left standing ahead of the
    // next goods line.
    chek.remRec(1, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ops(), (QList<int>{j().kopCHEKNACH, j().kopTOVKTNINV, j().kopTOV}));
}

TEST_F(JrnCurChScan, NamedFieldTexts)
{
    Jrn &jj = j();
    QByteArray nal = jj.creSum2Rec(QStringLiteral("NAL"), 500, QString(), 0);
    const QByteArray zeroBar = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("0")},
                                        {QStringLiteral("код"), QStringLiteral("100")},
                                        {QStringLiteral("цена"), QStringLiteral("62.50")},
                                        {QStringLiteral("налог"), QStringLiteral("0")}});
    // One unit at 62.50 less 2.50 sells for 60.00, while the sum before the discount stays 62.50.
    // The line of two units costs 60.00, so its price per unit reads 30.00.
    QByteArray one = tov(goodsA, 1000, 6250);
    TabDsr::intToRec(jj.kopSKDTOV, &one, jj.tovSkdTip);
    TabDsr::int64ToRec(250, &one, jj.tovSkdSumma);
    QByteArray two = tov(goodsB, 2000, 6000);
    QByteArray zero = tov(zeroBar, 1000, 6250);
    struct Case {
        QByteArray *rec;
        const char *field;
        const char *want;
    };
    // An unknown field comes back as its own name from a cash record but as an empty text from a
    // goods line. A barcode of 0 counts as none, and the goods code is shown in its place, padded
    // to seven digits.
    for (const Case &c : QList<Case>{{&nal, "сумма", "5.00"},
                                     {&nal, "нет_поля", "нет_поля"},
                                     {&one, "нет_поля", ""},
                                     {&one, "количество", "1.000"},
                                     {&one, "цена_со_скидкой", "60.00"},
                                     {&one, "сумма_продажи", "60.00"},
                                     {&one, "сумма_продажи_бс", "62.50"},
                                     {&two, "цена_со_скидкой", "30.00"},
                                     {&two, "товар/налог", "Б"},
                                     {&zero, "товар/налог", ""},
                                     {&zero, "товар/штрихкод", "0000100"},
                                     {&one, "товар/штрихкод", "4600000000017"},
                                     {&one, "товар/код", "0000100"},
                                     {&one, "товар/название", "Молоко"},
                                     {&one, "товар/группа", ""}}) {
        EXPECT_EQ(jj.reprFromRec(*c.rec, QString::fromUtf8(c.field), QString()), QString::fromUtf8(c.want)) << c.field;
    }
    // A text chain of 2C + 1 characters.
    ASSERT_GE(chek.putNewRec(header()), 0);
    // The characters of text one record takes, the record length less 6. The text below is one
    // character longer than two records, so it needs a third.
    const int c = jj.recLen - 6;
    bool ok = false;
    EXPECT_EQ(jj.putTvl(&chek, QStringLiteral("TVL"), 12, QString(2 * c + 1, QLatin1Char('x')), &ok), 1);
    EXPECT_TRUE(ok);
    ASSERT_EQ(chek.getRecCount(), 4);
    QList<int> prod;
    for (int i = 1; i < 4; ++i)
        prod.append(fieldInt(i, jj.tvlProd));
    // The flag is 1 while more of the text follows and 0 on the record that ends it.
    EXPECT_EQ(prod, (QList<int>{1, 1, 0}));
    // An empty text still takes one record, already marked as the end, and its index is returned.
    EXPECT_EQ(jj.putTvl(&chek, QStringLiteral("TVL"), 12, QString(), &ok), 4);
    EXPECT_EQ(fieldInt(4, jj.tvlProd), 0);
    // Organisation and promotion records.
    QByteArray ro = jj.creREKVORG(QStringLiteral("REKVORG"), QStringLiteral("7701234567"), QStringLiteral("770101001"));
    // The first number is kept in 12 places and the second in 9, side by side, with zeros filling
    // from the left. A number that is too long loses its leading digits: 1234567890123 is stored
    // as 234567890123.
    EXPECT_EQ(ro.mid(2, 21), QByteArray("007701234567770101001"));
    ro = jj.creREKVORG(QStringLiteral("REKVORG"), QStringLiteral("1234567890123"), QStringLiteral("1"));
    EXPECT_EQ(ro.mid(2, 21), QByteArray("234567890123000000001"));
    QByteArray act = jj.creSKDACT(QStringLiteral("SKDACTBEG"), QStringLiteral("2000000000015"), QStringLiteral("Акция"));
    EXPECT_EQ(jj.reprFromRec(act, QStringLiteral("название"), QString()), QStringLiteral("Акция"));
    EXPECT_EQ(jj.reprFromRec(act, QStringLiteral("состояние"), QString()), QStringLiteral("0"));
}

TEST_F(JrnCurChScan, FilesRoundTripAndSafeWrite)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    const QByteArray image = chek.getChek();
    const QString path = work.path() + QStringLiteral("/dat/saved.jrn");
    ASSERT_TRUE(chek.unload(path));
    // A successful unload empties the receipt, so the load further down has to bring everything
    // back from the file.
    EXPECT_EQ(chek.getRecCount(), 0);
    EXPECT_EQ(readBytes(path), image);
    ASSERT_TRUE(chek.load(path));
    EXPECT_EQ(chek.getChek(), image);
    EXPECT_FALSE(chek.load(work.path() + QStringLiteral("/dat/nope.jrn")));
    // A file that fails to read part-way (inside a record or after one) is
    // not loaded as the receipt, nor cut to what was read.
    const int l = m.model.recLen;
    // The file holds two records, so these stop the reading inside the first, exactly between the
    // two and inside the second.
    for (const int readable : {l / 2, l, l + l / 2}) {
        {
            // The failure lasts as long as this object. The block ends it before the file is read
            // again for the comparison.
            FileReadFails bad(path, quint64(readable));
            ASSERT_TRUE(bad.ready());
            EXPECT_FALSE(chek.load(path)) << readable;
        }
        EXPECT_EQ(readBytes(path), image) << readable;
    }
    // curchek.jrn: a write that fails part-way leaves the old file.
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    // Writes what the receipt holds now. That the file equals the image also shows that the failed
    // loads did not disturb the receipt.
    ASSERT_TRUE(chek.toFile());
    EXPECT_EQ(readBytes(cur), image);
    // Makes the receipt too large for the limit set below, so that the write breaks off part-way
    // and not before it starts.
    for (int i = 0; i < 40; ++i)
        ASSERT_GE(chek.putRec(tov(goodsB, 1000, 3000)), 0);
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(chek.toFile());
        EXPECT_FALSE(chek.unload(cur));
    }
    EXPECT_EQ(readBytes(cur), image);
    // A failed unload must not empty the receipt as a successful one does: the 2 records and the
    // 40 added are still there.
    EXPECT_EQ(chek.getRecCount(), 42);
    // The two files are saved.jrn and curchek.jrn; a temporary file left behind by a failed write
    // would make three.
    EXPECT_EQ(QDir(work.path() + QStringLiteral("/dat")).entryList(QDir::Files).size(), 2);
}

TEST_F(JrnCurChScan, AttachLongTextsAndSubReceipts)
{
    Jrn &jj = j();
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    // Attaching: after the last record, then found instead of inserted twice.
    const QByteArray nlg = jj.creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1042, QStringLiteral("НДС 20%"));
    bool ok = false;
    EXPECT_EQ(chek.insRecIfTovSubkopMis(1, nlg, &ok), nlg);
    EXPECT_TRUE(ok);
    QByteArray other = jj.creNLG(QStringLiteral("NLGTOV"), 2, 1000, 1, QStringLiteral("НДС 10%"));
    // A record of this operation is already attached, so the stored one is returned and the new
    // values are dropped. A caller has to look at the returned record to learn which of the two
    // the receipt holds.
    EXPECT_EQ(chek.insRecIfTovSubkopMis(1, other, &ok), nlg);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chek.getRecCount(), 3);
    EXPECT_EQ(chek.insrplRecIfTovSubkopMis(1, other, &ok), other);
    // The flag is false although the record was replaced, as the next check shows, so the returned
    // record and not the flag tells whether the new values are in.
    EXPECT_FALSE(ok);
    EXPECT_EQ(chek.getRec(2), other);
    // The receipt has three records, so index 7 names no line; nothing is attached and the result
    // is empty.
    EXPECT_TRUE(chek.insRecIfTovSubkopMis(7, nlg, &ok).isEmpty());
    EXPECT_FALSE(ok);
    // Long texts: exactly one chunk, two chunks and a bit, nothing.
    const int c = jj.egmText->len;
    // Pairs of text length and expected number of records. A text that fills a chunk exactly must
    // not be followed by an empty one, while an empty text still takes one record.
    for (const auto &t : {qMakePair(c, 1), qMakePair(2 * c + 1, 3), qMakePair(0, 1)}) {
        const int before = chek.getRecCount();
        const int first = chek.putLongText(QStringLiteral("EGAISURL"), QString(t.first, QLatin1Char('u')));
        EXPECT_EQ(first, before);
        EXPECT_EQ(chek.getRecCount() - before, t.second);
        EXPECT_EQ(fieldInt(chek.getRecCount() - 1, jj.egmFlag), 0);
        if (t.second > 1) {
            EXPECT_EQ(fieldInt(first, jj.egmFlag), 1);
        }
    }
    // Sub-receipts: two closed and an open one.
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    const QByteArray sub = jj.creSkdNbkPiRec(QStringLiteral("SUBCHEK"), 0, QStringLiteral("SKDSUBCHEK"), 0, 0, QString());
    // Gives the header at 0, goods at 1 and 3 and the closing records at 2 and 4. The line put
    // after the loop is at 5 and belongs to the open part.
    for (int k = 0; k < 2; ++k) {
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(sub), 0);
    }
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    bool tail = false;
    int count = 0;
    // Counts the open part as well, so the result is 3 while the closed ones alone are 2. The flag
    // says that there is an open part.
    EXPECT_EQ(chek.getSubChekCount(&tail, &count), 3);
    EXPECT_TRUE(tail);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(chek.getLastSubChekBeg(), 5);
    bool last = false;
    // The first part takes in the header, its goods line and the closing record. The open one is
    // just its goods line and is reported as the last.
    EXPECT_EQ(chek.getNextSubChek(0, &last).size(), 3 * jj.recLen);
    EXPECT_FALSE(last);
    EXPECT_EQ(chek.getNextSubChek(5, &last).size(), jj.recLen);
    EXPECT_TRUE(last);
    // A price correction folds into its line.
    chek.insRecIfTovSubkopMis(5, jj.creSum4Rec(QStringLiteral("NOVCSITOV"), 0, 2500, 100, 0, 0));
    chek.movNOVCSI();
    // The correction was attached as a seventh record. Folding it in moves its sum of 2500 and its
    // discount of 100 to the goods line and removes it.
    EXPECT_EQ(chek.getRecCount(), 6);
    EXPECT_EQ(fieldInt(5, jj.tovSumma), 2500);
    EXPECT_EQ(fieldInt(5, jj.tovSkdSumma), 100);
}

TEST_F(JrnCurChScan, StoredReceiptsAndCardTexts)
{
    Jrn &jj = j();
    // A card text without a card goes at the next recomputation.
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putRec(jj.creTXTM(QStringLiteral("TEXTM"), jj.getTextmTip(QStringLiteral("DKTEXT")), QStringLiteral("карта"))), 0);
    ASSERT_GE(chek.putRec(jj.creTXTM(QStringLiteral("TEXTM"), jj.getTextmTip(QStringLiteral("BONUS")), QStringLiteral("бонус"))), 0);
    chek.tovReport();
    // The recount drops the card text because no card record stands in the receipt, and leaves the
    // bonus text, which does not depend on one.
    EXPECT_EQ(ops(), (QList<int>{jj.kopCHEKNACH, jj.kopTEXTM}));
    ASSERT_GE(chek.putNewRec(jj.creDK(QStringLiteral("DK"), "77", 300, 0, 0, 0, QString())), 0);
    ASSERT_GE(chek.putRec(jj.creTXTM(QStringLiteral("TEXTM"), jj.getTextmTip(QStringLiteral("DKTEXT")), QStringLiteral("карта"))), 0);
    chek.tovReport();
    EXPECT_EQ(chek.dkText, QStringLiteral("карта"));
    EXPECT_EQ(chek.dkRec, QByteArray("77"));
    EXPECT_EQ(chek.dkProc, 300);
    // A stored receipt: totals from its records; a report record stops the pass.
    chek.clearServ();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(jj.creSum1Rec(QStringLiteral("ITOG"), 4500, 0)), 0);
    ASSERT_GE(chek.putRec(jj.creSum2Rec(QStringLiteral("NAL"), 5000, QStringLiteral("SDACHANAL"), 500)), 0);
    ASSERT_GE(chek.putRec(jj.creKopRec(QStringLiteral("BANKCHEK"))), 0);
    // There are no goods lines here, so the total can come only from the ITOG record. The cash is
    // what was received less the change: 5000 - 500 = 4500.
    EXPECT_EQ(chek.itgReport(), 0);
    EXPECT_EQ(chek.itog, 4500);
    EXPECT_EQ(chek.nal, 4500);
    EXPECT_EQ(chek.bankChek, 1);
    chek.clearServ();
    ASSERT_GE(chek.putRec(jj.creKopRec(QStringLiteral("XOTCHN"))), 0);
    ASSERT_GE(chek.putRec(jj.creSum2Rec(QStringLiteral("NAL"), 5000, QString(), 0)), 0);
    EXPECT_EQ(chek.itgReport(), 1);
    // The cash record stands after the report record, so a 0 here shows that the pass stopped
    // before it.
    EXPECT_EQ(chek.poluch, 0);
    chek.clearServ();
    ASSERT_GE(chek.putRec(jj.creKopRec(QStringLiteral("XZSERR"))), 0);
    EXPECT_EQ(chek.itgReport(), 4);
}

// Removing a line: the result says whether the record went; the flag is
// the walk's over the records after it, false when the walk ran to the end
// of the receipt. The storno of the receipt's last line by quantity still
// succeeds.
TEST_F(JrnCurChScan, RemovalResultAndTheWalksFlag)
{
    Jrn &jj = j();
    const QByteArray mark = jj.creEGAIST(QStringLiteral("TOVKTNINV"), 3, QStringLiteral("MARKA"));
    struct Case {
        const char *what;
        std::function<QByteArray(bool *)> remove;
        bool removed;
        bool flag;
        QList<int> after;  // the receipt starts as CHEKNACH TOV(A) TOVKTNINV TOV(B) NLGTOV
    };
    const int H = jj.kopCHEKNACH, T = jj.kopTOV, K = jj.kopTOVKTNINV, N = jj.kopNLGTOV;
    // A removed goods line takes its tax record along in either call; the marking record goes only
    // with remRecWithKtn. Removing the line at 3 therefore also takes the record at 4, and the
    // walk reaches the end of the receipt, hence the false flag on a removal that succeeded.
    const QList<Case> cases = {
        {"a line before another line", [&](bool *ok) { return chek.remRec(1, ok); }, true, true, {H, K, T, N}},
        {"the last line", [&](bool *ok) { return chek.remRec(3, ok); }, true, false, {H, T, K}},
        {"the last line with its marks", [&](bool *ok) { return chek.remRecWithKtn(1, ok); }, true, true, {H, T, N}},
        {"the last record", [&](bool *ok) { return chek.remLastRec(ok); }, true, false, {H, T, K, T}},
        {"an index outside", [&](bool *ok) { return chek.remRec(9, ok); }, false, false, {H, T, K, T, N}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
        ASSERT_FALSE(chek.insRecIfTovSubkopMis(1, mark).isEmpty());
        ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
        ASSERT_FALSE(chek.insRecIfTovSubkopMis(3, jj.creNLG(QStringLiteral("NLGTOV"), 1, 2000, 500, QStringLiteral("НДС 20%"))).isEmpty());
        // Preset to the opposite of what is expected, so a call that does not write the flag fails
        // the check.
        bool ok = !c.flag;
        EXPECT_EQ(!c.remove(&ok).isEmpty(), c.removed);
        EXPECT_EQ(ok, c.flag);
        EXPECT_EQ(ops(), c.after);
    }
    // The storno of the last line takes it back: index and ok as placed.
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    EXPECT_EQ(scan("A", 1000), 1);
    EXPECT_EQ(scan("B", 1000), 2);
    bool ok = false;
    // The removal inside runs to the end of the receipt, where its own flag would be false.
    // putNewRec has to report success all the same, with the index the line had.
    EXPECT_EQ(chek.putNewRec(tov(goodsB, -1000, -3000), &ok, true, false), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ops(), (QList<int>{jj.kopCHEKNACH, jj.kopTOV}));
    EXPECT_EQ(chek.itog, 6250);
}

// A receipt image with a cut record at its end: the totals of it are not
// whole, and a receipt the image was put into is not either until cleared.
TEST_F(JrnCurChScan, CutImagesGiveNoWholeTotals)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    QByteArray image = chek.getChek();
    chek.tovReport(&image);
    EXPECT_TRUE(chek.totalsOk());
    // Adds only the first 40 bytes of a second goods line.
    QByteArray cut = image + tov(goodsB, 1000, 3000).left(40);
    chek.tovReport(&cut);
    EXPECT_FALSE(chek.totalsOk());
    // The cut piece is left out of the sum, which stays that of the whole records.
    EXPECT_EQ(chek.itog, 6250);
    chek.clear();
    EXPECT_TRUE(chek.totalsOk());
    chek.putChek(cut, true);
    EXPECT_EQ(chek.getRecCount(), 2) << "the whole records are in";
    EXPECT_FALSE(chek.totalsOk());
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    EXPECT_FALSE(chek.totalsOk()) << "still the receipt of a cut image";
    chek.clear();
    chek.putChek(image, true);
    EXPECT_TRUE(chek.totalsOk());
    // A record of another length is not put and breaks nothing after it.
    EXPECT_EQ(chek.putRec(QByteArray(10, 'x')), -1);
    EXPECT_EQ(chek.putRec(QByteArray()), -1);
    EXPECT_EQ(chek.getChek(), image);
}

// A receipt file that cannot be written: false, the old file whole, the
// receipt kept.
TEST_F(JrnCurChScan, ReceiptFilesThatCannotBeWritten)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    const QByteArray image = chek.getChek();
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    const QString saved = work.path() + QStringLiteral("/dat/saved.jrn");
    // Both files get contents unlike the receipt's, so a write that got through, even in part,
    // would show.
    ASSERT_TRUE(writeBytes(cur, "old receipt"));
    ASSERT_TRUE(writeBytes(saved, "old saved"));
    struct Case {
        const char *what;
        QString path;
        QByteArray old;
        std::function<bool()> write;
    };
    const QList<Case> cases = {
        {"toFile", cur, "old receipt", [&] { return chek.toFile(); }},
        {"unload to a file", saved, "old saved", [&] { return chek.unload(saved); }},
    };
    for (const Case &c : cases) {
        for (FsFailure how : {FsFailure::FolderInPlace, FsFailure::DiskFull}) {
            SCOPED_TRACE(std::string(c.what) + ", " + fsFailureName(how));
            {
                // The failure is lifted at the end of the block, so that the old contents can be
                // read back afterwards.
                FailingPath fail(c.path, how);
                ASSERT_TRUE(fail.ready());
                EXPECT_FALSE(c.write());
            }
            EXPECT_EQ(readBytes(c.path), c.old);
            EXPECT_EQ(chek.getChek(), image);
        }
    }
    ReadOnlyFolder ro(work.path() + QStringLiteral("/dat"));
    // Folder permissions do not stop every user, an administrator account for one, so the check is
    // made only where the folder really refuses writes.
    if (ro.effective()) {
        EXPECT_FALSE(chek.toFile());
        EXPECT_EQ(readBytes(cur), QByteArray("old receipt"));
    }
}

// A receipt without its fiscal requisites is dated "now": the moment a
// replay sets while it lasts, the clock otherwise.
TEST_F(JrnCurChScan, ReplayMomentStandsForTheClock)
{
    const QDateTime at(QDate(2020, 1, 2), QTime(3, 4, 5));
    chek.setReplayNow(at);
    chek.putChek(header() + tov(goodsA, 1000, 6250), true);
    EXPECT_EQ(chek.fdDate, at.date());
    EXPECT_EQ(chek.fdTime, at.time());
    // An empty moment ends the replay and gives the clock back.
    chek.setReplayNow(QDateTime());
    // The day is taken before the recount and read again in the check, so passing midnight between
    // the two does not fail the test.
    const QDate before = QDate::currentDate();
    chek.tovReport();
    EXPECT_TRUE(chek.fdDate == before || chek.fdDate == QDate::currentDate());
}

// Reading the totals again counts them only when something they come from
// changed; whatever changed, the totals are those of a whole count.
TEST_F(JrnCurChScan, TotalsReadAgainSeeEveryChange)
{
    struct Change {
        const char *what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a record replaced in the store behind the totals",
         [&] {
             QByteArray r = chek.getRec(1);
             TabDsr::int64ToRec(7000, &r, j().tovSumma);
             // Goes straight to the store, past the methods of the receipt that would bring the
             // totals up to date. The recount has to notice it by itself.
             static_cast<void>(chek.store->replRecord(1, r)); // of the record length, inside the store
         }},
        {"a record appended to the store", [&] { static_cast<void>(chek.store->putRecord(tov(goodsB, 1000, 3000))); }}, // of the record length
        {"a total written by a caller", [&] { chek.itog = 1; }},
        {"the payment kind written by a caller", [&] { chek.oplType = 5; }},
        {"the replay moment set", [&] { chek.setReplayNow(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9))); }},
        {"the line marks drawn by the table", [&] { chek.setLineMarks(true, 9, 9, 9, 9); }},
        {"the receipt printing setting turned",
         [&] {
             // Takes the opposite of the present value, so the setting really changes whatever the
             // earlier tests or cases left there.
             const QString turned = nt.printRegChek() ? QStringLiteral("-") : QStringLiteral("+");
             ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать чека"), turned));
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        chek.clear();
        // One of the cases sets a replay moment, and it must not reach the cases after it.
        chek.setReplayNow(QDateTime());
        ASSERT_GE(chek.putNewRec(header()), 0);
        EXPECT_EQ(scan("A", 1000), 1);
        chek.insRecIfTovSubkopMis(1, j().creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1042, QStringLiteral("НДС 20%")));
        chek.tovReport();
        EXPECT_FALSE(chek.recountTotals()) << "nothing changed since the count";
        c.make();
        const bool counted = chek.recountTotals();
        // The line marks are the one change that does not call for a new count, since no total
        // comes from them.
        EXPECT_EQ(counted, QByteArray(c.what) != "nothing" && QByteArray(c.what) != "the line marks drawn by the table");
        // Copies what recountTotals left before tovReport makes its whole count; comparing the
        // fields afterwards shows whether a count that was skipped or made gave the same values.
        const int itog = chek.itog, sumTov = chek.sumTov, cntTov = chek.cntTov, oplType = chek.oplType;
        const QDate fdDate = chek.fdDate;
        const bool kra = chek.getFlagKRA();
        const int ktn = chek.getFlagKTN(), nlg = chek.getNlgNomer();
        const QByteArray cur = chek.curRec;
        chek.tovReport();
        EXPECT_EQ(itog, chek.itog);
        EXPECT_EQ(sumTov, chek.sumTov);
        EXPECT_EQ(cntTov, chek.cntTov);
        EXPECT_EQ(oplType, chek.oplType);
        EXPECT_EQ(fdDate, chek.fdDate);
        EXPECT_EQ(kra, chek.getFlagKRA());
        EXPECT_EQ(ktn, chek.getFlagKTN());
        EXPECT_EQ(nlg, chek.getNlgNomer());
        EXPECT_EQ(cur, chek.curRec);
    }
    chek.setReplayNow(QDateTime());
}

// A new receipt is printed or not as the setting says at its start, each
// time the setting is turned.
TEST_F(JrnCurChScan, EachReceiptReadsThePrintingSettingAsItIsNow)
{
    // The values go both ways and repeat, so a setting read once and kept would give a wrong
    // answer by the second receipt.
    for (const char *value : {"+", "-", "+", "+", "-"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать чека"), QString::fromLatin1(value)));
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        EXPECT_EQ(chek.printChek, *value == '+' ? 1 : 0);
    }
}

// A goods line placed counts the totals once: the guard against a receipt
// beyond its limit reads the count the placing made.
TEST_F(JrnCurChScan, LinePlacedCountsTotalsOnce)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    EXPECT_EQ(scan("A", 1000), 1);
    EXPECT_EQ(scan("B", 1000), 2);
    EXPECT_FALSE(chek.recountTotals());
    EXPECT_EQ(chek.itog, 6250 + 3000);
}

// Goods lines added at the end are counted on from the totals the last count
// left; whatever came before them (discounts, surcharges, a payment with its
// change, a line changed), the totals are those of a whole count of the
// receipt.
TEST_F(JrnCurChScan, GoodsLinesAddedCountAsAWholeCount)
{
    // The second receipt has a store of its own, so filling it leaves chek alone. The store is
    // declared first and is therefore destroyed after the receipt that was given its address.
    JCCRepr freshStore;
    JrnCurCh fresh;
    ASSERT_TRUE(fresh.init(m.model.recLen, 1000, &freshStore, QStringLiteral("fresh"), 0));
    // Puts the same bytes into the other receipt and counts them from the start, then compares
    // field by field. A total that the step-by-step count carries forward has to be added to this
    // list to be covered.
    const auto sameAsWhole = [&](const char *step) {
        SCOPED_TRACE(step);
        fresh.clear();
        fresh.putChek(chek.getChek(), true);
        fresh.tovReport();
        EXPECT_EQ(chek.itog, fresh.itog);
        EXPECT_EQ(chek.sumTov, fresh.sumTov);
        EXPECT_EQ(chek.sumTovNet, fresh.sumTovNet);
        EXPECT_EQ(chek.sumTovNoTbk, fresh.sumTovNoTbk);
        EXPECT_EQ(chek.skdTov, fresh.skdTov);
        EXPECT_EQ(chek.nbkTov, fresh.nbkTov);
        EXPECT_EQ(chek.skdAll, fresh.skdAll);
        EXPECT_EQ(chek.nbkAll, fresh.nbkAll);
        EXPECT_EQ(chek.sumTovSkd, fresh.sumTovSkd);
        EXPECT_EQ(chek.lastTovNet, fresh.lastTovNet);
        EXPECT_EQ(chek.cntTov, fresh.cntTov);
        EXPECT_EQ(chek.cntTovKol0, fresh.cntTovKol0);
        EXPECT_EQ(chek.poluch, fresh.poluch);
        EXPECT_EQ(chek.sdacha, fresh.sdacha);
        EXPECT_EQ(chek.nal, fresh.nal);
        EXPECT_EQ(chek.opl2, fresh.opl2);
        EXPECT_EQ(chek.oplType, fresh.oplType);
        EXPECT_EQ(chek.sumsOverLimit, fresh.sumsOverLimit);
        EXPECT_EQ(chek.curRec, fresh.curRec);
        EXPECT_EQ(chek.getFlagKRA(), fresh.getFlagKRA());
    };
    ASSERT_GE(chek.putNewRec(header()), 0);
    qint64 want = 0;
    // The sums run 1000, 1137, 1274 and so on. The third line costs 1274 - 150 = 1124 and the
    // fifth 1548 + 70 = 1618, so the discount and the surcharge are each followed by a plain line.
    // All six come to 7975.
    for (int i = 0; i < 6; ++i) {
        const int sum = 1000 + 137 * i;
        QByteArray line = tov(i % 2 ? goodsA : goodsB, 1000 + i, sum);
        if (i == 2)
            line = withDiscount(line, j().kopSKDTOV, 150);
        if (i == 4)
            line = withDiscount(line, j().kopNBKTOV, 70);
        want += sum - (i == 2 ? 150 : 0) + (i == 4 ? 70 : 0);
        ASSERT_GE(chek.putNewRec(line, nullptr, false), 0);
        chek.tovReport();
        sameAsWhole("a goods line added");
        EXPECT_EQ(chek.itog, want);
    }
    // cash beyond the total so far: the change shrinks as lines come
    ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 10000, QString(), 0)), 0);
    sameAsWhole("cash paid");
    EXPECT_GT(chek.sdacha, 0);
    // With 10000 received for 7975 the change is 2025. The added lines of 1000 bring it to 1025,
    // then 25, and the third takes the total past the cash, after which the change has to stay at
    // 0 and not go negative.
    for (int i = 0; i < 4; ++i) {
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 1000), nullptr, false), 0);
        chek.tovReport();
        sameAsWhole("a goods line added after the cash");
    }
    EXPECT_EQ(chek.sdacha, 0);
    // an earlier line changed in the store, then another line added
    QByteArray first = chek.getRec(1);
    // The new line alone would be counted on top of totals that still hold the old amount, so the
    // change of the earlier line must lead to a whole count.
    TabDsr::int64ToRec(5000, &first, j().tovSumma);
    static_cast<void>(chek.store->replRecord(1, first)); // of the record length, inside the store
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    chek.tovReport();
    sameAsWhole("an earlier line changed");
    // a line of no quantity, and two lines put into the store at once
    static_cast<void>(chek.store->putRecord(tov(goodsB, 0, 0))); // of the record length
    static_cast<void>(chek.store->putRecord(tov(goodsA, 2000, 12500))); // of the record length
    chek.tovReport();
    sameAsWhole("two lines at once");
}
