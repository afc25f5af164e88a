// Reconciliation of the journal with a register: verdicts and records as a
// table over scripted journal and register totals, the whole shift, the
// additional register's document, payment totals, the goods posting's log
// lines and the repairs' refusals.
#include "FakeFr.h"

#include "journal/ReceiptTestUtil.h"
#include "support/TestFiles.h"

#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "fiscal/Sverka.h"
#include "directories/TypeTellor.h"

#include <QMap>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Runs the reconciliation and repair functions against a journal and a register whose shift totals
// are scripted in maps keyed by kind, 2 to 5. The fixture installs both doubles in the globals the
// code under test reads, so a test fills the maps, makes the call and looks at the verdict, the
// records put into chek and the global results. The repair tests also read the protocol and
// journal files in the working directory. Those files and globals carry over between calls within
// one test, so the order of steps matters there.
FrTypeSmenaItogi itogi(qint64 total, qint64 nal = -1, qint64 opl2 = 0, int count = 1)
{
    FrTypeSmenaItogi r;
    r.total = total;
    r.count = count;
    // A negative nal means that the whole total was paid in cash: itogi(500) gives sums[0] = 500,
    // while itogi(10000, 4000, 6000) splits it. A zero passed for nal is kept as zero.
    r.sums[0] = nal < 0 ? total : nal;
    r.sums[1] = opl2;
    r.counts[0] = count;
    return r;
}

// Totals that could not be read, with only rc set. From the register, -1 means it has no such
// totals, and other codes are errors.
FrTypeSmenaItogi failed(int rc)
{
    FrTypeSmenaItogi r;
    r.rc = rc;
    return r;
}

// A shift journal whose totals a test scripts, by register and kind.
class ItogiJrnSmen : public JrnSmen
{
public:
    FrTypeSmenaItogi getSmenaItogi(int type, bool main) override
    {
        // Keeps the kinds in the order asked, so a test can prove that a pass stopped early or
        // never touched the journal.
        asked << type;
        // A kind that was not scripted yields default totals, which the callers treat as readable
        // and empty. ItogiFr differs: there a missing kind answers rc -1.
        FrTypeSmenaItogi r = (main ? osn : dop).value(type);
        r.type = type;
        return r;
    }
    QMap<int, FrTypeSmenaItogi> osn, dop;
    QList<int> asked;
};

class ItogiFr : public FakeFr
{
public:
    using FakeFr::FakeFr;
    FrTypeSmenaItogi getSmenaItogi(int type, bool *) override { return totals.value(type, failed(-1)); }
    TypeReg getReg(QString name, bool *) override
    {
        // The register is tied to the 64-bit field, so a test can put more cash in the drawer than
        // an int holds.
        if (name == QStringLiteral("наличных в кассе") && hasNal)
            return creRegBigSumma(name, &nal);
        TypeReg r;
        r.name = name;
        return r;
    }
    QMap<int, FrTypeSmenaItogi> totals;
    bool hasNal = true;
    qint64 nal = 50000;
};

class Sverka : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        z7test::ReceiptTest::SetUp();
        regs.reset(new FrRegsGuard);
        // From here on the globals point at members of this fixture and must not be used once the
        // test is over.
        fiscReg = &main;
        // No additional register is connected. Tests that concern it work from the journal's
        // totals in ijs.dop alone.
        dopfiscReg = nullptr;
        jrnsmen = &ijs;
        ijs.optFn = js.optFn;
        // Must name the same file as prot(), which the tests write images to and read verdicts
        // from.
        ijs.protFn = QStringLiteral("/dat/pkm.jrn.log");
        // The message list is static, so it is emptied both here and in TearDown; otherwise lines
        // from one test could satisfy or spoil the checks of another.
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        regs.reset();
        z7test::ReceiptTest::TearDown();
    }
    int kop(const char *name) { return j().getKop(QString::fromLatin1(name)); }
    // Turns record names into operation codes in the given order, for comparison with ops(), so
    // both the set and the sequence of records are checked.
    QList<int> kops(std::initializer_list<const char *> names)
    {
        QList<int> r;
        for (const char *n : names)
            r << kop(n);
        return r;
    }
    // A receipt image in the receipt protocol, as the desk leaves it when
    // the register's answer was lost.
    void protocolImage(int type, int fr, int summa)
    {
        JCCRepr st;
        JrnCurCh c;
        // Builds the image in a receipt of its own, so chek stays as the test prepared it. The
        // result is four records: opening, one goods line, total and closing.
        ASSERT_TRUE(c.init(j().recLen, 100, &st, QStringLiteral("img"), 0));
        ASSERT_GE(c.putRec(j().creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 1, 7, type, 1,
                                  QDate(2026, 12, 16), QTime(10, 0, 0), KoefOpl(), 15, QStringLiteral("Кассир"), 0, fr)), 0);
        ASSERT_GE(c.putRec(tov(goodsA, 1000, summa)), 0);
        ASSERT_GE(c.putRec(j().creSum1Rec(QStringLiteral("ITOG"), summa, fr)), 0);
        ASSERT_GE(c.putRec(j().creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("01"), 1, 7, type, 1,
                                  QDate(2026, 12, 16), QTime(10, 0, 1), KoefOpl(), 15, QStringLiteral("Кассир"), 0, fr)), 0);
        // The file is replaced, not extended, so it then holds this image alone and verdicts from
        // earlier calls are gone.
        z7test::writeBytes(prot(), ijs.getSymChek(&c).toUtf8());
    }
    QString prot() const { return work.path() + QStringLiteral("/dat/pkm.jrn.log"); }
    QString protText() const { return QString::fromUtf8(z7test::readBytes(prot())); }

    ItogiJrnSmen ijs;
    ItogiFr main{QStringLiteral("Основной")};
    ItogiFr dop{QStringLiteral("Второй")};
    std::unique_ptr<FrRegsGuard> regs;
};

} // namespace

