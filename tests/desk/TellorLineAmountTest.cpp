// A discounted line of several pieces on the software register: the
// receipt, the tape, the register and the shift journal all take the line's
// amount less its discount to the kopeck; only the unit price shown may be
// rounded.

#include "SimSaleDeskTest.h"

#include "journal/JrnSmen.h"

#include <QRegularExpression>

namespace {

using TellorLineAmountTest = z7test::SimSaleDeskTest;

TEST_F(TellorLineAmountTest, ADiscountedLineOfSeveralPiecesCostsItsSumLessItsDiscount)
{
    struct Case
    {
        const char *name, *qty, *barcode;
        int amount;   // the line after its discount
        const char *total;
    };
    const Case cases[] = {
        {"two pieces less 0.01", "2", "4600000000017", 12499, "=124.99"},
        {"a hundred pieces less 0.49", "100", "4600000000024", 299951, "=2999.51"},
        {"a hundred pieces less 0.51", "100", "4600000000024", 299949, "=2999.49"},
    };
    qint64 sold = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        type(QString::fromLatin1(c.qty) + QStringLiteral(" UMNOG"));
        scan(c.barcode);
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->vvSumma = c.amount;
        static_cast<void>(desk->koHandle(QStringLiteral("KOKORRSUM"))); // its outcome is the line and err()
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, c.amount) << "the receipt";
        const FrSimRegs before = fr.r;
        QFile::remove(fr.tapePath());
        type(QStringLiteral("5000.00 ITOG"));
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        sold += c.amount;
        EXPECT_EQ(fr.r.sumprd - before.sumprd, c.amount) << "the register";
        EXPECT_EQ(fr.r.sumkasnal - before.sumkasnal, c.amount) << "the drawer";
        const QString tape = QString::fromUtf8(z7test::readBytes(fr.tapePath()));
        EXPECT_TRUE(tape.contains(QRegularExpression(QStringLiteral("\\|ИТОГ +") + QString::fromLatin1(c.total) + "\\|")))
            << tape.toStdString();
        ASSERT_EQ(jrnsmen->itgReport(ParaZI(), true), 0);
        EXPECT_EQ(jrnsmen->itgPrd.total, sold) << "the shift journal";
        EXPECT_EQ(jrnsmen->itgPrd.nal, sold);
    }
}

} // namespace
