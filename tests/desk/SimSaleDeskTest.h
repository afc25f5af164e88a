#ifndef Z7_TESTS_DESK_SIMSALEDESKTEST_H
#define Z7_TESTS_DESK_SIMSALEDESKTEST_H

// The cash desk over the real shift journal on the software register of the
// work folder (its descriptions, error table, report layouts and NVRAM), a
// fixed clock, goods the scanner finds; sales are keyed in as the cashier
// does, and the register's registers, the shift journal's totals and the
// receipts can be set side by side.

#include "CashDeskTest.h"

#include "../devices/FrSimTestUtil.h"

#include "devices/FrSimPrn.h"
#include "support/TestFiles.h"

#include <QDir>

namespace z7test {

class SimSaleDeskTest : public CashDeskTest
{
protected:
    // The register's clock: it stands at noon.
    static QDateTime registerNow() { return QDateTime(QDate(2026, 12, 17), QTime(12, 0)); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CashDeskTest::SetUp());
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        z7test::copyFrSimWorkFiles(work.path());
        sa.setKeshFileAttr();
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        fr.clock = registerNow;
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(fr.init(p), 1);
        fiscReg = &fr;
        dopfiscReg = nullptr;
        lastFrStat = fr.stat(QStringLiteral("test"));
        QFile::remove(fr.tapePath());
        // Goods the scanner finds by barcode: 62.50 and 30.00.
        ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA.left(m.sprav.tovDsr->recLen) + goodsB.left(m.sprav.tovDsr->recLen)));
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        opt(QStringLiteral("печать чека"), QStringLiteral("+"));
        // Non-cash payments without a bank terminal, not asked again.
        opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("-"));
    }
    QString err() const
    {
        return desk->lastErrCode ? desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText : QString();
    }
    // The records of the shift journal of one kind, summed by their amount.
    int journalSum(const QString &k)
    {
        int s = 0;
        for (const auto &p : sums(journalRecs(), k))
            s += p.first;
        return s;
    }
    FileFrSim fr;
};

} // namespace z7test

#endif