TEST_F(Sverka, VerdictsAndRecordsOfOneKind)
{
    // The verdict rc is 0 for agreement, 1 for a difference, 2 for an unreadable journal and 3 for
    // a failing register; errCode passes on the code of the side that failed. Differences below
    // 100 kopecks are tolerated: 1234567 - 1234500 = 67 gives 0, while 1234567 - 1234467 = 100
    // gives 1. The differences record is written in both cases.
    struct Case {
        const char *what;
        FrTypeSmenaItogi fr;
        FrTypeSmenaItogi jr;
        int rc, errCode, diff;
        std::initializer_list<const char *> recs;
    };
    const Case cases[] = {
        {"67 kopecks", itogi(1234567), itogi(1234500), 0, 0, 67, {"PRDFR", "PRDJR", "PRDKOLJR", "PRDFR_JR"}},
        {"one rouble", itogi(1234567), itogi(1234467), 1, 0, 100, {"PRDFR", "PRDJR", "PRDKOLJR", "PRDFR_JR"}},
        {"cash and card swapped", itogi(10000, 4000, 6000), itogi(10000, 6000, 4000), 0, 0, 0,
         {"PRDFR", "PRDJR", "PRDKOLJR"}},
        {"no totals on the register", failed(-1), itogi(500), 0, 0, 0, {"PRDJR", "PRDKOLJR"}},
        {"register fails", failed(7), itogi(500), 3, 7, 0, {}},
        {"journal unreadable", itogi(500), failed(2), 2, 2, 0, {}},
    };
    for (const Case &c : cases) {
        chek.clearServ();
        main.totals = {{2, c.fr}};
        ijs.osn = {{2, c.jr}};
        bool flag = true;
        const TypeSverkaRez r = sverkaOper(2, &chek, true, true, &flag);
        EXPECT_EQ(r.rc, c.rc) << c.what;
        EXPECT_EQ(r.errCode, c.errCode) << c.what;
        EXPECT_EQ(r.diff, c.diff) << c.what;
        EXPECT_EQ(ops(), kops(c.recs)) << c.what;
        EXPECT_EQ(prdrez.rc, c.rc) << c.what;
    }
    // The differences record holds the absolute differences.
    main.totals = {{3, itogi(1000, 1000, 0, 2)}};
    ijs.osn = {{3, itogi(1300, 300, 1000, 3)}};
    chek.clearServ();
    bool flag = true;
    EXPECT_EQ(sverkaOper(3, &chek, true, true, &flag).rc, 1);
    // The differences come fourth, after the register's record and the journal's two.
    QByteArray d = chek.getRec(3);
    EXPECT_EQ(j().getOper(&d), kop("VPRDFR_JR"));
    const TypeSum4 s = j().getSum4(d);
    EXPECT_EQ(s.nal, 700);
    EXPECT_EQ(s.opl2, 1000);
    EXPECT_EQ(vprdfiji.total, 300);
    EXPECT_EQ(vprdfiji.count, 1);
    EXPECT_EQ(vprdji.total, 1300);
}

