// The demo's case on the software register: no bank terminal, none
// required, "OPL2" registers the receipt with payment kind 2. A return's
// card refund waits for a drawer that holds the cash part left. With the
// bank terminal simulator: a payment approved for another amount is no
// payment.

#include "SimCardDeskTest.h"

#include "../devices/ScriptSimPad.h"

#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimul.h"

namespace {

class TellorCardSimTest : public z7test::SimCardDeskTest
{
};

TEST_F(TellorCardSimTest, OplTwoWithoutATerminalRegistersKindTwo)
{
    dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"), QStringLiteral("-"));
    sale();
    EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList k = journal();
    EXPECT_TRUE(k.contains(QStringLiteral("OPL2")));
    EXPECT_FALSE(k.contains(QStringLiteral("NAL")));
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 1);
    EXPECT_FALSE(sim.lines.isEmpty()) << "the receipt printed";
}

// FIXED: a return's card was refunded with the drawer short of the cash
// part left; the register then refused the return, which stayed open with
// the money gone to the card. The terminal is not asked until the drawer
// holds the rest; paid otherwise, the return registers to the kopeck.
TEST_F(TellorCardSimTest, AReturnsCardIsRefundedOnlyWithTheCashPartInTheDrawer)
{
    const char *shortText = "В кассе 300.00, для возврата наличными нужно 400.00. Верните больше на карту или отмените чек.";
    struct Case {
        const char *name;
        qint64 drawer;
        int cashFirst;    // the cash part entered before the card
        int card;         // 0: "OPL2" pays the rest, else "SUMOPL2" of it
        const char *told; // "" the card refunded
        int cardAfter;    // the card part when refused, the whole rest then refunded
    };
    const Case cases[] = {
        {"a mixed return, the drawer short", 30000, 0, 60000, shortText, 100000},
        {"the cash part entered first, the drawer short", 30000, 40000, 0, shortText, 100000},
        {"the drawer holds the cash part", 40000, 0, 60000, "", 0},
        {"the whole return to the card", 0, 0, 100000, "", 0},
    };
    const auto journalled = [this]() {
        qint64 s = 0;
        for (QByteArray x : journalRecs())
            if (m.model.getStrKop(m.model.getOper(&x)) == QLatin1String("OPL2"))
                s += TabDsr::int64FromRec(&x, m.model.s1Summa);
        return s;
    };
    pinpad = &pp;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newDesk();
        const qint64 opl2Before = journalled();
        pp.calls.clear();
        sim.r.sumkasnal = c.drawer;
        ASSERT_NE(desk->begPrdChek(1), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->chekType, 3);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 100000)), 0);
        desk->putItog(-1);
        if (c.cashFirst) {
            ASSERT_NO_FATAL_FAILURE(cash(c.cashFirst));
        }
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        desk->vvSumma = c.card;
        const FrSimRegs before = sim.r;
        const int rc = c.card && c.card < 100000 ? desk->koSumBezNal(2) : desk->koBezNal(2);
        const int refund = c.card ? c.card : 100000 - c.cashFirst;
        if (*c.told) {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(desk->lastErrText.toStdString(), c.told);
            EXPECT_TRUE(pp.calls.isEmpty()) << pp.calls.join('|').toStdString();
            ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the return stays open";
            desk->pjcc->tovReport();
            EXPECT_EQ(desk->pjcc->opl2, 0);
            // Paid otherwise: the whole rest to the card.
            if (c.cashFirst) {
                const int nal = desk->pjcc->findRecKop(j().getKop(QStringLiteral("NAL")));
                ASSERT_GE(nal, 0);
                ASSERT_FALSE(desk->pjcc->remRec(nal).isEmpty());
            }
            desk->koCancel(QStringLiteral("test"));
            desk->lastErrCode = 0;
            EXPECT_EQ(desk->koBezNal(2), 0) << desk->lastErrText.toStdString();
            EXPECT_EQ(pp.calls, (QStringList{QStringLiteral("opl %1 1").arg(c.cardAfter), "oplTerm"}));
        } else {
            EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
            EXPECT_EQ(pp.calls, (QStringList{QStringLiteral("opl %1 1").arg(refund), "oplTerm"}));
            if (desk->pjcc->getRecCount() > 0) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(desk->koHandle(QStringLiteral("NAL")), 0) << desk->lastErrText.toStdString();
            }
        }
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered: " << desk->lastErrText.toStdString();
        const int card = *c.told ? c.cardAfter : refund;
        EXPECT_EQ(before.sumkasnal - sim.r.sumkasnal, 100000 - card) << "the cash part left the drawer";
        EXPECT_GE(sim.r.sumkasnal, 0);
        EXPECT_EQ(journalled() - opl2Before, card);
    }
}

// A return by receipt puts the sale's card part into the return before it
// refunds it: that record is the part being refunded, not another one, so
// the cash part left is the total less the refund, and a drawer short of it
// keeps the terminal from being asked.
TEST_F(TellorCardSimTest, AReturnsCardPartAlreadyInTheReturnIsCountedOnce)
{
    pinpad = &pp;
    newDesk();
    pp.calls.clear();
    sim.r.sumkasnal = 30000;
    ASSERT_NE(desk->begPrdChek(1), 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->chekType, 3);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 100000)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 60000, 0)), 0);
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->opl2, 60000);
    desk->lastErrCode = 0;
    desk->lastErrText.clear();
    EXPECT_EQ(desk->oplOtmKreKrt(2, 60000), 1);
    EXPECT_EQ(desk->lastErrText.toStdString(),
              "В кассе 300.00, для возврата наличными нужно 400.00. Верните больше на карту или отмените чек.");
    EXPECT_TRUE(pp.calls.isEmpty()) << pp.calls.join('|').toStdString();
    desk->koCancel(QStringLiteral("test"));
}

