// What a receipt's opening and registration hand on: the cashier's right
// for the terminal's own receipt type, the goods entry opening its receipt
// like every other, the promo code of the outside mark-check service, the
// delivery cash of a delivery receipt, the back offices and the customer
// display told of a receipt, the promotion mark cleared, and the journal
// forms of a receipt summed by keg marks.

#include "CashDeskTest.h"
#include "StornoDeskTest.h"
#include "../marking/PromoServer.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/RptExecWin.h"
#include "devices/display/DplPok.h"
#include "exchange/DusDarizad.h"
#include "egais/UtmPeer.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include "support/FailingFs.h"
#include "support/Steps.h"


namespace {

// The discount system that allows the promo code.
class PromoSkidka : public z7test::TestSkidka
{
public:
    int promoRc = 0;
    QStringList asked;
    QList<int> reported;  // the totals of the receipts reported to it
    int chekRpt(JrnCurCh *chek) override
    {
        chek->tovReport();
        reported << chek->itog;
        return 0;
    }
    int dopFunc(JrnCurCh *, SkdDesk *, const QString &name, const QString &) override
    {
        asked << name;
        return name == QStringLiteral("Промокод") ? promoRc : 11;
    }
};

class DarizadDouble : public DusDarizad
{
public:
    QList<int> got;
    QPair<int, QString> answer{0, QString()};
    QPair<int, QString> putchek(JrnCurCh *chek, QWidget *) override
    {
        static_cast<void>(chek->itgReport()); // recomputes the receipt given; the case reads its total
        got << chek->itog;
        return answer;
    }
};

class ReklamaDp : public DplPok
{
public:
    QList<int> reklamy;
    void reklama(int index) override { reklamy << index; }
};

class TellorItogMoreTest : public z7test::CashDeskTest
{
protected:
    void SetUp() override
    {
        savedSkidka = skidka;
        savedDom = pdomnom1;
        savedKorvex = pduskorvex;
        savedDarizad = pdusdarizad;
        savedDp = dplPok;
        savedKtn = pktnprd;
        savedRpt = kasadmrpt;
        CashDeskTest::SetUp();
        skidka = &sk;
        vibor(QStringLiteral("только основной"));
    }
    void TearDown() override
    {
        skidka = savedSkidka;
        pdomnom1 = savedDom;
        pduskorvex = savedKorvex;
        pdusdarizad = savedDarizad;
        dplPok = savedDp;
        pktnprd = savedKtn;
        kasadmrpt = savedRpt;
        CashDeskTest::TearDown();
    }
    // An open receipt paid in cash, totalled.
    int paid(int summa, int kind = 0)
    {
        receipt(summa, kind);
        desk->putItog(-1);
        Z7_STEP(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), summa, QStringLiteral("SDACHANAL"), 0)) >= 0);
        return desk->koItog(QStringLiteral("test"), true, false);
    }
    // The back-office link that pays deliveries out of the drawer, the
    // administrator's service given, with cash in the main register.
    void deliveryLink(KasAdmRpt *kar)
    {
        kasadmrpt = kar;
        pduskorvex = &kv;
        kv.dostVipl = true;
        osn.nal = 100000;
    }
    // The return of a delivery by its receipt, totalled and paid in cash.
    void deliveryReturn(int summa)
    {
        receipt(summa, 1);
        desk->pjcc->addVzvDost(8);
        desk->dostNomPending = 8;
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), summa, QStringLiteral("SDACHANAL"), 0)), 0);
    }
    QStringList journalTexts(const QString &k)
    {
        QStringList r;
        for (QByteArray x : journalRecs())
            if (kind(x) == k)
                r << TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        return r;
    }

    PromoSkidka sk;
    DomNom1 dom;
    DusKorvex kv;

private:
    Skidka *savedSkidka = nullptr;
    DomNom1 *savedDom = nullptr;
    DusKorvex *savedKorvex = nullptr;
    DusDarizad *savedDarizad = nullptr;
    DplPok *savedDp = nullptr;
    KtnPrd *savedKtn = nullptr;
    KasAdmRpt *savedRpt = nullptr;
};