TEST_F(Sverka, NothingForAMissingRegisterOrAnotherKind)
{
    // A verdict left from an earlier run, planted to show that a call with no register to ask does
    // not overwrite it.
    prdrez = TypeSverkaRez{1, 0, 500};
    bool flag = true;
    const TypeSverkaRez r = sverkaOper(2, &chek, true, false, &flag);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(prdrez.rc, 1);
    // Kind 7 is outside 2 to 5 and is turned away before the journal is asked or a record is
    // written.
    EXPECT_EQ(sverkaOper(7, &chek, true, true, &flag).rc, 0);
    EXPECT_EQ(chek.getRecCount(), 0);
    EXPECT_TRUE(ijs.asked.isEmpty());
}

TEST_F(Sverka, WholeShiftStopsAtAnUnreadableJournal)
{
    main.totals = {{2, itogi(100)}, {3, itogi(0, 0, 0, 0)}, {4, itogi(0, 0, 0, 0)}, {5, itogi(0, 0, 0, 0)}};
    // The very first kind fails, so the pass ends there: kinds 3 to 5 are not asked for, and the
    // cash record is missing as well.
    ijs.osn = {{2, failed(2)}};
    TypeSverkaRez r = sverkaSmen(&chek, true, true);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.errCode, 2);
    EXPECT_EQ(ijs.asked, QList<int>{2});
    EXPECT_EQ(chek.getRecCount(), 0);

    // Readable: every kind is reconciled, then the register's cash.
    ijs.asked.clear();
    ijs.osn = {{2, itogi(100)}, {3, itogi(0, 0, 0, 0)}, {4, itogi(0, 0, 0, 0)}, {5, itogi(0, 0, 0, 0)}};
    // With false the records of the single kinds are left out, but the drawer's cash is still
    // written.
    r = sverkaSmen(&chek, false, true);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(ijs.asked, (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(ops(), kops({"KASNAL"}));

    chek.clearServ();
    // Only the last kind differs, by 900 against a journal total of 0, and that alone makes the
    // verdict of the whole shift 1. The cash record still closes the list.
    main.totals[5] = itogi(900);
    r = sverkaSmen(&chek, true, true);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(vpkprez.diff, 900);
    EXPECT_EQ(ops().last(), kop("KASNAL"));
}

TEST_F(Sverka, JournalOnlyWritesTheJournalsTotals)
{
    // Kinds 4 and 5 are not scripted and count as empty, yet their records are written too: two
    // for each kind, in the order of the kinds.
    ijs.osn = {{2, itogi(100)}, {3, itogi(20)}};
    EXPECT_EQ(sverkaJrnSmen(&chek, true, true).rc, 0);
    EXPECT_EQ(ops(), kops({"PRDJR", "PRDKOLJR", "VPRDJR", "VPRDKOLJR", "PKPJR", "PKPKOLJR", "VPKPJR", "VPKPKOLJR"}));
    EXPECT_EQ(vprdji.total, 20);
    ijs.osn[4] = failed(2);
    EXPECT_EQ(sverkaJrnSmen(&chek, false, true).rc, 2);
}

TEST_F(Sverka, AdditionalRegisterUsedInTheShift)
{
    struct Case {
        FrTypeSmenaItogi s, r;
        bool used;
    };
    // One readable kind with a sum or a count is enough. A count of 1 with zero sums means the
    // register was used, and an unreadable kind is passed over, so two unreadable ones give false.
    const Case cases[] = {
        {itogi(100), failed(2), true},
        {itogi(0, 0, 0, 0), itogi(0, 0, 0, 1), true},
        {itogi(0, 0, 0, 0), itogi(0, 0, 0, 0), false},
        {failed(2), failed(2), false},
        {failed(2), itogi(50), true},
    };
    for (const Case &c : cases) {
        ijs.dop = {{2, c.s}, {3, c.r}};
        // With true the call only answers the question; no record may reach the receipt.
        EXPECT_EQ(testSmenDopFr(true, &chek, 3, QStringLiteral("Кассир"), 1), c.used);
        EXPECT_EQ(chek.getRecCount(), 0);
    }
}

TEST_F(Sverka, PaymentTotalsFromTheRegister)
{
    main.totals = {{2, itogi(1000, 0, 1000)}, {3, itogi(100, 0, 100)}, {4, itogi(50, 0, 50)}, {5, itogi(20, 0, 20)}};
    int summa = -1;
    EXPECT_EQ(getFrSumOpl(2, &summa, true), 0);
    // Kinds 2 and 5 add and kinds 3 and 4 subtract: 1000 - 100 - 50 + 20 = 870.
    EXPECT_EQ(summa, 870);
    EXPECT_EQ(getFrSumOpl(1, &summa, true), 0);
    // Payment 1 is cash and comes from the drawer's own register, not from the shift totals, which
    // hold no cash here.
    EXPECT_EQ(summa, 50000);
    main.totals[4] = failed(9);
    // A failure in any one kind ends the sum, and the register's own code is returned.
    EXPECT_EQ(getFrSumOpl(2, &summa, true), 9);
    // This call reads kind 2 alone, so the failure scripted for kind 4 does not disturb it.
    EXPECT_EQ(getFrOprSumOpl(2, 5, &summa, true, nullptr), 0);
    EXPECT_EQ(summa, 0);

    TypeSverkaSum4 s{0, 10, 20, 30, 40, 0};
    bool present = true;
    // With no operation code the record counts as absent and its sums are ignored. Once kop is
    // set, the four payments add up: 10 + 20 + 30 + 40 = 100.
    EXPECT_EQ(getViruchka(s, &present), 0);
    EXPECT_FALSE(present);
    s.kop = kop("PRDJR");
    EXPECT_EQ(getViruchka(s, nullptr), 100);
}

// A register's totals above what an int holds: reconciled in 64 bits, and
// refused with an error wherever an int would have to carry them.
TEST_F(Sverka, TotalsBeyondAnInt)
{
    // 2147483667 does not fit an int, but its distance to the journal's 2147483600 is 67. The
    // subtraction has to be done in 64 bits to give that small, tolerated difference.
    const qint64 big = 2147483647LL + 20;
    main.totals = {{2, itogi(big)}, {3, itogi(0, 0, 0, 0)}, {4, itogi(0, 0, 0, 0)}, {5, itogi(0, 0, 0, 0)}};
    ijs.osn = {{2, itogi(2147483647 - 47)}, {3, itogi(0, 0, 0, 0)}, {4, itogi(0, 0, 0, 0)}, {5, itogi(0, 0, 0, 0)}};
    bool flag = true;
    const TypeSverkaRez r = sverkaOper(2, &chek, true, true, &flag);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.diff, 67);
    EXPECT_EQ(prdfi.total, big);

    int summa = -1;
    EXPECT_EQ(getFrOprSumOpl(2, 1, &summa, true, nullptr), rcSumOutOfRange);
    // The refused call leaves the caller's variable as it was, so a caller must look at the code
    // before using the sum.
    EXPECT_EQ(summa, -1);
    EXPECT_EQ(getFrSumOpl(1, &summa, true), 0);
    main.nal = 3000000000LL;
    EXPECT_EQ(getFrSumOpl(1, &summa, true), rcSumOutOfRange);
    EXPECT_TRUE(SysLog::loadMsgList.join('\n').contains(QStringLiteral("вне допустимого диапазона")));
    // Each kind fits an int by itself, but 2000000000 + 2000000000 does not, so the range has to
    // be checked on the result and not only on its parts.
    main.totals[2] = itogi(2000000000, 0, 2000000000);
    main.totals[5] = itogi(2000000000, 0, 2000000000);
    EXPECT_EQ(getFrSumOpl(2, &summa, true), rcSumOutOfRange);

    // The drawer's cash no int holds is not written as a wrapped record.
    chek.clearServ();
    // All kinds agree, so the verdict is 0. main.nal still holds 3000000000 from above, and that
    // alone keeps the cash record out.
    main.totals = {{2, itogi(0, 0, 0, 0)}, {3, itogi(0, 0, 0, 0)}, {4, itogi(0, 0, 0, 0)}, {5, itogi(0, 0, 0, 0)}};
    ijs.osn = main.totals;
    EXPECT_EQ(sverkaSmen(&chek, false, true).rc, 0);
    EXPECT_FALSE(ops().contains(kop("KASNAL")));
}