// FIXED: a return whose registration had begun when the power went came
// back open (the journal refused it at the opening) after the register had
// paid its cash out; its next total found the drawer short of that cash and
// refused it, the register holding the return the journal never got. Past
// its card part, the return is not held to the drawer: the close asks the
// register whether it took it.
TEST_F(TellorCardSimTest, AReturnInRegistrationIsNotHeldToTheDrawerItsRegisterPaidOut)
{
    dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"), QStringLiteral("-"));
    for (const bool inRegistration : {false, true}) {
        SCOPED_TRACE(inRegistration ? "in registration" : "not yet sent");
        newDesk();
        sim.r.sumkasnal = 30000;
        ASSERT_NE(desk->begPrdChek(1), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->chekType, 3);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 100000)), 0);
        desk->putItog(-1);
        if (inRegistration)
            desk->setChekRegNach(desk->pjcc, true);
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        const int rc = desk->oplOtmKreKrt(2, 60000);
        desk->pjcc->tovReport();
        if (inRegistration) {
            EXPECT_EQ(rc, 0) << desk->lastErrText.toStdString();
            EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
            EXPECT_EQ(desk->pjcc->opl2, 60000);
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(desk->lastErrText.toStdString(),
                      "В кассе 300.00, для возврата наличными нужно 400.00. Верните больше на карту или отмените чек.");
            EXPECT_EQ(desk->pjcc->opl2, 0);
        }
        desk->koCancel(QStringLiteral("test"));
    }
}

// The software register with the bank terminal simulator, whose pinpad the
// buyer keys.
class TellorPpSimulSimTest : public z7test::SimCardDeskTest
{
protected:
    void beforeDesk() override
    {
        QFile desc(QStringLiteral(":/data/tab/kppsimul.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&desc), 0);
        if (sa.getBinFileName(QStringLiteral("Пинпад/Симулятор/"), QStringLiteral("Опции")).isEmpty()) {
            QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&map), 0);
        }
        sa.setKeshFileAttr();
        savedFactory = PpSimul::padFactory;
        PpSimul::padFactory = [this](PpSimul *p) { return pad = new z7test::ScriptSimPad(p); };
        TypePinpadParam p;
        p.name = QStringLiteral("Симулятор");
        p.isMain = true;
        term.ppName = QStringLiteral("Пинпад");
        ASSERT_TRUE(term.init(p));
        pinpad = &term;
    }
    void TearDown() override
    {
        PpSimul::padFactory = savedFactory;
        z7test::SimCardDeskTest::TearDown();
    }
    std::function<PpSimulPad *(PpSimul *)> savedFactory;
    PpSimul term;
    z7test::ScriptSimPad *pad = nullptr;
};

// The bank approves 35.02 for a receipt of 35.00 (the simulator's PIN
// 9003): the desk cancels it at the terminal (its emergency cancel, or a
// refund by the slip's reference number where the layout has none), says
// so, and registers nothing; paid again with an approval of 35.00, the
// receipt registers that amount.
TEST_F(TellorPpSimulSimTest, AnApprovalOfAnotherAmountIsCancelled)
{
    for (const char *layout : {"ВТБ", "Сбербанк"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(fileKesh->setReprToFile(term.optFile, 0, QStringLiteral("формат чека"), QString::fromUtf8(layout)));
        sale(3500);
        const FrSimRegs before = sim.r;
        const int paid = term.sumOpl;
        pad->keys = QStringList{"KARTA", "9", "0", "0", "3", "VVOD"};
        type(QStringLiteral("OPL2"));
        EXPECT_EQ(desk->lastErrText.toStdString(),
                  "Банк одобрил сумму 35.02 вместо суммы к оплате 35.00.\nОплата отменена на терминале. Чек не оплачен.");
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, 0) << "not paid";
        EXPECT_TRUE(texts(QStringLiteral("BANKCHEK")).isEmpty()) << "the slips are marked cancelled";
        EXPECT_FALSE(texts(QStringLiteral("BANKOTM")).isEmpty());
        EXPECT_TRUE(texts(QStringLiteral("PPERR")).contains(QStringLiteral("Пинпад: оплата отменена на терминале.")));
        EXPECT_EQ(sim.r.lastChek, before.lastChek);
        EXPECT_EQ(sim.r.sumprd, before.sumprd);

        desk->koCancel(QStringLiteral("test"));
        pad->keys = QStringList{"KARTA", "1", "2", "3", "4", "VVOD"};
        type(QStringLiteral("OPL2"));
        EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(sim.r.sumprd - before.sumprd, 3500);
        EXPECT_EQ(sim.r.sumprdopl2 - before.sumprdopl2, 3500);
        EXPECT_TRUE(sim.lines.contains(QStringLiteral("БЕЗНАЛИЧНЫМИ              =35.00")))
            << sim.lines.join('\n').toStdString();
        EXPECT_GE(term.sumOpl - paid, 3500);
        desk->koCancel(QStringLiteral("test"));
    }
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 2);
}

} // namespace