TEST_F(TellorItogMoreTest, TheTerminalsOwnTypeAsksTheCashiersRight)
{
    const struct {
        const char *what;
        int kind;
        bool purchase;
        const char *prodaja;
        bool opened;
    } cases[] = {
        {"a sale by right", 0, false, "Кассир", true},
        {"a sale without the right", 0, false, "-", false},
        {"a return is not the terminal's own type", 1, false, "-", true},
        {"a purchase chosen by its key", 0, true, "-", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        right(QStringLiteral("продажа"), QString::fromUtf8(c.prodaja));
        desk->pkpChosen = c.purchase;
        clearError();
        EXPECT_EQ(desk->begPrdChek(c.kind) != 0, c.opened);
        EXPECT_EQ(desk->pjcc->getRecCount() > 0, c.opened);
        if (!c.opened) {
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("продажа"));
            EXPECT_EQ(desk->lastErrText, QStringLiteral("Операция запрещена"));
        }
        desk->pjcc->clear();
        desk->getJccStat();
        desk->pkpChosen = false;
    }
}

TEST_F(TellorItogMoreTest, TheFirstGoodsLineOpensTheReceiptWithTheOpeningsChecks)
{
    // Each refusal leaves nothing in the receipt.
    const struct {
        const char *what;
        int errFlags;
        bool mismatch;
        const char *prodaja;
        const char *text;
    } refusals[] = {
        {"a shift over 24 hours", 0x20, false, "Кассир", "Смена превысила 24 часа.\nСделайте Закрытие смены"},
        {"totals that differ", 0, true, "Кассир", "Несовпадение итогов или ошибка журнала.\nСделайте Закрытие смены"},
        {"no right to sell", 0, false, "-", "Операция запрещена"},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        osn.st.errFlags = c.errFlags;
        desk->totalsMismatch = c.mismatch;
        right(QStringLiteral("продажа"), QString::fromUtf8(c.prodaja));
        clearError();
        EXPECT_FALSE(desk->tovBegChek(0));
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.text));
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(desk->chekStat, 0);
    }
    osn.st.errFlags = 0;
    desk->totalsMismatch = false;
    right(QStringLiteral("продажа"), QStringLiteral("Кассир"));
    clearError();
    // A receipt left open on the register is cancelled there first.
    osn.st.chekState = 1;
    ASSERT_TRUE(desk->tovBegChek(0)) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.otmenaCalls, 1);
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_EQ(desk->chekTip, 2);
    QByteArray nach = desk->pjcc->getRec(0);
    EXPECT_EQ(kind(nach), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(field(nach, j().kiChekNom), osn.st.lastChek + 1);
    EXPECT_EQ(field(nach, j().kiKasNom), 3);
    // A second line finds the receipt open.
    EXPECT_TRUE(desk->tovBegChek(0));
    EXPECT_EQ(desk->pjcc->getRecCount(), 1);
}

TEST_F(TellorItogMoreTest, ThePromoCodeOfTheServiceGoesIntoTheReceipt)
{
    z7test::PromoServer srv(QByteArrayLiteral("OK 4711-XZ \r\n"));
    dom.url = srv.url();
    dom.token = QStringLiteral("tk");
    dom.timeoutSec = 5;
    pdomnom1 = &dom;
    ASSERT_EQ(paid(92550), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(sk.asked, QStringList{QStringLiteral("Промокод")});
    ASSERT_EQ(srv.bodies.size(), 1);
    EXPECT_EQ(srv.bodies.at(0),
              QByteArrayLiteral("{\"token\":\"tk\", \"kkm\":01, \"summ\":\"925.50\", \"cheque\":\"11\", \"action\":\"getpromo\" }"));
    EXPECT_EQ(journalTexts(QStringLiteral("PROMOKOD")), QStringList{QStringLiteral("4711-XZ")});

    // The discount system says no: the service is not asked.
    sk.promoRc = 11;
    ASSERT_EQ(paid(1000), 0);
    EXPECT_EQ(srv.bodies.size(), 1);
    // The service gives none: the receipt goes on without one.
    sk.promoRc = 0;
    srv.answer = QByteArrayLiteral("OK");
    ASSERT_EQ(paid(2000), 0);
    EXPECT_EQ(srv.bodies.size(), 2);
    EXPECT_EQ(journalTexts(QStringLiteral("PROMOKOD")).size(), 1);
}

TEST_F(TellorItogMoreTest, ADeliveryReceiptMovesItsAmountThroughTheDrawer)
{
    KasAdmRpt kar;
    kasadmrpt = &kar;
    pduskorvex = &kv;
    kv.dostVipl = true;
    // A delivered sale: its amount leaves the drawer after the registration.
    receipt(50000);
    ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 7)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 50000, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.viplSums, QList<int>{50000});
    EXPECT_EQ(kv.getDostSmenLast(), 7);
    EXPECT_EQ(osn.taken, 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);

    // Its return: the amount comes back before the register is asked, and
    // the returned receipt still registers whole.
    osn.onItog = [&] { EXPECT_EQ(osn.vnesSums, QList<int>{30000}); };
    receipt(30000, 1);
    ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 8)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 30000, QStringLiteral("SDACHANAL"), 0)), 0);
    osn.nal = 100000;
    // The register fails it first: the cash-in stays done once, and the
    // repeated total registers the receipt, never taking the cash-in's
    // document for the receipt.
    osn.itogRc = 5;
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_EQ(osn.taken, 1);
    osn.itogRc = 0;
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 3);
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    EXPECT_EQ(osn.itogSums.last(), 30000);
    EXPECT_EQ(osn.taken, 2);
    EXPECT_EQ(kv.getDostSmenLast(), 8);
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")) >= 2, true);
}