TEST_F(Sverka, GoodsPostingFailuresGoToTheErrorLog)
{
    const QString tail = QStringLiteral(" Чек 12, дата 16-12-2026, время 10:05.");
    struct Case {
        int rc;
        bool notFound;
        QStringList lines;
    };
    // The code is a set of bits for 2 and 4: 6 gives both lines, stock first and goods report
    // second. The value 1 has a line of its own without the reference to the protocol, and goods
    // that are not found are reported even with code 0.
    const Case cases[] = {
        {0, false, {}},
        {0, true, {QStringLiteral("Ошибка списания остатков.") + tail + QStringLiteral(" Товар в чеке отсутствует в справочнике товаров.")}},
        {1, false, {QStringLiteral("Ошибка сортировки чека.") + tail}},
        {2, false, {QStringLiteral("Ошибка списания остатков.") + tail + QStringLiteral(" См. протокол.")}},
        {4, false, {QStringLiteral("Ошибка товарного отчёта.") + tail + QStringLiteral(" См. протокол.")}},
        {6, false, {QStringLiteral("Ошибка списания остатков.") + tail + QStringLiteral(" См. протокол."),
                    QStringLiteral("Ошибка товарного отчёта.") + tail + QStringLiteral(" См. протокол.")}},
    };
    for (const Case &c : cases) {
        SysLog::loadMsgList.clear();
        tovRptErrLog(c.rc, c.notFound, 12, QDate(2026, 12, 16), QTime(10, 5));
        QStringList got;
        // The list can hold other messages too, so only lines about this receipt are compared. The
        // size is asserted first because the loop below indexes both lists.
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(QStringLiteral("Чек 12")))
                got << l.trimmed();
        ASSERT_EQ(got.size(), c.lines.size()) << c.rc;
        // Only the end is compared, which leaves room for whatever the log puts in front of the
        // text.
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got.at(i).endsWith(c.lines.at(i))) << got.at(i).toStdString();
    }
}

