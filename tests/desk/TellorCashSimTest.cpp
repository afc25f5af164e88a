// A whole sale on the software register by keys: goods scanned, cash typed
// with its change, the change window, then the shift journal, the
// register's NVRAM and its print file.

#include "SimSaleDeskTest.h"

#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"

namespace {

using TellorCashSimTest = z7test::SimSaleDeskTest;

TEST_F(TellorCashSimTest, ScannedGoodsPaidInCashWithChange)
{
    scan("4600000000017");
    scan("4600000000024");
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->itog, 9250);
    const QByteArray nvBefore = z7test::readBytes(fr.nvramPath());
    type(QStringLiteral("100.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // The change window.
    const Tellor::ValWin &v = desk->w3;
    ASSERT_TRUE(desk->win3.widget && desk->win3.widget->isVisible());
    EXPECT_EQ(v.lb[0]->text(), QStringLiteral("ИТОГО"));
    EXPECT_EQ(v.w[0]->text(), QStringLiteral("92.50"));
    EXPECT_EQ(v.w[1]->text(), QStringLiteral("100.00"));
    EXPECT_EQ(v.lb[2]->text(), QStringLiteral("СДАЧА"));
    EXPECT_EQ(v.edit->text(), QStringLiteral("7.50"));
    // The journal: the cash with its change, the register's total, the end.
    QStringList k = journal();
    k.removeAll(QStringLiteral("FRERR"));
    EXPECT_EQ(k.mid(0, 3), (QStringList{"CHEKNACH", "TOV", "TOV"}));
    EXPECT_EQ(sums(journalRecs(), QStringLiteral("NAL")), (QList<QPair<int, int>>{{10000, 750}}));
    EXPECT_LT(k.indexOf(QStringLiteral("NAL")), k.indexOf(QStringLiteral("ITOGFR")));
    EXPECT_EQ(k.last(), QStringLiteral("CHEKKON"));
    // The register: its NVRAM moved on, the receipt on its paper.
    EXPECT_NE(z7test::readBytes(fr.nvramPath()), nvBefore);
    EXPECT_EQ(fr.stat(QStringLiteral("test")).lastChek, lastFrStat.lastChek);
    const QString tape = QString::fromUtf8(z7test::readBytes(fr.tapePath()));
    for (const char *line : {"ИТОГ      =92.50", "ПОЛУЧЕНО                 =100.00", "СДАЧА                      =7.50",
                             "Кассир                   Иванова"})
        EXPECT_TRUE(tape.contains(QString::fromUtf8(line))) << line << "\n" << tape.toStdString();
    // Its duplicate comes from the copy kept of it.
    QFile::remove(fr.tapePath());
    type(QStringLiteral("SBROS POVTCHEK"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    const QString copy = QString::fromUtf8(z7test::readBytes(fr.tapePath()));
    EXPECT_TRUE(copy.contains(QStringLiteral("ИТОГ      =92.50"))) << copy.toStdString();
}

} // namespace

// The drawer on the terminal's own connector opens once for a cash sale.
TEST_F(TellorCashSimTest, CashOpensTheBuiltInDrawerOnce)
{
    z7test::DeviceRoot root;
    ASSERT_TRUE(root.write(QStringLiteral("/dev/perdev0"), QByteArray()));
    z7test::FakeDevFile dev;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("подключение ден. ящика"), QStringLiteral("встроенный разъём для ДЯ")));
    ASSERT_EQ(nt.viborDJa(), 2);
    scan("4600000000017");
    type(QStringLiteral("100.00 ITOG"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    const QList<z7test::FakeDevFile::Call> req = dev.of(QStringLiteral("ioctl"));
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].path, QStringLiteral("/dev/perdev0"));
    EXPECT_EQ(req[0].request, 0x40047001UL);
    EXPECT_EQ(req[0].value, 0);
    EXPECT_EQ(dev.openCount(), 0);
}