TEST_F(TellorItogMoreTest, ASplitDeliveryReturnTakesEachPartInOnItsOwnRegister)
{
    KasAdmRpt kar;
    kasadmrpt = &kar;
    pduskorvex = &kv;
    kv.dostVipl = true;
    QList<int> dopOtd{2};
    nt.otdelDopFr = &dopOtd;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
    vibor(QStringLiteral("основной+дополнительный"));
    const bool dopOk = flDopFrOk;
    flDopFrOk = true;
    osn.nal = dop.nal = 100000;
    // A delivered return of 600 on the main register and 400 on the
    // additional one: each register takes in its own part once, under the
    // part's delivery number, and the two add up to the receipt.
    receipt(60000, 1);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 40000)), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 8)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 100000, QStringLiteral("SDACHANAL"), 0)), 0);
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, QList<int>{60000});
    EXPECT_EQ(dop.vnesSums, QList<int>{40000});
    EXPECT_EQ(osn.itogSums, QList<int>{60000});
    EXPECT_EQ(dop.itogSums, QList<int>{40000});
    EXPECT_EQ(kv.getDostSmenLast(), 9);
    // The additional register fails its part after the cash-in: the repeated
    // total registers that part alone and takes nothing in again.
    for (CashFr *fr : {&osn, &dop}) {
        fr->vnesSums.clear();
        fr->itogSums.clear();
    }
    receipt(60000, 1);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 40000)), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 10)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 100000, QStringLiteral("SDACHANAL"), 0)), 0);
    dop.itogRc = 5;
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    dop.itogRc = 0;
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, QList<int>{60000});
    EXPECT_EQ(dop.vnesSums, QList<int>{40000});
    EXPECT_EQ(osn.itogSums, QList<int>{60000});
    EXPECT_EQ(dop.itogSums.last(), 40000);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    flDopFrOk = dopOk;
    nt.otdelDopFr = nullptr;
}

TEST_F(TellorItogMoreTest, ARefusedPayoutCheckDoesNotTakeTheDeliveryCashInTwice)
{
    KasAdmRpt kar;
    deliveryLink(&kar);
    ASSERT_NO_FATAL_FAILURE(deliveryReturn(30000));
    // The register refuses the payout check after the cash-in was taken:
    // the next total is a first attempt again.
    osn.viplRc = 3;
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    osn.viplRc = 0;
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    EXPECT_EQ(osn.itogSums, QList<int>{30000});
    // A cash-in the register refused is taken at the next attempt.
    ASSERT_NO_FATAL_FAILURE(deliveryReturn(20000));
    osn.vnesRc = osn.viplRc = 3;
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    osn.vnesRc = osn.viplRc = 0;
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, (QList<int>{30000, 20000}));
    EXPECT_EQ(osn.itogSums, (QList<int>{30000, 20000}));
}

// The cash-in the register took counts as done though its breakdown
// document failed: a receipt refused after it is tried again without a
// second cash-in.
TEST_F(TellorItogMoreTest, ADeliveryCashInWhoseBreakdownFailedIsNotTakenTwice)
{
    KasAdmRpt kar;
    deliveryLink(&kar);
    opt(QStringLiteral("чек расшифровки при внесении/выплате суммой"), QStringLiteral("+"));
    ASSERT_NO_FATAL_FAILURE(deliveryReturn(30000));
    osn.deklRc = 5;
    osn.viplRc = 3;
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    osn.deklRc = osn.viplRc = 0;
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    // FIXED: the drawer took the amount in twice.
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    EXPECT_EQ(osn.itogSums, QList<int>{30000});
}