TEST_F(Sverka, RepairsRefuseAWrongImage)
{
    JCCRepr st2;
    JrnCurCh rest;
    ASSERT_TRUE(rest.init(j().recLen, 100, &st2, QStringLiteral("rest"), 0));
    chek.chekType = 2;
    chek.itog = 300;

    // No protocol file has been written yet, so there is nothing to restore and the answer is 2,
    // the code for a refusal.
    EXPECT_EQ(korrJrnPovtOtm(&rest, &chek, true), 2);  // no image

    struct Case {
        int type, fr, summa;
        int curType;
        const char *reason;
    };
    // The current receipt is kind 2 on the main register with a total of 300. Each image is wrong
    // in one property only, so the reason in the protocol shows which check refused it.
    const Case cases[] = {
        {2, 1, 300, 2, "Не тот ФР"},
        {3, 0, 300, 2, "Не тот тип чека"},
        {2, 0, 200, 2, "Не тот итог чека"},
    };
    for (const Case &c : cases) {
        protocolImage(c.type, c.fr, c.summa);
        chek.chekType = c.curType;
        EXPECT_EQ(korrJrnPovtOtm(&rest, &chek, true), 2) << c.reason;
        // The verdict is appended after the image, so it has to be the last line of the file.
        EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек незаписан;%1;\r\n").arg(QString::fromUtf8(c.reason))))
            << protText().right(60).toStdString();
    }

    // The image's total agrees and the journal lacks nothing: no repair.
    protocolImage(2, 0, 300);
    main.totals = {{2, itogi(1000)}};
    ijs.osn = {{2, itogi(1000)}};
    // The answer 0 separates "nothing to repair" from the refusals above, which return 2, although
    // the protocol marks the receipt as not written here too.
    EXPECT_EQ(korrJrnPovtOtm(&rest, &chek, true), 0);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек незаписан;Нет расхождений;\r\n")));

    // At the opening an image of the other register counts as none: the
    // journal agrees, so nothing is ended or written.
    protocolImage(2, 1, 300);
    const QString before = protText();
    EXPECT_EQ(korrJrnOtkr(&rest, &chek, TypeTellor{1, QStringLiteral("Кассир"), 0}, false, true), 0);
    EXPECT_EQ(protText(), before);
}

