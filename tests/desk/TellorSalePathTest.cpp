// The money of the sale path on the software register: each payment kind
// of the desk in the register's registers, returns by receipt in parts,
// the storno of a receipt's lines.

#include "SimSaleDeskTest.h"

#include "common/MoneyArith.h"

namespace {

class TellorSalePathTest : public z7test::SimSaleDeskTest
{
protected:
    void sale()
    {
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->itog, 9250);
    }
};

// A 92.50 sale paid by each kind lands once in the register's per-kind
// registers; nothing non-cash is taken for cash and rounded.
TEST_F(TellorSalePathTest, EveryPaymentKindReachesTheRegistersOnce)
{
    // Cash rounded down to whole rubles: a non-cash receipt must not be.
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый"));
    struct Case {
        const char *name, *keys;
        int nal, opl2, opl3, opl4;
    };
    const Case cases[] = {
        {"card", "OPL2", 0, 9250, 0, 0},
        {"kind 3", "OPL3", 0, 0, 9250, 0},
        {"kind 4", "OPL4", 0, 0, 0, 9250},
        {"cash then kind 4", "50 ITOG OPL4", 5000, 0, 0, 4250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FrSimRegs before = fr.r;
        ASSERT_NO_FATAL_FAILURE(sale());
        type(QString::fromLatin1(c.keys));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        const FrSimRegs &a = fr.r;
        EXPECT_EQ(a.sumprd - before.sumprd, 9250);
        EXPECT_EQ(a.sumnal - before.sumnal, c.nal);
        EXPECT_EQ(a.sumprdnal - before.sumprdnal, c.nal);
        EXPECT_EQ(a.sumopl2 - before.sumopl2, c.opl2);
        EXPECT_EQ(a.sumprdopl2 - before.sumprdopl2, c.opl2);
        EXPECT_EQ(a.sumopl3 - before.sumopl3, c.opl3);
        EXPECT_EQ(a.sumprdopl3 - before.sumprdopl3, c.opl3);
        EXPECT_EQ(a.kolprdopl3 - before.kolprdopl3, c.opl3 ? 1 : 0);
        EXPECT_EQ(a.sumopl4 - before.sumopl4, c.opl4);
        EXPECT_EQ(a.sumprdopl4 - before.sumprdopl4, c.opl4);
        EXPECT_EQ(a.kolprdopl4 - before.kolprdopl4, c.opl4 ? 1 : 0);
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
    // The register as a whole: what was taken is what the grand total gets.
    EXPECT_EQ(qint64(fr.r.sumnal) + fr.r.sumopl2 + fr.r.sumopl3 + fr.r.sumopl4, 4 * 9250);
}

// The receipt's copy for the register cannot be written (a full disk, its
// name taken): the register is not asked, the cashier is told, and once
// the copy can be written the receipt registers once.
TEST_F(TellorSalePathTest, NoRegistrationWithoutTheReceiptsCopy)
{
    const QString copy = work.path() + QStringLiteral("/dat/lastchek0.jrn.log");
    for (bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "the copy's name taken");
        ASSERT_NO_FATAL_FAILURE(sale());
        const FrSimRegs before = fr.r;
        if (fullDisk) {
            z7test::FileSizeLimit limit(1000);
            type(QStringLiteral("100.00 ITOG"));
        } else {
            QDir().mkpath(copy + QStringLiteral("/x"));
            type(QStringLiteral("100.00 ITOG"));
        }
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Копия чека не сохранена на диске. Регистрация невозможна"));
        EXPECT_EQ(fr.r.lastChek, before.lastChek);
        EXPECT_EQ(fr.r.sumprd, before.sumprd);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
        QDir(copy).removeRecursively();
        clearError();
        type(QStringLiteral("ITOG"));
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(fr.r.lastChek, before.lastChek + 1);
        EXPECT_EQ(fr.r.sumprd, before.sumprd + 9250);
        desk->koCancel(QStringLiteral("test"));
        clearError();
    }
    EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), 2);
}

// A goods line the disk does not take: the cashier is told at once.
TEST_F(TellorSalePathTest, AGoodsLineNotSavedIsReported)
{
    scan("4600000000017");
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    {
        z7test::FileSizeLimit limit(100);
        scan("4600000000024");
    }
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Регистрация товара"));
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("Чек не сохранён на диске."))) << err().toStdString();
}

} // namespace