// The register refusing the delivery cash-in while the journal refuses its
// error too: the error stays with the receipt brought back into the store
// the cash-in borrowed, and goes to the journal with it.
TEST_F(TellorItogMoreTest, ARefusedDeliveryCashInKeepsItsRegisterErrorWithTheReceipt)
{
    KasAdmRpt kar;
    deliveryLink(&kar);
    ASSERT_NO_FATAL_FAILURE(deliveryReturn(30000));
    // The cash-in refused, and the payout check after it.
    osn.vnesRc = osn.viplRc = 3;
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    }
    EXPECT_EQ(kinds(desk->pjcc).value(0), QStringLiteral("CHEKNACH"));
    // FIXED: the cash-in's error was written over by the receipt coming back.
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("FRERR")), 2) << kinds(desk->pjcc).join(' ').toStdString();
    osn.vnesRc = osn.viplRc = 0;
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.vnesSums, QList<int>{30000});
    EXPECT_EQ(osn.itogSums, QList<int>{30000});
    EXPECT_EQ(journal().count(QStringLiteral("FRERR")), 2) << journal().join(' ').toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

TEST_F(TellorItogMoreTest, TheBackOfficesAndTheDisplayHearOfEveryReceipt)
{
    DarizadDouble dz;
    ReklamaDp dp;
    pdomnom1 = &dom;
    pduskorvex = &kv;
    pdusdarizad = &dz;
    dplPok = &dp;
    sk.promoRc = 11;  // no promo asked
    receipt(12000);
    // The opening told the mark-check service a receipt began.
    EXPECT_TRUE(dom.getNewChek());
    desk->actBegRec = 2;
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 12000, QStringLiteral("SDACHANAL"), 0)), 0);
    ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    // The closed sale ended the service's receipt; the cloud got it.
    EXPECT_FALSE(dom.getNewChek());
    EXPECT_EQ(dz.got, QList<int>{12000});
    EXPECT_EQ(dp.reklamy, QList<int>{0});
    EXPECT_EQ(desk->actBegRec, 0);
    EXPECT_EQ(desk->lastErrCode, 0);

    // The cloud's trouble is shown under its own title; the receipt is registered.
    dz.answer = qMakePair(5, QStringLiteral("Нет связи с сервером"));
    EXPECT_EQ(paid(3000), 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ГЛМ: обработка чека."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет связи с сервером"));
    EXPECT_EQ(osn.taken, 2);
}

// A delivered sale the journal took as the power went, before the work
// after its registration (its register's copy still on the disk): the start
// finds it journalled and does that work once, as the registration does:
// the delivery's payout, the discount system's report, the cloud told, the
// copy for its duplicate. Cut after its copy went, the start does none of
// it again. (What the run the power ended did after the cut is taken back.)
TEST_F(TellorItogMoreTest, TheWorkAfterARegistrationCutAfterItsJournalWriteIsDoneOnceAtTheStart)
{
    KasAdmRpt kar;
    deliveryLink(&kar);
    DarizadDouble dz;
    pdusdarizad = &dz;
    sk.promoRc = 11;  // no promo asked
    for (const bool copyGone : {false, true}) {
        SCOPED_TRACE(copyGone ? "cut after its copy went" : "cut after its journal write");
        receipt(50000);
        ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 7)), 0);
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 50000, QStringLiteral("SDACHANAL"), 0)), 0);
        const int taken = osn.taken;
        ASSERT_TRUE(z7test::cutAtTheCopysRemoval(dat(QString()), copyGone, [this] {
            static_cast<void>(desk->koItog(QStringLiteral("test"), true, false));  // the power goes in it
        }));
        ASSERT_EQ(osn.taken, taken + 1) << "registered";
        ASSERT_EQ(QFile::exists(dat(QStringLiteral("lastchek0.jrn.log"))), !copyGone);
        osn.viplSums.clear();
        dz.got.clear();
        sk.reported.clear();
        QFile::remove(dat(QStringLiteral("lastchek0.jrn")));
        ASSERT_NO_FATAL_FAILURE(makeDesk());
        ASSERT_TRUE(jrnsmen->init());
        lastFrStat = osn.st;
        clearError();
        desk->testChekPriOtkr(0);
        const QList<int> once = copyGone ? QList<int>() : QList<int>{50000};
        EXPECT_EQ(osn.viplSums, once) << "the delivery's payout";
        EXPECT_EQ(sk.reported, once) << "the discount system's report";
        EXPECT_EQ(dz.got, once) << "the cloud";
        EXPECT_EQ(QFile::exists(dat(QStringLiteral("lastchek0.jrn"))), !copyGone) << "the copy for its duplicate";
        EXPECT_FALSE(QFile::exists(dat(QStringLiteral("lastchek0.jrn.log"))));
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), journal().count(QStringLiteral("CHEKNACH")));
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        if (HasFailure())
            break;
    }
}

