// The demo's case on the software register: no bank terminal, none
// required, "OPL2" registers the receipt with payment kind 2. With the bank
// terminal simulator: a payment approved for another amount is no payment.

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
