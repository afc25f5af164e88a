// A paid receipt of the journal registered on the software register: the
// receipt template prints its goods and payment lines into the print file.
#include "../journal/ReceiptTestUtil.h"
#include "FrSimTestUtil.h"
#include "devices/simulators/FrSimul3.h"
#include "fiscal/FiscalTestData.h"
#include "settings/XmlParser.h"

#include <QDebug>

using namespace z7test;

namespace {

class FrSimReceipt : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        sysAdm = &adm;
        // The template tags in the model's own description registry.
        XmlParser vocabulary;
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml",
                                 ":/data/usr/kontrol.xml", ":/data/usr/fmttovskd.xml", ":/data/usr/frfmtusr.xml",
                                 ":/data/usr/frfmtusrdop.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        taxTables(0);
        z7test::copyFrSimWorkFiles(work.path());
        fr.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_EQ(fr.init(p), 1);   // 1: a fresh register restores itself from its details table
        // The register knows the general taxation system only.
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        fr.taxSystems = 1;
    }
    void TearDown() override
    {
        sysAdm = savedAdm;
        ReceiptTest::TearDown();
    }

    SysAdm adm;
    SysAdm *savedAdm = sysAdm;
    FileFrSim fr;
};

} // namespace

TEST_F(FrSimReceipt, PaidTwoItemReceiptPrintsGoodsAndPayments)
{
    // Two milk and one bread, 155.00 paid with 200.00 in cash.
    ASSERT_GE(chek.putNewRec(header(2)), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 15500, 0)), 0);
    ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QString(), 0)), 0);
    chek.chekType = 2;
    chek.itog = 15500;
    chek.nal = 15500;
    chek.poluch = 20000;
    chek.printChek = 1;

    const FrTypeItogRez rez = fr.itog(&chek);
    ASSERT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.sdacha, 4500);
    // The print file holds the whole receipt: header, goods, payments, end.
    // FIXED: the register has no serial number, so no empty "ЗН ККТ" line.
    const QString got = QString::fromUtf8(readBytes(fr.tapePath()));
    const QString want = readText(fiscalTestData(QStringLiteral("frsim_receipt/prod_chek.txt")));
    if (got != want)
        qWarning().noquote() << got;
    EXPECT_EQ(got, want);
    EXPECT_EQ(fr.r.sumprdnal, 15500);
    EXPECT_EQ(fr.r.kolprd, 1);
}

// A register simulator with several taxation systems takes a receipt of one
// of them and refuses one of another, and one that names no system (bit 0:
// no record, its choice left to options that name none) as a receipt of
// several.
TEST_F(FrSimReceipt, ASimulatorRefusesAReceiptOfAnotherTaxSystem)
{
    FrSimul3 sim;
    sim.clock = fr.clock;
    TypeDopOborudFrParam p;
    p.isMain = true;
    ASSERT_EQ(sim.init(p), 0);
    // The register's own table: УСН ДОХОД and ЕНВД.
    ASSERT_EQ(fk.creFileDflt(sim.snoFn), 0);
    ASSERT_TRUE(fk.setReprToFile(sim.snoFn, 0, QStringLiteral("Упрощенная Доход"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(sim.snoFn, 0, QStringLiteral("Единый налог на вмененный доход"), QStringLiteral("+")));
    ASSERT_EQ(sim.init(p), 0);
    ASSERT_EQ(sim.taxSystems, 2 | 8);
    struct Case { int bit, rc; };
    for (const Case &c : {Case{8, 0}, Case{2, 0}, Case{1, 64}, Case{32, 64}, Case{0, 63}}) {
        SCOPED_TRACE(c.bit);
        chek.clearServ();
        ASSERT_GE(chek.putRec(header(2)), 0);
        if (c.bit) {
            ASSERT_GE(chek.putRec(j().creSnoRec(QStringLiteral("SNO"), c.bit, 0)), 0);
        }
        sim.curChek = &chek;
        EXPECT_EQ(sim.openChek(2, 0), c.rc);
        sim.r.chekStat = 0;
    }
}

// The rounding of a receipt on its tape: one that lowered the total by 0.50
// prints "-0.50", one below zero (the register's total 0.50 above the lines'
// sum) raised it and prints "+0.50": one sign before the amount.
TEST_F(FrSimReceipt, TheRoundingPrintsOneSign)
{
    const struct {
        int okr;
        const char *line;
    } cases[] = {
        {50, "|ОКРУГЛЕНИЕ                 -0.50|"},
        {-50, "|ОКРУГЛЕНИЕ                 +0.50|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.okr);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header(2)), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 10000), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 10000 - c.okr, 0)), 0);
        ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 10000 - c.okr, QString(), 0)), 0);
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), c.okr, 0)), 0);
        chek.chekType = 2;
        chek.itog = 10000 - c.okr;
        chek.nal = chek.poluch = 10000 - c.okr;
        chek.okrDoRubM = c.okr;
        chek.printChek = 1;
        QFile::remove(fr.tapePath());
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QString got = QString::fromUtf8(readBytes(fr.tapePath()));
        EXPECT_TRUE(got.contains(QString::fromUtf8(c.line))) << got.toStdString();
        EXPECT_FALSE(got.contains(QStringLiteral("--0"))) << got.toStdString();
    }
}
