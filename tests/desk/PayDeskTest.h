#ifndef Z7_TESTS_DESK_PAYDESKTEST_H
#define Z7_TESTS_DESK_PAYDESKTEST_H

// The desk with two register doubles (main and additional) whose statuses
// the desk has read, and a cashier at the desk; the register globals are put
// back afterwards.
#include "DeskTestUtil.h"
#include "ScriptFr.h"

#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace z7test {

class PayDeskTest : public DeskTest
{
protected:
    void SetUp() override
    {
        // With an additional register the desk keeps the part receipts.
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        savedStat = lastFrStat;
        savedDopStat = doplastFrStat;
        fiscReg = &osn;
        dopfiscReg = &dop;
        ASSERT_NO_FATAL_FAILURE(DeskTest::SetUp());
        atDesk();
    }
    void TearDown() override
    {
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        lastFrStat = savedStat;
        doplastFrStat = savedDopStat;
        DeskTest::TearDown();
    }
    // The statuses read and the cashier known, as the desk opening leaves them.
    void atDesk()
    {
        desk->kasRegim = 1;
        desk->kasActive = true;
        desk->kasNom = desk->lastKasNom = 3;
        desk->kasFio = QStringLiteral("Иванова");
        lastFrStat = osn.st;
        doplastFrStat = dop.st;
    }
    // The records of a receipt by kind name, in order.
    QStringList kinds(JrnCurCh *c)
    {
        QStringList r;
        for (int i = 0; i < c->getRecCount(); ++i) {
            QByteArray x = c->getRec(i);
            r << j().getStrKop(j().getOper(&x));
        }
        return r;
    }

    ScriptFr osn, dop;
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    FrTypeStat savedStat, savedDopStat;
};

} // namespace z7test

#endif
