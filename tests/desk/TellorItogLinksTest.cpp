// The total and the registration with the parts around them: the alcohol
// transport test of the total (and its skip flag), the EGAIS test before the
// register call, a receipt the deferred-receipt test keeps back, the drawer
// opened for cash, the register's status and an open drawer at a receipt's
// opening, the emptied kegs disconnected when a receipt ends, and a pending
// restart done once the receipt is closed.

#include "KegDeskTest.h"
#include "SupDeskTest.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace {

using z7test::KegDeskTest;
using z7test::SupDeskTest;

// A register double that counts the drawer openings.
class DjaFr : public ScriptFr
{
public:
    int dja = 0;
    int djaOtkr(FrTypeDja *) override
    {
        ++dja;
        return 0;
    }
    int kvit = 0;
    int kvitRc = 0;
    int printEgaisKvit(JrnCurCh *) override
    {
        ++kvit;
        return kvitRc;
    }
};

// The discount system counting the registered receipts it is given.
class RptSkidka : public z7test::TestSkidka
{
public:
    QList<int> rpt;
    int rc = 0;
    int chekRpt(JrnCurCh *chek) override
    {
        rpt << chek->getRecCount();
        return rc;
    }
};

class TellorItogLinksTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        egaisSale();
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("подключение ден. ящика"), QStringLiteral("основной ФР")));
    }
};

TEST_F(TellorItogLinksTest, TheTotalSendsTheAlcoholUnlessToldToSkip)
{
    const struct {
        const char *what;
        bool skip;
        Module answers;
        int rc, sent, itogCalls;
    } cases[] = {
        // The total's test sends; the registration's finds the bottle
        // reported and sends nothing more.
        {"sent by the total, once", false, Registered, 0, 1, 1},
        {"skip flag: the registration's test alone", true, Registered, 0, 1, 1},
        {"refused by the total's test", false, Silent, 2, 1, 0},
        {"refused by the registration's test", true, Silent, 2, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        osn.reset();
        lastFrStat = osn.st;
        utm.requests.clear();
        module(c.answers);
        paidBottle();
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), c.skip, false), c.rc) << err().toStdString();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(osn.itogCalls, c.itogCalls);
        if (c.rc != 0) {
            // Nothing reached a register: the next total is a first attempt.
            EXPECT_EQ(err(), QStringLiteral("ЕГАИС. Нет связи с УТМ. / Ошибка регистрации алкоголя"));
            EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("CHEKREGNACH")), 0);
            EXPECT_GT(desk->pjcc->getRecCount(), 0);
            reset();
            desk->pjcc->clear();
            ASSERT_TRUE(desk->pjcc->toFile());
        } else {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        }
    }
}

TEST_F(TellorItogLinksTest, TheDrawerOpensForCashWhenTheSettingSaysSo)
{
    DjaFr fr;
    fr.st = osn.st;
    fiscReg = &fr;
    lastFrStat = fr.st;
    desk->egaisKasOk = false;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        opt(QStringLiteral("принудительное открытие денежного ящика при оплате наличными"),
            on ? QStringLiteral("+") : QStringLiteral("-"));
        fr.dja = 0;
        open({tov(goodsA, 1000, 6250)});
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 7000, QStringLiteral("SDACHANAL"), 750)), 0);
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << err().toStdString();
        EXPECT_EQ(fr.dja, on ? 1 : 0);
        EXPECT_EQ(fr.itogCalls, 1);
        fr.itogCalls = 0;
    }
    // A card payment never opens it.
    opt(QStringLiteral("принудительное открытие денежного ящика при оплате наличными"), QStringLiteral("+"));
    fr.dja = 0;
    open({tov(goodsA, 1000, 6250)});
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 6250, 0)), 0);
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << err().toStdString();
    EXPECT_EQ(fr.dja, 0);
    fiscReg = &osn;
}

TEST_F(TellorItogLinksTest, AnOpenDrawerStopsTheOpeningWithoutTheRight)
{
    osn.st.drawer = 1;
    right(QStringLiteral("при открытом ДЯ"), QStringLiteral("-"));
    EXPECT_EQ(desk->begPrdChek(0), 0);
    EXPECT_EQ(err(), QStringLiteral("Открытие чека / Денежный ящик открыт\nРабота запрещена"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    reset();
    right(QStringLiteral("при открытом ДЯ"), QStringLiteral("Кассир"));
    EXPECT_NE(desk->begPrdChek(0), 0) << err().toStdString();
    EXPECT_EQ(kinds(desk->pjcc).value(0), QStringLiteral("CHEKNACH"));
    // The drawer's state is the register's own, read at the opening.
    EXPECT_TRUE(osn.statCallers.contains(QStringLiteral("begPrdChek")));
}

TEST_F(TellorItogLinksTest, EmptiedKegsAreDisconnectedWhenAReceiptEnds)
{
    desk->egaisKasOk = false;
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 0);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 500);
    open({tov(goodsA, 1000, 6250)});
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 6250, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << err().toStdString();
    ASSERT_EQ(kv.kegpiv.size(), 1);
    EXPECT_EQ(kv.kegpiv[0].marka, QStringLiteral("KEG-B"));
    // The receipt first, then the disconnection.
    const QStringList rec = journal();
    ASSERT_GE(rec.size(), 8);
    EXPECT_EQ(rec.mid(rec.size() - 8).join(QLatin1Char(' ')),
              QStringLiteral("DOPRPTBEG REKVORG KEGOPRDEL TOV TOVKTN TOVKTN1265 KEGADDDOC DOPRPTEND"));
    EXPECT_TRUE(rec.contains(QStringLiteral("CHEKKON")));
    EXPECT_LT(rec.indexOf(QStringLiteral("CHEKKON")), rec.indexOf(QStringLiteral("DOPRPTBEG")));
}