// The cloud link itself on a loopback cloud: one request per closed sale,
// and its word under the link's title.
TEST_F(TellorItogMoreTest, TheCloudLinkPostsEveryClosedSale)
{
    z7test::UtmPeer cloud;
    z7test::UtmReply ok;
    ok.body = "<response statuscode=\"0\" statusmessage=\"OK\"/>";
    ok.delayMs = 400;
    cloud.on("POST", "/op", ok);
    // The cashier sees the upload's window while the cloud answers.
    // The state window's description, for this test only.
    QFile rptexec(QStringLiteral(":/data/sys/rptexec.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&rptexec), 0) << tabDsr->getErrText().toStdString();
    struct Drop {
        ~Drop()
        {
            const QString w = QStringLiteral("Доп. компоненты/Состояние отчёта");
            for (const QString &n : {w + QStringLiteral("/Параметры"), w, w + QStringLiteral("/в/Title"),
                                     w + QStringLiteral("/в/State"), w + QStringLiteral("/в/Otmena")})
                tabDsr->removeXmlObj(n);
        }
    } drop;
    QString shown;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            RptExecWin *win = qobject_cast<RptExecWin *>(w);
            if (!win || !win->isVisible() || !win->title || !shown.isEmpty())
                continue;
            shown = win->title->text();
            if (!qEnvironmentVariableIsEmpty("Z7_SHOT_DIR"))
                win->grab().save(qEnvironmentVariable("Z7_SHOT_DIR") + QStringLiteral("/darizad_upload.png"));
        }
    });
    look.start();
    QTemporaryDir queue;
    DusDarizad link;
    link.glmDir = queue.path();
    link.urlUnld = cloud.url(QStringLiteral("/op"));
    link.tmtUnld = 2;
    link.creHttp();
    pdusdarizad = &link;
    sk.promoRc = 11;
    EXPECT_EQ(paid(12000), 0);
    ASSERT_EQ(cloud.requests.size(), 1);
    EXPECT_TRUE(cloud.requests.at(0).body.contains("&operationid=1&")) << cloud.requests.at(0).body.toStdString();
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ГЛМ: обработка чека."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Zovarad. Чеки выгружены."));
    EXPECT_TRUE(QDir(queue.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(shown, QStringLiteral("Выгрузка чеков"));
}

TEST_F(TellorItogMoreTest, TheKegOptionsChooseTheJournalFormsOfASummedReceipt)
{
    KtnPrd ktn;
    pktnprd = &ktn;
    const struct {
        const char *toJrn, *one;
        QList<int> types;  // of the start and end records in the journal
        int tov;           // goods lines in the journal
        int tovOfReceipt;  // of the receipt finished normally
    } cases[] = {
        {"+", "+", {2, 2}, 3, 3},
        {"+", "-", {52, 52, 2, 2}, 5 + 3, 3},
        {"-", "+", {2, 2}, 5, 5},
        {"-", "-", {52, 52, 2, 2}, 3 + 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.toJrn) + c.one);
        const int before = journalRecs().size();
        ktn.setKegPrdOpt(QStringLiteral("сжатый чек: сжатый чек в журнал"), QString::fromLatin1(c.toJrn));
        ktn.setKegPrdOpt(QStringLiteral("сжатый чек: только один чек в журнал"), QString::fromLatin1(c.one));
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        for (const char *code : {"KEG1", "", "KEG1", "KEG2", "KEG1"}) {
            ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 500, 2000)), 0);
            if (*code) {
                ASSERT_GE(desk->pjcc->putRec(j().creEGAIST(QStringLiteral("TOVKTN"), 1, QString::fromLatin1(code))), 0);
            }
        }
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 10000, QStringLiteral("SDACHANAL"), 0)), 0);
        ASSERT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
        const QList<QByteArray> recs = journalRecs().mid(before);
        QList<int> types;
        int tovs = 0, tovLast = 0;
        for (const QByteArray &r : recs) {
            const QString k = kind(r);
            if (k == QLatin1String("CHEKNACH") || k == QLatin1String("CHEKKON"))
                types << field(r, j().kiChekType);
            if (k == QLatin1String("CHEKNACH"))
                tovLast = 0;
            if (k == QLatin1String("TOV")) {
                ++tovs;
                ++tovLast;
            }
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(tovs, c.tov);
        EXPECT_EQ(tovLast, c.tovOfReceipt);
        for (const QByteArray &r : recs)
            EXPECT_NE(kind(r), QStringLiteral("CHEKREGNACH"));
    }
}

} // namespace