TEST_F(Sverka, AdditionalRegistersTotalsGoToTheShiftJournal)
{
    lastFrStat.date = QDate(2026, 12, 17);
    lastFrStat.time = QTime(9, 30);
    nt.nomKkm = QStringLiteral("04");
    ijs.dop = {{2, itogi(2500)}, {3, itogi(300)}};
    // With false the call also writes the additional register's document, straight to the journal
    // file and not into chek.
    EXPECT_TRUE(testSmenDopFr(false, &chek, 3, QStringLiteral("Кассир"), 1));
    EXPECT_EQ(chek.getRecCount(), 0);
    const QByteArray journal = z7test::readBytes(work.path() + QStringLiteral("/dat/pkm.jrn"));
    // Records have a fixed length, so the size proves that there are exactly four: an opening, one
    // record of totals for each of the two kinds, and a closing.
    ASSERT_EQ(journal.size(), 4 * j().recLen);
    QList<int> got;
    for (int i = 0; i < 4; ++i) {
        QByteArray r = journal.mid(i * j().recLen, j().recLen);
        got << j().getOper(&r);
        if (i == 0) {
            // The document is of kind 6, belongs to register 1, the additional one, and carries
            // the cashier number 3 given in the call.
            EXPECT_EQ(j().getChekType(r), 6);
            EXPECT_EQ(j().getChekFr(r), 1);
            EXPECT_EQ(j().getKasNom(r), 3);
        }
        if (i == 1) {
            EXPECT_EQ(j().getSum4(r).nal, 2500);
        }
    }
    EXPECT_EQ(got, kops({"SVERKAN", "PRDJR", "VPRDJR", "SVERKA"}));
}

TEST_F(Sverka, LostReceiptWrittenWhenTheRegisterHasIt)
{
    JCCRepr st2;
    JrnCurCh rest;
    ASSERT_TRUE(rest.init(j().recLen, 100, &st2, QStringLiteral("rest"), 0));
    protocolImage(2, 0, 300);
    chek.chekType = 2;
    chek.itog = 300;
    // The register counted the receipt, the journal did not.
    main.totals = {{2, itogi(1300)}};
    ijs.osn = {{2, itogi(1000)}};
    EXPECT_EQ(korrJrnPovtOtm(&rest, &chek, true), 1);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек записан;\r\n")));
    const QByteArray journal = z7test::readBytes(work.path() + QStringLiteral("/dat/pkm.jrn"));
    ASSERT_EQ(journal.size(), 4 * j().recLen);
    QByteArray first = journal.left(j().recLen);
    EXPECT_EQ(j().getOper(&first), kop("CHEKNACH"));

    // A difference other than the receipt's total is not repaired.
    protocolImage(2, 0, 300);
    // The register is now ahead by 500 while the receipt is for 300, so the image cannot explain
    // the difference.
    main.totals = {{2, itogi(1500)}};
    EXPECT_EQ(korrJrnPovtOtm(&rest, &chek, true), 2);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек незаписан;Несовпадение итога чека и расхождения;\r\n")));
}

TEST_F(Sverka, DifferenceAtTheOpeningCorrectedOrRefused)
{
    // Without an image the difference becomes a correction record.
    FrTypeSmenaItogi d = itogi(700, 500, 200);
    // Empties the protocol so that no image is found there.
    z7test::writeBytes(prot(), QByteArray());
    testRash(&chek, true, 0, 3, d, QStringLiteral("VPRDKORR"), true);
    QByteArray r = z7test::readBytes(work.path() + QStringLiteral("/dat/pkm.jrn"));
    // One correction record is written, carrying the payments of the difference, 500 in cash and
    // 200 by the second means.
    ASSERT_EQ(r.size(), j().recLen);
    EXPECT_EQ(j().getOper(&r), kop("VPRDKORR"));
    EXPECT_EQ(j().getSum4(r).nal, 500);
    EXPECT_EQ(j().getSum4(r).opl2, 200);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек записан;\r\n")));

    // An image of another kind is not written.
    chek.itog = 300;
    testRash(&chek, false, 2, 3, d, QStringLiteral("VPRDKORR"), true);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек незаписан;Несовпадение сумм;\r\n")));
    // The journal still holds the single correction record from the first step, so the refusal
    // added nothing.
    EXPECT_EQ(z7test::readBytes(work.path() + QStringLiteral("/dat/pkm.jrn")).size(), j().recLen);

    // A difference no receipt total holds is refused, not wrapped into one.
    chek.itog = 300;
    // 4294967296 is 2 to the power 32, so cutting this total to 32 bits would leave 300, exactly
    // the receipt's total. The comparison must be made before any narrowing, or the difference
    // would pass as a match.
    testRash(&chek, false, 3, 3, itogi(4294967296LL + 300), QStringLiteral("VPRDKORR"), true);
    EXPECT_EQ(chek.itog, 300);
    EXPECT_TRUE(protText().endsWith(QStringLiteral("---;Чек незаписан;Расхождение вне допустимого диапазона;\r\n")));
    EXPECT_EQ(z7test::readBytes(work.path() + QStringLiteral("/dat/pkm.jrn")).size(), j().recLen);
}