TEST_F(TellorItogLinksTest, APendingRestartHappensAfterTheReceiptClosesWhenAsked)
{
    desk->egaisKasOk = false;
    int restarts = 0;
    QObject::connect(desk.get(), &Tellor::snKasReboot, [&restarts](bool, QString) { ++restarts; });
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        desk->kasActive = true;
        desk->flKasReboot = true;
        open({tov(goodsA, 1000, 6250)});
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 6250, QStringLiteral("SDACHANAL"), 0)), 0);
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, restart), 0) << err().toStdString();
        EXPECT_EQ(restarts, restart ? 1 : 0);
        EXPECT_EQ(desk->flKasReboot, !restart);
    }
    EXPECT_EQ(journal().last(), QStringLiteral("KASZKR"));
}

TEST_F(TellorItogLinksTest, ARegisteredReceiptGoesToTheDiscountReportsAndItsEgaisSlipIsPrinted)
{
    DjaFr fr;
    fr.st = osn.st;
    fiscReg = &fr;
    RptSkidka rs;
    Skidka *savedSkidka = skidka;
    skidka = &rs;
    for (const bool kvit : {false, true}) {
        SCOPED_TRACE(kvit);
        // Reported by the module, or nothing to report without the control.
        eg.kontrKra = kvit;
        fr.kvit = 0;
        rs.rpt.clear();
        ASSERT_NO_FATAL_FAILURE(paidBottle());
        const int recs = desk->pjcc->getRecCount();
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << err().toStdString();
        ASSERT_EQ(rs.rpt.size(), 1);
        EXPECT_GT(rs.rpt[0], recs);  // the completed receipt
        EXPECT_EQ(fr.kvit, kvit ? 1 : 0);
    }
    // the system's failure after the receipt is shown under its title; the
    // receipt stays registered
    rs.rc = 3;
    eg.kontrKra = false;
    ASSERT_NO_FATAL_FAILURE(paidBottle());
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_EQ(err().toStdString(), "Скидка. Отчёт по чеку. / Нет скидок и дисконтных карт");
    // the slip the register refuses is told with its text, the receipt
    // registered and gone from the desk
    desk->lastErrTitle.clear();
    desk->lastErrText.clear();
    rs.rc = 0;
    eg.kontrKra = true;
    fr.kvitRc = 14;
    ASSERT_NO_FATAL_FAILURE(paidBottle());
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_EQ(err().toStdString(), "ЕГАИС: печать квитанции. / ошибка 14");
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(journal().last(), QStringLiteral("CHEKKON"));
    skidka = savedSkidka;
    fiscReg = &osn;
}

// An alcohol sale EGAIS acknowledged that the journal took as the power
// went, before its EGAIS slip (its register's copy still on the disk): the
// start prints the slip, once; cut after the copy went, not again.
TEST_F(TellorItogLinksTest, TheEgaisSlipOfASaleCutAfterItsJournalWriteIsPrintedOnceAtTheStart)
{
    DjaFr fr;
    fr.st = osn.st;
    fiscReg = &fr;
    lastFrStat = fr.st;
    eg.kontrKra = true;
    for (const bool copyGone : {false, true}) {
        SCOPED_TRACE(copyGone ? "cut after its copy went" : "cut after its journal write");
        ASSERT_NO_FATAL_FAILURE(paidBottle());
        const int taken = fr.taken;
        ASSERT_TRUE(z7test::cutAtTheCopysRemoval(dat(QString()), copyGone, [this] {
            static_cast<void>(desk->koItog(QStringLiteral("test"), true, false));  // the power goes in it
        }));
        ASSERT_EQ(fr.taken, taken + 1) << "registered";
        fr.kvit = 0;  // what the run did past the cut, taken back
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->egaisKasOk = true;
        ASSERT_TRUE(js.init());
        lastFrStat = fr.st;
        desk->testChekPriOtkr(0);
        EXPECT_EQ(fr.kvit, copyGone ? 0 : 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        if (HasFailure())
            break;
    }
    fiscReg = &osn;
}

class TellorItogSupTest : public SupDeskTest
{
};

TEST_F(TellorItogSupTest, AReceiptKeptBackIsStoredAsDeferredNotRegistered)
{
    const bool savedDopOk = flDopFrOk;
    flDopFrOk = true;   // the additional register takes the alcohol lines
    alkSale();
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 53000, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_TRUE(desk->pjcc->toFile());
    // The EGAIS sending failed earlier and the cashier chose to defer it.
    desk->flSupEgaisErr = true;
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << shown().toStdString();
    EXPECT_EQ(pOsn.itogCalls + pDop.itogCalls, 0);
    EXPECT_EQ(supFiles().size(), 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(jrnKinds().contains(QStringLiteral("SUPKON")));
    EXPECT_FALSE(jrnKinds().contains(QStringLiteral("CHEKKON")));
    // Not kept back: registered as usual.
    desk->flSupEgaisErr = false;
    egais.parmSUP = false;
    alkSale(false);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 3000, QStringLiteral("SDACHANAL"), 0)), 0);
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << shown().toStdString();
    EXPECT_EQ(pOsn.itogCalls + pDop.itogCalls, 1);
    EXPECT_EQ(supFiles().size(), 1);
    flDopFrOk = savedDopOk;
}

} // namespace
